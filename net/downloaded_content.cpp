#include "net/downloaded_content.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/array.h"
#include "core/debug_log.h"
#include "core/download.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/ptr.h"
#include "model/texture_effect.h"
#include "net/url_transfer.h"
#include "nodes/appearance.h"
#include "nodes/lights_fog.h"
#include "platform/message_box.h"
#include "render/renderer.h"
#include "sceneio/import_scene.h"

bool lastWorldInfoNetSave(Node* root) {
  M_<Ptr<Node>> nodes;
  collectNodesUnder(root, nodes);
  for (int i = nodes.count - 1; i >= 0; --i)
    if (auto* info = dynamic_cast<WorldInfo*>(nodes.data[i].get())) return info->netSave.value;
  return false;
}

void setTextureBase(Node* root, const String& base) {
  M_<Ptr<Node>> nodes;
  collectNodesUnder(root, nodes);
  for (int i = 0; i < nodes.count; ++i) {
    if (auto* image = dynamic_cast<ImageTexture*>(nodes.data[i].get())) image->folder = base;
    if (auto* effect = dynamic_cast<TextureEffect*>(nodes.data[i].get())) effect->baseFolder = base;
  }
}

namespace {

// The image of one texture node on its way: the node stays alive while it downloads, and its
// download handle points here until the download leaves the queue.
class TextureDownload : public Download {
 public:
  explicit TextureDownload(Node* node)
      : node_(node), image_(dynamic_cast<ImageTexture*>(node)), effect_(dynamic_cast<TextureEffect*>(node)) {}

  const char* what() const { return image_ ? "ImageTexture" : "TextureEffect"; }

  // Opens the first address that can be opened.
  bool open() {
    appendDebugLog(String(what()) + "::openUrl");
    M_<String> urls;
    if (image_) urls = image_->url.value;
    if (effect_) urls.append(effect_->url.value);
    const String base = image_ ? image_->folder : effect_->baseFolder;
    for (int i = 0; i < urls.count; ++i) {
      const String address = resolveContentUrl(base, urls.data[i]);
      if (address.length() && transfer_.open(address, what())) {
        handle() = this;
        return true;
      }
    }
    return false;
  }

  bool downloadStep() override {
    if (!transfer_.step()) return false;
    handle() = nullptr;
    if (transfer_.succeeded()) takeImage(transfer_.takeBytes());
    return true;
  }

  // Whether the node still counts this download as its open one.
  void detach() {
    if (handle() == this) handle() = nullptr;
  }

 private:
  void*& handle() { return image_ ? image_->downloadHandle : effect_->downloadHandle; }

  void takeImage(const std::vector<char>& bytes) {
    appendDebugLog("downloaded texture");
    std::unique_ptr<DeviceTexture> texture;
    bool hasAlpha = false;
    if (!createTextureFromMemory(bytes.data(), bytes.size(), texture, hasAlpha)) {
      appendDebugLog("failed to set texture from net file");
      return;
    }
    (image_ ? image_->texture : effect_->texture) = std::move(texture);
    appendDebugLog("set texture from net file");
  }

  Ptr<Node> node_;
  ImageTexture* image_;
  TextureEffect* effect_;
  UrlTransfer transfer_;
};

// The texture downloads under way and those that left the queue but are not released yet.
struct TextureDownloads {
  TextureDownloads() = default;
  TextureDownloads(TextureDownloads&&) = default;
  // A download dropped with the queue lets go of its node's handle first, so that no node is left
  // pointing at it.
  TextureDownloads& operator=(TextureDownloads&& other) {
    for (const std::unique_ptr<TextureDownload>& download : list) download->detach();
    list = std::move(other.list);
    return *this;
  }
  ~TextureDownloads() = default;
  std::vector<std::unique_ptr<TextureDownload>> list;
};
TextureDownloads g_textureDownloads;
EDITOR_STATE(g_textureDownloads)

bool isQueued(const Download* download) {
  for (int i = 0; i < g_downloadQue.count; ++i)
    if (g_downloadQue.data[i] == download) return true;
  return false;
}

// Drops the downloads that have left the queue (finished, or dropped with a world).
void releaseFinishedDownloads() {
  std::erase_if(g_textureDownloads.list, [](const std::unique_ptr<TextureDownload>& download) {
    if (isQueued(download.get())) return false;
    download->detach();
    return true;
  });
}

// Whether the texture asks for a download: it names an image, has none and none on its way, and
// has not been tried since its address was set. Asking clears the request.
bool takeDownloadRequest(Node* texture) {
  if (auto* image = dynamic_cast<ImageTexture*>(texture)) {
    if (!image->loadPending || image->texture || image->downloadHandle || !image->url.value.count)
      return false;
    image->loadPending = false;
    return true;
  }
  auto* effect = dynamic_cast<TextureEffect*>(texture);
  if (!effect || !effect->url.changed || effect->texture || effect->downloadHandle ||
      !effect->url.value.length())
    return false;
  effect->url.changed = false;
  return true;
}

}  // namespace

bool openTextureDownload(Node* texture) {
  if (g_downloadQue.count) return false;
  releaseFinishedDownloads();
  if (!takeDownloadRequest(texture)) return false;
  auto download = std::make_unique<TextureDownload>(texture);
  if (!download->open()) {
    if (dynamic_cast<ImageTexture*>(texture))
      showMessage("failed to open ImageTexture URL", messageOk | messageIconExclamation);
    appendDebugLog(String("*") + download->what() + "::openUrl failed!*");
    return false;
  }
  appendDebugLog(String(download->what()) + " g_downloadQue+=this");
  addPendingDownload(download.get());
  g_textureDownloads.list.push_back(std::move(download));
  return true;
}
