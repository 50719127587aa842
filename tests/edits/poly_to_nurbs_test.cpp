// PolyToNurbs: the direction table, the fit of a patch's generated part to an original part, the
// placement and the vertex swap.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "edits/structure_nodes.h"
#include "model/art.h"
#include "nodes/option_tools.h"
#include "tests/model/patch_model.h"

namespace {

// Fixture for a small fitting setup: a 3 by 3 patch whose Stem fills the part "g", and a separate
// part "o" that the fit compares with it vertex by vertex. Each test shapes the original from the
// already built vertices, sets the fit's fields directly and runs it, then reads back control
// points, (u, v) pairs or the offset.
class PolyToNurbsFit : public ::testing::Test, public PatchModel {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    // Tests replace this global tool, so the one found here is kept for TearDown to put back.
    savedTool_ = g_transformCP;
    model->bnspe.value = true;  // the Stem keeps each vertex's (u, v) and patch
    mimic = &addPatch("m", 3, 3);
    generated = &addTop("g", 0);
    stem = &addStem(*mimic, *generated, 2, 2);
    original = new ImmediatePart();
    original->name = "o";
    prepare();
    // "g" starts with no vertices. This build has to come before any test copies its coordinates
    // into the original.
    mimic->doBuild();
    fit = new PolyToNurbs();
    fit->mimic.value = mimic;
    fit->original.value = original.get();
  }
  void TearDown() override { g_transformCP = savedTool_; }

  // The original: the generated vertices with y moved by bump(i).
  template <class Bump>
  void makeOriginal(Bump bump) {
    original->coord.value = generated->coord.value;
    for (int i = 0; i < original->coord.value.count; ++i) original->coord.value.data[i].y += bump(i);
  }

  NurbsPatch* mimic = nullptr;
  Part* generated = nullptr;
  Stem* stem = nullptr;
  Ptr<ImmediatePart> original;
  Ptr<PolyToNurbs> fit;

 private:
  Ptr<TransformCP> savedTool_;
};

TEST_F(PolyToNurbsFit, TheDirectionsAreTheTablesAndWrapAfterItsEnd) {
  const char* listed =
      "21, 7, 3, 8, 39, 5, 5, 4, 37, 5, 22, 4, 19, 3, 4, 6, 7, 22, 5, 8, 35, 1, 5, 24, 40, 3, 5, 21, 8, 4, 6, 20, 5, "
      "1, 38, 4, 1, 1, 34, 3, 5, 24, 5, 20, 6, 4, 8, 1, 21, 7, 3, 6, 5, 5, 2, 6, 34, 6, 3, 2, 8, 38, 7, 1, 2, 3, 6, "
      "24, 2, 1, 2, 6, 3, 3, 36, 2, 4, 4, 33, 8, 5, 1, 5, 3, 20, 3, 8, 8, 1, 6, 3, 6, 35, 1, 4, 3, 2, 8, 8, 8, 22, "
      "7, 1, 8, 8, 7, 8, 5, 7, 5, 37, 4, 6, 1, 4, 2, 5, 5, 18, 6, 20, 7, 17, 1, 7, 8, 35";
  std::istringstream in(listed);
  int i = 0;
  // Extraction skips the blanks itself, so only the one comma after each number has to be ignored.
  for (int value; in >> value; in.ignore(1), ++i) {
    ASSERT_LT(i, PolyToNurbs::kDirectionCount);
    EXPECT_EQ(PolyToNurbs::kDirections[i], value) << i;
  }
  EXPECT_EQ(i, PolyToNurbs::kDirectionCount);

  // A draw steps the offset first and reads afterwards: from 124 the first draw reads index 125,
  // the second 126, and the third wraps to index 0, which is also the offset left behind.
  fit->offset.value = 124;
  EXPECT_EQ(fit->drawDirection(), 8);  // entry 125
  EXPECT_EQ(fit->drawDirection(), 35);  // entry 126
  EXPECT_EQ(fit->drawDirection(), 21) << "after the last entry comes the first";
  EXPECT_EQ(fit->offset.value, 0);
}

TEST_F(PolyToNurbsFit, RunsNeverRaiseTheSummedDistanceAndMoveOnlyYWithTheYTug) {
  makeOriginal([](int i) { return 0.3f * std::sin(float(i)); });
  fit->evolve.value = true;
  fit->pointChange.value = 0.05f;
  const M_<Vec3<float>> before = mimic->designPoint.value;

  g_transformCP = nullptr;  // no tool: no y tug
  for (int run = 0; run < 3; ++run) fit->doBuild();
  EXPECT_EQ(mimic->designPoint.value, before) << "without the y tug no control point moves";
  // The fit clears the Stem's add, so that later builds rewrite the generated vertices in place.
  EXPECT_FALSE(stem->add.value);

  g_transformCP = new TransformCP();
  g_transformCP->yTug.value = true;
  float last = fit->sumDiff.value;
  const float start = last;
  for (int run = 0; run < 12; ++run) {
    fit->doBuild();
    SCOPED_TRACE(run);
    // A run may leave the sum equal, when its step brings no gain, but must not raise it. The
    // check after the loop asks for a real drop over the twelve runs.
    EXPECT_LE(fit->sumDiff.value, last);
    last = fit->sumDiff.value;
  }
  EXPECT_LT(last, start) << "the bumps pull the surface's rows";
  for (int i = 0; i < before.count; ++i) {
    EXPECT_EQ(mimic->designPoint.value[unsigned(i)].x, before[unsigned(i)].x);
    EXPECT_EQ(mimic->designPoint.value[unsigned(i)].z, before[unsigned(i)].z);
  }
}

TEST_F(PolyToNurbsFit, TheUVStepKeepsOnlyStepsThatComeNearerInXAndZ) {
  // The original lies a little along +x: (u, v) steps towards it are kept, never away.
  original->coord.value = generated->coord.value;
  // The gap of 0.05 is several times the step of 0.01 set below, so there is room for more than
  // one kept step.
  for (Vec3<float>& p : original->coord.value) p.x += 0.05f;
  fit->bond.value = true;
  fit->coordChange.value = 0.01f;
  const M_<Vec2<float>> before = generated->uvCoord.value;
  for (int run = 0; run < 20; ++run) fit->doBuild();
  int moved = 0;
  for (int i = 0; i < before.count; ++i) {
    const Vec2<float> now = generated->uvCoord.value[unsigned(i)];
    if (now.x != before[unsigned(i)].x) ++moved;
    EXPECT_GE(now.x, before[unsigned(i)].x - 1e-6f) << i << ": no step away in u";
    EXPECT_GE(now.y, 0);
    EXPECT_LE(now.y, 1);
  }
  // Without this count the loop above would also pass for a fit that moves nothing.
  EXPECT_GT(moved, 0);
}

TEST_F(PolyToNurbsFit, ThePlacementKeepsCoincidingVerticesAndTheSwapExchangesTwo) {
  original->coord.value = generated->coord.value;
  stem->add.value = false;  // the placement builds the patch again: in place, as the fit does
  stem->coord.value.resize(generated->coord.value.count);
  // The pair (7, 7) lies outside the range 0 to 1, so any pair the placement writes would show. As
  // every vertex already coincides with its original, the distance is zero and nothing can beat
  // it.
  for (Vec2<float>& c : stem->coord.value) c = {7, 7};
  fit->spreadRes.value = 10;
  fit->spread.set(true);
  EXPECT_FALSE(fit->spread.value) << "a push button keeps no value";
  for (const Vec2<float>& c : stem->coord.value) EXPECT_EQ(c, (Vec2<float>{7, 7})) << "no grid point is strictly nearer";

  original->coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  fit->selOriginalVertex.value = 0;
  fit->selMimicVertex.value = 2;
  // Setting the field performs the swap at once, without a build: vertices 0 and 2 trade their
  // coordinates and vertex 1 stays.
  fit->mimicOriginalIndex.set(true);
  EXPECT_EQ(original->coord.value, (M_<Vec3<float>>{{2, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
  EXPECT_FALSE(fit->mimicOriginalIndex.value);
}

TEST_F(PolyToNurbsFit, UnequalVertexListsAreReportedBeforeAnythingChanges) {
  original->coord.value = M_<Vec3<float>>{{0, 0, 0}};
  fit->evolve.value = true;
  EXPECT_THROW(fit->doBuild(), ModelError);
  // The Stem's add is still true and the offset still 0, so the length check comes before the fit
  // touches the Stem or draws a direction.
  EXPECT_TRUE(stem->add.value);
  EXPECT_EQ(fit->offset.value, 0);

  fit->mimic.value = original.get();  // no patch or Polymap: nothing happens
  fit->doBuild();
  EXPECT_EQ(fit->offset.value, 0);
}

}  // namespace
