// A vertex of a part made from patches sliding over its patch towards a target.

#include "view/patch_vertex_slide.h"

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "tests/model/patch_model.h"

namespace {

// A flat 3 x 3 quadratic patch: the point at (u, v) is (2u, 2v, 0). The part's one vertex sits at
// (0.5, 0.5) on it.
class VertexSlide : public ::testing::Test, public PatchModel {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    patch = &addPatch("sheet", 3, 3);
    part = &addTop("skin", 1);
    prepare();
    // Both lists run parallel to the part's vertices: entry 0 of each gives the one vertex its
    // place and its patch.
    part->uvCoord.value = M_<Vec2<float>>{{0.5f, 0.5f}};
    part->vertexPatches = M_<NurbsPatch*>{patch};
  }
  // The coordinates go in as the start and come back as the result, and the copy stored in the
  // part must agree with them exactly.
  Vec2<float> slide(const Vec3<float>& target) {
    Vec2<float> uv = part->uvCoord.value[0u];
    slideVertexOnPatch(uv.x, uv.y, *part, 0, target);
    EXPECT_EQ(part->uvCoord.value[0u], uv) << "the result is written to the vertex";
    return uv;
  }

  NurbsPatch* patch = nullptr;
  Part* part = nullptr;
};

TEST_F(VertexSlide, TheVertexGoesToTheNearestPointAndStopsAtAnEdgeWithoutNeighbour) {
  const struct {
    Vec3<float> target;
    Vec2<float> uv;
    float tolerance;
    const char* what;
  } cases[] = {
      {{1, 1, 0}, {0.5f, 0.5f}, 0, "on the point: the step halves to nothing, (u, v) unchanged"},
      {{1.5f, 0.6f, 0.3f}, {0.75f, 0.3f}, 1e-3f, "off the surface: the foot of the target"},
      {{3, 1, 0}, {1, 0.5f}, 1e-3f, "beyond the u = 1 edge: held to it"},
      {{1, -2, 0}, {0.5f, 0}, 1e-3f, "beyond the v = 0 edge: held to it"},
  };
  for (const auto& c : cases) {
    // A slide writes its result back, so each row has to be put back to the middle first.
    part->uvCoord.value[0u] = {0.5f, 0.5f};
    const Vec2<float> uv = slide(c.target);
    EXPECT_NEAR(uv.x, c.uv.x, c.tolerance) << c.what;
    EXPECT_NEAR(uv.y, c.uv.y, c.tolerance) << c.what;
  }
  part->uvCoord.value[0u] = {0.5f, 0.5f};
  // The tolerance above would also accept a vertex that stops just short of the edge.
  EXPECT_EQ(slide({3, 1, 0}).x, 1.0f) << "exactly on the edge";
}

TEST_F(VertexSlide, AVertexWithoutAPatchOrOutsideThePartKeepsItsPlace) {
  part->vertexPatches.data[0] = nullptr;
  EXPECT_EQ(slide({2, 2, 0}), (Vec2<float>{0.5f, 0.5f}));
  // These differ from the stored (0.5, 0.5), so a write to vertex 0 for the out-of-range index 3
  // would show.
  float u = 0.25f, v = 0.25f;
  slideVertexOnPatch(u, v, *part, 3, {2, 2, 0});
  EXPECT_EQ(u, 0.25f);
  EXPECT_EQ(part->uvCoord.value[0u], (Vec2<float>{0.5f, 0.5f}));
}

}  // namespace
