// Finding the control point under the mouse and selecting it with a click.

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/viewpoint.h"
#include "tests/model/patch_model.h"
#include "core/edit_mode.h"
#include "nurbs/cage_display.h"
#include "view/control_point_hover.h"
#include "view/control_point_selection.h"
#include "view/hover_state.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "tests/nodes/scoped_transform_tool.h"

namespace {

// The tests assign these bits as the scene's whole mode value, so one set here switches every
// other mode bit off.
constexpr int kAnimationMode = 0x2;
constexpr int kSingleActiveMode = 0x4000;

// A model of patches whose points lie on the integer grid (column, row, 0), seen through an identity
// camera in orthographic view; the selected row is a patch's.
class ControlPoints : public ::testing::Test, public PatchModel {
 protected:
  // The type registry outlives each fixture object, so the count guards against registering the
  // built-in types again for the next test.
  ControlPoints() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  // Row 0 is the scene and row 1 the model; patchRow relies on that order when it hangs its rows
  // under parent 1.
  void SetUp() override {
    currentScene = new Scene();
    perspectiveView = 0;
    sceneTreeRows.resize(0);
    addRow(currentScene.get(), -1);
    addRow(model.get(), 0);
  }
  // This state is global and outlives the test: a leftover selection, drag flag or hidden cursor
  // would change what the next test's hover or click does.
  void TearDown() override {
    sceneTreeRows.resize(0);
    currentScene.release();
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
    resetHoverState();
    hoveredPointSelected = false;
    hoveredSelectionIndex = activeSelectionIndex = 0;
    editDragActive = false;
    cagePointsMode = false;
    accumulateSelection = false;
    mouseViewPosition = {};
    setViewCursorVisible(true);
  }

  // Returns the index of the new row; a parent of -1 makes it a root.
  int addRow(Node* node, int parent) {
    SceneTreeListItem item;
    item.node = node;
    item.parentRow = parent;
    sceneTreeRows.append(item);
    return sceneTreeRows.count - 1;
  }
  NurbsPatch& patchRow(const char* name, int columns, int rows) {
    NurbsPatch& patch = addPatch(name, columns, rows);
    addRow(&patch, 1);
    return patch;
  }
  void select(Node* node) { selectSceneTreeRowOf(node); }
  // With the identity camera, x and y are grid coordinates. The old hover is dropped first, so a
  // miss cannot pass on the previous hit.
  void hoverAt(float x, float y) {
    mouseViewPosition = {x, y, 0};
    resetHoverState();
    hoverControlPoints(*model);
  }
  // Acts on the hit left by the last hoverAt, so that call must come first. A failed assertion
  // leaves only this helper; the calling test runs on.
  void click() {
    auto* patch = dynamic_cast<NurbsPatch*>(dragTarget.get());
    ASSERT_TRUE(pointUnderMouse && patch);
    selectControlPointUnderMouse(*model, *patch);
  }
};

// A 5-wide patch has a 4-wide cage because the centre line has no cage line of its own. Patch
// columns 2 and 3 both map to cage column 2, which maps back to 3, so a round trip from the centre
// does not return to it. An even grid maps one to one.
TEST_F(ControlPoints, IndexMapsRunBetweenThePatchAndItsCageOnOddAndEvenGrids) {
  const int oddToCage[] = {0, 1, 2, 2, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(patchIndexToCageIndex(5, i, 5), oddToCage[i]) << i;
  const int cageToOdd[] = {0, 1, 3, 4};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(cageIndexToPatchIndex(k, 5, 5), cageToOdd[k]) << k;
  const int evenToCage[] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(patchIndexToCageIndex(4, i, 4), evenToCage[i]) << i;
  // Rows: the second cage row of a 5 x 5 patch is its second row.
  EXPECT_EQ(patchIndexToCageIndex(5, 5 * 4 + 4, 5), 3 * 4 + 3);
  // Cage index 6 is row 1, column 2 of the 4-wide cage, which gives row 1, column 3 of the patch:
  // index 8.
  EXPECT_EQ(cageIndexToPatchIndex(4 + 2, 5, 5), 5 + 3);
}

TEST_F(ControlPoints, ThePointUnderTheMouseIsHoveredWithTheTargetCursor) {
  NurbsPatch& a = patchRow("a", 3, 3);
  prepare();
  select(&a);
  hoverAt(1.01f, 2);
  EXPECT_TRUE(pointUnderMouse);
  EXPECT_EQ(dragTarget.get(), &a);
  EXPECT_EQ(hoveredPointIndex, 2 * 3 + 1);
  EXPECT_EQ(g_viewCursor.chosen, kHandleHoverCursor);

  // Halfway between columns 1 and 2 neither point is close enough to be hit.
  hoverAt(1.5f, 2);
  EXPECT_FALSE(pointUnderMouse);
  EXPECT_EQ(g_viewCursor.chosen, kPlainViewCursor);
}

// In back-face select mode a point the model's cage display did not flag as turned to the viewer is
// not hovered; before the display ran for the model every point is.
TEST_F(ControlPoints, BackfaceModeHoversOnlyPointsTheCageShowsFromTheFront) {
  NurbsPatch& a = patchRow("a", 3, 3);
  prepare();
  select(&a);
  currentScene->mode.value = kBackfaceSelectModeBit;
  hoverAt(1.01f, 2);
  EXPECT_TRUE(pointUnderMouse) << "no display yet";
  g_cageDisplay.model = model.get();
  // The flags are indexed by the point's place in the whole model; with a single patch that equals
  // the patch's own index, so flag 7 is point (1, 2).
  g_cageDisplay.visible.resize(9);
  hoverAt(1.01f, 2);
  EXPECT_FALSE(pointUnderMouse);
  g_cageDisplay.visible[7u] = true;
  hoverAt(1.01f, 2);
  EXPECT_TRUE(pointUnderMouse);
  EXPECT_EQ(hoveredPointIndex, 7);
}

TEST_F(ControlPoints, TheNearestPatchPointWinsAndATieKeepsTheFirst) {
  NurbsPatch& a = patchRow("a", 3, 3);
  NurbsPatch& b = patchRow("b", 3, 3);
  prepare();
  select(&a);
  hoverAt(1, 1);
  EXPECT_EQ(dragTarget.get(), &a) << "same place: the first scanned stays";

  // Index 4 is (1, 1), so both patches still have a point exactly under the mouse and only the
  // depth differs.
  b.designPoint.value[4u].z = 0.5f;  // nearer the eye
  hoverAt(1, 1);
  EXPECT_EQ(dragTarget.get(), &b);
  EXPECT_EQ(hoveredPointIndex, 4);
}

TEST_F(ControlPoints, ASelectedPointWinsOverEveryOther) {
  NurbsPatch& a = patchRow("a", 3, 3);
  NurbsPatch& b = patchRow("b", 3, 3);
  prepare();
  // By depth alone b's raised point would win here, so the result shows that selection is weighed
  // before depth. The expected index 1 is the slot of a's entry in the selection list, not a point
  // index.
  b.designPoint.value[4u].z = 0.5f;
  selectedControlPoints.append(ControlPoint{&b, 0});
  selectedControlPoints.append(ControlPoint{&a, 4});
  select(&a);
  hoverAt(1, 1);
  EXPECT_TRUE(hoveredPointSelected);
  EXPECT_EQ(dragTarget.get(), &a);
  EXPECT_EQ(hoveredSelectionIndex, 1);
}

TEST_F(ControlPoints, AStaleSelectionEndsTheHoverWithOneLogLine) {
  NurbsPatch& a = patchRow("a", 3, 3);
  prepare();
  // The patch has points 0 to 8. The stale entry stops the hover even though the valid point 4
  // lies right under the mouse.
  selectedControlPoints.append(ControlPoint{&a, 42});
  select(&a);
  hoverAt(1, 1);
  EXPECT_FALSE(pointUnderMouse);
  EXPECT_EQ(newLogLines(), std::vector<std::string>{"3D view: a selected control point is no longer in its patch; the hover stops"});
}

TEST_F(ControlPoints, CageModeHoversTheNearerCorner) {
  NurbsPatch& a = patchRow("a", 5, 5);
  prepare();
  model->scale.value = {0.01f, 0.01f, 0.01f};  // corners 0.01 apart: two inside the square
  select(&a);
  cagePointsMode = true;
  // At 0.004 the corners are 0.004 and 0.006 away, at 0.008 they are 0.008 and 0.002 away, so the
  // choice flips from 0 to 1 while both stay in reach.
  hoverAt(0.004f, 0);
  EXPECT_EQ(hoveredPointIndex, 0);
  hoverAt(0.008f, 0);
  EXPECT_EQ(hoveredPointIndex, 1);
}

TEST_F(ControlPoints, AClickOnAnUnselectedPointSelectsItAlone) {
  NurbsPatch& a = patchRow("a", 3, 3);
  prepare();
  selectedControlPoints.append(ControlPoint{&a, 0});
  selectedControlPoints.append(ControlPoint{&a, 8});
  select(model.get());
  select(&a);
  hoverAt(2, 0);
  click();
  ASSERT_EQ(selectedControlPoints.count, 1);
  EXPECT_EQ(selectedControlPoints[0u].index, 2);
  EXPECT_EQ(selectedControlPointStarts[0u], (Vec3<float>{2, 0, 0}));
  EXPECT_EQ(hoveredSelectionIndex, 0);
  EXPECT_EQ(a.editPositions[0u], 2) << "the patch's current point";
  EXPECT_TRUE(editDragActive);
  EXPECT_TRUE(g_viewCursor.hidden);
  // The mouse was exactly on the point, so there is no offset to carry into the drag.
  EXPECT_EQ(transformCPGrabOffset, (Vec3<float>{0, 0, 0}));
}

TEST_F(ControlPoints, AClickOnASelectedPointKeepsTheSelectionAndMovesTheActivePoint) {
  NurbsPatch& a = patchRow("a", 3, 3);
  prepare();
  selectedControlPoints.append(ControlPoint{&a, 0});
  selectedControlPoints.append(ControlPoint{&a, 4});
  selectedControlPoints.append(ControlPoint{&a, 8});
  currentScene->mode.value = kSingleActiveMode;
  select(&a);
  hoverAt(1, 1);
  click();
  EXPECT_EQ(selectedControlPoints.count, 3);
  // Point 4 sits in slot 1 of the selection; the active index counts slots, not patch points.
  EXPECT_EQ(activeSelectionIndex, 1);
  EXPECT_EQ(transformCPPivotPoint, (Vec3<float>{1, 1, 0})) << "single-active mode: the pivot jumps there";
}

TEST_F(ControlPoints, SelectObjectTakesEveryPointOfTheBuildInModelOrder) {
  patchRow("a", 2, 2);
  NurbsPatch& b = patchRow("b", 3, 3);
  prepare();
  ScopedTransformTool tool;
  tool->selectObject.value = true;
  select(&b);
  hoverAt(2, 2);  // only b has a point there
  click();
  // Nine points are b's alone: the four of a are left out, so the selection stops at the clicked
  // patch's build. The clicked point (2, 2) is index 8 and, as the order follows the patch, also
  // slot 8.
  ASSERT_EQ(selectedControlPoints.count, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(selectedControlPoints[unsigned(i)].index, i);
  EXPECT_EQ(selectedControlPoints[0u].node, &b);
  EXPECT_EQ(hoveredSelectionIndex, 8);
  EXPECT_TRUE(b.object.value);
}

TEST_F(ControlPoints, InAnimationModeTheBoundPartIsSelectedInsteadOfTheBuild) {
  NurbsPatch& a = patchRow("a", 3, 3);
  prepare();
  Ptr<Part> boundPart = new Part();
  Part& bound = *boundPart;
  model->flatParts.append(&bound);
  addRow(&bound, 1);
  // Only point 4, at (1, 1), is bound to the part; the second click below uses point 0, which is
  // not.
  bound.allottedPoints.append(ControlPoint{&a, 4});
  select(&a);
  hoverAt(1, 1);
  // Set after the hover, so the first hover runs without the animation bit and the click sees it.
  // It stays set for the second hover and click.
  currentScene->mode.value = kAnimationMode;
  click();
  EXPECT_EQ(selectedNodeIfAny(), &bound);

  // A point bound to no part leaves the row.
  select(&a);
  hoverAt(0, 0);
  click();
  EXPECT_EQ(selectedNodeIfAny(), &a);
  // The part is owned by a local here while the rows and the model outlive it, so both lists are
  // emptied before it goes.
  sceneTreeRows.resize(0);
  model->flatParts.resize(0);
}

}  // namespace
