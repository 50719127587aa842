// Textures of the drawing device, made from png images.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/device.h"
#include "platform/file_ops.h"
#include "platform/window.h"

namespace {

// The image's own colour type decides whether it carries transparency.
bool readsWithAlpha(const png_image& image) {
  // Must be asked before finishDecode overwrites the format with the one it wants as output.
  return (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
}

// Second half of both decoders: takes an image whose header has been read, and leaves libpng's
// state released on every return. On success png_image_finish_read releases it by itself.
bool finishDecode(png_image& image, DecodedImage& out) {
  // Sides up to 32768 pass. The check precedes the allocation, because the header alone decides
  // its size: at the limit, 32768 × 32768 × 4 bytes is 4 GiB.
  constexpr png_uint_32 kMaxSide = 1u << 15;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return false;
  }
  out.hasAlpha = readsWithAlpha(image);
  image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: 0xAARRGGBB words on this machine
  out.width = int(image.width);
  out.height = int(image.height);
  out.pixels.assign(size_t(image.width) * image.height, 0);
  // The zero stride means tightly packed rows, top row first. No background colour is needed
  // because the output format keeps alpha.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    out.pixels.clear();
    return false;
  }
  return true;
}

}  // namespace

bool decodePngFile(const std::string& path, DecodedImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  return finishDecode(png, image);
}

bool decodePngMemory(const void* data, size_t size, DecodedImage& image) {
  if (!data || size == 0) return false;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return false;
  return finishDecode(png, image);
}

// Expects tightly packed rows of width × 3 bytes. The png is encoded completely in memory first,
// so an encoding failure never reaches the file at path.
bool writePngRgb(const std::string& path, const uint8_t* rgb, int width, int height) {
  if (!rgb || width <= 0 || height <= 0) return false;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(width);
  png.height = png_uint_32(height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // Without a buffer this call only reports the size needed; the second call fills the buffer and
  // sets size to the bytes written.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgb, 0, nullptr)) return false;
  std::vector<unsigned char> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb, 0, nullptr)) return false;
  return writeFileSafely(path, bytes.data(), size, false);
}

bool DeviceTexture::readPixels(std::vector<uint32_t>& pixels) const {
  // A texture name is valid only in the context that made it; in a later context the same number
  // could denote another texture.
  if (!name_ || contextSerial_ != MainWindow::liveContextSerial()) return false;
  // glGetTexImage does not know the vector's size, so the full width × height must be allocated
  // beforehand.
  pixels.assign(size_t(width_) * size_t(height_), 0);
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return glGetError() == GL_NO_ERROR;
}

// Copies one rectangle out of a full-size image: pixels points to that image's first pixel, not to
// the rectangle's, and pitch counts pixels, not bytes.
bool DeviceTexture::writePixels(const uint32_t* pixels, int pitch, const DeviceRect& rect) {
  if (!pixels || !name_ || contextSerial_ != MainWindow::liveContextSerial()) return false;
  if (pitch < width_ || rect.left < 0 || rect.top < 0 || rect.right > width_ || rect.bottom > height_ ||
      rect.width() <= 0 || rect.height() <= 0)
    return false;
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
  // The skips move the reading start to the rectangle: with pitch 100, left 10 and top 5 it begins
  // at pixel 5 × 100 + 10 = 510.
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, rect.left);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, rect.top);
  glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.width(), rect.height(), GL_BGRA, GL_UNSIGNED_BYTE,
                  pixels);
  // Unpack settings belong to the context, not to the texture. createTexture does not reset the
  // skips, so leftovers would shift its upload.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  return glGetError() == GL_NO_ERROR;
}

DeviceTexture::~DeviceTexture() {
  // After a context change the name is left alone, since deleting it could remove a texture of the
  // new context.
  if (name_ && contextSerial_ == MainWindow::liveContextSerial()) glDeleteTextures(1, &name_);
}

std::unique_ptr<DeviceTexture> RenderDevice::createTexture(const DecodedImage& image) {
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (image.width <= 0 || image.height <= 0 || image.width > maxSide || image.height > maxSide)
    return nullptr;
  // glTexImage2D reads width × height pixels from the bare pointer, so a shorter vector would be
  // read past its end.
  if (image.pixels.size() != size_t(image.width) * image.height) return nullptr;
  std::unique_ptr<DeviceTexture> texture(new DeviceTexture);
  texture->width_ = image.width;
  texture->height_ = image.height;
  texture->format_ = image.hasAlpha ? kFormatA8R8G8B8 : kFormatX8R8G8B8;
  texture->contextSerial_ = MainWindow::liveContextSerial();
  glGenTextures(1, &texture->name_);
  glBindTexture(GL_TEXTURE_2D, texture->name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Only level 0 is uploaded; the default minifying filter expects mipmaps and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Without an alpha channel the texture is opaque, whatever the decoder left in the top byte.
  glTexImage2D(GL_TEXTURE_2D, 0, image.hasAlpha ? GL_RGBA8 : GL_RGB8, image.width, image.height, 0, GL_BGRA,
               GL_UNSIGNED_BYTE, image.pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // Returning null destroys the texture object, whose destructor deletes the name generated above.
  if (glGetError() != GL_NO_ERROR) return nullptr;
  return texture;
}

std::unique_ptr<DeviceTexture> RenderDevice::createTextureFromFile(const std::string& path) {
  DecodedImage image;
  if (!decodePngFile(path, image)) return nullptr;
  // The decoded pixels are needed only until the upload has copied them, so the local image may
  // go.
  return createTexture(image);
}

std::unique_ptr<DeviceTexture> RenderDevice::createTextureFromMemory(const void* data, size_t size) {
  DecodedImage image;
  if (!decodePngMemory(data, size, image)) return nullptr;
  return createTexture(image);
}
