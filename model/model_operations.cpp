/*
 * Points entries of the global g_layerOperations table at the model's functions; code that calls
 * through these entries needs installModelOperations to have run first.
 */
#include "model/model_operations.h"

#include "core/layer_operations.h"

void installModelOperations() {
  g_layerOperations.registerPatchWithModel = registerPatchInModel;
  g_layerOperations.registerLineWithModel = registerLineInModel;
  g_layerOperations.registerPolymapWithModel = registerPolymapInModel;
  g_layerOperations.refreshGeneratedPatches = refreshBuildGeneratedPatches;
  g_layerOperations.colourColorPatchVertices = colourColorPatchVertices;
}
