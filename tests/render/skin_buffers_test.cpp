// What a humanoid's skin buffers hold: reversed triangles, weights and blend slots of the joints in
// pre-order (the last joint listing a vertex wins), copies of vertices that follow them, flipped v,
// and the palette a frame loads.

#include <gtest/gtest.h>

#include <cstring>

#include "core/debug_log.h"
#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/hanim.h"
#include "nodes/indexed_geometry.h"
#include "nodes/render_buffers.h"
#include "nodes/shape.h"
#include "tests/render/recording_device.h"
#include "tests/render/scene_builders.h"

namespace {

struct SkinVertex {
  Vec3<float> position;
  float weight;
  uint32_t indices;
  Vec3<float> normal;
  float u, v;
};

class SkinBuffersTest : public RecordingDeviceTest {
 protected:
  // A textured skin of four coordinates in two triangles; coordinate 2 carries a second texture
  // coordinate at one corner, so the skin gets a copy of it (vertex 4).
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    coordinate = coordinates({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    auto faces = made<IndexedFaceSet>();
    faces->coord.value = coordinate.get();
    faces->coordIndex.value = {0, 1, 2, -1, 0, 2, 3, -1};
    auto uv = made<TextureCoordinate>();
    uv->point.value = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.25f, 0.25f}};
    faces->texCoord.value = uv.get();
    faces->texCoordIndex.value = {0, 1, 2, -1, 0, 4, 3, -1};
    auto look = appearanceWith(material({1, 1, 1}));
    look->texture.value = new ImageTexture;
    humanoid->skin.value.append(shape(faces, look).get());
    humanoid->skinCoord.value = coordinate.get();
  }
  void setSkeleton(std::initializer_list<Ptr<Node>> roots) {
    M_<Ptr<Node>> list;
    for (const auto& root : roots) list.append(root);
    humanoid->skeleton.set(list);
  }
  static Ptr<HAnimJoint> joint(M_<int> indices, M_<float> weights,
                               std::initializer_list<Ptr<Node>> children = {}) {
    auto j = made<HAnimJoint>();
    j->skinCoordIndex.value = indices;
    j->skinCoordWeight.value = weights;
    for (const auto& child : children) j->children.value.append(child);
    return j;
  }
  SkinVertex vertex(int i) const {
    SkinVertex v;
    std::memcpy(&v, humanoid->skinMesh->vertexBuffer->data() + size_t(i) * sizeof v, sizeof v);
    return v;
  }
  void draw() { humanoid->render(Matrix{}, {1, 1, 1}); }

  Ptr<Coordinate> coordinate;
  Ptr<HAnimHumanoid> humanoid = made<HAnimHumanoid>();
};

TEST_F(SkinBuffersTest, JointsWriteWeightsAndSlotsInPreOrderAndTheLastJointWins) {
  // root (slot 0) lists 0 and 1 (1 twice: its first entry wins); its child (slot 1) lists 1 again;
  // a second root (slot 2) lists 3 and blends towards slot 0.
  setSkeleton({joint({0, 1, 1}, {0.3f, 0.4f, 0.9f}, {joint({1}, {0.6f})}), joint({3}, {0.7f})});
  draw();
  ASSERT_TRUE(humanoid->skinMesh && humanoid->skinMesh->vertexBuffer);
  EXPECT_EQ(humanoid->skinMesh->formatCode, skinFormatWithTexture);
  EXPECT_EQ(humanoid->skinMesh->vertexCount, 5);
  EXPECT_FLOAT_EQ(vertex(0).weight, 0.3f);
  EXPECT_EQ(vertex(0).indices, 0u);
  EXPECT_FLOAT_EQ(vertex(1).weight, 0.6f);
  EXPECT_EQ(vertex(1).indices, 1u);  // own slot 1, parent slot 0
  EXPECT_FLOAT_EQ(vertex(3).weight, 0.7f);
  EXPECT_EQ(vertex(3).indices, 2u);
  // Coordinate 2 is listed by no joint: slot 0, weight 1; its copy takes the same.
  EXPECT_FLOAT_EQ(vertex(2).weight, 1.0f);
  EXPECT_EQ(vertex(4).indices, vertex(2).indices);
  EXPECT_EQ(vertex(4).position, (Vec3<float>{1, 1, 0}));
  EXPECT_FLOAT_EQ(vertex(4).u, 0.25f);
  EXPECT_FLOAT_EQ(vertex(4).v, 0.75f);
  // The triangle (0 1 2) is drawn as (2 1 0).
  const IndexBuffer& indices = *humanoid->skinMesh->indexBuffer;
  EXPECT_EQ(indices.at(0), 2u);
  EXPECT_EQ(indices.at(2), 0u);
  EXPECT_EQ(indices.at(4), 4u);
}

TEST_F(SkinBuffersTest, AFrameLoadsOneMatrixPerJointAndBlendsOneWeight) {
  auto child = joint({1}, {1});
  child->translation.value = {0, 2, 0};
  child->center.value = {1, 0, 0};
  child->rotation.value = {0, 0, 1, 3.14159265f};
  setSkeleton({joint({0}, {1}, {child})});
  draw();
  EXPECT_LT(device->find("world 0"), device->find("world 1"));
  // The child turns about its centre, then moves: (1 + 1, 0, 0) goes to (0, 0, 0) + (0, 2, 0).
  const DeviceMatrix& m = device->palette[1];
  float x = 2 * m.m[0] + m.m[12], y = 2 * m.m[1] + m.m[13];
  EXPECT_NEAR(x, 0, 1e-5);
  EXPECT_NEAR(y, 2, 1e-5);
  int blend = device->find(stateCall(RenderState::vertexBlend, vertexBlend1Weight));
  int drawn = device->find("drawIndexed 4 2");
  EXPECT_TRUE(blend >= 0 && blend < drawn);
  EXPECT_GT(device->find(stateCall(RenderState::vertexBlend, vertexBlendDisable)), drawn);
  EXPECT_GE(device->find("stream 40"), 0);
}

TEST_F(SkinBuffersTest, ADisplacerMovesAVertexAndItsCopyThroughTheCoordinateMap) {
  auto root = joint({0}, {1});
  auto* displacer = new HAnimDisplacer;
  root->displacers.set({Ptr<Node>(displacer)});
  setSkeleton({root});
  draw();
  displacer->coordIndex.value = {2};
  displacer->displacements.value = {{0, 0, 2}};
  displacer->weight.set(0.5f);
  EXPECT_EQ(vertex(2).position, (Vec3<float>{1, 1, 1}));
  EXPECT_EQ(vertex(4).position, (Vec3<float>{1, 1, 1}));
  EXPECT_FLOAT_EQ(vertex(4).u, 0.25f);
}

TEST_F(SkinBuffersTest, BadSkinsAreReportedOnceAndTheFrameGoesOn) {
  struct Case {
    const char* what;
    void (*spoil)(HAnimHumanoid& humanoid, HAnimJoint& root);
  };
  const Case cases[] = {
      {"weights shorter than indices",
       [](HAnimHumanoid&, HAnimJoint& root) { root.skinCoordWeight.value = {}; }},
      {"index outside the skin", [](HAnimHumanoid&, HAnimJoint& root) { root.skinCoordIndex.value = {40}; }},
      {"no colours or texture coordinates",
       [](HAnimHumanoid& h, HAnimJoint&) {
         auto* look =
             static_cast<Appearance*>(static_cast<Shape*>(h.skin.value[0].get())->appearance.value.get());
         look->texture.value = Ptr<Node>();
       }},
  };
  for (const Case& c : cases) {
    humanoid = made<HAnimHumanoid>();
    SetUp();
    humanoid->name.value = "bad";
    auto root = joint({0}, {1});
    c.spoil(*humanoid, *root);
    setSkeleton({root});
    int logStart = debugLogLines().count;
    for (int frame = 0; frame < 2; ++frame) EXPECT_NO_THROW(draw()) << c.what;
    int reports = 0;
    for (int i = logStart; i < debugLogLines().count; ++i)
      reports += std::string(debugLogLines().data[i].text()).find("The skin of humanoid bad") == 0;
    EXPECT_EQ(reports, 1) << c.what;
  }
}

}  // namespace
