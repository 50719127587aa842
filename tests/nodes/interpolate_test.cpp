#include "nodes/interpolate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anim/tracks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "nodes/grouping.h"
#include "nodes/interpolators.h"
#include "nodes/node_lists.h"
#include "nodes/viewpoint.h"

namespace {

void expectNear(const Vec3<float>& actual, const Vec3<float>& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Sends every value_changed of the interpolator into the target's field.
template <class Source, class Target>
void route(Source& from, Node& to, Target& target) {
  from.addRouteRecord({&to, to.fieldIndex(&target), &target});
}

TEST(KeySpan, WalksToTheFirstKeyAboveTheFraction) {
  const M_<float> keys{0, 0.5f, 1};
  struct Case {
    float fraction;
    int index;
    float t;
    bool first;
  };
  const Case cases[] = {
      {-0.1f, 0, 0, true}, {0, 0, 0, false}, {0.25f, 0, 0.5f, false},
      {0.5f, 1, 0, false}, {1, 1, 1, false}, {1.5f, 1, 2, false},
  };
  for (const Case& c : cases) {
    const KeySpan span = findKeySpan(keys, c.fraction);
    EXPECT_EQ(span.index, c.index) << c.fraction;
    EXPECT_EQ(span.first, c.first) << c.fraction;
    EXPECT_FLOAT_EQ(span.t, c.t) << c.fraction;
  }
  EXPECT_EQ(findKeySpan(M_<float>{}, 0.5f).index, -1);
  const KeySpan single = findKeySpan(M_<float>{0.3f}, 0.9f);
  EXPECT_TRUE(single.first);
  EXPECT_EQ(single.index, 0);
}

// The search compares several keys at a time; it must stop where a walk from the first key does,
// on keys out of order, repeated, NaN or signed zeros, and on every count around its block size.
TEST(KeySpan, TheFirstKeyAboveIsWhereAPlainWalkStops) {
  const float nan = std::nanf("");
  const std::vector<std::vector<float>> keyLists = {
      {0.9f, 0.1f, 0.5f, 0.2f, 0.95f, 0.3f, 0.7f, 0.05f, 0.6f, 0.4f, 1, 0.8f, 0.15f, 0.35f, 0.45f, 0.25f,
       0.99f},
      {0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1, 1},
      {nan, 0.1f, nan, 0.3f, nan, nan, nan, nan, nan, 0.6f, nan, nan, 0.9f, nan, nan, nan, nan},
      {-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, 0.0f, 0.25f},
  };
  const float fractions[] = {-1, -0.0f, 0, 0.1f, 0.3f, 0.5f, 0.55f, 0.9f, 1, 2, nan};
  for (const std::vector<float>& keys : keyLists)
    for (int count = 0; count <= int(keys.size()); ++count)
      for (float fraction : fractions) {
        int walked = 0;
        while (walked < count && !(fraction < keys[size_t(walked)])) ++walked;
        EXPECT_EQ(firstKeyAbove(keys.data(), count, fraction), walked) << count << " keys, " << fraction;
      }
}

TEST(KeySpan, AnEmptySpanTakesTheLaterValue) {
  ScalarInterpolator scalar;
  scalar.key.value = {0, 1, 1};
  scalar.keyValue.value = {0, 1, 5};
  scalar.set_fraction.set(1);
  EXPECT_EQ(scalar.value_changed.value, 5);
}

// A fraction past the last key goes on along the last span, and every routed
// field receives the value.
TEST(Interpolators, PositionsReachRoutedTargetsAndExtrapolatePastTheLastKey) {
  PositionInterpolator positions;
  positions.key.value = {0, 0.5f, 1};
  positions.keyValue.value = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  Transform first, second;
  route(positions.value_changed, first, first.translation);
  route(positions.value_changed, second, second.translation);
  const struct {
    float fraction;
    Vec3<float> expected;
  } cases[] = {{0.25f, {1, 0, 0}}, {0.5f, {2, 0, 0}}, {1, {2, 2, 0}}, {1.5f, {2, 4, 0}}, {-0.1f, {0, 0, 0}}};
  for (const auto& c : cases) {
    positions.set_fraction.set(c.fraction);
    EXPECT_EQ(positions.set_fraction.value, c.fraction);
    expectNear(positions.value_changed.value, c.expected);
    expectNear(first.translation.value, c.expected);
    expectNear(second.translation.value, c.expected);
  }
}

TEST(Interpolators, ScalarsAndColoursExtrapolateToRoutedTargets) {
  ScalarInterpolator scalar, receiver;
  scalar.key.value = {0, 1};
  scalar.keyValue.value = {10, 20};
  route(scalar.value_changed, receiver, receiver.value_changed);
  scalar.set_fraction.set(1.5f);
  EXPECT_FLOAT_EQ(receiver.value_changed.value, 25);

  ColorInterpolator colours;
  EXPECT_EQ(colours.value_changed.value, (Color3f{1, 1, 1}));
  colours.key.value = {0, 1};
  colours.keyValue.value = {{0, 0, 0}, {0.5f, 0.25f, 1}};
  ColorInterpolator colourReceiver;
  route(colours.value_changed, colourReceiver, colourReceiver.value_changed);
  colours.set_fraction.set(2);
  EXPECT_EQ(colourReceiver.value_changed.value, (Color3f{1, 0.5f, 2}));
}

TEST(Interpolators, WithoutKeysNothingChangesOrIsSent) {
  ScalarInterpolator scalar, receiver;
  scalar.value_changed.value = 7;
  receiver.value_changed.value = 3;
  route(scalar.value_changed, receiver, receiver.value_changed);
  scalar.set_fraction.set(0.5f);
  EXPECT_EQ(scalar.set_fraction.value, 0.5f);
  EXPECT_EQ(scalar.value_changed.value, 7);
  EXPECT_EQ(receiver.value_changed.value, 3);

  NormalInterpolator normals;
  normals.value_changed.value = {{1, 0, 0}};
  normals.set_fraction.set(0.5f);
  EXPECT_EQ(normals.value_changed.value.count, 1);
}

TEST(Interpolators, TooFewValuesThrowTheValueList) {
  ScalarInterpolator scalar;
  scalar.key.value = {0, 0.5f, 1};
  scalar.keyValue.value = {1, 2};
  EXPECT_NO_THROW(scalar.set_fraction.set(0.25f));
  EXPECT_THROW(scalar.set_fraction.set(0.75f), M_<float>*);

  NormalInterpolator normals;
  normals.key.value = {0, 1};
  normals.keyValue.value = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // one normal per key
  normals.set_fraction.set(0.5f);
  EXPECT_EQ(normals.value_changed.value.count, 1);
}

TEST(Interpolators, NormalsBlendPerKeyAndComeOutOfUnitLength) {
  NormalInterpolator normals;
  normals.key.value = {0, 1};
  // Three normals per key (the seventh value is left over).
  normals.keyValue.value = {{1, 0, 0}, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 3}, {-1, 0, 0}, {5, 5, 5}};
  NormalInterpolator receiver;
  route(normals.value_changed, receiver, receiver.value_changed);
  normals.set_fraction.set(0.5f);
  const M_<Vec3<float>>& out = receiver.value_changed.value;
  ASSERT_EQ(out.count, 3);
  const float h = std::sqrt(0.5f);
  expectNear(out[0], {h, h, 0});
  const float length = std::sqrt(1 + 1.5f * 1.5f);
  expectNear(out[1], {0, 1 / length, 1.5f / length});
  expectNear(out[2], {0, 0, 0});  // opposite normals cancel: a zero vector stays zero
  normals.set_fraction.set(-1);
  expectNear(receiver.value_changed.value[1], {0, 1, 0});
}

TEST(Interpolators, OrientationsBlendTheShortWayRound) {
  OrientationInterpolator orientations;
  orientations.key.value = {0, 1};
  orientations.keyValue.value = {{0, 0, 1, 0}, {0, 0, 1, 3.14159f}};
  orientations.set_fraction.set(0.5f);
  const Rotation quarter = orientations.value_changed.value;
  EXPECT_NEAR(quarter.z, 1, 1e-4f);
  EXPECT_NEAR(quarter.angle, 3.14159f / 2, 1e-4f);

  // 350 degrees about z lies 20 degrees from 10 degrees the short way.
  const float degree = 3.14159265f / 180;
  orientations.keyValue.value = {{0, 0, 1, 10 * degree}, {0, 0, 1, 350 * degree}};
  orientations.set_fraction.set(0.5f);
  const Vec3<float> turned = orientations.value_changed.value.rotateVector({1, 0, 0});
  expectNear(turned, {1, 0, 0});
}

// The cameras are listed in the scene tree, where making one live looks for them.
TEST(Interpolators, CameraSelectorMakesTheCameraOfTheKeyLive) {
  currentScene = new Scene;
  Ptr<Viewpoint> a = new Viewpoint(), b = new Viewpoint(), c = new Viewpoint();
  for (Viewpoint* v : {a.get(), b.get(), c.get()}) {
    SceneTreeListItem row;
    row.node = v;
    sceneTreeRows.append(row);
  }
  CameraSelector selector;
  selector.key.value = {0, 0.5f, 1};
  selector.keyValue.value = {a.get(), b.get(), c.get()};
  const struct {
    float fraction;
    Viewpoint* live;
  } cases[] = {{-1, a.get()},    {0.25f, a.get()}, {0.5f, b.get()},
               {0.99f, b.get()}, {1, c.get()},     {3, c.get()}};
  for (const auto& k : cases) {
    for (Viewpoint* v : {a.get(), b.get(), c.get()}) v->live.value = false;
    selector.set_fraction.set(k.fraction);
    EXPECT_TRUE(k.live->live.value) << k.fraction;
  }
  // A cleared key holds no camera and changes nothing.
  selector.keyValue.value[0] = nullptr;
  a->live.value = false;
  EXPECT_NO_THROW(selector.set_fraction.set(0));
  EXPECT_FALSE(a->live.value);
  sceneTreeRows.resize(0);
  viewpointList.resize(0);
  currentScene.release();
}

// Each track cuts the longer of its key and value lists to the shorter.
TEST(Interpolators, UpdateCutsKeysAndValuesToTheShorterCount) {
  struct Case {
    int keys, values, expected;
  };
  const Case cases[] = {{5, 3, 3}, {3, 5, 3}, {3, 3, 3}, {0, 2, 0}};
  for (const Case& c : cases) {
    PositionInterpolator positions;
    OrientationInterpolator orientations;
    ScalarInterpolator scalars;
    ColorInterpolator colours;
    CameraSelector cameras;
    for (Node* node : std::initializer_list<Node*>{&positions, &orientations, &scalars, &colours, &cameras}) {
      node->field(1)->setLength(c.keys);
      node->field(2)->setLength(c.values);
      node->update();
      EXPECT_EQ(node->field(1)->length(), c.expected) << node->typeId() << " " << c.keys << "/" << c.values;
      EXPECT_EQ(node->field(2)->length(), c.expected) << node->typeId() << " " << c.keys << "/" << c.values;
    }
  }
  // The normal interpolator holds several values per key and keeps its lists.
  NormalInterpolator normals;
  normals.key.value.resize(2);
  normals.keyValue.value.resize(6);
  normals.update();
  EXPECT_EQ(normals.keyValue.value.count, 6);
}

}  // namespace
