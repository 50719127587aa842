// Coordinate blocks, model sequences, key deletion and list element transfers.

#include <gtest/gtest.h>

#include "anim/key_lists.h"
#include "anim/model_sequence.h"
#include "anim/tracks.h"
#include "nodes/geometry_data.h"
#include "nodes/interpolators.h"
#include "nodes/sensors.h"
#include "tests/anim/value_checks.h"
#include "tests/model/model_fixture.h"

namespace {

using V = Vec3<float>;

TEST(CoordinateInterpolator, BlendsBlocksOfPointsToRoutedFields) {
  CoordinateInterpolator points;
  points.key.value = {0, 0.5f, 1};
  // Two points per key; the seventh value is left over (7 / 3 = 2).
  points.keyValue.value = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {2, 2, 0}, {3, 4, 0}, {9, 9, 9}};
  Coordinate target;
  points.value_changed.addRouteRecord({&target, 0, &target.point});
  // The weight is the fraction's place in its span: 0.25 / 0.5 = 0.5 halfway through the first.
  // The ends differ: below the first key the block is held, while 1.5 gives (1.5 - 0.5) / 0.5 = 2
  // in the last span, so y 0 to 2 goes on to 4 and y 0 to 4 to 8.
  const struct {
    float fraction;
    std::initializer_list<V> expected;
  } cases[] = {
      {-1, {{0, 0, 0}, {1, 0, 0}}},     // below the first key: the first block
      {0, {{0, 0, 0}, {1, 0, 0}}},      // on a key
      {0.25f, {{1, 0, 0}, {2, 0, 0}}},  // between
      {0.75f, {{2, 1, 0}, {3, 2, 0}}}, {1, {{2, 2, 0}, {3, 4, 0}}},
      {1.5f, {{2, 4, 0}, {3, 8, 0}}},  // past the last key the last span goes on
  };
  for (const auto& c : cases) {
    points.set_fraction.set(c.fraction);
    SCOPED_TRACE(c.fraction);
    expectPoints(points.value_changed.value, c.expected);
    expectPoints(target.point.value, c.expected);
  }
}

TEST(CoordinateInterpolator, OneKeyAnEmptySpanAndNoKeys) {
  CoordinateInterpolator points;
  // With a single key the whole list is its block and goes out unblended, whatever the fraction.
  points.key.value = {0.5f};
  points.keyValue.value = {{1, 2, 3}, {4, 5, 6}};
  points.set_fraction.set(0.9f);
  expectPoints(points.value_changed.value, {{1, 2, 3}, {4, 5, 6}});

  // The last two keys coincide, so their span has no length to divide by; the later key's block is
  // taken as it stands.
  points.key.value = {0, 1, 1};
  points.keyValue.value = {{0, 0, 0}, {1, 1, 1}, {5, 5, 5}};
  points.set_fraction.set(1);
  expectPoints(points.value_changed.value, {{5, 5, 5}});

  // Without keys there is no block size to compute, and the previous output stays instead of being
  // emptied.
  CoordinateInterpolator empty;
  empty.value_changed.value = {{7, 7, 7}};
  empty.keyValue.value = {{1, 1, 1}};
  empty.set_fraction.set(0.5f);
  expectPoints(empty.value_changed.value, {{7, 7, 7}});
}

TEST(TimeSensor, StartsWithItsDeclaredClock) {
  TimeSensor sensor;
  EXPECT_EQ(sensor.cycleInterval.value, 1);
  EXPECT_TRUE(sensor.enabled.value);
  EXPECT_FALSE(sensor.loop.value);
  sensor.on_fraction_changed.set(new Coordinate);  // no script function: refused
  EXPECT_EQ(sensor.on_fraction_changed.value.get(), nullptr);
}

// Three models of the same tree: top part T (2 vertices) with child C (1 vertex).
struct Sequence {
  Sequence() {
    for (ModelFixture* m : {&a, &b, &target}) {
      Part& top = m->addTop("T", 2);
      m->addChild(top, "C", 1);
    }
    // Only b is given coordinates; a and the target keep the fixture's, {0, 0, 0} and {1, 0, 0}
    // for the top part and {0, 0, 0} for the child.
    partOf(b, 0).coord.value = {{2, 0, 0}, {0, 4, 0}};
    partOf(b, 1).coord.value = {{0, 0, 8}};
    sequence.key.value = {0, 1};
    // Models pair with keys by position, so the two lists need the same length.
    sequence.model.value = {a.model.get(), b.model.get()};
  }
  static Art& partOf(ModelFixture& m, int which) {
    Art& top = *asPart(m.model->skeleton.value[0]);
    return which == 0 ? top : *asPart(top.part.value[0]);
  }

  ModelFixture a, b, target;
  ModelSequence sequence;
};

TEST(ModelSequence, BlendsEveryPartAndChildIntoTheTarget) {
  Sequence s;
  // A quarter of the way from a to b: the second vertex goes from {1, 0, 0} towards {0, 4, 0} and
  // reaches {0.75, 1, 0}; the child's z is 8 * 0.25 = 2.
  blendModelSequence(s.sequence, *s.target.model, 0.25f);
  expectPoints(Sequence::partOf(s.target, 0).coord.value, {{0.5f, 0, 0}, {0.75f, 1, 0}});
  expectPoints(Sequence::partOf(s.target, 1).coord.value, {{0, 0, 2}});
  EXPECT_TRUE(s.target.model->meshDirty);
}

TEST(ModelSequence, BlendsNothingBelowItsKeysOrWithKeysAndModelsUnpaired) {
  Sequence s;
  blendModelSequence(s.sequence, *s.target.model, -0.5f);
  // Three keys for two models: fraction 0.75 would fall in a span whose second model does not
  // exist.
  s.sequence.key.value = {0, 0.5f, 1};
  blendModelSequence(s.sequence, *s.target.model, 0.75f);
  expectPoints(Sequence::partOf(s.target, 1).coord.value, {{0, 0, 0}});
  EXPECT_FALSE(s.target.model->meshDirty);
}

TEST(ModelSequence, ModelsThatDoNotFitTheTargetAreSkippedAndLoggedOnce) {
  Sequence s;
  s.b.addTop("extra", 1);
  blendModelSequence(s.sequence, *s.target.model, 0.5f);
  // The first call already failed on the extra top part. This one fails again, but the log must
  // not grow with each frame, so one line is expected for both calls.
  Sequence::partOf(s.b, 1).coord.value.resize(3);  // also a wrong vertex count below
  blendModelSequence(s.sequence, *s.target.model, 0.5f);
  expectPoints(Sequence::partOf(s.target, 0).coord.value, {{0, 0, 0}, {1, 0, 0}});
  EXPECT_FALSE(s.target.model->meshDirty);
  EXPECT_EQ(s.target.newLogLines().size(), 1u);
}

TEST(ModelSequence, TheFrameBlendsIntoItsOwnersModel) {
  struct Owner : ModelSequenceOwner {
    Quiltex* model = nullptr;
    Quiltex* blendTarget() override { return model; }
  } owner;
  // Declared after owner, so the sequence is destroyed first and its pointer to owner stays valid
  // for as long as it exists.
  Sequence s;
  s.sequence.frame.set(0.5f);  // no owner: nothing happens
  EXPECT_FALSE(s.target.model->meshDirty);
  s.sequence.owner = &owner;
  owner.model = s.target.model.get();
  s.sequence.frame.set(0.5f);
  expectPoints(Sequence::partOf(s.target, 1).coord.value, {{0, 0, 4}});
}

TEST(KeyDeletion, TheEndsAreReplacedAndInnerKeysGo) {
  // Deleting an end keeps its key and puts the replacement value there, so the track still spans 0
  // to 1. An inner key goes together with its value, and the current index, 2 before the call,
  // drops to 1. A time 0.000004 away still matches, 0.02 away does not.
  const struct {
    float t;
    std::initializer_list<float> keys;
    std::initializer_list<V> values;
    int index;
  } cases[] = {
      {0, {0, 0.5f, 1}, {{0, 0, 0}, {2, 0, 0}, {3, 3, 3}}, 2},
      {1, {0, 0.5f, 1}, {{1, 1, 1}, {2, 0, 0}, {0, 0, 0}}, 2},
      {0.500004f, {0, 1}, {{1, 1, 1}, {3, 3, 3}}, 1},
      {0.52f, {0, 0.5f, 1}, {{1, 1, 1}, {2, 0, 0}, {3, 3, 3}}, 2},  // no key that near
  };
  for (const auto& c : cases) {
    PositionInterpolator track;
    track.key.value = {0, 0.5f, 1};
    track.keyValue.value = {{1, 1, 1}, {2, 0, 0}, {3, 3, 3}};
    M_<int> current{2};
    deleteKeyAtTime(c.t, track.key.value, track.keyValue.value, current, V{0, 0, 0});
    SCOPED_TRACE(c.t);
    EXPECT_EQ(track.key.value, M_<float>(c.keys));
    expectPoints(track.keyValue.value, c.values);
    EXPECT_EQ(current[0], c.index);
  }
}

TEST(KeyDeletion, EachTrackKindTakesItsReplacement) {
  M_<float> key{0, 0.25f, 1};
  M_<int> current{0};
  M_<Rotation> rotations{{1, 0, 0, 1}, {1, 0, 0, 2}, {1, 0, 0, 3}};
  deleteKeyAtTime(1, key, rotations, current, Rotation{0, 0, 1, 0});
  EXPECT_EQ(rotations[2], (Rotation{0, 0, 1, 0}));
  M_<float> scalars{4, 5, 6};
  // The key list is shared by these calls: this one drops 0.25 from it, which is why the camera
  // list below has two entries.
  deleteKeyAtTime(0.25f, key, scalars, current, 0.0f);
  EXPECT_EQ(scalars, (M_<float>{4, 6}));
  EXPECT_EQ(current[0], 0);  // not below 0
  Ptr<Node> camera = new Coordinate;
  M_<Ptr<Node>> cameras{camera, camera};
  deleteKeyAtTime(0, key, cameras, current, Ptr<Node>());
  EXPECT_EQ(cameras[0].get(), nullptr);
  // A value list shorter than the keys is refused whole.
  M_<float> keys{0, 0.5f, 1};
  // Key 0.5 has index 1, outside a value list of one. The throw has to come before the key is
  // removed, or the lists would be left out of step.
  M_<float> values{1};
  EXPECT_THROW(deleteKeyAtTime(0.5f, keys, values, current, 0.0f), M_<float>*);
  EXPECT_EQ(keys.count, 3);
}

TEST(ListElementTransfer, InsertsReplacesAndMovesWithinOneList) {
  // Insertion comes before removal, and s follows the element while it shifts. Moving 3 to the
  // front gives {3, 1, 2, 3} with s at 3, then the element at 3 goes. So s tells where the element
  // stood just before removal and may equal the new count, no longer a valid index. Replacing
  // shifts nothing in front of s, so it stays 2.
  const struct {
    bool replace, remove;
    int d, s;
    std::initializer_list<float> result;
    int sAfter;
  } cases[] = {
      {false, false, 0, 2, {3, 1, 2, 3}, 3},  // a copy before s: s follows its element
      {false, true, 0, 2, {3, 1, 2}, 3},      // a move to the front
      {false, true, 3, 0, {2, 3, 1}, 0},      // a move to the end
      {true, false, 0, 2, {3, 2, 3}, 2},     {true, true, 0, 2, {3, 2}, 2},
  };
  for (const auto& c : cases) {
    FD<float, Multiple> list;
    list.value = {1, 2, 3};
    int s = c.s;
    transferListElement(c.replace, list, list, c.d, c.remove, s);
    EXPECT_EQ(list.value, M_<float>(c.result)) << c.replace << c.remove << c.d << c.s;
    EXPECT_EQ(s, c.sAfter);
  }
}

TEST(ListElementTransfer, MovesBetweenTwoListsOfEveryType) {
  FD<float, Multiple> keysFrom, keysTo;
  keysFrom.value = {1, 2, 3};
  keysTo.value = {7, 8};
  int s = 2;
  // The insertion shifts elements of the other list, so the source index needs no correction
  // before the removal.
  transferListElement(false, keysFrom, keysTo, 0, true, s);  // another list: s stays
  EXPECT_EQ(keysTo.value, (M_<float>{3, 7, 8}));
  EXPECT_EQ(keysFrom.value, (M_<float>{1, 2}));
  EXPECT_EQ(s, 2);

  FD<String, Multiple> textFrom, textTo;
  textFrom.value = {String("walk")};
  s = 0;
  transferListElement(false, textFrom, textTo, 0, false, s);
  EXPECT_EQ(textTo.value[0].text(), textFrom.value[0].text());  // one shared text

  FD<Image, Multiple> imagesFrom, imagesTo;
  imagesFrom.value.resize(1);
  transferListElement(false, imagesFrom, imagesTo, 0, true, s);
  EXPECT_EQ(imagesTo.value.count, 1);
  EXPECT_EQ(imagesFrom.value.count, 0);

  FD<bool, Multiple> flags;
  FD<Rotation, Multiple> turns;
  FD<Vec2<float>, Multiple> pairs, morePairs;
  pairs.value = {{1, 2}};
  // Source and destination are the same element here; replacing it by itself must leave the pair
  // whole for the next transfer.
  transferListElement(true, pairs, pairs, 0, false, s);
  transferListElement(false, pairs, morePairs, 0, false, s);
  EXPECT_EQ(morePairs.value[0], (Vec2<float>{1, 2}));
  // Both lists are empty and s is 0, so an index check would throw a list pointer; getting
  // FieldTypeMismatch shows that the types are compared first.
  EXPECT_THROW(transferListElement(false, flags, turns, 0, false, s), FieldTypeMismatch);
}

TEST(ListElementTransfer, AnIndexOutsideAListThrowsIt) {
  FD<int, Multiple> from, to;
  from.value = {1, 2};
  to.value = {5};
  int s = 2;
  EXPECT_THROW(transferListElement(false, from, to, 0, false, s), M_<int>*);
  s = 0;
  // Inserting allows the place right behind the last element, here 0 or 1. Replacing needs an
  // existing element, so 1 is refused in the next call.
  EXPECT_THROW(transferListElement(false, from, to, 3, false, s), M_<int>*);
  EXPECT_THROW(transferListElement(true, from, to, 1, false, s), M_<int>*);
  // The indices are checked before anything is written: three failed transfers leave both lists as
  // they were.
  EXPECT_EQ(to.value, (M_<int>{5}));
  EXPECT_EQ(from.value, (M_<int>{1, 2}));
}

}  // namespace
