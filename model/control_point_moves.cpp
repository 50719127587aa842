// Moving things between a model's patches and its parts: the patch-generated vertices evaluated on
// the current surfaces, the patch control points moved by the part transforms while control points
// are animated, and patches built into a posed part.

#include <vector>

#include "model/moved_patch_index.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/transform_matrices.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"

void evaluatePatchVertexRun(Art& part, NurbsPatch* patch, int begin, int end) {
  PatchEvalContext context;
  if (!patch || !capturePatchEvalContext(*patch, context)) return;
  const Vec2<float>* uv = part.uvCoord.value.data;
  Vec3<float>* coord = part.coord.value.data;
  for (int j = begin; j < end; ++j) {
    float u = uv[j].x;
    const float v = uv[j].y;
    if (u > 1.0f) u -= 1.0f;
    if (u < 0.0f || v < 0.0f || v > 1.0f) continue;
    evaluatePatchPoint(context, u, v, coord[j]);
  }
}

// The context of the patch is captured once for each run of vertices of one patch, so a part's
// vertices evaluate straight from the patch's arrays.
void Quiltex::evaluatePatchVertices() {
  for (Art* part : flatParts) {
    if (part->typeId() == ImmediatePart::classTypeId) continue;  // keeps its mesh
    // The patch vertices come first; those after them (a mesh the file gave the part, vertices an
    // edit added) belong to no patch and stay where they are.
    if (part->coord.value.count < part->uvCoord.value.count) part->coord.value.resize(part->uvCoord.value.count);
    forEachPatchVertexRun(*part, [&](NurbsPatch* patch, int begin, int end) {
      evaluatePatchVertexRun(*part, patch, begin, end);
    });
  }
}

namespace {

// T(-c) x S(s) x R(axis, angle) x T(c + t) x parent.
Matrix boneMatrix(const Art& part, float angle, const Matrix& parent) {
  const Vec3<float>& c = part.worldCentre;
  Rotation r = part.rotation.value;
  r.angle = angle;
  Matrix m = product(translationMatrix(-c), scaleMatrix(part.scale.value));
  m = product(m, rotationMatrix(r));
  m = product(m, translationMatrix(c + part.translation.value));
  return product(m, parent);
}

// P becomes ((P / w) x M) x w in the patch's weighted list.
void movePoint(const ControlPoint& target, const Matrix& m, NurbsPatch* only) {
  auto* patch = dynamic_cast<NurbsPatch*>(target.node);
  if (!patch || (only && patch != only)) return;
  Vec3<float>& p = patch->point.at(target.index);
  const float w = patch->weight.at(target.index);
  Vec3<float> moved;
  Matrix::transformPoint(moved, m, p.x / w, p.y / w, p.z / w);
  p = {moved.x * w, moved.y * w, moved.z * w};
}

// partMatrices, when given, receives each part's whole-turn matrix at its flat index.
void moveAllottedPoints(Art& part, const Matrix& parent, NurbsPatch* only,
                        std::vector<Matrix>* partMatrices = nullptr) {
  const M_<int>& groups = part.coordGroup.value;
  M_<ControlPoint>& points = part.allottedPoints;
  int k = 0;
  for (int i = 0; i < groups.count && k < points.count; ++i) {
    const float w = part.weight.at(i);
    const Matrix m = boneMatrix(part, part.rotation.value.angle * w, parent);
    for (int n = 0; n < groups.data[i] && k < points.count; ++n, ++k) movePoint(points.data[k], m, only);
  }
  const Matrix m = boneMatrix(part, part.rotation.value.angle, parent);
  for (; k < points.count; ++k) movePoint(points.data[k], m, only);
  if (partMatrices && part.flatIndex >= 0 && size_t(part.flatIndex) < partMatrices->size())
    (*partMatrices)[size_t(part.flatIndex)] = m;
  part.forEachChild([&](Art& child) { moveAllottedPoints(child, m, only, partMatrices); });
}

// The patch's place in the model's patch list, or -1 when it is not the model's.
int patchIndexIn(const Quiltex& model, const Node* node) {
  auto* patch = dynamic_cast<const NurbsPatch*>(node);
  const int i = patch ? patch->patchListIndex : -1;
  return i >= 0 && i < model.patches.count && model.patches.data[i] == patch ? i : -1;
}

// The part each of the model's patches tessellates into, by patch list index: the first part with a
// vertex the patch generated, else the part of the patch's first Stem.
std::vector<Art*> partsFilledByPatches(Quiltex& model) {
  std::vector<Art*> filled(size_t(model.patches.count), nullptr);
  for (Art* part : model.flatParts)
    for (NurbsPatch* patch : part->vertexPatches) {
      const int i = patchIndexIn(model, patch);
      if (i >= 0 && !filled[size_t(i)]) filled[size_t(i)] = part;
    }
  for (int i = 0; i < model.patches.count; ++i) {
    NurbsPatch& patch = *model.patches.data[i];
    if (filled[size_t(i)] || patch.stem.value.count == 0) continue;
    auto* stem = dynamic_cast<Stem*>(patch.stem.value.data[0].get());
    if (stem && stem->part.value.count > 0) filled[size_t(i)] = dynamic_cast<Art*>(stem->part.value.data[0].get());
  }
  return filled;
}

// Which of the model's patches have at least one point allotted to a part, by patch list index.
std::vector<bool> patchesWithAllottedPoints(Quiltex& model) {
  std::vector<bool> allotted(size_t(model.patches.count), false);
  for (Art* part : model.flatParts)
    for (const ControlPoint& owned : part->allottedPoints)
      if (const int i = patchIndexIn(model, owned.node); i >= 0) allotted[size_t(i)] = true;
  return allotted;
}

// A patch none of whose points is allotted to a part (a shape just built or converted in a part,
// before any ownership is painted) moves whole with the part it tessellates into, as its vertices would.
void moveUnallottedPatches(Quiltex& model, const std::vector<Matrix>& partMatrices) {
  const std::vector<bool> allotted = patchesWithAllottedPoints(model);
  const std::vector<Art*> filled = partsFilledByPatches(model);
  for (int i = 0; i < model.patches.count; ++i) {
    NurbsPatch& patch = *model.patches.data[i];
    Art* owner = allotted[size_t(i)] ? nullptr : filled[size_t(i)];
    if (!owner || owner->model != &model || owner->flatIndex < 0 || size_t(owner->flatIndex) >= partMatrices.size())
      continue;
    const Matrix& m = partMatrices[size_t(owner->flatIndex)];
    for (int k = 0; k < patch.point.value.count; ++k) movePoint(ControlPoint{&patch, k}, m, nullptr);
  }
}

}  // namespace

void Art::applyTransformToControlPoints(const Matrix& parent) {
  moveAllottedPoints(*this, parent, nullptr);
}

void Quiltex::poseControlPoints() {
  std::vector<Matrix> partMatrices(size_t(flatParts.count));
  M_<Art*> tops;
  forEachTopPart([&](Art& part) { tops.append(&part); });
  for (int i = tops.count - 1; i >= 0; --i) moveAllottedPoints(*tops.data[i], Matrix{}, nullptr, &partMatrices);
  moveUnallottedPatches(*this, partMatrices);
}

void Art::applyTransformToPatchPoints(const Matrix& parent, NurbsPatch& patch) {
  moveAllottedPoints(*this, parent, &patch);
}

void Art::buildPatchesPosed(M_<Ptr<NurbsPatch>>& list) {
  const bool posed = model && model->animCPActive;
  for (int i = 0; i < list.count; ++i) {
    NurbsPatch& patch = *list[unsigned(i)];
    const int first = coord.value.count;
    patch.doBuild();
    if (!posed) continue;
    M_<Vec3<float>>& points = coord.value;
    for (int j = points.count - 1; j >= first; --j) {
      const Vec3<float> p = points.data[j];
      Matrix::transformPoint(points.data[j], worldMatrix, p.x, p.y, p.z);
    }
  }
}
