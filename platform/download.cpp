/*
 * Fetches a URL into memory through libcurl, moved on by the caller one step at a time.
 * Constructing a DownloadSession loads the library; UrlDownload::open then checks the address,
 * puts one easy handle into a multi handle of its own and enters the reading state. Each step lets
 * the library run, which passes body data to receive, and finish turns the library's closing
 * message into finished or failed. The table of loaded functions is shared by all downloads and
 * may be called through only when the session is ready.
 */
#include "platform/download.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <mutex>
#include <utility>

#include "platform/socket.h"

namespace {

// The transfer library is opened at the first download rather than linked: it and the libraries
// under it are a good part of every start of the program, and most sessions download nothing.
struct CurlCalls {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_pause) easyPause = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_multi_init) multiInit = nullptr;
  decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&curl_multi_perform) multiPerform = nullptr;
  decltype(&curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

// The transfer library, opened and initialised once at the first download (program wiring).
struct Transfers {
  CurlCalls calls;
  std::once_flag once;
  bool ready = false;
};
Transfers g_transfers;
CurlCalls& g_curl = g_transfers.calls;

template <class Function>
bool findCall(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

bool loadCurl() {
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  CurlCalls& c = g_curl;
  // Stops at the first missing name and leaves the later pointers null, so the table is usable
  // only when the whole chain succeeds. The library stays open because the pointers lead into it.
  return findCall(library, "curl_global_init", c.globalInit) &&
         findCall(library, "curl_easy_init", c.easyInit) &&
         findCall(library, "curl_easy_setopt", c.easySetopt) &&
         findCall(library, "curl_easy_pause", c.easyPause) &&
         findCall(library, "curl_easy_strerror", c.easyStrerror) &&
         findCall(library, "curl_easy_cleanup", c.easyCleanup) &&
         findCall(library, "curl_multi_init", c.multiInit) &&
         findCall(library, "curl_multi_add_handle", c.multiAddHandle) &&
         findCall(library, "curl_multi_perform", c.multiPerform) &&
         findCall(library, "curl_multi_info_read", c.multiInfoRead) &&
         findCall(library, "curl_multi_remove_handle", c.multiRemoveHandle) &&
         findCall(library, "curl_multi_cleanup", c.multiCleanup);
}

bool initialiseTransfers() {
  // A failure is remembered too: the lambda returns normally, so call_once does not run it again
  // and later sessions also see ready as false.
  std::call_once(g_transfers.once, [] {
    ignoreBrokenPipeSignal();
    g_transfers.ready = loadCurl() && g_curl.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  });
  return g_transfers.ready;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

CURLM* multiOf(void* handle) {
  return static_cast<CURLM*>(handle);
}
CURL* easyOf(void* handle) {
  return static_cast<CURL*>(handle);
}

}  // namespace

DownloadSession::DownloadSession(std::string agent, std::size_t maxBytes)
    : agent_(std::move(agent)), maxBytes_(maxBytes), ready_(initialiseTransfers()) {}

bool isDownloadableUrl(const std::string& url) {
  std::size_t hostStart;
  if (startsWithNoCase(url, "http://"))
    hostStart = 7;
  else if (startsWithNoCase(url, "https://"))
    hostStart = 8;
  else
    return false;
  if (hostStart >= url.size() || url[hostStart] == '/') return false;
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= ' ') return false;  // blanks and control characters
  }
  return true;
}

UrlDownload::UrlDownload() = default;

UrlDownload::~UrlDownload() {
  close();
}

bool UrlDownload::open(const DownloadSession& session, const std::string& url) {
  close();
  bytes_.clear();
  error_.clear();
  url_ = url;
  maxBytes_ = session.maxBytes();
  if (!isDownloadableUrl(url)) {
    fail("not an http or https address: " + url);
    return false;
  }
  if (!session.ready()) {
    fail("downloads are not available");
    return false;
  }
  CURL* easy = g_curl.easyInit();
  CURLM* multi = g_curl.multiInit();
  // Stored before the check so that close can free whichever of the two was created.
  easy_ = easy;
  multi_ = multi;
  if (!easy || !multi) {
    close();
    fail("cannot start a download");
    return false;
  }
  g_curl.easySetopt(easy, CURLOPT_URL, url.c_str());
  g_curl.easySetopt(easy, CURLOPT_USERAGENT, session.agent().c_str());
  g_curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  g_curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  g_curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  g_curl.easySetopt(easy, CURLOPT_MAXREDIRS, 10L);
  g_curl.easySetopt(easy, CURLOPT_FAILONERROR, 1L);
  g_curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
  g_curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
  // A transfer that stalls for a minute ends instead of being stepped for ever.
  g_curl.easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  g_curl.easySetopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
  g_curl.easySetopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(kBlockSize));
  // Refuses a body whose announced length is over the cap; receive counts the bytes that really
  // arrive, for when no length is given.
  g_curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes_));
  g_curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &UrlDownload::receive);
  // The library keeps this pointer and detail_ until close, so the object must stay where it is
  // during a transfer.
  g_curl.easySetopt(easy, CURLOPT_WRITEDATA, this);
  g_curl.easySetopt(easy, CURLOPT_ERRORBUFFER, detail_);
  if (g_curl.multiAddHandle(multi, easy) != CURLM_OK) {
    close();
    fail("cannot start a download");
    return false;
  }
  state_ = DownloadState::reading;
  return true;
}

std::size_t UrlDownload::receive(char* data, std::size_t size, std::size_t count, void* self) {
  UrlDownload& download = *static_cast<UrlDownload*>(self);
  const std::size_t length = size * count;
  // One block per step: later data waits in the library until the next step.
  if (download.blockTaken_) {
    // None of this data is taken: after a pause the library offers the same bytes again, so
    // copying them here would double them.
    download.paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  // With a cap of 10000, 8192 bytes held and 4096 arriving make 12288, so the new block is refused
  // whole and bytes_ keeps its 8192.
  if (download.bytes_.size() + length > download.maxBytes_) {
    download.error_ = "download larger than " + std::to_string(download.maxBytes_) + " bytes";
    return 0;  // ends the transfer with a write error
  }
  download.bytes_.insert(download.bytes_.end(), data, data + length);
  download.blockTaken_ = true;
  return length;
}

DownloadState UrlDownload::step() {
  if (state_ != DownloadState::reading) return state_;
  // Cleared before resuming, because the resume itself can call receive, which may then take its
  // block or set paused_ again.
  blockTaken_ = false;
  if (paused_) {
    paused_ = false;
    // Resuming may hand over the waiting block at once, and may fail on it.
    const CURLcode resumed = g_curl.easyPause(easyOf(easy_), CURLPAUSE_CONT);
    if (resumed != CURLE_OK) return finish(resumed);
  }
  int running = 0;
  g_curl.multiPerform(multiOf(multi_), &running);
  int left = 0;
  while (CURLMsg* message = g_curl.multiInfoRead(multiOf(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The multi handle holds a single transfer, so its first done message ends the download. The
    // result goes by value, as closing the handles frees the message.
    return finish(message->data.result);
  }
  return state_;
}

DownloadState UrlDownload::finish(int result) {
  const CURLcode code = static_cast<CURLcode>(result);
  // The reason set by receive comes first, since the library would report only a write error; then
  // the library's detailed text, then its general text for the code.
  std::string why = !error_.empty() ? error_ : detail_[0] ? detail_ : g_curl.easyStrerror(code);
  close();
  if (code == CURLE_OK && error_.empty())
    state_ = DownloadState::finished;
  else
    fail(why);
  return state_;
}

void UrlDownload::close() {
  // The easy handle must leave the multi handle before either is freed. Nulling both afterwards
  // makes a second close do nothing.
  if (multi_ && easy_) g_curl.multiRemoveHandle(multiOf(multi_), easyOf(easy_));
  if (easy_) g_curl.easyCleanup(easyOf(easy_));
  if (multi_) g_curl.multiCleanup(multiOf(multi_));
  easy_ = nullptr;
  multi_ = nullptr;
  paused_ = false;
  // Only an unfinished transfer falls back to idle; finished and failed survive the close.
  if (state_ == DownloadState::reading) state_ = DownloadState::idle;
}

std::vector<char> UrlDownload::takeBytes() {
  return std::move(bytes_);
}

void UrlDownload::fail(const std::string& why) {
  error_ = why;
  state_ = DownloadState::failed;
}
