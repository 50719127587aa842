#include "effects/tugs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/core/vector_checks.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Rotation kTurned{1, 0, 0, kPi / 2};  // local +y points along world -z or +z
const Vec3<float> kAt{1, 2, 3};

Vec3<float> plus(Vec3<float> a, Vec3<float> b, float k = 1) {
  return {a.x + k * b.x, a.y + k * b.y, a.z + k * b.z};
}

// A world point at local (x, y, z) of the frame kAt, kTurned.
Vec3<float> atLocal(float x, float y, float z) {
  DeformerPlacement frame;
  frame.updatePlacement(kAt, kTurned);
  return transformedPoint(frame.toWorld, {x, y, z});
}

Vec3<float> up() {
  return kTurned.rotateVector({0, 1, 0});
}

void addSineTug(SineTug& tug, float radius, float distance, float decay = 1, float xScale = 1) {
  tug.orientation.value.append(kTurned);
  tug.location.value.append(kAt);
  tug.radius.value.append(radius);
  tug.distance.value.append(distance);
  tug.decay.value.append(decay);
  tug.xScale.value.append(xScale);
}

// The lift of a SineTug of radius 1, distance 1, decay 2, the given xScale, at a local point.
float sineLift(float x, float y, float z, float xScale = 1, float decay = 2) {
  SineTug tug;
  addSineTug(tug, 1, 1, decay, xScale);
  const Vec3<float> p = atLocal(x, y, z);
  M_<Vec3<float>> points{p};
  tug.apply(points, 0);
  const Vec3<float> moved = points.data[0];
  EXPECT_TRUE(std::isfinite(moved.x) && std::isfinite(moved.y) && std::isfinite(moved.z));
  const Vec3<float> d = plus(moved, p, -1);
  const Vec3<float> u = up();
  return d.x * u.x + d.y * u.y + d.z * u.z;
}

TEST(SineTug, LiftsAlongTheTurnedAxisWithARaisedCosineAndFallsOffBelowTheBase) {
  const struct {
    float x, y, z, xScale, decay, lift;
  } cases[] = {
      {0, 0, 0, 1, 2, 1},              // the local origin moves by distance
      {0, 0.5f, 0, 1, 2, 1},           // above the base: the full pull
      {0, 0, 0.5f, 1, 2, 0.5f},        // half the radius: the raised cosine's half
      {0, 0, 1, 1, 2, 0},              // at the radius: nothing
      {1.5f, 0, 0, 2, 2, 0.1464466f},  // xScale 2 reaches twice as far along x
      {0, 0, 1.5f, 2, 2, 0},           // ... but not along z
      {0, -1, 0, 1, 2, 0.5f},          // decay / 2 below the base: half the lift
      {0, -2.5f, 0, 1, 2, 0},          // below the decay: nothing
      {0, 0, 0, 1, 0, 1},              // decay 0: the base keeps its full pull
      {0, -0.1f, 0, 1, 0, 0},          // ... and nothing below it moves
      {0, 0, 0, 1, -1, 1},             // a negative decay acts as 0
      {0, 0.5f, 0, 1, -1, 1},
      {0, -0.5f, 0, 1, -1, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(sineLift(c.x, c.y, c.z, c.xScale, c.decay), c.lift, 1e-5f)
        << c.x << " " << c.y << " " << c.z << " xScale " << c.xScale << " decay " << c.decay;
}

TEST(SineTug, SeveralTugsPullTheUnmovedPointsAndTheirPullsAddUp) {
  SineTug two;
  addSineTug(two, 1, 1);
  addSineTug(two, 1, 2);
  SineTug three;
  addSineTug(three, 1, 3);
  const M_<Vec3<float>> start{atLocal(0, 0, 0), atLocal(0.3f, 0.2f, 0.1f), atLocal(0, 0, 5)};
  M_<Vec3<float>> a = start, b = start;
  two.apply(a, 0);
  three.apply(b, 0);
  for (int i = 0; i < start.count; ++i) expectNear(a.data[i], b.data[i]);
  expectNear(a.data[0], plus(start.data[0], up(), 3));
  expectNear(a.data[2], start.data[2]);
}

TEST(SineTug, AShortListThrowsThatList) {
  SineTug tug;
  addSineTug(tug, 1, 1);
  tug.location.value.append(kAt);  // a second tug with nothing else
  M_<Vec3<float>> points{Vec3<float>{0, 0, 0}};
  EXPECT_THROW(tug.apply(points, 0), M_<Rotation>*);
  tug.orientation.value.append(kTurned);
  EXPECT_THROW(tug.apply(points, 0), M_<float>*);
}

TEST(SineTug, UpdateFitsDecayAndXScaleToDistance) {
  SineTug tug;
  tug.distance.value = {2};
  tug.decay.value = {0.5f};
  tug.update();
  EXPECT_EQ(tug.xScale.value.count, 1);
  EXPECT_EQ(tug.xScale.value.data[0], 1);
  tug.distance.value = {2, 3, 4};
  tug.update();
  ASSERT_EQ(tug.decay.value.count, 3);
  EXPECT_EQ(tug.decay.value.data[0], 0.5f);
  EXPECT_EQ(tug.decay.value.data[2], 1);
  EXPECT_EQ(tug.xScale.value.data[2], 1);
  tug.distance.value = {};
  tug.update();
  EXPECT_EQ(tug.decay.value.count, 0);
  EXPECT_EQ(tug.xScale.value.count, 0);
}

TEST(SimulSineTug, EveryOrientationPullsTheUnmovedPointsAboveItsBase) {
  SimulSineTug tug;
  tug.location.value = {0, 0, 0};
  tug.orientation.value = {Rotation{}, Rotation{0, 0, 1, kPi / 2}};  // +y, then -x
  tug.distance.value = {1, 2};
  M_<Vec3<float>> points{Vec3<float>{0, 0, 0}, Vec3<float>{0.5f, 0, 0}, Vec3<float>{0, -1, 0}};
  M_<Vec3<float>> unmoved = points;
  tug.apply(points, 0);  // radius 0: nothing moves
  for (int i = 0; i < points.count; ++i) expectNear(points.data[i], unmoved.data[i]);

  tug.radius.value = 1;
  tug.apply(points, 0);
  const Vec3<float> side = tug.orientation.value.data[1].rotateVector({0, 2, 0});
  expectNear(points.data[0], plus({0, 1, 0}, side));
  // (0.5, 0, 0) is half the radius from the first tug's axis and below the second tug's base.
  ASSERT_NEAR(side.x, -2, 1e-5f);
  expectNear(points.data[1], {0.5f, 0.5f, 0});
  // (0, -1, 0) lies below the first base, and a radius away from the second tug's axis.
  expectNear(points.data[2], unmoved.data[2]);
  tug.update();  // no update of its own
  EXPECT_EQ(tug.distance.value.count, 2);
}

TEST(RadialTug, TheSlopeShapesTheFallOff) {
  const struct {
    float slope, t, weight;
  } cases[] = {
      {1, 0, 1},
      {1, 0.5f, 0.5f},
      {1, 0.25f, (std::cos(kPi * 0.25f) + 1) / 2},
      {1, 1, 0},
      {1, 2, 0},
      {0.5f, 0.3f, 1 - std::sin(kPi * 0.3f / 2)},
      {0.5f, 0.9f, 1 - std::sin(kPi * 0.9f / 2)},
      {2, 0.5f, 0},  // the profile has no height: nothing moves
      {0, 0.5f, 0},
  };
  for (const auto& c : cases) {
    RadialTug tug;
    tug.location.value = {Vec3<float>{1, 1, 1}};
    tug.displacement.value = {Vec3<float>{0, 2, 0}};
    tug.slope.value = {c.slope};
    tug.radius.value = {1};
    M_<Vec3<float>> points{Vec3<float>{1 + c.t, 1, 1}};
    tug.apply(points, 0);
    EXPECT_NEAR(points.data[0].y, 1 + 2 * c.weight, 1e-5f) << "slope " << c.slope << " t " << c.t;
    EXPECT_TRUE(std::isfinite(points.data[0].y));
  }
}

TEST(RadialTug, TugsApplyInTurnAndShortListsThrow) {
  RadialTug tug;
  tug.location.value = {Vec3<float>{0, 0, 0}, Vec3<float>{0, 1, 0}};
  tug.displacement.value = {Vec3<float>{0, 1, 0}, Vec3<float>{1, 0, 0}};
  tug.update();
  ASSERT_EQ(tug.slope.value.count, 2);
  EXPECT_EQ(tug.slope.value.data[1], 1);
  tug.radius.value = {0.5f, 0.5f};
  M_<Vec3<float>> points{Vec3<float>{0, 0, 0}};
  tug.apply(points, 0);  // the first moves the point onto the second's centre
  expectNear(points.data[0], {1, 1, 0});

  tug.radius.value = {0.5f};
  EXPECT_THROW(tug.apply(points, 0), M_<float>*);
  tug.slope.value = {1};
  using FloatList = FD<float, Multiple>;
  EXPECT_THROW(tug.apply(points, 0), FloatList*);
  tug.displacement.value = {Vec3<float>{0, 1, 0}};
  EXPECT_THROW(tug.apply(points, 0), M_<Vec3<float>>*);
}

}  // namespace
