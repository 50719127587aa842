#include "net/world_download.h"

#include <zlib.h>

#include <string>

#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "net/downloaded_content.h"
#include "platform/message_box.h"
#include "sceneio/load_scene.h"

namespace {

bool isGzip(const std::vector<char>& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

bool gunzip(const std::vector<char>& bytes, String& text, String& error, size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    error = "cannot unpack";
    return false;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  char piece[16384];
  int result = Z_OK;
  size_t total = 0;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof piece;
    result = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = sizeof piece - stream.avail_out;
    total += produced;
    if (total > limit)
      result = Z_MEM_ERROR;
    else
      text.append(piece, unsigned(produced));
    if (result == Z_OK && produced == 0 && stream.avail_in == 0) result = Z_DATA_ERROR;
  }
  inflateEnd(&stream);
  if (result == Z_STREAM_END) return true;
  error = total > limit ? "unpacks to more than the download limit" : "is damaged gzip data";
  return false;
}

}  // namespace

bool downloadedText(const std::vector<char>& bytes, String& text, String& error, size_t limit) {
  text = String();
  if (isGzip(bytes)) return gunzip(bytes, text, error, limit);
  text.append(bytes.data(), unsigned(bytes.size()));
  return true;
}

bool WorldDownload::openUrl(const String& url) {
  url_ = url;
  appendDebugLog("Scene::openUrl");
  if (!transfer_.open(url, "Scene")) {
    showMessage("failed to open Scene URL", messageOk | messageIconExclamation);
    appendDebugLog("*Scene::openUrl failed!*");
    return false;
  }
  walkModeBefore_ = g_walkMode;
  g_walkMode = true;
  resizeDownloadQue(0);
  addPendingDownload(this);
  return true;
}

bool WorldDownload::downloadStep() {
  if (!transfer_.step()) return false;
  if (!transfer_.succeeded()) {
    g_walkMode = walkModeBefore_;
    showMessage(std::string("failed to download ") + url_.text(), messageOk | messageIconExclamation);
    return true;
  }
  appendDebugLog("downloaded");
  loadWorld(transfer_.takeBytes());
  return true;
}

void WorldDownload::loadWorld(const std::vector<char>& bytes) {
  String text;
  String error;
  const bool read =
      downloadedText(bytes, text, error, internetSession().maxBytes()) && loadSceneText(text, error);
  if (!read) {
    g_walkMode = walkModeBefore_;
    const String message = url_ + " could not be read: " + error;
    appendDebugLog(message);
    showMessage(message.text(), messageOk | messageIconExclamation);
    return;
  }
  setTextureBase(currentScene.get(), baseUrlOf(url_));
  currentFileName = dataFolderPath + safeWorldFileName(url_);
  g_savedChangeCount = g_changeCount;
  if (afterLoad) afterLoad();
}
