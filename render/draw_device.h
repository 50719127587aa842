#pragma once

// The operations the renderer asks of the drawing device. The frame and the node drawing reach the
// device only through this interface, so a recording device can stand in where a test checks the
// order of calls and states rather than pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/device.h"
#include "platform/font.h"

class DrawDevice {
 public:
  virtual ~DrawDevice() = default;

  virtual int backBufferWidth() const = 0;
  virtual int backBufferHeight() const = 0;

  virtual bool clear(uint32_t flags, uint32_t color, float z) = 0;
  virtual bool beginScene() = 0;
  virtual bool endScene() = 0;
  virtual bool present() = 0;
  // The back buffer as 0xFFRRGGBB pixels, rows from the top.
  virtual bool readBackBuffer(std::vector<uint32_t>& pixels) = 0;

  virtual void setRenderState(RenderState state, uint32_t value) = 0;
  virtual void setTransform(TransformState state, const DeviceMatrix& matrix) = 0;
  // Palette slot 0..255 of indexed vertex blending; slot 0 is the world matrix.
  virtual bool setWorldMatrix(int slot, const DeviceMatrix& matrix) = 0;
  virtual bool setLight(int index, const DeviceLight& light) = 0;
  virtual bool enableLight(int index, bool enable) = 0;
  virtual void setMaterial(const DeviceMaterial& material) = 0;
  virtual bool setTextureStageState(int stage, TextureStageState state, uint32_t value) = 0;
  virtual bool setTexture(int stage, const DeviceTexture* texture) = 0;

  // Null on failure.
  virtual std::unique_ptr<VertexBuffer> createVertexBuffer(size_t bytes, uint32_t format) = 0;
  virtual std::unique_ptr<IndexBuffer> createIndexBuffer(size_t bytes, IndexFormat format) = 0;
  virtual std::unique_ptr<DeviceTexture> createTextureFromFile(const std::string& path) = 0;
  virtual std::unique_ptr<DeviceTexture> createTextureFromMemory(const void* data, size_t size) = 0;

  virtual bool setStreamSource(const VertexBuffer* buffer, int stride) = 0;
  virtual bool setVertexFormat(uint32_t format) = 0;
  virtual bool setIndices(const IndexBuffer* buffer, int baseVertex) = 0;
  virtual bool drawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) = 0;
  virtual bool drawIndexedPrimitive(PrimitiveType type, int minIndex, int vertexCount, int startIndex,
                                    int primitiveCount) = 0;
  // Heads-up text in the program's bold font from the top-left of rect, clipped to it.
  virtual bool drawHudText(const std::string& text, const DeviceRect& rect, uint32_t color) = 0;

  // An image in the back buffer's format for the program's own windows; null on failure.
  virtual std::unique_ptr<ImageSurface> createImageSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return std::make_unique<ImageSurface>(width, height);
  }
  // Copies srcRect of the surface to destPoint of the back buffer, cut at its edges.
  virtual bool copyRects(const ImageSurface&, const DeviceRect&, DevicePoint) { return false; }
};

// The renderer's device on the OpenGL device of a window.
class WindowDrawDevice : public DrawDevice {
 public:
  explicit WindowDrawDevice(std::unique_ptr<RenderDevice> device) : device_(std::move(device)) {}

  RenderDevice& device() { return *device_; }

  int backBufferWidth() const override { return device_->backBufferWidth(); }
  int backBufferHeight() const override { return device_->backBufferHeight(); }
  bool clear(uint32_t flags, uint32_t color, float z) override { return device_->clear(flags, color, z); }
  bool beginScene() override { return device_->beginScene(); }
  bool endScene() override { return device_->endScene(); }
  bool present() override { return device_->present(); }
  bool readBackBuffer(std::vector<uint32_t>& pixels) override { return device_->readBackBuffer(pixels); }
  void setRenderState(RenderState state, uint32_t value) override { device_->setRenderState(state, value); }
  void setTransform(TransformState state, const DeviceMatrix& matrix) override {
    device_->setTransform(state, matrix);
  }
  bool setWorldMatrix(int slot, const DeviceMatrix& matrix) override {
    return device_->setWorldMatrix(slot, matrix);
  }
  bool setLight(int index, const DeviceLight& light) override { return device_->setLight(index, light); }
  bool enableLight(int index, bool enable) override { return device_->enableLight(index, enable); }
  void setMaterial(const DeviceMaterial& material) override { device_->setMaterial(material); }
  bool setTextureStageState(int stage, TextureStageState state, uint32_t value) override {
    return device_->setTextureStageState(stage, state, value);
  }
  bool setTexture(int stage, const DeviceTexture* texture) override {
    return device_->setTexture(stage, texture);
  }
  std::unique_ptr<VertexBuffer> createVertexBuffer(size_t bytes, uint32_t format) override {
    return device_->createVertexBuffer(bytes, format);
  }
  std::unique_ptr<IndexBuffer> createIndexBuffer(size_t bytes, IndexFormat format) override {
    return device_->createIndexBuffer(bytes, format);
  }
  std::unique_ptr<DeviceTexture> createTextureFromFile(const std::string& path) override {
    return device_->createTextureFromFile(path);
  }
  std::unique_ptr<DeviceTexture> createTextureFromMemory(const void* data, size_t size) override {
    return device_->createTextureFromMemory(data, size);
  }
  bool setStreamSource(const VertexBuffer* buffer, int stride) override {
    return device_->setStreamSource(buffer, stride);
  }
  bool setVertexFormat(uint32_t format) override { return device_->setVertexFormat(format); }
  bool setIndices(const IndexBuffer* buffer, int baseVertex) override {
    return device_->setIndices(buffer, baseVertex);
  }
  bool drawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override {
    return device_->drawPrimitive(type, startVertex, primitiveCount);
  }
  bool drawIndexedPrimitive(PrimitiveType type, int minIndex, int vertexCount, int startIndex,
                            int primitiveCount) override {
    return device_->drawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount);
  }
  std::unique_ptr<ImageSurface> createImageSurface(int width, int height) override {
    return device_->createImageSurface(width, height);
  }
  bool copyRects(const ImageSurface& surface, const DeviceRect& srcRect, DevicePoint destPoint) override {
    return device_->copyRects(surface, srcRect, destPoint);
  }
  bool drawHudText(const std::string& text, const DeviceRect& rect, uint32_t color) override {
    if (!font_) font_ = DeviceFont::create(*device_, FontDescription{20, 700, "Arial"});
    if (!font_) return false;
    font_->drawText(text, rect, color);
    return true;
  }

 private:
  std::unique_ptr<RenderDevice> device_;
  std::unique_ptr<DeviceFont> font_;
};
