#include "nodes/deformers.h"

#include <cmath>
#include <numbers>

void DeformerPlacement::updatePlacement(const Vec3<float>& location, const Rotation& orientation) {
  Matrix rotation, translation;
  rotation.setRotation(orientation.x, orientation.y, orientation.z, orientation.angle);
  translation.setTranslation(location.x, location.y, location.z);
  Matrix::multiply(toWorld, rotation, translation);

  const Rotation inverse = orientation.inverse();
  rotation.setRotation(inverse.x, inverse.y, inverse.z, inverse.angle);
  translation.setTranslation(-location.x, -location.y, -location.z);
  Matrix::multiply(toLocal, translation, rotation);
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


void ECLatheNode::copyReversed(ECLatheNode& into) const {
  const int m = point.value.count;
  into.point.value.resize(m);
  for (int j = 0; j < m; ++j) into.point.value.data[j] = point.value.data[m - 1 - j];
  const int n = tangent.value.count;
  into.tangent.value.resize(n);
  for (int j = 0; j < n; ++j)
    into.tangent.value.data[j] = tangent.value.data[n - 1 - j] + std::numbers::pi_v<float>;
  into.update();
}

bool ECLatheNode::profileAt(float s, Vec2<float>& radiusHeight) const {
  const int i = findLatheSegment(fit.distance, s);
  if (i < 0) return false;
  radiusHeight = latheProfilePoint(fit, point.value, tangent.value, i, s);
  return true;
}

void ECurveNode::rebuildCurve(const M_<float>& tangents) {
  M_<Vec2<float>>& points = controlCurvePoints();
  if (points.count == 0) return;
  rebuildECurve(tangents, curve, points);
}

bool ECurveNode::profileAt(float y, float& value) const {
  M_<Vec2<float>>& points = const_cast<ECurveNode*>(this)->controlCurvePoints();
  const int i = findECurveSegment(points, y);
  if (i < 0) return false;
  value = ecurveProfileValue(curve, points, i, y);
  return true;
}

