/*
 * Assigns three mesh edit functions to g_layerOperations, replacing whatever those entries held
 * before.
 */
#include "edits/edit_operations.h"

#include "core/layer_operations.h"

void installEditOperations() {
  g_layerOperations.clearPartGeometry = clearPartGeometry;
  g_layerOperations.readModelPartsFromMesh = readModelPartsFromMesh;
  g_layerOperations.deleteListedTriangles = deletePartTriangles;
}
