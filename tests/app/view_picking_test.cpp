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
#include "model/change_path.h"
#include "model/color_effect.h"
#include "nodes/polymap.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "render/model_drawing.h"
#include "render/renderer.h"
#include "ui/tool_bar.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/app/shell_input.h"
#include "tests/model/patch_model.h"
#include "tests/render/model_builders.h"
#include "ui/poly_edit_selection.h"
#include "ui/scene_tree_list.h"
#include "render/gizmo_scene.h"
#include "ui/scene_tree_panel.h"
#include "view/control_point_selection.h"
#include "view/clue_nodes.h"
#include "view/edit_drag_state.h"
#include "view/handle_grabs.h"
#include "view/hover_state.h"
#include "view/scene_pick.h"
#include "view/view_camera.h"
#include "view/tool_seams.h"
#include "view/view_cursor.h"
#include "anim/anim.h"
#include "anim/path_tracks.h"
#include "builds/subdivision_build.h"
#include "effects/bezier_effects.h"
#include "effects/bezier_patch.h"
#include "nodes/deformers.h"
#include "anim/auto_capture.h"
#include "anim/track_bindings.h"
#include "anim/tracks.h"
#include "app/editor_hooks.h"
#include "core/edit_mode.h"
#include "nodes/interpolators.h"
#include "nodes/function.h"
#include "nodes/grid.h"
#include "nodes/node_lists.h"
#include "tests/aids/aid_fixture.h"
#include "view/transform_handles.h"
#include "core/held_keys.h"
#include "core/multi_user_joined.h"
#include "core/vertex_index.h"
#include "media/sound_nodes.h"
#include "ui/control_panel.h"
#include "ui/text_cell_commands.h"
#include "ui/window_stack.h"
#include "modelling/poly_edit_commands.h"
#include "platform/message_box.h"
#include "view/geometry_2d.h"

// The view's handle marker (view/view_mapping.h, whose editModeBits() clashes with the mode table
// of tests/app/mode_tool_bar_press.h).
Transform& handleMarker();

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
  // The Bezier patch, put in the scene and selected, keeps a rubber band (its release picked no
  // control points); a press at pixel (160, 360), view (-0.5, -0.5).
  static void pressKeepingABand(BezierPatch& bezierPatch) {
    currentScene->children.value.append(&bezierPatch);
    rebuildSceneTreeList();
    selectSceneTreeRowOf(&bezierPatch);
    g_rubberBand.inProgress = true;
    mouse(WindowEventKind::mouseMove, 160, 360);
    mouse(WindowEventKind::buttonDown, 160, 360);
  }
  // A self-mirrored immediate part of the model at full scale, its vertex (0.5, 0.5) at pixel
  // (480, 120) and its twin (-0.5, 0.5) at (160, 120), the model rebuilt and the rows made.
  Ptr<ImmediatePart> addMirroredBody() {
    Ptr<ImmediatePart> body = new ImmediatePart();
    body->name = "body";
    body->coord.value = M_<Vec3<float>>{{0, 0, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    addOwnTriangle(*body, 0, 1, 2);
    model->skeleton.value.append(body.get());
    model->scale.value = {1, 1, 1};
    prepare();
    model->runBuildCycle();
    rebuildSceneTreeList();
    return body;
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

// S is held for a pan and is also the split key. With the patch selected in modelling mode its key
// goes down without a refusal (a message box would take the press), and the press over the patch's
// point pans the view; in poly-edit mode, where the split works on parts, the patch is refused.
TEST_F(ViewDragging, SHeldOverASelectedPatchPansWithoutARefusalOutsidePolyEdit) {
  bindKey(viewShortcuts, 'S', splitTriangleImmediate);
  RecordingMessageSink messages;
  MessageSink* previous = setMessageSink(&messages);
  const Vec3<float> centre = currentScene->viewCenter;
  mouse(WindowEventKind::mouseMove, 480, 120);
  heldKeys().press('S');
  keyDown('S');
  EXPECT_TRUE(messages.requests().empty()) << "the key refuses nothing in modelling mode";
  mouse(WindowEventKind::buttonDown, 480, 120);
  EXPECT_TRUE(g_middleDrag) << "the press pans";
  mouse(WindowEventKind::mouseMove, 560, 120);
  mouse(WindowEventKind::buttonUp, 560, 120);
  EXPECT_EQ(selectedControlPoints.count, 0) << "the point under the press was not grabbed";
  EXPECT_NE(currentScene->viewCenter.x, centre.x) << "the view moved with the mouse";

  currentScene->mode.value = kPolyEditMode;
  keyDown('S');
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text, "A Part node must be selected for this command");
  heldKeys().clear();
  setMessageSink(previous);
}

// In poly edit mode a self-mirrored immediate part: (0.5, 0.5) shows at pixel (480, 120), its twin
// (-0.5, 0.5) at (160, 120).
TEST_F(ViewDragging, APressAndMovesDragAPartVertexAndItsMirrorTwin) {
  Ptr<ImmediatePart> body = addMirroredBody();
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

// The edge commands work where the press picked: a white square of two triangles, (0 1 2) and
// (0 2 3), its corner (-0.5, 0.5) at pixel (160, 120). The selection starts on triangle 0 at vertex 0; the press
// on vertex 3 picks corner 2 of triangle 1, and S splits the edge from it to vertex 0 at (-0.5, 0).
TEST_F(ViewDragging, APressedVertexTakesTheSelectedEdgeThatSSplits) {
  Ptr<ImmediatePart> square = new ImmediatePart();
  square->name = "square";
  square->coord.value = M_<Vec3<float>>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  addOwnTriangle(*square, 0, 1, 2);
  addOwnTriangle(*square, 0, 2, 3);
  for (S_Triangle& triangle : square->triangles)
    for (S_Corner& corner : triangle.corners) corner.effectIndex = corner.vertex;  // the split blends colours
  const Color3f white{1, 1, 1};
  model->effect.set(Ptr<Node>(colorEffect({white, white, white, white})));
  model->skeleton.value.append(square.get());
  model->scale.value = {1, 1, 1};
  prepare();
  model->runBuildCycle();
  rebuildSceneTreeList();
  selectSceneTreeRowOf(square.get());
  currentScene->mode.value = kPolyEditMode;
  bindKey(viewShortcuts, 'S', splitTriangleImmediate);
  model->selectedVertex = 0;
  refreshPolyEditSelection();
  ASSERT_EQ(model->triangleArt.get(), square.get());
  ASSERT_EQ(model->selectedTriangle, 0);

  mouse(WindowEventKind::mouseMove, 160, 120);
  mouse(WindowEventKind::buttonDown, 160, 120);
  mouse(WindowEventKind::buttonUp, 160, 120);
  EXPECT_EQ(model->selectedVertex, 3);
  ASSERT_EQ(model->selectedTriangle, 1) << "the outline moves to the picked triangle";
  EXPECT_EQ(model->selectedCorner, 2);
  EXPECT_EQ((*square->fieldInts())[0u], 3) << "the panel shows the picked vertex";

  keyDown('S');
  ASSERT_EQ(square->coord.value.count, 5);
  EXPECT_EQ(square->coord.value[4u], (Vec3<float>{-0.5f, 0, 0})) << "the picked edge is split, not the one before";
  EXPECT_EQ(square->triangles.count, 3);
}

// A part made from the sheet by a Stem (the model's parts come from its patches): the pressed vertex
// at the sheet's middle, model point (1, 1) at pixel (480, 120), slides along the surface with the
// mouse; each step starts from its place on the patch.
TEST_F(ViewDragging, APressedVertexOfAPatchPartSlidesOverItsPatch) {
  Part& skin = addTop("skin", 0);
  addStem(*patch, skin, 2, 2);
  prepare();
  model->bnspe.set(true);  // the parts are made from the patches: the Stem meshes the skin
  model->runBuildCycle();
  rebuildSceneTreeList();
  selectSceneTreeRowOf(&skin);
  currentScene->mode.value = kPolyEditMode;
  ASSERT_GT(skin.uvCoord.value.count, 0) << "the Stem made the part's vertices";

  mouse(WindowEventKind::mouseMove, 480, 120);
  mouse(WindowEventKind::buttonDown, 480, 120);
  ASSERT_TRUE(editDragActive);
  const int vertex = model->selectedVertex;
  ASSERT_GE(vertex, 0);
  ASSERT_LT(vertex, skin.uvCoord.value.count);
  EXPECT_NEAR(skin.uvCoord.value[unsigned(vertex)].x, 0.5f, 1e-4f) << "the middle vertex was pressed";
  mouse(WindowEventKind::mouseMove, 520, 120);
  mouse(WindowEventKind::mouseMove, 560, 120);
  mouse(WindowEventKind::buttonUp, 560, 120);
  runUpdateStep();  // the frame after the drag
  EXPECT_NEAR(skin.uvCoord.value[unsigned(vertex)].x, 0.75f, 1e-3f);
  EXPECT_NEAR(skin.uvCoord.value[unsigned(vertex)].y, 0.5f, 1e-3f);
  EXPECT_NEAR(skin.coord.value[unsigned(vertex)].x, 1.5f, 2e-3f) << "the build cycle placed it on the surface";
  EXPECT_NEAR(skin.coord.value[unsigned(vertex)].y, 1, 2e-3f);
}

// A part the build cycle lays from a map (the model keeps no meshes of its own): the map's middle point
// (0.5, 0.5) lies on the sheet at model point (1, 1), pixel (480, 120). Dragged to pixel (560, 120),
// a Stem's map point moves to the sheet's (0.75, 0.5) and the cycle lays the vertex there. A flat
// map's point takes the mouse's place; a Stem mirrored onto itself lays its image at x < 0, whose
// vertex moves its own map point, kept on the centre line. A Polymap's map keeps its points, and the
// cycle lays the vertex where it was.
TEST_F(ViewDragging, ADraggedVertexOfAGeneratedPartMovesItsPlaceOnTheBuildsMap) {
  Ptr<ColorEffect> colours = new ColorEffect();
  model->effect.set(Ptr<Node>(colours.get()));
  const M_<Vec2<float>> map{{0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 1}};
  const M_<int> triangles{0, 1, 2, 0, 2, 3};
  const M_<Color3f> white{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  currentScene->mode.value = kPolyEditMode;
  // The vertex at the pressed pixel dragged to the release pixel; where it is afterwards.
  auto drag = [&](Part& part, int fromX, int fromY, int toX, int toY) {
    model->runBuildCycle();
    rebuildSceneTreeList();
    selectSceneTreeRowOf(&part);
    mouse(WindowEventKind::mouseMove, fromX, fromY);
    mouse(WindowEventKind::buttonDown, fromX, fromY);
    EXPECT_TRUE(editDragActive);
    const int vertex = model->selectedVertex;
    mouse(WindowEventKind::mouseMove, (fromX + toX) / 2, (fromY + toY) / 2);
    mouse(WindowEventKind::mouseMove, toX, toY);
    mouse(WindowEventKind::buttonUp, toX, toY);
    return part.coord.value[unsigned(vertex)];
  };

  Part& skin = addTop("skin", 0);
  Stem& stem = addStem(*patch, skin, 1, 1);
  stem.store.value = true;
  stem.coordIndex.value = triangles;
  stem.color.value = white;
  prepare();
  struct Case {
    bool mould, mirror;
    int fromX, fromY, toX, toY;
    Vec2<float> mapPoint;
    Vec3<float> vertex;
  };
  const Case cases[] = {
      {true, false, 480, 120, 560, 120, {0.75f, 0.5f}, {1.5f, 1, 0}},
      {false, false, 400, 180, 440, 180, {0.75f, 0.5f}, {0.75f, 0.5f, 0}},
      // The sheet moved to x -1 .. 1 below: the map point (0.75, 0.5) at model (0.5, 1), pixel
      // (400, 120), its image at (-0.5, 1), pixel (240, 120); the middle point at pixel (320, 120).
      {true, true, 240, 120, 240, 60, {0.75f, 0.75f}, {-0.5f, 1.5f, 0}},
      {true, true, 320, 120, 360, 60, {0.5f, 0.75f}, {0, 1.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromX);
    stem.mould.value = c.mould;
    stem.mirror.value = c.mirror;
    stem.coord.value = map;
    if (c.mirror && c.fromX == 240) stem.coord.value[2u] = {0.75f, 0.5f};
    if (c.mirror && patch->designPoint.value[0u].x == 0) {
      for (Vec3<float>& p : patch->designPoint.value) p.x -= 1;
      patch->weightPoints();
      prepare();
    }
    const Vec3<float> moved = drag(skin, c.fromX, c.fromY, c.toX, c.toY);
    EXPECT_NEAR(stem.coord.value[2u].x, c.mapPoint.x, 1e-3f);
    EXPECT_NEAR(stem.coord.value[2u].y, c.mapPoint.y, 1e-3f);
    EXPECT_EQ(stem.coord.value[1u], (Vec2<float>{1, 0})) << "the other map points stay";
    EXPECT_NEAR(moved.x, c.vertex.x, 2e-3f) << "the build cycle laid the vertex at its new place";
    EXPECT_NEAR(moved.y, c.vertex.y, 2e-3f);
  }
  for (Vec3<float>& p : patch->designPoint.value) p.x += 1;
  patch->weightPoints();

  // The sheet under a Polymap instead (it registers the sheet as its surface), into a part of its own.
  patch->stem.value.resize(0);
  model->build.value.resize(0);
  model->skeleton.value.resize(0);
  Part& laid = addTop("laid", 0);
  Ptr<Polymap> polymap = new Polymap();
  polymap->coord.value = map;
  polymap->coordIndex.value = triangles;
  polymap->color.value = white;
  polymap->surface.value.append(patch);
  polymap->part.value = &laid;
  polymap->update();
  model->build.value.append(polymap.get());
  prepare();
  const Vec3<float> kept = drag(laid, 480, 120, 560, 120);
  EXPECT_EQ(polymap->coord.value, map);
  EXPECT_NEAR(kept.x, 1, 2e-3f) << "the cycle ran and laid the vertex where the map has it";
  EXPECT_NEAR(kept.y, 1, 2e-3f);
  model->build.value.resize(0);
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

// Over a control point of the selected patch in modelling mode several steps of the press could
// act; the first that applies takes the press and the later ones never run: a pan already running
// takes nothing, the navigation keys come before the patch click, and within the patch click the
// Delete key's line insert comes before the rubber band, which comes before the grab of the point.
TEST_F(ViewPicking, OverAControlPointThePressTakesTheFirstStepThatApplies) {
  struct Outcome {
    bool grabbed, band, turn, rollOrZoom, pan;
    bool operator==(const Outcome&) const = default;
  };
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool panRunning;
    Outcome expected;
  };
  const Case cases[] = {
      {"nothing held: the point is grabbed", {}, false, {true, false, false, false, false}},
      {"a pan running: nothing at all", {}, true, {false, false, false, false, true}},
      {"D: the turn before the point", {'D'}, false, {false, false, true, false, false}},
      {"Alt: the roll or zoom before the point", {vkLeftAlt}, false, {false, false, false, true, false}},
      {"Shift: the band before the point", {vkLeftShift}, false, {false, true, false, false, false}},
      {"Delete with Shift: the line insert before the band", {vkDelete, vkLeftShift}, false,
       {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    heldKeys().clear();
    mouse(WindowEventKind::mouseMove, 480, 120);  // the hover finds point 4
    for (int key : c.keys) heldKeys().press(key);
    g_middleDrag = c.panRunning;
    mouse(WindowEventKind::buttonDown, 480, 120);
    const Outcome got{selectedControlPoints.count == 1 && editDragActive, g_viewDrag.rubberBandRunning,
                      g_rightDrag, g_altDragPending, g_middleDrag};
    EXPECT_TRUE(got == c.expected) << c.what;
    mouse(WindowEventKind::buttonUp, 480, 120);
    g_middleDrag = false;
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
  }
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

// The selected node's handles by class, each with its handle 1 at the view point (-0.5, -0.5),
// pixel (160, 360) (a Bezier tape's profile stands up the view's y axis: (0, -0.5), pixel (320,
// 360)): the press grabs it (its index recorded, the drag started); a miss stops the press on a
// subdivision, a track or a Bezier node and pans on a coordinate effect.
TEST_F(ViewDragging, APressGrabsTheSelectedNodesHandleByItsClass) {
  installEditorHooks();
  g_editorHooks.setViewCursor = setWindowCursor;
  Ptr<Subdivision> subdivision = new Subdivision();
  subdivision->point.value = M_<Vec3<float>>{{0, 0, 0}, {-0.5f, -0.5f, 0}};
  Ptr<ECScale> effect = new ECScale();
  effect->location.value = {-0.25f, 0, 0};
  effect->point.value = M_<Vec2<float>>{{0, 0}, {-0.25f, -0.5f}};
  Ptr<NurbsTrack> track = new NurbsTrack();
  track->keyValue.value = M_<Vec3<float>>{{0.8f, -0.8f, 0}, {-0.5f, -0.5f, 0}};
  Ptr<BezierPatch> bezierPatch = new BezierPatch();  // one patch of 2 x 2 points: zone 0
  bezierPatch->point.value = M_<Vec3<float>>{{0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
  ASSERT_GE(bezierPatch->fieldInts()->count, 4);
  (*bezierPatch->fieldInts())[3u] = 9;  // a selected patch the grab replaces
  Ptr<BezierTape> tape = new BezierTape();
  tape->point.value = M_<Vec2<float>>{{0, 0.8f}, {0, -0.5f}};
  const struct {
    Node* node;
    int slot;
    bool pansOnMiss;
    int px;
  } cases[] = {{subdivision.get(), 0, false, 160}, {effect.get(), 0, true, 160}, {bezierPatch.get(), 0, false, 160},
               {tape.get(), 0, false, 320}, {track.get(), 1, false, 160}};
  for (const auto& c : cases) {
    currentScene->children.value.append(c.node);
    rebuildSceneTreeList();
    selectSceneTreeRowOf(c.node);
    mouse(WindowEventKind::mouseMove, c.px, 360);
    mouse(WindowEventKind::buttonDown, c.px, 360);
    EXPECT_TRUE(editDragActive) << c.node->typeId();
    ASSERT_TRUE(c.node->fieldInts());
    EXPECT_EQ((*c.node->fieldInts())[unsigned(c.slot)], 1) << c.node->typeId();
    if (c.node == bezierPatch.get()) {
      EXPECT_EQ((*c.node->fieldInts())[3u], 0) << "the zone holding the point";
    }
    mouse(WindowEventKind::buttonUp, c.px, 360);
    mouse(WindowEventKind::mouseMove, 100, 60);
    mouse(WindowEventKind::buttonDown, 100, 60);
    EXPECT_EQ(g_middleDrag, c.pansOnMiss) << c.node->typeId();
    mouse(WindowEventKind::buttonUp, 100, 60);
  }
  // A grabbed key of the track, the last selected, follows the mouse.
  mouse(WindowEventKind::mouseMove, 160, 360);
  mouse(WindowEventKind::buttonDown, 160, 360);
  mouse(WindowEventKind::mouseMove, 240, 360);
  mouse(WindowEventKind::buttonUp, 240, 360);
  EXPECT_EQ(track->keyValue.value[1u], (Vec3<float>{-0.25f, -0.5f, 0}));
}

// The sound nodes and the harmonic patch lie above the view: the press reaches their handles
// through the hook table. Handle 1 of each stands at the view point (-0.5, -0.5), pixel (160, 360):
// an envelope's curve shows y at a tenth, a harmonic patch's point divided by its weight. A miss
// ends the press too (no pan).
TEST_F(ViewDragging, APressGrabsASoundNodesOrHarmonicPatchsHandle) {
  installEditorHooks();
  g_editorHooks.setViewCursor = setWindowCursor;
  Ptr<Envelope> envelope = new Envelope();
  envelope->point.value = M_<Vec2<float>>{{0, 1}, {-0.5f, -5}};
  Ptr<HarmonicPatch> harmonic = new HarmonicPatch();
  harmonic->point.value = M_<Vec3<float>>{{0.8f, 0.8f, 0}, {-1, -1, 0}};
  harmonic->weight.value = M_<float>{1, 2};
  for (Node* node : {static_cast<Node*>(envelope.get()), static_cast<Node*>(harmonic.get())}) {
    currentScene->children.value.append(node);
    rebuildSceneTreeList();
    selectSceneTreeRowOf(node);
    mouse(WindowEventKind::mouseMove, 160, 360);
    mouse(WindowEventKind::buttonDown, 160, 360);
    EXPECT_TRUE(editDragActive) << node->typeId();
    ASSERT_TRUE(node->fieldInts());
    EXPECT_EQ((*node->fieldInts())[0u], 1) << node->typeId();
    EXPECT_EQ(pickedNode, node) << "the moves go to the node";
    mouse(WindowEventKind::buttonUp, 160, 360);
    mouse(WindowEventKind::mouseMove, 100, 60);
    mouse(WindowEventKind::buttonDown, 100, 60);
    EXPECT_FALSE(editDragActive) << node->typeId();
    EXPECT_FALSE(g_middleDrag) << "a miss does not pan";
    mouse(WindowEventKind::buttonUp, 100, 60);
  }
}

// A Bezier patch whose rubber band the release left standing (no control points are picked on
// it): the next press starts the band again at the mouse instead of grabbing a point, and the drag
// stretches it.
TEST_F(ViewDragging, APressOnABezierPatchKeepingARubberBandStartsTheBandAgain) {
  installEditorHooks();
  g_editorHooks.setViewCursor = setWindowCursor;
  Ptr<BezierPatch> bezierPatch = new BezierPatch();
  bezierPatch->point.value = M_<Vec3<float>>{{0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
  pressKeepingABand(*bezierPatch);
  EXPECT_FALSE(editDragActive) << "no point is grabbed";
  EXPECT_EQ((*bezierPatch->fieldInts())[0u], 0);
  EXPECT_TRUE(g_viewDrag.rubberBandRunning);
  EXPECT_FLOAT_EQ(selectionRectangle.x0, -0.5f);
  EXPECT_FLOAT_EQ(selectionRectangle.y0, -0.5f);
  mouse(WindowEventKind::mouseMove, 320, 240);
  EXPECT_FLOAT_EQ(selectionRectangle.x1, 0) << "the band's second corner follows";
  EXPECT_FLOAT_EQ(selectionRectangle.y1, 0);
  mouse(WindowEventKind::buttonUp, 320, 240);
  selectionRectangle = SelectionRectangle{};
}

// A click on the patch's row in the scene tree window selects it and shows its cage over the model.
TEST_F(ViewDragging, AClickOnAPatchRowOfTheSceneTreeShowsItsCage) {
  const bool gizmosBuilt = bool(g_aidLineHolder);  // a test before may have run the start-up
  buildGizmoScene();
  selectSceneTreeRowOf(model.get());
  g_shownAid = nullptr;
  sceneTreeWindow = new SceneTree;
  sceneTreeWindow->x = 100;
  sceneTreeWindow->y = 50;
  showWindowOnTop(sceneTreeWindow.get());
  int visible = -1;
  for (int v = 0; v < visibleSceneTreeRows.count; ++v)
    if (visibleSceneTreeRows[unsigned(v)].node.get() == patch) visible = v;
  ASSERT_GE(visible, 0);
  const int depth = visibleSceneTreeRows[unsigned(visible)].depth;
  sceneTreeWindow->leftDown(sceneTreeWindow->x + 16 * depth + 40,
                            sceneTreeWindow->y + kSceneTreeTitleHeight + kSceneTreeRowHeight * visible + 4);
  EXPECT_EQ(selectedNodeIfAny(), patch);
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
  if (nodeControlPanel) closeWindow(nodeControlPanel.get());
  closeWindow(sceneTreeWindow.get());
  sceneTreeWindow.release();
  nodeControlPanel.release();
  g_shownAid = nullptr;
  if (!gizmosBuilt) releaseGizmoScene();
}

// Two cells side by side, three points a row, two rows; the first cell's handle in row 0 (point 1)
// was typed out of step with the second cell's (point 7) across their shared corner (points 2, 6).
// A band released on the patch, its selected point being that handle, mirrors the pair again.
TEST_F(ViewDragging, ABandReleasedOnABezierPatchMirrorsItsSeamHandlesAgain) {
  installEditorHooks();
  Ptr<BezierPatch> bezierPatch = new BezierPatch();
  bezierPatch->point.value.resize(0);
  for (float x0 : {-0.5f, 0.5f})
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) bezierPatch->point.value.append(Vec3<float>{x0 + c / 2.0f, r / 2.0f, 0});
  bezierPatch->dim.value = M_<Vec2<float>>{{3, 2}, {3, 2}};
  bezierPatch->zone.value = M_<Vec2<float>>{{0, 0}, {1, 0}};
  bezierPatch->update();
  ASSERT_TRUE(bezierPatch->valid());
  bezierPatch->point.value[1] = {0, 0, 0.25f};
  (*bezierPatch->fieldInts())[0] = 1;
  pressKeepingABand(*bezierPatch);
  mouse(WindowEventKind::mouseMove, 200, 300);
  EXPECT_EQ(bezierPatch->point.value[7u], (Vec3<float>{1, 0, 0})) << "nothing moves while the band runs";
  mouse(WindowEventKind::buttonUp, 200, 300);
  EXPECT_EQ(bezierPatch->point.value[7u], (Vec3<float>{1, 0, -0.25f})) << "mirrored through the corner";
  EXPECT_EQ(bezierPatch->point.value[1u], (Vec3<float>{0, 0, 0.25f})) << "the selected handle stays";
  EXPECT_EQ(bezierPatch->point.value[6u], (Vec3<float>{0.5f, 0, 0})) << "the corner stays";
  selectionRectangle = SelectionRectangle{};
}

// A press on a part's vertex, the sheet's row selected: (0.5, 0.5) shows at pixel (480, 120), away
// from the part's joint at the origin. In home mode (Shift held, or the press pans) it does nothing
// unless a multi-user world is joined; then the vertex drag starts as in poly edit mode. With an
// animation shown in a panel and an x-ray model the press only selects the part (a press on the
// selected part does nothing); a vertex among the selected ones is dragged.
class PickedPartPresses : public ViewDragging {
 protected:
  void SetUp() override {
    ViewDragging::SetUp();
    installEditorHooks();
    g_editorHooks.setViewCursor = setWindowCursor;
    body = addMirroredBody();
    selectSceneTreeRowOf(patch);
  }
  void TearDown() override {
    heldKeys().clear();
    g_multiUserJoined = false;
    if (animPanel) closeWindow(animPanel.get());
    ViewDragging::TearDown();
  }
  static void pressOnVertex() {
    mouse(WindowEventKind::mouseMove, 480, 120);
    mouse(WindowEventKind::buttonDown, 480, 120);
  }
  static void release() { mouse(WindowEventKind::buttonUp, 480, 120); }
  // An animation shown in a control panel, out of the view's way.
  void showAnimation() {
    anim = new Anim();
    animPanel = new ControlPanel();
    animPanel->x = 2000;
    animPanel->y = 2000;
    animPanel->shownNode = anim.get();
    showWindowOnTop(animPanel.get());
    ASSERT_EQ(activeAnim(), anim.get());
  }

  Ptr<ImmediatePart> body;
  Ptr<Anim> anim;
  Ptr<ControlPanel> animPanel;
};

TEST_F(PickedPartPresses, InHomeModeAPressOnAPartDragsOnlyInAJoinedWorld) {
  currentScene->mode.value = 0x1;
  heldKeys().press(vkLeftShift);
  pressOnVertex();
  EXPECT_FALSE(editDragActive);
  EXPECT_EQ(selectedNodeIfAny(), patch) << "the press changes nothing";
  release();

  g_multiUserJoined = true;
  pressOnVertex();
  EXPECT_TRUE(editDragActive) << "the vertex drag starts";
  EXPECT_EQ(selectedNodeIfAny(), body.get());
  EXPECT_EQ(model->selectedVertex, 1);
  release();
}

TEST_F(PickedPartPresses, WithAnAnimationShownAnXRayPartIsSelectedUntilItsVertexIsSelected) {
  currentScene->mode.value = kPolyEditMode | 0x100000;  // the animation panel's toggle lets the pick through
  model->xRay.value = true;
  showAnimation();
  pressOnVertex();
  EXPECT_FALSE(editDragActive) << "the part is only selected";
  EXPECT_EQ(selectedNodeIfAny(), body.get());
  release();
  pressOnVertex();
  EXPECT_FALSE(editDragActive) << "the selected part stays as it is";
  release();

  selectedVertices.append(S_VertexIndex{body.get(), 1, 0});  // as a rubber band selects it
  pressOnVertex();
  EXPECT_TRUE(editDragActive) << "a selected vertex starts its drag";
  release();
}

// With points sharing screen positions the click picks through a square of 0.02 around the mouse
// instead of the hover: the corner point (0, 0) of the sheet at full scale, pixel (320, 240), is
// picked from 3 pixels away, the mouse goes onto it and the move drags it; a click with no point in
// the square picks nothing and does not pan.
TEST_F(ViewDragging, WithSharedScreenPositionsTheClickPicksThroughASmallSquare) {
  installEditorHooks();
  g_editorHooks.setViewCursor = setWindowCursor;
  g_transformCP->sameScreenPosition.value = true;
  model->scale.value = {1, 1, 1};
  prepare();
  patch->cage.value = true;  // the pick takes the points of shown cages
  mouse(WindowEventKind::mouseMove, 323, 241);
  mouse(WindowEventKind::buttonDown, 323, 241);
  ASSERT_EQ(selectedControlPoints.count, 1);
  EXPECT_EQ(selectedControlPoints[0u].index, 0);
  EXPECT_EQ(mouseViewPosition, (Vec3<float>{0, 0, 0})) << "the mouse goes onto the point";
  ASSERT_TRUE(editDragActive);
  mouse(WindowEventKind::mouseMove, 403, 241);
  mouse(WindowEventKind::buttonUp, 403, 241);
  EXPECT_NEAR(patch->designPoint.value[0u].x, 83 / 320.0f, 1e-4f);
  EXPECT_NEAR(patch->designPoint.value[0u].y, -1 / 240.0f, 1e-4f);

  mouse(WindowEventKind::mouseMove, 400, 60);
  mouse(WindowEventKind::buttonDown, 400, 60);
  EXPECT_EQ(selectedControlPoints.count, 0);
  EXPECT_FALSE(g_middleDrag) << "the click was taken";
  mouse(WindowEventKind::buttonUp, 400, 60);
}

// Animation mode with an animation open: the lever stands around the selected body, whose joint is
// at the origin; its handles lie at (0.5, 0) and (0, 0.5), pixels (480, 240) and (320, 120). The arm
// below the body has its joint at (0.5, 0.5).
class AnimLeverPresses : public ViewDragging {
 protected:
  void SetUp() override {
    ViewDragging::SetUp();
    installEditorHooks();
    g_editorHooks.setViewCursor = setWindowCursor;
    g_editorHooks.activeAnim = [] { return static_cast<Node*>(openAnim().get()); };
    makeGizmoPieces();
    savedLever = g_animLever;
    g_animLever = new AnimLever();
    body = new ImmediatePart();
    body->name = "body";
    body->coord.value = M_<Vec3<float>>{{-0.2f, -0.2f, 0}, {0.2f, -0.2f, 0}, {0, 0.2f, 0}};
    addOwnTriangle(*body, 0, 1, 2);
    arm = new ImmediatePart();
    arm->name = "arm";
    arm->pivotPoint.value = {0.5f, 0.5f, 0};
    body->part.value.append(arm.get());
    model->skeleton.value.append(body.get());
    model->scale.value = {1, 1, 1};
    prepare();
    model->runBuildCycle();
    openAnim() = new Anim();
    // In the scene, so the tracks keying adds are compiled into its frame function.
    currentScene->children.value.append(openAnim().get());
    rebuildSceneTreeList();
    currentScene->mode.value = kAnimationModeBit;
    select(*body);
  }
  void TearDown() override {
    heldKeys().clear();
    g_autoCapture = true;
    dropGizmoPieces();
    openAnim() = nullptr;
    g_animLever = savedLever;
    ViewDragging::TearDown();
    scriptFunctions.releaseStorage();
    scriptMemberFunctions.releaseStorage();
  }
  static Ptr<Anim>& openAnim() {
    static Ptr<Anim> anim;
    return anim;
  }
  static void select(Art& part) {
    selectSceneTreeRowOf(&part);
    resetAnimLever();
    part.showAid();
  }
  static void drag(std::vector<std::pair<int, int>> points) {
    mouse(WindowEventKind::mouseMove, points[0].first, points[0].second);
    mouse(WindowEventKind::buttonDown, points[0].first, points[0].second);
    ASSERT_TRUE(editDragActive) << "the press grabs";
    for (std::size_t i = 1; i < points.size(); ++i)
      mouse(WindowEventKind::mouseMove, points[i].first, points[i].second);
    mouse(WindowEventKind::buttonUp, points.back().first, points.back().second);
  }

  Ptr<AnimLever> savedLever;
  Ptr<ImmediatePart> body, arm;
};

// The handle is turned round the body a quarter turn in two steps of 45 degrees: each step turns the
// body by the handle's turn since the step before, the other handle follows the lever, and the
// release keys the rotation in the open animation.
TEST_F(AnimLeverPresses, AHandleDragTurnsThePartAndTheReleaseKeysItsRotation) {
  ASSERT_EQ(g_shownAid, g_animLever.get()) << "the lever stands around the selected part";
  ASSERT_EQ(g_animLever->handlePoints[0u], (Vec3<float>{0.5f, 0, 0}));
  mouse(WindowEventKind::mouseMove, 480, 240);
  EXPECT_EQ(g_partCageClue->hoverKind, 1) << "a lever handle is under the mouse";
  EXPECT_EQ(dragTarget.get(), body.get());
  mouse(WindowEventKind::buttonDown, 480, 240);
  ASSERT_TRUE(editDragActive);
  mouse(WindowEventKind::mouseMove, 400, 180);
  EXPECT_NEAR(body->rotation.value.angle, 3.14159265f / 4, 1e-4f);
  mouse(WindowEventKind::mouseMove, 320, 120);
  mouse(WindowEventKind::buttonUp, 320, 120);
  EXPECT_NEAR(body->rotation.value.angle, 3.14159265f / 2, 1e-4f);
  EXPECT_NEAR(body->rotation.value.z, 1, 1e-5f) << "about the view axis";
  EXPECT_NEAR(g_animLever->handlePoints[1u].x, -0.5f, 1e-4f) << "the other handle turned with the lever";
  EXPECT_NEAR(g_animLever->handlePoints[1u].y, 0, 1e-4f);
  OrientationInterpolator* track = findOrientationTrack(*openAnim(), body.get(), &body->rotation);
  ASSERT_TRUE(track) << "the turn is keyed";
  EXPECT_NEAR(track->keyValue.value[0u].angle, 3.14159265f / 2, 1e-4f);
  EXPECT_FALSE(editDragActive);
}

TEST_F(AnimLeverPresses, WithoutAutoCaptureTheTurnIsNotKeyedAndAltNavigates) {
  g_autoCapture = false;
  drag({{480, 240}, {320, 120}});
  EXPECT_NEAR(body->rotation.value.angle, 3.14159265f / 2, 1e-4f);
  EXPECT_FALSE(findOrientationTrack(*openAnim(), body.get(), &body->rotation));

  heldKeys().press(vkLeftAlt);
  mouse(WindowEventKind::mouseMove, 480, 240);
  mouse(WindowEventKind::buttonDown, 480, 240);
  EXPECT_FALSE(editDragActive) << "Alt starts a view drag instead";
  mouse(WindowEventKind::buttonUp, 480, 240);
}

// An ik-driven part takes the lever only while pinned; then the turn goes to its ikRot, keyed at once.
TEST_F(AnimLeverPresses, AnIkPartTakesTheLeverOnlyWhilePinnedAndTurnsItsIkRotation) {
  body->ik.value = true;
  body->pin.value = false;
  mouse(WindowEventKind::mouseMove, 480, 240);
  EXPECT_NE(g_partCageClue->hoverKind, 1) << "an ik part that is not pinned offers no lever";
  body->pin.value = true;
  mouse(WindowEventKind::mouseMove, 100, 400);  // the hover runs again on the next move onto the handle
  drag({{480, 240}, {320, 120}});
  EXPECT_NEAR(body->ikRot.value.angle, 3.14159265f / 2, 1e-4f);
  EXPECT_EQ(body->rotation.value, Rotation{}) << "the rotation itself stays";
  EXPECT_TRUE(findOrientationTrack(*openAnim(), body.get(), &body->ikRot)) << "the turn is keyed";
}

// In x-ray an ik part below the root is moved by its ik target: the target follows the mouse and is
// keyed, and the model's IK pass is told that the drag holds this part.
TEST_F(AnimLeverPresses, InXRayAnIkPartFollowsByItsTargetWhichTheIKPassHolds) {
  model->xRay.value = true;
  arm->ik.value = true;
  Vec3<float> armAt;
  Matrix::transformPoint(armAt, arm->worldMatrix, 0, 0, 0);
  arm->ikPos.value = armAt;
  select(*arm);
  const int px = int(std::lround(320 + 320 * armAt.x)), py = int(std::lround(240 - 240 * armAt.y));
  mouse(WindowEventKind::mouseMove, px, py);
  mouse(WindowEventKind::buttonDown, px, py);
  ASSERT_TRUE(editDragActive);
  mouse(WindowEventKind::mouseMove, px + 80, py);
  EXPECT_EQ(model->ikDragPart, arm.get());
  mouse(WindowEventKind::buttonUp, px + 80, py);
  EXPECT_NEAR(arm->ikPos.value.x, armAt.x + 0.25f, 1e-5f);
  EXPECT_NEAR(arm->ikPos.value.y, armAt.y, 1e-5f);
  EXPECT_TRUE(findPositionTrack(*openAnim(), arm.get(), &arm->ikPos)) << "the move is keyed";
}

// A clip that does not loop stops at its end in the frame's step: the lever recording into it,
// turned by a drag, goes back onto the part and is ready again; a clip it does not record into
// leaves it as it stands.
TEST_F(AnimLeverPresses, AClipStoppingAtItsEndPutsItsLeverBackOnThePart) {
  drag({{480, 240}, {320, 120}});
  ASSERT_EQ(g_animLever->target.get(), openAnim().get());
  ASSERT_NEAR(g_animLever->handlePoints[1u].x, -0.5f, 1e-4f) << "turned with the part";
  auto playToItsEnd = [](Anim& anim) {
    anim.period.value = 1;
    anim.loop.value = false;
    g_frameTime = 50;
    anim.stepFrame();  // a frame while it stands still
    anim.play.set(true);
    g_frameTime = 51.5;
    anim.stepFrame();
    EXPECT_FALSE(anim.play.value) << "stopped at its end";
  };
  Ptr<Anim> other = new Anim();
  playToItsEnd(*other);
  EXPECT_NEAR(g_animLever->handlePoints[1u].x, -0.5f, 1e-4f) << "another clip leaves the lever";

  g_animLever->ready = false;  // as while the panel plays
  playToItsEnd(*openAnim());
  EXPECT_NEAR(g_animLever->handlePoints[1u].x, 0, 1e-4f);
  EXPECT_NEAR(g_animLever->handlePoints[1u].y, 0.5f, 1e-4f);
  EXPECT_EQ(g_animLever->leverAngle.value, 0);
  EXPECT_TRUE(g_animLever->ready);
  g_frameTime = 0;
}

// The lever is placed from the part's fields as they stand, though nothing rebuilt the model since
// they changed (an animation step or a typed value).
TEST_F(AnimLeverPresses, TheLeverStandsWhereThePartsFieldsPutItNow) {
  body->translation.value = {0.25f, 0, 0};
  placeAnimationModeHandles();
  EXPECT_EQ(g_animLever->handlePoints[0u], (Vec3<float>{0.75f, 0, 0})) << "placed";
  body->translation.value = {0, 0.25f, 0};
  resetAnimLever();
  EXPECT_EQ(g_animLever->handlePoints[1u], (Vec3<float>{0, 0.75f, 0})) << "reset";
}

// In x-ray the root part's handle (its joint, at the origin) moves the part with the mouse; a part
// below it holds still while its ik is off.
TEST_F(AnimLeverPresses, InXRayThePressedRootPartFollowsTheMouseAndIsKeyed) {
  model->xRay.value = true;
  mouse(WindowEventKind::mouseMove, 320, 240);
  EXPECT_EQ(g_partCageClue->hoverKind, 2) << "the part is under the mouse";
  drag({{320, 240}, {360, 210}, {400, 180}});
  EXPECT_NEAR(body->translation.value.x, 0.25f, 1e-5f);
  EXPECT_NEAR(body->translation.value.y, 0.25f, 1e-5f);
  EXPECT_TRUE(findPositionTrack(*openAnim(), body.get(), &body->translation)) << "the move is keyed";

  select(*arm);
  Vec3<float> armAt;
  Matrix::transformPoint(armAt, arm->worldMatrix, 0, 0, 0);  // the view shows the world as it is
  const int px = int(std::lround(320 + 320 * armAt.x)), py = int(std::lround(240 - 240 * armAt.y));
  drag({{px, py}, {px + 80, py}});
  EXPECT_EQ(arm->translation.value, (Vec3<float>{0, 0, 0})) << "only the root part moves";
}

// Released with snapping on, the root part the lever moved goes to the grid before it is keyed,
// though only with auto capture on; the grabbed handle stays where the pointer let go.
TEST_F(AnimLeverPresses, TheReleaseSnapsALeverMovedPartToTheGridWithAutoCapture) {
  const Ptr<Grid> savedGrid = g_grid;
  g_grid = new Grid();
  g_grid->snap.value = true;
  g_grid->subSquares.value = 4;  // a step of 0.25
  model->xRay.value = true;
  struct Case {
    bool autoCapture;
    Vec3<float> placed;
  };
  for (const Case& c : {Case{false, {0.3f, 0.15f, 0}}, Case{true, {0.25f, 0.25f, 0}}}) {
    SCOPED_TRACE(c.autoCapture ? "auto capture" : "no auto capture");
    g_autoCapture = c.autoCapture;
    body->translation.value = {0, 0, 0};
    model->runBuildCycle();
    select(*body);
    drag({{320, 240}, {360, 220}, {416, 204}});
    EXPECT_NEAR(body->translation.value.x, c.placed.x, 1e-5f);
    EXPECT_NEAR(body->translation.value.y, c.placed.y, 1e-5f);
    EXPECT_NEAR(handleMarker().translation.value.x, 0.3f, 1e-5f) << "the handle stays at the pointer";
    EXPECT_NEAR(handleMarker().translation.value.y, 0.15f, 1e-5f);
  }
  EXPECT_TRUE(findPositionTrack(*openAnim(), body.get(), &body->translation)) << "the snapped move is keyed";
  g_grid = savedGrid;
}

// A mode that finds the lever still on show (an animation left open, an aid not yet refreshed) gives
// the lever neither the hover nor the press: the drag from its handle does not turn the part.
TEST_F(AnimLeverPresses, InAnotherModeTheLeverOnShowTurnsNothing) {
  for (int mode : {kPolyEditModeBit, kModellingModeBit, kSkeletonEditModeBit, kPaintModeBit}) {
    SCOPED_TRACE(mode);
    currentScene->mode.value = mode;
    ASSERT_EQ(g_shownAid, g_animLever.get());
    g_partCageClue->hoverKind = 0;  // an earlier lever hover may have left its kind
    mouse(WindowEventKind::mouseMove, 100, 400);
    mouse(WindowEventKind::mouseMove, 480, 240);
    EXPECT_NE(g_partCageClue->hoverKind, 1) << "no lever handle under the mouse";
    mouse(WindowEventKind::buttonDown, 480, 240);
    EXPECT_NE(pickedNode, g_animLever.get());
    mouse(WindowEventKind::mouseMove, 320, 120);
    mouse(WindowEventKind::buttonUp, 320, 120);
    EXPECT_EQ(body->rotation.value.angle, 0) << "the part did not turn";
  }
}

}  // namespace
