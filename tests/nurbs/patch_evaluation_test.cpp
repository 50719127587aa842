#include "nurbs/patch_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/point_math.h"
#include "nurbs/pole_maps.h"
#include "tests/core/vector_checks.h"

namespace {

using V3 = Vec3<float>;

// A 3 x 3 quadratic Bezier patch of weight 1 over points (2c, 2r, h(c, r)): on a flat one the point at
// (u, v) is (4u, 4v, 0).
class EvaluatedPatch : public ::testing::Test {
 protected:
  void make(float (*height)(int, int)) {
    patch.uJoinEnds.value = false;
    patch.showAll.value = true;
    patch.dim.value = {3, 3};
    patch.designPoint.value.resize(0);
    patch.weight.value.resize(0);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        patch.designPoint.value.append({2.0f * c, 2.0f * r, height(c, r)});
        patch.weight.value.append(1);
      }
    makeBezierKnots(patch.uKnot.value, 3);
    makeBezierKnots(patch.vKnot.value, 3);
    patch.weightPoints();
    patch.regenerate();
  }
  void SetUp() override {
    make([](int, int) { return 0.0f; });
  }
  NurbsPatch patch;
};

TEST_F(EvaluatedPatch, UWrapsOnceAndPositionsOutsideAreRefused) {
  expectNear(patch.pointAtUV(0.25f, 0.5f), {1, 2, 0});
  expectNear(patch.pointAtUV(1.25f, 0.5f), {1, 2, 0});
  EXPECT_EQ(patch.pointAtUV(2.5f, 0.5f), (V3{0, 0, 0}));
  EXPECT_EQ(patch.pointAtUV(-0.1f, 0.5f), (V3{0, 0, 0}));
  EXPECT_EQ(patch.pointAtUV(0.5f, -0.001f), (V3{0, 0, 0}));
  EXPECT_EQ(patch.pointAtUV(0.5f, 1.001f), (V3{0, 0, 0}));
  M_<V3> list{{7, 7, 7}, {7, 7, 7}};
  patch.pointAtUVChecked(list, 1, 0.5f, -0.001f);
  EXPECT_EQ(list[1u], (V3{7, 7, 7}));
  patch.pointAtUVChecked(list, 1, 0.5f, 0.25f);
  expectNear(list[1u], {2, 1, 0});
  EXPECT_THROW(patch.pointAtUVChecked(list, 2, 0.5f, 0.25f), M_<V3>*);
}

TEST_F(EvaluatedPatch, TheBordersAreTheLastColumnAndRowCurves) {
  make([](int c, int r) { return float(c * c + 3 * r); });
  // u = 1 exactly: the curve of the last column (heights 4, 7, 10); v = 1: the last row (6, 7, 10).
  expectNear(patch.pointAtUV(1, 0.5f), {4, 2, 7});
  expectNear(patch.pointAtUV(0.5f, 1), {2, 4, 7.5f});
  expectNear(patch.pointAtUV(1, 1), {4, 4, 10});
  // The column curve is taken from the cache, so a point moved since the last regeneration shows
  // there only after it.
  patch.designPoint.value[5u].z = 100;
  patch.weightPoints();
  expectNear(patch.pointAtUV(1, 0.5f), {4, 2, 7});
  patch.regenerate();
  EXPECT_GT(patch.pointAtUV(1, 0.5f).z, 7);
}

TEST_F(EvaluatedPatch, APatchThatCannotBeEvaluatedGivesNoPoint) {
  patch.weight.value[4u] = -1;
  patch.regenerate();
  EXPECT_EQ(patch.pointAtUV(0.5f, 0.5f), (V3{0, 0, 0}));
  PatchEvalContext context;
  EXPECT_FALSE(capturePatchEvalContext(patch, context));
  M_<V3> list{{7, 7, 7}};
  patch.pointAtUVChecked(list, 0, 0.5f, 0.5f);
  EXPECT_EQ(list[0u], (V3{7, 7, 7}));
}

TEST_F(EvaluatedPatch, TheContextEvaluatesWithoutChecksAndMeasuresDistances) {
  PatchEvalContext context;
  ASSERT_TRUE(capturePatchEvalContext(patch, context));
  EXPECT_EQ(context.uCount, 3);
  EXPECT_EQ(context.uDegree, 2);
  EXPECT_FLOAT_EQ(context.uEnd, 1);
  expectNear(evaluatePatchPointAt(context, {0.5f, 0.5f}), {2, 2, 0});
  EXPECT_EQ(evaluatePatchPointAt(context, {1.5f, 0.5f}), (V3{0, 0, 0}));
  V3 out{9, 9, 9};
  EXPECT_NEAR(patchPointDistanceAt(context, {2, 2, 3}, 0.5f, 0.5f, out), 3, 1e-5f);
  expectNear(out, {2, 2, 0});
  // Parameters beyond the knot range are held to it.
  EXPECT_NEAR(patchPointDistanceAt(context, {0, 2, 0}, -0.5f, 0.5f, out), 0, 1e-5f);
  EXPECT_NEAR(patchPointDistanceAt(context, {4, 2, 0}, 1.0004f, 0.5f, out), 0, 1e-5f);
}

TEST_F(EvaluatedPatch, TheNearestSearchWalksToThePointAndStaysAtIt) {
  make([](int c, int r) { return float(c - r) * 0.5f; });
  const V3 target = patch.pointAtUV(0.3f, 0.7f);
  float u = 0.3f, v = 0.7f;
  findNearestPatchUV(patch, target, u, v, false, false);
  EXPECT_EQ(u, 0.3f);
  EXPECT_EQ(v, 0.7f);
  u = 0.5f;
  v = 0.5f;
  findNearestPatchUV(patch, target, u, v, false, false);
  EXPECT_NEAR(u, 0.3f, 1e-3f);
  EXPECT_NEAR(v, 0.7f, 1e-3f);
  // Past an edge the result is clamped to it.
  u = 0.99f;
  v = 0.5f;
  findNearestPatchUV(patch, plus(patch.pointAtUV(1, 0.5f), V3{3, 0, 0}), u, v, false, false);
  EXPECT_EQ(u, 1);
  EXPECT_NEAR(v, 0.5f, 2e-3f);
}

TEST_F(EvaluatedPatch, TheNearestSearchRunsInAPoleDisc) {
  make([](int c, int r) { return float(c + r) * 0.25f; });
  const V3 target = patch.pointAtUV(0.25f, 0.5f);
  // In the north disc (0.25, 0.5) is (-0.5, 0).
  float x = -0.45f, y = 0.05f;
  findNearestPatchUV(patch, target, x, y, true, true);
  const Vec2<float> uv = northPoleUV({x, y});
  EXPECT_NEAR(uv.x, 0.25f, 2e-3f);
  EXPECT_NEAR(uv.y, 0.5f, 2e-3f);
  // In the south disc (0.25, 0.5) is (-0.5, 0) too; the result is a disc point, never clamped.
  x = -0.6f;
  y = -0.1f;
  findNearestPatchUV(patch, target, x, y, false, true);
  const Vec2<float> south = southPoleUV({x, y});
  EXPECT_NEAR(south.x, 0.25f, 2e-3f);
  EXPECT_NEAR(south.y, 0.5f, 2e-3f);
  EXPECT_LT(x, 0);
}

TEST_F(EvaluatedPatch, KnotStartsAndEndsBoundTheRange) {
  EXPECT_EQ(patch.uKnotStart(), 0);
  EXPECT_EQ(patch.vKnotEnd(), 1);
  patch.uDegree = 9;
  EXPECT_THROW(patch.uKnotStart(), M_<float>*);
}

// A rational quadratic patch of several spans each way, evaluated and measured by the evaluator that
// keeps bases and by the context alone: over a hundred distinct parameters (so kept bases are
// replaced), each met again later, the borders and positions outside give the same answers and
// points bit for bit.
TEST(PatchPointEvaluator, GivesTheContextsAnswersBitForBit) {
  NurbsPatch patch;
  patch.uJoinEnds.value = false;
  patch.order.value = {3, 3};
  patch.dim.value = {7, 5};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 7; ++c) {
      patch.designPoint.value.append({float(c), float(r), std::sin(0.8f * c) * std::cos(0.6f * r)});
      patch.weight.value.append(1.0f + 0.25f * float((r * c) % 3));
    }
  makeQuadraticBezierSplineKnots(patch.uKnot.value, 7);
  makeQuadraticBezierSplineKnots(patch.vKnot.value, 5);
  patch.weightPoints();
  patch.regenerate();
  PatchEvalContext context;
  ASSERT_TRUE(capturePatchEvalContext(patch, context));
  M_<float> parameters{0, 1, -0.1f, 1.1f, 1.0001f};
  for (int i = 0; i < 130; ++i) parameters.append(float(i) / 129);
  PatchPointEvaluator evaluator(context);
  int refused = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const float u : parameters)
      for (int j = pass; j < parameters.count; j += 7) {
        const float v = parameters[unsigned(j)];
        V3 kept{7, 7, 7}, direct{7, 7, 7};
        const bool found = evaluator.evaluate(u, v, kept);
        ASSERT_EQ(found, evaluatePatchPoint(context, u, v, direct)) << u << ", " << v;
        ASSERT_EQ(kept, direct) << u << ", " << v;
        refused += !found;
        // The distance held to the knot range, out keeping its point where the surface refuses.
        const V3 target{1, 2, 0.5f};
        ASSERT_EQ(evaluator.distanceAt(target, u, v, kept), patchPointDistanceAt(context, target, u, v, direct));
        ASSERT_EQ(kept, direct) << u << ", " << v;
      }
  EXPECT_GT(refused, 0);
}

}  // namespace
