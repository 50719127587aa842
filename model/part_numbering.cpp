// The model's flattened view of its part tree: the flat part list with each
// part's flat index and combined vertex range, the world matrices handed down
// the tree, and the surface effect handed down to the parts.

#include <unordered_set>

#include "core/debug_log.h"
#include "model/effect.h"
#include "model/morpher.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"

namespace {

// Walks the part tree depth first, pre-order, setting each part's model and
// parent part. A part met a second time (listed in two places, or inside its
// own subtree) is left out with its subtree and logged, so the flat list names
// every part once and every walk ends.
class TreePlacement {
 public:
  explicit TreePlacement(Quiltex& model) : model(model) {}

  template <class Place>
  void placeTopLevel(Art& part, Place place) {
    placeUnder(part, nullptr, place);
  }

 private:
  template <class Place>
  void placeUnder(Art& part, Art* parent, Place& place) {
    if (!placed.insert(&part).second) {
      appendDebugLog(String("part ") + part.displayName() +
                     " is listed twice in the part tree; the repeat is left out");
      return;
    }
    part.model = &model;
    part.parentPart = parent;
    place(part);
    part.forEachListedChild([&](Art& child) { placeUnder(child, &part, place); });
  }

  Quiltex& model;
  std::unordered_set<Art*> placed;
};

// The part an IK drag holds, searched by identity: a part deleted from the tree must not be read by
// the next IK pass.
void forgetStaleIKDragPart(Quiltex& model) {
  bool found = false;
  for (Art* part : model.flatParts) found = found || part == model.ikDragPart;
  if (!found) model.ikDragPart = nullptr;
}

}  // namespace

void Quiltex::rebuildParts() {
  flatParts.resize(0);
  if (skeleton.value.count == 0) return;
  const Matrix modelTransform = transformMatrix();
  int vertexCounter = 0;
  TreePlacement placement(*this);
  for (Node* node : skeleton.value) {
    Art* top = asPart(node);
    if (!top) continue;
    placement.placeTopLevel(*top, [&](Art& part) {
      const Matrix& parentMatrix = part.parentPart ? part.parentPart->worldMatrix : modelTransform;
      part.worldMatrix = product(
          ::transformMatrix(part.scale.value, part.rotation.value, part.translation.value), parentMatrix);
      part.flatIndex = flatParts.count;
      part.firstVertex = vertexCounter;
      vertexCounter += part.vertexCount();
      part.vertexEnd = vertexCounter;
      part.renderMesh = renderMesh.get();
      for (const Ptr<Node>& node : part.morpher.value)
        if (Morpher* each = asMorpher(node.get())) {
          each->part = &part;
          each->model = this;
        }
      flatParts.append(&part);
    });
    top->updateWorldCentre({0, 0, 0});
  }
  updateInverseWorldMatrices(Matrix{});
  applyEffectToParts();
  forgetStaleCurrentPart();
  forgetStaleIKDragPart(*this);
  // The x-ray overlay is made again for the parts as they now stand (a file's xRay is read before
  // its parts are numbered).
  if (xRay.value) {
    xRayDisplay.release();
    xRayParts.releaseStorage();
    xRay.set(true);
  }
  meshDirty = true;
}

void Quiltex::forgetStaleCurrentPart() {
  if (!currentPart) return;
  // Searched by identity: a part deleted from the tree must not be read.
  Art* found = nullptr;
  for (Art* part : flatParts)
    if (part == currentPart) found = part;
  if (!found || found->flatIndex >= flatParts.count || flatParts.data[found->flatIndex] != found) {
    currentPart = nullptr;
    return;
  }
  if (currentPartIndex >= found->childPartCount()) currentPartIndex = 0;
}

void Quiltex::renumberParts() {
  flatParts.resize(0);
  TreePlacement placement(*this);
  for (Node* node : skeleton.value)
    if (Art* top = asPart(node))
      placement.placeTopLevel(*top, [&](Art& part) {
        part.flatIndex = flatParts.count;
        flatParts.append(&part);
      });
}

void Quiltex::updateWorldMatrices(const Matrix& parent) {
  modelMatrix = product(transformMatrix(), parent);
  forEachTopPart([&](Art& part) { part.updateWorldMatrix(modelMatrix); });
}

void Quiltex::updateInverseWorldMatrices(const Matrix& left) {
  inverseModelMatrix = product(left, inverseTransformMatrix());
  forEachTopPart([&](Art& part) { part.updateInverseWorldMatrix(inverseModelMatrix); });
}

void Quiltex::resetPartTranslationMatrices() {
  forEachTopPart([&](Art& part) { part.updateTranslationMatrix(Matrix{}); });
}

void Quiltex::updateJointWorldMatrices(M_<Rotation4d>& table) {
  table.resize(flatParts.count);
  modelMatrix = transformMatrix();
  forEachTopPart([&](Art& part) { part.updateJointWorldMatrix(modelMatrix, Rotation4d{0, 0, 1, 0}, table); });
}

void Quiltex::updateJointInverseMatrices(M_<Rotation4d>& table) {
  table.resize(flatParts.count);
  inverseModelMatrix = inverseTransformMatrix();
  const Rotation r = rotation.value.inverse();
  const Rotation4d inverseRotation{r.x, r.y, r.z, r.angle};
  forEachTopPart(
      [&](Art& part) { part.updateJointInverseMatrix(inverseModelMatrix, inverseRotation, table); });
}

void Quiltex::applyEffectToParts() {
  Effect* modelEffect = asEffect(effect.value);
  forEachTopPart([&](Art& part) { part.inheritEffect(modelEffect); });
}

void Quiltex::resolvePartEffects() {
  Effect* modelEffect = asEffect(effect.value);
  forEachTopPart([&](Art& part) { part.resolveEffect(modelEffect); });
}

// Without an effect of the model's own, only the parts' own effects are
// gathered, and parts without one are left out of every effect's list.
void Quiltex::gatherEffectParts() {
  effects.resize(0);
  Effect* modelEffect = asEffect(effect.value);
  if (modelEffect) {
    effects.append(modelEffect);
    modelEffect->triangleTotal = 0;
    modelEffect->parts.resize(0);
  }
  forEachTopPart([&](Art& part) { part.gatherEffect(modelEffect); });
}

void Quiltex::updatePartWorldCentres() {
  forEachTopPart([&](Art& part) { part.updateWorldCentre({0, 0, 0}); });
}
