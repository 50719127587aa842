#include "anim/drivers.h"

#include <cmath>

#include "model/art.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// The arc functions take arguments outside [-1, 1] (a target out of reach, rounding) at the nearest
// end; a 0 / 0 takes 1, so a degenerate limb stays straight and no NaN reaches a rotation.
double clampedUnit(double x) {
  if (std::isnan(x)) return 1;
  return std::fmax(-1.0, std::fmin(1.0, x));
}
double safeAcos(double x) {
  return std::acos(clampedUnit(x));
}
double safeAsin(double x) {
  return std::asin(clampedUnit(x));
}

Rotation about(float x, float y, float z, double angle) {
  return Rotation{x, y, z, float(angle)};
}

// The limb's bend for a target at (dx, dy, dz) from the joint, each segment `segment` long.
struct LimbBend {
  double half;    // half the bend at the middle joint
  double side;    // the turn about z: asin(dx / dxy); 0 straight above or below
  double xAngle;  // the angle between the target and the z axis
};

LimbBend limbBend(double dx, double dy, double dz, double segment) {
  const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double dxy = std::sqrt(dx * dx + dy * dy);
  LimbBend bend;
  bend.half = safeAcos(distance * 0.5 / segment);
  bend.side = dxy > 0 ? safeAsin(dx / dxy) : 0;
  bend.xAngle = safeAcos(dz / std::sqrt(dxy * dxy + dz * dz));
  return bend;
}

}  // namespace

void AnimByAnkle::reachPosition() {
  Art* pelvisPart = asPart(pelvis.value.get());
  Art* hipPart = asPart(hip.value.get());
  Art* kneePart = asPart(knee.value.get());
  Art* anklePart = asPart(ankle.value.get());
  if (!pelvisPart || !hipPart || !kneePart || !anklePart) return;

  const Vec3<float>& offset = pelvisPart->translation.value;
  const Rotation unturn = pelvisPart->rotation.value.inverse();
  Matrix toPelvis, turn;
  toPelvis.setTranslation(-offset.x, -offset.y, -offset.z);
  turn.setRotation(unturn.x, unturn.y, unturn.z, unturn.angle);
  Matrix::multiply(toPelvis, toPelvis, turn);
  Vec3<float> v;
  Matrix::transformPoint(v, toPelvis, position.value.x, position.value.y, position.value.z);

  const double segment = std::fabs(anklePart->translation.value.y);
  const Vec3<float>& h = hipPart->translation.value;
  const LimbBend bend = limbBend(double(h.x) - v.x, std::fabs(double(h.y) - v.y), double(h.z) - v.z, segment);
  const double zHip = -bend.side;
  const double xHip = kHalfPi - (bend.xAngle + bend.half);
  const double xAnkle = bend.xAngle - bend.half - kHalfPi;

  hipPart->rotation.set(about(1, 0, 0, xHip) * about(0, 0, 1, zHip));
  kneePart->rotation.set(about(1, 0, 0, 2 * bend.half));
  if (outAnkle.value) anklePart->rotation.set(unturn * about(0, 0, -1, zHip) * about(1, 0, 0, xAnkle));
}

void AnimByWrist::reachPosition() {
  Art* shoulderPart = asPart(sholder.value.get());
  Art* elbowPart = asPart(elbow.value.get());
  Art* wristPart = asPart(wrist.value.get());
  if (!shoulderPart || !elbowPart || !wristPart) return;

  const double segment = std::fabs(wristPart->translation.value.x);
  const Vec3<float>& p = position.value;
  const LimbBend bend = limbBend(-double(p.x), std::fabs(double(p.y)), -double(p.z), segment);
  shoulderPart->rotation.set(about(1, 0, 0, kHalfPi - (bend.xAngle + bend.half)) *
                             about(0, 0, 1, -bend.side));
  elbowPart->rotation.set(about(1, 0, 0, 2 * bend.half));
}

void RotFilter::sendFiltered() {
  const Rotation& in = inRot.value;
  Vec3<float> unit;
  Vec3<float>::normalize(unit, {in.x, in.y, in.z});
  const Vec3<float>& scale = axis.value;
  outRot.setAndRoute(Rotation{scale.x * unit.x, scale.y * unit.y, scale.z * unit.z, angle.value * in.angle});
}

void RotMult::sendProduct() {
  catenation.setAndRoute(inA.value * inB.value);
}
