// The rubber band in the running shell: a Shift or Right Shift drag over a selected part picks its
// vertices or triangles when the button is released, a Shift drag on a selected patch in modelling
// mode picks control points, and the rectangle buttons of the modelling tool bar arm a drag without
// Shift. Each goes through the 3D view's press, drag and release routing.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "aids/visual_aids.h"
#include "app/tool_bars.h"
#include "builds/hair.h"
#include "commands/palette_window.h"
#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/paint_modes.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/art.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/settings.h"
#include "nodes/visual_aid.h"
#include "nodes/shape.h"
#include "nodes/viewpoint.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "tests/app/identity_view.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/app/shell_input.h"
#include "tests/builds/hair_fixture.h"
#include "tests/model/patch_model.h"
#include "ui/scene_tree_list.h"
#include "ui/tool_bar.h"
#include "view/clue_nodes.h"
#include "view/control_point_selection.h"
#include "view/edit_drag_state.h"
#include "view/geometry_2d.h"
#include "view/hover_state.h"
#include "view/scene_pick.h"
#include "view/view_camera.h"

namespace {

// The view shows the view point (x, y) at pixel (320 + 320 x, 240 - 240 y) (tests/app/identity_view.h).
class RectangleShell : public ShellInput, public PatchModel {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    useIdentityOrthographicView();
    savedHooks = g_editorHooks;
    installVisualAids();
    installPickHooks();
    if (!settingsNode) settingsNode = new Settings;
  }
  void TearDown() override {
    resetViewPointer();
    g_editorHooks = savedHooks;
    g_rubberBand.selectArmed = g_rubberBand.unselectArmed = false;
    selectedControlPoints.resize(0);
    selectedVertices.resize(0);
    selectedTriangles.resize(0);
    selectedControlPointStarts.resize(0);
    g_rebuiltNodes.releaseStorage();
    resetUserInterface();
    releaseToolBars();
    ShellInput::TearDown();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }
  // A part of two triangles on the square (0, 0) .. (0.4, 0.4), selected.
  ImmediatePart& selectedSquare(int mode) {
    square = new ImmediatePart();
    ImmediatePart& skin = *square;
    skin.name = "skin";
    model->skeleton.value.append(square.get());
    skin.coord.value = M_<Vec3<float>>{Vec3<float>{0, 0, 0}, Vec3<float>{0.4f, 0, 0}, Vec3<float>{0, 0.4f, 0},
                                       Vec3<float>{0.4f, 0.4f, 0}};
    addOwnTriangle(skin, 0, 1, 2);
    addOwnTriangle(skin, 1, 3, 2);
    model->renderMesh = new IndexedFaceSet();
    inScene(skin, mode);
    return skin;
  }
  void inScene(Node& selected, int mode) {
    currentScene->children.value.append(model.get());
    model->rebuildParts();
    rebuildSceneTreeList();
    selectSceneTreeRowOf(&selected);
    currentScene->mode.value = mode;
  }
  static int pixelX(float x) { return int(std::lround(320 + 320 * x)); }
  static int pixelY(float y) { return int(std::lround(240 - 240 * y)); }
  static void drag(float x0, float y0, float x1, float y1) {
    mouse(WindowEventKind::mouseMove, pixelX(x0), pixelY(y0));
    mouse(WindowEventKind::buttonDown, pixelX(x0), pixelY(y0));
    mouse(WindowEventKind::mouseMove, pixelX((x0 + x1) / 2), pixelY((y0 + y1) / 2));
    mouse(WindowEventKind::mouseMove, pixelX(x1), pixelY(y1));
    mouse(WindowEventKind::buttonUp, pixelX(x1), pixelY(y1));
  }
  // While the band runs its rectangle is drawn: the corners (x0, y1), (x1, y1), (x1, y0), (x0, y0)
  // in the world as a closed loop in the band's line shape.
  static void expectBandDrawnFrom(float x0, float y0, float x1, float y1) {
    auto* lines = dynamic_cast<IndexedLineSet*>(g_selectionOutlineShape->geometry.value.get());
    ASSERT_TRUE(lines);
    auto* coord = dynamic_cast<Coordinate*>(lines->coord.value.get());
    ASSERT_TRUE(coord);
    const Vec3<float> corners[] = {{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}};
    ASSERT_EQ(coord->point.value.count, 4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(coord->point.value[unsigned(k)].x, corners[k].x, 2e-3f) << "corner " << k;
      EXPECT_NEAR(coord->point.value[unsigned(k)].y, corners[k].y, 2e-3f) << "corner " << k;
    }
    EXPECT_EQ(lines->coordIndex.value, (M_<int>{0, 1, 2, 3, 0}));
  }
  // A press and a move with Shift held over the selected node: the band runs and is drawn.
  static void startBand(float x0, float y0, float x1, float y1) {
    keyDown(vkShift, vkLeftShift);
    mouse(WindowEventKind::mouseMove, pixelX(x0), pixelY(y0));
    mouse(WindowEventKind::buttonDown, pixelX(x0), pixelY(y0));
    mouse(WindowEventKind::mouseMove, pixelX(x1), pixelY(y1));
  }
  static void releaseBand(float x1, float y1) {
    mouse(WindowEventKind::buttonUp, pixelX(x1), pixelY(y1));
    keyUp(vkShift, vkLeftShift);
  }
  static std::vector<int> selectedVertexIndices() {
    std::vector<int> out;
    for (const S_VertexIndex& v : selectedVertices) out.push_back(v.vertexIndex);
    return out;
  }

  EditorHooks savedHooks;
  Ptr<ImmediatePart> square;
};

TEST_F(RectangleShell, AShiftDragOverASelectedPartPicksTheVerticesInsideOnRelease) {
  selectedSquare(kPolyEditModeBit);
  keyDown(vkShift, vkLeftShift);
  drag(-0.1f, 0.5f, 0.2f, -0.1f);  // vertices 0 and 2
  EXPECT_TRUE(g_viewDrag.rubberBandRunning == false) << "the release ends the band";
  keyUp(vkShift, vkLeftShift);
  EXPECT_EQ(selectedVertexIndices(), (std::vector<int>{0, 2}));
}

TEST_F(RectangleShell, ARightShiftDragSelectsTheTrianglesItTouches) {
  ImmediatePart& skin = selectedSquare(kPolyEditModeBit);
  keyDown(vkShift, vkRightShift);
  drag(0.35f, 0.45f, 0.45f, 0.35f);  // only vertex 3, of the second triangle
  keyUp(vkShift, vkRightShift);
  ASSERT_EQ(selectedTriangles.count, 1);
  EXPECT_EQ(selectedTriangles.data[0].part, &skin);
  EXPECT_EQ(selectedTriangles.data[0].vertexIndex, 1);
}

TEST_F(RectangleShell, WithTheOwnershipFaceOpenAShiftDragMovesTheVerticesIntoTheGroup) {
  ImmediatePart& skin = selectedSquare(kPolyEditModeBit);
  skin.coordGroup.value = M_<int>{2};
  skin.weight.value = M_<float>{0.5f};
  Ptr<PaletteCP> palette = new PaletteCP();
  showWindowOnTop(palette.get());
  palette->x = 700;  // beside the view, so the drag reaches the view
  palette->selectedColumn = 0;
  ownershipPaletteMode = true;
  keyDown(vkShift, vkLeftShift);
  drag(0.35f, 0.45f, 0.45f, 0.35f);  // vertex 3
  keyUp(vkShift, vkLeftShift);
  clearPaletteFaceFlags();
  EXPECT_EQ(skin.coordGroup.value, M_<int>{3}) << "vertex 3 joined group 0";
  ASSERT_EQ(skin.coord.value.count, 4);
  EXPECT_EQ(skin.coord.value.data[2].x, 0.4f) << "after vertices 0 and 1";
  EXPECT_EQ(skin.coord.value.data[2].y, 0.4f);
}

// On a part the part clue stays the shown aid and draws the band with the part.
TEST_F(RectangleShell, ARunningBandIsDrawnByThePartsClue) {
  const bool gizmosBuilt = bool(g_aidLineHolder);  // a test before may have run the start-up
  buildGizmoScene();
  selectedSquare(kPolyEditModeBit);
  startBand(-0.1f, 0.5f, 0.2f, -0.1f);
  ASSERT_TRUE(g_viewDrag.rubberBandRunning);
  EXPECT_EQ(g_shownAid, g_partClue.get());
  expectBandDrawnFrom(-0.1f, 0.5f, 0.2f, -0.1f);
  releaseBand(0.2f, -0.1f);
  EXPECT_FALSE(g_viewDrag.rubberBandRunning);
  g_shownAid = nullptr;
  if (!gizmosBuilt) releaseGizmoScene();
}

TEST_F(RectangleShell, ADragWithoutShiftStartsNoBand) {
  selectedSquare(kPolyEditModeBit);
  drag(-0.1f, 0.5f, 0.5f, -0.1f);
  EXPECT_EQ(selectedVertices.count, 0);
  EXPECT_EQ(selectedTriangles.count, 0);
}

// A 3 x 3 patch at view points (0.1 c, 0.1 r), selected in modelling mode.
class PatchRectangleShell : public RectangleShell {
 protected:
  NurbsPatch& selectedPatch() {
    NurbsPatch& patch = addPatch("grid", 3, 3);
    for (Vec3<float>& p : patch.designPoint.value) p = {p.x * 0.1f, p.y * 0.1f, 0};
    patch.weightPoints();
    prepare();
    inScene(patch, kModellingModeBit);
    return patch;
  }
  static std::vector<int> selectedPointIndices() {
    std::vector<int> out;
    for (const ControlPoint& point : selectedControlPoints) out.push_back(point.index);
    return out;
  }
};

TEST_F(PatchRectangleShell, AShiftDragOnASelectedPatchPicksItsControlPoints) {
  selectedPatch();
  keyDown(vkShift, vkLeftShift);
  drag(-0.05f, 0.25f, 0.05f, -0.05f);  // column 0
  keyUp(vkShift, vkLeftShift);
  EXPECT_EQ(selectedPointIndices(), (std::vector<int>{0, 3, 6}));
}

// On a patch the band's group is the shown aid, holding the model's cage beside the rectangle,
// until the release shows the cage alone again.
TEST_F(PatchRectangleShell, ARunningBandIsDrawnBesideTheCage) {
  const bool gizmosBuilt = bool(g_aidLineHolder);
  buildGizmoScene();
  selectedPatch();
  startBand(-0.05f, 0.25f, 0.05f, -0.05f);
  ASSERT_TRUE(g_viewDrag.rubberBandRunning);
  EXPECT_EQ(g_shownAid, g_selectionOutlineGroup.get());
  const M_<Ptr<Node>>& held = g_selectionOutlineGroup->children.value;
  ASSERT_EQ(held.count, 2);
  EXPECT_EQ(held[0u].get(), g_cageHolder.get());
  EXPECT_EQ(held[1u].get(), g_selectionOutlineShape.get());
  expectBandDrawnFrom(-0.05f, 0.25f, 0.05f, -0.05f);
  releaseBand(0.05f, -0.05f);
  EXPECT_EQ(g_shownAid, g_cageHolder.get()) << "the cage alone after the release";
  EXPECT_EQ(selectedPointIndices(), (std::vector<int>{0, 3, 6}));
  g_shownAid = nullptr;
  if (!gizmosBuilt) releaseGizmoScene();
}

TEST_F(PatchRectangleShell, TheToolBarsRectangleButtonsArmOneDragWithoutShift) {
  selectedPatch();
  buildToolBars();
  placeToolBars(480);
  showWindowOnTop(g_modeToolBar.get());
  updateModeToolBar();
  const int logLines = debugLogLines().count;
  pressModeToolBarButton("rectangleSelect");
  EXPECT_TRUE(g_rubberBand.selectArmed);
  drag(-0.05f, 0.25f, 0.05f, -0.05f);
  EXPECT_EQ(selectedPointIndices(), (std::vector<int>{0, 3, 6}));
  EXPECT_FALSE(g_rubberBand.selectArmed) << "armed for one rectangle";

  pressModeToolBarButton("rectangleUnselect");
  EXPECT_TRUE(g_rubberBand.unselectArmed);
  drag(-0.05f, 0.15f, 0.05f, 0.05f);  // point 3
  EXPECT_EQ(selectedPointIndices(), (std::vector<int>{0, 6}));
  EXPECT_FALSE(g_rubberBand.unselectArmed);
  EXPECT_EQ(debugLogLines().count, logLines) << "no refusal logged";
}

// A hair lock at view points (0.1 c, 0.1 r) under a lock beside it, selected in the region mode:
// its two own quads (left and right halves) are fed by the parent's whole square. The band starts on
// the model's patch beneath it.
TEST_F(PatchRectangleShell, AShiftDragOnALockInTheRegionModeSelectsTheRegionsItMeets) {
  const bool gizmosBuilt = bool(g_aidLineHolder);  // a test before may have run the start-up
  buildGizmoScene();
  NurbsPatch& patch = addPatch("grid", 3, 3);
  for (Vec3<float>& p : patch.designPoint.value) p = {p.x * 0.1f, p.y * 0.1f, 0};
  patch.weightPoints();
  prepare();
  Ptr<Hair> hair = new Hair();
  Ptr<Lock> parent = flatLock({1, 1, 0}, 0.1f);
  Ptr<Lock> lock = flatLock({0, 0, 0}, 0.1f);
  parent->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  lock->border.value = M_<Vec2<float>>{{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}, {1, 0}, {1, 1}};
  lock->region.value = M_<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 1, 4, 5, 2};
  parent->lock.value.append(lock.get());
  lock->model = parent->model = model.get();
  hair->lock.value.append(parent.get());
  model->build.value.append(hair.get());
  inScene(*lock, kModellingModeBit | kRegionModeBit);
  refreshSelectedVisualAid();
  keyDown(vkShift, vkLeftShift);
  drag(0.15f, 0.25f, 0.25f, 0.15f);
  keyUp(vkShift, vkLeftShift);
  EXPECT_EQ(hairEditing().selectedRegionFlags, (M_<bool>{false, false, false, true}));
  resetHairEditing();
  g_shownAid = nullptr;
  if (!gizmosBuilt) releaseGizmoScene();
}

}  // namespace
