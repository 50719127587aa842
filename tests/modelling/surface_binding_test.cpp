#include "modelling/surface_binding.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/model/patch_model.h"

namespace {

class SurfaceBindingTest : public ::testing::Test, public PatchModel {
 protected:
  SurfaceBindingTest()
      : surface(addPatch("surface", 5, 5, [](int c, int r) { return 0.1f * float(c * r); })),
        points(addPatch("points", 4, 1)) {
    prepare();
  }

  // A control point of the second patch placed at p.
  int pointAt(int index, const Vec3<float>& p) {
    points.designPoint.value[unsigned(index)] = p;
    return index;
  }

  Vec3<float> surfaceAt(Vec2<float> uv) {
    PatchEvalContext context;
    EXPECT_TRUE(capturePatchEvalContext(surface, context));
    return evaluatePatchPointAt(context, uv);
  }

  NurbsPatch& surface;
  NurbsPatch& points;
  M_<SurfaceBinding> bindings;
};

float distance(const Vec3<float>& a, const Vec3<float>& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(SurfaceBindingTest, NearestFindsPointsOnTheSurfaceIncludingTheWrappedEdge) {
  for (Vec2<float> uv : {Vec2<float>{0.3f, 0.6f}, Vec2<float>{1, 0.5f}, Vec2<float>{0, 0.25f}}) {
    SCOPED_TRACE(uv.x);
    const Vec3<float> on = surfaceAt(uv);
    ASSERT_TRUE(bindNearest(surface, points, pointAt(0, on), bindings));
    const SurfaceBinding& bound = bindings.data[bindings.count - 1];
    EXPECT_LE(distance(surfaceAt(bound.uv), on), 2e-4f);
    EXPECT_EQ(bound.offset, (Vec3<float>{0, 0, 0}));
    EXPECT_EQ(bound.patch, &points);
    EXPECT_EQ(bound.surface, &surface);
  }
  // A point off the surface is bound too, wherever the search ends.
  ASSERT_TRUE(bindNearest(surface, points, pointAt(1, {2, 2, 9}), bindings));
  EXPECT_EQ(bindings.count, 4);
  EXPECT_EQ(bindings.data[3].index, 1);
}

TEST_F(SurfaceBindingTest, InViewBindsAlongTheViewWithTheOffsetAndLeavesOutsidePointsUnbound) {
  const Vec3<float> on = surfaceAt({0.5f, 0.5f});
  // Straight on: the point 3 in front of the surface point.
  ASSERT_TRUE(bindInViewLine(surface, points, pointAt(0, {on.x, on.y, on.z + 3}), Rotation{}, bindings));
  EXPECT_NEAR(bindings.data[0].offset.z, -3, 1e-3f);
  EXPECT_NEAR(std::hypot(bindings.data[0].offset.x, bindings.data[0].offset.y), 0, 1e-3f);
  // A turned view: the point lies 2 along that view's depth from the surface point.
  const Rotation view{1, 0, 0, 0.4f};
  const Vec3<float> depth = view.inverse().rotateVector({0, 0, 1});
  const Vec3<float> p{on.x + 2 * depth.x, on.y + 2 * depth.y, on.z + 2 * depth.z};
  ASSERT_TRUE(bindInViewLine(surface, points, pointAt(1, p), view, bindings));
  const Vec3<float>& offset = bindings.data[1].offset;
  EXPECT_NEAR(distance(offset, {-2 * depth.x, -2 * depth.y, -2 * depth.z}), 0, 2e-3f);
  // Beside the surface in the view: no binding.
  EXPECT_FALSE(bindInViewLine(surface, points, pointAt(2, {9, 9, 0}), Rotation{}, bindings));
  EXPECT_EQ(bindings.count, 2);
}

}  // namespace
