// Baking a model's scale and rotation into the geometry of its parts.

#include "core/editor_hooks.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"

namespace {

Vec3<float> transformed(const Vec3<float>& p, const Matrix& m) {
  Vec3<float> result;
  Matrix::transformPoint(result, m, p.x, p.y, p.z);
  return result;
}

// One part and its children. A carries the points into the baked frame, B the translation and pivot
// point (the frame above the part), Q is the rotation baked above the part.
void bakeScaleRotation(Art& part, const Matrix& a, const Matrix& b, const Rotation& q, Node* keyRoot) {
  part.translation.value = transformed(part.translation.value, b);
  transformPositionKeys(keyRoot, &part, b);
  part.pivotPoint.value = transformed(part.pivotPoint.value, b);
  const Matrix scaleRotation = product(scaleMatrix(part.scale.value), rotationMatrix(part.rotation.value));
  const Matrix childFrame = product(scaleRotation, b);
  const Rotation& r = part.rotation.value;
  if (q.angle != 0 || r.angle != 0) rotateOrientationKeys(keyRoot, &part, q);
  const Rotation childRotation = r * q;
  const Vec3<float>& c = part.worldCentre;
  const Matrix points =
      product(product(translationMatrix(-c), scaleRotation), product(translationMatrix(c), a));
  Matrix::transformPoints(points, part.coord.value);
  part.scale.value = {1, 1, 1};
  part.rotation.value = Rotation{};
  part.forEachChild(
      [&](Art& child) { bakeScaleRotation(child, points, childFrame, childRotation, keyRoot); });
}

}  // namespace

void Quiltex::compileScaleRotation(Node* keyRoot) {
  const Matrix m = product(scaleMatrix(scale.value), rotationMatrix(rotation.value));
  scale.set({1, 1, 1});
  rotation.set(Rotation{});
  for (int i = skeleton.value.count - 1; i >= 0; --i)
    if (Art* top = asPart(skeleton.value.data[i].get())) bakeScaleRotation(*top, m, m, Rotation{}, keyRoot);
  updatePartWorldCentres();
  resetPartTranslationMatrices();
  updateWorldMatrices(Matrix{});
  updateInverseWorldMatrices(Matrix{});
  meshDirty = true;
}
