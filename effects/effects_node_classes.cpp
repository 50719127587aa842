#include "effects/effects_node_classes.h"

#include "core/node_factory.h"
#include "effects/bezier_effects.h"

void registerEffectsNodeClasses() {
  registerNodeClass<BezierScale>();
  registerNodeClass<BezierCircumScale>();
  registerNodeClass<BezierShift>();
  registerNodeClass<BezierTwist>();
  registerNodeClass<BezierBend>();
  registerNodeClass<BezierTape>();
  registerNodeClass<BezierLathe>();
}
