#pragma once

// The transfer behind every queued download (worlds, avatar models, textures): one block per
// frame through the program's one download session, and the rules for addresses that
// downloaded content names.

#include <vector>

#include "core/string.h"
#include "platform/download.h"

// The download session of the run (agent "Quiltex3d Viewer"), opened on first use.
DownloadSession& internetSession();

// The address up to and including its last '/' (empty without one).
String baseUrlOf(const String& url);

// An address named by downloaded content: "http:" and "https:" ones as they stand, others
// joined to base. Any other scheme (file:, ftp:, ...) is refused: the debug log says so and the
// answer is empty.
String resolveContentUrl(const String& base, const String& url);

// The file name a world takes from its address: the last path segment without query or
// fragment, refused when it holds separators, control characters or is "." or ".."; "world.qltx"
// when nothing usable is left.
String safeWorldFileName(const String& url);

class UrlTransfer {
 public:
  // Starts the transfer; false, with a debug-log line naming what, when the address is
  // refused or the transfer cannot start.
  bool open(const String& url, const char* what, const DownloadSession& session = internetSession());
  bool isOpen() const { return open_; }
  // Reads at most one block; true once the transfer is over, by success or failure (a failure
  // is logged and the transfer closed: it is never retried).
  bool step();
  bool succeeded() const { return download_.state() == DownloadState::finished; }
  std::vector<char> takeBytes() { return download_.takeBytes(); }

 private:
  UrlDownload download_;
  String what_;
  bool open_ = false;
};
