// Fan and ear-clipping triangulation of polygon index lists, as corner positions.

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/debug_log.h"
#include "core/vertex_normals.h"
#include "sceneio/mesh_conversion.h"

namespace {

__m128i load4(const int* entries) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
}

struct Point2 {
  double x = 0;
  double y = 0;
};

double cross(const Point2& origin, const Point2& a, const Point2& b) {
  return (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
}

// The end (exclusive) of the polygon that starts at start: its terminator or the list's end.
int polygonEnd(const M_<int>& list, int start) {
  int end = start;
  while (end < list.count && list.data[end] >= 0) ++end;
  return end;
}

void appendFan(int start, int end, M_<int>& cornerPositions) {
  for (int k = start + 2; k < end; ++k) cornerPositions.append(start).append(k - 1).append(k);
}

const Vec3<float>& pointAt(const M_<Vec3<float>>& points, int index) {
  if (index >= points.count)
    throw MeshConversionError{String("coordinate index ") + String(index) + " is past the " +
                              String(points.count) + " coordinates"};
  return points.data[index];
}

// The polygon's normal by Newell's sum: it points the way the polygon turns counter-clockwise,
// whatever its shape; zero for a polygon whose points lie on one line.
Vec3<double> newellNormal(const M_<Vec3<float>>& points, const M_<int>& list, int start, int end) {
  Vec3<double> n;
  for (int k = start; k < end; ++k) {
    const Vec3<float>& a = pointAt(points, list.data[k]);
    const Vec3<float>& b = pointAt(points, list.data[k + 1 < end ? k + 1 : start]);
    n.x += (double(a.y) - b.y) * (double(a.z) + b.z);
    n.y += (double(a.z) - b.z) * (double(a.x) + b.x);
    n.z += (double(a.x) - b.x) * (double(a.y) + b.y);
  }
  return n;
}

// The polygon's points in a plane across its normal, so that it turns counter-clockwise there.
bool projectPolygon(const M_<Vec3<float>>& points, const M_<int>& list, int start, int end,
                    M_<Point2>& flat) {
  Vec3<double> n = newellNormal(points, list, start, end);
  double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (!(length > 1e-20)) return false;
  n = {n.x / length, n.y / length, n.z / length};
  // u: any direction across n; v = n x u, so (u, v, n) is right-handed.
  Vec3<double> helper = std::fabs(n.x) < 0.9 ? Vec3<double>{1, 0, 0} : Vec3<double>{0, 1, 0};
  Vec3<double> u{helper.y * n.z - helper.z * n.y, helper.z * n.x - helper.x * n.z,
                 helper.x * n.y - helper.y * n.x};
  double uLength = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
  u = {u.x / uLength, u.y / uLength, u.z / uLength};
  Vec3<double> v{n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
  flat.resize(0);
  for (int k = start; k < end; ++k) {
    const Vec3<float>& p = points.data[list.data[k]];
    flat.append({p.x * u.x + p.y * u.y + p.z * u.z, p.x * v.x + p.y * v.y + p.z * v.z});
  }
  return true;
}

bool samePoint(const Point2& a, const Point2& b) {
  return a.x == b.x && a.y == b.y;
}

// Inside or on the edges of the counter-clockwise triangle a b c.
bool insideTriangle(const Point2& a, const Point2& b, const Point2& c, const Point2& p) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Whether the corner at ring position i (with its ring neighbours) is an ear: it turns
// counter-clockwise, and no other remaining corner lies in its triangle.
bool isEar(const M_<Point2>& flat, const M_<int>& ring, int i) {
  const int n = ring.count;
  const Point2& a = flat.data[ring.data[(i + n - 1) % n]];
  const Point2& b = flat.data[ring.data[i]];
  const Point2& c = flat.data[ring.data[(i + 1) % n]];
  if (!(cross(a, b, c) > 0)) return false;
  for (int k = 0; k < n; ++k) {
    const Point2& p = flat.data[ring.data[k]];
    if (samePoint(p, a) || samePoint(p, b) || samePoint(p, c)) continue;
    if (insideTriangle(a, b, c, p)) return false;
  }
  return true;
}

// Clips ears off the polygon [start, end) of the list; false when a whole round of the ring
// found no ear, with the triangles found so far taken back.
bool clipEars(const M_<Point2>& flat, int start, int end, M_<int>& cornerPositions) {
  const int firstCorner = cornerPositions.count;
  M_<int> ring;
  for (int k = 0; k < end - start; ++k) ring.append(k);
  int i = 0;
  int tried = 0;
  while (ring.count > 3) {
    if (tried == ring.count) {
      cornerPositions.resize(firstCorner);
      return false;
    }
    i %= ring.count;
    if (!isEar(flat, ring, i)) {
      ++i;
      ++tried;
      continue;
    }
    const int n = ring.count;
    cornerPositions.append(start + ring.data[(i + n - 1) % n])
        .append(start + ring.data[i])
        .append(start + ring.data[(i + 1) % n]);
    for (int k = i; k + 1 < n; ++k) ring.data[k] = ring.data[k + 1];
    ring.resize(n - 1);
    tried = 0;
  }
  cornerPositions.append(start + ring.data[0]).append(start + ring.data[1]).append(start + ring.data[2]);
  return true;
}

// The number of triangles of every polygon's fan: a fan has a triangle for each corner after its
// second, so an entry closes one when neither it nor the two before it is a terminator. Four
// entries at a time, as the lists of millions of polygons come through here.
int fanTriangleCount(const M_<int>& list) {
  const int* const entries = list.data;
  const int count = list.count;
  int i = 2;
  // Minus one in a lane for each entry that closes no triangle.
  __m128i closesNone = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    const __m128i three = _mm_or_si128(_mm_or_si128(load4(entries + i), load4(entries + i - 1)), load4(entries + i - 2));
    closesNone = _mm_add_epi32(closesNone, _mm_srai_epi32(three, 31));
  }
  alignas(16) int lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), closesNone);
  int triangles = (i - 2) + lanes[0] + lanes[1] + lanes[2] + lanes[3];
  for (; i < count; ++i) triangles += (entries[i] | entries[i - 1] | entries[i - 2]) >= 0;
  return triangles;
}

// out sized for every polygon's fan (every entry is then written: a list long enough already skips
// resize's clearing).
int* sizeForFans(const M_<int>& list, M_<int>& out) {
  const int triangles = fanTriangleCount(list);
  if (unsigned(3 * triangles) <= out.capacity)
    out.count = 3 * triangles;
  else
    out.resize(3 * triangles);
  return out.data;
}

// Every polygon's fan, sized once and filled in place (face sets of millions of polygons come
// through here): corner(position) gives what is written for the corner at that list position.
template <class Corner>
void fillFans(const M_<int>& list, M_<int>& out, Corner corner) {
  int* next = sizeForFans(list, out);
  for (int start = 0; start < list.count;) {
    const int end = polygonEnd(list, start);
    for (int k = start + 2; k < end; ++k, next += 3) {
      next[0] = corner(start);
      next[1] = corner(k - 1);
      next[2] = corner(k);
    }
    start = end + 1;
  }
}

}  // namespace

void triangulateFan(const M_<int>& list, M_<int>& cornerPositions) {
  fillFans(list, cornerPositions, [](int position) { return position; });
}

int fanEntries(const M_<int>& list, M_<int>& corners) {
  int largest = -1;
  fillFans(list, corners, [&](int position) {
    largest = std::max(largest, list.data[position]);
    return list.data[position];
  });
  return largest;
}

bool fanEntriesWithNormals(const M_<int>& list, const M_<Vec3<float>>& points, bool reversed, M_<int>& corners,
                           M_<Vec3<float>>& normals) {
  clearNormalsFrom(points, normals, 0);
  int* next = sizeForFans(list, corners);
  // The list's entries are read into locals once: the stores of corners could otherwise change them.
  const int* const entries = list.data;
  const int count = list.count;
  const unsigned pointCount = unsigned(points.count);
  // Fan entries are never negative, so one unsigned comparison finds an entry past the points.
  bool allNamePoints = true;
  FaceNormalSums faceNormals(points, normals.data);
  // The corners go to the normals from locals, not read back from the stores just made: a read of
  // two of them at once cannot be served by the stores in flight and waits for them to land.
  for (int start = 0; start < count;) {
    int end = start;
    while (end < count && entries[end] >= 0) ++end;
    const int first = entries[start];
    for (int k = start + 2; k < end; ++k, next += 3) {
      int second = entries[k - 1], third = entries[k];
      if (reversed) std::swap(second, third);
      next[0] = first;
      next[1] = second;
      next[2] = third;
      allNamePoints = allNamePoints && unsigned(first) < pointCount && unsigned(second) < pointCount &&
                      unsigned(third) < pointCount;
      if (allNamePoints) faceNormals.add(first, second, third);
    }
    start = end + 1;
  }
  if (!allNamePoints) return false;
  faceNormals.flush();
  makeUnitFrom(normals, 0);
  return true;
}

void triangulatePolygon(const M_<Vec3<float>>& points, const M_<int>& list, M_<int>& cornerPositions) {
  cornerPositions.resize(0);
  M_<Point2> flat;
  for (int start = 0; start < list.count;) {
    const int end = polygonEnd(list, start);
    if (end - start > 3) {
      const bool clipped =
          projectPolygon(points, list, start, end, flat) && clipEars(flat, start, end, cornerPositions);
      if (!clipped) {
        appendDebugLog(String("A polygon of ") + String(end - start) +
                       " corners has no ear to clip: it is drawn as a fan");
        appendFan(start, end, cornerPositions);
      }
    } else {
      appendFan(start, end, cornerPositions);
    }
    start = end + 1;
  }
}
