// Fan and ear-clipping triangulation of polygon index lists, as corner positions.

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/parallel_chunks.h"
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

__m128i largerOf(__m128i a, __m128i b) {
  const __m128i greater = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}

__m128i smallerOf(__m128i a, __m128i b) {
  const __m128i greater = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}

// What one read of an index list tells: the triangles of its polygons' fans, and the range of its
// entries that are not terminators (lowest above highest when it has none).
struct FanCount {
  int triangles = 0;
  int lowest = INT_MAX, highest = -1;
};

// A fan has a triangle for each corner after its second, so an entry closes one when neither it
// nor the two before it is a terminator. Four entries at a time, as the lists of millions of
// polygons come through here. entries must start a polygon.
FanCount countFans(const int* const entries, const int count) {
  int i = 2;
  // Minus one in a lane for each entry that closes no triangle.
  __m128i closesNone = _mm_setzero_si128();
  // The lowest entry is found unsigned, so that terminators never lower it: as signed numbers with
  // their sign bits flipped.
  const __m128i signBit = _mm_set1_epi32(INT_MIN);
  __m128i lowestFlipped = _mm_set1_epi32(INT_MAX), highest = _mm_set1_epi32(-1);
  for (; i + 4 <= count; i += 4) {
    const __m128i entry = load4(entries + i);
    const __m128i three = _mm_or_si128(_mm_or_si128(entry, load4(entries + i - 1)), load4(entries + i - 2));
    closesNone = _mm_add_epi32(closesNone, _mm_srai_epi32(three, 31));
    lowestFlipped = smallerOf(lowestFlipped, _mm_xor_si128(entry, signBit));
    highest = largerOf(highest, entry);
  }
  alignas(16) int lanes[4], lowLanes[4], highLanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), closesNone);
  _mm_store_si128(reinterpret_cast<__m128i*>(lowLanes), _mm_xor_si128(lowestFlipped, signBit));
  _mm_store_si128(reinterpret_cast<__m128i*>(highLanes), highest);
  FanCount counted;
  counted.triangles = (i - 2) + lanes[0] + lanes[1] + lanes[2] + lanes[3];
  unsigned lowest = ~0u;
  int high = -1;
  auto take = [&](int entry) {
    lowest = std::min(lowest, unsigned(entry));
    high = std::max(high, entry);
  };
  for (int lane = 0; lane < 4; ++lane) {
    lowest = std::min(lowest, unsigned(lowLanes[lane]));
    high = std::max(high, highLanes[lane]);
  }
  for (int k = 0; k < std::min(count, 2); ++k) take(entries[k]);
  for (; i < count; ++i) {
    counted.triangles += (entries[i] | entries[i - 1] | entries[i - 2]) >= 0;
    take(entries[i]);
  }
  counted.lowest = int(std::min(lowest, unsigned(INT_MAX)));
  counted.highest = high;
  return counted;
}

// out sized for every polygon's fan (every entry is then written: a list long enough already skips
// resize's clearing).
int* sizeForTriangles(int triangles, M_<int>& out) {
  if (unsigned(3 * triangles) <= out.capacity)
    out.count = 3 * triangles;
  else
    out.resize(3 * triangles);
  return out.data;
}

int* sizeForFans(const M_<int>& list, M_<int>& out) {
  return sizeForTriangles(countFans(list.data, list.count).triangles, out);
}

// The fans of the polygons starting at entries[0] (a polygon start) up to entries[count] written to
// next, each triangle turned round when reversed, their face normals added to sums. False when an
// entry names no point: the sums stop there. Unchecked, every entry must name a point.
template <bool kChecked>
bool writeFansWithNormals(const int* const entries, const int count, const unsigned pointCount, const bool reversed,
                          int* next, FaceNormalSums& faceNormals) {
  // Fan entries are never negative, so one unsigned comparison finds an entry past the points.
  bool allNamePoints = true;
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
      if constexpr (kChecked)
        allNamePoints = allNamePoints && unsigned(first) < pointCount && unsigned(second) < pointCount &&
                        unsigned(third) < pointCount;
      if (allNamePoints) faceNormals.add(first, second, third);
    }
    start = end + 1;
  }
  return allNamePoints;
}

bool fanEntriesWithNormalsInOnePass(const M_<int>& list, const M_<Vec3<float>>& points, bool reversed,
                                    M_<int>& corners, M_<Vec3<float>>& normals) {
  clearNormalsFrom(points, normals, 0);
  int* next = sizeForFans(list, corners);
  FaceNormalSums faceNormals(points, normals.data);
  if (!writeFansWithNormals<true>(list.data, list.count, unsigned(points.count), reversed, next, faceNormals))
    return false;
  faceNormals.flush();
  makeUnitFrom(normals, 0);
  return true;
}

// Below this size a list is not split: the threads would cost more than they save.
constexpr size_t kEntriesPerChunk = size_t(1) << 16;

// The chunks a list of count entries is cut into: more than the pool has threads, so that a thread
// the system holds back leaves its share of the work to the others.
int chunksForList(int count) {
  const int threads = parallelChunkCount(size_t(std::max(count, 0)), kEntriesPerChunk);
  if (threads == 1) return 1;
  return int(std::min(size_t(4 * threads), size_t(count) / kEntriesPerChunk));
}

// A run of whole polygons of an index list, and what the passes over it learn.
struct PolygonRun {
  int first = 0, end = 0;  // list positions: a polygon's start, and the list's end or a polygon's start
  FanCount counted;
  int firstCorner = 0;  // where its fans start in the corner list
  int ownedFirst = 0;   // the points no other run names, summed in place
  unsigned ownedCount = 0;
  M_<DeferredNormal> deferred;  // the normals of its other corners, in triangle order

  bool names(int low, int high) const { return counted.lowest <= high && counted.highest >= low; }
};

// A convex set's fans and smoothed normals made over the worker pool, with every index and float
// what the one-pass way gives. The list is cut into runs of whole polygons. The first pass counts
// each run's triangles and finds the range of points it names. A run owns the points of its range
// that no other range covers. The second pass writes each run's fans at its place and sums their
// face normals: into the points the run owns directly (no other run adds to them, so they are
// finished there and then), the other corners' normals into a list of its own. The last pass, by
// slices of the points, adds those lists to the points no run owns in run order, so every sum
// adds its triangles in order, and makes those sums unit length.
class FannedSetInChunks {
 public:
  FannedSetInChunks(const M_<int>& list, const M_<Vec3<float>>& points, bool reversed, int chunks)
      : list_(list), points_(points), reversed_(reversed), runs_(size_t(chunks)) {
    cutIntoRuns();
  }

  // False, with the fans and normals unmade, when the one-pass way must make them instead: an entry
  // past the points (its error is found the one-pass way), or, when fallBack, runs sharing so many
  // points that most sums would wait for the deferred lists. The points are copied either way.
  bool run(M_<int>& corners, M_<Vec3<float>>& normals, M_<Vec3<float>>& pointCopy, bool fallBack) {
    const bool copyPoints = sizeCopy(pointCopy);
    auto copySlice = [&](int k) {
      const ChunkSlice slice = pointSlice(k);
      if (copyPoints)
        std::memcpy(static_cast<void*>(pointCopy.data + slice.first), points_.data + slice.first,
                    sizeof(Vec3<float>) * (slice.last - slice.first));
    };
    runChunks(chunks(), [&](int k) {
      PolygonRun& run = runs_[size_t(k)];
      run.counted = countFans(list_.data + run.first, run.end - run.first);
    });
    const bool named = allEntriesNamePoints();
    if (named) ownPoints();
    if (!named || (fallBack && !mostPointsOwned())) {
      for (int k = 0; k < chunks(); ++k) copySlice(k);
      return false;
    }
    sizeNormals(normals);
    const std::vector<ChunkSlice> unowned = unownedPoints();
    int* const first = placeRuns(corners);
    // A run's own sums are final once its fans are summed: they are cleared, summed and made unit
    // length in one go, while cached. The runs counted last go first, while their part of the list
    // may still be cached too.
    runChunks(chunks(), [&](int k) {
      PolygonRun& run = runs_[size_t(chunks() - 1 - k)];
      const int ownedEnd = run.ownedFirst + int(run.ownedCount);
      clear(normals.data, run.ownedFirst, ownedEnd);
      eachUnowned(unowned, k, [&](int from, int to) { clear(normals.data, from, to); });
      FaceNormalSums sums(points_, normals.data, run.ownedFirst, run.ownedCount, run.deferred);
      writeFansWithNormals<false>(list_.data + run.first, run.end - run.first, unsigned(points_.count),
                                  reversed_, first + run.firstCorner, sums);
      sums.flush();
      makeUnitBetween(normals.data, run.ownedFirst, ownedEnd);
      copySlice(k);
    });
    // Every deferred normal belongs to a point no run owns. Few are finished here at once: waking
    // the threads again would cost more.
    auto finishUnowned = [&](int k) {
      eachUnowned(unowned, k, [&](int from, int to) {
        addDeferredBetween(normals.data, from, to);
        makeUnitBetween(normals.data, from, to);
      });
    };
    if (16 * deferredCount() < size_t(corners.count)) {
      for (const PolygonRun& run : runs_) addDeferred(run.deferred, normals.data);
      for (const ChunkSlice& stretch : unowned) makeUnitBetween(normals.data, int(stretch.first), int(stretch.last));
    } else
      runChunks(chunks(), finishUnowned);
    return true;
  }

 private:
  int chunks() const { return int(runs_.size()); }
  ChunkSlice pointSlice(int k) const { return chunkSlice(size_t(points_.count), chunks(), k); }

  // Equal shares of the list, each boundary moved on to the next polygon's start.
  void cutIntoRuns() {
    const int* const entries = list_.data;
    int at = 0;
    for (int k = 0; k < chunks(); ++k) {
      PolygonRun& run = runs_[size_t(k)];
      run.first = at;
      at = std::max(at, int(chunkSlice(size_t(list_.count), chunks(), k).last));
      while (at < list_.count && entries[at - 1] >= 0) ++at;
      run.end = at;
    }
  }

  // One entry per point, left as it is: the fan pass clears every entry.
  void sizeNormals(M_<Vec3<float>>& normals) const {
    if (unsigned(points_.count) > normals.capacity) normals.resize(points_.count);
    normals.count = points_.count;
  }

  static void clear(Vec3<float>* vectors, int first, int end) {
    if (end > first) std::memset(static_cast<void*>(vectors + first), 0, sizeof(Vec3<float>) * size_t(end - first));
  }

  // The stretches of points no run owns, in order.
  std::vector<ChunkSlice> unownedPoints() const {
    std::vector<ChunkSlice> owned;
    for (const PolygonRun& run : runs_)
      if (run.ownedCount) owned.push_back({size_t(run.ownedFirst), size_t(run.ownedFirst) + run.ownedCount});
    std::sort(owned.begin(), owned.end(), [](const ChunkSlice& a, const ChunkSlice& b) { return a.first < b.first; });
    std::vector<ChunkSlice> unowned;
    size_t at = 0;
    for (const ChunkSlice& slice : owned) {
      if (slice.first > at) unowned.push_back({at, slice.first});
      at = slice.last;
    }
    if (at < size_t(points_.count)) unowned.push_back({at, size_t(points_.count)});
    return unowned;
  }

  // work(from, to) for every stretch of unowned points within chunk k's slice of the points.
  template <class Work>
  void eachUnowned(const std::vector<ChunkSlice>& unowned, int k, Work work) const {
    const ChunkSlice slice = pointSlice(k);
    for (const ChunkSlice& stretch : unowned) {
      const size_t from = std::max(stretch.first, slice.first), to = std::min(stretch.last, slice.last);
      if (from < to) work(int(from), int(to));
    }
  }

  // Whether the points still need copying: a copy that needs new storage is made as assignment
  // makes it.
  bool sizeCopy(M_<Vec3<float>>& pointCopy) const {
    if (pointCopy.capacity < points_.capacity || !points_.data) {
      pointCopy = points_;
      return false;
    }
    pointCopy.count = points_.count;
    return true;
  }

  bool allEntriesNamePoints() const {
    for (const PolygonRun& run : runs_)
      if (run.counted.highest >= points_.count) return false;
    return true;
  }

  // Each run owns the part of its range of points that no other run's range covers (one interval:
  // where another range cuts it in two, the larger side).
  void ownPoints() {
    for (PolygonRun& run : runs_) {
      int low = run.counted.lowest, high = run.counted.highest;
      for (const PolygonRun& other : runs_) {
        if (&other == &run || low > high || !other.names(low, high)) continue;
        const int otherLow = other.counted.lowest, otherHigh = other.counted.highest;
        if (otherLow <= low && otherHigh >= high)
          high = low - 1;
        else if (otherLow <= low)
          low = otherHigh + 1;
        else if (otherHigh >= high)
          high = otherLow - 1;
        else if (otherLow - low >= high - otherHigh)
          high = otherLow - 1;
        else
          low = otherHigh + 1;
      }
      run.ownedFirst = std::max(low, 0);
      run.ownedCount = high >= low ? unsigned(high - low + 1) : 0;
    }
  }

  // Whether the runs own at least three quarters of the points their ranges span.
  bool mostPointsOwned() const {
    size_t owned = 0, spanned = 0;
    for (const PolygonRun& run : runs_) {
      owned += run.ownedCount;
      if (run.counted.highest >= run.counted.lowest)
        spanned += size_t(run.counted.highest - run.counted.lowest) + 1;
    }
    return 4 * owned >= 3 * spanned;
  }

  size_t deferredCount() const {
    size_t count = 0;
    for (const PolygonRun& run : runs_) count += size_t(run.deferred.count);
    return count;
  }

  // Gives every run its place in the corner list and sizes the list; returns its first corner.
  int* placeRuns(M_<int>& corners) {
    int triangles = 0;
    for (PolygonRun& run : runs_) {
      run.firstCorner = 3 * triangles;
      triangles += run.counted.triangles;
    }
    return sizeForTriangles(triangles, corners);
  }

  static void addDeferred(const DeferredNormal& normal, Vec3<float>* sums) {
    Vec3<float>& sum = sums[normal.point];
    sum = {sum.x + normal.x, sum.y + normal.y, sum.z + normal.z};
  }

  static void addDeferred(const M_<DeferredNormal>& deferred, Vec3<float>* sums) {
    for (const DeferredNormal& normal : deferred) addDeferred(normal, sums);
  }

  // The deferred normals of the points first .. end - 1, run after run: a run's deferred points lie
  // in its range, so only the runs whose ranges meet the slice are read.
  void addDeferredBetween(Vec3<float>* sums, int first, int end) const {
    for (const PolygonRun& run : runs_) {
      if (!run.deferred.count || !run.names(first, end - 1)) continue;
      for (const DeferredNormal& normal : run.deferred)
        if (normal.point >= first && normal.point < end) addDeferred(normal, sums);
    }
  }

  const M_<int>& list_;
  const M_<Vec3<float>>& points_;
  const bool reversed_;
  std::vector<PolygonRun> runs_;
};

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
                           M_<Vec3<float>>& normals, M_<Vec3<float>>& pointCopy, int chunks) {
  const bool automatic = chunks <= 0;
  if (automatic) chunks = chunksForList(list.count);
  if (chunks > 1 && list.count >= chunks) {
    // The points are copied whether or not the chunks go on to the fans.
    FannedSetInChunks fanned(list, points, reversed, chunks);
    return fanned.run(corners, normals, pointCopy, automatic) ||
           fanEntriesWithNormalsInOnePass(list, points, reversed, corners, normals);
  }
  pointCopy = points;
  return fanEntriesWithNormalsInOnePass(list, points, reversed, corners, normals);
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
