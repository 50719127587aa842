// The orientation keys that a compiled onFrame line binds to a part turn with the part's rotation
// when it is baked into the geometry; keys bound to other parts, and position keys, stay.

#include "anim/track_bindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "anim/bvh_files.h"
#include "anim/pos_compensator.h"
#include "anim/tracks.h"
#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "script/compiler.h"
#include "script/words.h"
#include "tests/sceneio/node_named.h"
#include "tests/sceneio/program_node_types.h"

namespace {

class TrackBindings : public ProgramNodeTypesTest {};

// Compares turns, not numbers: the quaternions p and -p are the same rotation, so the
// four-component dot of two unit quaternions may come out as 1 or -1 when they agree. For example,
// no turn gives w = 1 and a full turn gives w = -1, a dot of -1, which passes through fabs.
void expectSameRotation(const Rotation& a, const Rotation& b) {
  const Quaternion p = a.toQuaternion(), q = b.toQuaternion();
  const double dot = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
  EXPECT_NEAR(std::fabs(dot), 1, 1e-5);
}

TEST_F(TrackBindings, OrientationKeysOfTheBakedPartTurnWithIt) {
  // Each motion row holds the hip's position, its three rotations, then the chest's three. The hip
  // turns 90 degrees about X in the first frame and 90 about Y in the second, so its two keys do
  // not commute and a product taken in the wrong order changes the result. The chest has keys of
  // its own, which must not follow the hip.
  const char* text =
      "HIERARCHY\nROOT Hips\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition Xrotation Yrotation "
      "Zrotation\nJOINT Chest\n{\nOFFSET 0 39.37 0\nCHANNELS 3 Xrotation Yrotation Zrotation\nEnd Site\n{\n"
      "OFFSET 0 3.937 0\n}\n}\n}\nMOTION\nFrames: 2\nFrame Time: 0.5\n1 2 3 90 0 0 0 0 45\n1 2 3 0 90 0 0 0 "
      "0\n";
  String error;
  Ptr<Scene> scene = readBvhText(String(text), error);
  ASSERT_TRUE(scene) << error.text();
  auto* model = dynamic_cast<Quiltex*>(scene->children.value.data[0].get());
  auto* anim = dynamic_cast<Anim*>(scene->children.value.data[1].get());
  // The importer puts the model first and the animation second, and the animation's three tracks
  // are the hip's position, the hip's rotation and the chest's rotation, in the order the casts
  // below rely on.
  ASSERT_TRUE(model && anim && anim->children.value.count == 3);
  auto* onFrame = dynamic_cast<Function*>(anim->onFrame.value.get());
  ASSERT_TRUE(onFrame);
  ASSERT_TRUE(compileAllScripts({onFrame}, nullptr, 0, scene.get()));

  // Every binding line is recognised: set_fraction lines are not field-to-field assignments.
  int bindings = 0;
  for (const auto& line : onFrame->lines) {
    W_Field *target = nullptr, *source = nullptr;
    if (matchFieldAssignLine(*onFrame, *line, target, source)) ++bindings;
  }
  // One binding for each track: the hip's translation and the rotations of the hip and the chest.
  EXPECT_EQ(bindings, 3);

  auto* position = dynamic_cast<PositionInterpolator*>(anim->children.value.data[0].get());
  auto* hipKeys = dynamic_cast<OrientationInterpolator*>(anim->children.value.data[1].get());
  auto* chestKeys = dynamic_cast<OrientationInterpolator*>(anim->children.value.data[2].get());
  ASSERT_TRUE(position && hipKeys && chestKeys);
  // Taken before the call, because the expected results are worked out from the old keys.
  const M_<Vec3<float>> positions = position->keyValue.value;
  const M_<Rotation> chest = chestKeys->keyValue.value;
  const Rotation first = hipKeys->keyValue.value.data[0], second = hipKeys->keyValue.value.data[1];

  // With the hip resting in its first key and a quarter turn q above it, D = first q: the first key
  // becomes D^-1 first q = q^-1 q, no turn; the second D^-1 second q.
  Art& hips = static_cast<Art&>(*model->skeleton.value.data[0]);
  // The rotation must be set before the call, since D is built from the part's resting rotation as
  // well as from q.
  hips.rotation.value = first;
  const Rotation q{0, 0, 1, 1.5707963f};
  rotateOrientationKeysUnder(scene.get(), &hips, q);

  // No turn can be written as an angle of 0 or of 2 pi, and about any axis, so only the angle is
  // looked at, with full turns taken off.
  EXPECT_NEAR(std::fmod(hipKeys->keyValue.value.data[0].angle, 6.2831853f), 0, 1e-5);
  expectSameRotation(hipKeys->keyValue.value.data[1], ((first * q).inverse() * second) * q);
  // These must match exactly: a track bound to another part, or to the hip's translation, is not
  // rewritten at all.
  EXPECT_EQ(chestKeys->keyValue.value, chest);
  EXPECT_EQ(position->keyValue.value, positions);
}

// Baking a part's translation with a matrix moves the keys of its position track by that matrix
// (row vectors, p x M); the other part's tracks stay.
TEST_F(TrackBindings, PositionKeysOfTheBakedPartMoveWithIt) {
  // The import scales positions so that 39.37 units become 1: the two rows arrive as the keys (1,
  // 0, 0) and (0, 1, 2).
  const char* text =
      "HIERARCHY\nROOT Hips\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition Xrotation Yrotation "
      "Zrotation\nEnd Site\n{\nOFFSET 0 3.937 0\n}\n}\nMOTION\nFrames: 2\nFrame Time: 0.5\n"
      "39.37 0 0 0 0 0\n0 39.37 78.74 0 0 0\n";
  String error;
  Ptr<Scene> scene = readBvhText(String(text), error);
  ASSERT_TRUE(scene) << error.text();
  auto* model = dynamic_cast<Quiltex*>(scene->children.value.data[0].get());
  auto* anim = dynamic_cast<Anim*>(scene->children.value.data[1].get());
  ASSERT_TRUE(model && anim);
  auto* onFrame = dynamic_cast<Function*>(anim->onFrame.value.get());
  ASSERT_TRUE(onFrame && compileAllScripts({onFrame}, nullptr, 0, scene.get()));
  auto* position = dynamic_cast<PositionInterpolator*>(anim->children.value.data[0].get());
  auto* turn = dynamic_cast<OrientationInterpolator*>(anim->children.value.data[1].get());
  ASSERT_TRUE(position && turn);
  const M_<Rotation> turns = turn->keyValue.value;
  Art& hips = static_cast<Art&>(*model->skeleton.value.data[0]);

  Matrix m;
  m.setTranslation(1, 0, 0);
  // Adding 1 to x gives (2, 0, 0) and (1, 1, 2).
  transformPositionKeysUnder(scene.get(), &hips, m);
  EXPECT_EQ(position->keyValue.value, (M_<Vec3<float>>{{2, 0, 0}, {1, 1, 2}}));
  Matrix doubled;
  doubled.setScale(2, 2, 2);
  // The calls build on each other: the doubling acts on the keys already moved, so (1, 1, 2)
  // becomes (2, 2, 4) and not twice the imported key.
  transformPositionKeysUnder(scene.get(), &hips, doubled);
  EXPECT_EQ(position->keyValue.value, (M_<Vec3<float>>{{4, 0, 0}, {2, 2, 4}}));
  EXPECT_EQ(turn->keyValue.value, turns) << "orientation keys stay";
  // A new node that no onFrame line assigns to, so no track is found for it and the keys keep
  // their last values.
  Ptr<Node> other = new Transform();
  transformPositionKeysUnder(scene.get(), other.get(), m);
  EXPECT_EQ(position->keyValue.value, (M_<Vec3<float>>{{4, 0, 0}, {2, 2, 4}})) << "another node's keys";
}

}  // namespace

namespace {

// An animation binding two orientation tracks to one field (the later wins), an expression to
// another, a morpher, a compensator and a camera selector.
const char* const kBoundScene =
    "DEF T Transform { }\n"
    "DEF m Quiltex { skeleton [ DEF arm Part { } ] }\n"
    "DEF walk Anim { children [ DEF r1 OrientationInterpolator { } DEF r2 OrientationInterpolator { }\n"
    "DEF mo CPMorpher { } DEF pc PosCompensator { } DEF cs CameraSelector { } ]\n"
    "void onFrame(float v){\n"
    "r1.set_fraction = v;\nT.rotation = r1.value_changed;\nT.rotation = r2.value_changed;\n"
    "T.scale = Vec3f(v, v, v);\nmo.morph(v, arm);\npc.comp(v, arm);\ncs.set_fraction = v;\n}\n}\n"
    "DEF idle Anim { }\n";

// Parses and compiles kBoundScene for each test. The matchers and lookups work on the compiled
// words of onFrame, so compilation has to succeed before any of them is called. The raw pointers
// walk and onFrame stay valid because scene holds the tree they belong to.
class TrackLookups : public ProgramNodeTypesTest {
 protected:
  void SetUp() override {
    ProgramNodeTypesTest::SetUp();
    scene = parseSceneText(String(kBoundScene));
    ASSERT_TRUE(scene);
    walk = &nodeNamed<Anim>("walk");
    onFrame = dynamic_cast<Function*>(walk->onFrame.value.get());
    ASSERT_TRUE(onFrame);
    ASSERT_TRUE(compileAllScripts({onFrame}, nullptr, 0, scene.get()));
  }
  void TearDown() override {
    scriptMemberFunctions.releaseStorage();  // a shorter length would keep its words' nodes
    ProgramNodeTypesTest::TearDown();
  }
  template <class T>
  T& nodeNamed(const char* name) {
    return nodeNamedUnder<T>(scene.get(), name);
  }
  // Counts the statements of the onFrame body from 0, in the order written: 0 is r1.set_fraction =
  // v and 6 is cs.set_fraction = v.
  const CodeLine& line(int i) { return *onFrame->lines[std::size_t(i)]; }

  Ptr<Scene> scene;
  Anim* walk = nullptr;
  Function* onFrame = nullptr;
};

TEST_F(TrackLookups, MatchersTellTheLineShapesApart) {
  ASSERT_EQ(onFrame->lines.size(), 7u);
  const struct {
    int line;
    // A head match needs only a field on the left of the assignment, while a field assignment
    // needs one on the right too. So r1.set_fraction = v is a head alone, its right side being the
    // parameter v, and every full field assignment is a head as well.
    bool fieldAssign, head, morph, comp;
  } cases[] = {
      {0, false, true, false, false},  // r1.set_fraction = v
      {1, true, true, false, false},   // T.rotation = r1.value_changed
      {3, false, true, false, false},  // T.scale = an expression
      {4, false, false, true, false},  // mo.morph(v, arm)
      {5, false, false, false, true},  // pc.comp(v, arm)
  };
  for (const auto& c : cases) {
    W_Field *a = nullptr, *b = nullptr;
    W_Node* target = nullptr;
    EXPECT_EQ(matchFieldAssignLine(*onFrame, line(c.line), a, b), c.fieldAssign) << c.line;
    EXPECT_EQ(matchFieldAssignHead(*onFrame, line(c.line), a), c.head) << c.line;
    EXPECT_EQ(matchMorphCallLine(*onFrame, line(c.line), a, target), c.morph) << c.line;
    EXPECT_EQ(matchCompCallLine(*onFrame, line(c.line), a, target), c.comp) << c.line;
    // The scene has no such call, so this matcher must refuse every shape, the similar morph and
    // comp calls included.
    EXPECT_FALSE(matchCalcCallLine(*onFrame, line(c.line), a, target)) << c.line;
    // A matched call hands back its second argument, the part, through target.
    if (c.morph || c.comp) {
      EXPECT_EQ(target->node.get(), &nodeNamed<Art>("arm"));
    }
  }
}

TEST_F(TrackLookups, LookupsFindTheTrackOfTheLatestLine) {
  auto& t = nodeNamed<Transform>("T");
  auto& arm = nodeNamed<Art>("arm");
  auto& selector = nodeNamed<CameraSelector>("cs");
  EXPECT_EQ(findOrientationTrack(*walk, &t, &t.rotation), &nodeNamed<OrientationInterpolator>("r2"));
  EXPECT_EQ(findPositionTrack(*walk, &t, &t.rotation), nullptr) << "bound to an orientation track";
  EXPECT_EQ(findScalarTrack(*walk, &t, &t.scale), nullptr) << "an expression binds no track";
  EXPECT_EQ(findOrientationTrack(*walk, &t, &t.scale), nullptr);
  EXPECT_EQ(findCPMorpherFor(*walk, &arm), &nodeNamed<CPMorpher>("mo"));
  EXPECT_EQ(findPosCompensatorFor(*walk, &arm), &nodeNamed<PosCompensator>("pc"));
  EXPECT_EQ(findNikInterpolatorFor(*walk, &arm), nullptr);
  EXPECT_EQ(findCameraSelector(*walk, &selector, &selector.set_fraction), &selector);
  EXPECT_EQ(findCameraSelector(*walk, &selector, &selector.key), nullptr);

  // With no onFrame there are no lines to search, and the lookups must answer null instead of
  // following the empty pointer.
  auto& idle = nodeNamed<Anim>("idle");
  EXPECT_EQ(findOrientationTrack(idle, &t, &t.rotation), nullptr);
  EXPECT_EQ(findCPMorpherFor(idle, &arm), nullptr);
  applyPartMorphers(idle);  // no onFrame: nothing happens
}

}  // namespace
