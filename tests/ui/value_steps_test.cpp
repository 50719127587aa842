/*
 * Tests the arithmetic behind the value arrows: colour components, plain numbers and rotations.
 * The step functions change the value in place and take their size from global state, namely the
 * settings node and the held modifier keys, so each test sets these up before it steps.
 */
#include "ui/value_steps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/held_keys.h"
#include "nodes/grid.h"
#include "nodes/settings.h"
#include "platform/keys.h"

namespace {

constexpr float kPi = 3.1415927f;

class ValueStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A key left held by another test would change the step size.
    heldKeys().clear();
    settingsNode = new Settings;
  }
  void TearDown() override {
    heldKeys().clear();
    settingsNode.release();
    g_grid.release();
  }
};

TEST_F(ValueStepsTest, ColourComponentsStepByAHundredthWithinZeroAndOne) {
  // Values also land on whole hundredths: 0.503 + 0.01 = 0.513 becomes 0.51, while 0.995 + 0.01 is
  // cut to 1.
  struct Case {
    float from;
    bool up;
    float to;
  } cases[] = {{1, true, 1},         {0, false, 0},         {0.995f, true, 1}, {0.5f, true, 0.51f},
               {0.5f, false, 0.49f}, {0.503f, true, 0.51f}, {1.7f, true, 1}};
  for (const Case& c : cases) {
    float v = c.from;
    c.up ? stepColorComponentUp(v) : stepColorComponentDown(v);
    EXPECT_NEAR(v, c.to, 1e-6) << c.from << (c.up ? " up" : " down");
  }
}

TEST_F(ValueStepsTest, NumbersStepByTheSettingsStepAndByTheFineStepWhileCtrlIsHeld) {
  float v = 0.5f;
  stepFloatUpBySetting(v);
  EXPECT_NEAR(v, 0.51f, 1e-6);
  v = 0.5f;
  stepFloatDownBySetting(v);
  EXPECT_NEAR(v, 0.49f, 1e-6);
  heldKeys().press(vkLeftControl);
  v = 0.5f;
  stepFloatUpBySetting(v);
  EXPECT_NEAR(v, 0.501f, 1e-6);
  double d = -1;
  stepDoubleDownBySetting(d);
  EXPECT_NEAR(d, -1.001, 1e-6);  // the step is the float setting
  heldKeys().release(vkLeftControl);
  settingsNode->incDecRes.value = 0.25f;
  d = 0.3;  // off the grid: the highest grid point not above 0.55
  stepDoubleUpBySetting(d);
  EXPECT_NEAR(d, 0.5, 1e-9);
}

TEST_F(ValueStepsTest, RoundToMultipleRoundsToTheNearestStep) {
  EXPECT_DOUBLE_EQ(roundToMultiple(0.26, 0.25), 0.25);
  // 0.38 / 0.25 = 1.52 rounds to 2 steps; the negative case mirrors it.
  EXPECT_DOUBLE_EQ(roundToMultiple(0.38, 0.25), 0.5);
  EXPECT_DOUBLE_EQ(roundToMultiple(-0.38, 0.25), -0.5);
}

// The angle of the rotation about the coordinate axis it turns about, sign included.
float signedAngleAbout(const Rotation& r, int axis) {
  // The same turn can be stored as a negated axis with a positive angle, so the axis component
  // decides the sign. Only meaningful for a turn about this one axis.
  const float component = axis == 0 ? r.x : axis == 1 ? r.y : r.z;
  return component < 0 ? -r.angle : r.angle;
}

TEST_F(ValueStepsTest, RotationArrowsTurnAboutTheirAxisByTheChosenAngle) {
  for (int part = 0; part < 6; ++part) {
    Rotation r;
    stepRotation(part, r);
    // Parts come in pairs per axis, even forward and odd back: part 3 turns back about y.
    const float expected = part % 2 ? -kRotationStep : kRotationStep;
    EXPECT_NEAR(signedAngleAbout(r, part / 2), expected, 1e-5) << "part " << part;
  }
  Rotation quarter;
  heldKeys().press(vkLeftControl);
  stepRotation(2, quarter);
  EXPECT_NEAR(signedAngleAbout(quarter, 1), kPi / 2, 1e-5);
  heldKeys().release(vkLeftControl);
  heldKeys().press(vkLeftAlt);
  Rotation grid;
  stepRotation(4, grid);  // the default grid: 16 x 2 steps a turn
  EXPECT_NEAR(signedAngleAbout(grid, 2), 2 * kPi / 32, 1e-5);
}

TEST_F(ValueStepsTest, ModifiersSnapTheWholeRotationToTheirAngle) {
  Rotation r{0.3f, 0.5f, 0.8f, 0.4f};
  heldKeys().press(vkLeftControl);
  // The start is a turn about a slanted axis, so adding a quarter turn alone would not line it up;
  // the result has to be snapped as a whole.
  stepRotation(0, r);
  // Every axis maps onto an axis: the rotated unit vectors have components 0 or +-1.
  const Vec3<float> images[] = {r.rotateVector({1, 0, 0}), r.rotateVector({0, 1, 0}),
                                r.rotateVector({0, 0, 1})};
  // The product is zero only when the component's size is 0 or 1.
  for (const Vec3<float>& v : images)
    for (float c : {v.x, v.y, v.z}) EXPECT_NEAR(std::fabs(c) * (1 - std::fabs(c)), 0, 1e-4);
  // Ctrl must be let go first so that only Alt chooses the angle.
  heldKeys().clear();
  heldKeys().press(vkLeftAlt);
  Rotation s{0, 0, 1, 0.15f};
  // One grid step is about 0.196, which is 0.046 away, while zero is 0.15 away.
  stepRotation(9, s);  // no turn, only the snap: 0.15 rad is nearest to one grid step
  EXPECT_NEAR(signedAngleAbout(s, 2), 2 * kPi / 32, 1e-5);
}

}  // namespace
