/*
 * Hands the node classes of the effects to the node factory, one registerNodeClass call per type,
 * so a new class needs its own call here.
 */
#include "effects/effects_node_classes.h"

#include "core/node_factory.h"
#include "effects/bezier_effects.h"
#include "effects/bezier_patch.h"
#include "effects/tugs.h"
#include "nodes/deformers.h"

void registerEffectsNodeClasses() {
  registerNodeClass<BezierScale>();
  registerNodeClass<BezierCircumScale>();
  registerNodeClass<BezierShift>();
  registerNodeClass<BezierTwist>();
  registerNodeClass<BezierBend>();
  registerNodeClass<BezierTape>();
  registerNodeClass<BezierLathe>();
  registerNodeClass<BezierPatch>();
  registerNodeClass<Feedback>();
  registerNodeClass<SineTug>();
  registerNodeClass<SimulSineTug>();
  registerNodeClass<RadialTug>();
  // Registered here, beside their operations: their type information is emitted with them.
  registerNodeClass<EvolveCoord>();
  registerNodeClass<SurfaceGenerator>();
  registerNodeClass<CCLathe>();
  registerNodeClass<CCBend>();
  registerNodeClass<CCScale>();
  registerNodeClass<CCRingScale>();
  registerNodeClass<CCTranslate>();
  registerNodeClass<SurfaceTransform>();
  registerNodeClass<ECLathe>();
  registerNodeClass<ECSyncBend>();
  registerNodeClass<ECScale>();
  registerNodeClass<ECShift>();
  registerNodeClass<ECTwist>();
  // ECBend has its update defined beside its apply so that its virtual table, and with it the type
  // information, is emitted with the effects code.
  registerNodeClass<ECBend>();
}
