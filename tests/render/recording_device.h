// A drawing device that keeps buffers in memory and records the calls the renderer makes, for tests
// of call order and states.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/draw_device.h"
#include "render/renderer.h"

// Most calls append one line of text to calls, while matrices, materials and draw ranges go into
// lists of their own. Tests compare whole lines, so a change to the wording of a note breaks every
// test that searches for it.
class RecordingDevice : public DrawDevice {
 public:
  std::vector<std::string> calls;
  int vertexBuffersMade = 0;
  // The next this many vertex buffers are refused, as a device out of memory refuses them.
  int vertexBufferRefusals = 0;
  // Plain pointers to buffers that the caller of the create methods owns; an entry dangles once
  // its buffer is freed.
  std::vector<const VertexBuffer*> vertexBuffers;
  std::vector<const IndexBuffer*> indexBuffers;

  void note(std::string call) { calls.push_back(std::move(call)); }
  // Only whole lines match: "drawIndexed 4 1" does not count "drawIndexed 4 12".
  int count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
  // Position of the first call equal to call at or after from; -1 when none.
  int find(const std::string& call, int from = 0) const {
    for (int i = from; i < int(calls.size()); ++i)
      if (calls[size_t(i)] == call) return i;
    return -1;
  }

  int backBufferWidth() const override { return 64; }
  int backBufferHeight() const override { return 64; }
  // The comma operator records the call first and then yields true as the result.
  bool clear(uint32_t, uint32_t, float) override { return note("clear"), true; }
  bool beginScene() override { return note("beginScene"), true; }
  bool endScene() override { return note("endScene"), true; }
  bool present() override { return note("present"), true; }
  // There are no pixels to read; tests that need them draw on a real device.
  bool readBackBuffer(std::vector<uint32_t>&) override { return false; }
  void setRenderState(RenderState state, uint32_t value) override {
    note("state " + std::to_string(int(state)) + "=" + std::to_string(value));
  }
  void setTransform(TransformState state, const DeviceMatrix& m) override {
    // Only world matrices are kept; other transforms are dropped, and none of them leaves a line
    // in calls.
    if (state == TransformState::world) worlds.push_back(m);
  }
  bool setWorldMatrix(int slot, const DeviceMatrix& m) override {
    note("world " + std::to_string(slot));
    // Slot 0 also goes into worlds, so that list holds the matrices of both ways of setting a
    // world transform, in call order.
    if (slot == 0) worlds.push_back(m);
    // Keeps the last matrix of each slot; slot must lie in 0 to 255, the size of palette.
    palette[size_t(slot)] = m;
    return true;
  }
  bool setLight(int, const DeviceLight&) override { return true; }
  bool enableLight(int, bool) override { return true; }
  void setMaterial(const DeviceMaterial& m) override { materials.push_back(m); }
  bool setTextureStageState(int stage, TextureStageState state, uint32_t value) override {
    note("stage " + std::to_string(stage) + " " + std::to_string(int(state)) + "=" + std::to_string(value));
    return true;
  }
  bool setTexture(int stage, const DeviceTexture* texture) override {
    note("texture " + std::to_string(stage) + (texture ? " set" : " none"));
    return true;
  }
  std::unique_ptr<VertexBuffer> createVertexBuffer(size_t bytes, uint32_t format) override {
    // Each refusal uses up one of vertexBufferRefusals and returns null before the counter below,
    // so vertexBuffersMade counts successes only.
    if (vertexBufferRefusals > 0) return --vertexBufferRefusals, nullptr;
    ++vertexBuffersMade;
    auto buffer = std::make_unique<VertexBuffer>(bytes, format);
    vertexBuffers.push_back(buffer.get());
    return buffer;
  }
  std::unique_ptr<IndexBuffer> createIndexBuffer(size_t bytes, IndexFormat format) override {
    auto buffer = std::make_unique<IndexBuffer>(bytes, format);
    indexBuffers.push_back(buffer.get());
    return buffer;
  }
  // Both texture loaders return null, so no texture can come from this device.
  std::unique_ptr<DeviceTexture> createTextureFromFile(const std::string&) override { return nullptr; }
  std::unique_ptr<DeviceTexture> createTextureFromMemory(const void*, size_t) override { return nullptr; }
  // Records the stride alone; which buffer was bound can't be told from calls.
  bool setStreamSource(const VertexBuffer*, int stride) override {
    note("stream " + std::to_string(stride));
    return true;
  }
  bool setVertexFormat(uint32_t format) override {
    note("format " + std::to_string(format));
    return true;
  }
  bool setIndices(const IndexBuffer*, int) override { return true; }
  bool drawPrimitive(PrimitiveType type, int, int count) override {
    note("draw " + std::to_string(int(type)) + " " + std::to_string(count));
    return true;
  }
  bool drawIndexedPrimitive(PrimitiveType type, int, int, int start, int count) override {
    // The first number is the primitive type and the second counts primitives, not indices: two
    // triangles from a list are "drawIndexed 4 2".
    note("drawIndexed " + std::to_string(int(type)) + " " + std::to_string(count));
    drawnRanges.push_back({start, count});
    return true;
  }

  bool drawHudText(const std::string& text, const DeviceRect& rect, uint32_t color) override {
    // Text "Hi" with top 0, bottom 16, right 60 and color 255 becomes "text Hi @0-16 60 255"; the
    // left edge is not recorded.
    note("text " + text + " @" + std::to_string(rect.top) + "-" + std::to_string(rect.bottom) + " " +
         std::to_string(rect.right) + " " + std::to_string(color));
    return true;
  }

  std::vector<DeviceMatrix> worlds;
  DeviceMatrix palette[256];
  // Start index and primitive count of every indexed draw.
  std::vector<std::pair<int, int>> drawnRanges;
  std::vector<DeviceMaterial> materials;
};

// Builds the same text as setRenderState records, so the two must change together.
inline std::string stateCall(RenderState state, uint32_t value) {
  return "state " + std::to_string(int(state)) + "=" + std::to_string(value);
}

// Tests whose renderer draws on a recording device.
class RecordingDeviceTest : public ::testing::Test {
 protected:
  // g_device owns the device and the fixture keeps a plain pointer to reach the recorded calls. A
  // subclass that overrides SetUp has to call this one for device to be set.
  void SetUp() override {
    auto owned = std::make_unique<RecordingDevice>();
    device = owned.get();
    g_device = std::move(owned);
  }
  // From here on device points to a destroyed object, so subclasses do their own cleanup before
  // calling this.
  void TearDown() override { g_device.reset(); }

  RecordingDevice* device = nullptr;
};
