#include "modelling/patch_point_stitch.h"

#include <gtest/gtest.h>

#include "core/edit_mode.h"
#include "modelling/poly_edit_commands.h"
#include "nurbs/cage_display.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/modelling/patch_scene.h"

namespace {

// Two flat 3 x 3 patches side by side in an orthographic front view: "a" over x 0 .. 2 and "b" over
// x 2.5 .. 4.5, so a's right column lies nearest b's left column.
class PatchPointStitchTest : public PatchSceneTest {
 protected:
  void SetUp() override {
    savedPerspective = perspectiveView;
    perspectiveView = false;
    makePair(3);
  }
  // Two n x n patches, b's left column half a unit right of a's right column.
  void makePair(int n) {
    model->build.value.resize(0);
    a = &addPatch("a", n, n);
    b = &addPatch("b", n, n);
    for (Vec3<float>& p : b->designPoint.value) p.x += float(n) - 0.5f;
    b->weightPoints();
    open();
    select(*a);
  }
  void TearDown() override {
    perspectiveView = savedPerspective;
    selectedControlPoints.resize(0);
  }
  int shared(const NurbsPatch& patch, int i) const { return patch.cpIndex.value[unsigned(i)]; }
  void selectPoint(NurbsPatch& patch, int i) { selectedControlPoints.append(ControlPoint{&patch, i}); }

  NurbsPatch* a = nullptr;
  NurbsPatch* b = nullptr;
  bool savedPerspective = false;
};

TEST_F(PatchPointStitchTest, JStitchesThroughTheKeyAndAltMOnlyMoves) {
  struct Case {
    const char* name;
    void (*key)();
    bool joins;
  };
  const Case cases[] = {{"J", joinVertexKeepDestColor, true}, {"Alt M", moveVertex, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makePair(3);
    const int points = model->cp.value.count;
    selectPoint(*a, 5);  // (2, 1): nearest is b's (2.5, 1), index 3
    c.key();
    EXPECT_EQ(selectedControlPoints.count, 0);
    EXPECT_EQ(a->designPoint.value[5u], (Vec3<float>{2.5f, 1, 0}));
    EXPECT_EQ(a->point.value[5u], (Vec3<float>{2.5f, 1, 0}));
    EXPECT_EQ(shared(*a, 5) == shared(*b, 3), c.joins);
    EXPECT_EQ(model->cp.value.count, c.joins ? points - 1 : points) << "the unused entry leaves cp";
    EXPECT_EQ(model->cp.value[unsigned(shared(*a, 5))], (Vec3<float>{2.5f, 1, 0}));
  }
}

// B undoes the stitch of J: the first selected point gets a shared point of its own at its place,
// the other patch keeps the old one, and cp neither grows nor keeps an unused entry.
TEST_F(PatchPointStitchTest, BGivesTheFirstSelectedPointASharedPointOfItsOwn) {
  const int points = model->cp.value.count;
  selectPoint(*a, 5);
  joinVertexKeepDestColor();
  ASSERT_EQ(shared(*a, 5), shared(*b, 3));
  select(*b);
  selectPoint(*b, 3);
  selectPoint(*b, 4);
  breakVertexJoin();
  EXPECT_NE(shared(*a, 5), shared(*b, 3));
  EXPECT_EQ(model->cp.value.count, points);
  EXPECT_EQ(model->cp.value[unsigned(shared(*b, 3))], (Vec3<float>{2.5f, 1, 0}));
  EXPECT_EQ(model->cp.value[unsigned(shared(*a, 5))], (Vec3<float>{2.5f, 1, 0}));
  for (int i = 0; i < b->cpIndex.value.count; ++i)
    EXPECT_EQ(model->cp.value[unsigned(shared(*b, i))], b->point.value[unsigned(i)]) << i;
  EXPECT_TRUE(messages.requests().empty());
}

TEST_F(PatchPointStitchTest, InteriorHiddenAndAlreadySharedPointsAreNoTargets) {
  // b's interior point (3.5, 1) is moved right next to a's (2, 1): it is no border point.
  b->designPoint.value[4u] = {2.1f, 1, 0};
  b->weightPoints();
  b->copyPointsAndWeightsToModel();
  selectPoint(*a, 5);
  stitchSelectedPatchPoints(*model, true);
  EXPECT_EQ(shared(*a, 5), shared(*b, 3));
  // With b's cage hidden, only a's own border points are left: (2, 2) is found first of the two
  // nearest.
  b->cage.value = false;
  selectPoint(*a, 5);
  stitchSelectedPatchPoints(*model, false);
  EXPECT_EQ(a->designPoint.value[5u], (Vec3<float>{2, 2, 0})) << "no point of the hidden cage";
  EXPECT_NE(shared(*a, 5), shared(*a, 2));
}

// In back-face select mode a point the model's cage display did not flag as facing the viewer is no
// target.
TEST_F(PatchPointStitchTest, BackfaceModeTakesOnlyPointsShownFromTheFront) {
  currentScene->mode.value |= kBackfaceSelectModeBit;
  g_cageDisplay.model = model.get();
  g_cageDisplay.visible.resize(model->patchPointCount);
  for (bool& shown : g_cageDisplay.visible) shown = true;
  g_cageDisplay.visible[unsigned(b->firstPointIndex + 3)] = false;
  selectPoint(*a, 5);
  stitchSelectedPatchPoints(*model, false);
  EXPECT_EQ(a->designPoint.value[5u], (Vec3<float>{2, 2, 0})) << "b's (2.5, 1) faces away";
  currentScene->mode.value &= ~kBackfaceSelectModeBit;
}

TEST_F(PatchPointStitchTest, MirroredPatchesStitchTheirPartnersToo) {
  a->mirror.value = true;
  b->mirror.value = true;
  selectPoint(*a, 5);
  stitchSelectedPatchPoints(*model, true);
  EXPECT_EQ(shared(*a, 5), shared(*b, 3));
  EXPECT_EQ(shared(*a, 3), shared(*b, 5)) << "each partner lies mirrored within its row";
}

// Box modelling: where the points two steps along both borders already share a control point, the
// points between are joined too.
TEST_F(PatchPointStitchTest, BoxModellingJoinsTheBorderPointsBetweenStitchedOnes) {
  makePair(5);
  selectPoint(*a, 4);  // a's top right corner onto b's top left one
  stitchSelectedPatchPoints(*model, true);
  ASSERT_EQ(shared(*a, 4), shared(*b, 0));
  currentScene->mode.value |= kKnotCageViewModeBit;
  selectPoint(*a, 14);  // two rows down
  stitchSelectedPatchPoints(*model, true);
  EXPECT_EQ(shared(*a, 14), shared(*b, 10));
  EXPECT_EQ(shared(*a, 9), shared(*b, 5)) << "the row between";
  EXPECT_NE(shared(*a, 19), shared(*b, 15)) << "below, nothing was shared yet";
}

TEST(BorderNeighbours, StepAlongTheBorderBothWays) {
  struct Case {
    int index;
    BorderSteps expected;
  };
  // A 4 x 3 grid: indices 0 .. 3 on the first row, 8 .. 11 on the last.
  const Case cases[] = {
      {1, {{0, 2}, {-1, 3}}},     // first row: along the row
      {4, {{0, 8}, {-1, -1}}},    // first column: along the column
      {0, {{1, 4}, {2, 8}}},      // corner: along the row, then the column
      {11, {{10, 7}, {9, 3}}},    // opposite corner
      {5, {{-1, -1}, {-1, -1}}},  // interior: none
  };
  for (const Case& c : cases) {
    const BorderSteps steps = borderNeighbours(4, c.index, 3);
    EXPECT_EQ(steps.one[0], c.expected.one[0]) << c.index;
    EXPECT_EQ(steps.one[1], c.expected.one[1]) << c.index;
    EXPECT_EQ(steps.two[0], c.expected.two[0]) << c.index;
    EXPECT_EQ(steps.two[1], c.expected.two[1]) << c.index;
  }
}

}  // namespace
