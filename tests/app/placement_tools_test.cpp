// The sphere, box and NURBS line tools in the running shell: armed from the tool bar, placed by clicks in the
// 3D view on the grid's drawing plane (snapped), sized by the mouse, the pointer put on the next handle, and
// mirror twins under mirror drawing.

#include "model/change_path.h"
#include "modelling/placement_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "app/cursors.h"
#include "app/drag_cycle.h"
#include "app/recent_files.h"
#include "app/tablet_input.h"
#include "app/tool_bars.h"
#include "builds/nurbs_line_build.h"
#include "aids/visual_aids.h"
#include "builds/box_rectangle_builds.h"
#include "builds/nurbs_lathe.h"
#include "builds/sphere_torus_builds.h"
#include "commands/selection_state.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "modelling/creation_tool_actions.h"
#include "modelling/drawn_line_tool.h"
#include "modelling/line_tools.h"
#include "nodes/creation_tools.h"
#include "nodes/geometry_data.h"
#include "nodes/grid.h"
#include "nodes/indexed_geometry.h"
#include "nodes/paint_tools.h"
#include "nodes/viewpoint.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/app/shell_input.h"
#include "tests/model/model_fixture.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "ui/tool_bar.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/line_drawing_stroke.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"

namespace {

// With no device the 640 x 480 view shows the view point (x, y) at pixel (320 + 320 x, 240 - 240 y);
// the scene's camera is the identity, so world and view points agree.
int pixelX(float x) {
  return int(std::lround(320 + 320 * x));
}
int pixelY(float y) {
  return int(std::lround(240 - 240 * y));
}

class PlacementTools : public ShellInput, public ModelFixture {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    // The hooks the shell fills for these tools: their presses, drags, buttons and the panel they close.
    savedHooks = g_editorHooks;
    installVisualAids();
    g_editorHooks.creationToolPress = [](const Vec3<float>& at, Node*& picked) {
      return placementToolClick(at, picked) || nurbsLineToolClick(at, picked) || drawnLineToolPress(at, picked);
    };
    g_editorHooks.optionNodeAction = runCreationToolAction;
    g_editorHooks.closeRecentFiles = closeRecentFilesPanel;
    perspectiveView = false;
    g_projectionMatrix = DeviceMatrix{};
    g_viewMatrix = DeviceMatrix{};
    previousGrid = g_grid;
    g_grid = new Grid();
    g_grid->xyPlane.value = true;
    g_grid->xzPlane.value = false;
    g_grid->snap.value = true;
    arm = &addTop("arm", 0);
    currentScene->children.value.append(model.get());
    currentScene->mode.value = kHomeModeBit;
    rebuildSceneTreeList();
    selectSceneTreeRowOf(arm);
    buildToolBars();
    placeToolBars(480);
    showWindowOnTop(g_modeToolBar.get());
    updateModeToolBar();
  }
  void TearDown() override {
    if (g_editorHooks.setViewCursor) setWindowCursor(kViewCursor);
    clearEditState();
    editedArt.release();
    releaseToolBars();
    g_grid = previousGrid;
    g_editorHooks = savedHooks;
    mouseViewPosition = {};
    selectedControlPoints.resize(0);  // a drawn line leaves its last point selected
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    ShellInput::TearDown();
  }
  // A click; pointerAfterPress gets where the press left the pointer (the release reports the
  // pixel it happened at).
  void clickView(float x, float y) {
    mouse(WindowEventKind::mouseMove, pixelX(x), pixelY(y));
    mouse(WindowEventKind::buttonDown, pixelX(x), pixelY(y));
    pointerAfterPress = {g_mouseX, g_mouseY};
    mouse(WindowEventKind::buttonUp, pixelX(x), pixelY(y));
  }
  void expectPointerAt(float x, float y, const char* what) const {
    EXPECT_EQ(pointerAfterPress.first, pixelX(x)) << what;
    EXPECT_EQ(pointerAfterPress.second, pixelY(y)) << what;
  }
  std::pair<int, int> pointerAfterPress;
  // The cursors the view chooses are shown, as in the program (the fixture's tear-down puts the hook
  // and the plain cursor back).
  static void showChosenCursors() {
    g_editorHooks.setViewCursor = setWindowCursor;
    setWindowCursor(kViewCursor);
  }
  // Away from the tool's points the cursor shows that the tool waits for a click and nothing is the
  // drag target; over its point `index` the target cursor shows with the tool as the drag target.
  static void expectToolHover(Node* tool, std::pair<float, float> away, std::pair<float, float> over, int index) {
    moveView(away.first, away.second);
    EXPECT_EQ(g_current3DCursor, kToolClickCursor);
    EXPECT_EQ(dragTarget.get(), nullptr);
    moveView(over.first, over.second);
    EXPECT_EQ(g_current3DCursor, kHandleHoverCursor);
    EXPECT_EQ(dragTarget.get(), tool);
    EXPECT_EQ(hoveredSelectionIndex, index);
  }
  static void moveView(float x, float y) { mouse(WindowEventKind::mouseMove, pixelX(x), pixelY(y)); }
  // A press at (x0, y0) dragged to (x1, y1) as the main loop drags, then released there.
  static void dragView(float x0, float y0, float x1, float y1) {
    moveView(x0, y0);
    mouse(WindowEventKind::buttonDown, pixelX(x0), pixelY(y0));
    moveView(x1, y1);
    dragMouseMove(pointerNow());
    mouse(WindowEventKind::buttonUp, pixelX(x1), pixelY(y1));
  }
  // The lathe tool armed, its lathe placed at (0.5 + dx, 0.5) and given the profile points (0.5, 0),
  // (0.5, 0.5) and (0, 1).
  NurbsLathe* placeThreePointLathe(float dx = 0) {
    pressModeToolBarButton("buildNurbsLatheForSelPart");
    clickView(0.26f + dx, 0.26f);
    clickView(0.76f + dx, 0.5f);
    clickView(0.76f + dx, 1.0f);
    clickView(0.5f + dx, 1.5f);
    return build<NurbsLathe>(0);
  }
  template <class B>
  B* build(int i) const {
    return i < model->build.value.count ? dynamic_cast<B*>(model->build.value[unsigned(i)].get()) : nullptr;
  }

  Ptr<Grid> previousGrid;
  EditorHooks savedHooks;
  Art* arm = nullptr;
};

TEST_F(PlacementTools, TheSphereToolPlacesASnappedSphereAndSizesItByTheMouse) {
  pressModeToolBarButton("buildSphereForSelPart");
  EXPECT_EQ(armedTools.sphereStep, 1);
  EXPECT_EQ(model->build.value.count, 0) << "nothing is added before the first click";

  clickView(0.26f, 0.74f);
  SphereBuild* sphere = build<SphereBuild>(0);
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->part.value.get(), arm);
  EXPECT_FLOAT_EQ(sphere->translation.value.x, 0.5f) << "snapped to the step 0.5";
  EXPECT_FLOAT_EQ(sphere->translation.value.y, 0.5f);
  EXPECT_FLOAT_EQ(sphere->radius.value, 0.1f);
  expectPointerAt(0.6f, 0.5f, "the pointer is on the radius handle");
  EXPECT_EQ(currentScene->mode.value & kEditModeMask, int(kModellingModeBit));

  moveView(0.8f, 0.5f);
  EXPECT_NEAR(sphere->radius.value, 0.3f, 1e-5f);
  clickView(0.8f, 0.5f);
  EXPECT_EQ(armedTools.sphereStep, 0) << "the second click ends the tool";
  moveView(0.9f, 0.5f);
  EXPECT_NEAR(sphere->radius.value, 0.3f, 1e-5f) << "moves no longer size it";
}

// The view's navigation keys come before an armed tool: with S held the press pans and places
// nothing; the tool stays armed for the next press.
// A creation command closes the recent-files panel first, whether or not it then finds its part.
TEST_F(PlacementTools, ACreationCommandClosesTheRecentFilesPanel) {
  auto panelShowsRecentFiles = [] {
    for (const Ptr<Window>& window : g_windowStack)
      if (auto* panel = dynamic_cast<ControlPanel*>(window.get()); panel && panel->shownNode.get() == g_recentFiles.get())
        return true;
    return false;
  };
  for (const char* button : {"buildSphereForSelPart", "buildCylinderForSelPart"}) {
    showRecentFilesNode(M_<String>{String("one.qltx")});
    ASSERT_TRUE(panelShowsRecentFiles());
    pressModeToolBarButton(button);
    EXPECT_FALSE(panelShowsRecentFiles()) << button;
  }
  clearEditState();
  g_recentFiles.release();
}

TEST_F(PlacementTools, ANavigationKeyHeldTakesThePressBeforeTheArmedTool) {
  pressModeToolBarButton("buildSphereForSelPart");
  keyDown('S');
  ASSERT_TRUE(heldKeys().isDown('S'));
  clickView(0.26f, 0.74f);
  keyUp('S');
  EXPECT_EQ(model->build.value.count, 0);
  EXPECT_EQ(armedTools.sphereStep, 1);
  clickView(0.26f, 0.74f);
  EXPECT_NE(build<SphereBuild>(0), nullptr);
}

TEST_F(PlacementTools, TheBoxToolPlacesSizesAndRaisesABoxOnTheXyPlane) {
  pressModeToolBarButton("buildBoxForSelPart");
  EXPECT_EQ(armedTools.boxStep, 1);
  clickView(0.26f, 0.26f);
  BoxBuild* box = build<BoxBuild>(0);
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->translation.value.x, 0.5f);
  EXPECT_FLOAT_EQ(box->translation.value.y, 0.5f);
  EXPECT_TRUE(box->xCentred.value && box->yCentred.value && !box->zCentred.value);
  expectPointerAt(0.6f, 0.4f, "the pointer is on the corner: translation + (0.1, -0.1, 0.001)");

  moveView(0.8f, 0.2f);
  EXPECT_NEAR(box->scale.value.x, 0.3f, 1e-5f) << "sized without snapping while the mouse moves";
  EXPECT_NEAR(box->scale.value.y, 0.3f, 1e-5f);
  clickView(0.9f, 0.1f);
  EXPECT_NEAR(box->scale.value.x, 0.5f, 1e-5f) << "the click snaps: the corner (1, 0)";
  EXPECT_NEAR(box->scale.value.y, 0.5f, 1e-5f);
  EXPECT_EQ(armedTools.boxStep, 3);
  clickView(0.9f, 0.1f);
  EXPECT_EQ(armedTools.boxStep, 0);
}

// The box tool on the grid's other two drawing planes, the view turned 0.6 about an axis of the
// plane so the line of sight meets both the plane and the upright square of the height. Grid step
// 0.5: the first click gives the snapped corner and the plane's start size and centring, the second
// the size in the plane, the third the height on the upright square through the corner (half the
// snapped height; on the yz plane the box is not x-centred without mirror drawing).
TEST_F(PlacementTools, TheBoxToolPlacesSizesAndRaisesABoxOnTheXzAndYzPlanes) {
  const Rotation startView = currentScene->viewOrientation;
  const struct {
    const char* plane;
    bool xz;
    Rotation view;
    Vec3<float> corner, inPlane, up;
    Vec3<float> translation, startScale, planeScale, raisedScale;
    bool xCentred, yCentred, zCentred;
  } cases[] = {
      {"xz", true, Rotation{1, 0, 0, 0.6f}, {0.4f, 0, 0.1f}, {0.9f, 0, 0.6f}, {0.5f, 0.9f, 0},
       {0.5f, 0, 0}, {0.1f, 0.001f, 0.1f}, {0.5f, 0.001f, 0.5f}, {0.5f, 0.5f, 0.5f}, true, false, true},
      {"yz", false, Rotation{0, 1, 0, 0.6f}, {0, 0.4f, 0.1f}, {0, 0.9f, 0.6f}, {0.9f, 0.5f, 0},
       {0, 0.5f, 0}, {0.001f, 0.1f, 0.1f}, {0.001f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, false, true, true},
  };
  auto clickAt = [&](const Vec3<float>& world) {
    Vec3<float> v;
    Matrix::transformPoint(v, worldToViewMatrix(*currentScene), world.x, world.y, world.z);
    clickView(v.x, v.y);
  };
  auto expectNearVec = [](const Vec3<float>& got, const Vec3<float>& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
  };
  for (int i = 0; i < 2; ++i) {
    const auto& c = cases[i];
    g_grid->xzPlane.value = c.xz;
    g_grid->xyPlane.value = false;
    currentScene->viewOrientation = c.view;
    // The box placed before left its own row selected in modelling mode.
    currentScene->mode.value = kHomeModeBit;
    selectSceneTreeRowOf(arm);
    updateModeToolBar();
    pressModeToolBarButton("buildBoxForSelPart");
    ASSERT_EQ(armedTools.boxStep, 1) << c.plane;
    clickAt(c.corner);
    BoxBuild* box = build<BoxBuild>(i);
    ASSERT_NE(box, nullptr) << c.plane;
    expectNearVec(box->translation.value, c.translation, std::string(c.plane) + ": the snapped corner");
    expectNearVec(box->scale.value, c.startScale, std::string(c.plane) + ": the plane's start size");
    EXPECT_EQ(box->xCentred.value, c.xCentred) << c.plane;
    EXPECT_EQ(box->yCentred.value, c.yCentred) << c.plane;
    EXPECT_EQ(box->zCentred.value, c.zCentred) << c.plane;
    clickAt(c.inPlane);
    expectNearVec(box->scale.value, c.planeScale, std::string(c.plane) + ": sized in the plane, snapped");
    EXPECT_EQ(armedTools.boxStep, 3) << c.plane;
    clickAt(c.up);
    expectNearVec(box->scale.value, c.raisedScale, std::string(c.plane) + ": raised, snapped");
    EXPECT_EQ(armedTools.boxStep, 0) << c.plane;
  }
  currentScene->viewOrientation = startView;
}

TEST_F(PlacementTools, MirrorDrawingMakesANamedTwinAwayFromTheMiddle) {
  g_grid->scale.value = 0.2f;  // step 0.1
  currentScene->mode.value |= kMirrorObjectModeBit;
  pressModeToolBarButton("buildSphereForSelPart");
  clickView(0.3f, 0.5f);
  ASSERT_EQ(model->build.value.count, 2);
  SphereBuild* placed = build<SphereBuild>(0);
  SphereBuild* twin = build<SphereBuild>(1);
  ASSERT_TRUE(placed && twin);
  EXPECT_STREQ(placed->name.text(), "r_side");
  EXPECT_STREQ(twin->name.text(), "l_side");
  EXPECT_NEAR(twin->translation.value.x, -0.3f, 1e-5f);
  EXPECT_TRUE(twin->insideOut.value);
  EXPECT_TRUE(placed->mirror.value);
  EXPECT_EQ(selectedNode(), placed) << "the placed build's row is selected again";
  moveView(0.5f, 0.5f);
  EXPECT_NEAR(twin->radius.value, 0.2f, 1e-5f) << "the twin takes the radius";
  clickView(0.5f, 0.5f);

  selectSceneTreeRowOf(arm);
  currentScene->mode.value = kHomeModeBit | kMirrorObjectModeBit;
  updateModeToolBar();
  pressModeToolBarButton("buildSphereForSelPart");
  clickView(0.05f, 0.5f);
  ASSERT_EQ(model->build.value.count, 3) << "a sphere within a step of x = 0 is put on it, without a twin";
  ASSERT_NE(build<SphereBuild>(2), nullptr);
  EXPECT_FLOAT_EQ(build<SphereBuild>(2)->translation.value.x, 0);
}

TEST_F(PlacementTools, LineClicksAddPointsToTheLineAndTheModelAndTheFirstPointClosesIt) {
  pressModeToolBarButton("addNurbsLine");
  ASSERT_TRUE(armedTools.nurbsLineClicks);
  clickView(0.2f, 0.1f);
  EXPECT_EQ(model->build.value.count, 0) << "one point is no line yet";
  clickView(0.4f, 0.1f);
  NurbsLine* line = build<NurbsLine>(0);
  ASSERT_NE(line, nullptr) << "the second point puts the line into the build list";
  EXPECT_EQ(line->uKnot.value, (M_<float>{0, 0, 0, 1, 1, 1}));
  clickView(0.4f, 0.3f);
  ASSERT_EQ(line->point.value.count, 3);
  M_<float> knots;
  makeIntegerClampedKnots(3, knots);
  EXPECT_EQ(line->uKnot.value, knots);
  EXPECT_EQ(model->cp.value.count, 3) << "every point is a shared point of the model";
  EXPECT_EQ(model->cw.value.count, 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(model->cp.value[unsigned(line->cpIndex.value[unsigned(i)])], line->point.value[unsigned(i)]);

  // A press on the first point (the hover found it) closes the line.
  dragTarget = line;
  pointUnderMouse = true;
  hoveredPointIndex = 0;
  mouse(WindowEventKind::buttonDown, pixelX(0.2f), pixelY(0.1f));
  mouse(WindowEventKind::buttonUp, pixelX(0.2f), pixelY(0.1f));
  ASSERT_EQ(line->point.value.count, 5);
  const Vec3<float> middle{0.3f, 0.2f, 0};
  EXPECT_NEAR(line->point.value[0u].x, middle.x, 1e-5f);
  EXPECT_NEAR(line->point.value[4u].y, middle.y, 1e-5f);
  EXPECT_EQ(model->cp.value.count, 5);
  clickView(0.6f, 0.6f);
  EXPECT_EQ(line->point.value.count, 5) << "a closed line takes no more points";
}

// While the line tool's line has its one first point, a move over that point shows the target cursor
// with the tool as the drag target; away from it the cursor shows that the tool waits for a click.
// The creation tools' hovers run in every edit mode, here the home mode.
TEST_F(PlacementTools, TheLineToolOffersItsLoneFirstPointToTheHover) {
  showChosenCursors();
  pressModeToolBarButton("addNurbsLine");
  clickView(0.2f, 0.1f);
  expectToolHover(&addNurbsLineTool(), {0.5f, 0.5f}, {0.2f, 0.1f}, 0);
}

TEST_F(PlacementTools, MirrorDrawingGivesTheLineATwinThatFollowsIt) {
  currentScene->mode.value |= kMirrorObjectModeBit;
  pressModeToolBarButton("addNurbsLine");
  clickView(0.2f, 0.1f);
  clickView(0.4f, 0.1f);
  ASSERT_EQ(model->build.value.count, 2);
  NurbsLine* line = build<NurbsLine>(0);
  NurbsLine* twin = build<NurbsLine>(1);
  ASSERT_TRUE(line && twin);
  EXPECT_STREQ(line->name.text(), "r_side");
  EXPECT_STREQ(twin->name.text(), "l_side");
  EXPECT_NEAR(twin->point.value[1u].x, -0.4f, 1e-5f);
  EXPECT_TRUE(twin->insideOut.value);
  clickView(0.4f, 0.3f);
  ASSERT_EQ(twin->point.value.count, 3);
  EXPECT_NEAR(twin->point.value[2u].x, -0.4f, 1e-5f);
  EXPECT_NEAR(twin->point.value[2u].y, 0.3f, 1e-5f);
  EXPECT_EQ(model->cp.value.count, 6) << "the twin's points are shared points of their own";
}

TEST_F(PlacementTools, TheLatheToolPlacesTheLatheThenGrowsItsProfileByTwoPointsAClick) {
  pressModeToolBarButton("buildNurbsLatheForSelPart");
  EXPECT_EQ(addLatheTool().state, 1);
  clickView(0.26f, 0.26f);
  EXPECT_EQ(model->build.value.count, 0);
  clickView(0.76f, 0.5f);
  clickView(0.76f, 1.0f);
  auto* lathe = build<NurbsLathe>(0);
  EXPECT_EQ(lathe, nullptr) << "two profile points are no lathe yet";
  clickView(0.5f, 1.5f);
  lathe = build<NurbsLathe>(0);
  ASSERT_NE(lathe, nullptr) << "the third point adds the lathe";
  EXPECT_FLOAT_EQ(lathe->translation.value.x, 0.5f);
  EXPECT_FLOAT_EQ(lathe->translation.value.y, 0.5f);
  EXPECT_EQ(lathe->knot.value, (M_<float>{0, 0, 0, 1, 1, 1}));
  ASSERT_EQ(lathe->point.value.count, 3);
  EXPECT_FLOAT_EQ(lathe->point.value[0u].x, 0.5f) << "in the lathe's frame, snapped";
  EXPECT_FLOAT_EQ(lathe->point.value[0u].y, 0);
  clickView(0.26f, 1.76f);
  ASSERT_EQ(lathe->point.value.count, 5) << "the previous end again, then the new end";
  EXPECT_FLOAT_EQ(lathe->point.value[4u].x, 0);
  EXPECT_FLOAT_EQ(lathe->point.value[4u].y, 1.5f);
  M_<float> knots;
  makeQuadraticBezierSplineKnots(knots, 5);
  EXPECT_EQ(lathe->knot.value, knots);
  EXPECT_EQ(addLatheTool().lathe.get(), lathe);
  EXPECT_EQ(addLatheTool().state, 3);
}

// Under mirror drawing a lathe placed away from x = 0 gets its 'l' twin with the third point, its
// profile mirrored in x; later points, and the drag of the newest one, reach the twin mirrored.
TEST_F(PlacementTools, AMirroredLatheGetsATwinThatFollowsItsPointsAndDrags) {
  currentScene->mode.value |= kMirrorObjectModeBit;
  NurbsLathe* lathe = placeThreePointLathe(0.5f);
  auto* twin = build<NurbsLathe>(1);
  ASSERT_NE(lathe, nullptr);
  ASSERT_NE(twin, nullptr) << model->build.value.count << " builds";
  EXPECT_EQ(lathe->mirrorPartner(), twin);
  EXPECT_STREQ(lathe->name.text(), "r_side");
  EXPECT_STREQ(twin->name.text(), "l_side");
  EXPECT_FLOAT_EQ(twin->translation.value.x, -1.0f);
  ASSERT_EQ(twin->point.value.count, 3);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(twin->point.value[i].x, -lathe->point.value[i].x) << i;
    EXPECT_FLOAT_EQ(twin->point.value[i].y, lathe->point.value[i].y) << i;
  }
  dragView(0.76f, 1.76f, 1.8f, 2.4f);
  ASSERT_EQ(twin->point.value.count, 5);
  EXPECT_FLOAT_EQ(lathe->point.value[4u].x, 1.0f) << "dragged to (0.8, 1.9), snapped on release";
  EXPECT_FLOAT_EQ(lathe->point.value[4u].y, 2.0f);
  EXPECT_NEAR(twin->point.value[4u].x, -0.8f, 1e-5f) << "the twin followed the drag mirrored";
  EXPECT_NEAR(twin->point.value[4u].y, 1.9f, 1e-5f);
  EXPECT_EQ(twin->knot.value, lathe->knot.value);
}

// In modelling mode the placed lathe offers six axis directions around its location; of two that
// overlap on the screen the earlier is hovered; a click on one turns the lathe onto it and adds no
// profile point, and the profile then lies in the turned frame.
TEST_F(PlacementTools, AClickOnAnOfferedAxisDirectionTurnsTheLathe) {
  pressModeToolBarButton("buildNurbsLatheForSelPart");
  currentScene->mode.value = kModellingModeBit;
  clickView(0.26f, 0.26f);
  AddLathe& tool = addLatheTool();
  ASSERT_EQ(tool.state, 2);
  auto* lathe = dynamic_cast<NurbsLathe*>(tool.lathe.get());
  ASSERT_NE(lathe, nullptr);
  moveView(0.5f, 0.5f);
  EXPECT_EQ(dragTarget.get(), &tool);
  EXPECT_EQ(hoveredPointIndex, 4) << "the handles along z both lie on the location: the first wins";
  moveView(0.7f, 0.7f);
  EXPECT_FALSE(pointUnderMouse);
  EXPECT_EQ(dragTarget.get(), nullptr);
  moveView(1.0f, 0.5f);
  EXPECT_EQ(hoveredPointIndex, 3);
  clickView(1.0f, 0.5f);
  EXPECT_EQ(tool.state, 3);
  EXPECT_EQ(lathe->rotation.value, tool.handleOrientations[3u]);
  EXPECT_EQ(lathe->point.value.count, 0);
  clickView(1.0f, 1.0f);
  ASSERT_EQ(lathe->point.value.count, 1);
  EXPECT_NEAR(lathe->point.value[0u].x, -0.5f, 1e-5f) << "x of the turned frame runs down the world's y";
  EXPECT_NEAR(lathe->point.value[0u].y, 0.5f, 1e-5f) << "its y along the chosen direction, the world's x";
}

// A press that adds a profile point goes on as a drag of it through the tool: the new end follows
// the pointer in the lathe's frame. The tool's done button ends it: the next click adds nothing.
TEST_F(PlacementTools, TheLatheToolDragsItsNewProfilePointAndDoneEndsIt) {
  NurbsLathe* lathe = placeThreePointLathe();
  ASSERT_NE(lathe, nullptr);
  moveView(0.26f, 1.76f);
  mouse(WindowEventKind::buttonDown, pixelX(0.26f), pixelY(1.76f));
  EXPECT_EQ(editDragNode(), &addLatheTool()) << "the press drags through the tool";
  moveView(1.3f, 2.4f);
  dragMouseMove(pointerNow());
  ASSERT_EQ(lathe->point.value.count, 5);
  EXPECT_NEAR(lathe->point.value[4u].x, 0.8f, 1e-5f) << "the new end follows the pointer in the lathe's frame";
  EXPECT_NEAR(lathe->point.value[4u].y, 1.9f, 1e-5f);
  mouse(WindowEventKind::buttonUp, pixelX(1.3f), pixelY(2.4f));
  EXPECT_FLOAT_EQ(lathe->point.value[4u].x, 1.0f) << "snapped on release";
  EXPECT_FLOAT_EQ(lathe->point.value[4u].y, 2.0f);
  EXPECT_FLOAT_EQ(lathe->point.value[3u].y, 1.0f) << "the repeated end stays";

  EXPECT_TRUE(g_creationToolRunning);
  addLatheTool().done.set(true);
  EXPECT_EQ(addLatheTool().state, 0);
  EXPECT_FALSE(g_creationToolRunning);
  clickView(0.76f, 2.0f);
  EXPECT_EQ(lathe->point.value.count, 5) << "an ended tool adds no point";
}

// While the lathe tool adds profile points, a move over one of them offers it (the target cursor, the
// tool as drag target) and a press drags it instead of adding a point; away from them the cursor
// shows that the tool waits for a click.
TEST_F(PlacementTools, TheLatheToolOffersItsProfilePointsToThePress) {
  showChosenCursors();
  NurbsLathe* lathe = placeThreePointLathe(-0.5f);
  ASSERT_NE(lathe, nullptr);
  ASSERT_EQ(addLatheTool().state, 3);
  // The lathe stands at (0, 0.5): its first point shows at (0.5, 0.5).
  expectToolHover(&addLatheTool(), {0.25f, 0.8f}, {0.5f, 0.5f}, 0);

  dragView(0.5f, 0.5f, 0.5f, 0.0f);
  ASSERT_EQ(lathe->point.value.count, 3) << "the press grabbed the point, adding none";
  EXPECT_NEAR(lathe->point.value[0u].x, 0.5f, 1e-5f);
  EXPECT_NEAR(lathe->point.value[0u].y, -0.5f, 1e-5f) << "moved down half a unit in the lathe's frame";
  EXPECT_NEAR(lathe->point.value[2u].y, 1.0f, 1e-5f) << "the end stays";
}

// A press that adds a line point goes on as a drag of it through the tool: the point and its model
// point follow the pointer, the twin's point follows mirrored, the pointer stays on the point. A lone
// first point is dragged too. Done ends the tool.
TEST_F(PlacementTools, TheLineToolDragsItsNewPointWithTheTwinAndThePointerOnIt) {
  g_grid->snap.value = false;  // the release's snap is the next test's
  currentScene->mode.value |= kMirrorObjectModeBit;
  pressModeToolBarButton("addNurbsLine");
  EXPECT_EQ(addNurbsLineTool().state, 1);
  EXPECT_EQ(addNurbsLineTool().model, model.get());
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), &addNurbsLineTool()) << "the armed tool shows its fields";
  dragView(0.2f, 0.1f, 0.2f, 0.2f);
  auto* line = dynamic_cast<NurbsLine*>(addNurbsLineTool().line.get());
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->point.value.count, 1);
  EXPECT_NEAR(line->point.value[0u].y, 0.2f, 1e-5f) << "a single point is dragged without a rebuild";

  clickView(0.4f, 0.1f);
  moveView(0.4f, 0.3f);
  mouse(WindowEventKind::buttonDown, pixelX(0.4f), pixelY(0.3f));
  EXPECT_EQ(editDragNode(), &addNurbsLineTool()) << "the press drags through the tool";
  for (const Vec3<float>& to : {Vec3<float>{0.45f, 0.32f, 0}, Vec3<float>{0.5f, 0.35f, 0}}) {
    moveView(to.x, to.y);
    dragMouseMove(pointerNow());
    EXPECT_NEAR(mouseViewPosition.x, line->point.value[2u].x, 1e-6f) << "the pointer stays on the point";
    EXPECT_NEAR(mouseViewPosition.y, line->point.value[2u].y, 1e-6f);
  }
  mouse(WindowEventKind::buttonUp, pixelX(0.5f), pixelY(0.35f));
  NurbsLine* twin = build<NurbsLine>(1);
  ASSERT_TRUE(twin && twin->point.value.count == 3);
  EXPECT_NEAR(line->point.value[2u].x, 0.5f, 1e-5f);
  EXPECT_NEAR(line->point.value[2u].y, 0.35f, 1e-5f);
  EXPECT_EQ(model->cp.value[unsigned(line->cpIndex.value[2u])], line->point.value[2u]);
  EXPECT_NEAR(twin->point.value[2u].x, -0.5f, 1e-5f);
  EXPECT_NEAR(twin->point.value[2u].y, 0.35f, 1e-5f);
  EXPECT_EQ(model->cp.value[unsigned(twin->cpIndex.value[2u])], twin->point.value[2u]);

  addNurbsLineTool().done.set(true);
  EXPECT_EQ(addNurbsLineTool().state, 0);
  EXPECT_FALSE(armedTools.nurbsLineClicks);
  clickView(0.6f, 0.6f);
  EXPECT_EQ(line->point.value.count, 3) << "an ended tool adds no point";
}

// With grid snapping on, a point dragged after its click goes to the grid (step 0.5) at the release,
// its twin and the model's shared points with it; a click that does not move keeps its point.
TEST_F(PlacementTools, TheLineToolsDraggedPointGoesToTheGridAtTheRelease) {
  currentScene->mode.value |= kMirrorObjectModeBit;
  pressModeToolBarButton("addNurbsLine");
  clickView(0.2f, 0.1f);
  clickView(0.4f, 0.1f);
  dragView(0.4f, 0.3f, 0.6f, 0.35f);
  auto* line = dynamic_cast<NurbsLine*>(addNurbsLineTool().line.get());
  NurbsLine* twin = build<NurbsLine>(1);
  ASSERT_TRUE(line && twin && line->point.value.count == 3 && twin->point.value.count == 3);
  EXPECT_NEAR(line->point.value[1u].x, 0.4f, 1e-5f) << "a click keeps its point";
  EXPECT_NEAR(line->point.value[1u].y, 0.1f, 1e-5f);
  EXPECT_NEAR(line->point.value[2u].x, 0.5f, 1e-5f) << "the dragged point is on the grid";
  EXPECT_NEAR(line->point.value[2u].y, 0.5f, 1e-5f);
  EXPECT_EQ(model->cp.value[unsigned(line->cpIndex.value[2u])], line->point.value[2u]);
  EXPECT_NEAR(twin->point.value[2u].x, -0.5f, 1e-5f);
  EXPECT_NEAR(twin->point.value[2u].y, 0.5f, 1e-5f);
  EXPECT_NEAR(mouseViewPosition.y, 0.5f, 1e-5f) << "the drag point stands on the snapped point";
}

// Closing the line tool's panel by its close box leaves the tool idle: the next click adds nothing.
TEST_F(PlacementTools, ClosingTheLineToolsPanelEndsItsClicks) {
  pressModeToolBarButton("addNurbsLine");
  ASSERT_TRUE(nodeControlPanel);
  ASSERT_EQ(nodeControlPanel->shownNode.get(), &addNurbsLineTool());
  nodeControlPanel->closeBox.act();
  EXPECT_EQ(addNurbsLineTool().state, 0);
  clickView(0.4f, 0.1f);
  auto* line = dynamic_cast<NurbsLine*>(addNurbsLineTool().line.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->point.value.count, 0) << "the closed tool adds no point";
}

// The freehand tool from the tool bar: a pen drag along an arc, each tablet packet with a higher
// pressure, becomes a six-point NurbsLine of the part's model whose ends sit on the stroke's ends and
// whose colours run from white to the palette colour; a press without a drag draws nothing.
TEST_F(PlacementTools, AFreehandDragBecomesAFittedNurbsLineColouredByPressure) {
  Ptr<Node> savedTool = g_drawNurbsLine;
  Ptr<Palette> savedPalette = currentPalette;
  g_drawNurbsLine = new DrawNurbsLine();
  currentPalette = new Palette();
  currentPalette->color.value = {0, 0, 1};
  DrawNurbsLine& tool = *drawNurbsLineTool();
  tool.colorPressure.value = true;
  pressModeToolBarButton("drawNurbsLine");
  ASSERT_TRUE(armedTools.drawnStroke);
  EXPECT_TRUE(g_creationToolRunning);

  auto arc = [](int i) { return Vec3<float>{0.8f * std::cos(0.05f * float(i)), 0.8f * std::sin(0.05f * float(i)), 0}; };
  g_viewWindow.penPressure = 0;
  moveView(arc(0).x, arc(0).y);
  mouse(WindowEventKind::buttonDown, pixelX(arc(0).x), pixelY(arc(0).y));
  EXPECT_EQ(tool.state(), 1);
  // The moves come as tablet packets, taken and dragged as the main loop does each frame.
  for (int i = 1; i <= 30; ++i) {
    WindowEvent packet;
    packet.kind = WindowEventKind::tabletPackets;
    packet.packets = {TabletPacket{pixelX(arc(i).x), pixelY(arc(i).y), i < 3 ? 0 : 40 * i, 0}};
    handleWindowEvent(packet);
    takeTabletPacket();
    dragMouseMove(pointerNow());
  }
  mouse(WindowEventKind::buttonUp, pixelX(arc(30).x), pixelY(arc(30).y));
  EXPECT_EQ(tool.state(), 2);
  auto* line = build<NurbsLine>(0);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->point.value.count, 6);
  const Vec3<float> first = line->point.value[0u], last = line->point.value[5u];
  EXPECT_NEAR(first.x, 0.8f, 0.01f);
  EXPECT_NEAR(first.y, 0, 0.01f);
  EXPECT_NEAR(last.x, arc(30).x, 0.01f);
  EXPECT_NEAR(last.y, arc(30).y, 0.01f);
  EXPECT_LT(strokeError(tool) / float(g_lineDrawingStroke.points.count), 0.01f);
  EXPECT_EQ(line->color.value[0u], (Color3f{1, 1, 1})) << "the first samples had no pressure";
  EXPECT_EQ(line->color.value[5u], (Color3f{0, 0, 1})) << "the last ones full pressure";
  ASSERT_EQ(selectedControlPoints.count, 1);
  EXPECT_EQ(selectedControlPoints[0u].index, 5);

  // A click without a drag records no line; the drawn one stays.
  clickView(0.1f, 0.1f);
  EXPECT_EQ(tool.state(), 0);
  EXPECT_EQ(model->build.value.count, 1);

  clearEditState();
  EXPECT_FALSE(g_creationToolRunning) << "ending the tool";
  selectedControlPoints.resize(0);
  currentPalette = savedPalette;
  g_drawNurbsLine = savedTool;
}

// With thickLine the freehand stroke becomes a ribbon patch in the line's place: three rows over the
// line's 2m - 3 columns on fresh shared points, the middle row on the line, the outer rows half the
// width to either side across the line's direction. With thickPressure a pen narrows each point's half
// width to its pressure; a mouse records no pressure, so its ribbon keeps the tool's thickness.
TEST_F(PlacementTools, WithThickLineAFreehandStrokeBecomesARibbonAroundItsLine) {
  Ptr<Node> savedTool = g_drawNurbsLine;
  struct Case {
    const char* name;
    bool pen;
  };
  for (const Case& c : {Case{"mouse", false}, Case{"pen", true}}) {
    SCOPED_TRACE(c.name);
    g_drawNurbsLine = new DrawNurbsLine();
    DrawNurbsLine& tool = *drawNurbsLineTool();
    tool.thickLine.value = true;
    tool.thickness.value = 0.1f;
    tool.thickPressure.value = true;
    const int buildsBefore = model->build.value.count;
    pressModeToolBarButton("drawNurbsLine");
    g_viewWindow.penPressure = 0;
    moveView(0.3f, 0.1f);
    mouse(WindowEventKind::buttonDown, pixelX(0.3f), pixelY(0.1f));
    for (int i = 1; i <= 30; ++i) {
      const float x = 0.3f + 0.02f * float(i);
      if (c.pen) {
        WindowEvent packet;
        packet.kind = WindowEventKind::tabletPackets;
        packet.packets = {TabletPacket{pixelX(x), pixelY(0.1f), 30 * i, 0}};
        handleWindowEvent(packet);
        takeTabletPacket();
      } else {
        moveView(x, 0.1f);
      }
      dragMouseMove(pointerNow());
    }
    mouse(WindowEventKind::buttonUp, pixelX(0.9f), pixelY(0.1f));
    ASSERT_EQ(model->build.value.count, buildsBefore + 1) << "one build: the ribbon, not the line";
    auto* ribbon = build<NurbsPatch>(buildsBefore);
    ASSERT_TRUE(ribbon && !dynamic_cast<NurbsLine*>(ribbon));
    ASSERT_EQ(ribbon, tool.tube.get());
    NurbsLine& line = *tool.line;
    ASSERT_EQ(line.point.value.count, 6);
    ASSERT_EQ(ribbon->dim.value, (Vec2<float>{9, 3}));
    ASSERT_EQ(ribbon->stem.value.count, 1);
    const M_<Vec3<float>>& points = ribbon->designPoint.value;
    const int columns[] = {0, 1, 3, 5, 7, 8};
    for (int i = 0; i < 6; ++i) {
      const Vec3<float> onLine = line.point.value[unsigned(i)];
      const Vec3<float> outer = points[unsigned(columns[i])], middle = points[unsigned(9 + columns[i])],
                        inner = points[unsigned(18 + columns[i])];
      const float half = c.pen ? 0.1f * tool.pointPressures[unsigned(i)] : 0.1f;
      EXPECT_NEAR(middle.y, onLine.y, 1e-4f) << i;
      EXPECT_NEAR(outer.y, onLine.y - half, 2e-3f) << i << ": a line along +x puts row 0 below it";
      EXPECT_NEAR(inner.y, onLine.y + half, 2e-3f) << i;
      EXPECT_NEAR(outer.x, onLine.x, 2e-3f) << i;
    }
    if (c.pen) {
      EXPECT_LT(tool.pointPressures[0u], tool.pointPressures[5u]) << "the pen pressed harder";
    }
    for (int k = 0; k < 27; ++k)
      EXPECT_EQ(model->cp.value[unsigned(ribbon->cpIndex.value[unsigned(k)])], ribbon->point.value[unsigned(k)]) << k;
    EXPECT_GT(model->cageTable.count, 0) << "the ribbon's faces are in the cage";
    clearEditState();
    // Back to the start: home mode (whose tool bar holds the freehand button) and the part selected.
    currentScene->mode.value = kHomeModeBit;
    updateModeToolBar();
    selectSceneTreeRowOf(arm);
  }
  selectedControlPoints.resize(0);
  g_drawNurbsLine = savedTool;
}

// The armed freehand tool shows in the node panel; closing that panel ends its stroke: the tool goes
// idle and its model's build cycle drops the stroke's preview from the model's lines.
TEST_F(PlacementTools, ClosingTheFreehandToolsPanelEndsItsStroke) {
  Ptr<Node> savedTool = g_drawNurbsLine;
  g_drawNurbsLine = new DrawNurbsLine();
  DrawNurbsLine& tool = *drawNurbsLineTool();
  g_editorHooks.leaveToolOfClosedPanel = leaveDrawnLineTool;
  g_editorHooks.refreshDrawnLineDisplay = refreshDrawnStrokePreview;
  pressModeToolBarButton("drawNurbsLine");
  ASSERT_TRUE(nodeControlPanel);
  ASSERT_EQ(nodeControlPanel->shownNode.get(), &tool) << "the armed tool shows its fields";
  dragView(0.8f, 0, 0, 0.8f);
  ASSERT_EQ(tool.state(), 2);
  auto linePoints = [&] {
    IndexedLineSet* lines = lineSetOf(model->lineShape.get());
    auto* coord = lines ? dynamic_cast<Coordinate*>(lines->coord.value.get()) : nullptr;
    return coord ? coord->point.value.count : -1;
  };
  model->bnspe.value = true;  // the build cycle shows the stroke while its line can be refitted
  model->runBuildCycle();
  const int shown = linePoints(), stroke = g_lineDrawingStroke.points.count;
  ASSERT_GE(stroke, 2);

  nodeControlPanel->closeBox.act();
  runUpdateStep();  // the frame after the close
  EXPECT_EQ(tool.state(), 0);
  EXPECT_EQ(linePoints(), shown - stroke) << "the stroke's preview is gone";

  model->bnspe.value = false;
  clearEditState();
  selectedControlPoints.resize(0);
  g_drawNurbsLine = savedTool;
}

}  // namespace
