#include "edits/project_onto_tri.h"

#include <gtest/gtest.h>

#include "edits/triangle_2d.h"
#include "effects/bezier_patch.h"
#include "tests/model/model_fixture.h"

namespace {

class Projection : public testing::Test, public ModelFixture {
 protected:
  // The surface: three triangles over one square footprint around the y axis; the first faces
  // down (height 5), the second (height 3) and third (height 1) face up.
  Projection() : onto(addTop("onto", 0)), branch(addTop("branch", 0)) {
    for (float h : {5.0f, 3.0f, 1.0f})
      for (Vec3<float> p : {Vec3<float>{-2, h, 2}, Vec3<float>{-2, h, -2}, Vec3<float>{2, h, 2}})
        onto.coord.value.append(p);
    addTriangle(onto, &onto, 0, &onto, 2, &onto, 1);
    addTriangle(onto, &onto, 3, &onto, 4, &onto, 5);
    addTriangle(onto, &onto, 6, &onto, 7, &onto, 8);
    branch.coord.value = {{-1, 0, 1}, {-1.5f, 0.5f, 0}, {10, 0, 10}, {0, 2, 0}};
    edit = new ProjectOntoTri();
    edit->name = "drop";
    edit->part.value = {&branch};
    edit->surface.value = &onto;
    edit->numOf.value = 3;
  }

  Part& onto;
  Part& branch;
  Ptr<ProjectOntoTri> edit;
};

TEST_F(Projection, RingVerticesTakeTheLowestFacingTriangleAndOthersStay) {
  EXPECT_FALSE(isPointOnFacingTriangle(0, onto, {-1, 0, 1}, Matrix{}));  // seen from below
  EXPECT_TRUE(isPointOnFacingTriangle(3, onto, {-1, 0, 1}, Matrix{}));
  EXPECT_FALSE(isPointOnFacingTriangle(3, onto, {1, 0, -1}, Matrix{}));  // outside the half square
  edit->location.value = {0, 0.5f, 0};
  edit->doBuild();
  // Height 3 in the join's frame (3 - 0.5), raised by the vertex's own height, placed again.
  expectNear(branch.coord.value[0], {-1, 3, 1});
  expectNear(branch.coord.value[1], {-1.5f, 3.5f, 0});
  expectNear(branch.coord.value[2], {10, 0, 10});   // over no triangle: left where it is
  expectNear(branch.coord.value[3], {0, 2.5f, 0});  // outside the ring: placed
}

TEST_F(Projection, EveryVertexIsTheRingWithNumOfMinusOne) {
  edit->numOf.value = -1;
  edit->doBuild();
  expectNear(branch.coord.value[3], {0, 5, 0});  // above the footprint's facing half: 3 + 2
  EXPECT_EQ(edit->ringEnd, 4);
}

TEST_F(Projection, FeedbackMovesTheSourceByTheGapWhenThePartsHoldTheRing) {
  Part& fed = addTop("fed", 3);
  Ptr<Feedback> feedback = new Feedback();
  feedback->source.value = &fed;
  edit->feedback.value = feedback.get();
  edit->doBuild();
  // Vertex 0: the gap from the surface's vertex 0 is (1, 0, -1).
  expectNear(fed.coord.value[0], {0 + 0.5f, 0.5f, 0});

  fed.coord.value.resize(2);
  branch.coord.value = {{-1, 0, 1}, {-1.5f, 0.5f, 0}, {10, 0, 10}, {0, 2, 0}};
  edit->doBuild();
  expectNear(fed.coord.value[0], {0.5f, 0.5f, 0});
  EXPECT_EQ(newLogLines().size(), 1u);
}

TEST(Triangle2D, TheHeightIsInterpolatedAlongTheScanLine) {
  float h = -7;
  EXPECT_TRUE(triangleHeightAt({0, 0, 0}, {2, 0, 2}, {0, 2, 4}, {1, 0.5f}, h));
  EXPECT_NEAR(h, 1 + 1, 1e-5f);  // x contributes 1, y 0.5 * 2
  h = -7;
  EXPECT_FALSE(triangleHeightAt({0, 0, 0}, {2, 0, 2}, {0, 2, 4}, {2, 2}, h));
  EXPECT_EQ(h, -7);
}

}  // namespace
