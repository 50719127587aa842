#include "nodes/deformers.h"

#include <cmath>

void DeformerPlacement::updatePlacement(const Vec3<float>& location, const Rotation& orientation) {
  Matrix rotation, translation;
  rotation.setRotation(orientation.x, orientation.y, orientation.z, orientation.angle);
  translation.setTranslation(location.x, location.y, location.z);
  Matrix::multiply(placement, rotation, translation);

  const Rotation inverse = orientation.inverse();
  rotation.setRotation(inverse.x, inverse.y, inverse.z, inverse.angle);
  translation.setTranslation(-location.x, -location.y, -location.z);
  Matrix::multiply(inversePlacement, translation, rotation);
}

float ringCurveOffset(int n, M_<float>& distance, M_<float>& curve) {
  const int segments = n >= 1 ? n : 1;
  float angle = curve[0];
  float offset = 0;
  for (int i = 1; i <= segments; ++i) {
    const float length = distance[unsigned(i - 1)];
    const float turn = curve[unsigned(i)];
    const float start = angle;
    angle += turn;
    if (turn == 0) {
      // The limit of an arc whose radius grows without bound.
      offset += length * std::cos(start);
      continue;
    }
    const float radius = length / turn;
    offset += radius * (std::sin(angle) - std::sin(start));
  }
  return offset;
}

void CCLathe::Curve::setLength(int n) {
  M_<float> resized = value;
  resized.resize(n);
  set(resized);
}
