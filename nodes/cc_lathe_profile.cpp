#include <cmath>
#include <numbers>

#include "core/held_keys.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/deformers.h"

namespace {

// The start point and polar angle of arc `arc` of the chain, walking arcs 1 .. arc - 1 from
// (baseRad, 0) at angle curve[0].
struct ChainPoint {
  float x, y, angle;
};

// The radius of arc i (i ≥ 1): its length over its angle, or its length when the angle is 0.
float arcRadius(const M_<float>& curve, const M_<float>& distance, int i) {
  const float length = distance[unsigned(i - 1)];
  return curve[unsigned(i)] != 0 ? length / curve[unsigned(i)] : length;
}

}  // namespace

void CCLathe::rebuildSegments() {
  segments.resize(0);
  M_<float>& angles = curve.value;
  if (!angles.count) return;
  const float base = baseRad.value;
  float px = base, py = 0, theta = angles[0];
  segments.append(Segment{0, 0, base, 0, base, 0, angles[0]});
  for (int i = 1; i < angles.count; ++i) {
    const float r = arcRadius(angles, distance.value, i);
    const float sx = r * std::cos(theta), sy = r * std::sin(theta);
    const float cx = px - sx, cy = py - sy;
    theta += angles[unsigned(i)];
    px += r * std::cos(theta) - sx;
    py += r * std::sin(theta) - sy;
    segments.append(Segment{cx, cy, sx, sy, px, py, angles[unsigned(i)]});
  }
}

void CCLathe::moveCurveVertex(int k, float x, float y) {
  if (k == 0) return baseRad.set(x > 0 ? x : 0);
  M_<float>& angles = curve.value;
  if (k >= angles.count) return;
  float px = baseRad.value, py = 0, theta = angles[0];
  for (int i = 1; i < k; ++i) {
    const float r = arcRadius(angles, distance.value, i);
    const float sx = r * std::cos(theta), sy = r * std::sin(theta);
    theta += angles[unsigned(i)];
    px += r * std::cos(theta) - sx;
    py += r * std::sin(theta) - sy;
  }
  const bool snap = heldKeys().isDown(vkShift);
  const float zoom = currentScene ? currentScene->viewScale.x : 1;
  const float t1 = snap ? 0.03f / zoom : 0.00001f, t2 = snap ? 0.03f : 0.00001f;
  const float phi = -(theta + float(std::numbers::pi) / 2);
  const float dx = x - px, dy = y - py;
  const float lx = dx * std::cos(phi) - dy * std::sin(phi);
  const float ly = dx * std::sin(phi) + dy * std::cos(phi);
  if (std::fabs(ly) < t1 && lx > 0.01f && std::fabs(angles[unsigned(k)]) < t2) {
    angles[unsigned(k)] = 0.0001f;
    distance.value[unsigned(k - 1)] = std::fabs(lx);
    return;
  }
  if (std::fabs(ly) <= 0.000001f) return;
  // The circle through the arc's start, tangent to its local x axis, through the target.
  const float r = (ly + lx * lx / ly) / 2;
  float a = std::atan2(lx, r - ly);
  if (r < 0)
    a -= float(std::numbers::pi);
  else if (lx < 0)
    a += 2 * float(std::numbers::pi);
  angles[unsigned(k)] = a;
  distance.value[unsigned(k - 1)] = std::fabs(r * a);
}
