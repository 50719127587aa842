// A NikInterpolator's keys: blocks of long and short control points written, selected, snapped and
// blended between keys; and the chain a new track takes from its part.

#include "anim/nik_interpolator.h"

#include <gtest/gtest.h>

#include <vector>

#include "anim/anim.h"
#include "anim/track_bindings.h"
#include "core/editor_hooks.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nurbs/point_math.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "script/compiler.h"
#include "tests/sceneio/node_named.h"
#include "tests/sceneio/program_node_types.h"

namespace {

using V = Vec3<float>;

// Two keys of m = 4 values (two pairs).
void fillTwoKeys(NikInterpolator& track) {
  // Within a key's block, x numbers the pair, z is 0 for the long point and 1 for the short one,
  // and y is 0 in key 0 and 2 in key 1. A value therefore tells its own index: {1, 2, 0} is 4 + 2
  // * 1 + 0 = 6.
  track.key.value = {0, 1};
  track.keyValue.value = {V{0, 0, 0}, V{0, 0, 1}, V{1, 0, 0}, V{1, 0, 1},
                          V{0, 2, 0}, V{0, 2, 1}, V{1, 2, 0}, V{1, 2, 1}};
  track.update();
}

std::vector<float> keys(const M_<float>& list) {
  return {list.begin(), list.end()};
}

TEST(NikKeys, WritingOverwritesANearKeyInsertsACopyOrAppendsZeros) {
  NikInterpolator empty;
  // The expected indices below follow key * m + 2 * pair, plus 1 for a short point. With no keys
  // yet, the new block is key 0, so pair 1's short point lands at 0 * 6 + 2 + 1 = 3, which is also
  // the selected value index in the second of the field ints.
  empty.writeKey(0.5f, V{7, 7, 7}, 1, 6, 1);
  EXPECT_EQ(keys(empty.key.value), (std::vector<float>{0.5f}));
  ASSERT_EQ(empty.keyValue.value.count, 6);
  EXPECT_EQ(empty.keyValue.value[3u], (V{7, 7, 7}));
  EXPECT_EQ((*empty.fieldInts())[1u], 3);

  NikInterpolator near;
  fillTwoKeys(near);
  // As a float this time still differs from 1, so key 1 is matched within a tolerance. The stored
  // key stays exactly 1 and only the value is overwritten.
  near.writeKey(1.0000005f, V{9, 9, 9}, 0, 4, 0);
  EXPECT_EQ(keys(near.key.value), (std::vector<float>{0, 1}));
  EXPECT_EQ(near.keyValue.value[4u], (V{9, 9, 9}));
  EXPECT_EQ((*near.fieldInts())[0u], 1);
  EXPECT_EQ((*near.fieldInts())[1u], 4);

  NikInterpolator between;
  fillTwoKeys(between);
  between.writeKey(0.5f, V{5, 5, 5}, 1, 4, 1);
  EXPECT_EQ(keys(between.key.value), (std::vector<float>{0, 0.5f, 1}));
  ASSERT_EQ(between.keyValue.value.count, 12);
  // The old key 1 moves up to values 8 to 11. Its copy fills 4 to 7, where only the short point of
  // pair 1, 4 + 2 + 1 = 7, takes the written value.
  EXPECT_EQ(between.keyValue.value[4u], (V{0, 2, 0})) << "a copy of the next key's block";
  EXPECT_EQ(between.keyValue.value[7u], (V{5, 5, 5}));
  EXPECT_EQ(between.keyValue.value[8u], (V{0, 2, 0}));

  NikInterpolator after;
  fillTwoKeys(after);
  after.writeKey(1.5f, V{3, 3, 3}, 0, 4, 1);
  ASSERT_EQ(after.keyValue.value.count, 12);
  // Past the last key there is no next block to copy, so the other values of the new block are
  // zero.
  EXPECT_EQ(after.keyValue.value[8u], (V{0, 0, 0}));
  EXPECT_EQ(after.keyValue.value[9u], (V{3, 3, 3}));
}

TEST(NikKeys, SelectingAndSnappingPickTheShortPointOfThePair) {
  NikInterpolator track;
  fillTwoKeys(track);
  track.selectShort.set(true);
  // No key lies at 0.7, so the next one, key 1, is selected; the short point of pair 1 is then
  // value 4 + 2 + 1 = 7.
  track.selectKey(0.7f, 1, 4);
  EXPECT_EQ((*track.fieldInts())[0u], 1);
  EXPECT_EQ((*track.fieldInts())[1u], 7);
  track.snapSelectedPair();  // odd: the short point takes the long
  EXPECT_EQ(track.keyValue.value[7u], (V{1, 2, 0}));
  track.selectShort.set(false);
  track.selectKey(0, 0, 4);
  EXPECT_EQ((*track.fieldInts())[1u], 0);
  track.snapSelectedPair();  // even: the pair's next value takes it
  EXPECT_EQ(track.keyValue.value[1u], (V{0, 0, 0}));
  track.selectKey(2, 0, 4);
  // This index equals the number of keys, so it names no existing block.
  EXPECT_EQ((*track.fieldInts())[0u], 2) << "past the last key";
}

TEST(NikKeys, TheCurrentPointsBlendTheKeysAndWaitBeforeTheFirst) {
  NikInterpolator track;
  fillTwoKeys(track);
  track.key.value = {0.2f, 0.6f};
  track.evaluate(0.1f);
  ASSERT_EQ(track.current.count, 4);
  EXPECT_EQ(track.current[0u], (V{0, 0, 0})) << "untouched before the first key";
  track.evaluate(0.3f);
  // 0.3 is a quarter of the way from 0.2 to 0.6, and y runs from 0 to 2 between the keys, which
  // gives 0.5.
  EXPECT_NEAR(track.current[3u].y, 0.5f, 1e-6);
  track.evaluate(0.9f);
  EXPECT_EQ(track.current[2u], (V{1, 2, 0}));
  // Equal keys leave a span of zero, which cannot be divided by to get a blend fraction.
  track.key.value = {0.5f, 0.5f};  // no interval: the later key
  track.evaluate(0.5f);
  EXPECT_EQ(track.current[1u], (V{0, 2, 1}));
}

// The flags on the parts steer the chain: mid has ik on, tip has rh on, and end lies below tip to
// show where the walk stops.
const char* const kChain =
    "DEF m Quiltex { skeleton [ DEF hip Part { part [ DEF tail Part { pivotPoint 0 1 0 part [\n"
    "DEF mid Part { pivotPoint 0 2 0 ik TRUE part [ DEF tip Part { pivotPoint 0 3 0 rh TRUE part [\n"
    "DEF end Part { pivotPoint 0 4 0 } ] } ] } ] } ] } ] }\n"
    "DEF walk Anim { void onFrame(float v){\n}\n}\n";

class NikSetup : public ProgramNodeTypesTest {
 protected:
  // The calc line compiles once a NikInterpolator can be evaluated.
  void SetUp() override {
    ProgramNodeTypesTest::SetUp();
    previous_ = g_editorHooks.evaluateNikInterpolator;
    g_editorHooks.evaluateNikInterpolator = [](Node*, float, Node*) {};
  }
  void TearDown() override {
    g_editorHooks.evaluateNikInterpolator = previous_;
    currentScene = Ptr<Scene>();
    scriptMemberFunctions.releaseStorage();
    ProgramNodeTypesTest::TearDown();
  }
  void (*previous_)(Node*, float, Node*) = nullptr;
};

TEST_F(NikSetup, ANewTrackTakesItsChainAndTwoArcKeysFromThePart) {
  Ptr<Scene> scene = parseSceneText(String(kChain));
  ASSERT_TRUE(scene);
  currentScene = scene;
  auto& model = nodeNamedUnder<Quiltex>(scene.get(), "m");
  model.rebuildParts();
  auto& walk = nodeNamedUnder<Anim>(scene.get(), "walk");
  auto& tail = nodeNamedUnder<Art>(scene.get(), "tail");
  Ptr<NikInterpolator> track = new NikInterpolator;
  ASSERT_TRUE(track->setup(tail, walk));
  EXPECT_TRUE(track->calcLongOnly.value);
  EXPECT_EQ(track->model, &model);
  std::vector<String> chain;
  for (Art* part : track->chain) chain.push_back(part->name);
  EXPECT_EQ(chain, (std::vector<String>{String("tail"), String("mid"), String("tip")})) << "stops at rh";
  EXPECT_EQ(tail.nikInterpolator, track.get());
  EXPECT_EQ(keys(track->key.value), (std::vector<float>{0, 1}));
  // Three chain parts give three pairs, so m is 6 and the two keys hold 12 values.
  ASSERT_EQ(track->keyValue.value.count, 12);
  const V j = tail.worldCentre, e = nodeNamedUnder<Art>(scene.get(), "tip").worldCentre;
  const V d = e - j;
  EXPECT_EQ(track->keyValue.value[0u], j);
  // The middle point lies 45% of the way from the first centre to the last, pushed out along z by
  // twice their distance. For centres 2 apart that is 0.9 along and 4 out.
  const V arc = j + scaled(d, 0.45f) + V{0, 0, 2 * d.length()};
  EXPECT_EQ(track->keyValue.value[3u], arc);
  // Value 11 is key 1's last short point, 6 + 2 * 2 + 1, and stops at 90% of the distance.
  EXPECT_EQ(track->keyValue.value[11u], j + scaled(d, 0.9f));
  EXPECT_EQ(track->longPolygon.count, 3);
  EXPECT_EQ(findNikInterpolatorFor(walk, &tail), track.get()) << "bound by a calc line";

  // A part with ik on starts the chain at its parent.
  track->buildChain(nodeNamedUnder<Art>(scene.get(), "mid"));
  // The chain already held three parts, so a count of three shows that it is built afresh and not
  // appended to.
  ASSERT_EQ(track->chain.count, 3);
  EXPECT_EQ(track->chain[0u]->name, String("tail"));
}

}  // namespace
