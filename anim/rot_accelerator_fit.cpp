/*
 * Solves one phase's axis and acceleration from the rotation still missing at the phase's end, and
 * finds the part that a route list drives.
 */
#include "anim/rot_accelerator_fit.h"

#include "anim/accelerators.h"
#include "core/editor_hooks.h"
#include "model/art.h"

void fitRotAcceleratorSegment(RotAccelerator& accelerator, const Rotation& target) {
  const int i = accelerator.shownPhase();
  const unsigned phase = unsigned(i);
  const float attack = accelerator.attack.value[phase];
  const float sustain = accelerator.sustain.value[phase];
  const float decay = accelerator.decay.value[phase];
  const float end = accelerator.delay.value[phase] + attack + sustain + decay;
  const Rotation reached = evaluateRotAccelerator(i, end, accelerator);
  const Rotation turn = reached.inverse() * target;
  accelerator.axis.value[phase] = Vec3<float>{turn.x, turn.y, turn.z};
  // Speed ramps up, holds and ramps down, covering accelerate * attack * (attack + decay + 2 *
  // sustain) / 2. With all three times 1 and an angle of 2, span is 4 and accelerate becomes 1.
  const float span = (attack + decay + 2 * sustain) * attack * attack;
  if (span != 0) accelerator.accelerate.value[phase] = 2 * turn.angle * attack / span;
  repaintTopWindow();
}

bool lastRoutedPart(const M_<S_Route>& routes, Art*& part) {
  for (int i = routes.count - 1; i >= 0; --i) {
    if (auto* art = dynamic_cast<Art*>(routes.data[i].targetNode)) {
      part = art;
      return true;
    }
  }
  return false;
}
