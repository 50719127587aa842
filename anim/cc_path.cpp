// A path animation along a chain of circular arcs: the point at a fraction of the chain's length,
// carried through the same segment bends as the arc-chain bend effect, with the rotation that
// follows the bends.

#include <cmath>
#include <numbers>

#include "anim/path_tracks.h"

namespace {

struct PathBend {
  bool reached = false;
  Vec3<float> point;
  float turned = 0;  // about (0, -1, 0)
};

// One segment of the bend, from y0 to y1, turning by angle in a frame turned about y by yAngle.
void bendPathPoint(PathBend& bend, float y0, float y1, float angle, float yAngle) {
  Vec3<float>& p = bend.point;
  p = Rotation{0, 1, 0, yAngle}.rotateVector(p);
  const float d = y1 - y0;
  if (d == 0) {
    p.y -= y0;
    p = Rotation{0, 0, 1, angle}.rotateVector(p);
    p.y += y0;
  } else if (angle == 0) {
    // A straight segment moves nothing; it is reached all the same.
    bend.reached = bend.reached || p.y >= y0;
  } else {
    const float r = d / angle;
    if (bend.reached) {
      const float x = p.x;
      p.x = (x + r) * std::cos(angle) - r - std::sin(angle) * (p.y - y1);
      p.y = std::cos(angle) * (p.y - y1) + y0 + std::sin(angle) * (x + r);
      bend.turned += angle;
    } else if (p.y >= y0) {
      bend.reached = true;
      const float partial = (p.y - y0) / d * angle;
      Vec3<float> q = Rotation{0, 0, 1, partial}.rotateVector({p.x + r, 0, p.z});
      p = {q.x - r, q.y + y0, q.z};
      bend.turned = partial;
    }
  }
  p = Rotation{0, -1, 0, yAngle}.rotateVector(p);
}

}  // namespace

void CCPath::evaluatePath() {
  M_<float>& d = distance.value;
  const int n = curve.value.count;
  float total = 0;
  for (float length : d) total += length;
  PathBend bend;
  bend.point = {0, set_fraction.value * total, 0};
  for (int seg = n - 2; seg >= 1; --seg) {
    float from = 0, twist = 0;
    for (int k = 0; k < seg; ++k) from += d[unsigned(k)];
    for (int k = 0; k <= seg; ++k) twist += zAngle.value[unsigned(k)];
    bendPathPoint(bend, from, from + d[unsigned(seg)], curve.value[unsigned(seg + 1)], twist);
  }
  if (n >= 2) bendPathPoint(bend, 0, d[0], curve.value[1], zAngle.value[0]);

  Vec3<float> p = Rotation{1, 0, 0, std::numbers::pi_v<float> / 2}.rotateVector(bend.point);
  p = orientation.value.rotateVector(p);
  p = {p.x + location.value.x, p.y + location.value.y, p.z + location.value.z};
  Rotation along{0, -1, 0, bend.turned}, result;
  Rotation::combineInto(orientation.value, along, result);
  rot_changed.setAndRoute(result);
  pos_changed.setAndRoute(p);
  fraction_changed.setAndRoute(set_fraction.value);
}
