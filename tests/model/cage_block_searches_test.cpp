// Searches over one block of the cage table, and the table-wide checks built on them.

#include "model/cage_block_searches.h"

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "model/cage_table.h"
#include "tests/model/patch_model.h"

namespace {

// Checks the searches that scan one block of a hand-built cage table, then the checks that look
// through the whole table. SetUp builds two 3 x 3 patches and a fresh table for each test, and the
// tests name a block by the position of its first entry. The expected values can be read off that
// table. Only the last test changes the table, so the order of its steps matters.
CtrlPolyPoint at(NurbsPatch* patch, int index, int run) {
  return CtrlPolyPoint{patch, uint16_t(index), int16_t(run)};
}

// A quad of a and b: its first slot holds a1, b1 and a5 (entries 4..6), the second b3 (7), the third
// is empty (8), the fourth holds a3 and b7 (9, 10), the centre a4 and b4 (11, 12). Then a triangle of
// b (from 13) with empty edge slots and b6 in its centre (19).
class CageBlockSearches : public ::testing::Test, public PatchModel {
 protected:
  CageBlockSearches() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }
  void SetUp() override {
    a = &addPatch("a", 3, 3);
    b = &addPatch("b", 3, 3);
    prepare();
    // Each corner carries the corner count as its run; in a slot only the first entry carries the
    // length, the rest 0. An empty slot still takes one entry, so the quad fills 4 + 3 + 1 + 1 + 2
    // + 2 = 13.
    model->cageTable = M_<CtrlPolyPoint>{
        at(a, 0, 4), at(a, 2, 4), at(b, 4, 4), at(b, 0, 4), at(a, 1, 3), at(b, 1, 0), at(a, 5, 0), at(b, 3, 1),
        CtrlPolyPoint{}, at(a, 3, 2), at(b, 7, 0), at(a, 4, 2), at(b, 4, 0),
        at(b, 2, 3), at(b, 5, 3), at(b, 8, 3), CtrlPolyPoint{}, CtrlPolyPoint{}, CtrlPolyPoint{}, at(b, 6, 1)};
  }
  M_<CtrlPolyPoint>& table() { return model->cageTable; }

  NurbsPatch* a = nullptr;
  NurbsPatch* b = nullptr;
};

constexpr int kSlot0 = 4, kSlot1 = 7, kEmptySlot = 8, kSlot3 = 9, kCentre = 11;

TEST_F(CageBlockSearches, EntriesOfAPatchLastEntryWinsEmptySlotsNeverMatch) {
  EXPECT_TRUE(blockHasPatchEntry(table(), kSlot0, b));
  EXPECT_FALSE(blockHasPatchEntry(table(), kSlot1, a));
  EXPECT_FALSE(blockHasPatchEntry(table(), kEmptySlot, nullptr));
  EXPECT_EQ(blockIndexOfPatch(table(), kSlot0, a), 5);
  EXPECT_EQ(blockIndexOfPatch(table(), kSlot1, a), -1);
  EXPECT_EQ(blockIndexOfPatch(table(), kEmptySlot, nullptr), -1);

  struct Neighbour {
    int index;
    bool alongRow;
    int expected;
  };
  // In a patch three points wide, 5 is beside 4 in its row and 1 is beside it in its column. For 8
  // the slot holds only 5, a column neighbour, so the row search gives -1.
  for (const Neighbour& n : {Neighbour{4, true, 5}, Neighbour{4, false, 1}, Neighbour{8, true, -1}})
    EXPECT_EQ(blockGridNeighbour(table(), kSlot0, a, n.index, n.alongRow), n.expected) << n.index;

  int nearest = -1;
  // a1 and a5 lie equally near 3: a5, nearer the block's end, stays.
  ASSERT_TRUE(blockNearestIndexOfPatch(table(), kSlot0, a, 3, nearest));
  EXPECT_EQ(nearest, 5);
  ASSERT_TRUE(blockNearestIndexOfPatch(table(), kSlot0, a, 0, nearest));
  EXPECT_EQ(nearest, 1);
  EXPECT_FALSE(blockNearestIndexOfPatch(table(), kSlot1, a, 0, nearest));

  int step = -1;
  ASSERT_TRUE(blockGridStep(table(), kSlot0, a, 4, a, 5, step));
  EXPECT_EQ(step, 1) << "a5 is passed over as the point stepped from";
  EXPECT_FALSE(blockGridStep(table(), kSlot1, a, 4, nullptr, 0, step));
  EXPECT_THROW(blockHasPatchEntry(table(), 20, a), M_<CtrlPolyPoint>*);
}

TEST_F(CageBlockSearches, RowAndColumnStepsMoveTheCursorAndCounter) {
  struct Case {
    bool row;
    int cursor, counter;
    bool found;
    int newCursor, newCounter;
    bool wentLower;
  };
  // A row step moves cursor and counter by 3, the patch's width: 4 to 1 and 10 to 7. A column step
  // moves both by 1. From 8 the slot offers no 7, so both stay.
  const Case cases[] = {
      {true, 4, 10, true, 1, 7, true},
      {false, 4, 0, true, 5, 1, false},
      {false, 8, 0, false, 8, 0, false},
  };
  for (const Case& c : cases) {
    int cursor = c.cursor, counter = c.counter;
    bool lower = false;
    const bool found = c.row ? blockRowStep(table(), kSlot0, a, cursor, counter, lower)
                             : blockColumnStep(table(), kSlot0, a, cursor, counter, lower);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(cursor, c.newCursor);
    EXPECT_EQ(counter, c.newCounter);
    EXPECT_EQ(lower, c.wentLower);
  }
}

TEST_F(CageBlockSearches, OtherPatchesAcrossTwoSlots) {
  auto any = [](NurbsPatch*) { return true; };
  EXPECT_EQ(blockFindOtherPatch(table(), kSlot0, a, any), b);
  EXPECT_EQ(blockFindOtherPatch(table(), kSlot0, b, any), a);
  EXPECT_EQ(blockFindOtherPatch(table(), kSlot1, b, any), nullptr);

  int first = -1, second = -1;
  EXPECT_EQ(findNeighbourAcrossEdge(table(), kSlot3, kCentre, a, first, second), b);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 4);
  EXPECT_EQ(findNeighbourAcrossEdge(table(), kSlot3, kCentre, b, first, second), a);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 4);
  // The second slot holds b3 alone, so a4 in the centre is not enough to make a the neighbour.
  EXPECT_EQ(findNeighbourAcrossEdge(table(), kSlot1, kCentre, b, first, second), nullptr);
}

TEST_F(CageBlockSearches, TableWideChecks) {
  EXPECT_FALSE(isCentreOfManyCorneredRun(*model, a, 4)) << "the centre of a quad";
  EXPECT_TRUE(isCentreOfManyCorneredRun(*model, b, 6)) << "the centre of a triangle";
  EXPECT_FALSE(isCentreOfManyCorneredRun(*model, b, 8)) << "a corner only";

  // The result is the start of the face with the first point in a slot and the second among its
  // corners: the quad at 0, the triangle at 13.
  EXPECT_EQ(findSharedCageVertex(*model, a, 1, 2), 0);
  EXPECT_EQ(findSharedCageVertex(*model, b, 6, 8), 13);
  EXPECT_EQ(findSharedCageVertex(*model, a, 2, 1), -1) << "a2 is a corner only";

  EXPECT_FALSE(cageTableHasInvalidPoint(*model));
  // b has points 0 to 8, so 9 is the first index outside it. The entry is put back before the next
  // change, so each check meets one cause alone.
  table()[10u].index = 9;
  EXPECT_TRUE(cageTableHasInvalidPoint(*model));
  table()[10u].index = 7;
  Ptr<NurbsPatch> stray = new NurbsPatch();
  table()[10u].patch = stray.get();
  EXPECT_TRUE(cageTableHasInvalidPoint(*model)) << "a patch the model does not list is never read";
  table()[10u].patch = b;
  table().resize(18);
  EXPECT_TRUE(cageTableHasInvalidPoint(*model)) << "a group cut short by the table's end";
}

}  // namespace
