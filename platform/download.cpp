#include "platform/download.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>
#include <utility>

#include "platform/socket.h"

namespace {

bool initialiseTransfers() {
  static bool ok = false;
  static std::once_flag once;
  std::call_once(once, [] {
    ignoreBrokenPipeSignal();
    ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  });
  return ok;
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
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  easy_ = easy;
  multi_ = multi;
  if (!easy || !multi) {
    close();
    fail("cannot start a download");
    return false;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, session.agent().c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
  // A transfer that stalls for a minute ends instead of being stepped for ever.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(kBlockSize));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes_));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &UrlDownload::receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail_);
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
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
    download.paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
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
  blockTaken_ = false;
  if (paused_) {
    paused_ = false;
    // Resuming may hand over the waiting block at once, and may fail on it.
    const CURLcode resumed = curl_easy_pause(easyOf(easy_), CURLPAUSE_CONT);
    if (resumed != CURLE_OK) return finish(resumed);
  }
  int running = 0;
  curl_multi_perform(multiOf(multi_), &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    return finish(message->data.result);
  }
  return state_;
}

DownloadState UrlDownload::finish(int result) {
  const CURLcode code = static_cast<CURLcode>(result);
  std::string why = !error_.empty() ? error_ : detail_[0] ? detail_ : curl_easy_strerror(code);
  close();
  if (code == CURLE_OK && error_.empty())
    state_ = DownloadState::finished;
  else
    fail(why);
  return state_;
}

void UrlDownload::close() {
  if (multi_ && easy_) curl_multi_remove_handle(multiOf(multi_), easyOf(easy_));
  if (easy_) curl_easy_cleanup(easyOf(easy_));
  if (multi_) curl_multi_cleanup(multiOf(multi_));
  easy_ = nullptr;
  multi_ = nullptr;
  paused_ = false;
  if (state_ == DownloadState::reading) state_ = DownloadState::idle;
}

std::vector<char> UrlDownload::takeBytes() {
  return std::move(bytes_);
}

void UrlDownload::fail(const std::string& why) {
  error_ = why;
  state_ = DownloadState::failed;
}
