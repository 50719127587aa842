// Members of the model's classes whose work lies in the layers above (the recorded mesh edits, the
// builds): each calls its entry of the table of layer operations (core/layer_operations.h).

#include "core/layer_operations.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/triangle_deletion.h"

void Quiltex::runBuildCycle() {
  layerOperation(g_layerOperations.runModelBuildCycle)(*this);
}

void Quiltex::linkMirrorPartners() {
  layerOperation(g_layerOperations.linkModelMirrorPartners)(*this);
}

void Quiltex::readPartsFromMesh() {
  layerOperation(g_layerOperations.readModelPartsFromMesh)(*this);
}

void Art::clearGeometry() {
  layerOperation(g_layerOperations.clearPartGeometry)(*this);
}

void deleteListedTriangles(Art& part, const M_<int>& triangles) {
  layerOperation(g_layerOperations.deleteListedTriangles)(part, triangles);
}

void Stem::copySourcePart(Node* source, Art& target) {
  layerOperation(g_layerOperations.copyStemSourcePart)(*this, source, target);
}

void Stem::appendMirroredSelfCopy(Art& target, bool centred) {
  layerOperation(g_layerOperations.appendStemMirroredSelfCopy)(*this, target, centred);
}
