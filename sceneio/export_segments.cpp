#include "sceneio/export_segments.h"

#include "model/art.h"
#include "model/mesh_computations.h"
#include "model/quiltex.h"
#include "nodes/export_conversion.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "sceneio/export_model.h"

namespace {

// The part's Transform below parent, then those of its exported children below it.
void buildPartSegment(Art& part, M_<Ptr<Node>>& parent) {
  if (!isExportedPart(part)) return;
  Ptr<Transform> segment = new Transform();
  segment->name = part.name;
  parent.append(segment.get());
  g_exportConversion->partSegments[&part] = segment.get();
  part.forEachChild([&](Art& child) { buildPartSegment(child, segment->children.value); });
}

// Mirrors the part walk that built the shared index lists: exported parts, depth first.
void fillPartSegment(Art& part, VertexGeometry& shared, Node* appearance, int& firstTriangle) {
  if (!isExportedPart(part)) return;
  const int count = builtTriangleCount(part);
  if (auto* segment = dynamic_cast<Transform*>(segmentOfPart(part))) {
    segment->center.value = part.pivotPoint.value;
    segment->rotation.value = part.rotation.value;
    segment->translation.value = part.translation.value;
    segment->scale.value = part.scale.value;
    if (count > 0) {
      Ptr<Shape> shape = new Shape();
      shape->appearance.value = appearance;
      shape->geometry.value = geometryOfTriangleRun(shared, firstTriangle, count).get();
      segment->children.value.insert(0, shape.get());
    }
  }
  firstTriangle += count;
  part.forEachChild([&](Art& child) { fillPartSegment(child, shared, appearance, firstTriangle); });
}

}  // namespace

bool exportsSegmentedParts() {
  return g_exportConversion && g_exportConversion->segmentedParts;
}

void buildSegmentTransform(Quiltex& model) {
  if (model.exportTreeBuilt || !g_exportConversion) return;
  Ptr<Transform> root = new Transform();
  model.exportTree = root.get();
  model.exportTreeBuilt = true;
  model.exportScaledParts = true;  // each Transform carries its part's scale
  model.forEachTopPart([&](Art& part) { buildPartSegment(part, root->children.value); });
}

Node* segmentOfPart(const Art& part) {
  if (!g_exportConversion) return nullptr;
  const auto segment = g_exportConversion->partSegments.find(&part);
  return segment == g_exportConversion->partSegments.end() ? nullptr : segment->second.get();
}

void fillPartSegments(Quiltex& model, VertexGeometry& shared, Node* appearance) {
  auto* root = dynamic_cast<Transform*>(model.exportTree.get());
  if (!root) return;
  if (!model.animCP.value) {
    root->scale.value = model.scale.value;
    root->rotation.value = model.rotation.value;
    root->translation.value = model.translation.value;
  }
  int firstTriangle = 0;
  model.forEachTopPart([&](Art& part) { fillPartSegment(part, shared, appearance, firstTriangle); });
}
