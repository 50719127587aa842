#pragma once

// A world opened by its address: downloaded a block per frame at the head of the download
// queue, read from memory (plain or gzip) into a new scene, which replaces the open one only
// when the whole world read. A world that does not arrive leaves the walk mode as it found it.

#include <functional>
#include <vector>

#include "core/download.h"
#include "core/multi_user_joined.h"
#include "core/string.h"
#include "net/url_transfer.h"

// The downloaded bytes as text: gzip data is unpacked (false, with the reason, when it is
// damaged or unpacks beyond limit bytes), other bytes are taken as they are.
bool downloadedText(const std::vector<char>& bytes, String& text, String& error, size_t limit);

class WorldDownload : public Download {
 public:
  // Starts the download and puts it at the head of the emptied queue; false, with a message,
  // when the address cannot be opened.
  bool openUrl(const String& url);
  bool downloadStep() override;
  void baseUrl(String& out) override { out += baseUrlOf(url_); }
  const String& url() const { return url_; }

  // Run once a downloaded world has replaced the open scene (the login of a joined world).
  std::function<void()> afterLoad;

 private:
  void loadWorld(const std::vector<char>& bytes);

  UrlTransfer transfer_;
  String url_;
  bool walkModeBefore_ = false;  // what a world that does not arrive gives back to the shown scene
};
