/*
 * Pairs vertices and triangles across x = 0 and moves points with a smooth radial falloff. Vertex
 * pairs are not stored: they are searched anew from the current positions on each call, so a twin
 * that has drifted by even one rounding step is no longer found. findMirrorTriangle builds on
 * findMirrorVertex, while both soft moves take their weights from TugFalloff.
 */
#include "view/part_mirror.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "view/vertex_edit_stand_ins.h"

namespace {

constexpr float kOnPlane = 0.000001f;

// An x of 0 becomes -0, which compares equal to 0, so a vertex on the plane can be found as its
// own twin.
Vec3<float> mirrored(const Vec3<float>& p) {
  return {-p.x, p.y, p.z};
}

// The last vertex exactly at p, or -1.
int findVertexExact(const M_<Vec3<float>>& list, const Vec3<float>& p) {
  for (int i = list.count - 1; i >= 0; --i)
    if (list.data[i] == p) return i;
  return -1;
}

float distance(const Vec3<float>& a, const Vec3<float>& b) {
  const Vec3<float> d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

MirrorVertex findMirrorVertex(Art& part, int i) {
  if (!part.mirror.value || i < 0 || i >= part.coord.value.count) return {};
  Art& holder = part.mirrorPartner ? *part.mirrorPartner : part;
  const int j = findVertexExact(holder.coord.value, mirrored(part.coord.value.data[i]));
  return j < 0 ? MirrorVertex{} : MirrorVertex{&holder, j};
}

// Has to run before the caller writes vertex i, because the twin is looked up from the old
// position: moving (2, 1, 0) to (3, 1, 0) finds the vertex at (-2, 1, 0) and puts it at (-3, 1,
// 0). The position may come back with x set to 0, so the caller must store it after the call.
void mirrorPartVertex(Art& part, int i, Vec3<float>& position) {
  if (!part.mirror.value || i < 0 || i >= part.coord.value.count) return;
  const Vec3<float> p = part.coord.value.data[i];
  if (part.mirrorPartner) {
    M_<Vec3<float>>& coords = part.mirrorPartner->coord.value;
    if (const int j = findVertexExact(coords, mirrored(p)); j >= 0) coords.data[j] = mirrored(position);
    return;
  }
  if (hasLeftRightSideName(part)) return;
  if (std::fabs(p.x) < kOnPlane) {
    position.x = 0;
    return;
  }
  M_<Vec3<float>>& coords = part.coord.value;
  if (const int j = findVertexExact(coords, mirrored(p)); j >= 0) coords.data[j] = mirrored(position);
}

std::optional<MirrorTriangle> findMirrorTriangle(Art& holder, int triangle) {
  if (triangle < 0 || triangle >= holder.triangles.count || !holder.model) return std::nullopt;
  const S_Triangle& picked = holder.triangles.data[triangle];
  MirrorVertex twin[3];
  for (int k = 0; k < 3; ++k) {
    // A corner may belong to another part than holder, so each twin is looked up through the
    // corner's own owner; one missing twin rules out the triangle.
    const S_Corner& c = picked.corners[k];
    if (!c.owner) return std::nullopt;
    twin[k] = findMirrorVertex(*c.owner, c.vertex);
    if (!twin[k].holder) return std::nullopt;
  }
  auto is = [](const S_Corner& c, const MirrorVertex& v) {
    return c.owner == v.holder && c.vertex == v.index;
  };
  const M_<Art*>& parts = holder.model->flatParts;
  for (int p = parts.count - 1; p >= 0; --p) {
    Art& part = *parts.data[p];
    for (int t = part.triangles.count - 1; t >= 0; --t) {
      const S_Triangle& candidate = part.triangles.data[t];
      // Mirroring reverses the winding: corner 0 stays, corners 1 and 2 swap.
      if (is(candidate.corners[0], twin[0]) && is(candidate.corners[2], twin[1]) &&
          is(candidate.corners[1], twin[2]))
        return MirrorTriangle{&part, t, {0, 2, 1}};
    }
  }
  return std::nullopt;
}

// The angle k_ * d / r_ + c0_ reaches pi at d = r, where the cosine is -1 and the weight 0. With s
// = 1, c0_ is 0 and the divisor 2, so half the radius weighs (0 + 1) / 2 = 0.5. The initialisers
// rely on the members' declaration order.
TugFalloff::TugFalloff(float r, float s)
    : r_(r), k_(s * std::numbers::pi_v<float>), c0_(std::numbers::pi_v<float> - k_), denominator_(std::cos(c0_) + 1) {
  int exponent = 0;
  // frexp returns exactly 0.5 only for a positive power of two; s = 1 gives a divisor of 2, whose
  // reciprocal is exact.
  exactScale_ = std::frexp(denominator_, &exponent) == 0.5f;
  scale_ = exactScale_ ? 1 / denominator_ : 0;
}

float tugFalloff(float d, float r, float s) {
  return TugFalloff(r, s).weight(d);
}

void softMove(const Vec3<float>& c, const Vec3<float>& d, float r, float s, M_<Vec3<float>>& points) {
  const TugFalloff falloff(r, s);
  const Vec3<float> grab = c, move = d;
  for (int i = points.count - 1; i >= 0; --i) {
    Vec3<float>& p = points.data[i];
    const float at = distance(p, grab);
    // Past the radius the cosine would rise again and pull far points along, so they are skipped.
    if (!(at < r)) continue;
    const float w = falloff.weight(at);
    p = {p.x + move.x * w, p.y + move.y * w, p.z + move.z * w};
  }
}

void softMoveMirrored(const Vec3<float>& c1, const Vec3<float>& c2, const Vec3<float>& d1,
                      const Vec3<float>& d2, float r, float s, M_<Vec3<float>>& points) {
  const TugFalloff falloff(r, s);
  // Copies, so that writing a point never makes the loop read the grabs and moves again.
  const Vec3<float> positiveGrab = c1, negativeGrab = c2, positiveMove = d1, negativeMove = d2;
  for (int i = points.count - 1; i >= 0; --i) {
    Vec3<float>& p = points.data[i];
    const bool negative = p.x < 0;
    const Vec3<float>& c = negative ? negativeGrab : positiveGrab;
    const Vec3<float>& d = negative ? negativeMove : positiveMove;
    const float at = distance(p, c);
    if (!(at < r)) continue;
    const float w = falloff.weight(at);
    // A point on the plane keeps x = 0, so the two halves stay joined there.
    const float x = p.x == 0 ? 0 : p.x + d.x * w;
    p = {x, p.y + d.y * w, p.z + d.z * w};
  }
}
