// Pose sections: copying the keys of every bound track, pasting them (insert or overwrite, stretched,
// edges, mirror, transform, curve path, compensation ranges, morph points, IK blocks, the tracks the
// paste leaves out, the filter) and deleting a section with and without its time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "anim/curve_path.h"
#include "anim/nik_interpolator.h"
#include "anim/path_tracks.h"
#include "anim/pos_compensator.h"
#include "anim/pose_paste.h"
#include "anim/track_bindings.h"
#include "anim/tracks.h"
#include "core/editor_hooks.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/function.h"
#include "nodes/interpolators.h"
#include "nodes/node_lists.h"
#include "nodes/option_tools.h"
#include "nodes/pose_clipboard.h"
#include "nodes/timeline_filter.h"
#include "nodes/viewpoint.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "script/compiler.h"
#include "tests/sceneio/node_named.h"
#include "tests/sceneio/program_node_types.h"

namespace {

// A 4-second clip: arm turned, moved, compensated and morphed; cam zoomed; leg kicked only at 3 s.
const char* const kPoseScene =
    "DEF m Quiltex { skeleton [ DEF arm Part { } DEF leg Part { } ] }\n"
    "DEF cam Viewpoint { }\n"
    "DEF walk Anim { period 4 children [\n"
    "DEF turn OrientationInterpolator { key [0 0.25 0.5 1] keyValue [0 0 1 0, 0 0 1 1, 0 0 1 2, 0 0 1 3] }\n"
    "DEF move PositionInterpolator { key [0 0.5 1] keyValue [0 0 0, 1 0 0, 2 0 0] }\n"
    "DEF lens ScalarInterpolator { key [0 0.5 1] keyValue [1 2 3] }\n"
    "DEF kick ScalarInterpolator { key [0 0.75 1] keyValue [0 1 0] }\n"
    "DEF pc PosCompensator { moment [0.25 0.3] relPos [1 2 3] }\n"
    "DEF cm CPMorpher { key [0 0.5 1] keyValue [0 0 0, 0 0 0, 1 0 0, 2 0 0, 0 0 0, 0 0 0] cpIndex [2 5] } ]\n"
    "void onFrame(float v){\n"
    "turn.set_fraction = v;\narm.rotation = turn.value_changed;\n"
    "move.set_fraction = v;\narm.translation = move.value_changed;\n"
    "lens.set_fraction = v;\ncam.zoom = lens.value_changed;\n"
    "kick.set_fraction = v;\nleg.fka = kick.value_changed;\n"
    "pc.comp(v, arm);\ncm.morph(v, arm);\n}\n}\n";

class PoseSections : public ProgramNodeTypesTest {
 protected:
  void SetUp() override {
    ProgramNodeTypesTest::SetUp();
    previousNik = g_editorHooks.evaluateNikInterpolator;
    g_editorHooks.evaluateNikInterpolator = [](Node*, float, Node*) {};
    open(kPoseScene);
  }
  void TearDown() override {
    g_editorHooks.evaluateNikInterpolator = previousNik;
    g_poseClipboard.clear();
    g_curvePath.clear();
    currentScene = Ptr<Scene>();
    scriptMemberFunctions.releaseStorage();
    ProgramNodeTypesTest::TearDown();
  }
  void open(const char* text) {
    scene = parseSceneText(String(text));
    ASSERT_TRUE(scene);
    currentScene = scene;
    walk = &named<Anim>("walk");
    auto* onFrame = dynamic_cast<Function*>(walk->onFrame.value.get());
    ASSERT_TRUE(onFrame);
    ASSERT_TRUE(compileAllScripts({onFrame}, nullptr, 0, scene.get()));
    named<Quiltex>("m").rebuildParts();  // the parts know their model, whose track flag they share
  }
  template <class T>
  T& named(const char* name) {
    return nodeNamedUnder<T>(scene.get(), name);
  }
  // Copies the section [from, to] of walk and pastes it at the slider with the options.
  void copyThenPaste(double from, double to, float at, int steps, bool insert, Node* selected = nullptr,
                     const TimelineFilter* filter = nullptr) {
    walk->slider.value = float(from);  // the instant copied when the section is empty
    walk->selectionStart = from;
    walk->selectionEnd = to;
    walk->copyPose(selected);
    walk->slider.value = at;
    options.steps.value = steps;
    options.insert.value = insert;
    walk->pastePose(options, filter, selected);
  }
  static std::vector<float> keys(const M_<float>& list) { return {list.begin(), list.end()}; }
  static std::vector<float> angles(const M_<Rotation>& list) {
    std::vector<float> result;
    for (const Rotation& r : list) result.push_back(r.angle);
    return result;
  }
  static void expectKeys(const M_<float>& actual, std::vector<float> expected, const char* what) {
    ASSERT_EQ(actual.count, int(expected.size())) << what;
    for (int i = 0; i < actual.count; ++i) EXPECT_NEAR(actual[unsigned(i)], expected[std::size_t(i)], 1e-5) << what << " " << i;
  }

  void (*previousNik)(Node*, float, Node*) = nullptr;
  Ptr<Scene> scene;
  Anim* walk = nullptr;
  PasteOptions options;
};

TEST_F(PoseSections, ACopyWithoutSelectionTakesTheKeysAtTheSliderAndThePartsReferencePose) {
  Art& arm = named<Art>("arm");
  walk->slider.value = 0.5f;
  walk->copyPose(&arm);
  const PoseClipboard& clipboard = g_poseClipboard;
  EXPECT_EQ(walk->selectionStart, 0.5);
  EXPECT_EQ(clipboard.copyStart, clipboard.copyEnd);
  EXPECT_EQ(clipboard.sourcePeriod, 4);
  // turn, move, lens one key each, the morpher one key of its two points; kick and pc have none there.
  EXPECT_EQ(std::vector<int>(clipboard.counts.begin(), clipboard.counts.end()), (std::vector<int>{1, 1, 1, 1, 2, 2, 5}));
  ASSERT_EQ(clipboard.targets.count, 4);
  EXPECT_EQ(clipboard.targets[2u].get(), &named<Viewpoint>("cam"));
  EXPECT_EQ(clipboard.fieldIds[0u], arm.fieldIndex(&arm.rotation));
  EXPECT_EQ(clipboard.fieldIds[3u], PoseClipboard::kMorphTrack);
  EXPECT_EQ(angles(clipboard.rotations), (std::vector<float>{2}));
  EXPECT_EQ(clipboard.vectors.count, 3);
  EXPECT_EQ(clipboard.referencePosition, (Vec3<float>{1, 0, 0}));
  EXPECT_NEAR(clipboard.referenceRotation.rotateVector({1, 0, 0}).y, -std::sin(2.0f), 1e-5);

  // A section with no keys leaves every list empty; its paste changes no key.
  walk->selectionStart = 0.6;
  walk->selectionEnd = 0.7;
  walk->copyPose(nullptr);
  EXPECT_EQ(clipboard.targets.count, 0);
  EXPECT_EQ(clipboard.counts.count, 0);
  options.steps.value = 10;  // the copied frames, as the paste button presets them
  walk->pastePose(options, nullptr, nullptr);
  EXPECT_EQ(walk->period.value, 4);
  expectKeys(named<OrientationInterpolator>("turn").key.value, {0, 0.25f, 0.5f, 1}, "turn");
}

// A copy of 10 frames at 25 a second from a 4-second clip, pasted into it.
TEST_F(PoseSections, ThePastesTimingFollowsTheStepsAndInsert) {
  struct Case {
    double from, to;
    int steps;
    bool insert;
    double timeScale, newPeriod;
    bool insertEffective;
  } cases[] = {
      {0.1, 0.2, 0, true, 0, 4, true},          // nothing pasted: the period stays
      {0.1, 0.2, 20, true, 2, 4.8, true},       // twice as long: 0.8 s inserted
      {0.1, 0.2, 10, false, 1, 4, false},       // overwritten in place
      {0.0, 1.0, 50, false, 0.5, 2, false},     // a copy longer than the target gives the pasted length
      {0.3, 0.3, 10, true, 1, 4, false},        // a copy of no frames overwrites
  };
  for (const Case& c : cases) {
    g_poseClipboard.copyStart = c.from;
    g_poseClipboard.copyEnd = c.to;
    g_poseClipboard.sourcePeriod = 4;
    g_poseClipboard.stepsPerSecond = 25;
    options.steps.value = c.steps;
    options.insert.value = c.insert;
    computePasteState(options, *walk);
    EXPECT_NEAR(options.state.timeScale, c.timeScale, 1e-9) << c.steps;
    EXPECT_NEAR(options.state.newPeriod, c.newPeriod, 1e-9) << c.steps;
    EXPECT_EQ(options.state.insertEffective, c.insertEffective) << c.steps;
    EXPECT_NEAR(options.state.frameFraction, 1 / std::trunc(25 * c.newPeriod + 0.5), 1e-12) << c.steps;
  }
}

// Second 1 to 2 copied and inserted at 0: every key moves on by a second, the copied keys land at 0 and 1 s.
TEST_F(PoseSections, AnInsertOpensTheTimeAndMovesTheOtherTracksAlong) {
  struct Case {
    bool beginEdge;
    std::vector<float> keys, angles;
  } cases[] = {
      {true, {0, 0.2f, 0.4f, 0.6f, 1}, {1, 2, 1, 2, 3}},
      // Without the begin edge the copied key at the copy's start is not pasted and the key at the
      // paste point stays where it was.
      {false, {0, 0.2f, 0.4f, 0.6f, 1}, {0, 2, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    open(kPoseScene);
    options.beginEdge.value = c.beginEdge;
    copyThenPaste(0.25, 0.5, 0, 25, true);
    EXPECT_EQ(walk->period.value, 5);
    auto& turn = named<OrientationInterpolator>("turn");
    expectKeys(turn.key.value, c.keys, "turn");
    EXPECT_EQ(angles(turn.keyValue.value), c.angles);
    // leg was not copied: its keys keep moving with the inserted second (3 s becomes 4 s of 5).
    expectKeys(named<ScalarInterpolator>("kick").key.value, {c.beginEdge ? 0.2f : 0, 0.8f, 1}, "kick");
    EXPECT_EQ(walk->selectionStart, 0);
    EXPECT_EQ(walk->selectionEnd, 0);
  }
}

// Second 1 to 2 pasted over second 2 to 3 at twice its length: the copied keys lie 0 and 2 s from
// the paste point, the key at 4 s moves to 5 s, and the clip grows to 5 s.
TEST_F(PoseSections, AStretchedOverwriteDoublesTheDistancesAndMovesTheLaterKeys) {
  copyThenPaste(0.25, 0.5, 0.5f, 50, false);
  EXPECT_EQ(walk->period.value, 5);
  auto& turn = named<OrientationInterpolator>("turn");
  expectKeys(turn.key.value, {0, 0.2f, 0.4f, 0.8f, 1}, "turn");
  EXPECT_EQ(angles(turn.keyValue.value), (std::vector<float>{0, 1, 1, 2, 3}));
  EXPECT_NEAR(walk->slider.value, 0.4f, 1e-6) << "the same moment under the slider";
  // The compensation range went along with its start: 1 s copied to 2 s, 0.2 s long stretched to 0.4 s.
  auto& pc = named<PosCompensator>("pc");
  ASSERT_EQ(pc.moment.value.count, 2);
  EXPECT_NEAR(pc.moment.value[1u].x, 0.4f, 1e-6);
  EXPECT_NEAR(pc.moment.value[1u].y, 0.48f, 1e-6);
  EXPECT_EQ(pc.relPos.value[1u], (Vec3<float>{1, 2, 3}));
}

TEST_F(PoseSections, TheFilterLeavesAKindOutAndItsTrackKeepsItsSeconds) {
  TimelineFilter filter;
  filter.rotation.value = false;
  copyThenPaste(0.25, 0.5, 0, 25, true, nullptr, &filter);
  expectKeys(named<OrientationInterpolator>("turn").key.value, {0, 0.2f, 0.4f, 0.8f}, "turn");
  expectKeys(named<ScalarInterpolator>("lens").key.value, {0.2f, 0.6f, 1}, "lens pasted");

  // An untracked part is left out too.
  open(kPoseScene);
  named<Art>("arm").track.value = false;
  copyThenPaste(0.25, 0.5, 0, 25, true);
  expectKeys(named<PositionInterpolator>("move").key.value, {0, 0.4f, 0.8f}, "move");
}

TEST_F(PoseSections, AMirroredPasteGoesToThePartnerOnANewTrackNamedAfterIt) {
  Art& arm = named<Art>("arm");
  Art& leg = named<Art>("leg");
  // Partners are mutual, as the model's pairing makes them (a part's end clears its partner's link).
  arm.mirrorPartner = &leg;
  leg.mirrorPartner = &arm;
  options.mirror.value = true;
  options.quantize.value = false;
  copyThenPaste(0.25, 0.25, 0, 0, false);
  OrientationInterpolator* turned = findOrientationTrack(*walk, &leg, &leg.rotation);
  ASSERT_TRUE(turned);
  EXPECT_EQ(std::string(turned->name.text()), "leg_R_walk");
  ASSERT_EQ(turned->keyValue.value.count, 1);
  EXPECT_EQ(turned->keyValue.value[0u], (Rotation{0, -0, -1, 1}));
  PositionInterpolator* moved = findPositionTrack(*walk, &leg, &leg.translation);
  EXPECT_FALSE(moved) << "no position key lay at 1 s";
  expectKeys(named<OrientationInterpolator>("turn").key.value, {0, 0.25f, 0.5f, 1}, "arm's own track stays");
}

// With calcRot the copied motion starts from the selected part's current pose: a copied position p
// becomes P + rotate(p - reference), rotate turning the reference rotation into the current one.
TEST_F(PoseSections, CalcRotCarriesTheCopiedMotionOntoThePartsCurrentPose) {
  Art& arm = named<Art>("arm");
  walk->selectionStart = 0.25;
  walk->selectionEnd = 0.5;
  walk->copyPose(&arm);
  arm.translation.value = {5, 0, 0};
  applyCalcRot(options, &arm, true);
  const Rotation rotate = options.rotate.value;
  const Vec3<float> translate = options.translate.value;
  applyCalcRot(options, &arm, false);
  EXPECT_EQ(options.rotate.value, (Rotation{0, 0, 1, 0}));
  EXPECT_EQ(options.translate.value, (Vec3<float>{4.5f, 0, 0}));
  applyCalcRot(options, &arm, true);
  EXPECT_EQ(options.rotate.value, rotate) << "off and on again gives the same";
  EXPECT_EQ(options.translate.value, translate);

  options.transform.value = true;
  walk->slider.value = 0;
  options.steps.value = 25;
  walk->pastePose(options, nullptr, &arm);
  const auto& moved = named<PositionInterpolator>("move").keyValue.value;
  // The key at 2 s (1 0 0), 0.5 from the reference (0.5 0 0) copied at 1 s, turned back by 1 radian.
  ASSERT_GE(moved.count, 2);
  const Vec3<float> pasted = moved[1u];
  EXPECT_NEAR(pasted.x, 5 + 0.5f * std::cos(1.0f), 1e-5);
  EXPECT_NEAR(pasted.y, -0.5f * std::sin(1.0f), 1e-5);
}

TEST_F(PoseSections, AMorphPasteMergesThePointNumbersIntoTheMorpher) {
  struct Case {
    std::vector<int> have, copied, merged;
  } cases[] = {
      {{2, 5}, {1, 5, 7}, {1, 2, 5, 7}},
      {{2, 5}, {2, 5}, {2, 5}},
      {{}, {3}, {3}},
      {{4}, {1, 2}, {1, 2, 4}},
  };
  for (const Case& c : cases) {
    CPMorpher morpher;
    morpher.key.value = {0, 1};
    for (int point : c.have) morpher.cpIndex.value.append(point);
    for (int k = 0; k < 2; ++k)
      for (int point : c.have) morpher.keyValue.value.append(Vec3<float>{float(point), float(k), 0});
    M_<int> stream;
    stream.append(99);  // entries before the copied points
    for (int point : c.copied) stream.append(point);
    mergeMorphIndices(stream, 1, morpher, int(c.copied.size()));
    EXPECT_EQ(std::vector<int>(morpher.cpIndex.value.begin(), morpher.cpIndex.value.end()), c.merged);
    ASSERT_EQ(morpher.keyValue.value.count, 2 * int(c.merged.size()));
    // Every block keeps its old offsets under their points and zeros under the new ones.
    for (int k = 0; k < 2; ++k)
      for (std::size_t j = 0; j < c.merged.size(); ++j) {
        const bool old = std::find(c.have.begin(), c.have.end(), c.merged[j]) != c.have.end();
        const Vec3<float> expected = old ? Vec3<float>{float(c.merged[j]), float(k), 0} : Vec3<float>{0, 0, 0};
        EXPECT_EQ(morpher.keyValue.value[unsigned(k * int(c.merged.size()) + int(j))], expected);
      }
  }
}

TEST_F(PoseSections, AMorphKeyPastesIntoItsPointsColumns) {
  auto& cm = named<CPMorpher>("cm");
  cm.cpIndex.value = {1, 2, 5};
  cm.keyValue.value.resize(0);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) cm.keyValue.value.append(Vec3<float>{0, 0, 0});
  // The clipboard of another morpher's key at 1 s: points 2 and 5.
  walk->slider.value = 0.25f;
  walk->copyPose(nullptr);
  PoseClipboard& clipboard = g_poseClipboard;
  clipboard.counts = {1, 2, 2, 5};
  clipboard.targets = {Ptr<Node>(&named<Art>("arm"))};
  clipboard.fieldIds = {PoseClipboard::kMorphTrack};
  clipboard.keyTimes = {0.25f};
  clipboard.vectors = {Vec3<float>{7, 0, 0}, Vec3<float>{8, 0, 0}};
  clipboard.rotations.resize(0);
  clipboard.floats.resize(0);
  walk->slider.value = 0.75f;
  walk->pastePose(options, nullptr, nullptr);
  expectKeys(cm.key.value, {0, 0.5f, 0.75f, 1}, "cm");
  ASSERT_EQ(cm.keyValue.value.count, 12);
  EXPECT_EQ(cm.keyValue.value[6u], (Vec3<float>{0, 0, 0})) << "point 1 not copied";
  EXPECT_EQ(cm.keyValue.value[7u], (Vec3<float>{7, 0, 0}));
  EXPECT_EQ(cm.keyValue.value[8u], (Vec3<float>{8, 0, 0}));
}

// An IK track copied with 4 values a key pastes into a track of 6: the pairs both have.
TEST_F(PoseSections, IkKeysPasteIntoBlocksOfAnotherSize) {
  open("DEF m Quiltex { skeleton [ DEF tail Part { } DEF fin Part { } ] }\n"
       "DEF walk Anim { period 2 children [\n"
       "DEF a NikInterpolator { key [0 1] keyValue [1 0 0, 2 0 0, 3 0 0, 4 0 0, 5 0 0, 6 0 0, 7 0 0, 8 0 0] }\n"
       "DEF b NikInterpolator { key [0 1] keyValue [0 0 0, 0 0 0, 0 0 0, 0 0 0, 0 0 0, 0 0 0,\n"
       "0 0 0, 0 0 0, 0 0 0, 0 0 0, 0 0 0, 0 0 0] } ]\n"
       "void onFrame(float v){\na.calc(v, tail);\nb.calc(v, fin);\n}\n}\n");
  walk->slider.value = 1;
  walk->copyPose(nullptr);
  ASSERT_EQ(g_poseClipboard.counts.count, 4);
  EXPECT_EQ(g_poseClipboard.counts[1u], 4) << "values per key recorded";
  EXPECT_EQ(g_poseClipboard.counts[3u], 6);
  g_poseClipboard.targets = {Ptr<Node>(&named<Art>("fin")), Ptr<Node>(&named<Art>("tail"))};
  walk->slider.value = 0.5f;
  walk->pastePose(options, nullptr, nullptr);
  auto& b = named<NikInterpolator>("b");
  expectKeys(b.key.value, {0, 0.5f, 1}, "b");
  for (int j = 0; j < 6; ++j)
    EXPECT_EQ(b.keyValue.value[unsigned(6 + j)].x, j < 4 ? float(5 + j) : 0.0f) << j;
  auto& a = named<NikInterpolator>("a");
  expectKeys(a.key.value, {0, 0.5f, 1}, "a");
  for (int j = 4; j < 8; ++j) EXPECT_EQ(a.keyValue.value[unsigned(j)].x, 0.0f) << "the four copied zeros";
  EXPECT_EQ(a.keyValue.value[8u].x, 5.0f) << "the last key's block moved on";
}

TEST_F(PoseSections, DeletingASectionWithAndWithoutItsTime) {
  DeleteOptions remove;
  walk->selectionStart = 0.25;
  walk->selectionEnd = 0.5;
  walk->deletePose(remove, nullptr);
  EXPECT_EQ(walk->period.value, 4);
  expectKeys(named<OrientationInterpolator>("turn").key.value, {0, 1}, "turn");
  expectKeys(named<ScalarInterpolator>("kick").key.value, {0, 0.75f, 1}, "kick untouched");
  EXPECT_EQ(walk->selectionStart, 0);

  // With its time: 4 s become 3; the slider at 3 s stays at its moment, 2 s of 3; the filtered kind
  // keeps its keys' seconds.
  open(kPoseScene);
  TimelineFilter filter;
  filter.fka.value = false;
  remove.time.value = true;
  remove.beginEdge.value = false;
  walk->slider.value = 0.75f;
  walk->selectionStart = 0.25;
  walk->selectionEnd = 0.5;
  walk->deletePose(remove, &filter);
  EXPECT_EQ(walk->period.value, 3);
  EXPECT_NEAR(walk->slider.value, 2 / 3.0f, 1e-6);
  expectKeys(named<OrientationInterpolator>("turn").key.value, {0, 1 / 3.0f, 1}, "turn");
  expectKeys(named<ScalarInterpolator>("kick").key.value, {0, 1, 4 / 3.0f}, "kick rescaled by 4/3");

  // The whole clip with its time: the slider goes to 0.
  open(kPoseScene);
  walk->slider.value = 0.5f;
  walk->selectionStart = 0;
  walk->selectionEnd = 1;
  walk->deletePose(remove, nullptr);
  EXPECT_EQ(walk->slider.value, 0);
}

TEST_F(PoseSections, TheCurvePathSamplesTheTrackAndBendsTheMotionAlongIt) {
  NurbsTrack track;
  track.key.value = {0, 0.5f, 1};
  track.dim.value = {2, 2};
  track.keyValue.value = {Vec3<float>{0, 0, 0}, Vec3<float>{10, 0, 0}, Vec3<float>{10, 0, 10}};
  CurvePath path;
  path.build(track, 2);
  ASSERT_TRUE(path.valid);
  EXPECT_EQ(path.totalLength(), 20);
  int segment = 0;
  float within = 0;
  path.locate(15, segment, within);
  EXPECT_EQ(path.points[unsigned(segment)], (Vec3<float>{10, 0, 0}));
  EXPECT_NEAR(within, 0.5f, 1e-6) << "the last segment is reached";
  // Half-way along the first leg, heading +x: z runs along the path, y stays up.
  const Vec3<float> p = path.mapPosition({0, 1, 5}, 0.5);
  EXPECT_NEAR(p.x, 5, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);

  struct Invalid {
    std::vector<Vec3<float>> values;
    std::vector<int> dim;
    float seconds;
  } invalid[] = {{{}, {}, 2}, {{{0, 0, 0}, {1, 0, 0}}, {2}, 0}, {{{1, 1, 1}, {1, 1, 1}}, {2}, 2}, {{{0, 0, 0}}, {3}, 2}};
  for (const Invalid& c : invalid) {
    track.keyValue.value.resize(0);
    for (const Vec3<float>& v : c.values) track.keyValue.value.append(v);
    track.dim.value.resize(0);
    for (int d : c.dim) track.dim.value.append(d);
    path.build(track, c.seconds);
    EXPECT_FALSE(path.valid) << c.values.size() << " " << c.seconds;
  }

  // The curve option follows the selected track and shows its length; off drops it.
  g_poseClipboard.copyStart = 0;
  g_poseClipboard.copyEnd = 0.5;
  track.keyValue.value = {Vec3<float>{0, 0, 0}, Vec3<float>{10, 0, 0}, Vec3<float>{10, 0, 10}};
  track.dim.value = {2, 2};
  applyCurveOption(options, &track, nullptr, true);
  EXPECT_TRUE(g_curvePath.valid);
  EXPECT_EQ(options.curveDistance.value, 20);
  applyCurveOption(options, &track, nullptr, false);
  EXPECT_FALSE(g_curvePath.valid);
  EXPECT_EQ(options.curveDistance.value, 0);
}

}  // namespace
