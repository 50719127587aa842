// Mid-point rows of a patch direction, the quarter turns of a control net, and the switch to Stem
// tessellation that refines every clamped patch with them.

#include <gtest/gtest.h>

#include <cmath>

#include "core/node_type_registry.h"
#include "model/cage_table.h"
#include "nurbs/knots.h"
#include "nurbs/patch_mid_points.h"
#include "tests/core/vector_checks.h"
#include "tests/model/patch_model.h"

namespace {

class MidPoints : public ::testing::Test, public PatchModel {
 protected:
  MidPoints() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }

  // A patch with integer clamped knots in both directions, on a curved height field.
  NurbsPatch& clamped(int nU, int nV) {
    NurbsPatch& patch =
        addPatch("p", nU, nV, [](int c, int r) { return float(c * c) * 0.1f + float(r * r % 3); });
    makeIntegerClampedKnots(nU, patch.uKnot.value);
    makeIntegerClampedKnots(nV, patch.vKnot.value);
    prepare();
    return patch;
  }

  static std::vector<Vec3<float>> samples(NurbsPatch& patch) {
    std::vector<Vec3<float>> out;
    for (float u : {0.0f, 0.2f, 0.5f, 0.77f, 1.0f})
      for (float v : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f}) out.push_back(patch.pointAtUV(u, v));
    return out;
  }
  static void expectSameSurface(const std::vector<Vec3<float>>& a, const std::vector<Vec3<float>>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].x, b[i].x, 1e-4f) << i;
      EXPECT_NEAR(a[i].y, b[i].y, 1e-4f) << i;
      EXPECT_NEAR(a[i].z, b[i].z, 1e-4f) << i;
    }
  }
};

TEST_F(MidPoints, ThreeRowsOnlyTakeTheSplineKnots) {
  NurbsPatch& patch = clamped(3, 3);
  const M_<int> before = patch.cpIndex.value;
  insertVMidPoints(patch);
  EXPECT_EQ(patch.cpIndex.value, before);
  EXPECT_EQ(patch.dim.value, (Vec2<float>{3, 3}));
  EXPECT_EQ(classifyKnotVector(patch.vKnot.value, 3), kQuadraticBezierSplineKnots);
}

TEST_F(MidPoints, NewRowsGoBetweenTheInteriorRowsWithoutMovingTheSurface) {
  NurbsPatch& patch = clamped(3, 5);
  const std::vector<Vec3<float>> before = samples(patch);
  const int shared = model->cp.value.count;
  insertVMidPoints(patch);
  EXPECT_EQ(patch.dim.value, (Vec2<float>{3, 7}));
  // Old rows 0, 1, new, 2, new, 3, 4; fresh entries numbered on from the model's count.
  const int s = shared;
  EXPECT_EQ(patch.cpIndex.value, (M_<int>{0, 1,     2,     3,     4, 5,  s,  s + 1, s + 2, 6, 7,
                                          8, s + 3, s + 4, s + 5, 9, 10, 11, 12,    13,    14}));
  EXPECT_EQ(model->cp.value.count, shared + 6);
  EXPECT_EQ(model->cw.value[unsigned(s)], 1);
  EXPECT_EQ(patch.designPoint.value[6u], (Vec3<float>{0, 1.5f, 1.0f}));  // between rows 1 and 2
  EXPECT_EQ(classifyKnotVector(patch.vKnot.value, 7), kQuadraticBezierSplineKnots);
  expectSameSurface(before, samples(patch));
  // The patch reads the same net back from the model.
  const M_<Vec3<float>> points = patch.point.value;
  patch.loadPointsFromModel();
  EXPECT_EQ(patch.point.value, points);
}

TEST_F(MidPoints, AQuarterTurnAndBackRestoresTheNet) {
  NurbsPatch& patch = clamped(3, 5);
  const M_<int> before = patch.cpIndex.value;
  patch.turnNetRowsToColumns();
  EXPECT_EQ(patch.dim.value, (Vec2<float>{5, 3}));
  // The first row holds the old last column, from the old first row to the old last.
  EXPECT_EQ(patch.cpIndex.value[0u], 2);
  EXPECT_EQ(patch.cpIndex.value[4u], 14);
  EXPECT_EQ(patch.cpIndex.value[5u], 1);
  EXPECT_EQ(patch.point.value[4u], model->cp.value[14u]);
  patch.turnNetColumnsToRows();
  EXPECT_EQ(patch.cpIndex.value, before);
  EXPECT_EQ(patch.dim.value, (Vec2<float>{3, 5}));
}

TEST_F(MidPoints, CageEntriesFollowTheirPoints) {
  NurbsPatch& patch = clamped(3, 5);
  for (int corner : {6, 7, 10, 9}) model->cageTable.append(CtrlPolyPoint{&patch, uint16_t(corner), 4});
  for (int k = 0; k < 5; ++k) model->cageTable.append(CtrlPolyPoint{});
  insertVMidPoints(patch);
  // Old rows 2 and 3 are new rows 3 and 5.
  EXPECT_EQ(model->cageTable[0u].index, 9);
  EXPECT_EQ(model->cageTable[1u].index, 10);
  EXPECT_EQ(model->cageTable[2u].index, 16);
  EXPECT_EQ(model->cageTable[3u].index, 15);
}

TEST_F(MidPoints, SwitchingToStemsRefinesClampedPatchesInBothDirections) {
  NurbsPatch& patch = clamped(4, 5);
  Part& part = addTop("part", 0);
  addStem(patch, part, 2, 2);
  prepare();
  const std::vector<Vec3<float>> before = samples(patch);
  NurbsPatch& cubic = addPatch("cubic", 4, 4, nullptr, 4);
  prepare();
  model->bnspe.set(true);
  EXPECT_EQ(patch.dim.value, (Vec2<float>{5, 7}));
  EXPECT_EQ(classifyKnotVector(patch.uKnot.value, 5), kQuadraticBezierSplineKnots);
  EXPECT_EQ(classifyKnotVector(patch.vKnot.value, 7), kQuadraticBezierSplineKnots);
  expectSameSurface(before, samples(patch));
  EXPECT_EQ(part.vertexPatches.count, 9);  // the Stem built on the refined patch
  // A cubic patch keeps its knots, and the log says so.
  EXPECT_EQ(cubic.dim.value, (Vec2<float>{4, 4}));
  bool logged = false;
  for (const std::string& line : newLogLines())
    logged = logged || line.find("cubic keeps its knots") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(MidPoints, ALineGrowsAlongItsRowWithRedMidPoints) {
  Ptr<NurbsLine> line = new NurbsLine();
  for (int i = 0; i < 4; ++i) {
    line->designPoint.value.append({float(i), float(i % 2), 0});
    line->weight.value.append(1);
    line->color.value.append({0, 0, 1});
  }
  line->dim.value = {4, 1};
  makeIntegerClampedKnots(4, line->uKnot.value);
  line->weightPoints();
  model->build.value.append(line.get());
  prepare();
  insertLineMidPoints(*line);
  EXPECT_EQ(line->dim.value, (Vec2<float>{5, 1}));
  EXPECT_EQ(line->point.value.count, 5);
  EXPECT_EQ(line->designPoint.value[2u], (Vec3<float>{1.5f, 0.5f, 0}));
  EXPECT_EQ(line->color.value, (M_<Color3f>{{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}}));
  EXPECT_EQ(classifyKnotVector(line->uKnot.value, 5), kQuadraticBezierSplineKnots);
}

}  // namespace
