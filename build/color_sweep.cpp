/*
 * Sets up the sweep's fields and keeps spherical and straight exclusive, whichever of them is set.
 */
#include "build/color_sweep.h"

#include "core/editor_hooks.h"

ColorSweep::ColorSweep() {
  setFields(&orientation, &location, &color, &distance, &opacity, &spherical, &mirror, &cylindrical,
            &straight, &part, &setup);
}

void ColorSweep::SweepMode::set(const bool&) {
  value = true;
  // Written directly, because the partner's own set() would switch this field off again.
  partner->value = false;
  repaintTopWindow();
}
