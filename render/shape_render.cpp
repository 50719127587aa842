/*
 * Draws single shapes and the scene's root, loads the textures that shapes use, and releases what
 * a node holds on the device. A shape first goes past the deferred lists: a see-through one is
 * recorded there with its matrix and scale, any other has its image loaded if it still asks for it
 * and is drawn at once. Loading checks the url against the scene's folder before the device reads
 * the file, and a failure is logged once per address. The loadPending flag ties loading and
 * release together: a successful load clears it, and dropping the texture sets it again.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/multi_user_joined.h"
#include "core/scene.h"
#include "model/texture_effect.h"
#include "nodes/appearance.h"
#include "nodes/geometry.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "render/deferred_lists.h"
#include "render/geometry_drawing.h"
#include "render/render_operations.h"
#include "render/renderer.h"
#include "render/texture_files.h"

namespace {

bool isTransparent(Material* material) {
  return material && material->transparency.value > 0;
}

// An image whose texture has not been read yet counts as having no alpha. renderShape asks before
// it loads, so the draw that loads a texture with alpha may still draw the shape at once, and
// later opaque passes defer it.
bool hasAlphaChannel(const ImageTexture& image) {
  return image.texture && image.texture->format() == kFormatA8R8G8B8;
}

// Appends the shape to a deferred list when it must be drawn after the opaque scene.
bool deferred(Shape& shape, Material* material, ImageTexture* image, const Matrix& world,
              const Vec3<float>& scale) {
  // Without this a recorded shape drawn during the deferred pass would be appended again instead
  // of drawn.
  if (g_inDeferredPass) return false;
  // Tested before the material, so a shape with both an alpha texture and a transparent material
  // enters one list, not two.
  if (image && hasAlphaChannel(*image)) {
    appendRecord(g_alphaChanList, &shape, world, scale);
    return true;
  }
  if (!isTransparent(material)) return false;
  appendRecord(g_transparencyList, &shape, world, scale);
  return true;
}

}  // namespace

void renderShape(Shape& shape, Matrix world, Vec3<float> scale) {
  auto* look = dynamic_cast<Appearance*>(shape.appearance.value.get());
  if (!look) return;
  auto* material = dynamic_cast<Material*>(look->material.value.get());
  auto* image = dynamic_cast<ImageTexture*>(look->texture.value.get());
  if (deferred(shape, material, image, world, scale)) return;
  if (image) loadImageTexture(*image);
  if (auto* shapeGeometry = dynamic_cast<Geometry*>(shape.geometry.value.get()))
    shapeGeometry->draw(world, scale, shape.renderMesh(), shape.renderBuffers, look);
}

void renderScene(Scene& scene, Matrix world, Vec3<float> scale) {
  Matrix placed;
  Matrix::multiply(placed, worldToViewMatrix(scene), world);
  scene.AGroup::render(placed, Vec3<float>{scale.x * scene.viewScale.x, scale.y * scene.viewScale.y,
                                           scale.z * scene.viewScale.z});
}

void dropDeviceResources(Node* node) {
  if (auto* image = dynamic_cast<ImageTexture*>(node)) {
    image->texture.reset();
    // loadImageTexture returns early while this flag is clear, so without it the image would stay
    // without a texture.
    image->loadPending = true;
    return;
  }
  if (auto* effect = dynamic_cast<TextureEffect*>(node)) {
    effect->texture.reset();
    return;
  }
  auto* shape = dynamic_cast<Shape*>(node);
  if (!shape) return;
  freeRenderBuffers(shape->renderBuffers);
  auto* faceSet = dynamic_cast<IndexedFaceSet*>(shape->geometry.value.get());
  if (!faceSet) return;
  if (auto* coord = dynamic_cast<Coordinate*>(faceSet->coord.value.get())) coord->built = 0;
}

// A point meets the scale first, then the rotation, the translation and the parent: with scale 2
// and translation 5, x = 1 becomes 2 and then 7, where the other order would give 12.
// Matrix::multiply must accept its result as its left operand.
Matrix composeTransformMatrix(const Vec3<float>& translation, const Vec3<float>& scale,
                              const Rotation& rotation, const Matrix& parent) {
  Matrix scaling, turning, moving, result;
  scaling.setScale(scale.x, scale.y, scale.z);
  turning.setRotation(rotation.x, rotation.y, rotation.z, rotation.angle);
  moving.setTranslation(translation.x, translation.y, translation.z);
  Matrix::multiply(result, scaling, turning);
  Matrix::multiply(result, result, moving);
  Matrix::multiply(result, result, parent);
  return result;
}

bool createTextureFromMemory(const void* bytes, size_t size, std::unique_ptr<DeviceTexture>& texture,
                             bool& hasAlpha) {
  if (!g_device) return false;
  texture = g_device->createTextureFromMemory(bytes, size);
  if (!texture) return false;
  hasAlpha = texture->format() == kFormatA8R8G8B8;
  return true;
}

namespace {

// Why the url names no file the scene may open; empty when path is that file.
const char* localTextureRefusal(const String& url, const String& folder, std::string& path) {
  std::string text = url.text();
  if (text.rfind("file://", 0) == 0) text.erase(0, 7);
  if (text.empty()) return "names no file";
  if (text.find("://") != std::string::npos) return "is not a local file";
  std::filesystem::path relative(text);
  if (relative.is_absolute()) return "lies outside the scene's folder";
  // Each step is judged by itself: wood/../oak.png is refused although it leads back into the
  // folder.
  for (const auto& step : relative)
    if (step == "..") return "lies outside the scene's folder";
  // Joined without a separator, so the folder must end in one. The path is already filled in when
  // one of the two tests below refuses it.
  path = std::string(folder.text()) + text;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return "does not exist";
  if (!std::filesystem::is_regular_file(path, error)) return "is not a file";
  return "";
}

bool startsAsPng(const std::string& path) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char head[8] = {};
  // Binary mode matters: the signature holds line-end bytes that a text mode may translate.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const bool read = std::fread(head, 1, 8, file) == 8;
  std::fclose(file);
  return read && std::memcmp(head, kSignature, 8) == 0;
}

// The texture addresses whose failure the log has named.
struct ReportedTextures {
  std::unordered_set<std::string> addresses;
};
ReportedTextures g_reportedTextures;
EDITOR_STATE(g_reportedTextures)

std::unordered_set<std::string>& reportedTextureAddresses() {
  return g_reportedTextures.addresses;
}

// Each address that fails is named in the log once, with the reason.
void reportTextureFailure(const String& url, const String& folder, const char* reason) {
  // The folder is part of the key, so the same url failing in two folders is logged for both.
  const std::string address = std::string(folder.text()) + "|" + url.text();
  if (!reportedTextureAddresses().insert(address).second) return;
  appendDebugLog(String("texture ") + url + " not loaded: it " + reason + "; the shape is drawn untextured");
}

}  // namespace

bool localTextureFile(const String& url, const String& folder, std::string& path) {
  return *localTextureRefusal(url, folder, path) == '\0';
}

// Needs a device once the url is accepted; a refused url returns before g_device is used.
std::unique_ptr<DeviceTexture> loadTextureFile(const String& url, const String& folder) {
  std::string path;
  if (const char* refusal = localTextureRefusal(url, folder, path); *refusal) {
    reportTextureFailure(url, folder, refusal);
    return nullptr;
  }
  auto texture = g_device->createTextureFromFile(path);
  if (texture) {
    appendDebugLog("set Texture from local file");
    return texture;
  }
  reportTextureFailure(
      url, folder,
      startsAsPng(path) ? "is a damaged PNG image" : "is not a PNG image (textures are read from PNG files)");
  return nullptr;
}

void forgetReportedTextureFailures() {
  reportedTextureAddresses().clear();
}

void loadImageTexture(ImageTexture& image) {
  // In walk mode every call is handed on, whatever loadPending says.
  if (g_walkMode) {
    openTextureUrl(&image);
    return;
  }
  if (!image.loadPending || !image.url.value.count) return;
  auto texture = loadTextureFile(image.url.value[0], image.folder);
  if (!texture) return;
  image.texture = std::move(texture);
  image.loadPending = false;
}
