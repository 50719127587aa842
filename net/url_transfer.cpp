/*
 * Moves a download forward one step per call and judges the addresses that downloaded content
 * names. After a successful open the caller repeats step until it returns true, then checks
 * succeeded and takes the bytes. resolveContentUrl joins relative addresses to a base of the kind
 * baseUrlOf gives.
 */
#include "net/url_transfer.h"

#include <cctype>
#include <string>

#include "core/debug_log.h"

DownloadSession& internetSession() {
  static DownloadSession session("Quiltex3d Viewer");
  return session;
}

String baseUrlOf(const String& url) {
  const char* text = url.text();
  for (int i = url.length() - 1; i >= 0; --i)
    if (text[i] == '/') return url.substring(0, unsigned(i + 1));
  return String();
}

namespace {

bool startsWith(const String& text, const char* prefix) {
  return std::string(text.text()).rfind(prefix, 0) == 0;
}

// A scheme is letters, digits, '+', '-' or '.' before the first ':' that comes before any '/'.
bool hasScheme(const String& url) {
  const std::string text = url.text();
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  // A slash before the colon fails the character test, so "park/a:b" counts as a relative address.
  for (size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

String resolveContentUrl(const String& base, const String& url) {
  // Lowering is only for the comparison; the address is returned with its own case.
  const String lower = url.toLower();
  if (startsWith(lower, "http:") || startsWith(lower, "https:")) return url;
  if (hasScheme(url)) {
    appendDebugLog(String("refused address ") + url);
    return String();
  }
  return base + url;
}

String safeWorldFileName(const String& url) {
  std::string name = url.text();
  // The query goes first so that a slash inside it is not taken for a folder:
  // "park/a.qltx?from=/b" gives "a.qltx".
  name = name.substr(0, name.find_first_of("?#"));
  name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  bool usable = !name.empty() && name != "." && name != "..";
  for (const char c : name)
    if (static_cast<unsigned char>(c) < ' ' || c == 127 || c == '\\' || c == ':') usable = false;
  return usable ? String(name.c_str()) : String("world.qltx");
}

bool UrlTransfer::open(const String& url, const char* what, const DownloadSession& session) {
  what_ = what;
  open_ = download_.open(session, url.text());
  if (!open_) appendDebugLog(what_ + " cannot be downloaded from " + url + ": " + download_.error().c_str());
  return open_;
}

bool UrlTransfer::step() {
  // A transfer that never opened or is already over reports true, so a loop waiting on it ends.
  if (!open_) return true;
  const DownloadState state = download_.step();
  appendDebugLog(what_ + " bytes loaded " + String(int(download_.bytes().size())));
  if (state == DownloadState::reading || state == DownloadState::idle) return false;
  download_.close();
  open_ = false;
  if (state == DownloadState::failed)
    appendDebugLog(what_ + " download failed: " + download_.error().c_str());
  return true;
}
