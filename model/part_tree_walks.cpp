// Walks of the part tree: each part does its own step, then hands an
// accumulated value (an effect, a matrix, a counter, an offset) to its
// children, first to last.

#include "model/art.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"

// ---------------------------------------------------------------------------
// Effects

namespace {

Effect* ownEffect(Art& part) {
  return asEffect(part.effect.value);
}

}  // namespace

void Art::resolveEffect(Effect* inherited) {
  Effect* own = ownEffect(*this);
  effectiveEffect = own ? own : inherited;
  forEachChild([&](Art& child) { child.resolveEffect(effectiveEffect); });
}

// An inherited effect wins over the part's own, except a MonoColorEffect. With
// nothing to inherit, the part's own effect colours it.
void Art::inheritEffect(Effect* inherited) {
  Effect* own = ownEffect(*this);
  // Children receive the effective effect, so the first effect on the way down that is not a
  // MonoColorEffect holds for everything below it.
  const bool ownWins = own && (!inherited || isMonoColorEffect(inherited));
  effectiveEffect = ownWins ? own : inherited;
  forEachChild([&](Art& child) { child.inheritEffect(effectiveEffect); });
}

void Art::gatherEffect(Effect* inherited) {
  Effect* used = inherited;
  if (Effect* own = ownEffect(*this)) {
    used = own;
    M_<Effect*>* effects = model ? &model->effects : nullptr;
    bool listed = false;
    if (effects)
      for (int i = effects->count - 1; i >= 0 && !listed; --i) listed = effects->data[i] == own;
    // The first part found with an effect lists it and clears the totals of an earlier walk; later
    // parts only add to them. model->effects must therefore be empty before the walk: an effect
    // still listed keeps its old parts and triangle total, and this walk adds to those.
    if (effects && !listed) {
      effects->append(own);
      own->triangleTotal = 0;
      own->parts.resize(0);
    }
  }
  if (used) {
    used->parts.append(this);
    // A hidden part still joins the effect's parts but adds no triangles to the total.
    if (show) used->triangleTotal += triangles.count;
  }
  effectiveEffect = used;
  forEachChild([&](Art& child) { child.gatherEffect(used); });
}

// ---------------------------------------------------------------------------
// Matrices

Matrix Art::pivotWorldMatrix(const Matrix& parent) const {
  // The pose is built from worldCentre, not pivotPoint, so after a pivot changes updateWorldCentre
  // has to run before the matrix walks.
  return pivotPoseMatrix({worldCentre, scale.value, rotation.value, translation.value}, parent);
}

Matrix Art::pivotInverseMatrix(const Matrix& parentInverse) const {
  return pivotPoseInverse({worldCentre, scale.value, rotation.value, translation.value}, parentInverse);
}

void Art::updateWorldMatrix(const Matrix& parent) {
  worldMatrix = pivotWorldMatrix(parent);
  forEachChild([&](Art& child) { child.updateWorldMatrix(worldMatrix); });
}

void Art::updateInverseWorldMatrix(const Matrix& parentInverse) {
  inverseWorldMatrix = pivotInverseMatrix(parentInverse);
  forEachChild([&](Art& child) { child.updateInverseWorldMatrix(inverseWorldMatrix); });
}

void Art::updateTranslationMatrix(const Matrix& parent) {
  worldMatrix = product(translationMatrix(translation.value), parent);
  forEachChild([&](Art& child) { child.updateTranslationMatrix(worldMatrix); });
}

void Art::updateLocalTranslationMatrix(const Matrix& parent) {
  worldMatrix = product(translationMatrix(-translation.value), parent);
  forEachChild([&](Art& child) { child.updateTranslationMatrix(worldMatrix); });
}

namespace {

Rotation4d widened(const Rotation& r) {
  return {r.x, r.y, r.z, r.angle};
}

}  // namespace

void Art::updateJointWorldMatrix(const Matrix& parent, const Rotation4d& accumulated, M_<Rotation4d>& table) {
  // The pinned rotation is written into the field itself, before the matrix and the combined
  // rotation below read it. updateJointInverseMatrix does not copy ikRot, so for pinned joints
  // this walk must come first.
  if (ik.value && pin.value) rotation.value = ikRot.value;
  worldMatrix = pivotWorldMatrix(parent);
  const Rotation4d combined = widened(rotation.value) * accumulated;
  table[unsigned(flatIndex)] = combined;
  forEachChild([&](Art& child) { child.updateJointWorldMatrix(worldMatrix, combined, table); });
}

void Art::updateJointInverseMatrix(const Matrix& parentInverse, const Rotation4d& accumulated,
                                   M_<Rotation4d>& table) {
  inverseWorldMatrix = pivotInverseMatrix(parentInverse);
  // Inverting a product reverses its order: the world walk puts the part's own rotation on the
  // left, so here its inverse goes on the right.
  const Rotation4d combined = accumulated * widened(rotation.value).inverse();
  table[unsigned(flatIndex)] = combined;
  forEachChild([&](Art& child) { child.updateJointInverseMatrix(inverseWorldMatrix, combined, table); });
}

// ---------------------------------------------------------------------------
// Numbering

void Art::renumber(int& counter) {
  if (model) model->flatParts.append(this);
  // Parents are numbered before their children: a root with children A and B, where A has one
  // child, gives root 0, A 1, A's child 2 and B 3. For flatIndex to be the position in flatParts
  // too, that list must be empty and the counter 0 at the start.
  flatIndex = counter++;
  forEachChild([&](Art& child) { child.renumber(counter); });
}

void Art::renumberForExport(int& counter) {
  // Returning here skips the whole subtree, whose parts keep the flatIndex they had before.
  if (!show && userParts.count == 1) return;
  if (model) model->flatParts.append(this);
  flatIndex = counter++;
  forEachChild([&](Art& child) { child.renumberForExport(counter); });
}

// ---------------------------------------------------------------------------
// Pivots

void Art::updateWorldCentre(const Vec3<float>& offset) {
  worldCentre = pivotPoint.value + offset;
  forEachChild([&](Art& child) { child.updateWorldCentre(worldCentre); });
}

void Art::anyPivotSet(bool& flag) {
  if (!(pivotPoint.value == Vec3<float>{0, 0, 0})) {
    flag = true;
    return;
  }
  // The flag is only ever raised, so the caller starts it as false; once it is up, the remaining
  // children are skipped.
  forEachChild([&](Art& child) {
    if (!flag) child.anyPivotSet(flag);
  });
}

void Art::bakePivot(const Vec3<float>& offset) {
  const Vec3<float> pivot = pivotPoint.value;
  translation.value = translation.value + pivot;
  // With offset 0, pivot (1, 0, 0) on the root and (2, 0, 0) on its child, the root's vertices
  // move by -1 in x and the child's by -3, while the child's translation grows by only 2.
  // pivotPoint is kept, so a second call shifts everything again.
  const Vec3<float> shift = -(pivot + offset);
  coord.value.translate(shift.x, shift.y, shift.z);
  forEachChild([&](Art& child) { child.bakePivot(pivot + offset); });
}

// ---------------------------------------------------------------------------
// Render arrays

void Art::buildRenderArrays(Mesh& mesh) {
  if (model) {
    // A part's inverse matrix depends on its ancestors, so the whole model is updated first.
    // Without a model the matrix is used as last computed.
    model->updateWorldMatrices(Matrix{});
    model->updateInverseWorldMatrices(Matrix{});
  }
  if (!effectiveEffect) return;
  if (normal.value.count == coord.value.count)
    effectiveEffect->fillRenderArrays(*this, mesh, inverseWorldMatrix);
  else
    effectiveEffect->fillRenderArraysWithoutNormals(*this, mesh, inverseWorldMatrix);
}

void Art::buildRenderArraysWithPatchUV(Mesh& mesh, M_<Vec2<float>>& uv, M_<NurbsPatch*>& owners) {
  if (model) {
    model->updateWorldMatrices(Matrix{});
    model->updateInverseWorldMatrices(Matrix{});
  }
  if (effectiveEffect)
    effectiveEffect->fillRenderArraysWithPatchUV(*this, mesh, inverseWorldMatrix, uv, owners);
}
