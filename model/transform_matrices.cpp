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
  const Vec3<float> inverseScale{1 / s.x, 1 / s.y, 1 / s.z};
  return product(product(translationMatrix(-t), rotationMatrix(r.inverse())), scaleMatrix(inverseScale));
}
