// What the mesh buffers hold: winding, texture v, alpha from transparency, rc copies, and the
// refusal of short per-vertex lists.

#include "nodes/render_buffers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/debug_log.h"
#include "nodes/mesh.h"
#include "render/renderer.h"
#include "tests/render/recording_device.h"
#include "tests/render/scene_builders.h"

namespace {

// Laid over the raw bytes of the vertex buffer, so the order and size of the fields must equal
// what the mesh writes: eight floats, 32 bytes.
struct TexturedVertex {
  float x, y, z, nx, ny, nz, u, v;
};
// The layout for meshes with colours and no texture coordinates: six floats and a packed colour,
// 28 bytes.
struct ColoredVertex {
  float x, y, z, nx, ny, nz;
  uint32_t color;
};

class RenderBuffersTest : public RecordingDeviceTest {
 protected:
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    mesh = made<Mesh>();
    // Three coordinates and one rc entry make four vertices, so per-vertex lists in these tests
    // need four entries, and index 3 is valid although there is no coordinate 3.
    for (Vec3<float> p : {Vec3<float>{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) mesh->coord.value.append(p);
    for (int i : {0, 1, 2, 1, 3, 2}) mesh->coordIndex.value.append(i);
    mesh->rc.value.append(1);  // vertex 3 repeats coordinate 1
  }
  void TearDown() override {
    // Frees the buffers while the device still exists. Tests that draw through renderFrame leave
    // slot null here.
    freeRenderBuffers(slot);
    RecordingDeviceTest::TearDown();
  }

  template <class Vertex>
  const Vertex* vertices() const {
    // Nothing checks the type: Vertex must be the struct that fits the lists the mesh was filled
    // from.
    return reinterpret_cast<const Vertex*>(slot->vertexBuffer->data());
  }

  Ptr<Mesh> mesh;
  RenderBuffers* slot = nullptr;
};

TEST_F(RenderBuffersTest, TrianglesAreReversedAndTextureVIsFlipped) {
  for (Vec2<float> uv : {Vec2<float>{0, 0}, {1, 0.25f}, {0, 1}, {0.5f, 0.75f}})
    mesh->texCoord.value.append(uv);
  // The slot starts null and is filled in by this call, hence the check before its first use.
  mesh->fillRenderBuffers(slot, nullptr);
  ASSERT_TRUE(slot);
  ASSERT_EQ(slot->indexCount, 6);
  const IndexBuffer& indices = *slot->indexBuffer;
  EXPECT_EQ(indices.format(), IndexFormat::index16);
  // Each triangle is reversed in place: 0 1 2 becomes 2 1 0, and 1 3 2 becomes 2 3 1.
  uint32_t expected[] = {2, 1, 0, 2, 3, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(indices.at(size_t(i)), expected[i]) << i;
  ASSERT_EQ(slot->vertexCount, 4);
  const auto* v = vertices<TexturedVertex>();
  // v is stored as 1 - v, so 0.25 becomes 0.75; u is kept.
  EXPECT_FLOAT_EQ(v[1].v, 0.75f);
  EXPECT_FLOAT_EQ(v[3].u, 0.5f);
  EXPECT_FLOAT_EQ(v[3].v, 0.25f);
  EXPECT_FLOAT_EQ(v[3].x, 1);  // the copy sits at coordinate 1
}

TEST_F(RenderBuffersTest, ColouredVerticesTakeTheirAlphaFromTransparency) {
  for (int i = 0; i < 4; ++i) mesh->color.value.append(Color3f{1, 0, 0});
  auto look = appearanceWith(material({1, 1, 1}, 0.25f));
  mesh->fillRenderBuffers(slot, look.get());
  ASSERT_TRUE(slot);
  // Transparency 0.25 leaves an alpha of 0.75, and 0.75 * 255 = 191.25 is cut to 191, or BF. Alpha
  // is the top byte, followed by red, green and blue.
  EXPECT_EQ(vertices<ColoredVertex>()[3].color, 0xBFFF0000u);
}

TEST_F(RenderBuffersTest, ShortColourListIsRefusedWithALogLineAndRetriedNextFrame) {
  auto faces = square(0, 0, 1, 1);
  auto colors = made<Color>();
  // One colour for the square's four points makes the list too short.
  colors->color.value.append(Color3f{1, 0, 0});
  faces->color.value = colors.get();
  openScene({0, 0, 0}, {shape(faces, appearanceWith(material({1, 1, 1})))});
  int linesBefore = debugLogLines().count;
  renderFrame();
  ASSERT_EQ(debugLogLines().count, linesBefore + 1);
  EXPECT_STREQ(debugLogLines()[unsigned(linesBefore)].text(), "*Unable To Render");
  renderFrame();
  // A second line shows that the failed shape was tried again and not marked as done.
  EXPECT_EQ(debugLogLines().count, linesBefore + 2);
  EXPECT_EQ(device->count("drawIndexed 4 2"), 0);
  // With a full list the next frame draws.
  for (int i = 0; i < 3; ++i) colors->color.append(Color3f{0, 1, 0});
  renderFrame();
  // The log covers all three frames, so a count of 1 means that only the last one drew.
  EXPECT_EQ(device->count("drawIndexed 4 2"), 1);
  currentScene = Ptr<Scene>();
}

TEST_F(RenderBuffersTest, LargeMeshesUseFourByteIndices) {
  Ptr<Mesh> big = made<Mesh>();
  // Two-byte indices reach 65535 at most, and 70000 points need more.
  for (int i = 0; i < 70000; ++i) big->coord.value.append(Vec3<float>{float(i), 0, 0});
  for (int i : {0, 69999, 1}) big->coordIndex.value.append(i);
  big->fillRenderBuffers(slot, nullptr);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->indexBuffer->format(), IndexFormat::index32);
  // The middle corner keeps its place when the triangle is reversed. In two bytes 69999 would have
  // become 4463.
  EXPECT_EQ(slot->indexBuffer->at(1), 69999u);
}

}  // namespace

namespace {

// An empty colorIndex leaves the face set without a Color node, so such a case tests the point
// indices alone.
struct BadFaceSet {
  const char* what;
  std::vector<int> coordIndex;
  std::vector<int> colorIndex;  // with two colours
};

// Bad indices from a file draw nothing for the shape, and the frame goes on.
TEST_F(RenderBuffersTest, BadIndicesDrawNothingAndNeverThrowOutOfTheFrame) {
  const BadFaceSet cases[] = {
      {"point index past the points", {0, 1, 9, -1}, {}},
      {"negative point index", {0, -2, 1, 2, -1}, {}},
      {"colour index past the colours", {0, 1, 2, -1}, {0, 1, 5}},
      {"fewer colour indices than corners", {0, 1, 2, -1, 0, 2, 3, -1}, {0, 1, 0}},
  };
  for (const auto& bad : cases) {
    auto faces = square(0, 0, 1, 1);
    // Removes the square's own indices but keeps its four points, so valid point indices are 0 to
    // 3.
    faces->coordIndex.value.resize(0);
    for (int i : bad.coordIndex) faces->coordIndex.value.append(i);
    if (!bad.colorIndex.empty()) {
      auto colors = made<Color>();
      colors->color.value.append(Color3f{1, 0, 0});
      colors->color.value.append(Color3f{0, 1, 0});
      faces->color.value = colors.get();
      for (int i : bad.colorIndex) faces->colorIndex.value.append(i);
    }
    openScene({0, 0, 0}, {shape(faces, appearanceWith(material({1, 1, 1})))});
    device->calls.clear();
    EXPECT_NO_THROW(renderFrame()) << bad.what;
    EXPECT_EQ(device->count("drawIndexed 4 1"), 0) << bad.what;
    // Reaching present shows that the frame ran to its end despite the bad shape.
    EXPECT_EQ(device->count("present"), 1) << bad.what;
  }
  currentScene = Ptr<Scene>();
}

}  // namespace
