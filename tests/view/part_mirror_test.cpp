// Mirror editing of parts (twins by exact equality, the plane, partners, the mirrored triangle) and
// the radial tug's falloff and soft moves.

#include "view/part_mirror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/model/model_fixture.h"
#include "view/vertex_edit_stand_ins.h"

namespace {

class PartMirror : public ::testing::Test, public ModelFixture {
 protected:
  // A self-mirrored part: (1, 0, 0) and its twin (-1, 0, 0), a point near the plane, and (2, 0, 0),
  // whose would-be twin is off by 1e-7 in y.
  Part& selfMirrored() {
    Part& part = addTop("body", 0);
    part.coord.value = M_<Vec3<float>>{{1, 0, 0}, {-1, 0, 0}, {0.0000005f, 1, 0}, {2, 0, 0}, {-2, 1e-7f, 0}};
    return part;
  }
};

TEST_F(PartMirror, ATwinFollowsExactlyAndAVertexOnThePlaneStaysOnIt) {
  Part& part = selfMirrored();
  struct Case {
    int vertex;
    Vec3<float> to;
    Vec3<float> written;  // the position after mirrorPartVertex
    int twin;
    Vec3<float> twinAfter;
  } cases[] = {
      {0, {3, 1, 0}, {3, 1, 0}, 1, {-3, 1, 0}},             // the twin takes the mirror image
      {2, {0.5f, 2, 0}, {0, 2, 0}, 2, {0.0000005f, 1, 0}},  // on the plane: x pinned, nothing else
      {3, {5, 0, 0}, {5, 0, 0}, 4, {-2, 1e-7f, 0}},         // an inexact twin is not found
  };
  for (const Case& c : cases) {
    Vec3<float> to = c.to;
    mirrorPartVertex(part, c.vertex, to);
    EXPECT_EQ(to, c.written) << "vertex " << c.vertex;
    EXPECT_EQ(part.coord.value[unsigned(c.twin)], c.twinAfter) << "vertex " << c.vertex;
  }
  part.mirror.value = false;
  Vec3<float> to{9, 9, 9};
  part.coord.value[0u] = {3, 1, 0};
  mirrorPartVertex(part, 0, to);
  EXPECT_EQ(part.coord.value[1u], (Vec3<float>{-3, 1, 0})) << "a part without mirror writes no twin";
}

TEST_F(PartMirror, APartnerPartsTwinFollowsAndASidedNameWithoutPartnerWritesNone) {
  Part& left = addTop("lArm", 2);
  Part& right = addTop("rArm", 0);
  right.coord.value = M_<Vec3<float>>{{-1, 0, 0}, {0, 0, 0}};
  left.mirrorPartner = &right;  // partners always point at each other, as the pairing makes them
  right.mirrorPartner = &left;
  Vec3<float> to{1, 2, 3};
  mirrorPartVertex(left, 1, to);
  EXPECT_EQ(right.coord.value[0u], (Vec3<float>{-1, 2, 3}));
  EXPECT_EQ(findMirrorVertex(left, 0).holder, &right) << "the origin's twin is the partner's origin";
  EXPECT_EQ(findMirrorVertex(left, 0).index, 1);

  Part& lonely = addTop("lLeg", 0);
  lonely.coord.value = M_<Vec3<float>>{{1, 0, 0}, {-1, 0, 0}};
  to = {2, 0, 0};
  mirrorPartVertex(lonely, 0, to);
  EXPECT_EQ(lonely.coord.value[1u], (Vec3<float>{-1, 0, 0}));
}

TEST_F(PartMirror, TheMirrorTriangleHasTheTwinsInReversedWinding) {
  Part& part = addTop("body", 0);
  part.coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, 1, 0}};
  addOwnTriangle(part, 0, 1, 2);
  addOwnTriangle(part, 0, 4, 3);
  model->flatParts.append(&part);
  part.model = model.get();
  const auto found = findMirrorTriangle(part, 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->holder, &part);
  EXPECT_EQ(found->triangle, 1);
  EXPECT_EQ(found->matchingCorner[1], 2);

  part.coord.value[4u].y = 1.0000001f;
  EXPECT_FALSE(findMirrorTriangle(part, 0)) << "a twin off by rounding is no twin";
}

TEST(RadialTug, TheFalloffIsARaisedCosineThatMovesNothingAtTheRadius) {
  EXPECT_FLOAT_EQ(tugFalloff(0, 2, 1), 1);
  EXPECT_NEAR(tugFalloff(1, 2, 1), 0.5f, 1e-6);
  EXPECT_NEAR(tugFalloff(2, 2, 1), 0, 1e-6);

  M_<Vec3<float>> points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  softMove({0, 0, 0}, {0, 2, 0}, 2, 1, points);
  EXPECT_EQ(points[0u], (Vec3<float>{0, 2, 0}));
  EXPECT_NEAR(points[1u].y, 1, 1e-6) << "half the radius: half the displacement";
  EXPECT_EQ(points[2u], (Vec3<float>{2, 0, 0})) << "on the radius nothing moves";

  M_<Vec3<float>> mirrored{{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0, 0}};
  softMoveMirrored({0.5f, 0, 0}, {-0.5f, 0, 0}, {1, 1, 0}, {-1, 1, 0}, 2, 1, mirrored);
  EXPECT_EQ(mirrored[0u], (Vec3<float>{1.5f, 1, 0}));
  EXPECT_EQ(mirrored[1u], (Vec3<float>{-1.5f, 1, 0}));
  EXPECT_EQ(mirrored[2u].x, 0) << "a point on the plane moves in y and z only";
  EXPECT_GT(mirrored[2u].y, 0);
}

// The soft moves take the falloff's constant parts once per call; every weight must still be the
// raised cosine's own value to the bit, whether or not its divisor is a power of two.
TEST(RadialTug, EveryMovedPointIsWeighedByTheRaisedCosineToTheBit) {
  volatile float shapes[] = {1, 0.5f, 1.5f, 0.25f, 0.75f};
  volatile float radius = 0.8f;
  for (const float s : shapes) {
    const float r = radius;
    M_<Vec3<float>> points, mirroredPoints;
    points.resize(40);
    mirroredPoints.resize(40);
    for (int i = 0; i < 40; ++i) {
      points.data[i] = {r * float(i) / 40, 0, 0};
      mirroredPoints.data[i] = {-r * float(i + 1) / 41, 0, 0};
    }
    softMove({0, 0, 0}, {0, 1, 0}, r, s, points);
    softMoveMirrored({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}, r, s, mirroredPoints);
    const float k = s * std::numbers::pi_v<float>, c0 = std::numbers::pi_v<float> - k;
    auto expected = [&](float x) { return (std::cos(k * std::fabs(x) / r + c0) + 1) / (std::cos(c0) + 1); };
    for (const M_<Vec3<float>>* list : {&points, &mirroredPoints})
      for (int i = 0; i < list->count; ++i) {
        const float x = list->data[i].x;
        EXPECT_EQ(list->data[i].y, expected(x)) << "shape " << s << " at " << x;
        EXPECT_EQ(tugFalloff(std::fabs(x), r, s), expected(x)) << "shape " << s << " at " << x;
      }
  }
}

}  // namespace
