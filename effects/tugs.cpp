// The Generator operation and the list-length update of the tugs.

#include "effects/tugs.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Resizes list to n entries; entries added at the end get fill.
void fitLength(M_<float>& list, int n, float fill) {
  const int old = list.count;
  list.resize(n);
  for (int i = old; i < n; ++i) list.data[i] = fill;
}

// The pull of a sine tug of radius r and height h on a point at local (x, y, z), before the
// fall-off below the base; 0 outside the radius.
float sinePull(float x, float z, float xFactor, float r, float h) {
  const float across = std::fabs(x) * xFactor;
  const float t = std::sqrt(across * across + z * z);
  if (!(r > t)) return 0;
  return (std::cos(t / r * kPi) + 1) * 0.5f * h;
}

// The fall-off of a SineTug below its base at local height y (y at most 0): 1 at the base, 0 at
// -decay; a decay of 0 or less keeps the base and leaves everything below. False when the point is
// not pulled at all.
bool sineFallOff(float y, float decay, float& factor) {
  if (y > 0) {
    factor = 1;
    return true;
  }
  if (decay <= 0) {
    factor = 1;
    return y == 0;
  }
  if (y < -decay) return false;
  factor = std::cos(std::fabs(y) / decay * kPi) * 0.5f + 0.5f;
  return true;
}

// A tug's frame: points into the frame by its world-to-local matrix, and the world direction of
// the frame's +y axis (a lift of the local point along y is that direction in the world).
struct TugFrame {
  TugFrame(const Vec3<float>& location, const Rotation& orientation) {
    DeformerPlacement placement;
    placement.updatePlacement(location, orientation);
    for (int i = 0; i < 16; ++i) m[i] = placement.toLocal.m[i];
    up = {placement.toWorld.m[4], placement.toWorld.m[5], placement.toWorld.m[6]};
  }
  Vec3<float> toLocal(const Vec3<float>& p) const {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
  }
  float m[16];
  Vec3<float> up;
};

void addScaled(Vec3<float>& to, const Vec3<float>& direction, float k) {
  to.x += direction.x * k;
  to.y += direction.y * k;
  to.z += direction.z * k;
}

void startPulls(M_<Vec3<float>>& pulls, int n) {
  pulls.resize(n);
  for (int i = 0; i < n; ++i) pulls.data[i] = {0, 0, 0};
}

void addPulls(M_<Vec3<float>>& list, const M_<Vec3<float>>& pulls) {
  for (int i = 0; i < list.count; ++i) {
    list.data[i].x += pulls.data[i].x;
    list.data[i].y += pulls.data[i].y;
    list.data[i].z += pulls.data[i].z;
  }
}

}  // namespace

void SineTug::apply(M_<Vec3<float>>& list, int) {
  const int tugs = location.value.count;
  const bool inPlace = tugs == 1;
  if (!inPlace) startPulls(pulls, list.count);
  for (int i = 0; i < tugs; ++i) {
    const TugFrame frame(location.value.data[i], orientation.value[unsigned(i)]);
    const float r = radius.value[unsigned(i)];
    const float h = distance.value[unsigned(i)];
    const float d = decay.value[unsigned(i)];
    const float s = 1 / xScale.value[unsigned(i)];
    for (int j = 0; j < list.count; ++j) {
      Vec3<float>& p = list.data[j];
      const Vec3<float> q = frame.toLocal(p);
      float factor = 1;
      if (!sineFallOff(q.y, d, factor)) continue;
      const float lift = sinePull(q.x, q.z, s, r, h) * factor;
      if (lift == 0) continue;
      // (x, y + lift, z) back in the world is the point moved by the lift along the frame's y.
      addScaled(inPlace ? p : pulls.data[j], frame.up, lift);
    }
  }
  if (!inPlace) addPulls(list, pulls);
}

void SineTug::clearPulls() {
  for (Vec3<float>& pull : pulls) pull = {0, 0, 0};
}

void SineTug::update() {
  const int n = distance.value.count;
  fitLength(decay.value, n, 1);
  fitLength(xScale.value, n, 1);
}

void SimulSineTug::apply(M_<Vec3<float>>& list, int) {
  // One orientation pulls the points in place; several pull the unmoved points and add up.
  const bool inPlace = orientation.value.count == 1;
  if (!inPlace) startPulls(pulls, list.count);
  const float r = radius.value;
  for (int k = orientation.value.count - 1; k >= 0; --k) {
    const TugFrame frame(location.value, orientation.value.data[k]);
    const float h = distance.value[unsigned(k)];
    for (int j = list.count - 1; j >= 0; --j) {
      Vec3<float>& p = list.data[j];
      const Vec3<float> q = frame.toLocal(p);
      if (q.y < 0) continue;
      const float lift = sinePull(q.x, q.z, 1, r, h);
      if (lift == 0) continue;
      addScaled(inPlace ? p : pulls.data[j], frame.up, lift);
    }
  }
  if (!inPlace) addPulls(list, pulls);
}

namespace {

// The fall-off profile of a RadialTug's slope: cos(a + c t / r) + 1 over its height at the centre.
struct RadialProfile {
  explicit RadialProfile(float slope) : c(slope * kPi), a(kPi - c), height(std::cos(a) + 1) {}
  float weight(float t, float r) const {
    if (!(r > t) || !(height > 0)) return 0;
    return (std::cos(a + c * t / r) + 1) / height;
  }
  float c, a, height;
};

}  // namespace

float radialTugWeight(float slope, float t, float r) {
  return RadialProfile(slope).weight(t, r);
}

void RadialTug::apply(M_<Vec3<float>>& list, int) {
  for (int i = 0; i < location.value.count; ++i) {
    const Vec3<float> centre = location.value.data[i];
    const Vec3<float> move = displacement.value[unsigned(i)];
    if (i >= slope.value.count) throw &slope;
    const RadialProfile profile(slope.value.data[i]);
    const float r = radius.value[unsigned(i)];
    if (!(profile.height > 0)) continue;
    for (Vec3<float>& p : list) {
      const float dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
      const float t = std::sqrt(dx * dx + dy * dy + dz * dz);
      const float w = profile.weight(t, r);
      if (w == 0) continue;
      p.x += move.x * w;
      p.y += move.y * w;
      p.z += move.z * w;
    }
  }
}

void RadialTug::update() {
  fitLength(slope.value, displacement.value.count, 1);
}
