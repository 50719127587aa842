/*
 * Checks how a morph's keys and offsets are edited and then laid over control points. keyValue is
 * one flat list with a block per key and, inside a block, one offset per cpIndex entry, so slot j
 * of key k sits at k * points + j. The first tests run findOrInsertKey and captureKey on bare
 * morphers and compare whole lists; the later ones follow an offset from its cpIndex entry through
 * the part's allottedPoints to a point of a patch.
 */
#include <gtest/gtest.h>

#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nurbs/nurbs_patch.h"
#include "tests/anim/value_checks.h"

namespace {

using V = Vec3<float>;

const V a0{1, 0, 0}, a1{2, 0, 0}, b0{0, 1, 0}, b1{0, 2, 0}, v{5, 5, 5};

TEST(CPMorpherKeys, AKeyIsInsertedWithACopyOfTheBlockItGoesBefore) {
  const struct {
    float t;
    int j;
    std::initializer_list<float> keys;
    std::initializer_list<V> values;
    int index;
  } cases[] = {
      {0.5f, 0, {0, 0.5f, 1}, {a0, b0, v, b1, a1, b1}, 1},
      {0.5f, 1, {0, 0.5f, 1}, {a0, b0, a1, v, a1, b1}, 1},
      {1.5f, 1, {0, 1, 1.5f}, {a0, b0, a1, b1, {}, v}, 2},  // after the last key: zeros
      {-1, 0, {-1, 0, 1}, {v, b0, a0, b0, a1, b1}, 0},
      {1.0000005f, 0, {0, 1}, {a0, b0, v, b1}, 1},  // the same key within 0.000001
      {0.0000009f, 1, {0, 1}, {a0, v, a1, b1}, 0},
  };
  for (const auto& c : cases) {
    CPMorpher morpher;
    morpher.key.value = {0, 1};
    morpher.keyValue.value = {a0, b0, a1, b1};
    // The offset lands at index * 2 + j. For t 0.5 and j 0 the new key takes index 1, the block
    // {a1, b1} is doubled and v overwrites slot 2. In the last two cases no block opens: v
    // replaces slot 1 * 2 + 0 or 0 * 2 + 1, and the stored key keeps its exact time.
    morpher.findOrInsertKey(c.t, v, c.j, 2);
    SCOPED_TRACE(c.t);
    EXPECT_EQ(morpher.key.value, M_<float>(c.keys));
    expectPoints(morpher.keyValue.value, c.values);
    int group = 0;
    EXPECT_EQ(morpher.fieldInt(group), c.index);
  }
}

TEST(CPMorpherKeys, TheFirstKeyOpensOneBlockAndLeavesTheIndex) {
  CPMorpher morpher;
  int group = 0, three = 3;
  morpher.setFieldInt(group, three);
  morpher.findOrInsertKey(0.25f, v, 1, 2);
  EXPECT_EQ(morpher.key.value, (M_<float>{0.25f}));
  expectPoints(morpher.keyValue.value, {{}, v});
  EXPECT_EQ(morpher.fieldInt(group), 3);
}

TEST(CPMorpherKeys, CaptureOpensAZeroOffsetInEveryBlock) {
  CPMorpher morpher;
  morpher.key.value = {0, 1};
  morpher.keyValue.value = {a0, a1};
  morpher.cpIndex.value = {4};
  int cursor = 0, m = 1;
  morpher.captureKey(cursor, 2, 1, v, m);  // before the first point
  expectPoints(morpher.keyValue.value, {{}, a0, v, a1});
  EXPECT_EQ(morpher.cpIndex.value, (M_<int>{2, 4}));
  EXPECT_EQ(m, 2);
  EXPECT_EQ(cursor, 1);

  // The point slot opens before the key does: the blocks become {0, 0, a0} and {v, 0, a1}, then
  // key 0.5 copies the second one and puts b0 in its slot 1. The cursor carried over already
  // stands past point 2, which suits point 3.
  morpher.captureKey(cursor, 3, 0.5f, b0, m);  // between, at a new key
  EXPECT_EQ(morpher.key.value, (M_<float>{0, 0.5f, 1}));
  EXPECT_EQ(morpher.cpIndex.value, (M_<int>{2, 3, 4}));
  expectPoints(morpher.keyValue.value, {{}, {}, a0, v, b0, a1, v, {}, a1});
}

TEST(CPMorpherKeys, AMorpherWithoutKeysGetsTheEndKeys) {
  CPMorpher morpher;
  int cursor = 0, m = 0;
  morpher.captureKey(cursor, 6, 0.5f, v, m);
  EXPECT_EQ(morpher.key.value, (M_<float>{0, 0.5f, 1}));
  expectPoints(morpher.keyValue.value, {{}, v, {}});
  EXPECT_EQ(morpher.cpIndex.value, (M_<int>{6}));
  EXPECT_EQ(m, 1);
}

// A part whose control-point references 0 and 1 name points 2 and 0 of one patch.
struct MorphedPart {
  MorphedPart() {
    patch->point.value = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    part->allottedPoints = {ControlPoint{patch.get(), 2}, ControlPoint{patch.get(), 0}};
    morpher->key.value = {0, 1};
    morpher->keyValue.value = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {3, 0, 0}};
    morpher->cpIndex.value = {0, 1};
  }
  Ptr<NurbsPatch> patch = new NurbsPatch();
  Ptr<Part> part = new Part();
  Ptr<CPMorpher> morpher = new CPMorpher();
};

TEST(CPMorpherKeys, TheBlendMovesTheNamedControlPoints) {
  MorphedPart m;
  m.morpher->fraction = 0.5f;
  CPMorpherPart{m.morpher.get(), m.part.get()}.apply();
  // Halfway, the offsets are {0, 1, 0} and {2, 0, 0}. The first is added to point 2 through
  // reference 0, the second to point 0 through reference 1; no reference names point 1.
  expectPoints(m.patch->point.value, {{2, 0, 0}, {1, 1, 1}, {2, 3, 2}});
}

TEST(CPMorpherKeys, BelowTheKeysOrWithoutEnoughKeysNothingMoves) {
  MorphedPart below;
  below.morpher->key.value = {0.2f, 1};
  below.morpher->fraction = 0.1f;
  applyCPMorpherToPart(*below.morpher, *below.part);
  MorphedPart oneKey;
  // keyValue keeps its four offsets, so it is the single key that stops the blend.
  oneKey.morpher->key.value = {0};
  oneKey.morpher->fraction = 0.5f;
  applyCPMorpherToPart(*oneKey.morpher, *oneKey.part);
  MorphedPart noPoints;
  noPoints.morpher->cpIndex.value.resize(0);
  applyCPMorpherToPart(*noPoints.morpher, *noPoints.part);
  for (MorphedPart* m : {&below, &oneKey, &noPoints})
    expectPoints(m->patch->point.value, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  CPMorpherPart{}.apply();  // an empty entry does nothing

  MorphedPart badReference;
  badReference.morpher->cpIndex.value = {0, 5};
  badReference.morpher->fraction = 0.5f;
  EXPECT_THROW(applyCPMorpherToPart(*badReference.morpher, *badReference.part), M_<ControlPoint>*);
}

}  // namespace
