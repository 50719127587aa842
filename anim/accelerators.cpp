/*
 * Turns a fraction into a float, a position or a rotation by running it through timed phases.
 * Setting set_fraction leads to sendAtFraction, which scales the fraction by fracMult to seconds,
 * starts from init and adds the contribution of each phase under way, as measured by
 * acceleratorPhaseDistance. The result is sent before the fraction, so receivers of
 * fraction_changed run after the value has gone out. The two push buttons of RotAccelerator
 * instead pass a target rotation to fitRotAcceleratorSegment.
 */
#include "anim/accelerators.h"

#include "anim/rot_accelerator_fit.h"
#include "core/selection.h"
#include "model/art.h"
#include "sceneio/read_node.h"

// With a = 2, attack 1, sustain 2 and decay 1, the attack covers 1 and reaches speed 2, the
// sustain covers 4 and the decay 1. At tau = 3.5 half the decay is left, which gives 1 + 4 + 1 -
// 0.25 = 5.75; from tau = 4 on it stays 6.
float acceleratorPhaseDistance(float tau, float a, float attack, float sustain, float decay) {
  if (tau < attack) return a * 0.5f * tau * tau;
  const float attackDistance = a * 0.5f * attack * attack;
  const float steady = tau - attack;
  if (steady < sustain) return attackDistance + a * attack * steady;
  const float speed = a * attack;
  const float sustainDistance = speed * sustain;
  // Also keeps a zero decay away from the division by decay below.
  if (!(decay > 0)) return attackDistance + sustainDistance;
  const float slowing = steady - sustain;
  // Held at zero once the decay is over; otherwise the squared term would grow again and the
  // distance would shrink.
  const float left = slowing > decay ? 0.0f : decay - slowing;
  const float k = speed / decay;
  return attackDistance + sustainDistance + k * 0.5f * decay * decay - k * 0.5f * left * left;
}

Rotation evaluateRotAccelerator(int leftOut, float time, RotAccelerator& accelerator) {
  Rotation accumulated = accelerator.init.value;
  forEachPhaseUnderWay(accelerator, leftOut, time, [&](int i, float d) {
    Vec3<float> axis;
    // The distance d serves as the angle of the turn, so the axis is brought to unit length first
    // and its stored length has no effect.
    Vec3<float>::normalize(axis, accelerator.axis.value[unsigned(i)]);
    // Rotations do not commute, so the result depends on the phase order and on which side each
    // turn is multiplied.
    accumulated = accumulated * Rotation{axis.x, axis.y, axis.z, d};
  });
  return accumulated;
}

FloatAccelerator::FloatAccelerator() {
  setFields(&set_fraction, &fraction_changed, &value_changed, &fracMult, &init, &delay, &accelerate, &attack,
            &sustain, &decay);
}

void FloatAccelerator::sendAtFraction() {
  const float fraction = set_fraction.value;
  float accumulated = init.value;
  forEachPhaseUnderWay(*this, -1, fraction * fracMult.value, [&](int, float d) { accumulated += d; });
  value_changed.setAndRoute(accumulated);
  fraction_changed.setAndRoute(fraction);
}

PosAccelerator::PosAccelerator() {
  setFields(&set_fraction, &fraction_changed, &value_changed, &fracMult, &init, &direction, &delay,
            &accelerate, &attack, &sustain, &decay);
}

void PosAccelerator::sendAtFraction() {
  const float fraction = set_fraction.value;
  Vec3<float> accumulated = init.value;
  forEachPhaseUnderWay(*this, -1, fraction * fracMult.value, [&](int i, float d) {
    const Vec3<float>& along = direction.value[unsigned(i)];
    accumulated = {accumulated.x + along.x * d, accumulated.y + along.y * d, accumulated.z + along.z * d};
  });
  value_changed.setAndRoute(accumulated);
  fraction_changed.setAndRoute(fraction);
}

RotAccelerator::RotAccelerator() {
  setFields(&set_fraction, &fraction_changed, &value_changed, &fracMult, &init, &axis, &delay, &accelerate,
            &attack, &sustain, &decay, &calcForReturn, &calcForPose);
}

void RotAccelerator::sendAtFraction() {
  const float fraction = set_fraction.value;
  value_changed.setAndRoute(evaluateRotAccelerator(-1, fraction * fracMult.value, *this));
  fraction_changed.setAndRoute(fraction);
}

void RotAccelerator::calcForReturnPressed(const bool&) {
  calcAccelerationForReturn();
}

void calcAccelerationForReturn() {
  // The accelerator fitted is the selected node, which need not be the one whose button was
  // pressed.
  auto* accelerator = dynamic_cast<RotAccelerator*>(selectedNode());
  if (!accelerator) return;
  fitRotAcceleratorSegment(*accelerator, accelerator->init.value);
}

void RotAccelerator::calcForPosePressed(const bool&) {
  auto* accelerator = dynamic_cast<RotAccelerator*>(selectedNode());
  if (!accelerator) return;
  Art* part = nullptr;
  if (!lastRoutedPart(*accelerator->value_changed.routes(), part)) return;
  Field* rotation = findFieldByName(part, "rotation");
  // The type code must be checked before the static_cast below, since the field was found by name
  // alone.
  if (!rotation || rotation->typeCode() != SFRotation) return;
  fitRotAcceleratorSegment(*accelerator, static_cast<FD<Rotation, Single>*>(rotation)->value);
}
