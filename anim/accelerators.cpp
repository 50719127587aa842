#include "anim/accelerators.h"

#include "anim/rot_accelerator_fit.h"
#include "model/art.h"
#include "sceneio/read_node.h"
#include "core/selection.h"

float acceleratorPhaseDistance(float tau, float a, float attack, float sustain, float decay) {
  if (tau < attack) return a * 0.5f * tau * tau;
  const float attackDistance = a * 0.5f * attack * attack;
  const float steady = tau - attack;
  if (steady < sustain) return attackDistance + a * attack * steady;
  const float speed = a * attack;
  const float sustainDistance = speed * sustain;
  if (!(decay > 0)) return attackDistance + sustainDistance;
  const float slowing = steady - sustain;
  const float left = slowing > decay ? 0.0f : decay - slowing;
  const float k = speed / decay;
  return attackDistance + sustainDistance + k * 0.5f * decay * decay - k * 0.5f * left * left;
}

Rotation evaluateRotAccelerator(int leftOut, float time, RotAccelerator& accelerator) {
  Rotation accumulated = accelerator.init.value;
  for (int i = 0; i < accelerator.delay.value.count; ++i) {
    if (i == leftOut) continue;
    const float tau = time - accelerator.delay.value[unsigned(i)];
    if (!(tau > 0)) continue;
    const float d = acceleratorPhaseDistance(
        tau, accelerator.accelerate.value[unsigned(i)], accelerator.attack.value[unsigned(i)],
        accelerator.sustain.value[unsigned(i)], accelerator.decay.value[unsigned(i)]);
    Vec3<float> axis;
    Vec3<float>::normalize(axis, accelerator.axis.value[unsigned(i)]);
    accumulated = accumulated * Rotation{axis.x, axis.y, axis.z, d};
  }
  return accumulated;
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
  if (!rotation || rotation->typeCode() != SFRotation) return;
  fitRotAcceleratorSegment(*accelerator, static_cast<FD<Rotation, Single>*>(rotation)->value);
}
