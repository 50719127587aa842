// The 3D view's mouse in the running shell: hovering a control point and pressing on it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "aids/visual_aids.h"
#include "app/cursors.h"
#include "core/field_by_name.h"
#include "app/tool_bars.h"
#include "commands/transform_cp_update.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "model/art.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "render/model_drawing.h"
#include "render/renderer.h"
#include "ui/tool_bar.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/app/shell_input.h"
#include "tests/model/patch_model.h"
#include "ui/scene_tree_list.h"
#include "view/control_point_selection.h"
#include "view/clue_nodes.h"
#include "view/edit_drag_state.h"
#include "view/handle_grabs.h"
#include "view/hover_state.h"
#include "view/scene_pick.h"
#include "view/view_camera.h"
#include "view/tool_seams.h"
#include "view/view_cursor.h"

namespace {

constexpr int kModellingMode = 0x4;
constexpr int kPolyEditMode = 0x8;

class ViewPicking : public ShellInput, public PatchModel {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    g_editorHooks.setViewCursor = setWindowCursor;
    setWindowCursor(kViewCursor);
    perspectiveView = 0;
    // A frame drawn by an earlier test leaves its camera; the mapping below assumes none.
    g_projectionMatrix = DeviceMatrix{};
    g_viewMatrix = DeviceMatrix{};
    currentScene->mode.value = kModellingMode;
    patch = &addPatch("sheet", 3, 3);
    model->scale.value = {0.5f, 0.5f, 0.5f};
    currentScene->children.value.append(model.get());
    prepare();
    rebuildSceneTreeList();
    selectSceneTreeRowOf(patch);
  }
  void TearDown() override {
    selectedControlPoints.resize(0);
    selectedVertices.resize(0);  // a press on a part picks its vertex; the part goes with the test
    // The clues hold the model they stood for; it goes with the test.
    g_partClue->model.release();
    g_partCageClue->model.release();
    selectedControlPointStarts.resize(0);
    resetHoverState();
    endViewDrag();
    g_editorHooks.setViewCursor = nullptr;
    mouseViewPosition = {};
    g_rebuiltNodes.releaseStorage();  // the models a drag rebuilt, waiting for a frame
    ShellInput::TearDown();
    // The rows hold the scene; left to the end of the program, its parts would outlive the registries
    // they leave.
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }

  NurbsPatch* patch = nullptr;
};

// With no device the projection is the identity: in the 640 x 480 view the pixel (320 + 320 x,
// 240 - 240 y) shows the view point (x, y), so the point (1, 1), halved by the model's scale, lies at
// pixel (480, 120).
TEST_F(ViewPicking, MovesOverAControlPointShowTheTargetAndAPressSelectsIt) {
  mouse(WindowEventKind::mouseMove, 400, 300);
  EXPECT_EQ(g_current3DCursor, kViewCursor);
  mouse(WindowEventKind::mouseMove, 480, 120);
  EXPECT_EQ(g_current3DCursor, kHandleCursor);
  EXPECT_EQ(hoveredPointIndex, 4);

  mouse(WindowEventKind::buttonDown, 480, 120);
  ASSERT_EQ(selectedControlPoints.count, 1);
  EXPECT_EQ(selectedControlPoints[0u].node, patch);
  EXPECT_EQ(selectedControlPoints[0u].index, 4);
  EXPECT_TRUE(editDragActive);
  mouse(WindowEventKind::buttonUp, 480, 120);
  EXPECT_FALSE(editDragActive) << "the release ends the drag";

  mouse(WindowEventKind::mouseMove, 300, 300);
  EXPECT_EQ(g_current3DCursor, kViewCursor);
}

// The transform tool and the aids' drags as the program installs them, for the test's length.
class ViewDragging : public ViewPicking {
 protected:
  void SetUp() override {
    ViewPicking::SetUp();
    savedHooks = g_editorHooks;
    savedTool = g_transformCP;
    g_transformCP = new TransformCP();
    installVisualAids();
    installTransformCPHooks();
    installPickHooks();
  }
  void TearDown() override {
    g_editorHooks = savedHooks;
    g_transformCP = savedTool;
    ViewPicking::TearDown();
  }
  EditorHooks savedHooks;
  Ptr<TransformCP> savedTool;
};

// The point (1, 1) shows at pixel (480, 120); each 80 pixels to the right are 0.25 view units, 0.5
// units of the half-scaled model. Every move computes from the press, so the last one decides.
TEST_F(ViewDragging, APressMovesAndReleaseDragTheControlPointUnderTheMouse) {
  mouse(WindowEventKind::mouseMove, 480, 120);
  mouse(WindowEventKind::buttonDown, 480, 120);
  mouse(WindowEventKind::mouseMove, 520, 120);
  mouse(WindowEventKind::mouseMove, 560, 240);
  mouse(WindowEventKind::buttonUp, 560, 240);
  EXPECT_EQ(patch->designPoint.value[4u], (Vec3<float>{1.5f, 0, 0}));
  EXPECT_EQ(patch->designPoint.value[3u], (Vec3<float>{0, 1, 0})) << "only the selected point moves";
  EXPECT_FALSE(editDragActive);

  mouse(WindowEventKind::mouseMove, 400, 400);
  EXPECT_EQ(patch->designPoint.value[4u], (Vec3<float>{1.5f, 0, 0}))
      << "moves after the release drag nothing";
}

TEST_F(ViewDragging, APressWithDHeldTurnsTheViewInsteadOfGrabbingThePoint) {
  mouse(WindowEventKind::mouseMove, 480, 120);
  heldKeys().press('D');
  mouse(WindowEventKind::buttonDown, 480, 120);
  EXPECT_TRUE(g_rightDrag);
  EXPECT_EQ(selectedControlPoints.count, 0);
  mouse(WindowEventKind::buttonUp, 480, 120);
  EXPECT_FALSE(g_rightDrag) << "the left release ends the turn";
  heldKeys().clear();
}

// In poly edit mode a self-mirrored immediate part: (0.5, 0.5) shows at pixel (480, 120), its twin
// (-0.5, 0.5) at (160, 120).
TEST_F(ViewDragging, APressAndMovesDragAPartVertexAndItsMirrorTwin) {
  Ptr<ImmediatePart> body = new ImmediatePart();
  body->name = "body";
  body->coord.value = M_<Vec3<float>>{{0, 0, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  addOwnTriangle(*body, 0, 1, 2);
  model->skeleton.value.append(body.get());
  model->scale.value = {1, 1, 1};
  prepare();
  model->runBuildCycle();
  rebuildSceneTreeList();
  selectSceneTreeRowOf(body.get());
  currentScene->mode.value = kPolyEditMode;

  mouse(WindowEventKind::mouseMove, 480, 120);
  mouse(WindowEventKind::buttonDown, 480, 120);
  ASSERT_TRUE(editDragActive) << "the picked vertex starts a drag";
  mouse(WindowEventKind::mouseMove, 560, 60);
  mouse(WindowEventKind::buttonUp, 560, 60);
  EXPECT_EQ(body->coord.value[1u], (Vec3<float>{0.75f, 0.75f, 0}));
  EXPECT_EQ(body->coord.value[2u], (Vec3<float>{-0.75f, 0.75f, 0})) << "the twin follows mirrored";
  EXPECT_EQ(body->coord.value[0u], (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(g_draggedVertices.count, 0) << "the release empties the dragged-vertex list";
}

// The radial tug, armed by its button on the modelling tool bar, with a radius of 0.5 the body's
// vertices. Pressing the vertex (0.5, 0.5) and moving up by 0.25 pulls each vertex within the radius
// by (1 + cos(pi d / 0.5)) / 2 of the move, the twins on the other side by the mirror image; the
// radius handle, 0.25 to the right of the pressed vertex, sets the radius from the mouse.
class RadialTugPresses : public ViewDragging {
 protected:
  void SetUp() override {
    ViewDragging::SetUp();
    selectedVertices.resize(0);  // the press's staleness check reads whatever an earlier test picked
    selectedControlPointStarts.resize(0);
    body = new ImmediatePart();
    body->name = "body";
    body->coord.value = M_<Vec3<float>>{{0, 0, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.3f, 0}, {0.5f, -0.2f, 0}};
    addOwnTriangle(*body, 0, 1, 2);
    model->skeleton.value.append(body.get());
    model->scale.value = {1, 1, 1};
    prepare();
    model->runBuildCycle();
    rebuildSceneTreeList();
    buildToolBars();
    placeToolBars(480);
    showWindowOnTop(g_modeToolBar.get());
    updateModeToolBar();
  }
  void TearDown() override {
    setRadialTugActive(false);
    radius().value = 0.2f;
    selectedVertices.resize(0);  // the tug's press picked vertices of the part released below
    selectedControlPointStarts.resize(0);
    releaseToolBars();
    ViewDragging::TearDown();
  }
  static FD<float, Single>& radius() { return *typedField<float, Single>(radialTugTool(), "radius"); }
  Ptr<ImmediatePart> body;
};

TEST_F(RadialTugPresses, TheButtonArmsATugOfTheVerticesAroundThePressedOne) {
  pressModeToolBarButton("");
  ASSERT_TRUE(radialTugActive()) << "the radiul tug button arms the tool";
  radius().value = 0.5f;
  selectSceneTreeRowOf(body.get());
  currentScene->mode.value = kPolyEditMode;
  mouse(WindowEventKind::mouseMove, 480, 120);
  mouse(WindowEventKind::buttonDown, 480, 120);
  ASSERT_TRUE(editDragActive);
  mouse(WindowEventKind::mouseMove, 480, 90);
  mouse(WindowEventKind::mouseMove, 480, 60);  // each step from the press: the last one counts
  mouse(WindowEventKind::buttonUp, 480, 60);
  const float w = (1 + std::cos(3.14159265f * 0.2f / 0.5f)) / 2;
  const struct {
    int vertex;
    Vec3<float> at;
  } cases[] = {{1, {0.5f, 0.75f, 0}}, {2, {-0.5f, 0.75f, 0}}, {3, {0.5f, 0.3f + 0.25f * w, 0}},
               {0, {0, 0, 0}}, {4, {0.5f, -0.2f, 0}}};
  for (const auto& c : cases) {
    EXPECT_NEAR(body->coord.value[unsigned(c.vertex)].x, c.at.x, 1e-4f) << "vertex " << c.vertex;
    EXPECT_NEAR(body->coord.value[unsigned(c.vertex)].y, c.at.y, 1e-4f) << "vertex " << c.vertex;
  }

  // The radius handle lies the radius to the right of the pressed vertex, now at (0.5, 0.75).
  radius().value = 0.25f;
  mouse(WindowEventKind::mouseMove, 560, 60);
  mouse(WindowEventKind::buttonDown, 560, 60);
  EXPECT_TRUE(tugRadiusGrabbed);
  mouse(WindowEventKind::mouseMove, 600, 100);
  EXPECT_NEAR(radius().value, 0.375f, 1e-4f) << "the sideways distance from the vertex";
  mouse(WindowEventKind::buttonUp, 600, 100);
  EXPECT_FALSE(tugRadiusGrabbed);
  EXPECT_NEAR(body->coord.value[1u].y, 0.75f, 1e-4f) << "the radius drag moves no vertex";

  pressModeToolBarButton("");
  EXPECT_FALSE(radialTugActive()) << "a second press disarms it";
}

// With the tug armed a pressed control point pulls the patch's other points by the falloff: radius
// 1.5 in the model's units, the neighbour one unit away moves by a quarter.
TEST_F(RadialTugPresses, APressedControlPointTugsItsNeighboursByTheFalloff) {
  pressModeToolBarButton("");
  radius().value = 1.5f;
  selectSceneTreeRowOf(patch);
  model->scale.value = {0.5f, 0.5f, 0.5f};
  prepare();
  const Vec3<float> neighbour = patch->designPoint.value[3u];
  mouse(WindowEventKind::mouseMove, 480, 120);
  mouse(WindowEventKind::buttonDown, 480, 120);
  ASSERT_TRUE(editDragActive);
  EXPECT_EQ(selectedControlPoints.count, 1);
  mouse(WindowEventKind::mouseMove, 520, 120);
  mouse(WindowEventKind::buttonUp, 520, 120);
  EXPECT_NEAR(patch->designPoint.value[4u].x, 1.25f, 1e-4f) << "the pressed point moves with the mouse";
  EXPECT_NEAR(patch->designPoint.value[3u].x, neighbour.x + 0.25f * 0.25f, 1e-4f) << "one unit away: a quarter";
  EXPECT_NEAR(patch->designPoint.value[3u].y, neighbour.y, 1e-4f);
}

// Which navigation drag a left press starts, by the held keys, in the dispatcher's order.
TEST_F(ViewPicking, TheHeldKeysChooseTheNavigationDragOfAPress) {
  struct Case {
    std::vector<int> keys;
    bool* started;
    const char* what;
  } cases[] = {
      {{'D'}, &g_rightDrag, "D turns"},
      {{'S'}, &g_middleDrag, "S pans"},
      {{vkLeftAlt, vkLeftControl}, &g_middleDrag, "Alt with Ctrl pans"},
      {{vkLeftAlt, vkLeftShift}, &g_rightDrag, "Alt with Shift turns"},
      {{vkLeftAlt}, &g_altDragPending, "Alt alone waits for a roll or zoom"},
      {{'Z', vkLeftShift}, &g_toolRadiusDrag, "Z with Shift sizes the tool"},
      {{'Z'}, &g_rightDrag, "Z turns"},
      {{}, &g_middleDrag, "nothing under the mouse in modelling mode pans"},
  };
  for (const Case& c : cases) {
    heldKeys().clear();
    for (int key : c.keys) heldKeys().press(key);
    mouse(WindowEventKind::buttonDown, 100, 400);
    EXPECT_TRUE(*c.started) << c.what;
    mouse(WindowEventKind::buttonUp, 100, 400);
    EXPECT_FALSE(g_rightDrag || g_middleDrag || g_altDragPending || g_toolRadiusDrag) << c.what;
  }
  heldKeys().clear();
  heldKeys().press(vkLeftShift);
  mouse(WindowEventKind::buttonDown, 100, 400);
  EXPECT_FALSE(g_middleDrag) << "Shift keeps the press for the selection rules";
  mouse(WindowEventKind::buttonUp, 100, 400);
  heldKeys().clear();
}

TEST_F(ViewPicking, APressOnNothingInModellingModePans) {
  mouse(WindowEventKind::mouseMove, 100, 400);
  mouse(WindowEventKind::buttonDown, 100, 400);
  EXPECT_TRUE(g_middleDrag);
  mouse(WindowEventKind::buttonUp, 100, 400);
  EXPECT_FALSE(g_middleDrag);
}

TEST_F(ViewPicking, AMiddleDragPansTheView) {
  mouse(WindowEventKind::buttonDown, 320, 240, MouseButton::middle);
  mouse(WindowEventKind::mouseMove, 480, 240);
  EXPECT_FLOAT_EQ(currentScene->viewCenter.x, 0.5f);
  mouse(WindowEventKind::buttonUp, 480, 240, MouseButton::middle);
  EXPECT_FALSE(g_middleDrag);
}

TEST_F(ViewPicking, ARightDragTurnsTheView) {
  mouse(WindowEventKind::buttonDown, 320, 240, MouseButton::right);
  mouse(WindowEventKind::mouseMove, 720, 240);
  EXPECT_NEAR(currentScene->viewOrientation.angle, 1, 1e-5);
  mouse(WindowEventKind::buttonUp, 720, 240, MouseButton::right);
}

}  // namespace
