/*
 * Checks where BezierPatch sends points: the whole part of x and y picks a cell of the zone grid,
 * the fraction is the place in that cell's patch, and the surface point found there replaces the
 * input point. The point, dim, zone and weight lists describe the patches together, so the tests
 * write dependent lists through value and finish with one update() or set(). Calling set() on dim
 * does more: it edits the points around the current selection. The last test covers the Feedback
 * node's index and source checks.
 */
#include "effects/bezier_patch.h"

#include <gtest/gtest.h>

#include "model/art.h"
#include "tests/core/vector_checks.h"

namespace {

// Two unit patches side by side: zone (0, 0) and (1, 0), the second raised by 1 in z.
Ptr<BezierPatch> twoPatches() {
  Ptr<BezierPatch> patch = new BezierPatch;
  // Each patch owns a run of points, row by row with x fastest: 0 to 3 are the first patch, 4 to 7
  // the second. The edge x = 1 occurs in both runs, at z 0 and at z 1, so a result there shows
  // which patch was used.
  patch->point.value = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                        {1, 0, 1}, {2, 0, 1}, {1, 1, 1}, {2, 1, 1}};
  // Written through value because dim.set() would insert or remove points.
  patch->dim.value = {{2, 2}, {2, 2}};
  patch->zone.value = {{0, 0}, {1, 0}};
  patch->update();
  return patch;
}

TEST(BezierPatch, ANewPatchIsAUnitSquare) {
  Ptr<BezierPatch> patch = new BezierPatch;
  // The square runs from -0.5 to 0.5 in x and from 0 to 1 in y, so an input x of 0.5 lands on x =
  // 0. The input z of 7 has no influence; the surface supplies z.
  M_<Vec3<float>> points = {{0.5f, 0.5f, 0}, {1, 1, 7}, {5, 0.25f, 0}};
  patch->apply(points, 0);
  expectNear(points[0], {0, 0.5f, 0});
  expectNear(points[1], {0.5f, 1, 0});
  expectNear(points[2], {0.5f, 0.25f, 0});  // past the grid: the right edge
}

TEST(BezierPatch, WeightsPullTheSurfaceAndResetWhenTheyDoNotFit) {
  Ptr<BezierPatch> patch = new BezierPatch;
  patch->point.value = {{0, 0, 0}, {0.5f, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0.5f, 1, 1}, {1, 1, 0}};
  patch->dim.value = {{3, 2}};
  patch->weight.set({1, 3, 1, 1, 3, 1});
  M_<Vec3<float>> points = {{0.5f, 0.5f, 0}};
  patch->apply(points, 0);
  // The rational quadratic at 1/2: (0.25 * 0 + 0.5 * 3 * 1 + 0.25 * 0) / (0.25 + 1.5 + 0.25) = 0.75.
  expectNear(points[0], {0.5f, 0.5f, 0.75f});
  // Six weights no longer match four points, so they are replaced by ones, one per point.
  patch->point.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  EXPECT_EQ(patch->weight.value, (M_<float>{1, 1, 1, 1}));
}

TEST(BezierPatch, AnEmptyCellFallsBackToItsNeighbour) {
  Ptr<BezierPatch> patch = twoPatches();
  EXPECT_EQ(patch->gridWidth, 2);
  EXPECT_EQ(patch->patchStart, (M_<int>{0, 4}));
  M_<Vec3<float>> points = {{1, 0.5f, 0}};
  patch->apply(points, 0);
  expectNear(points[0], {1, 0.5f, 1});  // x = 1 is the second patch at u 0

  patch->zone.value = {{0, 0}, {1, 1}};  // cells (1, 0) and (0, 1) are empty
  patch->update();
  // The first and third points lie on the border of an empty cell, where a neighbouring patch can
  // still answer with its edge. The second lies in the occupied cell (1, 1).
  points = {{1, 0.5f, 0}, {1.5f, 1, 0}, {0.5f, 1, 0}};
  patch->apply(points, 0);
  expectNear(points[0], {1, 0.5f, 0});  // the first patch at u 1
  expectNear(points[1], {1.5f, 0, 1});  // the second patch at v 0
  expectNear(points[2], {0.5f, 1, 0});  // the first patch at v 1
  // Inside the empty cell (0, 1), away from any patch edge, there is nothing to fall back to and
  // apply throws.
  points = {{0.5f, 1.5f, 0}};
  EXPECT_THROW(patch->apply(points, 0), M_<int>*);
}

TEST(BezierPatch, LinksKnowTheirPatch) {
  Ptr<BezierPatch> patch = twoPatches();
  // Links are point indices: 0 and 3 fall in the first patch's run, 4 and 7 in the second's.
  patch->link.value = {0, 3, 4, 7};
  patch->update();
  EXPECT_EQ(patch->linkPatch, (M_<int>{0, 0, 1, 1}));
}

TEST(BezierPatch, LayoutsThatDoNotFitMapNothing) {
  // A negative zone, one far too large, one that is not a number, and no zones at all. Each must
  // leave the layout invalid, and apply must then return the points untouched.
  const M_<Vec2<float>> badZones[] = {{{-1, 0}}, {{0, 1e9f}}, {{std::nanf(""), 0}}, {}};
  for (const M_<Vec2<float>>& zones : badZones) {
    Ptr<BezierPatch> patch = new BezierPatch;
    patch->zone.set(zones);
    EXPECT_FALSE(patch->valid());
    M_<Vec3<float>> points = {{0.5f, 0.5f, 3}};
    patch->apply(points, 0);
    EXPECT_EQ(points[0], (Vec3<float>{0.5f, 0.5f, 3}));
  }
  Ptr<BezierPatch> patch = new BezierPatch;
  patch->dim.value = {{3, 2}};  // six points wanted, four held
  patch->update();
  EXPECT_FALSE(patch->valid());
}

TEST(BezierPatch, DimAddsAndRemovesColumnsAndRowsOfTheSelectedPatch) {
  Ptr<BezierPatch> patch = new BezierPatch;
  patch->dim.set({{3, 2}});  // point 0 selected: midpoints of columns 0 and 1 go in after column 0
  EXPECT_EQ(
      patch->point.value,
      (M_<Vec3<float>>{{-0.5f, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}, {-0.5f, 1, 0}, {0, 1, 0}, {0.5f, 1, 0}}));
  EXPECT_EQ(patch->dim.value, (M_<Vec2<float>>{{3, 2}}));
  EXPECT_EQ(patch->weight.value.count, 6);

  // Field 0 is the selected point. Index 5 in a grid 3 wide is row 1, column 2.
  int e0 = 0, row = 5;  // the last point of the top row
  patch->setFieldInt(e0, row);
  patch->dim.set({{3, 3}});  // the last row selected: the midpoint row goes in before it
  EXPECT_EQ(patch->point.value[3u], (Vec3<float>{-0.5f, 0.5f, 0}));
  EXPECT_EQ(patch->fieldInt(e0), 5);  // row 1, column 2 of the new grid
  // Dropping column 2 leaves x = -0.5 and 0, two points in each of three rows. The selection moves
  // from row 1, column 2 to row 1, column 1, which is index 1 * 2 + 1 = 3.
  patch->dim.set({{2, 3}});           // the selected last column removed
  EXPECT_EQ(patch->point.value.count, 6);
  EXPECT_EQ(patch->point.value[1u], (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(patch->fieldInt(e0), 3) << "the selection stays in the grid";

  Ptr<BezierPatch> empty = new BezierPatch;
  empty->point.value.resize(0);
  // With no points there is no grid to edit, so the new sizes are taken as given.
  empty->dim.set({{4, 4}, {2, 2}});
  EXPECT_EQ(empty->dim.value, (M_<Vec2<float>>{{4, 4}, {2, 2}}));
}

TEST(BezierPatch, DimOnOneOfTwoPatchesKeepsTheOther) {
  Ptr<BezierPatch> patch = twoPatches();
  // Field 3 is the selected patch; the dim edit below must touch only that patch's run.
  int group = 3, second = 1;
  patch->setFieldInt(group, second);
  const M_<Vec3<float>> first(patch->point.value);
  patch->dim.set({{2, 2}, {3, 2}});
  ASSERT_EQ(patch->point.value.count, 10);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(patch->point.value[unsigned(i)], first[unsigned(i)]);
  // The second run now starts at 4 with three points per row, so index 5 is the inserted midpoint
  // between x = 1 and x = 2.
  EXPECT_EQ(patch->point.value[5u], (Vec3<float>{1.5f, 0, 1}));
  EXPECT_EQ(patch->dim.value, (M_<Vec2<float>>{{2, 2}, {3, 2}}));
  EXPECT_TRUE(patch->valid());
  M_<Vec3<float>> points = {{1.5f, 0, 0}};
  patch->apply(points, 0);
  expectNear(points[0], {1.5f, 0, 1});

  group = 9;
  EXPECT_THROW(patch->fieldInt(group), M_<int>*);
}

TEST(Feedback, RefusesElementIndicesAndTakesOnlyAPartAsSource) {
  Ptr<Feedback> feedback = new Feedback;
  int group = 0;
  EXPECT_THROW(feedback->fieldInt(group), Feedback*);
  EXPECT_EQ(feedback->fieldInts(), nullptr);
  EXPECT_EQ(feedback->multiply.value, (Vec2<float>{.5f, .5f}));
  // Any node can be stored as source, but sourcePart() yields null unless it is a Part.
  feedback->source.value = new BezierPatch;
  EXPECT_EQ(feedback->sourcePart(), nullptr);
  Ptr<Part> part = new Part;
  feedback->source.value = part.get();
  EXPECT_EQ(feedback->sourcePart(), part.get());
}

}  // namespace
