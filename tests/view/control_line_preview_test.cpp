// The row and column insert tool's preview: the lines a scan offers, the plan of a column or row
// insert (flipped odd segments, the mirror snap, the side and the span), the pass over a model's
// patches, and the armed tool reached by the hover and the press of the 3D view.

#include "view/cage_segment_scan.h"
#include "view/control_line_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/node_classes.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/triangle.h"
#include "nodes/viewpoint.h"
#include "nurbs/cage_display.h"
#include "tests/model/patch_model.h"
#include "tests/view/selected_row.h"
#include "tests/view/stacked_sheets.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_line_inserts.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_press.h"

namespace {

// Patches on the integer grid seen through the identity camera in orthographic view.
class ControlLinePreview : public ::testing::Test, public StackedSheets {
 protected:
  ControlLinePreview() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void SetUp() override {
    currentScene = new Scene();
    currentScene->mode.value = kModellingModeBit;
    perspectiveView = 0;
    savedPixel = viewUnitsPerPixel;
    viewUnitsPerPixel = 0.01f;
    cachedCameraMatrix = Matrix();
    sceneTreeRows.resize(0);
  }
  void TearDown() override {
    viewUnitsPerPixel = savedPixel;
    sceneTreeRows.resize(0);
    currentScene.release();
    editDragState = EditDragState();
    cutInsertTool.clear();
    g_rowColumnPreviewRunning = false;
    mouseViewPosition = {};
    resetHoverState();
  }
  void selectRow(Node* node) { selectRowUnderModel(*currentScene, model.get(), node); }
  static void mouseAt(float x, float y) { mouseViewPosition = {x, y, 0}; }
  // Both point lists move (weight 1): the model's points are gathered from the weighted ones.
  static void shiftX(NurbsPatch& patch, float dx) {
    for (Vec3<float>& p : patch.designPoint.value) p.x += dx;
    for (Vec3<float>& p : patch.point.value) p.x += dx;
  }
  static const Insert& first() { return cutInsertTool.pending[0u]; }
  static std::vector<NurbsPatch*> chainPatches() {
    std::vector<NurbsPatch*> out;
    for (const Insert& r : cutInsertTool.pending) out.push_back(r.patch);
    return out;
  }
  float savedPixel = 0.01f;
};

TEST_F(ControlLinePreview, AQuadraticDirectionOffersItsEndsAndEverySecondInnerLine) {
  std::vector<int> offered;
  for (int r = 0; r < 7; r = nextScannedLine(r, 7, true)) offered.push_back(r);
  EXPECT_EQ(offered, (std::vector<int>{0, 1, 3, 5, 6}));
  offered.clear();
  for (int r = 0; r < 4; r = nextScannedLine(r, 4, false)) offered.push_back(r);
  EXPECT_EQ(offered, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ControlLinePreview, AColumnInsertStoresOddSegmentsFlippedAndSpansToTheFarSide) {
  NurbsPatch& patch = addPatch("sheet", 5, 5);
  prepare();
  const Matrix identity;
  struct Case {
    const char* what;
    Vec2<float> click;
    int i;
    int line;
    float parameter;
    bool reversed;
    bool side;
    int from, to;
  } cases[] = {
      {"an even segment keeps t", {0.3f, 1}, 5, 0, 0.3f, false, true, 1, 4},
      {"an odd segment stores 1 - t", {1.3f, 1}, 6, 1, 0.7f, true, true, 1, 4},
      {"row 0 has no second direction: its span stays", {0.5f, 0}, 0, 0, 0.5f, false, true, 0, 3},
      {"the upper half runs to row 0", {0.5f, 3}, 15, 0, 0.5f, false, false, 3, 0},
  };
  for (const Case& c : cases) {
    editDragState = EditDragState();
    cutInsertTool.clear();
    mouseAt(c.click.x, c.click.y);
    ASSERT_TRUE(pickColumnInsert(patch, identity, c.i + 1, c.i)) << c.what;
    EXPECT_EQ(cutInsertTool.mode, 2);
    ASSERT_EQ(cutInsertTool.pending.count, 1) << c.what;
    EXPECT_EQ(cutInsertTool.alternative.count, 0) << c.what;
    EXPECT_EQ(first().patch, &patch);
    EXPECT_EQ(first().line, c.line) << c.what;
    EXPECT_NEAR(first().t, c.parameter, 1e-5f) << c.what;
    EXPECT_EQ(first().pickSide, c.reversed) << c.what;
    EXPECT_EQ(first().ascending, c.side) << c.what;
    EXPECT_EQ(first().from, c.from) << c.what;
    EXPECT_EQ(first().to, c.to) << c.what;
    EXPECT_EQ(cutInsertTool.hoverPatch, &patch);
    EXPECT_TRUE(cutInsertTool.hoverAlongColumn);
    EXPECT_EQ(cutInsertTool.hoverPoint, c.i) << c.what;
  }

  editDragState = EditDragState();
  cutInsertTool.clear();
  mouseAt(1.5f, 0.5f);
  EXPECT_FALSE(pickColumnInsert(patch, identity, 1, 0));
  EXPECT_EQ(cutInsertTool.mode, 0) << "a miss plans nothing";
  patch.cage.value = false;
  mouseAt(0.5f, 0);
  EXPECT_FALSE(pickColumnInsert(patch, identity, 1, 0)) << "a hidden cage is never picked";
}

// A picked line goes on through the cage into the patches joined at its ends: one record per patch,
// each over its whole patch from the seam it enters by, at the same place between its lines, each
// record joining the next; the line ends where no cage face ties its end to another patch.
TEST_F(ControlLinePreview, APickedLineFollowsTheCageIntoJoinedPatches) {
  stackThree();
  const Matrix identity;
  mouseAt(1.3f, 1);  // column segment 1-2 of row 1 of a: an odd segment
  ASSERT_TRUE(pickColumnInsert(*a, identity, 7, 6));
  ASSERT_EQ(chainPatches(), (std::vector<NurbsPatch*>{a, b, c}));
  EXPECT_EQ(cutInsertTool.alternative.count, 0);
  EXPECT_FALSE(cutInsertTool.ringClosed);
  for (int k = 0; k < 3; ++k) {
    const Insert& r = cutInsertTool.pending[unsigned(k)];
    SCOPED_TRACE(k);
    EXPECT_TRUE(r.alongColumn);
    EXPECT_EQ(r.line, 1);
    EXPECT_NEAR(r.t, 0.7f, 1e-5f);
    EXPECT_TRUE(r.pickSide);
    EXPECT_TRUE(r.ascending);
    EXPECT_EQ(r.from, k == 0 ? 1 : 0);
    EXPECT_EQ(r.joinsNext, k < 2);
    EXPECT_EQ(r.endPatch, k < 2 ? cutInsertTool.pending[unsigned(k + 1)].patch : nullptr);
  }

  // Picked in the middle sheet, the line runs both ways; the two chains become one that crosses
  // the picked sheet once.
  editDragState = EditDragState();
  cutInsertTool.clear();
  mouseAt(1.3f, 5);
  ASSERT_TRUE(pickColumnInsert(*b, identity, 7, 6));
  std::vector<NurbsPatch*> crossed = chainPatches();
  ASSERT_EQ(crossed.size(), 3u);
  EXPECT_EQ(crossed[1], b);
  EXPECT_EQ(std::min(crossed[0], crossed[2]), std::min(a, c));
  EXPECT_EQ(std::max(crossed[0], crossed[2]), std::max(a, c));
  EXPECT_EQ(cutInsertTool.alternative.count, 0);
  for (int k = 0; k < 3; ++k) {
    const Insert& r = cutInsertTool.pending[unsigned(k)];
    EXPECT_EQ(r.joinsNext, k < 2) << k;
    EXPECT_EQ(r.endPatch, k < 2 ? crossed[unsigned(k + 1)] : nullptr) << k;
  }
}

// Joined round into a ring, the walk comes back to the picked sheet and stops there: one record per
// sheet, the picked one over its whole sheet, and the ring marked closed.
TEST_F(ControlLinePreview, ARingOfPatchesClosesWithOneRecordEach) {
  stackThree();
  addSeamFace(*c, *a);
  const Matrix identity;
  mouseAt(1.3f, 1);
  ASSERT_TRUE(pickColumnInsert(*a, identity, 7, 6));
  EXPECT_EQ(chainPatches(), (std::vector<NurbsPatch*>{a, b, c}));
  EXPECT_TRUE(cutInsertTool.ringClosed);
  EXPECT_EQ(first().from, 0);
  EXPECT_EQ(cutInsertTool.alternative.count, 0);
}

TEST_F(ControlLinePreview, NearTheMirrorPlaneOfASelfMirroredPatchTheLineSnapsOntoIt) {
  NurbsPatch& patch = addPatch("sheet", 5, 3);
  shiftX(patch, -2);
  patch.mirror.value = true;
  prepare();
  const Matrix identity;
  mouseAt(-0.1f, 0);
  ASSERT_TRUE(pickColumnInsert(patch, identity, 2, 1));
  EXPECT_TRUE(cutInsertTool.snappedToCentre);
  EXPECT_EQ(first().t, 0) << "snapped to 1, stored flipped on the odd segment";
  EXPECT_TRUE(first().pickSide);
  mouseAt(0.1f, 0);
  ASSERT_TRUE(pickColumnInsert(patch, identity, 3, 2));
  EXPECT_TRUE(cutInsertTool.snappedToCentre);
  EXPECT_EQ(first().t, 0) << "the segment starting at the centre snaps down";
  mouseAt(-0.5f, 0);
  ASSERT_TRUE(pickColumnInsert(patch, identity, 2, 1));
  EXPECT_FALSE(cutInsertTool.snappedToCentre) << "far from the plane nothing snaps";
}

TEST_F(ControlLinePreview, ARowInsertOnTheMirrorPlaneTakesItsSideFromTheRow) {
  NurbsPatch& patch = addPatch("sheet", 5, 5);
  shiftX(patch, -2);
  patch.mirror.value = true;
  prepare();
  const Matrix identity;
  mouseAt(0, 0.5f);
  ASSERT_TRUE(pickRowInsert(patch, identity, 2 + 5, 2));
  EXPECT_FALSE(cutInsertTool.pending.count == 0);
  EXPECT_TRUE(first().ascending) << "the point before it lies left of the plane";
  EXPECT_FALSE(cutInsertTool.hoverAlongColumn);
  EXPECT_EQ(first().line, 0);
  EXPECT_EQ(first().from, 2);
  EXPECT_EQ(first().to, 3) << "the centre column of a self-mirrored patch runs one way only";
}

TEST_F(ControlLinePreview, ThePassTakesTheFirstPatchHitAndTheBackfaceToggleScansEveryKnotKind) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  shiftX(b, 10);
  NurbsPatch& plain = addPatch("plain", 4, 4);
  shiftX(plain, 20);
  prepare();
  mouseAt(10.5f, 1);
  insertPreviewPass(*model);
  EXPECT_TRUE(editDragState.previewFound);
  EXPECT_EQ(cutInsertTool.hoverPatch, &b);
  mouseAt(0.5f, 2);
  insertPreviewPass(*model);
  EXPECT_EQ(cutInsertTool.hoverPatch, &a);
  mouseAt(5, 5);
  insertPreviewPass(*model);
  EXPECT_FALSE(editDragState.previewFound);
  EXPECT_EQ(cutInsertTool.pending.count, 0);

  mouseAt(20.5f, 1);
  insertPreviewPass(*model);
  EXPECT_FALSE(editDragState.previewFound) << "an integer clamped patch is left to the shared cage";
  currentScene->mode.value |= kBackfaceSelectModeBit;
  insertPreviewPass(*model);
  EXPECT_FALSE(editDragState.previewFound) << "with the back-face toggle only highlighted points count";
  // The cage display flags the points of the faces turned to the viewer: here plain's.
  g_cageDisplay.model = model.get();
  g_cageDisplay.visible.resize(model->patchPointCount);
  for (int i = 0; i < 16; ++i) g_cageDisplay.visible[unsigned(plain.firstPointIndex + i)] = true;
  insertPreviewPass(*model);
  EXPECT_TRUE(editDragState.previewFound) << "with the back-face toggle every knot kind is scanned";
  EXPECT_EQ(cutInsertTool.hoverPatch, &plain);
  mouseAt(10.5f, 1);
  insertPreviewPass(*model);
  EXPECT_FALSE(editDragState.previewFound) << "b's points are not highlighted";
}

// A 4 x 4 patch of integer knots, which the scans pass over, is previewed at the edges of its cage
// faces (the ring of faces along its borders): an edge along a row plans a column, one along a
// column a row; inside the ring, on a hidden cage or on a damaged table nothing is planned.
TEST_F(ControlLinePreview, APatchTheScansPassOverIsPreviewedAtItsCageFaces) {
  NurbsPatch& plain = addPatch("plain", 4, 4);
  prepare();
  plain.addCageVertexRuns();
  const struct {
    float x, y;
    bool found, alongColumn;
    int line, from;
  } cases[] = {
      {1.5f, 0, true, true, 1, 0},     // bottom row, between columns 1 and 2
      {0, 1.5f, true, false, 1, 0},    // first column, between rows 1 and 2
      {2.5f, 3, true, true, 2, 3},     // top row, between columns 2 and 3
      {1.5f, 1, true, true, 1, 1},     // the ring's inner edge on row 1
      {1.5f, 1.5f, false, false, 0, 0},  // inside the ring
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    mouseAt(c.x, c.y);
    insertPreviewPass(*model);
    ASSERT_EQ(editDragState.previewFound, c.found);
    if (!c.found) {
      EXPECT_EQ(cutInsertTool.pending.count, 0);
      continue;
    }
    EXPECT_EQ(cutInsertTool.hoverPatch, &plain);
    EXPECT_EQ(first().alongColumn, c.alongColumn);
    EXPECT_EQ(first().line, c.line);
    EXPECT_EQ(first().from, c.from);
    EXPECT_NEAR(first().t, 0.5f, 1e-4f);
  }

  plain.cage.value = false;
  mouseAt(1.5f, 0);
  insertPreviewPass(*model);
  EXPECT_FALSE(editDragState.previewFound) << "a hidden cage offers nothing";

  plain.cage.value = true;
  for (int index : {99, 100, 104, 103}) model->cageTable.append(CtrlPolyPoint{&plain, uint16_t(index), 4});
  mouseAt(1.5f, 1.5f);
  insertPreviewPass(*model);
  EXPECT_FALSE(editDragState.previewFound);
  EXPECT_EQ(cutInsertTool.pending.count, 0);
  ASSERT_FALSE(newLogLines().empty()) << "a damaged cage table is logged";
  EXPECT_NE(newLogLines().back().find("could not be followed"), std::string::npos);
}

// The hover of the 3D view runs the preview while the tool is armed and a patch is selected.
TEST_F(ControlLinePreview, TheArmedToolPreviewsUnderTheMouseMoves) {
  NurbsPatch& patch = addPatch("sheet", 3, 3);
  prepare();
  currentScene->mode.value = kModellingModeBit;
  selectRow(&patch);
  EXPECT_FALSE(hoverControlLineTools()) << "not armed";
  cutInsertTool.mode = 1;
  g_mouseX = g_mouseY = 0;
  ASSERT_TRUE(hover3DViewTools(pointerNow()));
  EXPECT_EQ(g_viewCursor.chosen, 105);
}

TEST_F(ControlLinePreview, TheMirroredLineOfASelfMirroredPatch) {
  NurbsPatch& patch = addPatch("sheet", 5, 3);
  struct Case {
    int line;
    bool isColumn;
    int mirrored;
  } cases[] = {
      {0, true, 3},  // between columns 0 and 1: between 3 and 4
      {1, true, 2},  // an odd line: its ends swap first
      {2, true, 1},
      {1, false, 1},  // a row is its own mirror
  };
  for (const Case& c : cases)
    EXPECT_EQ(mirroredLineIndex(c.line, patch, 5, c.isColumn), c.mirrored) << c.line;
}

}  // namespace
