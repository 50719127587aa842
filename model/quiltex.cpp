// The model node: its field table, the on-set behaviour of its fields, and the
// operations on the control points its patches share.

#include "model/quiltex.h"

#include "core/node_type_declaration.h"
#include "model/effect.h"
#include "model/live_nodes.h"
#include "model/transform_matrices.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nurbs/nurbs_patch.h"

Quiltex::Quiltex() {
  setFields(&version, &cp, &cw, &scale, &rotation, &translation, &track, &tesselate, &autoJoin, &autoStitch,
            &bnspe, &xRay, &autoIn, &in, &animCP, &buildNormals, &surfaceNormals, &ignoreWireFrame, &shadow,
            &allot, &stitchIndex, &effect, &skeleton, &build);
  fieldInts_.resize(2);
  renderMesh = new IndexedFaceSet();
}

// Parts and patches keep plain pointers to their model and may outlive it
// when another holder keeps them, so they are told it is gone. The patches are
// found through the build list, which holds them alive.
Quiltex::~Quiltex() {
  for (Art* part : liveParts())
    if (part->model == this) part->model = nullptr;
  for (Node* node : build.value) {
    auto* patch = dynamic_cast<NurbsPatch*>(node);
    if (patch && patch->model == this) patch->model = nullptr;
  }
}

Quiltex* asModel(Node* node) {
  return dynamic_cast<Quiltex*>(node);
}

Matrix Quiltex::transformMatrix() const {
  return ::transformMatrix(scale.value, rotation.value, translation.value);
}

Matrix Quiltex::inverseTransformMatrix() const {
  return ::inverseTransformMatrix(scale.value, rotation.value, translation.value);
}

Art& Quiltex::flatPart(int index) {
  return *flatParts[unsigned(index)];
}

// ---------------------------------------------------------------------------
// Field handlers

void Quiltex::recomputeWorldMatrices() {
  updateWorldMatrices(Matrix{});
  updateInverseWorldMatrices(Matrix{});
}

void Quiltex::setBnspe(const bool& on) {
  meshDirty = true;
  if (!on) {
    bnspe.value = false;
    return;
  }
  // While bnspe still reads FALSE, every Part loses its mesh and its transform.
  for (int i = flatParts.count - 1; i >= 0; --i) flatParts[unsigned(i)]->resetForBuild();
  bnspe.value = true;
  rebuildVertexUserLists();
  for (NurbsPatch* patch : patches) {
    patch->object.value = false;
    patch->cage.value = false;
    patch->showAll.value = false;
  }
  linkMirrorPartners();
}

void Quiltex::setXRay(const bool& on) {
  xRay.value = on;
  if (!on) {
    xRayDisplay.release();
    return;
  }
  if (xRayDisplay) return;
  Ptr<Shape> shape = new Shape();
  Ptr<IndexedLineSet> lines = new IndexedLineSet();
  lines->coord.value = new Coordinate();
  shape->geometry.value = lines.get();
  xRayDisplay = shape.get();
}

namespace {

// Sets the "in" flag of every build of the list that declares one to FALSE.
void clearInFlags(M_<Ptr<Node>>& builds) {
  for (Node* build : builds) {
    if (!build) continue;
    M_<Properties>& declarations = build->properties();
    int n = std::min(declarations.count, build->fieldCount());
    for (int i = 0; i < n; ++i) {
      Field* field = build->field(i);
      if (declarations[unsigned(i)].name == "in" && field->typeCode() == SFBool)
        static_cast<FD<bool, Single>*>(field)->value = false;
    }
  }
}

}  // namespace

void Quiltex::setAutoIn(const bool& on) {
  autoIn.value = on;
  in.value = false;
  if (on) clearInFlags(build.value);
}

void Quiltex::toggleAnimCP(const bool&) {
  meshDirty = true;
  if (!animCPActive) {
    clearInFlags(build.value);
    animCP.value = true;
    animCPActive = true;
    savePatchPoints(patches);
    return;
  }
  animCP.value = false;
  animCPActive = false;
  restorePatchPoints(patches);
  for (NurbsPatch* patch : patches) patch->restPoints.resize(0);
}

void Quiltex::setEffect(const Ptr<Node>& node) {
  effect.value = asEffect(node);
  applyEffectToParts();
  if (!node) return;
  rebuildParts();
  if (Effect* stored = asEffect(effect.value)) stored->assignPartEntries(flatParts);
}

void Quiltex::resetPartRotations() {
  for (int i = flatParts.count - 1; i >= 0; --i) flatParts[unsigned(i)]->rotation.set(Rotation{});
  recomputeWorldMatrices();
  meshDirty = true;
}

void Quiltex::snapshotTransform() {
  savedScale = scale.value;
  savedRotation = rotation.value;
  savedTranslation = translation.value;
}

// ---------------------------------------------------------------------------
// The patches' shared control points

void Quiltex::replaceCpIndexInPatches(int oldIndex, int newIndex) {
  for (int p = patches.count - 1; p >= 0; --p) {
    M_<int>& indices = patches[unsigned(p)]->cpIndex.value;
    for (int& index : indices)
      if (index == oldIndex) index = newIndex;
  }
}

// The model keeps no cage table yet, so there is nothing to renumber.
void Quiltex::remapCageRunPointIndices(NurbsPatch&, const M_<int>&) {}

void Quiltex::loadAllPatchPoints() {
  for (int p = patches.count - 1; p >= 0; --p) patches[unsigned(p)]->loadPointsFromModel();
}
