// The cage aid of a selected patch and the clues drawn by the frame over the model, read back from
// the device.

#include <functional>

#include "core/edit_mode.h"
#include "render/renderer.h"
#include "tests/aids/aid_fixture.h"
#include "tests/render/scene_builders.h"
#include "tests/render/window_frame_fixture.h"
#include "view/clue_nodes.h"
#include "view/view_camera.h"

namespace {

class CagePixels : public WindowFrameTest, public PatchModel {
 protected:
  void SetUp() override {
    WindowFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    makeGizmoPieces();
    installVisualAids();
  }
  void TearDown() override {
    uninstallVisualAids();
    dropGizmoPieces();
    clearSceneTreeRows();
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
    WindowFrameTest::TearDown();
  }
  void addRow(Node* node, int parent) {
    SceneTreeListItem item;
    item.node = node;
    item.parentRow = parent;
    sceneTreeRows.append(item);
  }
  // A 3 x 3 patch with its net points at -0.5, 0 and 0.5 in the view, in a new gizmo scene (its handle
  // unit taken from the window height when one is given), with the scene, model and patch rows.
  NurbsPatch& patchOverTheView(int handleWindowHeight = 0) {
    dropGizmoPieces();
    if (handleWindowHeight) setHandleUnitFromWindowHeight(handleWindowHeight);
    buildGizmoScene();
    recreateGizmoBuffers();
    openScene({0, 0, 0}, {model.get()});
    addRow(currentScene.get(), -1);
    addRow(model.get(), 0);
    NurbsPatch& patch = addPatch("p", 3, 3);
    addRow(&patch, 1);
    prepare();
    patch.scale.value = {0.5f, 0.5f, 0.5f};
    patch.translation.value = {-0.5f, -0.5f, 0};
    patch.regenerate();
    return patch;
  }
  // Whether a pixel of column x, rows y - 1 .. y + 1, shows the colour.
  bool columnShows(int x, int y, Rgb color) {
    for (int row = y - 1; row <= y + 1; ++row)
      if (colorNear(at(x, row), color, 40)) return true;
    return false;
  }
};

TEST_F(CagePixels, ASelectedPatchShowsItsCageThroughTheModelUnlessTheCageKeepsTheDepthTest) {
  // A red square in front of the patch's plane covers the whole view.
  openScene({0, 0, 0}, {coloredSquare({1, 0, 0}, -1, -1, 1, 1, 0, 0.5f), model.get()});
  currentScene->mode.value = 0x4;
  addRow(currentScene.get(), -1);
  addRow(model.get(), 0);
  NurbsPatch& patch = addPatch("p", 3, 3);
  addRow(&patch, 1);
  prepare();
  // Net points at -0.5, 0 and 0.5: row 0 runs along y = -0.5, pixel row 47 or 48.
  patch.scale.value = {0.5f, 0.5f, 0.5f};
  patch.translation.value = {-0.5f, -0.5f, 0};
  selectSceneTreeRowOf(&patch);
  refreshSelectedVisualAid();
  ASSERT_EQ(g_shownAid, g_cageHolder.get());

  frame();
  EXPECT_TRUE(columnShows(20, 47, {255, 0, 255}));
  EXPECT_TRUE(colorNear(at(8, 8), {255, 0, 0}, 4)) << "the model's square around the cage";

  // In the Z-buffer cage mode the square in front hides the cage.
  currentScene->mode.value |= kZBufferCageModeBit;
  frame();
  EXPECT_FALSE(columnShows(20, 47, {255, 0, 255}));

  // No aid: nothing over the square.
  currentScene->mode.value = 0x4;
  g_shownAid = nullptr;
  frame();
  EXPECT_FALSE(columnShows(20, 47, {255, 0, 255}));
}

// A 5 x 3 spline net over the view, its derived points hidden: the shown points are cyan; in the
// backface mode the lines of its quads show from one side only, so turning the patch inside out
// (its quads' corner order reversed) swaps which of the two draws them.
TEST_F(CagePixels, BackfaceModeDrawsOnlyTheLinesOfQuadsTurnedToTheViewer) {
  openScene({0, 0, 0}, {model.get()});
  currentScene->mode.value = 0x4;
  addRow(currentScene.get(), -1);
  addRow(model.get(), 0);
  NurbsPatch& patch = addPatch("p", 5, 3);
  addRow(&patch, 1);
  prepare();
  patch.showAll.value = false;
  // Columns at x = -0.5, -0.25, 0, 0.25, 0.5 and rows at y = -0.5, 0, 0.5; row 0 lies on pixel row
  // 47 or 48, column 1 on pixel column 23 or 24.
  patch.scale.value = {0.25f, 0.5f, 0.5f};
  patch.translation.value = {-0.5f, -0.5f, 0};
  selectSceneTreeRowOf(&patch);
  refreshSelectedVisualAid();
  ASSERT_EQ(g_shownAid, g_cageHolder.get());
  const Rgb cyan{0, 255, 255};
  // Column 1 between rows 0 and 1, on either side of x = -0.25.
  auto columnOneShows = [&] { return colorNear(at(23, 40), cyan, 40) || colorNear(at(24, 40), cyan, 40); };
  frame();
  EXPECT_TRUE(columnShows(32, 47, cyan)) << "row 0 between columns 1 and 3";
  EXPECT_TRUE(columnOneShows());

  currentScene->mode.value = 0x4 | kBackfaceSelectModeBit;
  bool shown[2];
  for (bool insideOut : {false, true}) {
    patch.insideOut.value = insideOut;
    refreshSelectedVisualAid();
    frame();
    shown[insideOut] = columnShows(32, 47, cyan);
    EXPECT_EQ(columnOneShows(), shown[insideOut]) << insideOut;
  }
  EXPECT_NE(shown[0], shown[1]);
  patch.insideOut.value = false;
}

// In the Ctrl G mode the cage's faces show as a half-transparent cyan mesh over the cage: here the
// one face of the model's cage table, the patch's lower left quad (view -0.5 .. 0 on both axes).
TEST_F(CagePixels, TheCtrlGModeShowsTheCageFacesHalfTransparent) {
  NurbsPatch& patch = patchOverTheView();
  for (int index : {0, 1, 4, 3}) model->cageTable.append(CtrlPolyPoint{&patch, uint16_t(index), 4});
  for (int k = 0; k <= 4; ++k) model->cageTable.append(CtrlPolyPoint{});
  selectSceneTreeRowOf(&patch);
  const Rgb halfCyan{0, 128, 128};
  for (bool ctrlG : {false, true}) {
    currentScene->mode.value = ctrlG ? 0x4 | kCageFacesAsMeshModeBit | kHideMeshModeBit : 0x4;
    refreshSelectedVisualAid();
    frame();
    EXPECT_EQ(colorNear(at(22, 42), halfCyan, 50), ctrlG) << "inside the face, Ctrl G " << ctrlG;
    EXPECT_FALSE(colorNear(at(42, 22), halfCyan, 50)) << "outside the face";
  }

  g_shownAid = nullptr;
  model->cageTable.releaseStorage();
  releaseGizmoScene();
  makeGizmoPieces();
}

// The selected control point of a selected patch shows a red marker over the model; zooming in (as
// the zoom drag does: the zoom set, the handles shown again) leaves the marker's size on the screen.
TEST_F(CagePixels, ASelectedPointsMarkerKeepsItsSizeOnTheScreenWhenTheViewZooms) {
  NurbsPatch& patch = patchOverTheView(90);  // balls of radius 0.1, three pixels here
  currentScene->mode.value = 0x4;
  selectedControlPoints.append(ControlPoint{&patch, 4});
  selectedControlPointStarts.append(patch.designPoint.value[4]);
  selectSceneTreeRowOf(&patch);
  refreshSelectedVisualAid();
  ASSERT_EQ(g_shownAid, g_cageHolder.get());
  const auto redPixels = [this] {
    int n = 0;
    for (int y = 16; y < 48; ++y)
      for (int x = 16; x < 48; ++x) n += colorNear(at(x, y), {255, 0, 0}, 90);
    return n;
  };
  frame();
  const int before = redPixels();
  EXPECT_TRUE(colorNear(at(32, 32), {255, 0, 0}, 90)) << "the marker on the point (0, 0)";
  ASSERT_GT(before, 0);
  setViewZoom(2.5f, *currentScene);
  refreshSelectedVisualAid();
  frame();
  EXPECT_NEAR(redPixels(), before, before / 4 + 2) << "the same size on the screen";
  EXPECT_TRUE(colorNear(at(32, 32), {255, 0, 0}, 90));

  g_shownAid = nullptr;
  releaseGizmoScene();
  g_handleUnit = 0.01f;
  makeGizmoPieces();
}

}  // namespace

namespace {

// A part of a model in its animated-cage state, selected in animation mode: the part-cage clue draws
// the model's cage and a red ball on the selected control point, none on the others.
TEST_F(CagePixels, ThePartCageClueDrawsRedBallsOnTheSelectedControlPoints) {
  dropGizmoPieces();
  // Balls of radius 0.1, three pixels here.
  setHandleUnitFromWindowHeight(90);
  buildGizmoScene();
  recreateGizmoBuffers();
  openScene({0, 0, 0}, {model.get()});
  addRow(currentScene.get(), -1);
  addRow(model.get(), 0);
  NurbsPatch& patch = addPatch("p", 3, 3);
  Part& part = addTop("body", 0);
  addRow(&part, 1);
  prepare();
  patch.scale.value = {0.5f, 0.5f, 0.5f};
  patch.translation.value = {-0.5f, -0.5f, 0};
  patch.regenerate();
  model->animCPActive = true;
  currentScene->mode.value = 0x2;
  selectedControlPoints.append(ControlPoint{&patch, 4});
  selectedControlPointStarts.append(patch.designPoint.value[4]);
  selectSceneTreeRowOf(&part);
  refreshSelectedVisualAid();
  ASSERT_EQ(g_shownAid, static_cast<Node*>(g_partCageClue.get()));

  frame();
  const Rgb red{255, 0, 0};
  EXPECT_TRUE(colorNear(at(32, 32), red, 90)) << "the selected point (0, 0)";
  EXPECT_FALSE(colorNear(at(48, 16), red, 90)) << "point (0.5, 0.5) is not selected";

  g_shownAid = nullptr;
  g_partCageClue->model.release();
  g_partClue->model.release();
  model->animCPActive = false;
  releaseGizmoScene();
  g_handleUnit = 0.01f;
  makeGizmoPieces();
}

}  // namespace

namespace {

// Whether a pixel within one of (x, y) shows the colour.
bool nearShows(const std::function<uint32_t(int, int)>& at, int x, int y, Rgb color) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (colorNear(at(x + dx, y + dy), color, 60)) return true;
  return false;
}

// In poly edit mode the part clue outlines the selected triangle from its selected corner: with
// corner 1 selected, A = corner 1, B = corner 0, C = corner 2, edges A-B red, B-C green, C-A blue.
TEST_F(CagePixels, ThePartClueOutlinesTheSelectedTriangleFromItsSelectedCorner) {
  dropGizmoPieces();
  buildGizmoScene();
  recreateGizmoBuffers();
  openScene({0, 0, 0}, {model.get()});
  addRow(currentScene.get(), -1);
  addRow(model.get(), 0);
  Part& part = addTop("body", 3);
  part.coord.value = M_<Vec3<float>>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}};
  addOwnTriangle(part, 0, 1, 2);
  addRow(&part, 1);
  prepare();
  model->triangleArt = &part;
  model->selectedTriangle = 0;
  model->selectedCorner = 1;
  currentScene->mode.value = 0x8;
  selectSceneTreeRowOf(&part);
  refreshSelectedVisualAid();
  ASSERT_EQ(g_shownAid, static_cast<Node*>(g_partClue.get()));

  frame();
  const auto pixel = [this](int x, int y) { return at(x, y); };
  EXPECT_TRUE(nearShows(pixel, 32, 48, {255, 0, 0})) << "A-B along y = -0.5";
  EXPECT_TRUE(nearShows(pixel, 24, 32, {0, 255, 0})) << "B-C through (-0.25, 0)";
  EXPECT_TRUE(nearShows(pixel, 40, 32, {0, 0, 255})) << "C-A through (0.25, 0)";

  g_shownAid = nullptr;
  g_partClue->model.release();
  model->triangleArt = nullptr;
  releaseGizmoScene();
  makeGizmoPieces();
}

}  // namespace
