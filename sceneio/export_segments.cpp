#include "sceneio/export_segments.h"

#include <unordered_map>

#include "model/art.h"
#include "model/effect.h"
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

// The shared geometry of the model being written and the appearances its segments take: the
// model effect's, and one made for each part effect met, which every part of that effect shares.
struct SegmentFill {
  VertexGeometry& shared;
  Node* modelAppearance;
  std::unordered_map<Effect*, Ptr<Node>> partAppearances;
  int firstTriangle = 0;

  Node* appearanceOf(Effect* partEffect) {
    if (!partEffect) return modelAppearance;
    Ptr<Node>& appearance = partAppearances[partEffect];
    if (!appearance) {
      Shape shape;
      partEffect->prepareExportShape(shape);
      appearance = shape.appearance.value;
    }
    return appearance.get();
  }
};

// Mirrors the part walk that built the shared index lists: exported parts, depth first. A part
// without an effect of its own takes the one in force above it.
void fillPartSegment(Art& part, SegmentFill& fill, Effect* partEffect) {
  if (!isExportedPart(part)) return;
  if (Effect* own = asEffect(part.effect.value)) partEffect = own;
  const int count = builtTriangleCount(part);
  if (auto* segment = dynamic_cast<Transform*>(segmentOfPart(part))) {
    segment->center.value = part.pivotPoint.value;
    segment->rotation.value = part.rotation.value;
    segment->translation.value = part.translation.value;
    segment->scale.value = part.scale.value;
    if (count > 0) {
      Ptr<Shape> shape = new Shape();
      shape->appearance.value = fill.appearanceOf(partEffect);
      shape->geometry.value = geometryOfTriangleRun(fill.shared, fill.firstTriangle, count).get();
      segment->children.value.insert(0, shape.get());
    }
  }
  fill.firstTriangle += count;
  part.forEachChild([&](Art& child) { fillPartSegment(child, fill, partEffect); });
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
  SegmentFill fill{shared, appearance, {}, 0};
  model.forEachTopPart([&](Art& part) { fillPartSegment(part, fill, nullptr); });
}
