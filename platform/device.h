// The drawing device: an immediate-mode 3D device with fixed-function lighting, fog, blending,
// flexible vertex formats and indexed vertex blending, drawn with OpenGL 2.1.
//
// Its callers keep these conventions, and the device converts them for OpenGL:
//  - matrices are row-vector matrices (device_math.h); WORLD is palette slot 0;
//  - projections give clip depth 0..1; the depth buffer is cleared to 1 and tested "less or equal";
//  - front faces wind clockwise on the screen;
//  - colours are packed 0xAARRGGBB; pixel rows are listed from the top;
//  - texture coordinate (0, 0) is the top-left corner of the image.
//
// The frame is drawn offscreen into the back buffer (an OpenGL framebuffer object of the window's
// client size), from where it can be read back, and Present shows it in the window.
// Vertex data stays in main memory; every draw converts the vertices it uses, and vertex blending
// is done there, on the processor, as software vertex processing does it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_math.h"

class MainWindow;

struct DeviceColor {
  float r = 0, g = 0, b = 0, a = 0;
};

// A directional light: it shines along direction, in world coordinates.
struct DeviceLight {
  DeviceColor diffuse, specular, ambient;
  DeviceVec3 direction{0, 0, 1};
  float range = 0;
};

struct DeviceMaterial {
  DeviceColor diffuse, ambient, specular, emissive;
  float power = 0;
};

struct DeviceRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

struct DevicePoint {
  int x = 0, y = 0;
};

struct DisplayMode {
  int width = 0, height = 0, refreshRate = 0;
  uint32_t format = 0;  // kFormatX8R8G8B8, kFormatR5G6B5, ...
};

// Pixel format codes, as the display mode and textures report them.
inline constexpr uint32_t kFormatR8G8B8 = 20;
inline constexpr uint32_t kFormatA8R8G8B8 = 21;
inline constexpr uint32_t kFormatX8R8G8B8 = 22;
inline constexpr uint32_t kFormatR5G6B5 = 23;
inline constexpr uint32_t kFormatX1R5G5B5 = 24;

enum class RenderState {
  zEnable,
  cullMode,
  fillMode,
  lighting,
  ambient,  // 0xAARRGGBB
  alphaBlendEnable,
  srcBlend,
  destBlend,
  fogEnable,
  fogColor,  // 0xAARRGGBB
  fogTableMode,
  fogStart,    // float bits (floatBits)
  fogEnd,      // float bits
  fogDensity,  // float bits
  vertexBlend,
  indexedVertexBlendEnable,
  count
};

enum CullMode : uint32_t { cullNone = 1, cullClockwise = 2, cullCounterClockwise = 3 };
enum FillMode : uint32_t { fillPoint = 1, fillWireframe = 2, fillSolid = 3 };
enum BlendFactor : uint32_t {
  blendZero = 1,
  blendOne = 2,
  blendSrcColor = 3,
  blendInvSrcColor = 4,
  blendSrcAlpha = 5,
  blendInvSrcAlpha = 6,
  blendDestAlpha = 7,
  blendInvDestAlpha = 8,
  blendDestColor = 9,
  blendInvDestColor = 10,
};
enum FogMode : uint32_t { fogNone = 0, fogExp = 1, fogExp2 = 2, fogLinear = 3 };
// Weights per vertex: n weights blend n + 1 matrices, the last weight being 1 minus the others.
enum VertexBlend : uint32_t {
  vertexBlendDisable = 0,
  vertexBlend1Weight = 1,
  vertexBlend2Weights = 2,
  vertexBlend3Weights = 3,
  vertexBlend0Weights = 256,  // one matrix per vertex, chosen by its first blend index
};

enum class TextureStageState {
  colorOp,
  colorArg1,
  colorArg2,
  alphaOp,
  alphaArg1,
  alphaArg2,
  minFilter,
  magFilter
};
enum TextureOp : uint32_t {
  textureOpDisable = 1,
  textureOpSelectArg1 = 2,
  textureOpSelectArg2 = 3,
  textureOpModulate = 4
};
enum TextureArg : uint32_t { textureArgDiffuse = 0, textureArgCurrent = 1, textureArgTexture = 2 };
enum TextureFilter : uint32_t { filterNone = 0, filterPoint = 1, filterLinear = 2 };

enum class TransformState { world, view, projection };

enum class PrimitiveType { lineList = 2, lineStrip = 3, triangleList = 4 };

enum ClearFlags : uint32_t { clearTarget = 1, clearZBuffer = 2 };

enum class DeviceStatus { ok, lost, needsReset };

// Flexible vertex format bits. A format code or-s one position kind with the parts the vertex
// holds, in this order: position, blend weights, blend indices, normal, colour, texture coordinates.
enum VertexFormatBits : uint32_t {
  vertexPosition = 0x002,        // 3 floats
  vertexPositionBlend1 = 0x006,  // 3 floats and 1 blend value
  vertexPositionBlend2 = 0x008,  // 3 floats and 2 blend values
  vertexPositionBlend3 = 0x00A,
  vertexPositionMask = 0x00E,
  vertexNormal = 0x010,             // 3 floats
  vertexDiffuse = 0x040,            // 0xAARRGGBB
  vertexTexture1 = 0x100,           // u, v
  vertexLastBlendIndices = 0x1000,  // the last blend value holds 4 one-byte matrix indices
};

// Byte offsets of the parts of one vertex (-1: absent).
struct VertexLayout {
  int stride = 0;
  int weightCount = 0;
  int weights = -1, indices = -1, normal = -1, diffuse = -1, texCoord = -1;
};

// False for codes the device does not draw.
bool decodeVertexFormat(uint32_t format, VertexLayout& layout);

inline uint32_t floatBits(float value) {
  return std::bit_cast<uint32_t>(value);
}
inline float floatFromBits(uint32_t bits) {
  return std::bit_cast<float>(bits);
}

class VertexBuffer {
 public:
  VertexBuffer(size_t bytes, uint32_t format) : bytes_(bytes), format_(format) {}
  // The bytes from offset on (size 0: to the end); null when the range is outside the buffer or
  // the buffer is locked already.
  void* lock(size_t offset = 0, size_t size = 0);
  bool unlock();
  size_t size() const { return bytes_.size(); }
  uint32_t format() const { return format_; }
  bool isLocked() const { return locked_; }
  const std::byte* data() const { return bytes_.data(); }

 private:
  std::vector<std::byte> bytes_;
  uint32_t format_;
  bool locked_ = false;
};

enum class IndexFormat { index16, index32 };

class IndexBuffer {
 public:
  IndexBuffer(size_t bytes, IndexFormat format) : bytes_(bytes), format_(format) {}
  void* lock(size_t offset = 0, size_t size = 0);
  bool unlock();
  size_t size() const { return bytes_.size(); }
  size_t count() const { return bytes_.size() / (format_ == IndexFormat::index16 ? 2 : 4); }
  IndexFormat format() const { return format_; }
  bool isLocked() const { return locked_; }
  uint32_t at(size_t i) const;

 private:
  std::vector<std::byte> bytes_;
  IndexFormat format_;
  bool locked_ = false;
};

// An image in the back buffer's format (32-bit 0x00RRGGBB), kept in main memory; CopyRects
// moves it onto the back buffer.
class ImageSurface {
 public:
  ImageSurface(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height) {}
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  // Copies srcRect of a 32-bit image (rows pitchBytes apart) into destRect; the two rectangles
  // must have one size and lie inside their images.
  bool loadFromMemory(const DeviceRect& destRect, const void* source, int pitchBytes,
                      const DeviceRect& srcRect);

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;
};

// A texture made from a png image: kFormatA8R8G8B8 when the image has an alpha channel or a
// transparent colour, else kFormatX8R8G8B8.
class DeviceTexture {
 public:
  ~DeviceTexture();
  DeviceTexture(const DeviceTexture&) = delete;
  DeviceTexture& operator=(const DeviceTexture&) = delete;
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t format() const { return format_; }
  unsigned glName() const { return name_; }
  // The top level's pixels as 0xAARRGGBB words, rows in upload order (width x height); false
  // when the texture belongs to a context that is gone or the read fails.
  bool readPixels(std::vector<uint32_t>& pixels) const;
  // Writes the rectangle of an image in the same word layout (rows pitch words apart, the image's
  // first word at pixels) into the top level; false when the rectangle leaves the texture, the
  // pitch is narrower than the texture or the context is gone.
  bool writePixels(const uint32_t* pixels, int pitch, const DeviceRect& rect);

 private:
  friend class RenderDevice;
  DeviceTexture() = default;
  int width_ = 0, height_ = 0;
  uint32_t format_ = kFormatX8R8G8B8;
  unsigned name_ = 0;
  uint64_t contextSerial_ = 0;
};

// A png decoded to 0xAARRGGBB pixels, rows from the top.
struct DecodedImage {
  int width = 0, height = 0;
  bool hasAlpha = false;
  std::vector<uint32_t> pixels;
};
bool decodePngFile(const std::string& path, DecodedImage& image);
// Writes 8-bit RGB pixels (3 bytes each, rows from the top) as a png file through the safe whole-file
// write (the old file stays when the write fails); false for an empty image or a failed write.
bool writePngRgb(const std::string& path, const uint8_t* rgb, int width, int height);
bool decodePngMemory(const void* data, size_t size, DecodedImage& image);

struct DeviceState;

class RenderDevice {
 public:
  // The device for the window, its back buffer of the window's client size; null on failure
  // (error() says why).
  static std::unique_ptr<RenderDevice> create(MainWindow& window);
  static const std::string& error();
  static bool displayMode(DisplayMode& mode);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // Never lost: an OpenGL context keeps its contents. The renderer still re-creates the device
  // when the window's size changes.
  DeviceStatus status() const { return DeviceStatus::ok; }
  int backBufferWidth() const { return width_; }
  int backBufferHeight() const { return height_; }
  uint32_t backBufferFormat() const { return kFormatX8R8G8B8; }

  // Frame
  bool clear(uint32_t flags, uint32_t color, float z);
  bool beginScene();
  bool endScene();
  bool present();
  // The back buffer as 0xFFRRGGBB pixels, rows from the top, width pixels a row.
  bool readBackBuffer(std::vector<uint32_t>& pixels);
  // Makes the back buffer the target of drawing outside the draw calls (text, overlays).
  void bindBackBuffer();
  // Copies srcRect of the surface to destPoint of the back buffer, pixel for pixel; the parts
  // outside the back buffer are cut off.
  bool copyRects(const ImageSurface& surface, const DeviceRect& srcRect, DevicePoint destPoint);

  // State
  void setRenderState(RenderState state, uint32_t value);
  uint32_t renderState(RenderState state) const;
  void setTransform(TransformState state, const DeviceMatrix& matrix);
  DeviceMatrix transform(TransformState state) const;
  // Palette slots 0..255 of vertex blending; slot 0 is the world matrix.
  bool setWorldMatrix(int slot, const DeviceMatrix& matrix);
  bool setLight(int index, const DeviceLight& light);
  bool enableLight(int index, bool enable);
  void setMaterial(const DeviceMaterial& material);
  bool setTextureStageState(int stage, TextureStageState state, uint32_t value);
  bool setTexture(int stage, const DeviceTexture* texture);

  // Resources
  std::unique_ptr<VertexBuffer> createVertexBuffer(size_t bytes, uint32_t format);
  std::unique_ptr<IndexBuffer> createIndexBuffer(size_t bytes, IndexFormat format);
  std::unique_ptr<ImageSurface> createImageSurface(int width, int height);
  std::unique_ptr<DeviceTexture> createTextureFromFile(const std::string& path);
  std::unique_ptr<DeviceTexture> createTextureFromMemory(const void* data, size_t size);
  std::unique_ptr<DeviceTexture> createTexture(const DecodedImage& image);

  // Drawing
  bool setStreamSource(const VertexBuffer* buffer, int stride);
  bool setVertexFormat(uint32_t format);
  bool setIndices(const IndexBuffer* buffer, int baseVertex);
  bool drawPrimitive(PrimitiveType type, int startVertex, int primitiveCount);
  bool drawIndexedPrimitive(PrimitiveType type, int minIndex, int vertexCount, int startIndex,
                            int primitiveCount);

 private:
  RenderDevice() = default;
  bool drawVertices(PrimitiveType type, int firstVertex, int vertexCount,
                    const std::vector<uint32_t>* indices, int primitiveCount);
  void applyState(const VertexLayout& layout, bool blended, bool fogFromDepth);

  MainWindow* window_ = nullptr;
  int width_ = 0, height_ = 0;
  unsigned framebuffer_ = 0, colorTexture_ = 0, depthBuffer_ = 0;
  bool inScene_ = false;
  std::unique_ptr<DeviceState> state_;
};
