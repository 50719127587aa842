#include "nodes/rotation_snap.h"

#include <algorithm>
#include <cmath>

#include "nodes/grid.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// A rotation applied to a direction, about an axis given as its unit vector.
Vec3<float> turned(const Vec3<float>& v, float ax, float ay, float az, float angle) {
  return Rotation{ax, ay, az, angle}.rotateVector(v);
}

struct AxisTurn {
  Vec3<float> axis;
  float angle;
};

void turnBoth(Vec3<float>& X, Vec3<float>& Z, const AxisTurn& turn) {
  X = turned(X, turn.axis.x, turn.axis.y, turn.axis.z, turn.angle);
  Z = turned(Z, turn.axis.x, turn.axis.y, turn.axis.z, turn.angle);
}

// The three turns about the coordinate axes that bring the rotation's images of x and z back onto
// x and z, in the order they are applied.
void undoingTurns(const Rotation& rotation, AxisTurn turns[3]) {
  Vec3<float> X = rotation.rotateVector({1, 0, 0});
  Vec3<float> Z = rotation.rotateVector({0, 0, 1});
  const float mx = std::max(std::fabs(X.x), std::fabs(Z.x));
  const float my = std::max(std::fabs(X.y), std::fabs(Z.y));
  const float mz = std::max(std::fabs(X.z), std::fabs(Z.z));
  const Vec3<float> xAxis{1, 0, 0}, yAxis{0, 1, 0}, zAxis{0, 0, 1};
  if (my > mx && mz > mx) {
    turns[0] = {zAxis, std::atan2(X.x, X.y) - kHalfPi};
    turnBoth(X, Z, turns[0]);
    turns[1] = {yAxis, std::atan2(X.z, X.x)};
  } else if (mz > my) {
    turns[0] = {yAxis, std::atan2(X.z, X.x)};
    turnBoth(X, Z, turns[0]);
    turns[1] = {zAxis, -std::atan2(X.y, X.x)};
  } else {
    turns[0] = {zAxis, -std::atan2(X.y, X.x)};
    turnBoth(X, Z, turns[0]);
    turns[1] = {yAxis, std::atan2(X.z, X.x)};
  }
  turnBoth(X, Z, turns[1]);
  turns[2] = {xAxis, std::atan2(Z.y, Z.z)};
}

float roundToStep(float angle, float step) {
  return step * std::floor(angle / step + 0.5f);
}

}  // namespace

void snapRotationToAngle(Rotation& rotation, float step) {
  if (!(step > 0)) return;
  AxisTurn turns[3];
  undoingTurns(rotation, turns);
  Rotation parts[3];
  for (int i = 0; i < 3; ++i) {
    const Vec3<float>& a = turns[i].axis;
    parts[i] = Rotation{a.x, a.y, a.z, roundToStep(-turns[i].angle, step)};
  }
  // The last undoing turn is the first to be redone.
  rotation = parts[2] * parts[1] * parts[0];
}

float gridAngleStep() {
  const int steps = g_grid ? g_grid->squares.value * g_grid->subSquares.value : 32;
  return 2 * kPi / float(steps >= 1 ? steps : 32);
}

void snapOrientationToGridStep(Rotation& rotation) {
  snapRotationToAngle(rotation, gridAngleStep());
}

void snapOrientationToRightAngles(Rotation& rotation) {
  snapRotationToAngle(rotation, kHalfPi);
}
