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

// The world direction of the frame's local +y axis: the second row of the rotation.
Vec3<float> upOf(const Matrix& toWorld) {
  return {toWorld.m[4], toWorld.m[5], toWorld.m[6]};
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
    DeformerPlacement frame;
    frame.updatePlacement(location.value.data[i], orientation.value[unsigned(i)]);
    const float r = radius.value[unsigned(i)];
    const float h = distance.value[unsigned(i)];
    const float d = decay.value[unsigned(i)];
    const float s = 1 / xScale.value[unsigned(i)];
    const Vec3<float> up = upOf(frame.toWorld);
    for (int j = 0; j < list.count; ++j) {
      Vec3<float>& p = list.data[j];
      Vec3<float> q;
      Matrix::transformPoint(q, frame.toLocal, p.x, p.y, p.z);
      float factor = 1;
      if (!sineFallOff(q.y, d, factor)) continue;
      const float lift = sinePull(q.x, q.z, s, r, h) * factor;
      if (lift == 0) continue;
      if (inPlace) {
        Matrix::transformPoint(p, frame.toWorld, q.x, q.y + lift, q.z);
      } else {
        Vec3<float>& pull = pulls.data[j];
        pull.x += up.x * lift;
        pull.y += up.y * lift;
        pull.z += up.z * lift;
      }
    }
  }
  if (!inPlace) addPulls(list, pulls);
}

void SineTug::update() {
  const int n = distance.value.count;
  fitLength(decay.value, n, 1);
  fitLength(xScale.value, n, 1);
}

void SimulSineTug::apply(M_<Vec3<float>>& list, int) {
  startPulls(pulls, list.count);
  const float r = radius.value;
  for (int k = orientation.value.count - 1; k >= 0; --k) {
    DeformerPlacement frame;
    frame.updatePlacement(location.value, orientation.value.data[k]);
    const float h = distance.value[unsigned(k)];
    const Vec3<float> up = upOf(frame.toWorld);
    for (int j = list.count - 1; j >= 0; --j) {
      const Vec3<float>& p = list.data[j];
      Vec3<float> q;
      Matrix::transformPoint(q, frame.toLocal, p.x, p.y, p.z);
      if (q.y < 0) continue;
      const float lift = sinePull(q.x, q.z, 1, r, h);
      if (lift == 0) continue;
      Vec3<float>& pull = pulls.data[j];
      pull.x += up.x * lift;
      pull.y += up.y * lift;
      pull.z += up.z * lift;
    }
  }
  addPulls(list, pulls);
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
