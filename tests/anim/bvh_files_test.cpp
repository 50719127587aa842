// Reading BVH motion files into a model, its bone lathes and an animation; bad files give a reason
// and no scene.

#include "anim/bvh_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "anim/anim.h"
#include "anim/anim_on_frame.h"
#include "anim/tracks.h"
#include "app/node_classes.h"
#include "builds/group_build.h"
#include "builds/nurbs_lathe.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "sceneio/read_node.h"
#include "script/compiler.h"
#include "tests/sceneio/program_node_types.h"

namespace {

// Supplies the MOTION half of a file, so that each case can write out just the joints it is about.
// The same line is repeated for every frame; cases that need different frames spell them out.
class BvhFiles : public ProgramNodeTypesTest {
 protected:
  static std::string motion(int frames, const char* frameTime, const std::string& line) {
    std::string text = "MOTION\nFrames: " + std::to_string(frames) + "\nFrame Time: " + frameTime + "\n";
    for (int k = 0; k < frames; ++k) text += line + "\n";
    return text;
  }
};

// Inches per metre: offsets and positions in the text are divided by this when they are read.
constexpr float kInch = 39.37f;

// The root: its positions in Z X Y order, its rotations in Z X Y order; the chest: a second
// position group, which is read and dropped.
const char* kHierarchy =
    "HIERARCHY\n"
    "ROOT Hips\n{\n  OFFSET 39.37 0 0\n  CHANNELS 6 Zposition Xposition Yposition Zrotation Xrotation "
    "Yrotation\n"
    "  JOINT Chest\n  {\n    OFFSET 0 39.37 0\n    CHANNELS 6 Xposition Yposition Zposition Xrotation "
    "Yrotation Zrotation\n"
    "    End Site\n    {\n      OFFSET 0 3.937 0\n    }\n  }\n}\n";

TEST_F(BvhFiles, AFileBecomesAModelWithBonesAndAnAnimationOfItsFrames) {
  // Each line holds twelve numbers, six per joint, handed out in the order of the channels. For
  // the root, 1 2 3 are z, x and y, and 90 0 90 are the turns about z, x and y. The chest's 7 8 9
  // still have to be consumed, or its rotations would read the wrong numbers.
  const std::string text = kHierarchy + motion(31, "0.033333", "1 2 3 90 0 90  7 8 9 0 0 0");
  String error;
  Ptr<Scene> scene = readBvhText(String(text.c_str()), error);
  ASSERT_TRUE(scene) << error.text();
  // The order matters to the rest of the file, which takes the model from place 0 and the
  // animation from place 1.
  ASSERT_EQ(scene->children.value.count, 2);
  auto* model = dynamic_cast<Quiltex*>(scene->children.value.data[0].get());
  auto* anim = dynamic_cast<Anim*>(scene->children.value.data[1].get());
  ASSERT_TRUE(model && anim);
  EXPECT_NE(dynamic_cast<ColorEffect*>(model->effect.value.get()), nullptr);

  // Joints: offsets in inches become pivot points in metres.
  ASSERT_EQ(model->skeleton.value.count, 1);
  auto* hips = dynamic_cast<Art*>(model->skeleton.value.data[0].get());
  ASSERT_NE(hips, nullptr);
  EXPECT_EQ(std::string(hips->name.text()), "Hips");
  EXPECT_NEAR(hips->pivotPoint.value.x, 1, 1e-6);
  ASSERT_EQ(hips->part.value.count, 1);
  auto* chest = dynamic_cast<Art*>(hips->part.value.data[0].get());
  ASSERT_NE(chest, nullptr);
  EXPECT_NEAR(chest->pivotPoint.value.y, 1, 1e-6);

  // Bones: one lathe per child joint or end site, along it, named by the parent's part.
  ASSERT_EQ(model->build.value.count, 1);
  auto* group = dynamic_cast<GroupBuild*>(model->build.value.data[0].get());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->build.value.count, 2);
  const struct {
    Art* part;
    Vec3<float> start;
    float length;
  } bones[] = {{hips, {1, 0, 0}, 1}, {chest, {1, 1, 0}, 0.1f}};
  // A bone starts where its joint stands in the model, so offsets add up along the chain: the hips
  // at (1, 0, 0), then the chest at (1, 1, 0). Its length is that of the next offset, 39.37 /
  // 39.37 = 1 and 3.937 / 39.37 = 0.1.
  for (int i = 0; i < 2; ++i) {
    auto* lathe = dynamic_cast<NurbsLathe*>(group->build.value.data[i].get());
    ASSERT_NE(lathe, nullptr);
    EXPECT_EQ(lathe->part.value.get(), bones[i].part) << i;
    EXPECT_NEAR(lathe->translation.value.x, bones[i].start.x, 1e-6) << i;
    EXPECT_NEAR(lathe->translation.value.y, bones[i].start.y, 1e-6) << i;
    // The seven profile points run along y from the joint to the next one, so point 3 lies halfway
    // and point 6 at the far end. The radius at point 1 is the same for both bones, whatever their
    // length.
    ASSERT_EQ(lathe->point.value.count, 7) << i;
    EXPECT_NEAR(lathe->point.value.data[6].y, bones[i].length, 1e-5) << i;
    EXPECT_NEAR(lathe->point.value.data[3].y, bones[i].length / 2, 1e-5) << i;
    EXPECT_EQ(lathe->point.value.data[1].x, 0.025f) << i;
  }

  // Timing: 30 steps a second, 31 frames of 0.033333 s.
  EXPECT_EQ(anim->stepsPerSecond.value, 30);
  // 31 frames enclose 30 intervals, and the period counts the intervals. That puts the last frame
  // exactly at key 1.
  EXPECT_NEAR(anim->period.value, 30 * 0.033333, 1e-6);

  // Tracks: the root's position, then its orientation; the chest's position is dropped.
  ASSERT_EQ(anim->children.value.count, 3);
  auto* position = dynamic_cast<PositionInterpolator*>(anim->children.value.data[0].get());
  auto* orientation = dynamic_cast<OrientationInterpolator*>(anim->children.value.data[1].get());
  auto* chestOrientation = dynamic_cast<OrientationInterpolator*>(anim->children.value.data[2].get());
  ASSERT_TRUE(position && orientation && chestOrientation);
  EXPECT_EQ(std::string(position->name.text()), "pi_Hips");
  EXPECT_EQ(std::string(chestOrientation->name.text()), "oi_Chest");
  ASSERT_EQ(position->key.value.count, 31);
  EXPECT_EQ(position->key.value.data[0], 0.0f);
  EXPECT_NEAR(position->key.value.data[1], 1.0 / 30, 1e-7);
  EXPECT_EQ(position->key.value.data[30], 1.0f);
  // Each number goes to the axis its channel names.
  const Vec3<float> p = position->keyValue.value.data[0];
  // Xposition is the root's second channel, so x is the second number on the line, 2, and not the
  // first.
  EXPECT_NEAR(p.x, 2 / kInch, 1e-6);
  EXPECT_NEAR(p.y, 3 / kInch, 1e-6);
  EXPECT_NEAR(p.z, 1 / kInch, 1e-6);
  // The rotations combine in channel order: Rz x (Rx x Ry).
  const Rotation4d rz{0, 0, 1, M_PI / 2}, rx{1, 0, 0, 0}, ry{0, 1, 0, M_PI / 2};
  const Rotation4d expected = rz * (rx * ry);
  // All frames carry the same line, so the last key can be checked against the angles of the
  // first.
  const Rotation key = orientation->keyValue.value.data[30];
  EXPECT_NEAR(key.x, expected.x, 1e-6);
  EXPECT_NEAR(key.y, expected.y, 1e-6);
  EXPECT_NEAR(key.z, expected.z, 1e-6);
  EXPECT_NEAR(key.angle, expected.angle, 1e-6);

  // onFrame binds each kept track to its part.
  auto* onFrame = dynamic_cast<Function*>(anim->onFrame.value.get());
  ASSERT_NE(onFrame, nullptr);
  const std::string code = onFrame->definition.text();
  // Setting the fraction has to come before reading value_changed. The other way round, the part
  // would get the value of the frame before.
  EXPECT_NE(code.find("pi_Hips.set_fraction = v;\nHips.translation = pi_Hips.value_changed;"),
            std::string::npos);
  EXPECT_NE(code.find("Chest.rotation = oi_Chest.value_changed;"), std::string::npos);
  // The chest's dropped position may not leave an assignment behind, since no track of that name
  // exists to compile against.
  EXPECT_EQ(code.find("pi_Chest"), std::string::npos);
}

TEST_F(BvhFiles, JointNamesAreMadeUniqueAndUsable) {
  const std::string text =
      "HIERARCHY\nROOT arm\n{\nOFFSET 0 0 0\nCHANNELS 3 Xrotation Yrotation Zrotation\n"
      "JOINT arm\n{\nOFFSET 0 1 0\nEnd Site\n{\nOFFSET 0 1 0\n}\n}\n}\n"
      "ROOT left.hand\n{\nOFFSET 0 0 0\n}\n" +
      motion(1, "0.04", "10 20 30");
  String error;
  Ptr<Scene> scene = readBvhText(String(text.c_str()), error);
  ASSERT_TRUE(scene) << error.text();
  auto* model = dynamic_cast<Quiltex*>(scene->children.value.data[0].get());
  ASSERT_EQ(model->skeleton.value.count, 2);
  auto* arm = dynamic_cast<Art*>(model->skeleton.value.data[0].get());
  // Both joints are called arm in the text. The assignments in onFrame find a part by its name, so
  // the second one gets a number.
  EXPECT_EQ(std::string(arm->part.value.data[0]->name.text()), "arm2");
  // A dot would read as access to a field in the script, so it becomes an underscore.
  EXPECT_EQ(std::string(model->skeleton.value.data[1]->name.text()), "left_hand");
  auto* anim = dynamic_cast<Anim*>(scene->children.value.data[1].get());
  EXPECT_EQ(anim->stepsPerSecond.value, 25);
  // A single frame encloses no interval, so the period is 0. Its key must still be 0 and not the 0
  // / 0 that dividing by the interval count would give.
  EXPECT_EQ(anim->period.value, 0.0);
  auto* track = dynamic_cast<OrientationInterpolator*>(anim->children.value.data[0].get());
  ASSERT_EQ(track->key.value.count, 1);
  EXPECT_EQ(track->key.value.data[0], 0.0f);
}

TEST_F(BvhFiles, BadFilesGiveAReasonAndNoScene) {
  // The block is left open so that each case can add its own faulty part and decide whether to
  // close it.
  const std::string root = "HIERARCHY\nROOT Hips\n{\nOFFSET 0 0 0\n";
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "empty"},
      {"MOTION\nFrames: 1\nFrame Time: 0.04\n", "HIERARCHY"},
      {"HIERARCHY\nMOTION\n", "ROOT"},
      {root + "ROTATE 1 2 3\n}\n" + motion(0, "0.04", ""), "unexpected word ROTATE"},
      {root + "CHANNELS 3 Xscale Yscale Zscale\n}\n" + motion(0, "0.04", ""), "neither"},
      {root + "CHANNELS 3 Xrotation Yrotation Wrotation\n}\n" + motion(0, "0.04", ""), "unexpected word"},
      {root + "End Site\n{\nOFFSET 0 1 0\n", "expected '}'"},
      {root + "CHANNELS 3 Xrotation Yrotation Zrotation\n}\nMOTION\nFrames: 2\nFrame Time: 0.04\n1 2 3\n",
       "a number is missing"},
      {root + "}\n" + motion(1, "0", ""), "frame time"},
      {root + "}\n", "expected MOTION"},
  };
  for (const auto& c : cases) {
    String error;
    EXPECT_FALSE(readBvhText(String(c.text.c_str()), error)) << c.text;
    // Just a piece of the message is compared. It is enough to tell that the file failed for the
    // intended reason and not for an earlier one.
    EXPECT_NE(std::string(error.text()).find(c.reason), std::string::npos) << error.text() << "\n" << c.text;
  }
}

}  // namespace

namespace {

// The joints, tracks and keys of a scene read from BVH text, for comparing two reads.
struct MotionOf {
  // The pointers do not keep anything alive, so the scene has to outlive this object. Child 0 is
  // the model and child 1 the animation, the order in which the reader adds them.
  explicit MotionOf(Scene& scene) {
    model = dynamic_cast<Quiltex*>(scene.children.value.data[0].get());
    anim = dynamic_cast<Anim*>(scene.children.value.data[1].get());
  }
  Quiltex* model;
  Anim* anim;
};

void expectSameRotation(const Rotation& a, const Rotation& b) {
  // One turn can be written with different axes and angles, so the numbers are not compared
  // directly. As quaternions, q and -q are the same turn, so two rotations agree when their dot
  // product is 1 or -1; hence the absolute value.
  const Quaternion p = a.toQuaternion(), q = b.toQuaternion();
  EXPECT_NEAR(std::fabs(p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w), 1, 1e-5);
}

Ptr<Scene> readCompiled(const String& text) {
  String error;
  Ptr<Scene> scene = readBvhText(text, error);
  // A fatal assertion cannot be used in a function that returns a value, so failure is reported
  // here and a null scene is returned for the caller to assert on.
  EXPECT_TRUE(scene) << error.text();
  if (!scene) return nullptr;
  // Fills flatParts, the flat list of joints that the comparisons below walk through.
  dynamic_cast<Quiltex&>(*scene->children.value.data[0]).rebuildParts();
  auto* anim = dynamic_cast<Anim*>(scene->children.value.data[1].get());
  auto* onFrame = dynamic_cast<Function*>(anim->onFrame.value.get());
  // Writing plays the clip through onFrame, so the script must be compiled and not merely read.
  EXPECT_TRUE(compileAllScripts({onFrame}, nullptr, 0, scene.get()));
  return scene;
}

// Written and read again, a motion keeps its joints, its frames and every key: the rotations, read
// in one channel order and written in another, turn the same way.
TEST_F(BvhFiles, AWrittenMotionReadsBackTheSame) {
  // The frames differ and mix turns about several axes, with negative angles too, so a swapped
  // order or sign would show. The chest's positions are lost in the first reading, which is why
  // the comparison is between two scenes and not with this text.
  const std::string text = std::string(kHierarchy) +
                           "MOTION\nFrames: 3\nFrame Time: 0.04\n"
                           "1 2 3 90 0 90  7 8 9 0 0 0\n"
                           "4 5 6 10 20 30  7 8 9 0 45 0\n"
                           "-1 0 1 -30 60 5  7 8 9 12 0 -7\n";
  Ptr<Scene> first = readCompiled(String(text.c_str()));
  ASSERT_TRUE(first);
  MotionOf a(*first);
  String written, error;
  ASSERT_TRUE(writeBvhText(*a.anim, written, error)) << error.text();
  Ptr<Scene> second = readCompiled(written);
  ASSERT_TRUE(second) << written.text();
  MotionOf b(*second);

  EXPECT_EQ(b.anim->stepsPerSecond.value, 25);
  // Three frames of 0.04 s give 2 x 0.04 = 0.08 s both times.
  EXPECT_NEAR(b.anim->period.value, a.anim->period.value, 1e-6);
  ASSERT_EQ(b.model->flatParts.count, a.model->flatParts.count);
  for (int i = 0; i < a.model->flatParts.count; ++i) {
    EXPECT_EQ(b.model->flatParts.data[i]->name, a.model->flatParts.data[i]->name);
    const Vec3<float> p = a.model->flatParts.data[i]->pivotPoint.value;
    const Vec3<float> q = b.model->flatParts.data[i]->pivotPoint.value;
    EXPECT_NEAR(p.x - q.x + p.y - q.y + p.z - q.z, 0, 1e-6) << i;
  }
  ASSERT_EQ(b.anim->children.value.count, a.anim->children.value.count);
  for (int t = 0; t < a.anim->children.value.count; ++t) {
    Node* before = a.anim->children.value.data[t].get();
    Node* after = b.anim->children.value.data[t].get();
    EXPECT_EQ(after->name, before->name) << t;
    // The old track decides which kind is expected, so a track that came back as the other kind
    // fails its cast. Three keys are required before any of them is indexed.
    if (auto* oa = dynamic_cast<OrientationInterpolator*>(before)) {
      auto* ob = dynamic_cast<OrientationInterpolator*>(after);
      ASSERT_TRUE(ob && ob->keyValue.value.count == 3) << t;
      for (int k = 0; k < 3; ++k) expectSameRotation(ob->keyValue.value.data[k], oa->keyValue.value.data[k]);
    } else {
      auto* pa = dynamic_cast<PositionInterpolator*>(before);
      auto* pb = dynamic_cast<PositionInterpolator*>(after);
      ASSERT_TRUE(pa && pb && pb->keyValue.value.count == 3) << t;
      for (int k = 0; k < 3; ++k) {
        const Vec3<float> p = pa->keyValue.value.data[k], q = pb->keyValue.value.data[k];
        EXPECT_NEAR(p.x, q.x, 1e-6);
        EXPECT_NEAR(p.y, q.y, 1e-6);
        EXPECT_NEAR(p.z, q.z, 1e-6);
      }
    }
  }
}

TEST_F(BvhFiles, WritingNeedsACompiledOnFrameThatSetsAPart) {
  Anim anim;
  String text, error;
  // Without an onFrame there is nothing that says which parts the clip moves, so writing fails and
  // leaves a reason in error.
  EXPECT_FALSE(writeBvhText(anim, text, error));
  EXPECT_GT(error.length(), 0);
  // A bound handler without compiled code has to be refused as well.
  anim.onFrame.value = new MemberFunction;
  EXPECT_FALSE(writeBvhText(anim, text, error));
}

}  // namespace

namespace {

// A frame's rotations turn a joint first by the first channel's, then the second's, then the
// third's: a unit vector goes where turning it by hand about those axes takes it.
TEST_F(BvhFiles, RotationChannelsTurnInTheirListedOrder) {
  const struct {
    const char* channels;
    Vec3<double> from, to;
  } cases[] = {
      {"Xrotation Yrotation Zrotation", {0, 1, 0}, {1, 0, 0}},  // x: y to z, then y: z to x
      {"Zrotation Xrotation Yrotation", {1, 0, 0}, {0, 0, 1}},  // z: x to y, then x: y to z
      {"Yrotation Zrotation Xrotation", {0, 0, 1}, {0, 1, 0}},  // y: z to x, then z: x to y
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channels);
    // The first two channels turn by 90 and the third by 0, so each case comes down to two quarter
    // turns. In the reverse order the vector would end on another axis.
    const std::string text = std::string("HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 3 ") + c.channels +
                             "\nEnd Site\n{\nOFFSET 0 1 0\n}\n}\n" + motion(2, "0.04", "90 90 0");
    String error;
    Ptr<Scene> scene = readBvhText(String(text.c_str()), error);
    ASSERT_TRUE(scene) << error.text();
    auto* anim = dynamic_cast<Anim*>(scene->children.value[1u].get());
    ASSERT_TRUE(anim && anim->children.value.count == 1);
    auto& track = dynamic_cast<OrientationInterpolator&>(*anim->children.value[0u]);
    const Rotation& key = track.keyValue.value[0u];
    // Together with the product expected for the root earlier, this settles how * reads here: the
    // left factor turns first.
    const Vec3<double> turned = Rotation4d{key.x, key.y, key.z, key.angle}.rotateVector(c.from);
    EXPECT_NEAR(turned.x, c.to.x, 1e-6);
    EXPECT_NEAR(turned.y, c.to.y, 1e-6);
    EXPECT_NEAR(turned.z, c.to.z, 1e-6);
  }
}

// Writing plays the clip frame by frame; afterwards the slider, and the pose, are where they were.
TEST_F(BvhFiles, WritingLeavesTheSliderAndPoseWhereTheyWere) {
  const std::string text = std::string(kHierarchy) +
                           "MOTION\nFrames: 3\nFrame Time: 0.04\n"
                           "1 2 3 0 0 0  7 8 9 0 0 0\n"
                           "4 5 6 0 0 90  7 8 9 0 45 0\n"
                           "-1 0 1 0 0 180  7 8 9 12 0 -7\n";
  Ptr<Scene> scene = readCompiled(String(text.c_str()));
  ASSERT_TRUE(scene);
  MotionOf motion(*scene);
  // Plain assignment moves the slider without requesting a step. The pose is then made by calling
  // onFrame directly, at the middle one of three frames, where the hips are turned 90 degrees
  // about y.
  motion.anim->slider.value = 0.5f;
  runOnFrame(*motion.anim, 0.5f);
  Art& hips = *motion.model->flatParts[0u];
  // A copy, taken before writing, because playing the clip overwrites the joint's rotation.
  const Rotation posed = hips.rotation.value;
  String written, error;
  ASSERT_TRUE(writeBvhText(*motion.anim, written, error)) << error.text();
  EXPECT_EQ(motion.anim->slider.value, 0.5f);
  // The last frame turns the hips by 180 degrees, so a pose left over from playing would not match
  // the 90 degrees saved above.
  expectSameRotation(hips.rotation.value, posed);
}

}  // namespace
