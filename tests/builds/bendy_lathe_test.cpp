/*
 * Checks tubes built around a spine curve: the rings placed along it, the patch laid through them,
 * and the mesh that a build cycle makes from that patch. Assigning the target part already
 * generates the patch and rings, so tests can read them at once. A field whose value is written
 * directly takes effect after update(), which is also where lists of the wrong length make it
 * throw.
 */
#include "builds/bendy_lathe.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/stem.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "tests/builds/build_model_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

// Distance from the y axis, which is the spine of a new lathe; the height is ignored.
float radiusAbout(const Vec3<float>& p) {
  return std::sqrt(p.x * p.x + p.z * p.z);
}

class BendyLathes : public BuildModelFixture {
 protected:
  BendyLathe& addLathe(Art& target) {
    BendyLathe& lathe = addBuild<BendyLathe>("tube");
    lathe.part.set(&target);
    return lathe;
  }
};

TEST_F(BendyLathes, ANewLatheIsAStraightOpenTubeAlongY) {
  Part& tube = addTop("tube", 0);
  BendyLathe& lathe = addLathe(tube);
  NurbsPatch& patch = lathe.patch();
  EXPECT_EQ(patch.dim.value, (Vec2<float>{9, 21}));
  EXPECT_FALSE(patch.beginSP.value);
  EXPECT_FALSE(lathe.stem().endSP.value);
  ASSERT_EQ(lathe.ringCentres.count, 12);
  expectNear(lathe.ringCentres[0u], {0, 0, 0});
  expectNear(lathe.ringCentres[11u], {0, 1, 0});
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i <= 8; ++i)
      EXPECT_NEAR(radiusAbout(patch.pointAtUV(float(i) / 8, float(j) / 20)), 0.1f, 1e-5f);

  cycle();
  EXPECT_FALSE(cycleFailed());
  ASSERT_GT(tube.coord.value.count, 0);
  for (const Vec3<float>& p : tube.coord.value) EXPECT_NEAR(radiusAbout(p), 0.1f, 1e-5f);
}

TEST_F(BendyLathes, ARadiusOfZeroClosesThatEnd) {
  Part& tube = addTop("tube", 0);
  BendyLathe& lathe = addLathe(tube);
  lathe.radius.value[0u] = 0;
  lathe.update();
  EXPECT_TRUE(lathe.patch().beginSP.value);
  EXPECT_TRUE(lathe.stem().beginSP.value);
  EXPECT_FALSE(lathe.patch().endSP.value);
  lathe.patch().update();
  expectNear(lathe.patch().pointAtUV(0.3f, 0), {0, 0, 0});
}

TEST_F(BendyLathes, RingsOnABentSpineFollowItWithoutTwisting) {
  Part& tube = addTop("tube", 0);
  BendyLathe& lathe = addLathe(tube);
  lathe.point.value = M_<Vec3<float>>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}};
  lathe.weight.value = M_<float>{1, 1, 1, 1, 1};
  makeIntegerClampedKnots(5, lathe.knot.value);
  lathe.update();
  ASSERT_EQ(lathe.ringFrames.count, 12);
  // The spine bends within the xy plane, so z is perpendicular to it everywhere. A frame that
  // turns with the curve but does not twist about it leaves z as it is.
  for (const Rotation& frame : lathe.ringFrames) expectNear(frame.rotateVector({0, 0, 1}), {0, 0, 1});
  expectNear(lathe.ringFrames[0u].rotateVector({0, 1, 0}), {0, 1, 0});
  // The last ring (at 1) takes its direction from just before the end.
  expectNear(lathe.ringFrames[11u].rotateVector({0, 1, 0}), {1, 0, 0});
  expectNear(lathe.ringCentres[11u], {2, 2, 0});
}

TEST_F(BendyLathes, TheHeightSearchEndsAlsoOnATargetTheSpineNeverReaches) {
  BendyLathe lathe;
  lathe.update();
  struct Case {
    float target;
    float expected;
  };
  // Targets outside the spine's heights 0 to 1 end at the nearer end: 2 gives parameter 1 and -1
  // gives 0.
  for (const Case& c : {Case{0.5f, 0.5f}, Case{2, 1}, Case{-1, 0}}) {
    SCOPED_TRACE(c.target);
    EXPECT_NEAR(spineParameterAtHeight(lathe, c.target, 0, 5), c.expected, 1e-5f);
  }
  const float t = spineParameterAtHeight(lathe, 0.3f, 0, 5);
  EXPECT_NEAR(lathe.spinePoint(5 * t).y, 0.3f, 1e-5f);
}

TEST_F(BendyLathes, ListsThatDoNotFitTheRingsThrowThem) {
  Part& tube = addTop("tube", 0);
  BendyLathe& lathe = addLathe(tube);
  lathe.at.value.resize(5);
  EXPECT_THROW(lathe.update(), M_<float>*);
  // The right length is restored first, so that the radius list alone is at fault next.
  lathe.at.value.resize(12);
  lathe.radius.value.resize(1);
  EXPECT_ANY_THROW(lathe.update());
}

}  // namespace
