#include "ui/value_steps.h"

#include <cmath>

#include "core/held_keys.h"
#include "nodes/rotation_snap.h"
#include "nodes/settings.h"
#include "platform/keys.h"

namespace {

constexpr float kColorStep = 0.01f;
constexpr float kQuarterTurn = 1.5707964f;

bool ctrlHeld() {
  return heldKeys().isDown(vkControl);
}

bool altHeld() {
  return heldKeys().isDown(vkAlt);
}

// The half-step term (not 0.5) absorbs the rounding of the division on the grid.
template <class T>
T toGridBelow(T value, T step) {
  return step * std::floor(value / step + step * T(0.5));
}

}  // namespace

void stepColorComponentUp(float& value) {
  value = std::fmin(toGridBelow(value + kColorStep, kColorStep), 1.0f);
}

void stepColorComponentDown(float& value) {
  value = std::fmax(toGridBelow(value - kColorStep, kColorStep), 0.0f);
}

float settingsStep() {
  if (!settingsNode) return ctrlHeld() ? 0.001f : 0.01f;
  return ctrlHeld() ? settingsNode->incDecResCtrl.value : settingsNode->incDecRes.value;
}

void stepFloatUpBySetting(float& value) {
  const float step = settingsStep();
  if (step > 0) value = toGridBelow(value + step, step);
}

void stepFloatDownBySetting(float& value) {
  const float step = settingsStep();
  if (step > 0) value = toGridBelow(value - step, step);
}

void stepDoubleUpBySetting(double& value) {
  const double step = settingsStep();
  if (step > 0) value = toGridBelow(value + step, step);
}

void stepDoubleDownBySetting(double& value) {
  const double step = settingsStep();
  if (step > 0) value = toGridBelow(value - step, step);
}

double roundToMultiple(double value, double step) {
  return step * std::floor(value / step + 0.5);
}

void stepRotation(int part, Rotation& rotation) {
  const bool alt = altHeld();
  const bool ctrl = ctrlHeld();
  const float angle = alt ? gridAngleStep() : ctrl ? kQuarterTurn : kRotationStep;
  if (part >= 0 && part <= 5) {
    static const Vec3<float> axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vec3<float>& axis = axes[part / 2];
    const Rotation step{axis.x, axis.y, axis.z, part % 2 ? -angle : angle};
    Rotation combined;
    Rotation::combineInto(step, rotation, combined);
  }
  if (alt)
    snapOrientationToGridStep(rotation);
  else if (ctrl)
    snapOrientationToRightAngles(rotation);
}
