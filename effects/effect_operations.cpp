/*
 * Puts the lathe functions into g_layerOperations, which must happen before anything calls through
 * those entries.
 */
#include "effects/effect_operations.h"

#include "core/layer_operations.h"

void installEffectOperations() {
  g_layerOperations.applyCCLathe = applyCCLathe;
  g_layerOperations.recomputeCCLatheCurve = recomputeCCLatheCurve;
  g_layerOperations.joinCCLatheStep = joinCCLatheStep;
  g_layerOperations.latheBandDistances = latheBandDistances;
}
