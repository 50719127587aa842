// New tracks are named after their target, kind and animation, bound by onFrame lines that compile
// at once and drive the target when the animation plays; routed clocks become animations.

#include "anim/track_creation.h"

#include <gtest/gtest.h>

#include <string>

#include "anim/anim.h"
#include "anim/anim_on_frame.h"
#include "anim/tracks.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/interpolators.h"
#include "nodes/node_lists.h"
#include "nodes/sensors.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "script/scene_scripts.h"
#include "script/words.h"
#include "tests/sceneio/node_named.h"
#include "tests/sceneio/program_node_types.h"
#include "ui/scene_tree_list.h"

namespace {

class TrackCreation : public ProgramNodeTypesTest {
 protected:
  // Makes the parsed scene the current one and lists its nodes in the scene tree. Both are global
  // state, which TearDown has to undo.
  void open(const char* text) {
    scene = parseSceneText(String(text));
    ASSERT_TRUE(scene);
    currentScene = scene;
    rebuildSceneTreeList();
  }
  // The globals outlive the test and would keep its nodes alive, so they are emptied before the
  // base class tears down.
  void TearDown() override {
    currentScene = Ptr<Scene>();
    sceneTreeRows.releaseStorage();  // a shorter length would keep the rows' nodes
    visibleSceneTreeRows.releaseStorage();
    scriptFunctions.releaseStorage();
    scriptMemberFunctions.releaseStorage();
    ProgramNodeTypesTest::TearDown();
  }
  template <class T>
  T& nodeNamed(const char* name) {
    return nodeNamedUnder<T>(scene.get(), name);
  }
  // The track functions take a field by its index in the node. The name is resolved to a field
  // first and the index found by comparing addresses; -1 means that no field matched.
  static int fieldIndex(Node& node, const char* name) {
    Field* field = findFieldByName(&node, name);
    for (int i = 0; i < node.fieldCount(); ++i)
      if (node.field(i) == field) return i;
    return -1;
  }
  // Writes the animation's onFrame back out as scene text, so a test can compare whole functions.
  // An animation without a function gives an empty string.
  static std::string text(Anim& anim) {
    auto* function = dynamic_cast<Function*>(anim.onFrame.value.get());
    if (!function) return "";
    String out;
    function->writeVrml(out, 1);
    return out.text();
  }

  Ptr<Scene> scene;
};

TEST_F(TrackCreation, AKeyedRotationGetsANamedTrackBoundByTwoCompiledLines) {
  open("DEF arm Transform { }\nDEF walk Anim { }\n");
  auto& walk = nodeNamed<Anim>("walk");
  auto& arm = nodeNamed<Transform>("arm");
  Ptr<Node> track = addOrientationTrack(walk, arm, fieldIndex(arm, "rotation"), kRotationTrack);
  ASSERT_TRUE(track);
  EXPECT_EQ(track->name, "arm_R_walk");
  // The order of the two lines matters: the track must receive the fraction before its value is
  // copied to the target, or the target would lag one step behind.
  EXPECT_EQ(text(walk),
            "void onFrame(float v){\narm_R_walk.set_fraction = v;\narm.rotation = "
            "arm_R_walk.value_changed;\n}\n");
  auto* function = dynamic_cast<Function*>(walk.onFrame.value.get());
  ASSERT_TRUE(function && function->compiled);
  ASSERT_EQ(walk.children.value.count, 1);
  // The flag is global and changes how functions are written, so it is put back straight after the
  // one call that needs it.
  g_ecmaScriptOutput = true;
  String ecma;
  function->writeVrml(ecma, 1);
  g_ecmaScriptOutput = false;
  // Searching backwards from position 0 can only match at the very start, so this tests that the
  // text begins with the untyped header.
  EXPECT_EQ(std::string(ecma.text()).rfind("function onFrame(v)", 0), 0u) << ecma.text();
  EXPECT_NE(std::string(ecma.text()).find("arm_R_walk"), std::string::npos) << ecma.text();

  // The keys turn about one axis from angle 0 to 2, so halfway, at 0.5, the target must stand at
  // 1.
  auto& keys = static_cast<OrientationInterpolator&>(*track);
  keys.key.value = M_<float>{0, 1};
  keys.keyValue.value = M_<Rotation>{Rotation{0, 0, 1, 0}, Rotation{0, 0, 1, 2}};
  runOnFrame(walk, 0.5f);
  EXPECT_NEAR(arm.rotation.value.angle, 1, 1e-5) << "playing drives the target";

  // The list is rebuilt so that it holds the first track too. A second request for the same field
  // makes a new track instead of reusing the old one, and as arm_R_walk is taken, a 0 is added to
  // the name.
  rebuildSceneTreeList();
  Ptr<Node> second = addOrientationTrack(walk, arm, fieldIndex(arm, "rotation"), kRotationTrack);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->name, "arm_R_walk0");
  EXPECT_TRUE(function->compiled);
}

TEST_F(TrackCreation, UnnamedNodesAreNamedAndCallLinesNeedAPart) {
  open("DEF m Quiltex { skeleton [ DEF arm Part { } ] }\nAnim { }\nTransform { }\n");
  // The two nodes have no names yet, so they are fetched by their place in the scene.
  auto& walk = *dynamic_cast<Anim*>(scene->children.value[1u].get());
  auto& box = *dynamic_cast<Transform*>(scene->children.value[2u].get());
  // The letter in the name comes from the kind passed in, not from the field: scale keyed as a
  // translation track gives _T_.
  Ptr<Node> scale = addPositionTrack(walk, box, fieldIndex(box, "scale"), kTranslationTrack);
  ASSERT_TRUE(scale);
  // Script lines refer to nodes by name, so the animation and the target are named as well, and
  // the track's name is then built from theirs.
  EXPECT_EQ(walk.name, "anim1");
  EXPECT_EQ(box.name, "transform1");
  EXPECT_EQ(scale->name, "transform1_T_anim1");

  Ptr<Node> morpher = new CPMorpher();
  EXPECT_FALSE(addMorphLine(walk, box, *morpher)) << "a morpher binds only to a part";
  // The refused morpher leaves no trace: the scale track is still the only child.
  EXPECT_EQ(walk.children.value.count, 1);
  ASSERT_TRUE(addMorphLine(walk, nodeNamed<Art>("arm"), *morpher));
  ASSERT_TRUE(addCompensationTrack(walk, nodeNamed<Art>("arm")));
  // The function also holds the lines of the scale track, so the two calls are searched for
  // instead of comparing the whole text.
  const std::string lines = text(walk);
  EXPECT_NE(lines.find("arm_M_anim1.morph(v, arm);"), std::string::npos) << lines;
  EXPECT_NE(lines.find("arm_PC_anim1.comp(v, arm);"), std::string::npos) << lines;
  EXPECT_TRUE(dynamic_cast<Function*>(walk.onFrame.value.get())->compiled) << lines;
}

TEST_F(TrackCreation, ARoutedClockBecomesAnAnimWhoseRoutesAreLines) {
  open(
      "DEF Clock TimeSensor { loop TRUE cycleInterval 4 }\n"
      "DEF Path PositionInterpolator { key [0 1] keyValue [0 0 0, 0 2 0] }\n"
      "DEF Head Transform { }\nDEF A ScalarInterpolator { }\nDEF B ScalarInterpolator { }\n"
      "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
      "ROUTE Path.value_changed TO Head.set_translation\n"
      "ROUTE Clock.fraction_changed TO A.set_fraction\n"
      "ROUTE A.value_changed TO B.set_fraction\nROUTE B.value_changed TO A.set_fraction\n");
  auto& clock = nodeNamed<TimeSensor>("Clock");
  Ptr<Anim> anim = convertTimeSensorToAnim(clock);
  EXPECT_EQ(anim->name, "Clock");
  EXPECT_DOUBLE_EQ(anim->period.value, 4);
  EXPECT_TRUE(anim->loop.value);
  EXPECT_TRUE(anim->play.value);
  // Path and A are fed by the clock itself. B is reached only through A, so it gets a line but is
  // not a child.
  ASSERT_EQ(anim->children.value.count, 2) << "the two targets of the clock";
  EXPECT_EQ(anim->children.value[0u].get(), &nodeNamed<PositionInterpolator>("Path"));
  // Each route is followed to its end before the clock's next one: Path and then Head, after that
  // A, B and back to A. The route from B to A closes a loop, and the walk has to stop there
  // instead of starting on A again.
  EXPECT_EQ(text(*anim),
            "void onFrame(float v){\nPath.set_fraction = v;\nHead.translation = Path.value_changed;\n"
            "A.set_fraction = v;\nB.set_fraction = A.value_changed;\nA.set_fraction = B.value_changed;\n}\n")
      << "each route of the loop once";
  // Routes that have become lines are removed from their source fields.
  EXPECT_EQ(clock.fraction_changed.routes()->count, 0);
  EXPECT_EQ(nodeNamed<ScalarInterpolator>("A").value_changed.routes()->count, 0);
  EXPECT_EQ(nodeNamed<ScalarInterpolator>("B").value_changed.routes()->count, 0);
}

// Imported tracks bind to a part's IK fields while its ik is on; the avatar's proto fields name
// parts by their names after a four-character prefix, "P1" the second part.
TEST_F(TrackCreation, ImportedTracksAndAvatarWordsFindTheirParts) {
  // Two parts share the name arm, and only the first has ik on. After update() the flat list is
  // hips, arm with ik, arm without.
  open("DEF m Quiltex { skeleton [ DEF hips Part { } DEF arm Part { ik TRUE } DEF arm Part { } ] }\n");
  auto& model = nodeNamed<Quiltex>("m");
  model.update();
  ASSERT_EQ(model.flatParts.count, 3);
  EXPECT_EQ(findArtByName(model.flatParts, String("arm")), model.flatParts[2u]) << "the last of the name";
  EXPECT_EQ(findArtByName(model.flatParts, String("leg")), nullptr);

  // Only the text of the definition is edited here, with each pair of lines going in before the
  // closing brace, so nothing has to be compiled.
  Ptr<MemberFunction> function = new MemberFunction();
  function->definition = "void onFrame(float v){\n}";
  Ptr<Node> turn = new OrientationInterpolator();
  turn->name = "turn";
  Ptr<Node> move = new PositionInterpolator();
  move->name = "move";
  // The second part has ik on, so its rotation goes to ikRot; the third has it off and gets the
  // plain translation field. Both lines say arm because the parts share that name.
  bindOrientationTrackToPart(*function, *turn, *model.flatParts[1u]);
  bindPositionTrackToPart(*function, *move, *model.flatParts[2u]);
  EXPECT_EQ(std::string(function->definition.text()),
            "void onFrame(float v){\nturn.set_fraction = v;\narm.ikRot = turn.value_changed;\n"
            "move.set_fraction = v;\narm.translation = move.value_changed;\n}");

  Ptr<Node> proto = new Transform();  // its fields stand for the avatar's: "rota" + "tion", "cent" + "er"
  // The first part is renamed so that "rotation", less its first four characters, names it.
  // "scale" leaves "e", which fits no part, so that word must stay on the proto node.
  model.flatParts[0u]->name = "tion";
  std::vector<std::unique_ptr<Word>> words;
  words.push_back(std::make_unique<W_Field>(proto.get(), String("rotation")));
  words.push_back(std::make_unique<W_Field>(proto.get(), String("P1")));
  words.push_back(std::make_unique<W_Field>(proto.get(), String("scale")));
  retargetAvatarWords(words, model, *proto);
  auto& rotation = static_cast<W_Field&>(*words[0]);
  auto& p1 = static_cast<W_Field&>(*words[1]);
  auto& scale = static_cast<W_Field&>(*words[2]);
  EXPECT_EQ(rotation.node.get(), model.flatParts[0u]);
  EXPECT_EQ(rotation.fieldName, "rotation");
  // The number counts from 0, so P1 is flatParts[1], and the word now refers to that part's
  // translation.
  EXPECT_EQ(p1.node.get(), model.flatParts[1u]);
  EXPECT_EQ(p1.fieldName, "translation");
  EXPECT_EQ(scale.node.get(), proto.get()) << "no part is named \"e\"";
}

// An avatar's gesture clocks become collapsed Anims named by the gestures, without the clock's last
// binding and child; lines on the avatar's proto fields drive the model's parts once compiled.
TEST_F(TrackCreation, GestureClocksBecomeAnimsThatTurnTheAvatarsParts) {
  open(
      "DEF m Quiltex { skeleton [ DEF hips Part { part [ DEF tion Part { } ] } ] }\n"
      "DEF avatar Transform { }\nDEF Clock TimeSensor { cycleInterval 2 }\nDEF Other TimeSensor { }\n"
      "DEF Turn OrientationInterpolator { key [0 1] keyValue [0 0 1 0, 0 0 1 2] }\n"
      "DEF Hold ScalarInterpolator { }\n"
      "ROUTE Clock.fraction_changed TO Turn.set_fraction\nROUTE Turn.value_changed TO avatar.set_rotation\n"
      "ROUTE Clock.fraction_changed TO Hold.set_fraction\n");
  auto& model = nodeNamed<Quiltex>("m");
  model.update();
  ASSERT_EQ(model.flatParts.count, 2);
  // The list mixes clocks with an interpolator. Only the two clocks yield an Anim, and they take
  // the names in order.
  const M_<Ptr<Node>> sensors{&nodeNamed<TimeSensor>("Clock"), &nodeNamed<TimeSensor>("Other"),
                              &nodeNamed<OrientationInterpolator>("Turn")};
  const M_<String> names{String("walk slowly"), String("wave")};
  M_<Ptr<Node>> gestures;
  convertGestureTimeSensors(model, sensors, gestures, nodeNamed<Transform>("avatar"), names);

  ASSERT_EQ(gestures.count, 2) << "the interpolator is no clock";
  auto& walk = *dynamic_cast<Anim*>(gestures[0u].get());
  auto& wave = *dynamic_cast<Anim*>(gestures[1u].get());
  EXPECT_EQ(walk.name, "walk_slowly");
  EXPECT_EQ(wave.name, "wave");
  EXPECT_EQ(walk.collapsed, 1);
  // Clock would give three lines: Turn's fraction, the avatar's rotation and Hold's fraction. The
  // last line and the last child, both Hold's, are dropped, and avatar.rotation becomes
  // tion.rotation because "rota" is cut off the field name.
  EXPECT_EQ(text(walk), "void onFrame(float v){\nTurn.set_fraction = v;\ntion.rotation = Turn.value_changed;\n}\n");
  ASSERT_EQ(walk.children.value.count, 1);
  EXPECT_EQ(walk.children.value[0u].get(), &nodeNamed<OrientationInterpolator>("Turn"));
  EXPECT_EQ(text(wave), "void onFrame(float v){\n}\n") << "a clock with no lines loses none";
  EXPECT_EQ(wave.children.value.count, 0);

  // The converted Anim is not in the scene yet. It is added before the scripts are rebuilt, so
  // that its function is compiled along with the scene's and can run.
  scene->children.value.append(&walk);
  rebuildSceneTreeList();
  ASSERT_TRUE(rebuildScripts());
  runOnFrame(walk, 0.5f);
  // Halfway between Turn's angles 0 and 2, reached through the part and not through the avatar
  // node.
  EXPECT_NEAR(nodeNamed<Art>("tion").rotation.value.angle, 1, 1e-5);
}

}  // namespace
