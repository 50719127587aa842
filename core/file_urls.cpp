/*
 * Finds the folder of the innermost file being read, and turns local URLs into paths under a
 * folder the caller passes.
 */
#include "core/file_urls.h"

namespace {

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

String folderOfFileBeingRead() {
  if (g_filesBeingRead.empty()) return String();
  return String(folderOf(g_filesBeingRead.back()).c_str());
}

bool urlToFilePath(const String& url, const String& folder, String& path) {
  std::string text = url.text();
  if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0 || text.empty()) return false;
  if (text.rfind("file://", 0) == 0) text = text.substr(7);
  if (text.empty()) return false;
  if (text[0] != '/') text = std::string(folder.text()) + text;
  path = text.c_str();
  return true;
}
