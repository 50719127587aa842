#include "build/subdivision_build.h"

#include "core/debug_log.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/texture_effect.h"
#include "model/transform_matrices.h"

namespace {

// A record of the edge chains: the edges of one end point form a chain whose head is the point's
// own record, in the order the edges were made. An empty head has other -1.
struct ChainRecord {
  int other = -1;  // the edge's other end point
  int edge = 0;    // the edge's number; its new point follows the old points and the face points
  int next = -1;   // the next record of the chain
};

// The quads using an edge: the one that made it and the next one that meets it (or -1).
struct EdgeQuads {
  int first = -1;
  int second = -1;
};

// The refinement's lists, shared by every Subdivision and kept between builds for their storage.
struct WorkLists {
  M_<Vec3<float>> oldPoints;
  M_<int> quads;
  M_<ChainRecord> records;
  M_<int> chainEnds;  // per old point, the last record of its chain
  M_<EdgeQuads> edgeQuads;
  M_<Vec3<float>> midpoints;
  M_<int> newQuads;
  M_<int> faceScratch;
};

WorkLists& workLists() {
  static WorkLists lists;
  return lists;
}

Vec3<float> times(const Vec3<float>& p, float s) {
  return {p.x * s, p.y * s, p.z * s};
}

// Sets the count to n without filling the elements beyond the old count; the caller writes every
// one of them. Only a list that must grow its storage is filled, once.
template <class T>
void setCountUnfilled(M_<T>& list, int n) {
  static_assert(M_<T>::kPlainValues);
  if (unsigned(n) > list.capacity) {
    list.resize(n);
    return;
  }
  list.count = n;
}

// Makes room for `most` elements at once and leaves the list empty, so that the appends of a pass
// never reallocate.
template <class T>
void emptyWithRoomFor(M_<T>& list, int most) {
  setCountUnfilled(list, most);
  list.count = 0;
}

// Exchanges the two lists' storage without copying it.
template <class T>
void exchangeLists(M_<T>& a, M_<T>& b) {
  std::swap(a.data, b.data);
  std::swap(a.count, b.count);
  std::swap(a.capacity, b.capacity);
}

// One pass over work.oldPoints and work.quads, written into the part's coordinates and work.newQuads.
class Pass {
 public:
  Pass(WorkLists& work, M_<Vec3<float>>& coords)
      : work_(work), coords_(coords), V_(work.oldPoints.count), Q_(work.quads.count / 4) {}

  void run() {
    // Each quad adds at most four edges, so at most eight chain records and four edge points.
    emptyWithRoomFor(work_.records, V_ + 8 * Q_);
    setCountUnfilled(work_.records, V_);
    for (ChainRecord& head : work_.records) head = ChainRecord{};
    setCountUnfilled(work_.chainEnds, V_);
    for (int v = 0; v < V_; ++v) work_.chainEnds.data[v] = v;
    emptyWithRoomFor(work_.edgeQuads, 4 * Q_);
    emptyWithRoomFor(work_.midpoints, 4 * Q_);
    emptyWithRoomFor(coords_, V_ + 5 * Q_);
    coords_.appendArray(work_.oldPoints);
    addFacePoints();
    addEdgePointsAndQuads();
    moveOldPoints();
  }

 private:
  // The cage was checked before the first pass (checkCage) and every later pass's quads name the
  // points it made, so these reads need no checks of their own.
  const Vec3<float>& old(int i) const { return work_.oldPoints.data[i]; }
  int corner(int k, int c) const { return work_.quads.data[4 * k + c]; }
  int firstEdgePoint() const { return V_ + Q_; }

  void addFacePoints() {
    for (int k = 0; k < Q_; ++k) {
      Vec3<float> sum{0, 0, 0};
      for (int c = 0; c < 4; ++c) sum = sum + old(corner(k, c));
      coords_.append(times(sum, 0.25f));
    }
  }

  void addEdgePointsAndQuads() {
    setCountUnfilled(work_.newQuads, 16 * Q_);
    int* out = work_.newQuads.data;
    for (int k = 0; k < Q_; ++k) {
      const int c0 = corner(k, 0), c1 = corner(k, 1), c2 = corner(k, 2), c3 = corner(k, 3);
      const int f = V_ + k;
      const int e0 = edgePoint(c1, c0, k, f), e1 = edgePoint(c2, c1, k, f);
      const int e2 = edgePoint(c3, c2, k, f), e3 = edgePoint(c0, c3, k, f);
      for (int q : {e3, c0, e0, f, e0, c1, e1, f, e1, c2, e2, f, e2, c3, e3, f}) *out++ = q;
    }
  }

  // The record of the chain that starts at head whose other end is `other`, or -1.
  // Heads are old points and links name records of the table, so the walk stays inside it.
  int findInChain(int head, int other) const {
    const ChainRecord* records = work_.records.data;
    if (records[head].other == -1) return -1;
    for (int r = head; r != -1; r = records[r].next)
      if (records[r].other == other) return r;
    return -1;
  }

  void addToChain(int head, const ChainRecord& record) {
    ChainRecord* records = work_.records.data;
    if (records[head].other == -1) {
      records[head] = record;
      return;
    }
    const int added = work_.records.count;
    work_.records.append(record);
    work_.records.data[work_.chainEnds.data[head]].next = added;
    work_.chainEnds.data[head] = added;
  }

  // The point of edge (a, b) seen from quad k with face point f. Both end points' chains hold the
  // edge from its first quad on, so looking in one of them is enough. The first quad puts the
  // point at its face point; the second moves it to the average of both face points and the ends.
  int edgePoint(int a, int b, int k, int f) {
    const Vec3<float>& pa = old(a);
    const Vec3<float>& pb = old(b);
    const int found = findInChain(b, a);
    if (found != -1) {
      const int edge = work_.records.data[found].edge;
      EdgeQuads& quads = work_.edgeQuads.data[edge];
      if (quads.second == -1 && quads.first != k) quads.second = k;
      const int e = firstEdgePoint() + edge;
      Vec3<float>& point = coords_.data[e];
      point = times(point + coords_.data[f] + pa + pb, 0.25f);
      work_.midpoints.data[edge] = times(pa + pb, 0.5f);
      return e;
    }
    const int edge = work_.edgeQuads.count;
    work_.edgeQuads.append(EdgeQuads{k, -1});
    addToChain(b, ChainRecord{a, edge, -1});
    addToChain(a, ChainRecord{b, edge, -1});
    coords_.append(coords_.data[f]);
    work_.midpoints.append(coords_.data[f]);
    return firstEdgePoint() + edge;
  }

  // Each old point v moves to (F + 2R + (n - 3) P) / n over the n quads around it. A point no quad
  // uses keeps its place.
  void moveOldPoints() {
    // No point has more quads around it than there are quads.
    setCountUnfilled(work_.faceScratch, Q_);
    int* around = work_.faceScratch.data;
    const ChainRecord* records = work_.records.data;
    const EdgeQuads* edgeQuads = work_.edgeQuads.data;
    const Vec3<float>* mids = work_.midpoints.data;
    for (int v = 0; v < V_; ++v) {
      if (records[v].other == -1) continue;
      int n = 0;
      Vec3<float> midSum{0, 0, 0};
      int edges = 0;
      for (int r = v; r != -1; r = records[r].next) {
        const int edge = records[r].edge;
        for (int q : {edgeQuads[edge].first, edgeQuads[edge].second})
          if (q != -1 && !contains(around, n, q)) around[n++] = q;
        midSum = midSum + mids[edge];
        ++edges;
      }
      if (n == 0) continue;
      Vec3<float> faceSum{0, 0, 0};
      for (int i = 0; i < n; ++i) faceSum = faceSum + coords_.data[V_ + around[i]];
      const Vec3<float> faces = times(faceSum, 1.0f / float(n));
      const Vec3<float> mids2 = times(midSum, 2.0f / float(edges));
      coords_.data[v] = times(faces + mids2 + times(old(v), float(n - 3)), 1.0f / float(n));
    }
  }

  static bool contains(const int* list, int n, int value) {
    for (int i = 0; i < n; ++i)
      if (list[i] == value) return true;
    return false;
  }

  WorkLists& work_;
  M_<Vec3<float>>& coords_;
  const int V_;
  const int Q_;
};

// Grows the part's effect list by `count` entries and answers where they start; an effect that has no
// per-corner list refuses.
int growEffectEntries(Art& target, int count) {
  if (auto* colours = dynamic_cast<ColorEffect*>(target.effectiveEffect)) {
    M_<Color3f>& list = colours->color.value;
    const int first = list.count;
    setCountUnfilled(list, first + count);
    for (int i = first; i < first + count; ++i) list.data[i] = Color3f{1, 1, 1};
    return first;
  }
  if (auto* texture = dynamic_cast<TextureEffect*>(target.effectiveEffect)) {
    M_<Vec2<float>>& list = texture->texCoord.value;
    const int first = list.count;
    setCountUnfilled(list, first + count);
    for (int i = first; i < first + count; ++i) list.data[i] = Vec2<float>{0, 0};
    return first;
  }
  return -1;
}

void appendQuadTriangles(Art& target, const M_<int>& quads, int firstEntry) {
  const auto at = [&](int k, int c) {
    return S_Corner{&target, quads.data[4 * k + c], firstEntry + 4 * k + c};
  };
  const int first = target.triangles.count;
  setCountUnfilled(target.triangles, first + quads.count / 2);
  S_Triangle* out = target.triangles.data + first;
  for (int k = 0; k < quads.count / 4; ++k) {
    S_Triangle& a = *out++;
    S_Triangle& b = *out++;
    a.corners[0] = at(k, 0), a.corners[1] = at(k, 1), a.corners[2] = at(k, 2);
    b.corners[0] = at(k, 0), b.corners[1] = at(k, 2), b.corners[2] = at(k, 3);
  }
}

// Every index names an old point and the last quad is whole; otherwise the point list or the quad
// list is thrown before the part changes.
void checkCage(WorkLists& work) {
  for (int i = 0; i < work.quads.count; ++i) (void)work.oldPoints[unsigned(work.quads.data[i])];
  if (work.quads.count % 4 != 0) (void)work.quads[unsigned(work.quads.count)];
}

bool isEffectWithCornerList(Effect* effect) {
  return dynamic_cast<ColorEffect*>(effect) || dynamic_cast<TextureEffect*>(effect);
}

}  // namespace

Subdivision::Subdivision() {
  setFields(&point, &cycle, &coordIndex, &part, &setup);
  point.value = M_<Vec3<float>>{{-0.25f, -0.25f, 0.25f}, {0.25f, -0.25f, 0.25f},   {-0.25f, 0.25f, 0.25f},
                                {0.25f, 0.25f, 0.25f},   {-0.25f, -0.25f, -0.25f}, {0.25f, -0.25f, -0.25f},
                                {-0.25f, 0.25f, -0.25f}, {0.25f, 0.25f, -0.25f}};
  coordIndex.value = M_<int>{0, 1, 3, 2, 5, 4, 6, 7, 4, 0, 2, 6, 1, 5, 7, 3, 4, 5, 1, 0, 2, 3, 7, 6};
}

void Subdivision::update() {
  polygons.resize(0);
  for (int f = 0; f + 3 < coordIndex.value.count; f += 4) polygons.append(PolyIndex{f, 4});
}

bool Subdivision::usesPart(Art* tested, M_<Art*>&) {
  return tested && part.value.get() == tested;
}

void Subdivision::doBuild() {
  WorkLists& work = workLists();
  work.quads = coordIndex.value;
  work.oldPoints = point.value;
  Art* target = asPart(part.value.get());
  if (!target) return;
  if (!isEffectWithCornerList(target->effectiveEffect))
    throw ModelError{String("Subdivision ") + name + ": part " + target->displayName() +
                     " has neither a ColorEffect nor a TextureEffect to colour its corners"};
  checkCage(work);

  int passes = cycle.value < 1 ? 1 : cycle.value;
  if (passes > kMaxPasses) {
    appendDebugLog(String("Subdivision ") + name + ": cycle " + String(cycle.value) + " runs " +
                   String(kMaxPasses) + " passes");
    passes = kMaxPasses;
  }
  M_<Vec3<float>>& coords = target->coord.value;
  Pass(work, coords).run();
  for (int done = 1; done < passes; ++done) {
    exchangeLists(work.quads, work.newQuads);
    exchangeLists(work.oldPoints, coords);
    Pass(work, coords).run();
  }

  const int firstEntry = growEffectEntries(*target, work.newQuads.count);
  appendQuadTriangles(*target, work.newQuads, firstEntry);
  for (Art* user : target->userParts)
    if (user == target) return;
  target->userParts.append(target);
}
