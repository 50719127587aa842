// The pose commands run from the animation panel's menu, the scene-tree menu and their keys: IK
// capture, snap and chains keyed through a recording keying service, compensation keys, the IK
// fields cleared, stored patch points, shrunk triangles, captured poses thinned (also a video's frame
// list), the pivot conversions both ways and the accelerator's return fit.

#include "commands/pose_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/accelerators.h"
#include "anim/anim.h"
#include "anim/pos_compensator.h"
#include "anim/pose_keying.h"
#include "anim/rot_accelerator_fit.h"
#include "anim/track_bindings.h"
#include "anim/tracks.h"
#include "app/global_objects.h"
#include "app/key_binding_tables.h"
#include "app/pose_reduction_commands.h"
#include "app/scene_tree_context_menu.h"
#include "commands/key_dispatch.h"
#include "commands/pose_reduction.h"
#include "core/editor_hooks.h"
#include "core/field_by_name.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "nurbs/nurbs_patch.h"
#include "nodes/option_tools.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_menu.h"

namespace {

// One log for the whole binary, held in a function static. The recording hooks are lambdas without
// captures, so they can only reach it through this function. The fixture empties it before and
// after each test, and tests clear it between steps.
std::vector<std::string>& keyed() {
  static std::vector<std::string> log;
  return log;
}

// The field is found by its address among the node's properties, so it must be a member of that
// very node and not of a copy.
std::string fieldName(Node& node, Field& field) {
  return node.propertiesAt(node.fieldIndex(&field)).name.text();
}

// Records each keying as "part.field", "nik part", "uncompensate part" or "matrices".
PoseKeying recordingKeying() {
  // Starts from the default hooks and replaces five of them, so any hook not replaced here still
  // does its real work. The replaced ones write no key; they append to the log, which makes the
  // order of calls testable.
  PoseKeying keying = defaultPoseKeying();
  keying.keyPartField = [](Anim&, Art& part, Field& field) {
    keyed().push_back(std::string(part.name.text()) + "." + fieldName(part, field));
  };
  keying.keyNikInterpolator = [](Anim&, Node& nik) { keyed().push_back(std::string("nik ") + nik.name.text()); };
  keying.removeCompensationKey = [](Anim&, Art& part) {
    keyed().push_back(std::string("uncompensate ") + part.name.text());
  };
  keying.computeMorphPartMatrices = [](Anim&, Quiltex&) { keyed().push_back("matrices"); };
  // The target point is ignored; only the interpolator's name reaches the log.
  keying.snapNikPoint = [](Node& nik, const Vec3<float>&) {
    keyed().push_back(std::string("snap ") + nik.name.text());
    return true;
  };
  return keying;
}

// The separator goes in only once text is non-empty, so {"a", "b"} gives "a b" and an empty list
// gives "".
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
  return text;
}

// Part a is pinned and under IK, its child b is under IK without a pin, and c is a second top part
// that is not tracked. The seven points of a make two complete triangles and one point left over.
// The animation has 2 * 10 = 20 steps, which the compensation test relies on.
constexpr const char* kScene =
    "DEF m Quiltex { skeleton [\n"
    "  DEF a ImmediatePart { ik TRUE pin TRUE rotation 0 1 0 0.5 pivotPoint 1 0 0\n"
    "    coord [0 0 0, 3 0 0, 0 0 3, 1 1 1, 4 4 4, 1 1 4, 9 9 9]\n"
    "    part [ DEF b ImmediatePart { ik TRUE translation 0 2 0 pivotPoint 0 1 0 coord [1 1 1] } ] }\n"
    "  DEF c ImmediatePart { track FALSE } ] }\n"
    "DEF walk Anim { period 2 stepsPerSecond 10 }\n"
    "DEF ra RotAccelerator { axis [0 0 1] delay [0] accelerate [1] attack [1] sustain [0] decay [1]\n"
    "  init 0 1 0 1 }\n";

class PoseCommands : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    previousSink = setMessageSink(&messages);
    keyed().clear();
    // The keying service is a global, so TearDown has to put the default back or later tests would
    // only record.
    g_poseKeying = recordingKeying();
    openScene(kScene);
    // Taken after the scene is open, because the panel below must show this scene's animation.
    anim = static_cast<Anim*>(named("walk"));
    animPanel = new ControlPanel;
    showWindowOnTop(animPanel.get());
    animPanel->showNode(anim);
  }
  void TearDown() override {
    // The panel lets go of the animation first, while the scene that holds the node is still
    // there.
    animPanel->layoutNode(nullptr);
    animPanel = nullptr;
    anim = nullptr;
    g_poseKeying = defaultPoseKeying();
    g_menuSlotNode = nullptr;  // the tree menu's build holds the selected row's parent
    keyed().clear();
    setMessageSink(previousSink);
    resetUserInterface();
    SceneTreeTest::TearDown();
  }

  // The text as the open scene, its models set up as after a load.
  void openScene(const char* text) {
    // The rows are rebuilt last, since named() and select() find nodes through them. Opening
    // another scene leaves the fixture's anim on the old scene's node, so a test that goes on
    // using it must fetch it again.
    open(text);
    updateSceneAfterLoad(*currentScene);
    rebuildSceneTreeList();
  }
  static Node* named(const char* name) { return rowNode(rowNamed(name)); }
  // The result of asPart is dereferenced unchecked, so the name must be that of a part.
  static Art& part(const char* name) { return *asPart(named(name)); }
  // Commands take their target from the selected row, so this has to come before the menu or key
  // that runs them.
  static void select(const char* name) { currentScene->selLine.value = rowNamed(name); }

  // Runs the entry of the animation panel's right-click menu with the caption.
  bool animMenu(const char* caption) {
    // The offset of 30 from the panel's corner puts the click inside the panel. The result is
    // false both when no menu opened and when no entry has the caption.
    animPanel->rightDown(animPanel->x + 30, animPanel->y + 30);
    return g_openMenu && actCaption(*g_openMenu, caption);
  }
  // Runs the entry of the scene tree's menu for the selected row with the caption (at any depth).
  static bool treeMenu(const char* caption) {
    // The menu is built anew on each call, so it reflects the row selected at that moment.
    Menu menu;
    buildSceneTreeMenu(menu);
    return actCaption(menu, caption);
  }
  static bool actCaption(Menu& menu, const char* caption) {
    // Searches depth first and stops at the first match, so at most one entry runs. A branch whose
    // own caption matches is not run, but its submenu is still searched.
    for (const Ptr<MenuItem>& item : menu.items) {
      if (item->caption == caption && !dynamic_cast<BranchMenuItem*>(item.get())) {
        item->act();
        return true;
      }
      if (auto* branch = dynamic_cast<BranchMenuItem*>(item.get()))
        if (actCaption(*branch->subMenu, caption)) return true;
    }
    return false;
  }
  // Runs the command the start-up key tables bind to the key of the map, the maps as they were after.
  static bool pressKey(KeyMap& map, char letter) {
    // The maps are globals and the map passed in is one of them, so they are filled in place and
    // not as copies. Each is copied and emptied first, so a binding found below can only come from
    // the start-up tables.
    KeyMap* maps[] = {&plainShortcuts, &ctrlShortcuts, &altShortcuts, &shiftShortcuts, &viewShortcuts,
                      &viewAltShortcuts, &viewCtrlShortcuts, &viewShiftShortcuts, &sceneTreeShortcuts,
                      &sceneTreeAltShortcuts, &sceneTreeCtrlShortcuts, &sceneTreeShiftShortcuts,
                      &panelShortcuts, &panelAltShortcuts, &panelCtrlShortcuts, &panelShiftShortcuts,
                      &chatShortcuts, &chatCtrlShortcuts, &chatShiftShortcuts};
    std::vector<KeyMap> saved;
    for (KeyMap* m : maps) {
      saved.push_back(*m);
      m->resize(0);
    }
    fillInitialKeyMaps();
    registerShortcutKeys();
    // The lookup also runs the command, so it must happen before the maps are restored. The result
    // says only that the key is bound: a command that refuses the selection still gives true.
    const bool bound = findShortcut(map, vkLetter(letter));
    // The copies were saved in the order of maps, so the same index puts each one back in its
    // place.
    for (size_t i = 0; i < saved.size(); ++i) *maps[i] = saved[i];
    return bound;
  }

  // A plain pointer to a node of the open scene, valid only as long as that scene's nodes are.
  Anim* anim = nullptr;
  Ptr<ControlPanel> animPanel;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

TEST_F(PoseCommands, CaptureKeysEveryPartUnderIkTheLastTopPartFirst) {
  select("b");
  ASSERT_TRUE(animMenu("capture IK points"));
  // Part a is pinned and so keys its rotation as well; b has no pin and keys only its position.
  // Although b is selected, its parent a is keyed too.
  EXPECT_EQ(joined(keyed()), "a.ikPos a.ikRot b.ikPos");
  EXPECT_EQ(anim->evaluateOnce, 1);
  Vec3<float> joint;
  // The joint is the part's centre taken through its world matrix, worked out here independently
  // of the command.
  Matrix::transformPoint(joint, part("b").worldMatrix, part("b").worldCentre.x, part("b").worldCentre.y,
                         part("b").worldCentre.z);
  EXPECT_EQ(part("b").ikPos.value, joint) << "the IK position is the joint in the world";

  // A part with a NIK interpolator keys that instead; the scene-tree entry does the same.
  keyed().clear();
  Ptr<Node> nik = new Transform;
  nik->name = "n";
  // The interpolator takes the place of a.ikPos alone: a.ikRot is still keyed, and b is
  // unaffected.
  part("a").nikInterpolator = nik.get();
  ASSERT_TRUE(treeMenu("capture IK points"));
  EXPECT_EQ(joined(keyed()), "nik n a.ikRot b.ikPos");
  part("a").nikInterpolator = nullptr;

  // No part under IK: nothing keyed, the pose evaluated all the same; also with no part selected.
  keyed().clear();
  part("a").ik.value = part("b").ik.value = false;
  for (const char* selected : {"b", "walk"}) {
    // Reset each time, because the earlier captures have already set it to 1 and the check would
    // pass without a new evaluation.
    anim->evaluateOnce = 0;
    select(selected);
    captureIkPoints();
    EXPECT_EQ(anim->evaluateOnce, 1) << selected;
  }
  EXPECT_TRUE(keyed().empty());
}

TEST_F(PoseCommands, SnapMovesTheIkPointToTheJointOnlyWhileTheAnimationStandsStill) {
  select("b");
  // A marker value away from the joint, so the test can tell a point left alone from one that was
  // snapped.
  part("b").ikPos.value = {7, 7, 7};
  anim->play.value = true;
  ASSERT_TRUE(animMenu("snap IK point to joint"));
  EXPECT_TRUE(keyed().empty());
  EXPECT_EQ(part("b").ikPos.value, (Vec3<float>{7, 7, 7}));

  anim->play.value = false;
  ASSERT_TRUE(animMenu("snap IK point to joint"));
  EXPECT_EQ(joined(keyed()), "b.ikPos");
  EXPECT_NE(part("b").ikPos.value, (Vec3<float>{7, 7, 7}));

  keyed().clear();
  Ptr<Node> nik = new Transform;
  nik->name = "n";
  part("b").nikInterpolator = nik.get();
  snapIkPointToJoint();
  EXPECT_EQ(joined(keyed()), "snap n") << "the interpolator's point, not the IK position";
  part("b").nikInterpolator = nullptr;
}

TEST_F(PoseCommands, AltFKeysEveryTrackedPartsChainTheLastFirst) {
  select("b");
  ASSERT_TRUE(pressKey(altShortcuts, 'F'));
  // The matrices are computed again before each part is keyed. The child b comes before its parent
  // a, and c is missing because its track field is FALSE.
  EXPECT_EQ(joined(keyed()), "matrices b.rotation matrices a.ikRot");
  EXPECT_EQ(part("a").ikRot.value, part("a").rotation.value) << "a pinned part keys its rotation as ikRot";

  // Without an animation shown nothing happens; another selection is refused.
  keyed().clear();
  select("walk");
  snapIkChains();
  // The refusal shows as one message. The count stays at 1 further down, which proves that the
  // case without an animation is silent.
  EXPECT_EQ(messages.requests().size(), 1u);
  // Takes the animation off the panel, so the command finds none shown even though a proper part
  // is selected.
  animPanel->layoutNode(nullptr);
  select("b");
  snapIkChains();
  EXPECT_TRUE(keyed().empty());
  EXPECT_EQ(messages.requests().size(), 1u);
}

TEST_F(PoseCommands, CompensationKeysTheIkPositionOverTwoStepsAndIsTakenBack) {
  select("a");
  part("a").ikPos.value = {1, 2, 3};
  anim->slider.value = 0.25f;
  ASSERT_TRUE(animMenu("set compensation"));
  PosCompensator* compensator = findPosCompensatorFor(*anim, named("a"));
  ASSERT_TRUE(compensator) << "made and bound by a comp line";
  ASSERT_EQ(compensator->moment.value.count, 1);
  EXPECT_FLOAT_EQ(compensator->moment.value.data[0].x, 0.25f);
  // Two of the animation's 20 steps are 2 / 20 = 0.1 of its length, so the compensation runs from
  // 0.25 to 0.35.
  EXPECT_FLOAT_EQ(compensator->moment.value.data[0].y, 0.25f + 2.0f / 20);
  EXPECT_EQ(compensator->relPos.value.data[0], (Vec3<float>{1, 2, 3}));

  // The slider has not moved, so the second call must replace the entry at 0.25 with the new
  // position and not add another.
  part("a").ikPos.value = {4, 5, 6};
  ASSERT_TRUE(animMenu("set compensation"));
  EXPECT_EQ(findPosCompensatorFor(*anim, named("a")), compensator) << "the same compensator";
  ASSERT_EQ(compensator->moment.value.count, 1);
  EXPECT_EQ(compensator->relPos.value.data[0], (Vec3<float>{4, 5, 6}));

  anim->play.value = true;
  ASSERT_TRUE(animMenu("set compensation"));
  ASSERT_TRUE(animMenu("remove compensation"));
  EXPECT_TRUE(keyed().empty()) << "nothing while the animation plays";
  anim->play.value = false;
  ASSERT_TRUE(animMenu("remove compensation"));
  EXPECT_EQ(joined(keyed()), "uncompensate a");
}

TEST_F(PoseCommands, UntickClearsTheIkFieldsOfEveryPartOfTheModel) {
  part("a").ikPos.value = {1, 1, 1};
  part("b").fka.value = 3;
  // The command works from the model's row and reaches every part below it, the nested b included.
  select("m");
  ASSERT_TRUE(treeMenu("untick ik fields"));
  for (const char* name : {"a", "b", "c"}) {
    Art& p = part(name);
    EXPECT_FALSE(p.ik.value || p.pin.value) << name;
    EXPECT_EQ(p.ikPos.value, (Vec3<float>{0, 0, 0})) << name;
    // The cleared rotation is the axis 0 0 1 with angle 0, not four zeros.
    EXPECT_EQ(p.ikRot.value, (Rotation{0, 0, 1, 0})) << name;
    EXPECT_EQ(p.fka.value + p.fkb.value, 0) << name;
  }
}

TEST_F(PoseCommands, AltYShrinksCompleteTrianglesToTheirCentres) {
  select("a");
  ASSERT_TRUE(pressKey(altShortcuts, 'Y'));
  const M_<Vec3<float>>& points = part("a").coord.value;
  ASSERT_EQ(points.count, 7);
  // The first triangle's centre is (0+3+0)/3, 0, (0+0+3)/3 = 1, 0, 1. Its corners move to an
  // equilateral triangle of radius 0.0008 around that: x is 1 - 0.0008 and twice 1 + 0.0004, z is
  // off by 0.0008 * sin 60 = 0.00069282. The second, around 2, 2, 3, gets the same shape in the xz
  // plane, whatever its own slope was. The seventh point completes no triangle and stays.
  const Vec3<float> expected[] = {{0.9992f, 0, 1},       {1.0004f, 0, 1.00069282f}, {1.0004f, 0, 0.99930718f},
                                  {1.9992f, 2, 3},       {2.0004f, 2, 3.00069282f}, {2.0004f, 2, 2.99930718f},
                                  {9, 9, 9}};
  for (int i = 0; i < 7; ++i) {
    // The tolerance leaves room for float rounding but is far below the smallest offset tested,
    // 0.0004.
    EXPECT_NEAR(points.data[i].x, expected[i].x, 2e-6) << i;
    EXPECT_NEAR(points.data[i].y, expected[i].y, 2e-6) << i;
    EXPECT_NEAR(points.data[i].z, expected[i].z, 2e-6) << i;
  }
  select("walk");
  shrinkTrianglesToCentres();
  EXPECT_TRUE(messages.requests().empty()) << "another selection: nothing";
}

TEST_F(PoseCommands, CtrlRStoresThePatchPointsAsRestPointsAndInTheModelsPoints) {
  // The shared scene has no patch, so this one adds a 3 by 3 patch under the model's build field.
  openScene(
      "DEF walk Anim { }\n"
      "DEF m Quiltex { skeleton [ DEF a ImmediatePart { } ]\n"
      "  build [ DEF np NurbsPatch { uKnot [0 0 0 1 1 1] vKnot [0 0 0 1 1 1] order 3 3 dim 3 3\n"
      "    point [0 0 0, 1 0 0, 2 0 0, 0 1 0, 1 1 0, 2 1 0, 0 2 0, 1 2 0, 2 2 0] } ] }\n");
  auto& model = static_cast<Quiltex&>(*named("m"));
  ASSERT_EQ(model.patches.count, 1);
  NurbsPatch& patch = *model.patches.data[0];
  // Guards the index 4 used below, both here and in the model's points.
  ASSERT_GT(patch.cpIndex.value.count, 4);
  // Moves the middle control point away from its loaded 1 1 0. The new value must then turn up in
  // the rest points and, through cpIndex, in the model's own points.
  patch.point.value.data[4] = {5, 5, 5};
  select("a");
  ASSERT_TRUE(pressKey(ctrlShortcuts, 'R'));
  ASSERT_EQ(patch.restPoints.count, 9);
  EXPECT_EQ(patch.restPoints.data[4], (Vec3<float>{5, 5, 5}));
  EXPECT_EQ(model.cp.value.data[patch.cpIndex.value.data[4]], (Vec3<float>{5, 5, 5}));

  select("walk");
  // The key is still bound, so pressKey gives true; the refusal is seen in the message count.
  ASSERT_TRUE(pressKey(ctrlShortcuts, 'R'));
  EXPECT_EQ(messages.requests().size(), 1u) << "another selection is refused";
}

TEST_F(PoseCommands, SelectAllOfTimelineSelectsTheWholeAnimation) {
  anim->selectionStart = 0.3;
  anim->selectionEnd = 0.4;
  ASSERT_TRUE(animMenu("select all of timeline"));
  // The selection is kept as fractions of the animation, so the whole of it is 0 to 1.
  EXPECT_EQ(anim->selectionStart, 0);
  EXPECT_EQ(anim->selectionEnd, 1);
}

TEST_F(PoseCommands, PivotConversionsMoveThePlacementAndComeBack) {
  select("m");
  ASSERT_TRUE(treeMenu("convert pivot points to translations"));
  EXPECT_EQ(part("a").pivotPoint.value, (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(part("a").translation.value, (Vec3<float>{1, 0, 0}));
  // The pivot is added to the translation the part already has: 0 2 0 plus 0 1 0 gives 0 3 0.
  EXPECT_EQ(part("b").translation.value, (Vec3<float>{0, 3, 0}));
  EXPECT_EQ(part("a").coord.value.data[1], (Vec3<float>{2, 0, 0}));
  // Points lose the pivots of the part and its parents: 1 1 1 less 1 0 0 and 0 1 0 leaves 0 0 1.
  EXPECT_EQ(part("b").coord.value.data[0], (Vec3<float>{0, 0, 1})) << "less the offset of a and b";

  // Sets up a round trip that can be exact. The first conversion merged b's translation of 2 with
  // its pivot of 1 into 3, and that sum could not be split again, so both translations start at 0
  // here.
  part("a").translation.value = part("b").translation.value = {0, 0, 0};
  part("a").pivotPoint.value = {1, 0, 0};
  part("b").pivotPoint.value = {0, 1, 0};
  const Vec3<float> a1 = part("a").coord.value.data[1];
  ASSERT_TRUE(treeMenu("convert pivot points to translations"));
  ASSERT_TRUE(treeMenu("convert translations to pivot points"));
  EXPECT_EQ(part("a").pivotPoint.value, (Vec3<float>{1, 0, 0})) << "translations 0: the pivots come back";
  EXPECT_EQ(part("b").pivotPoint.value, (Vec3<float>{0, 1, 0}));
  EXPECT_EQ(part("a").coord.value.data[1], a1);
  // With the pivots back, b's centre is the sum along the chain, 1 0 0 plus 0 1 0.
  EXPECT_EQ(part("b").worldCentre, (Vec3<float>{1, 1, 0}));

  select("a");
  const Vec3<float> pivot = part("a").pivotPoint.value;
  convertPivotPointsToTranslations();
  EXPECT_EQ(part("a").pivotPoint.value, pivot) << "only on a model's row";
}

TEST_F(PoseCommands, TheAcceleratorsRowFitsItsPhaseToReturnToInit) {
  select("ra");
  auto& accelerator = static_cast<RotAccelerator&>(*named("ra"));
  // The command changes the accelerator in place, so the expected result is fitted beforehand on a
  // separate node with the same inputs, its own init being the rotation to return to.
  Ptr<RotAccelerator> expected = new RotAccelerator;
  expected->axis.value = accelerator.axis.value;
  expected->delay.value = accelerator.delay.value;
  expected->accelerate.value = accelerator.accelerate.value;
  expected->attack.value = accelerator.attack.value;
  expected->sustain.value = accelerator.sustain.value;
  expected->decay.value = accelerator.decay.value;
  expected->init.value = accelerator.init.value;
  fitRotAcceleratorSegment(*expected, expected->init.value);
  ASSERT_TRUE(treeMenu("calculate acceleration for return"));
  EXPECT_EQ(accelerator.axis.value.data[0], expected->axis.value.data[0]);
  EXPECT_FLOAT_EQ(accelerator.accelerate.value.data[0], expected->accelerate.value.data[0]);
  // The scene starts with accelerate 1. Without this check the test would also pass if neither fit
  // had changed anything.
  EXPECT_NE(accelerator.accelerate.value.data[0], 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Thinning captured poses through the options' reduce button

class CapturedPoseReduction : public PoseCommands {
 protected:
  void SetUp() override {
    PoseCommands::SetUp();
    createGlobalObjects();
    // Opened again once the global objects exist. This makes new nodes, so anim and the panel must
    // be pointed at the new animation.
    openScene(kScene);
    anim = static_cast<Anim*>(named("walk"));
    animPanel->showNode(anim);
    previousAction = g_editorHooks.optionNodeAction;
    // Sends the options' actions to the reduction code; TearDown puts the previous hook back.
    g_editorHooks.optionNodeAction = runPoseReductionAction;
    options = static_cast<ReduceCapturedPoses*>(globalObject(NodeTypeId::ReduceCapturedPoses));
  }
  void TearDown() override {
    g_editorHooks.optionNodeAction = previousAction;
    // Holds the scene across the release of the global objects and makes it current again, so the
    // base TearDown still finds it.
    Ptr<Scene> scene = currentScene;
    releaseGlobalObjects();
    currentScene = scene;
    PoseCommands::TearDown();
  }
  // A position track of the animation with keys 0 .. count - 1 (over count - 1), values their index.
  PositionInterpolator& addTrack(int count) {
    Ptr<PositionInterpolator> track = new PositionInterpolator;
    for (int i = 0; i < count; ++i) {
      // Keys are spread evenly from 0 to 1: a count of 5 gives 0, 0.25, 0.5, 0.75 and 1. Each
      // value carries its index, so kept() can tell which keys survived.
      track->key.value.append(float(i) / float(count - 1));
      track->keyValue.value.append(Vec3<float>{float(i), 0, 0});
    }
    // The animation's children hold the track from here on, which keeps the returned reference
    // valid after the local pointer is gone.
    anim->children.value.append(track);
    return *track;
  }
  static std::string kept(const PositionInterpolator& track) {
    std::vector<std::string> indices;
    for (const Vec3<float>& v : track.keyValue.value) indices.push_back(std::to_string(int(v.x)));
    return joined(indices);
  }
  void reduceBy(int keepEvery) {
    // The interval must be in place before reduce is set, because setting it runs the reduction at
    // once through the hook.
    options->keepCaptureForEvery.value = keepEvery;
    options->reduce.set(true);
  }

  // Belongs to the global objects, so it must not be used after they are released.
  ReduceCapturedPoses* options = nullptr;
  bool (*previousAction)(Node*, int) = nullptr;
};

TEST_F(CapturedPoseReduction, TheMenuOpensTheOptionsBesideTheAnimationAndReduceKeepsEveryNthKey) {
  Ptr<ControlPanel> previousNodePanel = nodeControlPanel;  // held: the swap must not free it
  // With one panel in both roles, opening the options could push the animation out of it, which is
  // what the check below rules out.
  nodeControlPanel = animPanel;
  ASSERT_TRUE(animMenu("reduce captured poses"));
  EXPECT_EQ(animPanel->shownNode.get(), anim) << "the animation stays shown";
  nodeControlPanel = previousNodePanel;

  struct Case {
    int keys;
    int keepEvery;
    const char* left;
  };
  // Every nth key stays, starting at 0, and the last key is kept so the motion still ends in the
  // same pose: 10 keys by 2 give 0 2 4 6 8 and then 9. With 9 keys by 2 the last one, 8, is
  // already among them and appears twice. An interval longer than the track leaves just the first
  // and last keys, and an interval of 1 changes nothing.
  const Case cases[] = {
      {10, 2, "0 2 4 6 8 9"}, {9, 2, "0 2 4 6 8 8"}, {10, 4, "0 4 8 9"},
      {5, 9, "0 4"},          {5, 1, "0 1 2 3 4"},    {1, 2, "0"},
  };
  for (const Case& c : cases) {
    // Drops the previous case's track, so each reduction works on a single new one.
    anim->children.value.resize(0);
    PositionInterpolator& track = addTrack(c.keys);
    reduceBy(c.keepEvery);
    EXPECT_EQ(kept(track), c.left) << c.keys << " keys, every " << c.keepEvery;
    // Keys and values are separate lists and must shrink together, or values would belong to the
    // wrong times.
    EXPECT_EQ(track.key.value.count, track.keyValue.value.count);
  }
}

TEST_F(CapturedPoseReduction, AVideoHasTheFramesOfTheSelectedRangeThinnedInPlace) {
  openScene(
      "DEF walk Anim { period 1 stepsPerSecond 10 video DEF v Video { frameRef [0 1 2 3 4 5 6 7 8 9] } }\n");
  anim = static_cast<Anim*>(named("walk"));
  animPanel->showNode(anim);
  // Over ten frames, 0.2 to 0.8 covers frames 2 to 7; the end, frame 8, is left out.
  anim->selectionStart = 0.2;
  anim->selectionEnd = 0.8;
  reduceBy(3);
  // The cast is unchecked, so frameRef has to be a multiple int field.
  const M_<int>& frames = static_cast<FD<int, Multiple>*>(findFieldByName(named("v"), "frameRef"))->value;
  std::vector<std::string> text;
  for (int f : frames) text.push_back(std::to_string(f));
  // The list keeps its ten entries: only positions 2 and 3 are written, and the old frames from
  // position 4 on stay as they were.
  EXPECT_EQ(joined(text), "0 1 2 5 4 5 6 7 8 9") << "frames 2 and 5 of 2 .. 7 move to 2 and 3";
}

}  // namespace
