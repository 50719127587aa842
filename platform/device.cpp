// [SECTION] vertex formats and buffers
// [SECTION] device state
// [SECTION] creation and frame
// [SECTION] state setters
// [SECTION] vertex conversion and blending
// [SECTION] drawing
#define GL_GLEXT_PROTOTYPES
#include "platform/device.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/platform_state.h"
#include "platform/window.h"

// ---------------------------------------------------------------------------------------------
// [SECTION] vertex formats and buffers

bool decodeVertexFormat(uint32_t format, VertexLayout& layout) {
  constexpr uint32_t kKnownBits =
      vertexPositionMask | vertexNormal | vertexDiffuse | vertexTexture1 | vertexLastBlendIndices;
  // A format with a bit this decoder does not know is refused, since the unknown part would shift
  // the offsets of everything after it.
  if (format & ~kKnownBits) return false;
  int blendValues = 0;
  switch (format & vertexPositionMask) {
    case vertexPosition:
      break;
    case vertexPositionBlend1:
      blendValues = 1;
      break;
    case vertexPositionBlend2:
      blendValues = 2;
      break;
    case vertexPositionBlend3:
      blendValues = 3;
      break;
    default:
      return false;
  }
  bool hasIndices = format & vertexLastBlendIndices;
  // The indices take the place of the last blend value, so there must be at least one to replace.
  if (hasIndices && blendValues == 0) return false;
  layout = VertexLayout{};
  // The position's three floats come first, and the optional parts follow in a fixed order. Three
  // blend values with indices, a normal and a texture coordinate give weights at 12, indices at
  // 20, the normal at 24, the texture coordinate at 36 and a stride of 44.
  int offset = 12;
  layout.weightCount = blendValues - (hasIndices ? 1 : 0);
  if (layout.weightCount > 0) layout.weights = offset;
  offset += 4 * layout.weightCount;
  if (hasIndices) {
    layout.indices = offset;
    offset += 4;
  }
  if (format & vertexNormal) {
    layout.normal = offset;
    offset += 12;
  }
  if (format & vertexDiffuse) {
    layout.diffuse = offset;
    offset += 4;
  }
  if (format & vertexTexture1) {
    layout.texCoord = offset;
    offset += 8;
  }
  layout.stride = offset;
  return true;
}

namespace {

// Shared by both buffer kinds: a byte range of a buffer that is not locked already.
void* lockRange(std::vector<std::byte>& bytes, bool& locked, size_t offset, size_t size) {
  // One lock at a time: a second lock fails until the first is undone. An offset equal to the
  // buffer's size is accepted and gives an empty range.
  if (locked || offset > bytes.size()) return nullptr;
  // Size 0 asks for everything from the offset to the end.
  if (size == 0) size = bytes.size() - offset;
  // Comparing with the remaining bytes rather than adding offset and size keeps a huge size from
  // wrapping round and passing.
  if (size > bytes.size() - offset) return nullptr;
  locked = true;
  return bytes.data() + offset;
}

// Fails when nothing was locked, so an unpaired unlock shows up at the caller.
bool unlockRange(bool& locked) {
  if (!locked) return false;
  locked = false;
  return true;
}

}  // namespace

// The pointer goes straight into the buffer's own storage. While the lock is held, drawVertices
// refuses to draw from this buffer.
void* VertexBuffer::lock(size_t offset, size_t size) {
  return lockRange(bytes_, locked_, offset, size);
}

bool VertexBuffer::unlock() {
  return unlockRange(locked_);
}

void* IndexBuffer::lock(size_t offset, size_t size) {
  return lockRange(bytes_, locked_, offset, size);
}

bool IndexBuffer::unlock() {
  return unlockRange(locked_);
}

// Widens either index format to 32 bits. The position is not checked here; drawIndexedPrimitive
// compares its whole range with count() before it calls this.
uint32_t IndexBuffer::at(size_t i) const {
  if (format_ == IndexFormat::index16) {
    uint16_t value;
    std::memcpy(&value, bytes_.data() + 2 * i, 2);
    return value;
  }
  uint32_t value;
  std::memcpy(&value, bytes_.data() + 4 * i, 4);
  return value;
}

// Copies a rectangle of 4-byte pixels without scaling, so both rectangles must have the same size.
// All checks come before the first write, so a refused call leaves the surface as it was.
bool ImageSurface::loadFromMemory(const DeviceRect& destRect, const void* source, int pitchBytes,
                                  const DeviceRect& srcRect) {
  if (!source || destRect.width() != srcRect.width() || destRect.height() != srcRect.height()) return false;
  if (destRect.left < 0 || destRect.top < 0 || destRect.right > width_ || destRect.bottom > height_)
    return false;
  // Only the source's upper left corner can be checked. The extent of the source memory is unknown
  // here, so the caller must make sure that the rectangle lies inside it.
  if (srcRect.left < 0 || srcRect.top < 0 || destRect.width() < 0 || destRect.height() < 0) return false;
  auto* bytes = static_cast<const std::byte*>(source);
  for (int row = 0; row < srcRect.height(); ++row) {
    // The source advances by its own pitch in bytes, which may include padding, while the
    // surface's rows are packed at width_ pixels.
    const std::byte* from = bytes + size_t(srcRect.top + row) * pitchBytes + size_t(srcRect.left) * 4;
    std::memcpy(&pixels_[size_t(destRect.top + row) * width_ + destRect.left], from,
                size_t(srcRect.width()) * 4);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] device state

struct DeviceState {
  // Every state is a raw 32-bit value; the fog distances and density hold the bits of a float and
  // go through floatBits and floatFromBits.
  uint32_t renderStates[static_cast<int>(RenderState::count)] = {};
  DeviceMatrix view, projection;
  // Slot 0 is also the world matrix of unblended drawing.
  DeviceMatrix palette[256];
  // Inverse transposes of the palette matrices' 3 x 3 parts, for blended normals.
  float normalMatrices[256][9] = {};
  // Cleared by setWorldMatrix and set again when convertVertices first needs the slot's normal
  // matrix, so a slot used only for positions never pays for the inverse.
  bool normalMatrixValid[256] = {};
  DeviceLight light;
  bool lightEnabled = false;
  DeviceMaterial material;
  uint32_t stage[8] = {};
  // The texture, stream and index pointers are borrowed. Each object must stay alive until it is
  // replaced here or no further draw uses it.
  const DeviceTexture* texture = nullptr;
  const VertexBuffer* stream = nullptr;
  int stride = 0;
  uint32_t format = 0;
  const IndexBuffer* indices = nullptr;
  int baseVertex = 0;

  // Converted vertices of the draw in progress.
  std::vector<float> positions, normals, texCoords, fogCoords;
  // Four bytes per vertex in the order red, green, blue, alpha, as OpenGL reads them.
  std::vector<uint8_t> colors;
  std::vector<uint32_t> drawIndices;

  // The index is not checked, so callers must keep RenderState::count out.
  uint32_t& operator[](RenderState state) { return renderStates[static_cast<int>(state)]; }
  uint32_t& operator[](TextureStageState state) { return stage[static_cast<int>(state)]; }
};

namespace {

// Sets just the states whose starting value is not 0; the others keep the zeros of the array
// initialisers. Fog, alpha blending and vertex blending therefore start switched off.
void setDefaultStates(DeviceState& s) {
  s[RenderState::zEnable] = 1;
  s[RenderState::cullMode] = cullCounterClockwise;
  s[RenderState::fillMode] = fillSolid;
  s[RenderState::lighting] = 1;
  s[RenderState::srcBlend] = blendOne;
  s[RenderState::destBlend] = blendZero;
  s[RenderState::fogTableMode] = fogNone;
  s[RenderState::fogEnd] = floatBits(1);
  s[RenderState::fogDensity] = floatBits(1);
  s[TextureStageState::colorOp] = textureOpModulate;
  s[TextureStageState::colorArg1] = textureArgTexture;
  s[TextureStageState::colorArg2] = textureArgCurrent;
  s[TextureStageState::alphaOp] = textureOpSelectArg1;
  s[TextureStageState::alphaArg1] = textureArgTexture;
  s[TextureStageState::alphaArg2] = textureArgCurrent;
  s[TextureStageState::minFilter] = filterPoint;
  s[TextureStageState::magFilter] = filterPoint;
}

// The text lives in the global platform state, so it can still be read after create has failed and
// its device is gone.
std::string& lastError() {
  return g_platformState.deviceError;
}

// Splits a packed alpha-red-green-blue word into red, green, blue, alpha from 0 to 1: 0x80FF0000
// becomes 1, 0, 0 and about 0.502.
void unpackColor(uint32_t argb, float out[4]) {
  out[0] = ((argb >> 16) & 0xFF) / 255.0f;
  out[1] = ((argb >> 8) & 0xFF) / 255.0f;
  out[2] = (argb & 0xFF) / 255.0f;
  out[3] = (argb >> 24) / 255.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] creation and frame

const std::string& RenderDevice::error() {
  return lastError();
}

bool RenderDevice::displayMode(DisplayMode& mode) {
  if (!acquireVideo()) return false;
  SDL_DisplayMode desktop;
  bool ok = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
  // Released before the result is examined, so the failing path gives the video system back too.
  releaseVideo();
  if (!ok) return false;
  mode.width = desktop.w;
  mode.height = desktop.h;
  mode.refreshRate = desktop.refresh_rate;
  // Depths other than 15 and 16 bits, including 24 and 32, are reported as the 32-bit format.
  switch (SDL_BITSPERPIXEL(desktop.format)) {
    case 15:
      mode.format = kFormatX1R5G5B5;
      break;
    case 16:
      mode.format = kFormatR5G6B5;
      break;
    default:
      mode.format = kFormatX8R8G8B8;
      break;
  }
  return true;
}

// Builds the off-screen back buffer that all drawing goes to and present later copies to the
// window. Its size is the client area at this moment and does not follow later resizing.
std::unique_ptr<RenderDevice> RenderDevice::create(MainWindow& window) {
  std::unique_ptr<RenderDevice> device(new RenderDevice);
  // Set before any failure can occur, because the destructor needs the window to free whatever was
  // already created when a later step returns null.
  device->window_ = &window;
  device->width_ = window.clientWidth();
  device->height_ = window.clientHeight();
  device->state_ = std::make_unique<DeviceState>();
  setDefaultStates(*device->state_);
  if (device->width_ <= 0 || device->height_ <= 0) {
    lastError() = "the window has no client area";
    return nullptr;
  }
  window.makeContextCurrent();
  // The colour part is a texture rather than a renderbuffer, which lets copyRects write pixels
  // into it with glTexSubImage2D.
  glGenTextures(1, &device->colorTexture_);
  glBindTexture(GL_TEXTURE_2D, device->colorTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, device->width_, device->height_, 0, GL_BGRA, GL_UNSIGNED_BYTE,
               nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &device->depthBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, device->depthBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, device->width_, device->height_);
  glGenFramebuffers(1, &device->framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, device->framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, device->colorTexture_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, device->depthBuffer_);
  // The attachments can be refused by the driver as a combination even when each was created, so
  // completeness is tested before the device is handed out.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    lastError() = "the back buffer cannot be created";
    return nullptr;
  }
  glViewport(0, 0, device->width_, device->height_);
  glDepthRange(0, 1);
  // Clockwise triangles count as front faces, as in Direct3D. The choice of face in applyState
  // depends on this setting.
  glFrontFace(GL_CW);
  glHint(GL_FOG_HINT, GL_NICEST);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
  return device;
}

RenderDevice::~RenderDevice() {
  // OpenGL calls need a live context, so nothing is deleted when the serial is 0 or no window was
  // ever set.
  if (!window_ || MainWindow::liveContextSerial() == 0) return;
  window_->makeContextCurrent();
  // Unbound first so that the framebuffer about to be deleted is not the current one.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  if (colorTexture_) glDeleteTextures(1, &colorTexture_);
}

bool RenderDevice::clear(uint32_t flags, uint32_t color, float z) {
  GLbitfield mask = 0;
  if (flags & clearTarget) {
    float rgba[4];
    unpackColor(color, rgba);
    glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & clearZBuffer) {
    glClearDepth(z);
    // The depth mask also governs glClear; with writing switched off, the depth buffer would keep
    // its old contents.
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  // An active scissor rectangle would limit the clear to its area.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glClear(mask);
  return true;
}

// Scenes do not nest. The flag set here is what drawVertices tests, so drawing outside a
// beginScene and endScene pair fails.
bool RenderDevice::beginScene() {
  if (inScene_) return false;
  inScene_ = true;
  return true;
}

bool RenderDevice::endScene() {
  if (!inScene_) return false;
  inScene_ = false;
  return true;
}

// Copies the back buffer to the window and swaps. When the client area has changed size since
// creation, the blit stretches the picture to fit, taking the nearest pixel.
bool RenderDevice::present() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, window_->clientWidth(), window_->clientHeight(),
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  window_->swapBuffers();
  // Both bindings go back to the back buffer, since the blit left the window as the draw target.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void RenderDevice::bindBackBuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

// Returns the picture top row first. OpenGL delivers the bottom row first, so in a buffer of 480
// rows output row 0 comes from row 479 of what was read.
bool RenderDevice::readBackBuffer(std::vector<uint32_t>& pixels) {
  pixels.assign(size_t(width_) * height_, 0);
  std::vector<uint32_t> bottomUp(pixels.size());
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
  for (int row = 0; row < height_; ++row) {
    const uint32_t* from = &bottomUp[size_t(height_ - 1 - row) * width_];
    uint32_t* to = &pixels[size_t(row) * width_];
    // Alpha is forced to opaque, as the back buffer stores colour only.
    for (int column = 0; column < width_; ++column) to[column] = from[column] | 0xFF000000u;
  }
  // The result also reflects an OpenGL error still pending from an earlier call.
  return glGetError() == GL_NO_ERROR;
}

// Clips the rectangle against the surface and then against the back buffer, moving the destination
// along with it, and uploads what remains.
bool RenderDevice::copyRects(const ImageSurface& surface, const DeviceRect& srcRect, DevicePoint destPoint) {
  DeviceRect source = srcRect;
  source.left = std::max(source.left, 0);
  source.top = std::max(source.top, 0);
  source.right = std::min(source.right, surface.width());
  source.bottom = std::min(source.bottom, surface.height());
  // The destination moves by as much as the source was cut: a source starting at -10 and aimed at
  // x = 5 is cut to 0 and lands at 15.
  int x = destPoint.x + (source.left - srcRect.left), y = destPoint.y + (source.top - srcRect.top);
  // A negative destination drops the hidden part of the source: x = -5 moves the left edge 5 to
  // the right and places the rest at 0.
  if (x < 0) source.left -= x, x = 0;
  if (y < 0) source.top -= y, y = 0;
  source.right = std::min(source.right, source.left + (width_ - x));
  source.bottom = std::min(source.bottom, source.top + (height_ - y));
  int width = source.width(), height = source.height();
  // A rectangle clipped away completely counts as success, with nothing left to copy.
  if (width <= 0 || height <= 0) return true;
  // The back buffer's rows run bottom up.
  std::vector<uint32_t> rows(size_t(width) * height);
  for (int row = 0; row < height; ++row)
    std::memcpy(&rows[size_t(height - 1 - row) * width],
                &surface.pixels()[size_t(source.top + row) * surface.width() + source.left],
                size_t(width) * 4);
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // The vertical position is counted from the bottom: 20 rows placed at y = 10 in a buffer 480
  // high start at row 450.
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, height_ - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE,
                  rows.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] state setters

void RenderDevice::setRenderState(RenderState state, uint32_t value) {
  // count is the size of the array, not a state, and would index one past its end. Values are only
  // stored here; applyState hands them to OpenGL at the next draw.
  if (state == RenderState::count) return;
  (*state_)[state] = value;
}

uint32_t RenderDevice::renderState(RenderState state) const {
  if (state == RenderState::count) return 0;
  return (*state_)[state];
}

void RenderDevice::setTransform(TransformState state, const DeviceMatrix& matrix) {
  switch (state) {
    case TransformState::world:
      // Goes through setWorldMatrix so that slot 0's cached normal matrix is dropped as well.
      setWorldMatrix(0, matrix);
      break;
    case TransformState::view:
      state_->view = matrix;
      break;
    case TransformState::projection:
      state_->projection = matrix;
      break;
  }
}

DeviceMatrix RenderDevice::transform(TransformState state) const {
  switch (state) {
    case TransformState::world:
      return state_->palette[0];
    case TransformState::view:
      return state_->view;
    case TransformState::projection:
      return state_->projection;
  }
  return {};
}

bool RenderDevice::setWorldMatrix(int slot, const DeviceMatrix& matrix) {
  if (slot < 0 || slot > 255) return false;
  state_->palette[slot] = matrix;
  // Without this, blended normals would keep following the slot's previous matrix.
  state_->normalMatrixValid[slot] = false;
  return true;
}

bool RenderDevice::setLight(int index, const DeviceLight& light) {
  // A single light is supported; any other index is refused and changes nothing.
  if (index != 0) return false;
  state_->light = light;
  return true;
}

bool RenderDevice::enableLight(int index, bool enable) {
  if (index != 0) return false;
  state_->lightEnabled = enable;
  return true;
}

void RenderDevice::setMaterial(const DeviceMaterial& material) {
  state_->material = material;
}

bool RenderDevice::setTextureStageState(int stage, TextureStageState state, uint32_t value) {
  // Only texture stage 0 exists here.
  if (stage != 0) return false;
  (*state_)[state] = value;
  return true;
}

bool RenderDevice::setTexture(int stage, const DeviceTexture* texture) {
  if (stage != 0) return false;
  // Null is allowed and makes applyState draw without a texture.
  state_->texture = texture;
  return true;
}

std::unique_ptr<VertexBuffer> RenderDevice::createVertexBuffer(size_t bytes, uint32_t format) {
  VertexLayout layout;
  // Format 0 means that no layout is declared for the buffer and skips the check; any other format
  // must be decodable. Draws use the format given to setVertexFormat, not this one.
  if (bytes == 0 || (format != 0 && !decodeVertexFormat(format, layout))) return nullptr;
  try {
    return std::make_unique<VertexBuffer>(bytes, format);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<IndexBuffer> RenderDevice::createIndexBuffer(size_t bytes, IndexFormat format) {
  if (bytes == 0) return nullptr;
  try {
    return std::make_unique<IndexBuffer>(bytes, format);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<ImageSurface> RenderDevice::createImageSurface(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  try {
    return std::make_unique<ImageSurface>(width, height);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The stride is compared with the vertex layout only at the draw, since buffer and format may be
// set in either order.
bool RenderDevice::setStreamSource(const VertexBuffer* buffer, int stride) {
  if (stride < 0) return false;
  state_->stream = buffer;
  state_->stride = stride;
  return true;
}

bool RenderDevice::setVertexFormat(uint32_t format) {
  VertexLayout layout;
  // A refused format leaves the previous one in force.
  if (!decodeVertexFormat(format, layout)) return false;
  state_->format = format;
  return true;
}

// baseVertex is added to every index by drawIndexedPrimitive, so one index list can serve several
// places in a vertex buffer.
bool RenderDevice::setIndices(const IndexBuffer* buffer, int baseVertex) {
  state_->indices = buffer;
  state_->baseVertex = baseVertex;
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] vertex conversion and blending

namespace {

// Copies the bytes because a vertex part can start at an address that is not aligned for a float.
float readFloat(const std::byte* p) {
  float value;
  std::memcpy(&value, p, 4);
  return value;
}

uint32_t readWord(const std::byte* p) {
  uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

// Normals follow a row-vector matrix A through the inverse transpose of its 3 x 3 part, which is
// its cofactor matrix divided by its determinant. Like the fixed-function pipeline, the result
// is not renormalised: a scaled matrix changes the normals' length and so the lighting.
void normalMatrixOf(const DeviceMatrix& m, float out[9]) {
  // Scaling x by 2 gives the first cofactor 1 and the determinant 2, so a normal's x is halved
  // while y and z stay as they are.
  auto a = [&](int r, int c) { return m.at(r, c); };
  float cofactor[9] = {a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2),
                       a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0), a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2),
                       a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0), a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1),
                       a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
                       a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)};
  // Expansion along the first row reuses the cofactors already computed.
  float determinant = a(0, 0) * cofactor[0] + a(0, 1) * cofactor[1] + a(0, 2) * cofactor[2];
  // A matrix that flattens space has no inverse. Its own 3 x 3 part is used instead, which avoids
  // dividing by nearly zero.
  if (std::fabs(determinant) < 1e-30f) {
    for (int i = 0; i < 9; ++i) out[i] = m.at(i / 3, i % 3);
    return;
  }
  for (int i = 0; i < 9; ++i) out[i] = cofactor[i] / determinant;
}

// Adds one matrix's weighted share to out, which the caller must have zeroed. The point is a row
// vector with an implied w of 1, so row 3 adds the translation in proportion to the weight.
void addTransformed(const float p[3], const DeviceMatrix& m, float weight, float out[3]) {
  for (int c = 0; c < 3; ++c)
    out[c] += weight * (p[0] * m.at(0, c) + p[1] * m.at(1, c) + p[2] * m.at(2, c) + m.at(3, c));
}

// The counterpart for normals: no translation, and a 3 x 3 matrix stored row by row.
void addNormal(const float n[3], const float matrix[9], float weight, float out[3]) {
  for (int c = 0; c < 3; ++c)
    out[c] += weight * (n[0] * matrix[c] + n[1] * matrix[3 + c] + n[2] * matrix[6 + c]);
}

// With the first three entries of the last column zero, w is the same for every point, so the
// projection has no perspective.
bool isAffine(const DeviceMatrix& projection) {
  return projection.at(0, 3) == 0 && projection.at(1, 3) == 0 && projection.at(2, 3) == 0;
}

}  // namespace

// Converts the vertices [first, first + count) of the stream into the draw arrays; blended
// positions and normals come out in world coordinates.
static bool convertVertices(DeviceState& s, const VertexLayout& layout, int first, int count, bool blended,
                            bool fogFromDepth) {
  size_t end = (size_t(first) + count) * s.stride;
  // The negative start is tested first, so the byte end computed from it is not relied on. The
  // stride must cover the whole layout, or the reads below would run into the next vertex.
  if (first < 0 || count <= 0 || end > s.stream->size() || layout.stride > s.stride) return false;
  s.positions.resize(size_t(count) * 3);
  // A part missing from the layout leaves its array empty, which is how drawVertices knows to
  // switch that array off.
  s.normals.resize(layout.normal >= 0 ? size_t(count) * 3 : 0);
  s.colors.resize(layout.diffuse >= 0 ? size_t(count) * 4 : 0);
  s.texCoords.resize(layout.texCoord >= 0 ? size_t(count) * 2 : 0);
  uint32_t blend = s[RenderState::vertexBlend];
  // n weights blend n + 1 matrices, the last one taking what the weights leave over. The form
  // without weights uses a single matrix, and 0 means that the vertices stay untransformed.
  int matrixCount = !blended ? 0 : blend == vertexBlend0Weights ? 1 : int(blend) + 1;
  bool indexed = s[RenderState::indexedVertexBlendEnable] && layout.indices >= 0;
  for (int i = 0; i < count; ++i) {
    const std::byte* vertex = s.stream->data() + size_t(first + i) * s.stride;
    float position[3] = {readFloat(vertex), readFloat(vertex + 4), readFloat(vertex + 8)};
    float normal[3] = {0, 0, 0};
    if (layout.normal >= 0)
      for (int c = 0; c < 3; ++c) normal[c] = readFloat(vertex + layout.normal + 4 * c);
    float* outPosition = &s.positions[size_t(i) * 3];
    // Unblended vertices stay in model coordinates; OpenGL applies the world matrix through the
    // model-view matrix set in applyState.
    if (matrixCount == 0) {
      std::copy(position, position + 3, outPosition);
      if (layout.normal >= 0) std::copy(normal, normal + 3, &s.normals[size_t(i) * 3]);
    } else {
      float outNormal[3] = {0, 0, 0}, remaining = 1;
      std::fill(outPosition, outPosition + 3, 0.0f);
      for (int k = 0; k < matrixCount; ++k) {
        float weight = remaining;
        // The last matrix gets 1 minus the stored weights, so the total is 1: weights 0.5 and 0.3
        // leave 0.2.
        if (k < matrixCount - 1) {
          // A weight that the vertex format does not hold counts as 0, which leaves its share to
          // the last matrix.
          weight = k < layout.weightCount ? readFloat(vertex + layout.weights + 4 * k) : 0;
          remaining -= weight;
        }
        // Without indices, matrix k is palette slot k. An index is one byte, so it cannot leave
        // the 256 slots.
        int slot = indexed ? int(std::to_integer<uint8_t>(vertex[layout.indices + k])) : k;
        addTransformed(position, s.palette[slot], weight, outPosition);
        if (layout.normal < 0) continue;
        // Computed once per change of the slot's matrix and kept for later vertices and draws.
        if (!s.normalMatrixValid[slot]) {
          normalMatrixOf(s.palette[slot], s.normalMatrices[slot]);
          s.normalMatrixValid[slot] = true;
        }
        addNormal(normal, s.normalMatrices[slot], weight, outNormal);
      }
      if (layout.normal >= 0) std::copy(outNormal, outNormal + 3, &s.normals[size_t(i) * 3]);
    }
    if (layout.diffuse >= 0) {
      uint32_t argb = readWord(vertex + layout.diffuse);
      uint8_t* rgba = &s.colors[size_t(i) * 4];
      // Taken apart by shifts, so the order of the bytes in memory does not matter.
      rgba[0] = uint8_t(argb >> 16), rgba[1] = uint8_t(argb >> 8), rgba[2] = uint8_t(argb),
      rgba[3] = uint8_t(argb >> 24);
    }
    if (layout.texCoord >= 0) {
      s.texCoords[size_t(i) * 2] = readFloat(vertex + layout.texCoord);
      s.texCoords[size_t(i) * 2 + 1] = readFloat(vertex + layout.texCoord + 4);
    }
  }
  // Cleared on each draw; left empty, it makes drawVertices switch the fog coordinate array off.
  s.fogCoords.clear();
  if (fogFromDepth) return true;
  // Fog over an affine projection uses the device depth (0..1) of each vertex.
  DeviceMatrix toClip = deviceMultiply(s.view, s.projection);
  // Blended positions are in world coordinates by now, so only the unblended ones still need the
  // world matrix.
  if (!blended) toClip = deviceMultiply(s.palette[0], toClip);
  s.fogCoords.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    const float* p = &s.positions[size_t(i) * 3];
    s.fogCoords[size_t(i)] = deviceTransformPoint({p[0], p[1], p[2]}, toClip).z;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] drawing

namespace {

// Values not listed here, blendOne among them, give a factor of one.
GLenum blendFactor(uint32_t factor) {
  switch (factor) {
    case blendZero:
      return GL_ZERO;
    case blendSrcColor:
      return GL_SRC_COLOR;
    case blendInvSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case blendSrcAlpha:
      return GL_SRC_ALPHA;
    case blendInvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case blendDestAlpha:
      return GL_DST_ALPHA;
    case blendInvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case blendDestColor:
      return GL_DST_COLOR;
    case blendInvDestColor:
      return GL_ONE_MINUS_DST_COLOR;
    default:
      return GL_ONE;
  }
}

void setEnabled(GLenum capability, bool enabled) {
  if (enabled)
    glEnable(capability);
  else
    glDisable(capability);
}

void setMaterialColor(GLenum which, const DeviceColor& color) {
  const float rgba[4] = {color.r, color.g, color.b, color.a};
  glMaterialfv(GL_FRONT_AND_BACK, which, rgba);
}

void setLightColor(GLenum which, const DeviceColor& color) {
  const float rgba[4] = {color.r, color.g, color.b, color.a};
  glLightfv(GL_LIGHT0, which, rgba);
}

// Direct3D's clip depth 0..w becomes OpenGL's -w..w: z' = 2z - w.
DeviceMatrix openGlProjection(const DeviceMatrix& projection) {
  // Applied after the projection: with w = 4, depth 0 becomes -4 and depth 4 stays 4, the two ends
  // of OpenGL's range.
  DeviceMatrix depth;
  depth.at(2, 2) = 2;
  depth.at(3, 2) = -1;
  return deviceMultiply(projection, depth);
}

GLenum combineSource(uint32_t argument) {
  // At the first stage there is no earlier result, so the current colour is the lit or vertex
  // colour. Arguments other than the texture all resolve to it.
  return argument == textureArgTexture ? GL_TEXTURE : GL_PRIMARY_COLOR;
}

// One texture-stage operation (colour or alpha) as an OpenGL combiner.
void setCombiner(uint32_t op, uint32_t arg1, uint32_t arg2, GLenum combine, GLenum source0, GLenum source1) {
  // Selecting an argument needs one source and modulating needs two. Any other operation passes
  // the vertex colour through unchanged.
  switch (op) {
    case textureOpSelectArg1:
      glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, source0, combineSource(arg1));
      break;
    case textureOpSelectArg2:
      glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, source0, combineSource(arg2));
      break;
    case textureOpModulate:
      glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, source0, combineSource(arg1));
      glTexEnvi(GL_TEXTURE_ENV, source1, combineSource(arg2));
      break;
    default:
      glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, source0, GL_PRIMARY_COLOR);
      break;
  }
}

GLint filterOf(uint32_t filter) {
  return filter == filterLinear ? GL_LINEAR : GL_NEAREST;
}

}  // namespace

// Sends the whole recorded state to OpenGL before every draw, so nothing depends on what earlier
// OpenGL calls left behind. The blended flag must match the one given to convertVertices, as it
// decides whether the world matrix is still to be applied.
void RenderDevice::applyState(const VertexLayout& layout, bool blended, bool fogFromDepth) {
  DeviceState& s = *state_;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(openGlProjection(s.projection).m);
  glMatrixMode(GL_MODELVIEW);
  // The light is given in world coordinates: place it while the model-view holds the view alone.
  glLoadMatrixf(s.view.m);
  // OpenGL wants the direction towards the light, while the stored direction is the way the light
  // travels, hence the signs. The final 0 makes it directional, without a position.
  const float towardsLight[4] = {-s.light.direction.x, -s.light.direction.y, -s.light.direction.z, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, towardsLight);
  // Must follow the placing of the light, which would otherwise be turned by the world matrix too.
  // Blended vertices are in world coordinates already and keep the view alone.
  if (!blended) glLoadMatrixf(deviceMultiply(s.palette[0], s.view).m);

  setEnabled(GL_DEPTH_TEST, s[RenderState::zEnable] != 0);
  // Equal depth passes, so a surface drawn again at the same depth replaces the earlier one.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  uint32_t cull = s[RenderState::cullMode];
  setEnabled(GL_CULL_FACE, cull == cullClockwise || cull == cullCounterClockwise);
  // Since clockwise faces are the front ones, culling clockwise removes the front and culling
  // counter-clockwise the back.
  glCullFace(cull == cullClockwise ? GL_FRONT : GL_BACK);
  uint32_t fill = s[RenderState::fillMode];
  glPolygonMode(GL_FRONT_AND_BACK, fill == fillPoint ? GL_POINT : fill == fillWireframe ? GL_LINE : GL_FILL);

  bool lighting = s[RenderState::lighting] != 0;
  setEnabled(GL_LIGHTING, lighting);
  float ambient[4];
  unpackColor(s[RenderState::ambient], ambient);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  setEnabled(GL_LIGHT0, s.lightEnabled);
  setLightColor(GL_DIFFUSE, s.light.diffuse);
  setLightColor(GL_AMBIENT, s.light.ambient);
  setLightColor(GL_SPECULAR, DeviceColor{});  // specular highlights are off
  // Switched off before the material is set, because colour tracking would override the diffuse
  // colour given below.
  glDisable(GL_COLOR_MATERIAL);
  setMaterialColor(GL_DIFFUSE, s.material.diffuse);
  setMaterialColor(GL_AMBIENT, s.material.ambient);
  setMaterialColor(GL_EMISSION, s.material.emissive);
  setMaterialColor(GL_SPECULAR, DeviceColor{});
  // A vertex colour stands for the material's diffuse colour.
  if (layout.diffuse >= 0 && lighting) {
    // The tracked property is chosen before tracking is enabled; OpenGL's default would make the
    // vertex colour replace the ambient colour as well.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
  }
  // These values stand in for arrays a draw does not supply: white leaves a texture unchanged, and
  // a zero normal receives no diffuse light.
  glColor4f(1, 1, 1, 1);
  glNormal3f(0, 0, 0);
  glTexCoord2f(0, 0);

  setEnabled(GL_BLEND, s[RenderState::alphaBlendEnable] != 0);
  glBlendFunc(blendFactor(s[RenderState::srcBlend]), blendFactor(s[RenderState::destBlend]));

  uint32_t fogMode = s[RenderState::fogTableMode];
  bool fog = s[RenderState::fogEnable] && fogMode != fogNone;
  setEnabled(GL_FOG, fog);
  if (fog) {
    float color[4];
    unpackColor(s[RenderState::fogColor], color);
    glFogfv(GL_FOG_COLOR, color);
    // Modes other than linear and squared exponential use the plain exponential.
    glFogi(GL_FOG_MODE, fogMode == fogLinear ? GL_LINEAR : fogMode == fogExp2 ? GL_EXP2 : GL_EXP);
    glFogf(GL_FOG_START, floatFromBits(s[RenderState::fogStart]));
    glFogf(GL_FOG_END, floatFromBits(s[RenderState::fogEnd]));
    glFogf(GL_FOG_DENSITY, floatFromBits(s[RenderState::fogDensity]));
    // The fog coordinate is chosen exactly when convertVertices has filled fogCoords; otherwise
    // the fragment's own depth drives the fog.
    glFogi(GL_FOG_COORD_SRC, fogFromDepth ? GL_FRAGMENT_DEPTH : GL_FOG_COORD);
  }

  // Disabling the colour operation switches texturing off as a whole, whatever the alpha operation
  // says.
  bool textured = s.texture && s.texture->glName() && s[TextureStageState::colorOp] != textureOpDisable;
  setEnabled(GL_TEXTURE_2D, textured);
  if (!textured) return;
  glBindTexture(GL_TEXTURE_2D, s.texture->glName());
  // Filters belong to the texture object, so they are set after it is bound, on every draw.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterOf(s[TextureStageState::minFilter]));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterOf(s[TextureStageState::magFilter]));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  setCombiner(s[TextureStageState::colorOp], s[TextureStageState::colorArg1], s[TextureStageState::colorArg2],
              GL_COMBINE_RGB, GL_SRC0_RGB, GL_SRC1_RGB);
  setCombiner(s[TextureStageState::alphaOp], s[TextureStageState::alphaArg1], s[TextureStageState::alphaArg2],
              GL_COMBINE_ALPHA, GL_SRC0_ALPHA, GL_SRC1_ALPHA);
}

namespace {

GLenum primitiveMode(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::lineList:
      return GL_LINES;
    case PrimitiveType::lineStrip:
      return GL_LINE_STRIP;
    default:
      return GL_TRIANGLES;
  }
}

// Four primitives need 8 vertices as separate lines, 5 as a strip and 12 as triangles.
int verticesFor(PrimitiveType type, int primitiveCount) {
  switch (type) {
    case PrimitiveType::lineList:
      return 2 * primitiveCount;
    case PrimitiveType::lineStrip:
      return primitiveCount + 1;
    default:
      return 3 * primitiveCount;
  }
}

void setArray(GLenum array, bool enabled) {
  if (enabled)
    glEnableClientState(array);
  else
    glDisableClientState(array);
}

}  // namespace

// The common end of both draw calls: checks the state, converts the vertex range, applies the
// state and draws. The converted arrays begin at firstVertex, so the indices passed in must count
// from there.
bool RenderDevice::drawVertices(PrimitiveType type, int firstVertex, int vertexCount,
                                const std::vector<uint32_t>* indices, int primitiveCount) {
  DeviceState& s = *state_;
  VertexLayout layout;
  if (!inScene_ || !s.stream || s.stream->isLocked() || !decodeVertexFormat(s.format, layout)) return false;
  bool blended = s[RenderState::vertexBlend] != vertexBlendDisable;
  uint32_t fogMode = s[RenderState::fogTableMode];
  // Fog follows device depth only when it is on and the projection has no perspective; in every
  // other case no fog coordinates are needed.
  bool fogFromDepth = !(s[RenderState::fogEnable] && fogMode != fogNone && isAffine(s.projection));
  // Conversion comes before applyState, so a refused draw has not touched OpenGL's state.
  if (!convertVertices(s, layout, firstVertex, vertexCount, blended, fogFromDepth)) return false;
  applyState(layout, blended, fogFromDepth);

  // OpenGL keeps only the addresses and reads the arrays during the draw call, so these vectors
  // must not be resized before it.
  glVertexPointer(3, GL_FLOAT, 0, s.positions.data());
  setArray(GL_VERTEX_ARRAY, true);
  // Client arrays stay enabled between draws. Each unused one must be switched off, or OpenGL
  // would read through the pointer of an earlier draw.
  setArray(GL_NORMAL_ARRAY, !s.normals.empty());
  if (!s.normals.empty()) glNormalPointer(GL_FLOAT, 0, s.normals.data());
  setArray(GL_COLOR_ARRAY, !s.colors.empty());
  if (!s.colors.empty()) glColorPointer(4, GL_UNSIGNED_BYTE, 0, s.colors.data());
  setArray(GL_TEXTURE_COORD_ARRAY, !s.texCoords.empty());
  if (!s.texCoords.empty()) glTexCoordPointer(2, GL_FLOAT, 0, s.texCoords.data());
  setArray(GL_FOG_COORD_ARRAY, !s.fogCoords.empty());
  if (!s.fogCoords.empty()) glFogCoordPointer(GL_FLOAT, 0, s.fogCoords.data());

  if (indices)
    glDrawElements(primitiveMode(type), GLsizei(indices->size()), GL_UNSIGNED_INT, indices->data());
  else
    glDrawArrays(primitiveMode(type), 0, verticesFor(type, primitiveCount));
  return glGetError() == GL_NO_ERROR;
}

bool RenderDevice::drawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) {
  // Drawing nothing succeeds and a negative count fails.
  if (primitiveCount <= 0) return primitiveCount == 0;
  return drawVertices(type, startVertex, verticesFor(type, primitiveCount), nullptr, primitiveCount);
}

// Draws the vertices the indices name, whatever range minIndex and vertexCount announce; an
// index outside the vertex buffer fails the draw.
bool RenderDevice::drawIndexedPrimitive(PrimitiveType type, int minIndex, int vertexCount, int startIndex,
                                        int primitiveCount) {
  (void)minIndex;
  (void)vertexCount;
  DeviceState& s = *state_;
  if (primitiveCount <= 0) return primitiveCount == 0;
  // The stream and stride are tested here as well as in drawVertices, because the range check
  // below already uses them.
  if (!s.indices || s.indices->isLocked() || startIndex < 0 || !s.stream || s.stride <= 0) return false;
  size_t count = size_t(verticesFor(type, primitiveCount));
  if (size_t(startIndex) + count > s.indices->count()) return false;
  // Finds the range of vertices really used, so that only those are converted.
  int64_t lowest = INT64_MAX, highest = -1;
  for (size_t i = 0; i < count; ++i) {
    // 64-bit arithmetic keeps a large index or a negative base vertex from wrapping round before
    // the range check.
    int64_t vertex = int64_t(s.indices->at(size_t(startIndex) + i)) + s.baseVertex;
    lowest = std::min(lowest, vertex);
    highest = std::max(highest, vertex);
  }
  if (lowest < 0 || size_t(highest + 1) * size_t(s.stride) > s.stream->size()) return false;
  s.drawIndices.resize(count);
  // Indices are shifted to count from the lowest vertex: 100, 101, 102 with base 10 name vertices
  // 110 to 112 and become 0, 1, 2.
  for (size_t i = 0; i < count; ++i)
    s.drawIndices[i] = uint32_t(int64_t(s.indices->at(size_t(startIndex) + i)) + s.baseVertex - lowest);
  std::vector<uint32_t> indices;
  // Moves the list out of the state for the draw without copying it; the second swap returns it,
  // so its memory is reused by the next draw.
  indices.swap(s.drawIndices);
  bool drawn = drawVertices(type, int(lowest), int(highest - lowest + 1), &indices, primitiveCount);
  indices.swap(s.drawIndices);
  return drawn;
}
