/*
 * Points entries of the shared operations table at the renderer's functions, so code holding only
 * the table can reach them. It has to run before the first call through these entries.
 */
#include "render/render_operations.h"

#include "core/layer_operations.h"

void installRenderOperations() {
  // A reference, because assignments to a copy would leave the global table unchanged.
  LayerOperations& operations = g_layerOperations;
  operations.renderScene = renderScene;
  operations.renderModel = renderModel;
  operations.renderModelMorpher = renderModelMorpher;
  operations.renderShape = renderShape;
  operations.renderMesh = renderMesh;
  operations.renderHumanoid = renderHumanoid;
  operations.renderBackground = renderBackground;
  operations.drawIndexedFaceSet = drawIndexedFaceSet;
  operations.drawIndexedTriangleSet = drawIndexedTriangleSet;
  operations.drawIndexedLineSet = drawIndexedLineSet;
  operations.drawPolyline2D = drawPolyline2D;
  operations.rebuildGridLines = rebuildGridLines;
  operations.applyMorpherWeight = applyMorpherWeight;
}
