/*
 * Composes the model's transforms from single-purpose matrices, each of which starts from a
 * default Matrix and sets one thing. The left factor of a product acts first, so an inverse
 * multiplies the inverted factors in reverse order.
 */
#include "model/transform_matrices.h"

Matrix translationMatrix(const Vec3<float>& t) {
  Matrix m;
  m.setTranslation(t.x, t.y, t.z);
  return m;
}

Matrix scaleMatrix(const Vec3<float>& s) {
  Matrix m;
  m.setScale(s.x, s.y, s.z);
  return m;
}

Matrix rotationMatrix(const Rotation& r) {
  Matrix m;
  // A zero angle keeps the default matrix, so the axis is not read at all.
  if (r.angle != 0) m.setRotation(r.x, r.y, r.z, r.angle);
  return m;
}

Matrix product(const Matrix& a, const Matrix& b) {
  Matrix result;
  Matrix::multiply(result, a, b);
  return result;
}

Matrix transformMatrix(const Vec3<float>& s, const Rotation& r, const Vec3<float>& t) {
  Matrix m;
  m.setTransform(t, r, s);
  return m;
}

Matrix inverseTransformMatrix(const Vec3<float>& s, const Rotation& r, const Vec3<float>& t) {
  // Each scale component must be non-zero: a scale of 2 is undone by 0.5, but 0 has no finite
  // reciprocal.
  const Vec3<float> inverseScale{1 / s.x, 1 / s.y, 1 / s.z};
  return product(product(translationMatrix(-t), rotationMatrix(r.inverse())), scaleMatrix(inverseScale));
}

Matrix pivotPoseMatrix(const PartPose& pose, const Matrix& parent) {
  const Vec3<float>& c = pose.centre;
  Matrix m = product(translationMatrix(-c), scaleMatrix(pose.scale));
  m = product(m, rotationMatrix(pose.rotation));
  // The pivot comes back together with the translation: along one axis with c = 5, scale 3, no
  // rotation and t = 2, a point at 6 goes to 1, then 3, then 10.
  m = product(m, translationMatrix(c + pose.translation));
  return product(m, parent);
}

Matrix pivotPoseInverse(const PartPose& pose, const Matrix& parentInverse) {
  const Vec3<float>& s = pose.scale;
  Matrix m = product(parentInverse, translationMatrix(-(pose.translation + pose.centre)));
  m = product(m, rotationMatrix(pose.rotation.inverse()));
  m = product(m, scaleMatrix({1 / s.x, 1 / s.y, 1 / s.z}));
  return product(m, translationMatrix(pose.centre));
}
