/*
 * Points entries of the global g_layerOperations table at the builds' own functions, so that code
 * holding only the table can call them.
 */
#include "builds/build_operations.h"

#include "core/layer_operations.h"

void installBuildOperations() {
  g_layerOperations.runModelBuildCycle = runModelBuildCycle;
  g_layerOperations.linkModelMirrorPartners = linkModelMirrorPartners;
  g_layerOperations.buildNurbsLine = buildNurbsLine;
  g_layerOperations.buildPolymap = buildPolymap;
  g_layerOperations.copyStemSourcePart = copyStemSourcePart;
  g_layerOperations.appendStemMirroredSelfCopy = appendStemMirroredSelfCopy;
}
