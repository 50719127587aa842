// Float and position accelerators, the limb drivers and the rotation filter and product.

#include "anim/drivers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "anim/accelerators.h"
#include "model/art.h"
#include "nodes/grouping.h"
#include "nodes/interpolators.h"
#include "tests/anim/value_checks.h"

namespace {

constexpr float kPi = 3.14159265f;

// Used where the target leaves the direction of a turn undefined, so that no exact rotation can be
// expected, but a division by zero or an acos out of range would show as NaN or infinity.
void expectFinite(const Rotation& r) {
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.angle))
      << r.x << " " << r.y << " " << r.z << " " << r.angle;
}

template <class Accelerator>
void onePhase(Accelerator& accelerator, float delay, float decay) {
  // A phase is one index across the five lists, so they need equal lengths. With acceleration 2
  // over an attack of 0.5 the value grows as t * t and reaches 0.25 at speed 1; the sustain of 0
  // passes straight on to the decay.
  accelerator.delay.value = {delay};
  accelerator.accelerate.value = {2};
  accelerator.attack.value = {0.5f};
  accelerator.sustain.value = {0};
  accelerator.decay.value = {decay};
}

TEST(FloatAccelerator, PhasesThroughAttackSustainAndDecayReachRoutedFields) {
  FloatAccelerator accelerator;
  onePhase(accelerator, 0, 3);
  ScalarInterpolator receiver;
  // A route record names the receiving node, the index of the field in it and the field itself;
  // index and pointer have to mean the same field.
  accelerator.value_changed.addRouteRecord({&receiver, 3, &receiver.value_changed});
  // During the decay the speed falls evenly from 1 to 0 over 3, which adds t - t * t / 6. At
  // fraction 1 that is 0.25 + 0.5 - 0.041667 = 0.708333. At 3.5 it is 0.25 + 3 - 1.5 = 1.75, and
  // later fractions keep that value.
  const struct {
    float fraction, value;
  } cases[] = {{0, 0},      {0.25f, 0.0625f}, {0.5f, 0.25f}, {1, 0.708333f},
               {2, 1.375f}, {3.5f, 1.75f},    {9, 1.75f}};
  for (const auto& c : cases) {
    accelerator.set_fraction.set(c.fraction);
    EXPECT_NEAR(accelerator.value_changed.value, c.value, 1e-5f) << c.fraction;
    EXPECT_NEAR(receiver.value_changed.value, c.value, 1e-5f) << c.fraction;
    EXPECT_EQ(accelerator.fraction_changed.value, c.fraction);
  }
}

TEST(FloatAccelerator, DelayInitFracMultAndAZeroDecay) {
  // The phase clock is fraction * fracMult - delay: 1.25 - 1 = 0.25 gives 0.0625 on top of init 3.
  // A decay of zero or less adds no distance, so the value stays at the 0.25 reached by the
  // attack.
  const struct {
    float delay, decay, init, fracMult, fraction, value;
  } cases[] = {
      {1, 3, 3, 1, 0.5f, 3},         // the delay is not over: init alone
      {1, 3, 3, 1, 1.25f, 3.0625f},  // a quarter second into the phase
      {0, 3, 0, 2, 0.25f, 0.25f},    // fracMult doubles the time
      {0, 0, 0, 1, 2, 0.25f},        // no decay time: stops at the end of the sustain
      {0, -1, 0, 1, 2, 0.25f},
  };
  for (const auto& c : cases) {
    FloatAccelerator accelerator;
    onePhase(accelerator, c.delay, c.decay);
    // Set before set_fraction, because setting the fraction computes the output at once.
    accelerator.init.value = c.init;
    accelerator.fracMult.value = c.fracMult;
    accelerator.set_fraction.set(c.fraction);
    EXPECT_NEAR(accelerator.value_changed.value, c.value, 1e-5f)
        << c.delay << " " << c.decay << " " << c.fraction;
  }
}

TEST(FloatAccelerator, AShortPhaseListThrowsIt) {
  FloatAccelerator accelerator;
  onePhase(accelerator, 0, 3);
  // The other lists still describe one phase, and fraction 2 lies beyond its attack, so the
  // missing decay entry is needed.
  accelerator.decay.value.resize(0);
  EXPECT_THROW(accelerator.set_fraction.set(2), M_<float>*);
}

TEST(PosAccelerator, MovesAlongEachDirectionAsStored) {
  PosAccelerator single, twice;
  for (PosAccelerator* accelerator : {&single, &twice}) {
    onePhase(*accelerator, 0, 3);
    accelerator->init.value = {1, 0, 0};
  }
  single.direction.value = {{0, 1, 0}};
  // The direction is not brought to unit length: a length of 2 doubles the distance travelled,
  // while init supplies the x of 1.
  twice.direction.value = {{0, 2, 0}};
  Transform target;
  twice.value_changed.addRouteRecord({&target, target.fieldIndex(&target.translation), &target.translation});
  single.set_fraction.set(1);
  twice.set_fraction.set(1);
  EXPECT_NEAR(single.value_changed.value.y, 0.708333f, 1e-5f);
  EXPECT_NEAR(twice.value_changed.value.y, 2 * 0.708333f, 1e-5f);
  EXPECT_EQ(twice.value_changed.value.x, 1);
  EXPECT_NEAR(target.translation.value.y, 2 * 0.708333f, 1e-5f);
  EXPECT_EQ(twice.fraction_changed.value, 1);
}

// An arm of two unit segments along x.
struct Arm {
  Arm() {
    wrist->translation.value = {1, 0, 0};
    driver.sholder.value = shoulder.get();
    driver.elbow.value = elbow.get();
    driver.wrist.value = wrist.get();
  }
  Ptr<Part> shoulder = new Part(), elbow = new Part(), wrist = new Part();
  AnimByWrist driver;
};

TEST(AnimByWrist, BendsTheElbowAndTurnsTheShoulderToTheTarget) {
  Arm arm;
  arm.driver.position.set({0, -1, 0});
  // With two unit segments and a target at distance 1, each segment leans acos(0.5) = pi / 3 away
  // from the line to the target. The elbow opens by twice that, and the shoulder turns back by one
  // share to keep the wrist on the line.
  expectSameTurn(arm.elbow->rotation.value, Rotation{1, 0, 0, 2 * kPi / 3});
  expectSameTurn(arm.shoulder->rotation.value, Rotation{1, 0, 0, -kPi / 3});
  EXPECT_EQ(arm.driver.position.value, (Vec3<float>{0, -1, 0}));
}

TEST(AnimByWrist, AMissingPartOrAnUnreachableTargetTurnsNothingWrong) {
  Arm unreachable;
  // The reach is 2, so the cosine would be 5 / 2 = 2.5, for which acos returns NaN unless the
  // value is limited to 1 first.
  unreachable.driver.position.set({0, -5, 0});  // straightened: no bend, no NaN
  expectSameTurn(unreachable.elbow->rotation.value, Rotation{0, 0, 1, 0});
  expectSameTurn(unreachable.shoulder->rotation.value, Rotation{0, 0, 1, 0});

  Arm alongZ;
  alongZ.driver.position.set({0, 0, -1});  // straight along the joint's z: no turn about z
  expectFinite(alongZ.shoulder->rotation.value);
  expectFinite(alongZ.elbow->rotation.value);

  Arm atTheJoint;
  atTheJoint.wrist->translation.value = {0, 0, 0};  // segments of no length
  atTheJoint.driver.position.set({0, 0, 0});
  expectFinite(atTheJoint.shoulder->rotation.value);
  expectFinite(atTheJoint.elbow->rotation.value);

  Arm missing;
  missing.driver.elbow.value = nullptr;
  missing.driver.position.set({0, -1, 0});
  // Exact equality with a fresh Rotation: one missing part stops the driver before it turns the
  // others, so the arm is not left half posed.
  EXPECT_EQ(missing.shoulder->rotation.value, Rotation{});
}

// A leg of two unit segments hanging along -y from a hip at the pelvis's origin.
struct Leg {
  Leg() {
    ankle->translation.value = {0, -1, 0};
    driver.pelvis.value = pelvis.get();
    driver.hip.value = hip.get();
    driver.knee.value = knee.get();
    driver.ankle.value = ankle.get();
  }
  Ptr<Part> pelvis = new Part(), hip = new Part(), knee = new Part(), ankle = new Part();
  AnimByAnkle driver;
};

TEST(AnimByAnkle, BendsTheLegToATargetInThePelvisFrame) {
  // One unit below the hip: the knee folds by 2 pi / 3 and the hip swings forward by pi / 3.
  Leg leg;
  leg.pelvis->translation.value = {0, 1, 0};
  leg.pelvis->rotation.value = {0, 1, 0, kPi / 2};  // a turn about the leg's own axis
  // The pelvis stands one unit up, so the world origin is {0, -1, 0} in its frame; its turn about
  // y does not change that.
  leg.driver.position.set({0, 0, 0});
  expectSameTurn(leg.hip->rotation.value, Rotation{1, 0, 0, -kPi / 3});
  expectSameTurn(leg.knee->rotation.value, Rotation{1, 0, 0, 2 * kPi / 3});
  // The ankle undoes what the joints above it add: -pi / 3 from the hip and 2 pi / 3 from the knee
  // leave pi / 3 about x, and the pelvis adds pi / 2 about y. With both cancelled the foot keeps
  // its orientation in the world.
  expectSameTurn(leg.ankle->rotation.value, Rotation{0, 1, 0, -kPi / 2} * Rotation{1, 0, 0, -kPi / 3});

  // Off to the side: dx 0.5, dy 1, distance sqrt(1.25).
  Leg side;
  side.driver.outAnkle.value = false;
  side.driver.position.set({-0.5f, -1, 0});
  const float halfKnee = 0.9775966f;  // acos(0.559017)
  const float zHip = -0.4636476f;     // -asin(0.5 / 1.118034)
  // The left factor acts first: the bend about x, then the swing about z that carries the leg
  // sideways to x -0.5. The bend angle comes from half the distance over a unit segment, 1.118034
  // / 2 = 0.559017.
  expectSameTurn(side.hip->rotation.value, Rotation{1, 0, 0, -halfKnee} * Rotation{0, 0, 1, zHip});
  expectSameTurn(side.knee->rotation.value, Rotation{1, 0, 0, 2 * halfKnee});
  EXPECT_EQ(side.ankle->rotation.value, Rotation{});  // outAnkle FALSE
}

TEST(AnimByAnkle, AMissingPartOrAnUnreachableTargetTurnsNothingWrong) {
  for (int missingPart = 0; missingPart < 4; ++missingPart) {
    Leg leg;
    Node* none = nullptr;
    // Clears one node field per round by its index, 4 to 7, through the generic field interface.
    // The checks cover the hip, knee and ankle, the parts this driver turns.
    leg.driver.field(4 + missingPart)->assign(FD<Ptr<Node>, Single>(none));
    leg.driver.position.set({0, -1, 0});
    for (Part* part : {leg.hip.get(), leg.knee.get(), leg.ankle.get()})
      EXPECT_EQ(part->rotation.value, Rotation{}) << missingPart;
  }
  // In turn: beyond the reach of 2, level with the hip along z, and on the hip itself, where the
  // distance to divide by is zero.
  for (Vec3<float> target : {Vec3<float>{0, -5, 0}, Vec3<float>{0, 0, 1}, Vec3<float>{0, 0, 0}}) {
    Leg leg;
    leg.driver.position.set(target);
    for (Part* part : {leg.hip.get(), leg.knee.get(), leg.ankle.get()}) expectFinite(part->rotation.value);
  }
}

TEST(RotFilter, ScalesTheUnitAxisAndTheAngle) {
  // The input axis is normalized, then multiplied component by component with the filter's axis;
  // the result is not normalized again. In the last case {3, 0, 4} becomes {0.6, 0, 0.8}, and
  // times {2, 1, 0} that is {1.2, 0, 0}.
  const struct {
    Vec3<float> axis;
    float angle;
    Rotation in, out;
  } cases[] = {
      {{1, 0, 0}, 0.5f, {0, 1, 0, 1}, {0, 0, 0, 0.5f}},  // the y component is filtered out
      {{1, 1, 1}, 2, {0, 0, 2, 0.3f}, {0, 0, 1, 0.6f}},  // the axis is taken at unit length
      {{2, 1, 0}, 1, {3, 0, 4, 1}, {1.2f, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    RotFilter filter;
    RotMult receiver;
    filter.outRot.addRouteRecord({&receiver, 1, &receiver.inB});
    filter.axis.value = c.axis;
    filter.angle.value = c.angle;
    filter.inRot.set(c.in);
    const Rotation& out = filter.outRot.value;
    EXPECT_NEAR(out.x, c.out.x, 1e-6f);
    EXPECT_NEAR(out.y, c.out.y, 1e-6f);
    EXPECT_NEAR(out.z, c.out.z, 1e-6f);
    EXPECT_NEAR(out.angle, c.out.angle, 1e-6f);
    EXPECT_EQ(receiver.inB.value, out);
  }
}

TEST(RotMult, EitherInputSendsTheProductWithInAOnTheLeft) {
  const Rotation quarterZ{0, 0, 1, kPi / 2}, quarterX{1, 0, 0, kPi / 2};
  RotMult aFirst, bFirst;
  // Each set sends a product with whatever the other input holds, so the full product is there
  // after the second set, in either order.
  aFirst.inA.set(quarterZ);
  aFirst.inB.set(quarterX);
  bFirst.inB.set(quarterX);
  bFirst.inA.set(quarterZ);
  for (RotMult* product : {&aFirst, &bFirst}) {
    // x turns to y about z first, then y to z about x.
    const Vec3<float> turned = product->catenation.value.rotateVector({1, 0, 0});
    EXPECT_NEAR(turned.x, 0, 1e-5f);
    EXPECT_NEAR(turned.y, 0, 1e-5f);
    // The swapped product would leave x alone in the turn about x and end at y, so z 1 proves the
    // order.
    EXPECT_NEAR(turned.z, 1, 1e-5f);
  }
}

}  // namespace
