// Baking a model's and its parts' transforms into the geometry of the parts.

#include "model/compile_transform.h"

#include "core/editor_hooks.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nurbs/nurbs_patch.h"

namespace {

const Rotation kNoTurn{};

Vec3<float> transformed(const Vec3<float>& p, const Matrix& m) {
  Vec3<float> result;
  Matrix::transformPoint(result, m, p.x, p.y, p.z);
  return result;
}

bool isZero(const Vec3<float>& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// What one compile carries down the part tree.
struct Bake {
  Node* keyRoot = nullptr;
  // The morph capture's rest points move instead of the parts' points.
  bool restPoints = false;
  // scale: each part's rotation by its number, kept between the two passes.
  M_<Rotation> rotations;
};

// The part's points through m; with rest points stored, the rest points of the control points the
// part owns instead (unweighted, moved, weighted again).
void movePoints(Art& part, const Matrix& m, const Bake& bake) {
  if (!bake.restPoints) return Matrix::transformPoints(m, part.coord.value);
  for (int i = part.allottedPoints.count - 1; i >= 0; --i) {
    const ControlPoint& owned = part.allottedPoints[unsigned(i)];
    auto* patch = dynamic_cast<NurbsPatch*>(owned.node);
    if (!patch) continue;
    Vec3<float>& rest = patch->restPoints[unsigned(owned.index)];
    const float w = patch->weight.value[unsigned(owned.index)];
    const float unweight = w != 0 ? 1 / w : 0;
    const Vec3<float> moved = transformed({rest.x * unweight, rest.y * unweight, rest.z * unweight}, m);
    rest = {moved.x * w, moved.y * w, moved.z * w};
  }
}

Matrix scaleRotationOf(const Art& part) {
  return product(scaleMatrix(part.scale.value), rotationMatrix(part.rotation.value));
}

// T(-c) S R T(c + t) above: the part's own transform about its world centre c.
Matrix pointMatrix(const Art& part, const Vec3<float>& t, const Matrix& above) {
  const Vec3<float>& c = part.worldCentre;
  return product(product(translationMatrix(-c), scaleRotationOf(part)),
                 product(translationMatrix(c + t), above));
}

void turnKeys(Art& part, const Rotation& q, const Bake& bake) {
  if (q.angle != 0 || part.rotation.value.angle != 0) rotateOrientationKeys(bake.keyRoot, &part, q);
}

// p = parent point matrix, q = the rotation baked above the part.
void bakeScaleRotationTranslation(Art& part, const Matrix& p, const Rotation& q, Bake& bake) {
  const Vec3<float> t = part.translation.value;
  part.pivotPoint.value = part.pivotPoint.value + t;
  turnKeys(part, q, bake);
  const Rotation childTurn = part.rotation.value * q;
  const Matrix points = pointMatrix(part, t, p);
  movePoints(part, points, bake);
  if (!isZero(t)) transformPositionKeys(bake.keyRoot, &part, translationMatrix(-t));
  part.scale.value = {1, 1, 1};
  part.rotation.value = kNoTurn;
  part.translation.value = {0, 0, 0};
  part.forEachChild([&](Art& child) { bakeScaleRotationTranslation(child, points, childTurn, bake); });
}

// Translation and pivot point into the frame b above the part; answers the children's frame.
Matrix moveIntoFrame(Art& part, const Matrix& b) {
  part.translation.value = transformed(part.translation.value, b);
  part.pivotPoint.value = transformed(part.pivotPoint.value, b);
  return product(scaleRotationOf(part), b);
}

// a carries the points into the baked frame, b the translation and pivot point.
void bakeScaleRotation(Art& part, const Matrix& a, const Matrix& b, const Rotation& q, Bake& bake) {
  transformPositionKeys(bake.keyRoot, &part, b);
  const Matrix childFrame = moveIntoFrame(part, b);
  turnKeys(part, q, bake);
  const Rotation childTurn = part.rotation.value * q;
  const Matrix points = pointMatrix(part, {0, 0, 0}, a);
  movePoints(part, points, bake);
  part.scale.value = {1, 1, 1};
  part.rotation.value = kNoTurn;
  part.forEachChild([&](Art& child) { bakeScaleRotation(child, points, childFrame, childTurn, bake); });
}

// The scale's first pass bakes scale and rotation and leaves the compensating rotation K in the part;
// the second pass turns back by K and puts the recorded rotation back.
void bakeScaleFirstPass(Art& part, const Matrix& a, const Matrix& b, const Rotation& q, Bake& bake) {
  const Rotation r = part.rotation.value;
  bake.rotations[unsigned(part.flatIndex)] = r;
  const Matrix childFrame = moveIntoFrame(part, b);
  const Rotation childTurn = r * q;
  const Rotation compensation = (q.angle != 0 || r.angle != 0) ? childTurn.inverse() * q : kNoTurn;
  const Matrix points = pointMatrix(part, {0, 0, 0}, a);
  movePoints(part, points, bake);
  part.scale.value = {1, 1, 1};
  part.rotation.value = compensation;
  part.forEachChild([&](Art& child) { bakeScaleFirstPass(child, points, childFrame, childTurn, bake); });
}

void bakeScaleSecondPass(Art& part, const Matrix& a, const Matrix& b, const Rotation& q, Bake& bake) {
  const Matrix childFrame = moveIntoFrame(part, b);
  const Rotation childTurn = part.rotation.value * q;
  const Matrix points = pointMatrix(part, {0, 0, 0}, a);
  movePoints(part, points, bake);
  part.scale.value = {1, 1, 1};
  part.rotation.value = bake.rotations[unsigned(part.flatIndex)];
  part.forEachChild([&](Art& child) { bakeScaleSecondPass(child, points, childFrame, childTurn, bake); });
}

Bake startBake(Quiltex& model, CompileKind kind, Node* keyRoot) {
  Bake bake;
  bake.keyRoot = keyRoot;
  bake.restPoints = restPointsStored(model);
  if (kind == CompileKind::scale) bake.rotations.resize(model.flatParts.count);
  return bake;
}

template <class Visit>
void forEachTopPartFromLast(Quiltex& model, Visit visit) {
  for (int i = model.skeleton.value.count - 1; i >= 0; --i)
    if (Art* top = asPart(model.skeleton.value[unsigned(i)].get())) visit(*top);
}

void compileModelScale(Quiltex& model, Bake& bake) {
  const Matrix m = product(scaleMatrix(model.scale.value), rotationMatrix(model.rotation.value));
  model.scale.set({1, 1, 1});
  const Rotation back = model.rotation.value.inverse();
  const Matrix g = rotationMatrix(back);
  forEachTopPartFromLast(model, [&](Art& top) {
    bakeScaleFirstPass(top, m, m, model.rotation.value, bake);
    model.updatePartWorldCentres();
    bakeScaleSecondPass(top, g, g, back, bake);
  });
}

}  // namespace

bool restPointsStored(const Quiltex& model) {
  if (model.patches.count == 0) return false;
  for (const NurbsPatch* patch : model.patches)
    if (patch->restPoints.count == 0) return false;
  return true;
}

void finishCompiledTransform(Quiltex& model) {
  model.updatePartWorldCentres();
  model.resetPartTranslationMatrices();
  model.updateWorldMatrices(Matrix{});
  model.updateInverseWorldMatrices(Matrix{});
  model.meshDirty = true;
}

void compileModelTransform(Quiltex& model, CompileKind kind, Node* keyRoot) {
  Bake bake = startBake(model, kind, keyRoot);
  switch (kind) {
    case CompileKind::scaleRotationTranslation: {
      const Matrix m = transformMatrix(model.scale.value, model.rotation.value, model.translation.value);
      const Rotation q = model.rotation.value;
      forEachTopPartFromLast(model, [&](Art& top) { bakeScaleRotationTranslation(top, m, q, bake); });
      model.scale.set({1, 1, 1});
      model.rotation.set(kNoTurn);
      model.translation.set({0, 0, 0});
      break;
    }
    case CompileKind::scaleRotation: {
      const Matrix m = product(scaleMatrix(model.scale.value), rotationMatrix(model.rotation.value));
      model.scale.set({1, 1, 1});
      model.rotation.set(kNoTurn);
      forEachTopPartFromLast(model, [&](Art& top) { bakeScaleRotation(top, m, m, kNoTurn, bake); });
      break;
    }
    case CompileKind::scale:
      compileModelScale(model, bake);
      break;
  }
  finishCompiledTransform(model);
}

void compilePartTransform(Art& part, CompileKind kind, Node* keyRoot) {
  Quiltex* model = part.model;
  if (!model) return;
  Bake bake = startBake(*model, kind, keyRoot);
  const Matrix identity;
  switch (kind) {
    case CompileKind::scaleRotationTranslation:
      bakeScaleRotationTranslation(part, identity, kNoTurn, bake);
      break;
    case CompileKind::scaleRotation:
      bakeScaleRotation(part, identity, identity, kNoTurn, bake);
      break;
    case CompileKind::scale:
      bakeScaleFirstPass(part, identity, identity, kNoTurn, bake);
      model->updatePartWorldCentres();
      bakeScaleSecondPass(part, identity, identity, kNoTurn, bake);
      break;
  }
  finishCompiledTransform(*model);
}

void Quiltex::compileScaleRotation(Node* keyRoot) {
  compileModelTransform(*this, CompileKind::scaleRotation, keyRoot);
}
