/*
 * Pins down the arithmetic of vectors, matrices and rotations: their defaults, their sense of
 * turning, the order in which products apply and the results for degenerate input. Most checks
 * send a simple point through an operation and compare it within a small tolerance, while exact
 * comparison is kept for results that must come out unrounded. Rotations are also compared with
 * matrices and with step by step turns, so a change of convention in one place shows up against
 * the other.
 */
#include "core/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "tests/core/vector_checks.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTolerance = 1e-5f;

// Compares axis and angle number by number, so the same turn written with the opposite axis and a
// negated angle counts as different.
void expectNear(const Rotation& actual, const Rotation& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
  EXPECT_NEAR(actual.angle, expected.angle, kTolerance);
}

TEST(ValuesTest, DefaultsOfTheFieldValueTypes) {
  EXPECT_EQ(Vec3<float>{}, (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(Color3f{}, (Color3f{1, 1, 1}));
  EXPECT_EQ(Rotation{}, (Rotation{0, 0, 1, 0}));
  EXPECT_EQ(Rotation4d{}, (Rotation4d{0, 0, 1, 0}));
  Matrix identity;
  identity.setIdentity();
  EXPECT_EQ(Matrix{}, identity);
}

TEST(ValuesTest, VectorHelpers) {
  Vec3<float> unit;
  Vec3<float>::normalize(unit, Vec3<float>{3, 0, 4});
  expectNear(unit, {0.6f, 0, 0.8f});
  // A vector of length zero has no direction; the result is zero rather than NaN from a division
  // by zero.
  Vec3<float>::normalize(unit, Vec3<float>{});
  EXPECT_EQ(unit, (Vec3<float>{0, 0, 0}));
  Vec3<double> d;
  Vec3<double>::normalize(d, Vec3<double>{0, 0, -2});
  EXPECT_EQ(d, (Vec3<double>{0, 0, -1}));
  Vec2<float> flat;
  Vec2<float>::normalize(flat, Vec2<float>{0, 5});
  EXPECT_EQ(flat, (Vec2<float>{0, 1}));
  EXPECT_FLOAT_EQ((Vec3<float>{1, 2, 2}).length(), 3);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN differs from itself, so a vector holding one is unequal even to an identical copy.
  EXPECT_TRUE((Vec3<float>{0, 0, nan}) != (Vec3<float>{0, 0, nan}));
  EXPECT_FALSE((Vec3<float>{1, 2, 3}) != (Vec3<float>{1, 2, 3}));
}

// Angles run from 0 upwards through a full turn, so (0, -1) gives three quarters of a turn and not
// minus a quarter. The zero vector has no angle and yields NaN.
TEST(ValuesTest, PolarAngleCoversAFullTurn) {
  EXPECT_NEAR((Vec2<float>{1, 0}).polarAngle(), 0, kTolerance);
  EXPECT_NEAR((Vec2<float>{0, 2}).polarAngle(), kPi / 2, kTolerance);
  EXPECT_NEAR((Vec2<float>{-1, 0}).polarAngle(), kPi, kTolerance);
  EXPECT_NEAR((Vec2<float>{0, -1}).polarAngle(), 3 * kPi / 2, kTolerance);
  EXPECT_TRUE(std::isnan((Vec2<float>{0, 0}).polarAngle()));
}

TEST(ValuesTest, RotateXYAndTriangleNormal) {
  Vec3<float> p{1, 0, 7};
  rotateXY(p, kPi / 2);
  expectNear(p, {0, 1, 7});
  // The corners run counterclockwise seen from +z, yet the normal is -z: the opposite of the usual
  // cross product of (b - a) and (c - a).
  expectNear(triangleNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 0, -1});
  // Starting from 9s shows that a triangle without area has zeros written to its normal, instead
  // of leaving the old value.
  Vec3<float> flat{9, 9, 9};
  computeTriangleNormal({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, flat);
  EXPECT_EQ(flat, (Vec3<float>{0, 0, 0}));
}

TEST(MatrixTest, Builders) {
  Matrix m;
  // An axis of length zero gives the identity.
  m.setRotation(0, 0, 0, 0);
  EXPECT_EQ(m, Matrix{});
  m.setRotation(0, 0, 1, kPi / 2);
  expectNear(transformedPoint(m, {1, 0, 0}), {0, 1, 0});
  m.setRotation(1, 0, 0, kPi / 2);
  expectNear(transformedPoint(m, {0, 1, 0}), {0, 0, 1});
  m.setScale(2, 3, 4);
  expectNear(transformedPoint(m, {1, 1, 1}), {2, 3, 4});
  m.setTranslation(1, 2, 3);
  // The translation sits in elements 12 to 14 of the flat array.
  EXPECT_EQ(m.m[12], 1.0f);
  EXPECT_EQ(m.m[14], 3.0f);
  expectNear(transformedPoint(m, {1, 1, 1}), {2, 3, 4});
}

TEST(MatrixTest, TransformScalesThenRotatesThenMoves) {
  Matrix m;
  m.setTransform({1, 2, 3}, Rotation{0, 0, 1, 0}, {2, 2, 2});
  expectNear(transformedPoint(m, {1, 1, 1}), {3, 4, 5});
  // The point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved to (1, 2, 0).
  // Another order would give a different point.
  m.setTransform({1, 0, 0}, Rotation{0, 0, 1, kPi / 2}, {2, 1, 1});
  expectNear(transformedPoint(m, {1, 0, 0}), {1, 2, 0});
}

TEST(MatrixTest, MultiplyAppliesTheLeftOperandFirstAndMayAlias) {
  Matrix turn;
  turn.setRotation(0, 0, 1, kPi / 2);
  Matrix move;
  move.setTranslation(5, 0, 0);
  Matrix product;
  Matrix::multiply(product, turn, move);
  // The turn takes (1, 0, 0) to (0, 1, 0) and the move adds 5 to x. Moving first would end at (0,
  // 6, 0).
  expectNear(transformedPoint(product, {1, 0, 0}), {5, 1, 0});

  // The result may be the same object as either operand, so no element may be overwritten while it
  // is still needed.
  Matrix intoSecond = move;
  Matrix::multiply(intoSecond, turn, intoSecond);
  EXPECT_EQ(intoSecond, product);
  Matrix intoFirst = turn;
  Matrix::multiply(intoFirst, intoFirst, move);
  EXPECT_EQ(intoFirst, product);
}

TEST(MatrixTest, TransformPointLists) {
  Matrix move;
  move.setTranslation(1, 1, 1);
  M_<Vec3<float>> points{{0, 0, 0}, {1, 2, 3}};
  Matrix::transformPoints(move, points);
  EXPECT_EQ(points[1], (Vec3<float>{2, 3, 4}));
  Vec3<float> point{1, 0, 0};
  Vec3<float> result;
  transformPointByMatrix(result, point, move);
  // The input point is transformed in place as well as copied to the result, so callers lose the
  // old point.
  EXPECT_EQ(point, (Vec3<float>{2, 1, 1}));
  EXPECT_EQ(result, point);
}

TEST(RotationTest, FromTo) {
  EXPECT_EQ(Rotation::fromTo({1, 0, 0}, {1, 0, 0}), (Rotation{0, 0, 1, 0}));
  // Between opposite directions every perpendicular axis is equally right; these two checks fix
  // which one is chosen, +z for x and -z for y.
  expectNear(Rotation::fromTo({1, 0, 0}, {-1, 0, 0}), {0, 0, 1, kPi});
  expectNear(Rotation::fromTo({0, 1, 0}, {0, -1, 0}), {0, 0, -1, kPi});
  // The inputs have lengths 2 and 3, so only their directions may count.
  Rotation quarter = Rotation::fromTo({2, 0, 0}, {0, 0, 3});
  expectNear(quarter, {0, -1, 0, kPi / 2});
  expectNear(quarter.rotateVector({1, 0, 0}), {0, 0, 1});
}

TEST(RotationTest, InverseAndProduct) {
  // With no turn the axis carries no meaning and falls back to the default z axis.
  EXPECT_EQ((Rotation{0, 1, 0, 0}).inverse(), (Rotation{0, 0, 1, 0}));
  // The inverse flips the axis and keeps the angle positive.
  expectNear((Rotation{0, 0, 1, 1}).inverse(), {0, 0, -1, 1});
  Rotation quarter{0, 0, 1, kPi / 2};
  expectNear(quarter * quarter, {0, 0, 1, kPi});

  // This one first, then the other: about y, then about x.
  Rotation yThenX = Rotation{0, 1, 0, -kPi / 2} * Rotation{1, 0, 0, -kPi / 2};
  Vec3<float> stepwise =
      Rotation{1, 0, 0, -kPi / 2}.rotateVector(Rotation{0, 1, 0, -kPi / 2}.rotateVector({0, 0, 1}));
  expectNear(yThenX.rotateVector({0, 0, 1}), stepwise);

  Rotation second{1, 0, 0, -kPi / 2};
  Rotation result;
  // The second argument is also an output: it ends up holding the same product as result, second *
  // first.
  Rotation::combineInto(Rotation{0, 1, 0, -kPi / 2}, second, result);
  expectNear(second, Rotation{1, 0, 0, -kPi / 2} * Rotation{0, 1, 0, -kPi / 2});
  EXPECT_EQ(result, second);
}

TEST(RotationTest, RotateVectorIsRightHanded) {
  expectNear((Rotation{0, 0, 1, kPi / 2}).rotateVector({1, 0, 0}), {0, 1, 0});
  // An axis of length 2 turns the vector just like the unit axis, without stretching it.
  expectNear((Rotation{0, 0, 2, kPi / 2}).rotateVector({1, 0, 0}), {0, 1, 0});
  expectNear((Rotation{1, 0, 0, kPi / 2}).rotateVector({0, 1, 0}), {0, 0, 1});
  // A zero axis behaves like the x axis here, taking y to z.
  expectNear((Rotation{0, 0, 0, kPi / 2}).rotateVector({0, 1, 0}), {0, 0, 1});
  // The matrix of a rotation turns points the same way.
  Rotation r{1, 2, 3, 0.7f};
  Vec3<float> axis{r.x, r.y, r.z};
  Vec3<float>::normalize(axis, axis);
  Matrix m;
  m.setRotation(axis.x, axis.y, axis.z, r.angle);
  expectNear(r.rotateVector({0.3f, -1, 2}), transformedPoint(m, {0.3f, -1, 2}));
}

TEST(RotationTest, FromQuaternionKeepsTheAngleInRange) {
  EXPECT_EQ(Rotation::fromQuaternion(0, 0, 0, 1), (Rotation{0, 0, 1, 0}));
  // A w slightly outside -1 to 1 comes from rounding, and an arc cosine taken straight from it
  // would be NaN. Just above 1 gives no turn, just below -1 a full one.
  EXPECT_EQ(Rotation::fromQuaternion(0, 0, 0, 1.0000001), (Rotation{0, 0, 1, 0}));
  Rotation full = Rotation::fromQuaternion(0, 0, 0, -1.0000001);
  EXPECT_FALSE(std::isnan(full.angle));
  EXPECT_NEAR(full.angle, 2 * kPi, kTolerance);
}

TEST(RotationTest, DoublePrecisionTwins) {
  Rotation4d quarter{0, 0, 1, std::numbers::pi / 2};
  Rotation4d half = quarter * quarter;
  EXPECT_NEAR(half.angle, std::numbers::pi, 1e-6);
  EXPECT_NEAR(half.z, 1, 1e-9);
  Vec3<double> turned = quarter.rotateVector({1, 0, 0});
  EXPECT_NEAR(turned.x, 0, 1e-7);
  EXPECT_NEAR(turned.y, 1, 1e-7);
  Rotation4d back = quarter.inverse();
  EXPECT_NEAR(back.z, -1, 1e-9);
  EXPECT_NEAR(back.angle, std::numbers::pi / 2, 1e-9);
  EXPECT_EQ(Rotation4d::fromTo({0, 0, 1}, {0, 0, 1}), (Rotation4d{0, 0, 1, 0}));
  Rotation4d flip = Rotation4d::fromTo({1, 0, 0}, {-1, 0, 0});
  EXPECT_NEAR(flip.angle, std::numbers::pi, 1e-9);
  EXPECT_NEAR(flip.z, 1, 1e-9);
  Rotation4d side = Rotation4d::fromTo({1, 0, 0}, {0, 1, 0});
  EXPECT_NEAR(side.angle, std::numbers::pi / 2, 1e-6);
  EXPECT_NEAR(side.z, 1, 1e-6);  // the normaliser rounds to float
}

TEST(RotationTest, QuaternionToEuler) {
  double heading = 0;
  double attitude = 0;
  double bank = 0;
  quaternionToEuler(Quaternion{0, 0, 0, 1}, heading, attitude, bank);
  EXPECT_EQ(heading, 0);
  EXPECT_EQ(attitude, 0);
  EXPECT_EQ(bank, 0);
  // test exactly 0.49999999 still takes the general branch: bank is computed
  const double z = 0.49999999;
  quaternionToEuler(Quaternion{0, 0, z, 1}, heading, attitude, bank);
  // With x and y zero and w 1, the sine of the attitude is 2 * z, just under 1.
  EXPECT_NEAR(attitude, std::asin(2 * z), 1e-12);
  // Here z * w is 0.504, and twice that is past what an arc sine accepts, so the attitude is
  // exactly a quarter turn and the heading comes from x and w alone.
  quaternionToEuler(Quaternion{0.1, 0, 0.72, 0.7}, heading, attitude, bank);
  EXPECT_EQ(attitude, std::numbers::pi / 2);
  EXPECT_EQ(heading, std::atan2(0.1, 0.7));
  quaternionToEuler(Quaternion{0.1, 0, -0.72, 0.7}, heading, attitude, bank);
  EXPECT_EQ(attitude, -std::numbers::pi / 2);
  EXPECT_EQ(heading, -std::atan2(0.1, 0.7));
}

}  // namespace
