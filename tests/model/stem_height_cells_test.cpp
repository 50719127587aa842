/*
 * Checks how the up and down arrows on a Stem's height list split and join bands while heights,
 * distances and bands stay in step, with one distance and one band count fewer than heights.
 * arrow() chooses the current height and changes the group's length, and expectLists() compares
 * the three lists. The calls within a test build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include "core/held_keys.h"
#include "core/node_type_registry.h"
#include "model/stem.h"

namespace {

class StemHeightCells : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    // set() also fills the heights with the running sums 0, 1, 3; assigning the value alone would
    // not.
    stem->yDistance.set(M_<float>{1, 2});
    stem->bands.value = {4, 6};
    heightField = stem->fieldIndex(&stem->height);
    group = stem->propertiesAt(heightField).group;
  }
  // A part of 1 adds a height and 0 removes the current one.
  void arrow(int current, int part) {
    stem->setFieldInt(group, current);
    ASSERT_TRUE(stem->changeGroupLength(heightField, part));
  }
  void expectLists(const M_<float>& heights, const M_<float>& distances, const M_<int>& bands) {
    EXPECT_EQ(stem->height.value, heights);
    EXPECT_EQ(stem->yDistance.value, distances);
    EXPECT_EQ(stem->bands.value, bands);
  }

  Ptr<Stem> stem = new Stem;
  int heightField = 0;
  int group = 0;
};

TEST_F(StemHeightCells, UpSplitsTheBandBelowTheCurrentHeight) {
  expectLists({0, 1, 3}, {1, 2}, {4, 6});
  arrow(0, 1);
  expectLists({0, 0.5f, 1, 3}, {0.5f, 0.5f, 2}, {2, 2, 6});
  arrow(3, 1);
  expectLists({0, 0.5f, 1, 2, 3}, {0.5f, 0.5f, 1, 1}, {2, 2, 3, 3});  // the top height: the band below it
  stem->bands.value.data[0] = 1;
  arrow(1, 1);
  expectLists({0, 0.25f, 0.5f, 1, 2, 3}, {0.25f, 0.25f, 0.5f, 1, 1},
              {1, 1, 2, 3, 3});  // a band of one stays one

  stem->height.value = {0, 1};
  stem->yDistance.value = {1};
  stem->bands.value = {16};
  arrow(1, 1);
  expectLists({0, 0.5f, 1}, {0.5f, 0.5f}, {8, 8});
  arrow(1, 0);
  expectLists({0, 1}, {1}, {16});  // deleting the middle band merges the two
}

TEST_F(StemHeightCells, UpOnAStemWithoutHeightsMakesOneBand) {
  stem->height.value = {};
  stem->yDistance.value = {};
  stem->bands.value = {};
  arrow(0, 1);
  expectLists({0, 1}, {1}, {16});
  EXPECT_EQ(stem->fieldInt(group), 1);
}

TEST_F(StemHeightCells, DownJoinsTheSegmentsAroundTheCurrentHeightOrDropsAnEnd) {
  stem->height.value = {0, 1, 3, 5};
  stem->yDistance.value = {1, 2, 2};
  stem->bands.value = {4, 6, 8};
  // The segments 1 and 2 around height 1 join into 3, and their bands 4 and 6 into 10.
  arrow(1, 0);
  expectLists({0, 3, 5}, {3, 2}, {10, 8});
  arrow(0, 0);
  expectLists({3, 5}, {2}, {8});
  arrow(1, 0);
  expectLists({}, {}, {});
  EXPECT_EQ(stem->fieldInt(group), 0);
}

TEST_F(StemHeightCells, AltGridsAndUnevenListsTakeThePlainRules) {
  // The held keys are shared state, so they are cleared before the next call.
  heldKeys().press(vkLeftAlt);
  EXPECT_FALSE(stem->changeGroupLength(heightField, 1));
  heldKeys().clear();
  EXPECT_FALSE(stem->changeGroupLength(stem->fieldIndex(&stem->bands), 1)) << "another group";
  stem->bands.value = {4};
  EXPECT_FALSE(stem->changeGroupLength(heightField, 1));
  stem->bands.value = {4, 6};
  stem->staves.value = {2, 2};
  EXPECT_FALSE(stem->changeGroupLength(heightField, 1));
  expectLists({0, 1, 3}, {1, 2}, {4, 6});
}

}  // namespace
