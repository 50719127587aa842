#include <gtest/gtest.h>

#include "anim/anim.h"
#include "anim/path_tracks.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "nodes/grouping.h"
#include "tests/anim/value_checks.h"

namespace {

using V = Vec3<float>;

// Keys 0, 0.5, 1 over dim [3, 2]: a curve through values 0..2, then the line from value 2 to 3.
Ptr<NurbsTrack> curveThenLine() {
  Ptr<NurbsTrack> track = new NurbsTrack();
  track->key.value = {0, 0.5f, 1};
  track->keyValue.value = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {4, 0, 2}};
  track->dim.value = {3, 2};
  track->update();
  return track;
}

V posAt(NurbsTrack& track, float f) {
  track.frame.set(f);
  return track.pos.value;
}

TEST(NurbsTrack, UpdateBuildsTheSegmentStartsAndTheCurvedSegmentsKnots) {
  Ptr<NurbsTrack> track = curveThenLine();
  EXPECT_EQ(track->valueStarts, (M_<int>{0, 2}));
  EXPECT_EQ(track->knotStarts, (M_<int>{0, 6}));
  EXPECT_EQ(track->knots, (M_<float>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(track->weights, (M_<float>{1, 1, 1, 1}));
}

TEST(NurbsTrack, CurvedAndStraightSegmentsShareTheirBoundaryValue) {
  Ptr<NurbsTrack> track = curveThenLine();
  const struct {
    float f;
    V pos;
  } cases[] = {
      {-1, {0, 0, 0}},     // before the first key: the first value
      {0, {0, 0, 0}},      // the curve's start
      {0.25f, {1, 1, 0}},  // a quadratic Bezier half way: (p0 + 2 p1 + p2) / 4
      {0.5f, {2, 0, 0}},   // on key 1: the line's start, the curve's end
      {0.75f, {3, 0, 1}},  // half way along the line
      {1, {4, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f);
    expectNear(posAt(*track, c.f), c.pos);
  }
}

TEST(NurbsTrack, ShortSpansFewKeysAndMisfitDimsKeepToTheFirstOrLastValue) {
  Ptr<NurbsTrack> track = new NurbsTrack();
  track->key.value = {0, 1e-8f};
  track->keyValue.value = {{1, 1, 1}, {5, 5, 5}};
  track->dim.value = {2};
  expectNear(posAt(*track, 0), {1, 1, 1});  // a span below 1e-7 gives its first value

  track->key.value = {0.3f};
  expectNear(posAt(*track, 0.9f), {1, 1, 1});  // one key: its value

  const int before = debugLogLines().count;
  track->key.value = {0, 1};
  track->pos.value = {9, 9, 9};
  for (std::initializer_list<int> dim : {std::initializer_list<int>{3}, {0}}) {
    track->dim.value = dim;  // more values than the list holds, or an entry below 1
    expectNear(posAt(*track, 0.5f), {9, 9, 9});
  }
  EXPECT_EQ(debugLogLines().count, before + 1);  // reported once
}

TEST(NurbsTrack, RetypingDimWithoutChangingItsLengthRebuildsTheSegmentsBeforeTheNextFrame) {
  const struct {
    const char* name;
    M_<float> keys;
    M_<V> values;
    M_<int> dimBefore, dimAfter;
    float f;
    V pos;
  } cases[] = {
      // The curve moves from the second interval to the first.
      {"curve moves", {0, 0.5f, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {4, 0, 2}}, {2, 3}, {3, 2}, 0.25f, {1, 1, 0}},
      // A straight interval becomes a curve: before, it had no knots at all.
      {"line becomes curve", {0, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {2}, {3}, 0.5f, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ptr<NurbsTrack> track = new NurbsTrack();
    track->key.value = c.keys;
    track->keyValue.value = c.values;
    track->dim.value = c.dimBefore;
    posAt(*track, c.f);  // builds the segment tables of the old dim
    track->dim.value = c.dimAfter;
    expectNear(posAt(*track, c.f), c.pos);
  }
}

TEST(NurbsTrack, TheFrameSendsPosAlongItsRoute) {
  Ptr<NurbsTrack> track = curveThenLine();
  Ptr<Transform> target = new Transform();
  track->pos.addRouteRecord({target.get(), target->fieldIndex(&target->translation), &target->translation});
  track->frame.set(0.75f);
  expectNear(target->translation.value, {3, 0, 1});
}

// The Anim shown in a control panel, as the hook table answers it. It plays, so its own step leaves
// its evaluate-once flag raised: only the key-value handler lowers it.
class NurbsTrackWithAnim : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = g_editorHooks.activeAnim;
    shown = new Anim();
    shown->play.value = true;
    shown->loop.value = true;
    shown->evaluateOnce = 1;
    g_editorHooks.activeAnim = [] { return static_cast<Node*>(shown.get()); };
  }
  void TearDown() override {
    g_editorHooks.activeAnim = saved;
    shown = nullptr;
  }
  static inline Ptr<Anim> shown;
  Node* (*saved)() = nullptr;
};

TEST_F(NurbsTrackWithAnim, AKeyValueEditStepsTheShownAnimAndLowersItsFlag) {
  Ptr<NurbsTrack> track = curveThenLine();
  track->keyValue.set({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {8, 0, 0}});
  EXPECT_EQ(shown->evaluateOnce, 0);
  expectNear(posAt(*track, 1), {8, 0, 0});

  g_editorHooks.activeAnim = nullptr;  // no Anim shown: none is touched
  shown->evaluateOnce = 1;
  track->keyValue.set({{0, 0, 0}});
  EXPECT_EQ(shown->evaluateOnce, 1);
}

}  // namespace
