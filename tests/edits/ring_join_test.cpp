// The triangles that join rings of vertices: the band between two rings and the fans from and to a
// pole, on one part and across two, each closing its seam; the triangles, held by the earlier part,
// keep the ownership rules.

#include "effects/ring_join.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/edits/edit_fixture.h"

namespace {

using Builder = void (*)(Art&, Art&, int, int, M_<S_Triangle>&);

struct RingCase {
  const char* what;
  Builder build;
  bool onePart;
  int previousVertices, currentVertices;  // on one part, the part has both counts together
  int staves;
  const char* first;    // the first triangle: owner:vertex/entry for each corner
  const char* closing;  // the last triangle
};

std::string cornerText(const S_Corner& corner) {
  return std::string(corner.owner->name.text()) + ":" + std::to_string(corner.vertex) + "/" +
         std::to_string(corner.effectIndex);
}

std::string triangleText(const S_Triangle& triangle) {
  return cornerText(triangle.corners[0]) + " " + cornerText(triangle.corners[1]) + " " +
         cornerText(triangle.corners[2]);
}

class RingJoins : public EditFixture, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingJoins, AppendOneRoundClosingTheSeam) {
  const RingCase& c = GetParam();
  Part& a = addTop("a", c.onePart ? c.previousVertices + c.currentVertices : c.previousVertices);
  Part& b = c.onePart ? a : addChild(a, "b", c.currentVertices);
  settle();
  constexpr int kEntry = 20;
  M_<S_Triangle> made;
  c.build(a, b, c.staves, kEntry, made);
  const bool band = c.build == &buildRingBand;
  ASSERT_EQ(made.count, band ? 2 * c.staves : c.staves);
  EXPECT_EQ(triangleText(made[0u]), c.first);
  EXPECT_EQ(triangleText(made[unsigned(made.count - 1)]), c.closing);

  // Held by the earlier of the two parts, the triangles keep the ownership rules.
  a.triangles.appendArray(made);
  model->rebuildVertexUserLists();
  expectRulesHold();
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RingJoins,
    ::testing::Values(RingCase{"band_across_parts", &buildRingBand, false, 4, 4, 4, "a:1/17 b:0/20 a:0/16",
                               "a:0/16 b:0/20 b:3/23"},
                      RingCase{"band_on_one_part", &buildRingBand, true, 5, 4, 4, "a:2/17 a:5/20 a:1/16",
                               "a:1/16 a:5/20 a:8/23"},
                      RingCase{"fan_from_a_pole_across_parts", &buildRingFanFromPoint, false, 2, 3, 3,
                               "a:1/19 b:1/21 b:0/20", "a:1/19 b:0/20 b:2/22"},
                      RingCase{"fan_from_a_pole_on_one_part", &buildRingFanFromPoint, true, 1, 3, 3,
                               "a:0/19 a:2/21 a:1/20", "a:0/19 a:1/20 a:3/22"},
                      RingCase{"fan_to_a_pole_across_parts", &buildRingFanToPoint, false, 3, 2, 3,
                               "a:1/18 b:1/20 a:0/17", "a:0/17 b:1/20 a:2/19"},
                      RingCase{"fan_to_a_pole_on_one_part", &buildRingFanToPoint, true, 3, 1, 3,
                               "a:1/18 a:3/20 a:0/17", "a:0/17 a:3/20 a:2/19"},
                      RingCase{"a_ring_of_one_only_closes", &buildRingBand, false, 1, 1, 1,
                               "a:0/19 b:0/20 a:0/19", "a:0/19 b:0/20 b:0/20"}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.what); });

TEST_F(RingJoins, ARingLongerThanItsPartIsRefusedAndAddsNothing) {
  Part& a = addTop("a", 3);
  Part& b = addChild(a, "b", 4);
  M_<S_Triangle> made;
  EXPECT_THROW(buildRingBand(a, b, 4, 8, made), ModelError);
  EXPECT_THROW(buildRingBand(b, b, 3, 8, made), ModelError);  // two rings of 3 need 6 vertices
  EXPECT_THROW(buildRingFanToPoint(b, b, 4, 8, made), ModelError);
  Part& empty = addChild(a, "empty", 0);
  EXPECT_THROW(buildRingFanFromPoint(empty, b, 4, 8, made), ModelError);
  EXPECT_EQ(made.count, 0);
  buildRingBand(a, b, 0, 8, made);
  EXPECT_EQ(made.count, 0);
}

}  // namespace
