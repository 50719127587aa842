#pragma once

// Smoothed vertex normals of a triangle list. Every triangle adds its unit
// face normal, (p1 - p0) x (p2 - p0), once to each of its three corners,
// whatever its area; then each sum is made unit length (a zero sum stays
// zero). The mesh node, the indexed geometry and the model parts all smooth
// this way, each reading its corners from its own index layout.

#include <algorithm>
#include <cmath>
#include <immintrin.h>

#include "core/array.h"
#include "core/values.h"

// The unit vector of v, or (0, 0, 0) for the zero vector (Vec3<float>::normalize). Inline, as the
// smoothing below runs it once per point and per triangle of meshes of millions.
inline Vec3<float> unitOrZero(const Vec3<float>& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0) return {0, 0, 0};
  const float scale = 1.0f / length;
  return {v.x * scale, v.y * scale, v.z * scale};
}

// (p2 - p0) x (p1 - p0).
inline Vec3<float> triangleCross(const Vec3<float>& p0, const Vec3<float>& p1, const Vec3<float>& p2) {
  const Vec3<float> a{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
  const Vec3<float> b{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector of (p2 - p0) x (p1 - p0), or (0, 0, 0) for a degenerate triangle
// (triangleNormal).
inline Vec3<float> unitTriangleNormal(const Vec3<float>& p0, const Vec3<float>& p1, const Vec3<float>& p2) {
  return unitOrZero(triangleCross(p0, p1, p2));
}

// Vectors held a batch at a time as three runs of floats, made unit length four at a time with the
// arithmetic of unitOrZero (sqrtps and divps round each lane as sqrtss and divss round one float),
// so a smoothing of millions of triangles does not wait on one root and one division after another.
struct UnitVectorBatch {
  static constexpr int kSize = 256;
  alignas(16) float x[kSize];
  alignas(16) float y[kSize];
  alignas(16) float z[kSize];

  void set(int i, const Vec3<float>& v) {
    x[i] = v.x;
    y[i] = v.y;
    z[i] = v.z;
  }
  Vec3<float> get(int i) const { return {x[i], y[i], z[i]}; }

  // The first n vectors, n rounded up to a multiple of four.
  void makeUnit(int n) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    for (int i = 0; i < n; i += 4) {
      const __m128 vx = _mm_load_ps(x + i), vy = _mm_load_ps(y + i), vz = _mm_load_ps(z + i);
      const __m128 squares = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz));
      const __m128 length = _mm_sqrt_ps(squares);
      const __m128 scale = _mm_div_ps(one, length);
      const __m128 isZero = _mm_cmpeq_ps(length, zero);
      _mm_store_ps(x + i, _mm_andnot_ps(isZero, _mm_mul_ps(vx, scale)));
      _mm_store_ps(y + i, _mm_andnot_ps(isZero, _mm_mul_ps(vy, scale)));
      _mm_store_ps(z + i, _mm_andnot_ps(isZero, _mm_mul_ps(vz, scale)));
    }
  }
};

// normals gets one entry per point. The entries from firstNormal on are
// recomputed from the triangles firstTriangle up to triangleEnd; those before
// it are kept. corner(t, k) gives the point index of corner k of triangle t and
// throws when it names no point.
template <class Corner>
void computeVertexNormals(const M_<Vec3<float>>& points, int firstTriangle, int triangleEnd, Corner corner,
                          M_<Vec3<float>>& normals, int firstNormal = 0) {
  // resize clears the entries it adds; only those already there are cleared here.
  const int keptCount = std::min(normals.count, points.count);
  normals.resize(points.count);
  firstNormal = std::max(firstNormal, 0);
  for (int i = firstNormal; i < keptCount; ++i) normals.data[i] = {};
  UnitVectorBatch batch{};
  int corners[3 * UnitVectorBatch::kSize];
  for (int first = std::max(firstTriangle, 0); first < triangleEnd; first += UnitVectorBatch::kSize) {
    const int n = std::min(UnitVectorBatch::kSize, triangleEnd - first);
    for (int j = 0; j < n; ++j) {
      int* abc = corners + 3 * j;
      for (int k = 0; k < 3; ++k) abc[k] = corner(first + j, k);
      // The normal takes its corners the other way round.
      batch.set(j, triangleCross(points.data[abc[0]], points.data[abc[2]], points.data[abc[1]]));
    }
    batch.makeUnit(n);
    for (int j = 0; j < n; ++j) {
      const Vec3<float> faceNormal = batch.get(j);
      for (int k = 0; k < 3; ++k) {
        Vec3<float>& sum = normals.data[corners[3 * j + k]];
        sum.x += faceNormal.x;
        sum.y += faceNormal.y;
        sum.z += faceNormal.z;
      }
    }
  }
  for (int first = firstNormal; first < normals.count; first += UnitVectorBatch::kSize) {
    const int n = std::min(UnitVectorBatch::kSize, normals.count - first);
    for (int j = 0; j < n; ++j) batch.set(j, normals.data[first + j]);
    batch.makeUnit(n);
    for (int j = 0; j < n; ++j) normals.data[first + j] = batch.get(j);
  }
}
