#pragma once

// Smoothed vertex normals of a triangle list. Every triangle adds its unit
// face normal, (p1 - p0) x (p2 - p0), once to each of its three corners,
// whatever its area; then each sum is made unit length (a zero sum stays
// zero). The mesh node, the indexed geometry and the model parts all smooth
// this way, each reading its corners from its own index layout.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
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

// Four vectors as their x, y and z columns, made unit length with the arithmetic of unitOrZero
// (sqrtps and divps round each lane as sqrtss and divss round one float).
inline void makeFourUnit(__m128& x, __m128& y, __m128& z) {
  const __m128 squares = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
  const __m128 length = _mm_sqrt_ps(squares);
  const __m128 scale = _mm_div_ps(_mm_set1_ps(1.0f), length);
  const __m128 isZero = _mm_cmpeq_ps(length, _mm_setzero_ps());
  x = _mm_andnot_ps(isZero, _mm_mul_ps(x, scale));
  y = _mm_andnot_ps(isZero, _mm_mul_ps(y, scale));
  z = _mm_andnot_ps(isZero, _mm_mul_ps(z, scale));
}

// Vectors held a batch at a time as three runs of floats, made unit length four at a time
// (makeFourUnit), so a smoothing of millions of triangles does not wait on one root and one
// division after another.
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
    for (int i = 0; i < n; i += 4) {
      __m128 vx = _mm_load_ps(x + i), vy = _mm_load_ps(y + i), vz = _mm_load_ps(z + i);
      makeFourUnit(vx, vy, vz);
      _mm_store_ps(x + i, vx);
      _mm_store_ps(y + i, vy);
      _mm_store_ps(z + i, vz);
    }
  }
};

// A unit face normal kept for its point's sum, to be added after the sums of an earlier run of
// triangles.
struct DeferredNormal {
  int point;
  float x, y, z;
};

// Sums the unit face normals of triangles into their corners' entries of sums, in the order the
// triangles are added, a batch at a time: the cross products, then the batch's unit vectors, then
// the sums. flush adds the last triangles. The corners must name points.
class FaceNormalSums {
 public:
  FaceNormalSums(const M_<Vec3<float>>& points, Vec3<float>* sums) : points_(points.data), sums_(sums) {}
  // Sums only the points ownedFirst .. ownedFirst + ownedCount - 1 in place; every other corner's
  // normal is appended to deferred, in order. Runs of triangles summed side by side each own the
  // points no other run uses, and their deferred lists are added afterwards in run order.
  FaceNormalSums(const M_<Vec3<float>>& points, Vec3<float>* sums, int ownedFirst, unsigned ownedCount,
                 M_<DeferredNormal>& deferred)
      : points_(points.data), sums_(sums), ownedFirst_(unsigned(ownedFirst)), ownedCount_(ownedCount),
        deferred_(&deferred) {}
  FaceNormalSums(const FaceNormalSums&) = delete;
  FaceNormalSums& operator=(const FaceNormalSums&) = delete;

  void add(int a, int b, int c) {
    int* abc = corners_ + 3 * size_;
    abc[0] = a;
    abc[1] = b;
    abc[2] = c;
    if (++size_ == kSize) flush();
  }

  void flush() {
    for (int j = 0; j < size_; ++j) {
      const int* t = corners_ + 3 * j;
      // The normal takes its corners the other way round.
      batch_.set(j, triangleCross(points_[t[0]], points_[t[2]], points_[t[1]]));
    }
    batch_.makeUnit(size_);
    addToSums();
    size_ = 0;
  }

 private:
  static constexpr int kSize = UnitVectorBatch::kSize;

  // The unit face normals of the batch's triangles into their corners' sums, x and y as one pair
  // of floats: fewer loads and stores for the sums that consecutive triangles share.
  void addToSums() {
    // Held in locals: the stores of the sums could otherwise change them.
    Vec3<float>* const sums = sums_;
    const int size = size_;
    const unsigned ownedFirst = ownedFirst_, ownedCount = ownedCount_;
    for (int j = 0; j < size; ++j) {
      const __m128 xy = _mm_unpacklo_ps(_mm_load_ss(batch_.x + j), _mm_load_ss(batch_.y + j));
      const __m128 z = _mm_load_ss(batch_.z + j);
      for (int k = 0; k < 3; ++k) {
        const int point = corners_[3 * j + k];
        if (unsigned(point) - ownedFirst >= ownedCount) {
          deferred_->append({point, batch_.x[j], batch_.y[j], batch_.z[j]});
          continue;
        }
        float* sum = &sums[point].x;
        __m64* pair = reinterpret_cast<__m64*>(sum);
        _mm_storel_pi(pair, _mm_add_ps(_mm_loadl_pi(_mm_setzero_ps(), pair), xy));
        _mm_store_ss(sum + 2, _mm_add_ss(_mm_load_ss(sum + 2), z));
      }
    }
  }

  const Vec3<float>* points_;
  Vec3<float>* sums_;
  unsigned ownedFirst_ = 0, ownedCount_ = ~0u;  // every point by default
  M_<DeferredNormal>* deferred_ = nullptr;
  int size_ = 0;
  UnitVectorBatch batch_{};
  int corners_[3 * kSize];
};

// Makes the vectors first .. end - 1 unit length (a zero vector stays zero).
inline void makeUnitBetween(Vec3<float>* vectors, int first, int end) {
  UnitVectorBatch batch{};
  for (; first < end; first += UnitVectorBatch::kSize) {
    const int n = std::min(UnitVectorBatch::kSize, end - first);
    for (int j = 0; j < n; ++j) batch.set(j, vectors[first + j]);
    batch.makeUnit(n);
    for (int j = 0; j < n; ++j) vectors[first + j] = batch.get(j);
  }
}

// Makes the entries of vectors from first on unit length (a zero vector stays zero).
inline void makeUnitFrom(M_<Vec3<float>>& vectors, int first) {
  makeUnitBetween(vectors.data, first, vectors.count);
}

// normals gets one entry per point, the entries from firstNormal on zero and those before it kept.
inline void clearNormalsFrom(const M_<Vec3<float>>& points, M_<Vec3<float>>& normals, int firstNormal) {
  const int kept = std::clamp(firstNormal, 0, std::min(normals.count, points.count));
  normals.count = kept;
  // Storage too short grows with resize, which clears what it adds; else one run clears the rest.
  if (unsigned(points.count) > normals.capacity) {
    normals.resize(points.count);
    return;
  }
  std::memset(static_cast<void*>(normals.data + kept), 0, sizeof(Vec3<float>) * std::size_t(points.count - kept));
  normals.count = points.count;
}

// normals gets one entry per point. The entries from firstNormal on are
// recomputed from the triangles firstTriangle up to triangleEnd; those before
// it are kept. corner(t, k) gives the point index of corner k of triangle t and
// throws when it names no point.
template <class Corner>
void computeVertexNormals(const M_<Vec3<float>>& points, int firstTriangle, int triangleEnd, Corner corner,
                          M_<Vec3<float>>& normals, int firstNormal = 0) {
  firstNormal = std::max(firstNormal, 0);
  clearNormalsFrom(points, normals, firstNormal);
  FaceNormalSums sums(points, normals.data);
  for (int t = std::max(firstTriangle, 0); t < triangleEnd; ++t) {
    const int a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
    sums.add(a, b, c);
  }
  sums.flush();
  makeUnitFrom(normals, firstNormal);
}
