/*
 * Checks edits to the point list of a morph: opening slots, removing points, sorting, and dropping
 * points that are selected or stale. keyValue must stay as long as keys times points, so adding,
 * removing or moving a cpIndex entry has to do the same in the block of each key. The later tests
 * start from the global selections or from an animation: its onFrame function holds a W_Field for
 * a morpher's morph followed by a W_Node for the part, and that pair tells which part the morph's
 * indices belong to.
 */
#include <gtest/gtest.h>

#include <memory>

#include "anim/anim.h"
#include "anim/morph_lines.h"
#include "anim/morph_point_pruning.h"
#include "core/global_lists.h"
#include "core/vertex_index.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/function.h"
#include "nurbs/nurbs_patch.h"
#include "script/words.h"
#include "tests/anim/value_checks.h"

namespace {

using V = Vec3<float>;

const V a0{1, 0, 0}, a1{2, 0, 0}, a2{3, 0, 0}, b0{0, 1, 0}, b1{0, 2, 0}, b2{0, 3, 0}, o{0, 0, 0};

// A morph of three points (cpIndex 7 8 9) with two keys.
struct ThreePointMorph {
  ThreePointMorph() {
    morpher->key.value = {0, 1};
    // The letter gives the key's block and the digit the slot inside it: a0 a1 a2 belong to key 0,
    // b0 b1 b2 to key 1.
    morpher->keyValue.value = {a0, a1, a2, b0, b1, b2};
    morpher->cpIndex.value = {7, 8, 9};
  }
  Ptr<CPMorpher> morpher = new CPMorpher();
};

TEST(CPMorphLists, InsertSpaceOpensABlockOrGrowsPastTheEnd) {
  M_<V> list = {a0, a1, b0, b1};
  // The last argument counts blocks, not values: block 1 of size 2 starts at value 2. Opening a
  // block leaves old values in the gap, so a caller has to overwrite them. In the second call
  // block 5 would start at value 10, yet the list grows by a single zeroed block.
  insertSpace(2, list, 1);
  expectPoints(list, {a0, a1, b0, b1, b0, b1});  // the opened slots keep what stood there
  M_<V> shortList = {a0, a1};
  insertSpace(2, shortList, 5);
  expectPoints(shortList, {a0, a1, o, o});
}

TEST(CPMorphLists, APointSlotOpensAZeroInEveryBlock) {
  const struct {
    int position;
    std::initializer_list<V> values;
    std::initializer_list<int> points;
  } cases[] = {
      {0, {o, a0, a1, o, b0, b1}, {5, 1, 2}},
      {1, {a0, o, a1, b0, o, b1}, {1, 5, 2}},
      {2, {a0, a1, o, b0, b1, o}, {1, 2, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    M_<V> values = {a0, a1, b0, b1};
    M_<int> points = {1, 2};
    // Local copies, because the call advances position and raises perKey.
    int position = c.position, perKey = 2;
    // The 2 before the values is the number of keys. At position 1 the zeros end up at 1 and, with
    // blocks now three long, at 1 + 3 = 4.
    CPMorpher::insertPointSlot(position, 5, points, perKey, 2, values);
    expectPoints(values, c.values);
    EXPECT_EQ(points, M_<int>(c.points));
    EXPECT_EQ(perKey, 3);
    EXPECT_EQ(position, c.position + 1);
  }
  // Consecutive calls add the points in order; a position past the block throws the values.
  M_<V> values = {a0, b0};
  M_<int> points = {1};
  int position = 0, perKey = 1;
  // Position and perKey carry over: the first call leaves 1 and 2, with values {o, a0, o, b0}, so
  // the second opens slot 1 of two-value blocks and point 4 lands behind point 3.
  CPMorpher::insertPointSlot(position, 3, points, perKey, 2, values);
  CPMorpher::insertPointSlot(position, 4, points, perKey, 2, values);
  EXPECT_EQ(points, (M_<int>{3, 4, 1}));
  expectPoints(values, {o, o, a0, o, o, b0});
  position = 9;
  EXPECT_THROW(CPMorpher::insertPointSlot(position, 5, points, perKey, 2, values), M_<V>*);
}

TEST(CPMorphLists, RemovingAPointTakesItsValueOutOfEveryBlock) {
  const struct {
    int position;
    std::initializer_list<V> values;
    std::initializer_list<int> points;
  } cases[] = {
      {0, {a1, a2, b1, b2}, {8, 9}},
      {1, {a0, a2, b0, b2}, {7, 9}},
      {2, {a0, a1, b0, b1}, {7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    ThreePointMorph m;
    // Both cached positions start at 4, a value the reset to 0 cannot be confused with.
    int group = 0, one = 1, cached = 4;
    m.morpher->setFieldInt(group, cached);
    m.morpher->setFieldInt(one, cached);
    // Position 1 takes out values 1 and 1 + 3 = 4, leaving two values per key.
    m.morpher->removePoint(c.position);
    expectPoints(m.morpher->keyValue.value, c.values);
    EXPECT_EQ(m.morpher->cpIndex.value, M_<int>(c.points));
    EXPECT_EQ(m.morpher->key.value, (M_<float>{0, 1}));
    EXPECT_EQ(m.morpher->fieldInt(group), 0);  // the cached key positions start again
    EXPECT_EQ(m.morpher->fieldInt(one), 0);
  }
}

TEST(CPMorphLists, TheLastPointTakesTheKeysWithItAndAnEmptyMorphRemovesNothing) {
  Ptr<CPMorpher> morpher = new CPMorpher();
  // Three keys with one point make blocks of one value. Without points the keys would have nothing
  // to hold, so they are cleared too.
  morpher->key.value = {0, 0.5f, 1};
  morpher->keyValue.value = {a0, a1, a2};
  morpher->cpIndex.value = {4};
  morpher->removePoint(0);
  EXPECT_EQ(morpher->key.value.count, 0);
  EXPECT_EQ(morpher->keyValue.value.count, 0);
  EXPECT_EQ(morpher->cpIndex.value.count, 0);
  morpher->removePoint(0);  // no keys, no points: nothing to remove, no division by zero

  ThreePointMorph m;
  EXPECT_THROW(m.morpher->removePoint(3), M_<int>*);
  // Five values cannot be split between two keys; the value list is thrown instead of cutting
  // blocks at wrong places.
  m.morpher->keyValue.value.resize(5);  // not one block per key
  EXPECT_THROW(m.morpher->removePoint(0), M_<V>*);
}

TEST(CPMorphLists, SortingPointsMovesEveryKeysValuesWithThem) {
  ThreePointMorph m;
  // Ascending order takes the old slots 1, 2, 0, and the same order is applied inside both blocks:
  // a0 a1 a2 becomes a1 a2 a0.
  m.morpher->cpIndex.value = {9, 3, 8};
  m.morpher->sortPoints();
  EXPECT_EQ(m.morpher->cpIndex.value, (M_<int>{3, 8, 9}));
  expectPoints(m.morpher->keyValue.value, {a1, a2, a0, b1, b2, b0});
  m.morpher->sortPoints();  // already ascending: nothing moves
  expectPoints(m.morpher->keyValue.value, {a1, a2, a0, b1, b2, b0});
  m.morpher->cpIndex.value = {2, 1, 0};
  m.morpher->keyValue.value.resize(5);  // not one block per key
  EXPECT_THROW(m.morpher->sortPoints(), M_<V>*);
}

// The global selections, emptied before and after each test.
class CPMorphSelection : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  // The selections are globals, so entries naming a test's local parts must not reach the next
  // test.
  void TearDown() override { clear(); }
  static void clear() {
    selectedVertices.resize(0);
    selectedControlPoints.resize(0);
  }
};

TEST_F(CPMorphSelection, SelectedVerticesOfThePartLeaveTheMorph) {
  Ptr<Part> part = new Part(), other = new Part();
  ThreePointMorph m;
  // The selection follows no order, and vertex 3 is not in the morph, so it removes nothing.
  // Vertices 9 and 7 take out the last and the first slot.
  selectedVertices = {S_VertexIndex{part.get(), 9}, S_VertexIndex{other.get(), 7},
                      S_VertexIndex{part.get(), 3}, S_VertexIndex{part.get(), 7}};
  m.morpher->removeSelectedVertices(*part);
  EXPECT_EQ(m.morpher->cpIndex.value, (M_<int>{8}));  // 7 of the other part named 7 of this part's too
  expectPoints(m.morpher->keyValue.value, {a1, b1});
}

TEST_F(CPMorphSelection, SelectedControlPointsLeaveByTheirPlaceInThePartsReferences) {
  Ptr<NurbsPatch> patch = new NurbsPatch(), elsewhere = new NurbsPatch();
  Ptr<Part> part = new Part();
  part->allottedPoints = {ControlPoint{patch.get(), 4}, ControlPoint{patch.get(), 5},
                          ControlPoint{patch.get(), 6}};
  Ptr<CPMorpher> morpher = new CPMorpher();
  morpher->key.value = {0, 1};
  morpher->keyValue.value = {a0, a1, a2, b0, b1, b2};
  morpher->cpIndex.value = {2, 0, 1};
  // Reference 0 is removed like any other; a point the part does not reference removes nothing.
  selectedControlPoints = {ControlPoint{patch.get(), 4}, ControlPoint{elsewhere.get(), 6},
                           ControlPoint{patch.get(), 6}};
  // The morph stores reference numbers, not point numbers. Point 4 is reference 0, which stands in
  // slot 1, and point 6 is reference 2 in slot 0; slot 2 is left with a2 and b2. The point of the
  // other patch shares the number 6 but not the patch, so it matches no reference.
  morpher->removeSelectedControlPoints(*part);
  EXPECT_EQ(morpher->cpIndex.value, (M_<int>{1}));
  expectPoints(morpher->keyValue.value, {a2, b2});
}

TEST_F(CPMorphSelection, TheShownAnimationsMorphLinesGiveUpTheSelectedPoints) {
  Ptr<Part> part = new Part(), other = new Part();
  ThreePointMorph played, elsewhere;
  Ptr<MemberFunction> onFrame = new MemberFunction();
  // "M.morph(f, P)" twice, and a field word of another kind between them.
  onFrame->words.push_back(std::make_unique<W_Field>(played.morpher.get(), String("morph")));
  onFrame->words.push_back(std::make_unique<W_Node>(part.get()));
  onFrame->words.push_back(std::make_unique<W_Field>(other.get(), String("translation")));
  onFrame->words.push_back(std::make_unique<W_Field>(elsewhere.morpher.get(), String("morph")));
  onFrame->words.push_back(std::make_unique<W_Node>(other.get()));
  Ptr<Anim> anim = new Anim();
  anim->onFrame.value = onFrame.get();
  selectedVertices = {S_VertexIndex{part.get(), 8}};
  // This part has no references, so the entry removes no morph point, yet the selection is emptied
  // with the other one.
  selectedControlPoints = {ControlPoint{part.get(), 0}};
  updateMorpherChannelsForSelection(*anim);
  EXPECT_EQ(played.morpher->cpIndex.value, (M_<int>{7, 9}));
  EXPECT_EQ(elsewhere.morpher->cpIndex.value, (M_<int>{7, 8, 9}));  // another part's morph keeps its points
  EXPECT_EQ(selectedVertices.count, 0);
  EXPECT_EQ(selectedControlPoints.count, 0);
  EXPECT_EQ(anim->evaluateOnce, 1);  // the pose follows at the next step
}

TEST_F(CPMorphSelection, PointsOfPatchesThatLeftTheModelLeaveItsMorphs) {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<NurbsPatch> kept = new NurbsPatch(), gone = new NurbsPatch();
  kept->point.value = {{0, 0, 0}, {1, 0, 0}};
  gone->point.value = {{0, 0, 0}};
  kept->model = model.get();
  Ptr<Part> part = new Part();
  part->model = model.get();
  // References: a live point, a point past its patch's points, a point of a patch of no model.
  part->allottedPoints = {ControlPoint{kept.get(), 1}, ControlPoint{kept.get(), 5}, ControlPoint{gone.get(), 0}};
  Ptr<CPMorpher> morpher = new CPMorpher();
  morpher->key.value = {0, 1};
  morpher->cpIndex.value = {2, 0, 7, 1};  // 7: no reference at all
  morpher->keyValue.value = {a0, a1, a2, o, b0, b1, b2, o};
  Ptr<MemberFunction> onFrame = new MemberFunction();
  onFrame->words.push_back(std::make_unique<W_Field>(morpher.get(), String("morph")));
  onFrame->words.push_back(std::make_unique<W_Node>(part.get()));
  Ptr<Anim> anim = new Anim();
  anim->onFrame.value = onFrame.get();
  // Slot by slot: reference 2 names a patch without a model, although its point 0 exists;
  // reference 0 is live; 7 lies outside the three references; reference 1 names point 5 of a patch
  // with two points. Slot 1 alone survives, and with blocks of four its values are a1 and b1.
  pruneStaleMorphPoints(*anim, *model);
  EXPECT_EQ(morpher->cpIndex.value, (M_<int>{0}));
  expectPoints(morpher->keyValue.value, {a1, b1});
  part->model = nullptr;
}

}  // namespace
