/*
 * Runs picks over a one-triangle model and checks which node comes back. The pick tests set the
 * mouse in view coordinates, hang nodes in currentScene or viewpointList, then call
 * pickCurrentScene or pickSceneViewpoints. Results arrive both as return values and in globals
 * such as pickWorldMatrix and pickedViewpoint. Scene mode, held keys, camera matrix and editor
 * hooks are global input too, so SetUp brings them to a known state and TearDown clears what a
 * test leaves behind.
 */
#include "view/scene_pick.h"

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/vertex_index.h"
#include "core/held_keys.h"
#include "core/node_type_registry.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "platform/keys.h"
#include "render/renderer.h"
#include "tests/model/model_fixture.h"
#include "view/hover_state.h"
#include "view/triangle_pick.h"
#include "view/view_camera.h"

namespace {

constexpr int kSelectObjectMode = 0x100;
constexpr int kPaintMode = 0x80;
constexpr int kSkeletonEdit = 0x10;

// A model whose one part holds the counter-clockwise triangle (-1, -1), (1, -1), (0, 1) at depth 0,
// in a scene seen through an identity camera in orthographic view.
class ScenePick : public ::testing::Test, public ModelFixture {
 protected:
  ScenePick() {
    // The constructor runs once per test while type registration is process-wide, so the count
    // keeps the built-in types from being registered again.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void SetUp() override {
    installPickHooks();
    currentScene = new Scene();
    perspectiveView = 0;
    cachedCameraMatrix = Matrix{};
    mouseViewPosition = {};  // the pick ray goes through the view centre
    heldKeys().clear();
    part = &addTop("body", 3);
    part->coord.value = M_<Vec3<float>>{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    addOwnTriangle(*part, 0, 1, 2);
    model->rebuildParts();
    model->rebuildVertexUserLists();
  }
  void TearDown() override {
    g_editorHooks.pickModel = nullptr;
    g_editorHooks.pickViewpoint = nullptr;
    currentScene.release();
    pickedNode = nullptr;
    pickedViewpoint = nullptr;
    viewpointModel = Ptr<Quiltex>();
    viewpointList.resize(0);
    mouseViewPosition = {};
    heldKeys().clear();
    // A vertex pick selects the vertex and takes its start; its part goes with the test.
    selectedVertices.resize(0);
    selectedControlPointStarts.resize(0);
  }

  void setMode(int mode) { currentScene->mode.value = mode; }
  void addToScene(Node* node) { currentScene->children.value.append(node); }

  // Points into the fixture's model and is set anew by SetUp for each test.
  Part* part = nullptr;
};

TEST_F(ScenePick, NestedTransformsApplyScaleRotationTranslationThenTheParents) {
  setMode(kSelectObjectMode);
  Ptr<Group> group = new Group();
  Ptr<Transform> outer = new Transform();
  outer->translation.value = {1, 0, 0};
  Ptr<Transform> inner = new Transform();
  inner->scale.value = {2, 2, 2};
  inner->rotation.value = {0, 0, 1, 0};
  inner->children.value.append(model.get());
  outer->children.value.append(inner.get());
  group->children.value.append(outer.get());
  addToScene(group.get());

  // Scaled by 2 and moved right by 1 the triangle spans x -0.75 .. 2.75 at y -1.5; unscaled it would
  // not reach that height.
  mouseViewPosition = {2.5f, -1.5f, 0};
  EXPECT_EQ(pickCurrentScene(), part);
  // Corner (1, 1, 0) doubles to (2, 2, 0) and then moves to (3, 2, 0). Moving before scaling would
  // give x = (1 + 1) * 2 = 4, so this number fixes the order. The rotation's angle is 0 and adds
  // no turn.
  Vec3<float> corner;
  Matrix::transformPoint(corner, pickWorldMatrix, 1, 1, 0);
  EXPECT_EQ(corner, (Vec3<float>{3, 2, 0}));
  Vec3<float> back;
  // The inverse has to undo the whole chain: (3 - 1) / 2 = 1 and 2 / 2 = 1.
  Matrix::transformPoint(back, pickInverseWorldMatrix, 3, 2, 0);
  EXPECT_EQ(back, (Vec3<float>{1, 1, 0}));
}

TEST_F(ScenePick, AHitEndsTheWalkForLaterSiblings) {
  setMode(kSelectObjectMode);
  ModelFixture other;
  Part& second = other.addTop("second", 3);
  second.coord.value = part->coord.value;
  addOwnTriangle(second, 0, 1, 2);
  other.model->rebuildParts();
  Ptr<Transform> moved = new Transform();
  moved->translation.value = {0, 0, 1};  // nearer the eye: it would win if it were asked
  moved->children.value.append(other.model.get());
  // The order of these two calls is the point: the unmoved model is hit first at depth 0, which
  // ends the walk although the other triangle lies at depth 1 under the same mouse.
  addToScene(model.get());
  addToScene(moved.get());

  EXPECT_EQ(pickCurrentScene(), part);
  EXPECT_EQ(pickWorldMatrix, Matrix{}) << "the second model was not asked";
}

TEST_F(ScenePick, TheEditModeChoosesTrianglesVerticesOrNothing) {
  addToScene(model.get());
  // At y -0.5 the triangle spans x -0.75 to 0.75, so (0, -0.5) lies inside it but near no corner.
  // That separates a triangle pick from a vertex pick; (1, -1) is exactly vertex 1.
  const struct {
    const char* what;
    int mode;
    bool alt;
    Vec3<float> mouse;
    bool picked;
  } cases[] = {
      {"select object: triangles", kSelectObjectMode, false, {0, -0.5f, 0}, true},
      {"plain: vertices, none near", 0, false, {0, -0.5f, 0}, false},
      {"plain: a vertex under the mouse", 0, false, {1, -1, 0}, true},
      {"paint: triangles", kPaintMode, false, {0, -0.5f, 0}, true},
      {"Alt: triangles", 0, true, {0, -0.5f, 0}, true},
      {"skeleton edit: nothing", kSkeletonEdit, true, {0, -0.5f, 0}, false},
  };
  // The rows share one scene and pickedNode is not cleared between them, so a row expecting null
  // also requires that the previous row's pick is not returned again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setMode(c.mode);
    heldKeys().clear();
    if (c.alt) heldKeys().press(vkLeftAlt);
    mouseViewPosition = c.mouse;
    EXPECT_EQ(pickCurrentScene(), c.picked ? part : nullptr);
  }
}

TEST_F(ScenePick, AViewpointIsPickedByTheCameraModelWhereItStands) {
  setMode(kSelectObjectMode);
  viewpointModel = model;
  Ptr<Viewpoint> viewpoint = new Viewpoint();
  viewpoint->position.value = {10, 0, 0};
  viewpointList.append(viewpoint.get());

  // With its origin at x 10 the triangle is hit from 9.25 to 10.75 at this height. A hit at x 0
  // would mean the viewpoint's position was left out.
  mouseViewPosition = {0, -0.5f, 0};
  EXPECT_EQ(pickSceneViewpoints(), nullptr) << "the camera model stands at x 10";
  mouseViewPosition = {10, -0.5f, 0};
  EXPECT_EQ(pickSceneViewpoints(), viewpoint.get());
  EXPECT_EQ(pickedViewpoint, viewpoint.get());
}

TEST_F(ScenePick, APoseResetTurnsThePartsBack) {
  part->rotation.value = {0, 0, 1, 1};
  addToScene(model.get());
  // The reset starts at the scene and has to reach a part inside a child model.
  currentScene->resetTransforms();
  EXPECT_EQ(part->rotation.value, Rotation{});
}

}  // namespace
