/*
 * Checks the edits that insert and delete points of a profile, where points, weights, knots and
 * the edit position must stay in step. Each function changes the caller's lists in place, makes
 * the knots anew for the new point count and moves the edit position to a point that still exists.
 * The deletions return false and leave the profile alone when too few points would remain or the
 * point may not go. The radius edits follow the same pattern with a list of positions instead of
 * weights and knots.
 */
#include "nurbs/profile_edit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The x of each point is its original index, so after a deletion the x values tell which points
// survived.
M_<Vec2<float>> profile(int n) {
  M_<Vec2<float>> points;
  for (int i = 0; i < n; ++i) points.append({static_cast<float>(i), 10.0f * i});
  return points;
}

M_<float> floats(std::initializer_list<float> list) {
  M_<float> out;
  for (float x : list) out.append(x);
  return out;
}

std::vector<float> xs(const M_<Vec2<float>>& points) {
  std::vector<float> out;
  for (const auto& p : points) out.push_back(p.x);
  return out;
}

std::vector<float> values(const M_<float>& list) {
  return std::vector<float>(list.begin(), list.end());
}

TEST(ProfilePointPair, RemovesTwoPointsAndMovesTheEditPosition) {
  // `left` lists the original indices that must survive, and `newEdit` is the edit position
  // counted in the shortened list.
  struct Case {
    int count, edit;
    std::vector<float> left;
    int newEdit;
  } cases[] = {
      {5, 0, {1, 3, 4}, 0},        // the points at 2 and 0
      {7, 6, {0, 1, 2, 3, 5}, 4},  // the last and the one two before it
      {7, 5, {0, 1, 2, 3, 6}, 3},  // the one before last and its predecessor
      {7, 2, {0, 1, 4, 5, 6}, 2},  // a middle point and the one that moved into its place
  };
  for (const Case& c : cases) {
    M_<Vec2<float>> points = profile(c.count);
    // Each weight is the original index plus 1, cut to the number of points. Survivors 1, 3, 4
    // must therefore keep 2, 4, 5, which shows that weights are removed at the same places as
    // points.
    M_<float> weights = floats({1, 2, 3, 4, 5, 6, 7});
    weights.resize(c.count);
    M_<float> knots;
    int edit = c.edit;
    ASSERT_TRUE(deleteProfilePointPair(points, weights, knots, edit));
    EXPECT_EQ(xs(points), c.left);
    std::vector<float> expectedWeights;
    for (float x : c.left) expectedWeights.push_back(x + 1);
    EXPECT_EQ(values(weights), expectedWeights);
    EXPECT_EQ(edit, c.newEdit);
    // Two points fewer, plus the order of 3: seven points end with 5 + 3 = 8 knots. The list
    // starts empty, so the call itself has to build them.
    EXPECT_EQ(knots.count, c.count - 2 + 3);
  }
}

TEST(ProfilePointPair, ThreePointsStayAndBadPositionsThrow) {
  M_<Vec2<float>> points = profile(3);
  M_<float> weights = floats({1, 1, 1});
  M_<float> knots = floats({0, 0, 0, 1, 1, 1});
  int edit = 1;
  // Taking two of three points would leave one, so nothing is changed.
  EXPECT_FALSE(deleteProfilePointPair(points, weights, knots, edit));
  EXPECT_EQ(points.count, 3);
  EXPECT_EQ(edit, 1);

  points = profile(5);
  weights = floats({1, 1, 1, 1, 1});
  edit = 9;
  // What is thrown is a pointer to the list type, so a handler for the list itself or a reference
  // to it would not catch it.
  EXPECT_THROW(deleteProfilePointPair(points, weights, knots, edit), M_<Vec2<float>>*);
}

TEST(BendyProfile, InsertIntoTwoPointsResetsWeightsAndAddsTheMidpoint) {
  M_<Vec3<float>> points;
  points.append({0, 0, 0});
  points.append({2, 4, 6});
  M_<float> weights = floats({3, 5});
  M_<float> knots;
  int edit = 0;
  // The new point goes between points 0 and 1 at their mean, and the weights 3 and 5 are replaced
  // by 1.
  insertBendyPoint(points, weights, knots, edit);
  ASSERT_EQ(points.count, 3);
  EXPECT_EQ(points[1u], (Vec3<float>{1, 2, 3}));
  EXPECT_EQ(values(weights), (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(edit, 1);

  // At the last point the new point goes before it.
  edit = 2;
  // There is no next point to average with, so the mean is taken of points 1 and 2. The old last
  // point moves to index 3, and the edit position 2 now names the new point.
  insertBendyPoint(points, weights, knots, edit);
  EXPECT_EQ(points[2u], (Vec3<float>{1.5f, 3, 4.5f}));
  EXPECT_EQ(points[3u], (Vec3<float>{2, 4, 6}));
  EXPECT_EQ(edit, 2);
}

TEST(BendyProfile, DeleteKeepsTwoPointsAndTheFirst) {
  M_<Vec3<float>> points;
  for (int i = 0; i < 4; ++i) points.append({static_cast<float>(i), 0, 0});
  M_<float> weights = floats({1, 1, 1, 1});
  M_<float> knots;
  int edit = 0;
  // Position 0 is refused although four points are present.
  EXPECT_FALSE(deleteBendyPoint(points, weights, knots, edit));
  edit = 3;
  EXPECT_TRUE(deleteBendyPoint(points, weights, knots, edit));
  // Index 3 no longer exists, so the edit position steps back to the new last point.
  EXPECT_EQ(edit, 2);
  EXPECT_EQ(points.count, 3);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, 1, 1, 1}));
  edit = 1;
  EXPECT_TRUE(deleteBendyPoint(points, weights, knots, edit));
  EXPECT_EQ(edit, 1);
  // Two points are the minimum, so position 1 is now refused as well.
  EXPECT_FALSE(deleteBendyPoint(points, weights, knots, edit));
  EXPECT_EQ(points.count, 2);
}

TEST(BendyRadius, InsertAndDelete) {
  M_<float> radius = floats({1, 3});
  M_<float> at = floats({0.2f, 0.4f});
  int edit = 0;
  insertBendyRadius(radius, at, edit);
  EXPECT_EQ(values(radius), (std::vector<float>{1, 2, 3}));
  // The old positions 0.2 and 0.4 are discarded: three radii are spread evenly over 0 to 1.
  EXPECT_EQ(values(at), (std::vector<float>{0, 0.5f, 1}));
  EXPECT_EQ(edit, 1);
  edit = 2;
  EXPECT_TRUE(deleteBendyRadius(radius, at, edit));
  EXPECT_EQ(values(radius), (std::vector<float>{1, 2}));
  // The last radius was removed, so the position moves from 2 to 1. With two radii left, the next
  // deletion is refused.
  EXPECT_EQ(edit, 1);
  EXPECT_FALSE(deleteBendyRadius(radius, at, edit));
}

}  // namespace
