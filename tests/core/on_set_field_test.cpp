#include "core/on_set_field.h"

#include <gtest/gtest.h>

#include <vector>

// An owner whose handlers record every call: OnSet handlers the value they are
// handed, AfterSet handlers what the field already holds when they run.
struct Recorder {
  // Keeps only values below 10, as a handler that refuses some values does.
  void keepSmall(const int& value) {
    handed.push_back(value);
    if (value < 10) small.value = value;
  }
  void noteCount() { seenCounts.push_back(count.value); }
  void noteLength() { seenLengths.push_back(list.value.count); }
  void noteTurn() { ++turns; }

  std::vector<int> handed;
  std::vector<int> seenCounts;
  std::vector<int> seenLengths;
  int turns = 0;

  OnSet<Recorder, int, Single, &Recorder::keepSmall> small{this, 1};
  AfterSet<Recorder, int, Single, &Recorder::noteCount> count{this, 7};
  AfterSetOrResize<Recorder, float, &Recorder::noteLength> list{this};
  AfterSet<Recorder, Rotation, Single, &Recorder::noteTurn> turn{this};
};

TEST(OnSetFieldTest, InitialValuesRunNoHandler) {
  Recorder r;
  EXPECT_EQ(r.small.value, 1);
  EXPECT_EQ(r.count.value, 7);
  EXPECT_EQ(r.list.value.count, 0);
  EXPECT_TRUE(r.handed.empty());
  EXPECT_TRUE(r.seenCounts.empty());
  EXPECT_TRUE(r.seenLengths.empty());
}

TEST(OnSetFieldTest, OnSetHandsEachValueToTheHandlerWhichDecidesWhatIsKept) {
  Recorder r;
  r.small.set(4);
  r.small.set(12);
  EXPECT_EQ(r.handed, (std::vector<int>{4, 12}));
  EXPECT_EQ(r.small.value, 4);
}

TEST(OnSetFieldTest, AfterSetStoresBeforeTheHandlerRuns) {
  Recorder r;
  r.count.set(3);
  r.count.set(3);
  EXPECT_EQ(r.seenCounts, (std::vector<int>{3, 3}));
}

// Every way into a single field's set reaches the handler once; copyFrom is the
// plain copy and runs none.
TEST(OnSetFieldTest, AssignAndEventsGoThroughTheHandlerAndCopyDoesNot) {
  Recorder r;
  FD<int, Single> source(5);
  r.small.assign(source);
  r.count.assign(source);
  EXPECT_EQ(r.handed, (std::vector<int>{5}));
  EXPECT_EQ(r.seenCounts, (std::vector<int>{5}));

  r.small.setAndRoute(6);
  r.count.setAndRoute(6);
  EXPECT_EQ(r.handed, (std::vector<int>{5, 6}));
  EXPECT_EQ(r.seenCounts, (std::vector<int>{5, 6}));

  FD<int, Single> other(8);
  r.small.copyFrom(&other);
  r.count.copyFrom(&other);
  EXPECT_EQ(r.small.value, 8);
  EXPECT_EQ(r.count.value, 8);
  EXPECT_EQ(r.handed.size(), 2u);
  EXPECT_EQ(r.seenCounts.size(), 2u);
}

TEST(OnSetFieldTest, ListSetAndLengthChangeRunTheHandlerOthersDoNot) {
  Recorder r;
  r.list.set(M_<float>{1, 2});
  r.list.setLength(4);
  EXPECT_EQ(r.seenLengths, (std::vector<int>{2, 4}));
  EXPECT_EQ(r.list.value[1], 2);
  EXPECT_EQ(r.list.value[3], 0);

  FD<float, Multiple> source(M_<float>{9});
  r.list.assign(source);
  r.list.append(3);
  r.list.copyFrom(&source);
  EXPECT_EQ(r.list.value.count, 1);
  EXPECT_EQ(r.seenLengths.size(), 2u);
}

// A rotation stored through AfterSet stays on this field: the plain rotation
// set would also pass it on along the field's routes.
TEST(OnSetFieldTest, AfterSetRotationIsNotPassedOnAlongRoutes) {
  Recorder r;
  FD<Rotation, Single> target;
  r.turn.addRouteRecord({nullptr, 0, &target});
  r.turn.set(Rotation{0, 1, 0, 1});
  EXPECT_EQ(r.turns, 1);
  EXPECT_EQ(target.value, Rotation{});
}
