/*
 * Checks the sorters that order a key list and carry a parallel value list and a selected index
 * along with it. The tests cover float, rotation, vector and node values, and the exchange of two
 * runs of vectors. A refused call throws a pointer to the list and must leave its contents as they
 * were.
 */
#include "core/sort_keys.h"

#include <gtest/gtest.h>

#include "core/node.h"

namespace {

TEST(SortKeysTest, SelectedKeyFollowsItsKey) {
  M_<float> keys{0, 0.5f, 0.2f, 1};
  M_<float> values{10, 11, 12, 13};
  int selected = 1;
  sortKeysWithFloatValues(keys, values, selected);
  EXPECT_EQ(keys, (M_<float>{0, 0.2f, 0.5f, 1}));
  EXPECT_EQ(values, (M_<float>{10, 12, 11, 13}));
  EXPECT_EQ(selected, 2);
}

// Reversed keys need several exchanges, and the selection moves with key 3 from index 0 to 3. In
// the second list the selected last key is already in place, so its index stays.
TEST(SortKeysTest, ManyPassesAndUntouchedIndices) {
  M_<float> keys{3, 2, 1, 0};
  M_<Rotation> values{{1, 0, 0, 3}, {1, 0, 0, 2}, {1, 0, 0, 1}, {1, 0, 0, 0}};
  int selected = 0;
  sortKeysWithRotationValues(keys, values, selected);
  EXPECT_EQ(keys, (M_<float>{0, 1, 2, 3}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(values[i].angle, float(i));
  EXPECT_EQ(selected, 3);

  M_<float> nearlySorted{0, 2, 1, 5};
  M_<Vec3<float>> points{{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {5, 0, 0}};
  int elsewhere = 3;
  sortKeysWithVec3Values(nearlySorted, points, elsewhere);
  EXPECT_EQ(elsewhere, 3);
  EXPECT_EQ(points[1].x, 1);
  EXPECT_EQ(points[2].x, 2);
}

// The values 2 and 3 share key 0.5 and must not change places; a selection of -1 stays -1.
TEST(SortKeysTest, EqualKeysKeepTheirOrder) {
  M_<float> keys{1, 0.5f, 0.5f};
  M_<float> values{1, 2, 3};
  int selected = -1;
  sortKeysWithFloatValues(keys, values, selected);
  EXPECT_EQ(values, (M_<float>{2, 3, 1}));
  EXPECT_EQ(selected, -1);
}

TEST(SortKeysTest, ShortValueListIsRefusedBeforeAnythingMoves) {
  M_<float> keys{1, 0, 2};
  M_<float> values{5, 6};
  int selected = 0;
  try {
    sortKeysWithFloatValues(keys, values, selected);
    FAIL();
  } catch (M_<float>* thrown) {
    // The exception points at the caller's own list, so the catcher has nothing to delete.
    EXPECT_EQ(thrown, &values);
  }
  EXPECT_EQ(keys, (M_<float>{1, 0, 2}));
  EXPECT_EQ(values, (M_<float>{5, 6}));
  EXPECT_EQ(selected, 0);

  M_<float> single{4};
  M_<float> none;
  sortKeysWithFloatValues(single, none, selected);  // fewer than two keys: nothing to do
}

// Exchanging the first three with the last three gives 3 4 5 0 1 2. A run from 4 with length 3
// would end at 7, beyond the six values.
TEST(SortKeysTest, SwapVec3Runs) {
  M_<Vec3<float>> values;
  for (int i = 0; i < 6; ++i) values.append({float(i), 0, 0});
  swapVec3Runs(values, 0, 3, 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(values[i].x, float((i + 3) % 6));
  EXPECT_THROW(swapVec3Runs(values, 0, 4, 3), M_<Vec3<float>>*);
  EXPECT_EQ(values[0].x, 3);
}

}  // namespace

namespace {

// A node without fields, enough to count references.
class Marker : public Node {
 public:
  explicit Marker(int id) : id(id) {}
  Field* field(int) override { return nullptr; }
  int fieldCount() const override { return 0; }
  int typeId() const override { return 0; }
  int id;
};

TEST(SortKeysTest, NodeValuesMoveWithTheirCounts) {
  Ptr<Node> late = new Marker(2);
  Ptr<Node> early = new Marker(1);
  M_<float> keys{0.9f, 0.1f};
  M_<Ptr<Node>> values{late, early};
  int selected = 0;
  sortKeysWithNodeValues(keys, values, selected);
  EXPECT_EQ(values[0], early.get());
  EXPECT_EQ(values[1], late.get());
  EXPECT_EQ(selected, 1);
  // One reference belongs to the local Ptr and one to the list; another count would mean that
  // sorting lost or kept a reference.
  EXPECT_EQ(early->refCount, 2);
  EXPECT_EQ(late->refCount, 2);
}

}  // namespace
