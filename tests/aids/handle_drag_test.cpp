// Handle drags: the rules by which the pointer reaches the grabbed node, and the point-list drags that
// write the value a handle stands for, then update the models, mark the scene and rebuild the aid.

#include <cmath>
#include <numbers>

#include "aids/handle_drag.h"
#include "anim/path_tracks.h"
#include "builds/subdivision_build.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "effects/bezier_effects.h"
#include "effects/bezier_patch.h"
#include "nodes/part_anim_clue.h"
#include "nodes/deformers.h"
#include "tests/aids/aid_fixture.h"
#include "tests/nodes/scoped_transform_tool.h"

namespace {

class HandleDrags : public AidFixture {
 protected:
  void SetUp() override {
    AidFixture::SetUp();
    // A view scaled by 2: view (x, y, z) is world (x / 2, y / 2, z / 2).
    currentScene->viewScale = {2, 2, 2};
    changeCount = g_changeCount;
    changed = g_changedSinceSnapshot;
    g_changedSinceSnapshot = false;
  }
  void TearDown() override {
    g_changeCount = changeCount;
    g_changedSinceSnapshot = changed;
    tangentDragMode = 0;
    handleDragMoved = false;
    leverHandleActive = false;
    heldKeys().clear();
    AidFixture::TearDown();
  }
  int changeCount = 0;
  bool changed = false;
};

TEST_F(HandleDrags, ASubdivisionPointFollowsThePointerInWorldUnitsAndMarksTheScene) {
  Ptr<Subdivision> subdivision = new Subdivision();
  subdivision->point.value = M_<Vec3<float>>{{0, 0, 0}, {1, 1, 1}};
  (*subdivision->fieldInts())[0] = 1;
  subdivision->dragHandle(4, 2, -2);
  EXPECT_EQ(subdivision->point.value[1], (Vec3<float>{2, 1, -1}));
  EXPECT_EQ(subdivision->point.value[0], (Vec3<float>{0, 0, 0}));
  EXPECT_TRUE(g_changedSinceSnapshot);

  // A selection past the points throws the point list, which keeps its values.
  (*subdivision->fieldInts())[0] = 5;
  EXPECT_THROW(subdivision->dragHandle(0, 0, 0), M_<Vec3<float>>*);
}

TEST_F(HandleDrags, ACurvePointMovesInTheEffectsFrameOrTurnsItsTangent) {
  Ptr<ECScale> scale = new ECScale();
  scale->point.value = M_<Vec2<float>>{{0, 0}, {1, 1}};
  scale->tangent.value = M_<float>{0, 0};
  scale->location.set(Vec3<float>{1, 0, 0});
  (*scale->fieldInts())[0] = 1;
  // View (6, 4, 0): world (3, 2, 0); less the location: (2, 2).
  scale->dragHandle(6, 4, 0);
  EXPECT_EQ(scale->point.value[1], (Vec2<float>{2, 2}));

  // In tangent mode the point stays and its tangent points from the handle to it: a handle to its
  // right gives pi.
  tangentDragMode = 1;
  scale->dragHandle(8, 4, 0);
  EXPECT_EQ(scale->point.value[1], (Vec2<float>{2, 2}));
  EXPECT_NEAR(scale->tangent.value[1], std::numbers::pi, 1e-6);
}

TEST_F(HandleDrags, ATrackDragNeedsTheKeyIndexInItsSecondSelectionEntry) {
  Ptr<NurbsTrack> track = new NurbsTrack();
  track->keyValue.value = M_<Vec3<float>>{{0, 0, 0}, {0, 0, 0}};
  M_<int>& selection = *track->fieldInts();
  selection.resize(1);
  EXPECT_THROW(track->dragHandle(2, 2, 2), M_<int>*);
  EXPECT_EQ(track->keyValue.value[1], (Vec3<float>{0, 0, 0}));
}

TEST_F(HandleDrags, TheCallerRulesPassThePointerToTheRightNode) {
  NurbsPatch& patch = patchRow("p", 3, 3);
  prepare();
  Ptr<Subdivision> subdivision = new Subdivision();
  subdivision->point.value = M_<Vec3<float>>{{0, 0, 0}};

  // Ctrl held without the lever: ignored; with it, the node's own drag runs.
  heldKeys().press(vkLeftControl);
  dragGrabbedHandle(subdivision.get(), Vec3<float>{2, 2, 2});
  EXPECT_EQ(subdivision->point.value[0], (Vec3<float>{0, 0, 0}));
  leverHandleActive = true;
  dragGrabbedHandle(subdivision.get(), Vec3<float>{2, 2, 2});
  EXPECT_EQ(subdivision->point.value[0], (Vec3<float>{1, 1, 1}));
  heldKeys().clear();

  // Picking whole objects: a node that is not a Build with a patch takes no drag.
  ScopedTransformTool tool;
  tool->selectObject.value = true;
  dragGrabbedHandle(subdivision.get(), Vec3<float>{4, 4, 4});
  EXPECT_EQ(subdivision->point.value[0], (Vec3<float>{1, 1, 1}));
  const M_<Vec3<float>> before = patch.designPoint.value;
  dragGrabbedHandle(&patch, Vec3<float>{4, 4, 4});
  EXPECT_EQ(patch.designPoint.value, before);
}

}  // namespace

namespace {

// A handle dragged onto the point it stands for leaves the curve as it was; a drag elsewhere moves
// the selected point in the curve's plane, an anchor carrying its handles unless Shift is held.
TEST_F(HandleDrags, ABezierPointFollowsThePointerInItsCurvesPlane) {
  Ptr<BezierScale> scale = new BezierScale();
  scale->point.value = M_<Vec2<float>>{{1, 0}, {1, 0.5f}, {1, 1}, {1, 1.5f}, {1, 2}};
  scale->fix.value = M_<bool>{true, false, true, false, true};
  scale->nopfs.value = M_<int>{3, 3};
  scale->location.set(Vec3<float>{0, 2, 0});
  scale->orientation.set(Rotation{0, 0, 1, std::numbers::pi_v<float> / 2});
  (*scale->fieldInts())[0] = 2;
  // Point 2 (1, 1) turned a quarter about z is (-1, 1), lifted by 2 to (-1, 3); in the view (x 2).
  scale->dragHandle(-2, 6, 0);
  EXPECT_NEAR(scale->point.value[2].x, 1, 1e-5f);
  EXPECT_NEAR(scale->point.value[2].y, 1, 1e-5f);
  // One unit further along world -x is one unit further along the curve's +y; the anchor carries
  // its handles.
  scale->dragHandle(-4, 6, 0);
  EXPECT_NEAR(scale->point.value[2].y, 2, 1e-5f);
  EXPECT_NEAR(scale->point.value[1].y, 1.5f, 1e-5f);
  EXPECT_NEAR(scale->point.value[3].y, 2.5f, 1e-5f);
  EXPECT_TRUE(g_changedSinceSnapshot);
  heldKeys().press(vkLeftShift);
  scale->dragHandle(-6, 6, 0);
  heldKeys().clear();
  EXPECT_NEAR(scale->point.value[2].y, 3, 1e-5f);
  EXPECT_NEAR(scale->point.value[1].y, 1.5f, 1e-5f) << "Shift moves the anchor alone";

  // The tape's plane is a quarter turn round y from the world's; the 3D bend keeps all three axes.
  Ptr<BezierTape> tape = new BezierTape();
  tape->point.value = M_<Vec2<float>>{{0, 0}, {1, 1}};
  tape->fix.value = M_<bool>{true, true};
  tape->nopfs.value = M_<int>{2};
  (*tape->fieldInts())[0] = 1;
  tape->dragHandle(0, 4, 6);
  EXPECT_NEAR(tape->point.value[1].x, 3, 1e-5f);
  EXPECT_NEAR(tape->point.value[1].y, 2, 1e-5f);
  Ptr<BezierBend> bend = new BezierBend();
  bend->point.value = M_<Vec3<float>>{{0, 0, 0}, {0, 1, 0}};
  bend->fix.value = M_<bool>{true, true};
  bend->nopfs.value = M_<int>{2};
  bend->update();
  (*bend->fieldInts())[0] = 1;
  bend->dragHandle(2, 4, 6);
  EXPECT_EQ(bend->point.value[1], (Vec3<float>{1, 2, 3}));
}

// A clue that records the drags it is handed.
class RecordingClue : public Node, public PartAnimClue {
 public:
  Field* field(int) override { return nullptr; }
  int fieldCount() const override { return 0; }
  int typeId() const override { return 0; }
  void drag(float x, float y, float z) override { got.append(Vec3<float>{x, y, z}); }
  M_<Vec3<float>> got;
};

TEST_F(HandleDrags, APartHandsItsDragToTheShownClueAndToNothingElse) {
  Part& part = addTop("body", 3);
  Ptr<RecordingClue> clue = new RecordingClue();
  g_shownAid = clue.get();
  part.dragHandle(1, 2, 3);
  ASSERT_EQ(clue->got.count, 1);
  EXPECT_EQ(clue->got[0], (Vec3<float>{1, 2, 3}));
  g_shownAid = g_cageHolder.get();
  const M_<Vec3<float>> before = part.coord.value;
  part.dragHandle(4, 5, 6);
  EXPECT_EQ(clue->got.count, 1);
  EXPECT_EQ(part.coord.value, before);
  g_shownAid = nullptr;
}

}  // namespace

namespace {

// Four cells of 4 x 4 points round the corner (1, 1): cell k at zone (0, 0), (1, 0), (1, 1), (0, 1),
// its points at zone + (column, row) / 3; one link names the corner's four copies.
Ptr<BezierPatch> fourCellsRoundACorner() {
  Ptr<BezierPatch> patch = new BezierPatch();
  const Vec2<float> zones[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  patch->point.value.resize(0);
  patch->dim.value.resize(0);
  patch->zone.value.resize(0);
  for (const Vec2<float>& z : zones) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) patch->point.value.append(Vec3<float>{z.x + c / 3.0f, z.y + r / 3.0f, 0});
    patch->dim.value.append(Vec2<float>{4, 4});
    patch->zone.value.append(z);
  }
  patch->link.value = M_<int>{15, 16 + 12, 32, 48 + 3};
  patch->update();
  return patch;
}

void expectPointNear(const Vec3<float>& got, const Vec3<float>& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// A corner copy lifts the corner's whole neighbourhood; an edge handle turns the others about the
// corner, keeps its copy with it and every cell's corner a parallelogram; a point of no link moves
// alone.
TEST_F(HandleDrags, ALinkedBezierCornerMovesItsCopiesAndHandlesTogether) {
  Ptr<BezierPatch> patch = fourCellsRoundACorner();
  ASSERT_TRUE(patch->valid());
  const M_<Vec3<float>> before = patch->point.value;
  (*patch->fieldInts())[0] = 15;
  patch->dragHandle(2, 2, 1);
  const int neighbourhood[] = {15, 14, 11, 10, 28, 24, 25, 29, 32, 33, 36, 37, 51, 50, 55, 54};
  M_<bool> moved;
  moved.resize(64);
  for (bool& each : moved) each = false;
  for (int i : neighbourhood) {
    moved[unsigned(i)] = true;
    const Vec3<float> b = before[unsigned(i)];
    expectPointNear(patch->point.value[unsigned(i)], {b.x, b.y, 0.5f}, "lifted with the corner");
  }
  for (int i = 0; i < 64; ++i) {
    if (moved[unsigned(i)]) continue;
    EXPECT_EQ(patch->point.value[unsigned(i)], before[unsigned(i)]) << i;
  }

  // Cell 0's handle along u, (2/3, 1), turned up by 45 degrees about the corner.
  patch = fourCellsRoundACorner();
  (*patch->fieldInts())[0] = 14;
  patch->dragHandle(4 / 3.0f, 2, 2 / 3.0f);
  const float s = std::sqrt(2.0f) / 6;
  expectPointNear(patch->point.value[14], {2 / 3.0f, 1, 1 / 3.0f}, "the dragged handle");
  expectPointNear(patch->point.value[48 + 2], {2 / 3.0f, 1, 1 / 3.0f}, "its copy");
  expectPointNear(patch->point.value[16 + 13], {1 + s, 1, -s}, "the opposite handle turned down");
  expectPointNear(patch->point.value[32 + 1], {1 + s, 1, -s}, "its copy");
  expectPointNear(patch->point.value[11], {1, 2 / 3.0f, 0}, "a handle on the axis of the turn");
  expectPointNear(patch->point.value[10], {2 / 3.0f, 2 / 3.0f, 1 / 3.0f}, "cell 0's parallelogram");

  patch = fourCellsRoundACorner();
  (*patch->fieldInts())[0] = 0;
  patch->dragHandle(-2, 0, 0);
  EXPECT_EQ(patch->point.value[0], (Vec3<float>{-1, 0, 0}));
  EXPECT_EQ(patch->point.value[15], (Vec3<float>{1, 1, 0}));
}

// Two cells of 3 x 2 points side by side share the seam x = 1: point 2 of each row of the first cell
// and point 0 of the second are its corner copies, points 1 of each their handles. A moved handle
// mirrors the other through the corner; a moved corner copy takes the other copy along, the other
// cell's handle by the same offset, and its own handle mirrored from it. (The fixture's view shows
// the world at twice its size.)
TEST_F(HandleDrags, ABezierPatchKeepsTheHandlesAcrossASeamMirrored) {
  const auto twoCells = [] {
    Ptr<BezierPatch> patch = new BezierPatch();
    patch->point.value.resize(0);
    for (float x0 : {0.0f, 1.0f})
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) patch->point.value.append(Vec3<float>{x0 + c / 2.0f, float(r), 0});
    patch->dim.value = M_<Vec2<float>>{{3, 2}, {3, 2}};
    patch->zone.value = M_<Vec2<float>>{{0, 0}, {1, 0}};
    patch->update();
    return patch;
  };
  Ptr<BezierPatch> patch = twoCells();
  ASSERT_TRUE(patch->valid());
  (*patch->fieldInts())[0] = 1;
  patch->dragHandle(1, 0, 1);  // the first cell's handle in row 0 to (0.5, 0, 0.5)
  expectPointNear(patch->point.value[7], {1.5f, 0, -0.5f}, "the other handle mirrored");
  expectPointNear(patch->point.value[6], {1, 0, 0}, "the corner stays");
  expectPointNear(patch->point.value[10], {1.5f, 1, 0}, "the other row's seam stays");

  patch = twoCells();
  (*patch->fieldInts())[0] = 2;
  patch->dragHandle(2, 0, 1);  // the first cell's corner copy in row 0 to (1, 0, 0.5)
  expectPointNear(patch->point.value[6], {1, 0, 0.5f}, "the other copy follows");
  expectPointNear(patch->point.value[7], {1.5f, 0, 0.5f}, "the other cell's handle moves along");
  expectPointNear(patch->point.value[1], {0.5f, 0, 0.5f}, "its own handle mirrored from it");

  patch = twoCells();
  (*patch->fieldInts())[0] = 9;
  patch->dragHandle(2, 2, 1);  // the second cell's copy in row 1 to (1, 1, 0.5)
  expectPointNear(patch->point.value[5], {1, 1, 0.5f}, "the first cell's copy follows");
  expectPointNear(patch->point.value[4], {0.5f, 1, 0.5f}, "the first cell's handle moves along");
  expectPointNear(patch->point.value[10], {1.5f, 1, 0.5f}, "its own handle mirrored from it");
}

}  // namespace
