// The bone tool in the running shell: armed from the skeleton bar, a click away from the bones adds
// a child part at the mouse, and a click on a bone inserts a joint that keeps the child in place.

#include <gtest/gtest.h>

#include "app/tool_bars.h"
#include "commands/selection_state.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "modelling/creation_tool_actions.h"
#include "nodes/creation_tools.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/app/shell_input.h"
#include "tests/model/model_fixture.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "ui/tool_bar.h"
#include "view/add_bone.h"
#include "view/handle_hover.h"
#include "view/clue_nodes.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/tool_seams.h"
#include "view/view_camera.h"

namespace {

// A hip at the origin with a knee one unit below; the hip's row selected in skeleton mode with the
// x-ray on. With no device the view point (x, y) shows at pixel (320 + 320 x, 240 - 240 y).
class BoneTool : public ShellInput, public ModelFixture {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    perspectiveView = false;
    g_projectionMatrix = DeviceMatrix{};
    g_viewMatrix = DeviceMatrix{};
    hip = &addTop("hip", 0);
    knee = &addChild(*hip, "knee", 0);
    knee->pivotPoint.value = {0, -1, 0};
    currentScene->children.value.append(model.get());
    model->rebuildParts();
    model->xRay.value = true;
    rebuildSceneTreeList();
    selectSceneTreeRowOf(hip);
    currentScene->mode.value = kSkeletonEditModeBit;
    buildToolBars();
    placeToolBars(480);
    showWindowOnTop(g_modeToolBar.get());
    updateModeToolBar();
    savedAction = g_editorHooks.optionNodeAction;
    g_editorHooks.optionNodeAction = runCreationToolAction;  // the tool's done, as the shell fills it
  }
  void TearDown() override {
    g_editorHooks.optionNodeAction = savedAction;
    g_dragWithDescendants = false;
    // The clues hold the model they stood for; it goes with the test.
    g_partClue->model.release();
    g_partCageClue->model.release();
    clearEditState();
    resetHoverState();
    releaseToolBars();
    mouseViewPosition = {};
    hoveredBone = {};
    endViewDrag();
    g_rebuiltNodes.releaseStorage();
    ShellInput::TearDown();
    // The rows hold the scene; left to the end of the program, its parts would outlive it.
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }
  static void click(float x, float y) {
    const int px = int(320 + 320 * x), py = int(240 - 240 * y);
    // The node panel showing the tool keeps the size an earlier test gave it: below the clicked
    // points it takes none of the clicks.
    if (nodeControlPanel) nodeControlPanel->moveTo(0, 420);
    mouse(WindowEventKind::mouseMove, px, py);
    mouse(WindowEventKind::buttonDown, px, py);
    mouse(WindowEventKind::buttonUp, px, py);
  }
  Art* child(Art& parent, int i) const { return asPart(parent.part.value[unsigned(i)].get()); }

  bool (*savedAction)(Node*, int) = nullptr;
  Art* hip = nullptr;
  Art* knee = nullptr;
};

TEST_F(BoneTool, AClickAwayFromTheBonesAddsAChildPartAtTheMouse) {
  pressModeToolBarButton("setAddBoneMode");
  ASSERT_EQ(addBoneToolState(), 1);
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), &addBoneTool()) << "the armed tool shows its done button";
  EXPECT_TRUE(g_creationToolRunning);
  click(0.5f, 0.25f);
  ASSERT_EQ(hip->part.value.count, 2);
  Art* bone = child(*hip, 1);
  ASSERT_NE(bone, nullptr);
  EXPECT_NE(dynamic_cast<Part*>(bone), nullptr) << "a Part under a Part";
  EXPECT_NEAR(bone->pivotPoint.value.x, 0.5f, 0.01f);
  EXPECT_NEAR(bone->pivotPoint.value.y, 0.25f, 0.01f);
  EXPECT_EQ(selectedNodeIfAny(), bone) << "the new part is selected";
  EXPECT_EQ(dragTarget.get(), bone);

  addBoneTool().done.set(true);
  EXPECT_EQ(addBoneToolState(), 0) << "done ends the tool and its clicks";
  EXPECT_FALSE(armedTools.any());
  EXPECT_FALSE(g_creationToolRunning);
  click(-0.5f, 0.25f);
  EXPECT_EQ(hip->part.value.count, 2);
}

// The press that adds a bone goes on to grab it: its joint follows the mouse until the release.
TEST_F(BoneTool, ThePressThatAddsABoneDragsItsJointToTheRelease) {
  pressModeToolBarButton("setAddBoneMode");
  if (nodeControlPanel) nodeControlPanel->moveTo(0, 420);
  mouse(WindowEventKind::mouseMove, 480, 180);  // view (0.5, 0.25)
  mouse(WindowEventKind::buttonDown, 480, 180);
  ASSERT_EQ(hip->part.value.count, 2);
  Art* bone = child(*hip, 1);
  EXPECT_TRUE(editDragActive) << "the new joint is grabbed by the same press";
  EXPECT_EQ(selectedNodeIfAny(), bone);
  mouse(WindowEventKind::mouseMove, 560, 120);  // view (0.75, 0.5)
  mouse(WindowEventKind::buttonUp, 560, 120);
  EXPECT_NEAR(bone->pivotPoint.value.x, 0.75f, 0.01f);
  EXPECT_NEAR(bone->pivotPoint.value.y, 0.5f, 0.01f);
  EXPECT_FALSE(editDragActive);
  EXPECT_EQ(hip->part.value.count, 2) << "the drag adds no further bone";
}

TEST_F(BoneTool, MirrorObjectsGiveABoneOffThePlaneItsTwinAndKeepOneNearItOnThePlane) {
  currentScene->mode.value |= kMirrorObjectModeBit;
  hip->part.value.resize(0);  // the hip alone, on the mirror plane
  model->rebuildParts();
  pressModeToolBarButton("setAddBoneMode");
  click(0.01f, 0.5f);
  ASSERT_EQ(hip->part.value.count, 1) << "within 0.05 of the plane: one bone";
  EXPECT_EQ(child(*hip, 0)->pivotPoint.value.x, 0);

  hip->part.value.resize(0);
  model->rebuildParts();
  rebuildSceneTreeList();
  selectSceneTreeRowOf(hip);
  click(0.5f, 0.5f);
  ASSERT_EQ(hip->part.value.count, 2) << "farther out: the bone and its twin";
  EXPECT_NEAR(child(*hip, 0)->pivotPoint.value.x, 0.5f, 0.01f);
  EXPECT_NEAR(child(*hip, 1)->pivotPoint.value.x, -0.5f, 0.01f);
}

TEST_F(BoneTool, AJointInsertedHalfwayKeepsTheChildWhereItWas) {
  hoveredBone = {hip, knee, 0, 0.5f};
  setAddBoneToolState(2);
  insertJointInBone();
  Art* joint = child(*hip, 0);
  ASSERT_NE(joint, nullptr);
  ASSERT_NE(joint, knee);
  EXPECT_EQ(child(*joint, 0), knee);
  EXPECT_EQ(joint->pivotPoint.value, (Vec3<float>{0, -0.5f, 0}));
  EXPECT_EQ(knee->pivotPoint.value, (Vec3<float>{0, -0.5f, 0})) << "the knee's joint stays at y -1";
  EXPECT_TRUE(editDragActive);
  editDragActive = false;

  int index = -1;
  EXPECT_TRUE(findChildIndex(index, *hip, *joint));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(findChildIndex(index, *hip, *knee));
  EXPECT_THROW(insertMirrorJoint(3, *hip, *knee, 0, 0, 0), M_<Ptr<Node>>*);
}

// Under an ImmediatePart the joint a bone click inserts is an ImmediatePart too, and the child keeps
// its place; a click with an ImmediatePart's row selected adds no bone (only a Part grows bones).
TEST_F(BoneTool, AJointUnderAnImmediatePartIsOneAndAnImmediatePartRowTakesNoBone) {
  Ptr<ImmediatePart> shin = new ImmediatePart();
  Ptr<ImmediatePart> foot = new ImmediatePart();
  shin->pivotPoint.value = {0, -0.5f, 0};
  foot->pivotPoint.value = {0, -0.5f, 0};
  knee->part.value.append(shin.get());
  shin->part.value.append(foot.get());
  model->rebuildParts();
  rebuildSceneTreeList();

  hoveredBone = {shin.get(), foot.get(), 0, 0.5f};
  setAddBoneToolState(2);
  insertJointInBone();
  editDragActive = false;
  Art* joint = child(*shin, 0);
  ASSERT_NE(joint, foot.get());
  EXPECT_NE(dynamic_cast<ImmediatePart*>(joint), nullptr) << "an ImmediatePart under an ImmediatePart";
  EXPECT_EQ(child(*joint, 0), foot.get());
  EXPECT_EQ(foot->pivotPoint.value, (Vec3<float>{0, -0.25f, 0})) << "the foot stays where it was";

  hoveredBone = {};
  selectSceneTreeRowOf(shin.get());
  pressModeToolBarButton("setAddBoneMode");
  ASSERT_EQ(addBoneToolState(), 1);
  click(0.5f, -0.75f);
  EXPECT_EQ(shin->part.value.count, 1) << "no bone under an ImmediatePart row";
}

// In x-ray the selected knee's handle is pressed and dragged: its joint follows the mouse (on the
// mirror plane x stays 0) and the ankle below keeps its place, unless the skeleton bar's
// drag-with-descendants toggle is on.
TEST_F(BoneTool, APressedJointFollowsTheMouseAndItsChildStaysUnlessDraggedAlong) {
  Art* ankle = &addChild(*knee, "ankle", 0);
  model->rebuildParts();
  rebuildSceneTreeList();
  const struct {
    bool withDescendants;
    float ankleY;
  } cases[] = {{false, -1.75f}, {true, -1}};
  for (const auto& c : cases) {
    if (c.withDescendants != g_dragWithDescendants) pressModeToolBarButton("toggleDragWithDescendantsMode");
    ASSERT_EQ(g_dragWithDescendants, c.withDescendants);
    knee->pivotPoint.value = {0, -1, 0};
    ankle->pivotPoint.value = {0, -1, 0};
    model->rebuildParts();
    selectSceneTreeRowOf(knee);
    mouse(WindowEventKind::mouseMove, 320, 240);
    ASSERT_EQ(dragTarget.get(), knee) << "the selected part's handle is under the mouse";
    mouse(WindowEventKind::buttonDown, 320, 240);
    ASSERT_TRUE(editDragActive);
    mouse(WindowEventKind::mouseMove, 400, 300);
    mouse(WindowEventKind::buttonUp, 400, 300);
    EXPECT_EQ(knee->pivotPoint.value.x, 0) << "a joint on the mirror plane stays on it";
    EXPECT_NEAR(knee->pivotPoint.value.y, -0.25f, 1e-5f);
    EXPECT_NEAR(ankle->pivotPoint.value.y, c.ankleY, 1e-5f);
    EXPECT_FALSE(editDragActive);
  }
}

}  // namespace
