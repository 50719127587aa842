// TransferBCyl: the cylinder selection, the move of the selected vertices and the height layout of
// the destination's vertex groups.

#include "edits/transfer_bcyl.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "edits/part_corners.h"
#include "model/art.h"
#include "model/quiltex.h"

TransferBCyl::TransferBCyl() {
  setFields(&location, &orientation, &height, &radius, &indexPosition, &insert, &groupingHeight, &numOfGroups,
            &group, &vertex, &in, &source, &dest, &setup);
}

void TransferBCyl::selectAgain() {
  in.set(true);
}

void TransferBCyl::setSource(const Ptr<Node>& node) {
  source.value = asPart(node.get()) ? node : Ptr<Node>();
  selectAgain();
}

void TransferBCyl::setDest(const Ptr<Node>& node) {
  dest.value = asPart(node.get()) ? node : Ptr<Node>();
  selectAgain();
}

bool TransferBCyl::usesPart(Art* target, M_<Art*>&) {
  return target && (source.value.get() == target || dest.value.get() == target);
}

namespace {

// Translation by minus location, then the inverse turn of orientation (a zero axis turns nothing).
Matrix cylinderFrame(const Vec3<float>& location, const Rotation& orientation) {
  Matrix shift, turn, frame;
  shift.setTranslation(-location.x, -location.y, -location.z);
  const float length = std::sqrt(orientation.x * orientation.x + orientation.y * orientation.y +
                                 orientation.z * orientation.z);
  if (length > 0)
    turn.setRotation(orientation.x / length, orientation.y / length, orientation.z / length,
                     -orientation.angle);
  Matrix::multiply(frame, shift, turn);
  return frame;
}

bool insideCylinder(const Vec3<float>& p, float radius, float height) {
  return p.x >= -radius && p.x <= radius && p.y >= 0 && p.y <= height && p.z >= -radius && p.z <= radius &&
         std::sqrt(p.x * p.x + p.z * p.z) <= radius;
}

// The stored list names each source vertex at most once.
void checkStoredSelection(M_<int>& list, int sourceVertices) {
  std::vector<bool> seen(size_t(sourceVertices), false);
  for (const int v : list) {
    if (v < 0 || v >= sourceVertices || seen[size_t(v)]) throw &list;
    seen[size_t(v)] = true;
  }
}

// The holder may keep the triangle: no corner owner comes before it and it owns a corner.
bool holdsByRule(const S_Triangle& triangle, const Art& holder) {
  bool ownsOne = false;
  for (const S_Corner& corner : triangle.corners) {
    if (corner.owner->flatIndex < holder.flatIndex) return false;
    ownsOne = ownsOne || corner.owner == &holder;
  }
  return ownsOne;
}

// Four consecutive points as their x, y and z columns.
struct FourPoints {
  __m128 x, y, z;
  explicit FourPoints(const float* p) {
    static_assert(sizeof(Vec3<float>) == 3 * sizeof(float));
    const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4), c = _mm_loadu_ps(p + 8);
    // a = x0 y0 z0 x1, b = y1 z1 x2 y2, c = z2 x3 y3 z3.
    x = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
    y = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)),
                       _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
    z = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)), c, _MM_SHUFFLE(3, 0, 2, 0));
  }
};

// One coordinate of a matrix's transform, x m0 + y m1 + z m2 + m3 added in that order, for one point
// or four (the same sums, so the same values). The factors are spread over four lanes once: a loop
// would spread them afresh for every group.
struct FrameRow {
  float m0, m1, m2, m3;
  __m128 four0 = _mm_set1_ps(m0), four1 = _mm_set1_ps(m1), four2 = _mm_set1_ps(m2), four3 = _mm_set1_ps(m3);
  float apply(const Vec3<float>& p) const { return p.x * m0 + p.y * m1 + p.z * m2 + m3; }
  __m128 apply(const FourPoints& p) const {
    const __m128 sum = _mm_add_ps(_mm_mul_ps(p.x, four0), _mm_mul_ps(p.y, four1));
    return _mm_add_ps(_mm_add_ps(sum, _mm_mul_ps(p.z, four2)), four3);
  }
};

// The three rows of a point transform (Matrix::transformPoint's sums).
struct FrameRows {
  FrameRow x, y, z;
  explicit FrameRows(const Matrix& frame)
      : x{frame.m[0], frame.m[4], frame.m[8], frame.m[12]},
        y{frame.m[1], frame.m[5], frame.m[9], frame.m[13]},
        z{frame.m[2], frame.m[6], frame.m[10], frame.m[14]} {}
};

// insideCylinder's tests for four points, as lane masks.
struct FourInCylinder {
  __m128 radius, minusRadius, zero = _mm_setzero_ps(), height;
  FourInCylinder(float r, float top)
      : radius(_mm_set1_ps(r)), minusRadius(_mm_set1_ps(-r)), height(_mm_set1_ps(top)) {}
  __m128 atHeight(__m128 y) const { return _mm_and_ps(_mm_cmpge_ps(y, zero), _mm_cmple_ps(y, height)); }
  __m128 withinRadius(__m128 x, __m128 z) const {
    const __m128 square = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, minusRadius), _mm_cmple_ps(x, radius)),
                                     _mm_and_ps(_mm_cmpge_ps(z, minusRadius), _mm_cmple_ps(z, radius)));
    const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(z, z)));
    return _mm_and_ps(square, _mm_cmple_ps(distance, radius));
  }
};

// The source's renumbering table: a kept vertex's new index, or ~ the destination index of a moved one.
struct Renumbering {
  std::uint32_t source;
  const int* newIndex;
  unsigned vertices;

  // The new indices of a triangle's three corners when all three are the source's; false otherwise.
  bool corners(const S_Triangle& triangle, int& n0, int& n1, int& n2) const {
    const S_Corner* c = triangle.corners;
    if (c[0].owner.slot() != source || c[1].owner.slot() != source || c[2].owner.slot() != source) return false;
    const unsigned v0 = unsigned(c[0].vertex), v1 = unsigned(c[1].vertex), v2 = unsigned(c[2].vertex);
    if (v0 >= vertices || v1 >= vertices || v2 >= vertices) return false;
    n0 = newIndex[v0];
    n1 = newIndex[v1];
    n2 = newIndex[v2];
    return true;
  }
};

// One step of a run of the source's triangles whose three vertices all stay (leaving false) or all
// leave for the destination (leaving true, the destination's handle in owner): the triangle at in is
// written to out with the vertices the table gives, and a leaving one with the destination on every
// corner. False, with nothing written, for the first triangle that does not belong to the run.
// Everything is read before the first store: out may be in.
static_assert(sizeof(S_Triangle) == 36 && offsetof(S_Triangle, corners[2].effectIndex) == 32);
template <bool leaving>
bool renumberWhole(const S_Triangle& in, S_Triangle& out, const Renumbering& table, PartHandle owner = {}) {
  int n0, n1, n2;
  if (!table.corners(in, n0, n1, n2)) return false;
  if (leaving ? (n0 & n1 & n2) >= 0 : (n0 | n1 | n2) < 0) return false;
  // The whole triangle goes over in three moves, then the changed fields over it.
  const auto* from = reinterpret_cast<const char*>(in.corners);
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
  const int last = in.corners[2].effectIndex;
  auto* to = reinterpret_cast<char*>(out.corners);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), high);
  out.corners[2].effectIndex = last;
  if (leaving) {
    out.corners[0].owner = owner;
    out.corners[0].vertex = ~n0;
    out.corners[1].owner = owner;
    out.corners[1].vertex = ~n1;
    out.corners[2].owner = owner;
    out.corners[2].vertex = ~n2;
  } else {
    out.corners[0].vertex = n0;
    out.corners[1].vertex = n1;
    out.corners[2].vertex = n2;
  }
  return true;
}

// From triangle t on, the source's triangles that keep all three vertices move down to stays with their
// new indices; the first other triangle's index is returned. A call of its own, with the list's and the
// table's fields in locals: the loop's stores of ints could otherwise change them.
[[gnu::noinline]] int keepRenumbered(M_<S_Triangle>& list, int t, int& stays,
                                     const Renumbering& renumbering) {
  const Renumbering table = renumbering;
  S_Triangle* const data = list.data;
  const S_Triangle* in = data + t;
  const S_Triangle* const end = data + list.count;
  S_Triangle* out = data + stays;
  for (; in != end; ++in, ++out)
    if (!renumberWhole<false>(*in, *out, table)) break;
  stays = int(out - data);
  return int(in - data);
}

// From in up to stop, the source's triangles that lose all three vertices are written from out on,
// owned by the destination; returns where the run ends.
const S_Triangle* moveRun(const S_Triangle* in, const S_Triangle* stop, S_Triangle* out,
                          PartHandle destination, const Renumbering& table) {
  for (; in != stop; ++in, ++out)
    if (!renumberWhole<true>(*in, *out, table, destination)) break;
  return in;
}

// From triangle t on, the source's triangles that lose all three vertices go to the end of the
// destination's list, renumbered; the first other triangle's index is returned. The destination's
// list grows as append would.
[[gnu::noinline]] int moveWhole(const M_<S_Triangle>& list, int t, Art& destination,
                                const Renumbering& renumbering) {
  const Renumbering table = renumbering;
  const PartHandle owner = &destination;
  const S_Triangle* in = list.data + t;
  const S_Triangle* const end = list.data + list.count;
  M_<S_Triangle>& into = destination.triangles;
  for (bool filled = true; in != end && filled;) {
    if (unsigned(into.count) >= into.capacity) {
      into.resize(into.count + 1);
      --into.count;
    }
    S_Triangle* const out = into.data + into.count;
    const S_Triangle* const stop = in + std::min(end - in, std::ptrdiff_t(into.capacity) - into.count);
    const S_Triangle* const runEnd = moveRun(in, stop, out, owner, table);
    into.count += int(runEnd - in);
    filled = runEnd == stop;
    in = runEnd;
  }
  return int(in - list.data);
}

// Whether the heights written so far never fall, and the last of them.
struct Rising {
  bool holds = true;
  float last = 0;

  void follow(float y) {
    holds = holds && !(y < last);
    last = y;
  }
  void followFour(__m128 y) {
    const __m128 before =
        _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(y), 4)), _mm_set_ss(last));
    holds = holds && _mm_movemask_ps(_mm_cmplt_ps(y, before)) == 0;
    last = _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 3, 3, 3)));
  }
};

// The groups of four points from j on, while out has room for a group: each point inside the
// cylinder has its height written and its index added to out. Returns the first group not scanned;
// written counts the indices added. A call of its own: its loop keeps everything in registers.
[[gnu::noinline]] int scanGroups(const Vec3<float>* points, int j, int n, const FrameRows& frame,
                                 const FourInCylinder& cylinder, float* heights, int* out, int room,
                                 int& written, Rising& rising) {
  const FrameRows rows = frame;
  const FourInCylinder inside = cylinder;
  Rising order = rising;
  int count = 0;
  for (; j + 4 <= n && room - count >= 4; j += 4) {
    const FourPoints four(&points[j].x);
    const __m128 y = rows.y.apply(four);
    const __m128 atHeight = inside.atHeight(y);
    if (_mm_movemask_ps(atHeight) == 0) continue;
    const int in =
        _mm_movemask_ps(_mm_and_ps(atHeight, inside.withinRadius(rows.x.apply(four), rows.z.apply(four))));
    if (in == 0) continue;
    _mm_storeu_ps(heights + j, y);
    if (in == 0xF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count),
                       _mm_add_epi32(_mm_set1_epi32(j), _mm_setr_epi32(0, 1, 2, 3)));
      count += 4;
      order.followFour(y);
      continue;
    }
    for (int k = 0; k < 4; ++k)
      if (in >> k & 1) {
        out[count++] = j + k;
        order.follow(heights[j + k]);
      }
  }
  rising = order;
  written = count;
  return j;
}

// Room for one more entry in list, whose first used entries are in use, taken as append takes it.
void growAsAppend(M_<int>& list, int used) {
  if (unsigned(used) < list.capacity) return;
  list.count = used;
  list.resize(used + 1);
}

}  // namespace

void TransferBCyl::selectInside(const Art& from, const Matrix& frame) {
  const M_<Vec3<float>>& points = from.coord.value;
  M_<int>& selected = vertex.value;
  heights_.resize(size_t(points.count));
  float* const heights = heights_.data();
  selected.resize(0);
  // A point's height comes first: most points of a tall part lie above or below the cylinder and
  // need no other coordinate. Four points at a time: the heights of a group that misses the
  // cylinder's height range end its work.
  const FrameRows rows(frame);
  const float top = height.value, r = radius.value;
  const FourInCylinder cylinder(r, top);
  const int n = points.count;
  Rising rising;
  int count = 0, j = 0;
  // The list grows only as appending each entry would grow it: a group that may not fit goes to a
  // buffer of its own first.
  while (j + 4 <= n) {
    int written = 0;
    if (int(selected.capacity) - count >= 4) {
      j = scanGroups(points.data, j, n, rows, cylinder, heights, selected.data + count,
                     int(selected.capacity) - count, written, rising);
      count += written;
      continue;
    }
    int group[4];
    j = scanGroups(points.data, j, j + 4, rows, cylinder, heights, group, 4, written, rising);
    for (int k = 0; k < written; ++k) {
      growAsAppend(selected, count);
      selected.data[count++] = group[k];
    }
  }
  for (const Vec3<float>* q = points.data; j < n; ++j) {
    const float y = rows.y.apply(q[j]);
    if (y >= 0 && y <= top && insideCylinder({rows.x.apply(q[j]), y, rows.z.apply(q[j])}, r, top)) {
      heights[j] = y;
      growAsAppend(selected, count);
      selected.data[count++] = j;
      rising.follow(y);
    }
  }
  selected.count = count;
  // By height, equal heights in index order: the order that swapping adjacent entries whose
  // later one stands lower ends in, in n log n.
  // Points stored bottom to top (the usual scan order) are found in order and not sorted again.
  const auto lower = [&](int a, int b) {
    return heights_[size_t(a)] < heights_[size_t(b)] || (heights_[size_t(a)] == heights_[size_t(b)] && a < b);
  };
  if (indexPosition.value && !rising.holds) std::sort(selected.begin(), selected.end(), lower);
}

void TransferBCyl::doBuild() {
  Art* from = asPart(source.value.get());
  Art* to = asPart(dest.value.get());
  if (!from || !to || from == to || from->model != to->model) return;
  // Refused before anything changes: a group list that would grow past every vertex, a layout
  // without a group count, a stored list naming a vertex twice or outside the source.
  if (numOfGroups.value < 0) throw this;
  M_<int>& selected = vertex.value;
  if (group.value > to->vertexCount() + (in.value ? from->vertexCount() : selected.count)) throw this;
  if (!in.value) checkStoredSelection(selected, from->vertexCount());

  const Matrix frame = cylinderFrame(location.value, orientation.value);
  if (in.value) selectInside(*from, frame);

  if (group.value >= 0) {
    M_<int>& counts = to->coordGroup.value;
    M_<float>& weights = to->weight.value;
    if (group.value >= weights.count) {
      while (counts.count <= group.value) counts.append(0);
      while (weights.count <= group.value) weights.append(1.0f);
    }
    counts[unsigned(group.value)] = selected.count;
  }

  // The source's vertices behind the first moved one move down: their patch entries would no longer
  // match them. The destination's vertices move up only when the selection goes in front.
  if (from->meshedPatches.count > 0 && selected.count > 0)
    from->forgetMeshedPatchesFrom(*std::min_element(selected.begin(), selected.end()));
  if (insert.value) {
    shiftMeshedPatchesUp(*to, selected.count);
    insertSelected(*from, *to, selected);
  } else {
    appendSelected(*from, *to, selected);
  }

  if (group.value >= 0 || !indexPosition.value || groupingHeight.value <= 0) return;
  M_<int>& counts = to->coordGroup.value;
  M_<float>& weights = to->weight.value;
  counts.resize(0);
  weights.resize(0);
  const float step = groupingHeight.value / float(numOfGroups.value + 1);
  float level = 0;
  for (const Vec3<float>& q : to->coord.value) {
    Vec3<float> p;
    Matrix::transformPoint(p, frame, q.x, q.y, q.z);
    if (p.y > level || counts.count == 0) {
      level += step;
      const float weight = level / groupingHeight.value;
      if (weight >= 0.999999f) break;
      counts.append(1);
      weights.append(weight);
    } else {
      ++counts.data[counts.count - 1];
    }
  }
}

namespace {

// to[i] = first + i step for i below n, four at a time.
void fillCounting(int* to, int n, int first, int step) {
  int i = 0;
  if (n >= 4) {
    __m128i next = _mm_setr_epi32(first, first + step, first + 2 * step, first + 3 * step);
    const __m128i four = _mm_set1_epi32(4 * step);
    for (; i + 4 <= n; i += 4, next = _mm_add_epi32(next, four))
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), next);
  }
  for (; i < n; ++i) to[i] = first + i * step;
}

// How many of the n entries from s on count up by one from s[0], four at a time.
int risingRun(const int* s, int n) {
  int run = 1;
  const __m128i step = _mm_setr_epi32(0, 1, 2, 3);
  for (; run + 4 <= n; run += 4) {
    const __m128i expected = _mm_add_epi32(_mm_set1_epi32(s[0] + run), step);
    const __m128i found = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + run));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(found, expected)) != 0xFFFF) break;
  }
  while (run < n && s[run] == s[0] + run) ++run;
  return run;
}

// The points named by selected, in rising index order, go to into; the others move down in order.
// table becomes the corners' renumbering: a kept vertex's new index, or ~ (base + k) for the vertex
// selected k-th. Runs of neighbouring indices move in one copy each. Returns the kept count.
int moveRising(M_<Vec3<float>>& points, const M_<int>& selected, Vec3<float>* into, int base, int* table) {
  Vec3<float>* const p = points.data;
  int kept = 0, v = 0;
  const auto keepUpTo = [&](int end) {
    fillCounting(table + v, end - v, kept, 1);
    if (kept != v) std::copy(p + v, p + end, p + kept);
    kept += end - v;
    v = end;
  };
  for (int k = 0, n = selected.count; k < n;) {
    const int first = selected.data[k];
    keepUpTo(first);
    const int run = risingRun(selected.data + k, n - k);
    std::copy(p + first, p + first + run, into + k);
    fillCounting(table + first, run, ~(base + k), -1);
    v = first + run;
    k += run;
  }
  keepUpTo(points.count);
  return kept;
}

}  // namespace

void TransferBCyl::appendSelected(Art& from, Art& to, const M_<int>& selected) {
  const int base = to.vertexCount();
  M_<Vec3<float>>& into = to.coord.value;
  // Every new slot is written below, so the count grows without resize's default fill.
  if (unsigned(base + selected.count) > into.capacity)
    into.resize(base + selected.count);
  else
    into.count = base + selected.count;
  // The selection names each source vertex once (checked before the move).
  if (std::adjacent_find(selected.begin(), selected.end(), std::greater_equal<int>()) == selected.end()) {
    if (selected.count == 0) return;
    newIndexOf_.resize(size_t(from.vertexCount()));
    from.coord.value.resize(
        moveRising(from.coord.value, selected, into.data + base, base, newIndexOf_.data()));
    renumberCorners(from, to);
    return;
  }
  newIndexOf_.assign(size_t(from.vertexCount()), -1);
  Vec3<float>* const moved = into.data + base;
  const Vec3<float>* const points = from.coord.value.data;
  int* const table = newIndexOf_.data();
  for (int k = 0, n = selected.count; k < n; ++k) {
    const int v = selected.data[k];
    moved[k] = points[v];
    table[v] = base + k;
  }
  compactSource(from, to, selected.count);
}

void TransferBCyl::insertSelected(Art& from, Art& to, const M_<int>& selected) {
  const int n = selected.count;
  newIndexOf_.assign(size_t(from.vertexCount()), -1);
  for (int u = to.userParts.count - 1; u >= 0; --u)
    for (S_Triangle& triangle : to.userParts.data[u]->triangles)
      for (S_Corner& corner : triangle.corners)
        if (corner.owner == &to) corner.vertex += n;
  M_<Vec3<float>> points;
  for (int k = 0; k < n; ++k) {
    points.append(Vec3<float>(from.coord.value[unsigned(selected.data[k])]));
    newIndexOf_[size_t(selected.data[k])] = k;
  }
  points.appendArray(to.coord.value);
  to.coord.value = points;
  compactSource(from, to, n);
}

namespace {

// The kept points move down in order, each run of them in one copy; the table turns into the corners'
// renumbering: a kept vertex's new index, or ~ the destination index of a moved one.
void compactPoints(M_<Vec3<float>>& points, std::vector<int>& newIndex) {
  int kept = 0;
  for (int v = 0; v < points.count;) {
    if (newIndex[size_t(v)] >= 0) {
      newIndex[size_t(v)] = ~newIndex[size_t(v)];
      ++v;
      continue;
    }
    const int run = v;
    for (; v < points.count && newIndex[size_t(v)] < 0; ++v) newIndex[size_t(v)] = kept + v - run;
    if (kept != run) std::copy(points.data + run, points.data + v, points.data + kept);
    kept += v - run;
  }
  points.resize(kept);
}

}  // namespace

void TransferBCyl::compactSource(Art& from, Art& to, int moved) {
  if (moved == 0) return;
  compactPoints(from.coord.value, newIndexOf_);
  renumberCorners(from, to);
}

void TransferBCyl::renumberCorners(Art& from, Art& to) {
  // Each user's corners on the source are renumbered in one pass that also closes the list's gaps; a
  // triangle that gained a corner of the destination and no longer belongs to its holder goes to its
  // first owner. One bound for the destination goes there at once unless the destination's own list
  // is walked too; the others wait until every list is walked, so that no triangle is renumbered twice.
  M_<S_Triangle>& leaving = leaving_;
  std::vector<Art*>& homes = leavingHomes_;
  leaving.resize(0);
  homes.clear();
  const bool destinationWalked =
      std::find(from.userParts.begin(), from.userParts.end(), &to) != from.userParts.end();
  bool anyLeft = false;
  const Renumbering renumbering{from.partSlot(), newIndexOf_.data(), unsigned(newIndexOf_.size())};
  // A corner on the source takes its vertex's new index, or the destination and its index there.
  const auto renumber = [&](S_Corner& corner) {
    if (corner.owner != &from || unsigned(corner.vertex) >= renumbering.vertices) return false;
    const int target = renumbering.newIndex[corner.vertex];
    if (target >= 0) {
      corner.vertex = target;
      return false;
    }
    corner.owner = &to;
    corner.vertex = ~target;
    return true;
  };
  for (int u = from.userParts.count - 1; u >= 0; --u) {
    Art& user = *from.userParts.data[u];
    M_<S_Triangle>& list = user.triangles;
    int stays = 0;
    for (int t = 0; t < list.count; ++t) {
      // Runs of the source's own triangles keeping or losing all three vertices take the short ways.
      for (int runStart = -1; runStart != t;) {
        runStart = t;
        t = keepRenumbered(list, t, stays, renumbering);
        if (destinationWalked) continue;
        const int end = moveWhole(list, t, to, renumbering);
        anyLeft = anyLeft || end != t;
        t = end;
      }
      if (t == list.count) break;
      S_Triangle triangle = list.data[t];
      bool gained = false;
      for (S_Corner& corner : triangle.corners) gained = renumber(corner) || gained;
      if (gained) {
        const bool whole = triangle.corners[0].owner == &to && triangle.corners[1].owner == &to &&
                           triangle.corners[2].owner == &to;
        Art* home = &to;
        if (!whole) {
          home = &firstOwner(triangle);
          for (const S_Corner& corner : triangle.corners) addUser(*corner.owner, *home);
        }
        if (whole ? &user != &to : !holdsByRule(triangle, user)) {
          anyLeft = true;
          if (home == &to && !destinationWalked) {
            to.triangles.append(triangle);
          } else {
            leaving.append(triangle);
            homes.push_back(home);
          }
          continue;
        }
      }
      list.data[stays++] = triangle;
    }
    list.resize(stays);
  }
  if (anyLeft) addUser(to, to);
  moveLeaving(to);
}

void TransferBCyl::moveLeaving(Art& to) {
  // The destination, home of nearly all of them, grows once; the others take theirs in order.
  int intoDestination = 0;
  for (Art* home : leavingHomes_) intoDestination += home == &to;
  M_<S_Triangle>& list = to.triangles;
  int next = list.count;
  list.resize(list.count + intoDestination);
  for (int k = 0; k < leaving_.count; ++k) {
    if (leavingHomes_[size_t(k)] == &to)
      list.data[next++] = leaving_.data[k];
    else
      leavingHomes_[size_t(k)]->triangles.append(leaving_.data[k]);
  }
}
