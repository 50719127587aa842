#include "build/subdivision_build.h"

#include "core/debug_log.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/texture_effect.h"
#include "model/transform_matrices.h"

namespace {

// The refinement's lists, shared by every Subdivision and kept between builds for their storage.
struct WorkLists {
  M_<Vec3<float>> oldPoints;
  M_<int> quads;
  M_<SubdivEdge> edges;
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

// Makes room for `most` elements at once and leaves the list empty, so that the appends of a pass
// never reallocate.
template <class T>
void emptyWithRoomFor(M_<T>& list, int most) {
  if (unsigned(most) > list.capacity) {
    list.resize(most);
  }
  list.resize(0);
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
    // Each quad adds at most four edges, so at most four chain records and four edge points.
    emptyWithRoomFor(work_.edges, V_ + 4 * Q_);
    work_.edges.resize(V_);
    for (SubdivEdge& head : work_.edges) head = SubdivEdge{};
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

  void addFacePoints() {
    for (int k = 0; k < Q_; ++k) {
      Vec3<float> sum{0, 0, 0};
      for (int c = 0; c < 4; ++c) sum = sum + old(corner(k, c));
      coords_.append(times(sum, 0.25f));
    }
  }

  void addEdgePointsAndQuads() {
    work_.newQuads.resize(16 * Q_);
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
    const SubdivEdge* edges = work_.edges.data;
    if (edges[head].other == -1) return -1;
    for (int r = head; r != -1; r = edges[r].next)
      if (edges[r].other == other) return r;
    return -1;
  }

  void noteSecondQuad(int record, int k) {
    SubdivEdge& e = work_.edges[unsigned(record)];
    if (e.secondQuad == -1 && e.firstQuad != k)
      e.secondQuad = k;
    else if (e.firstQuad == -1 && e.secondQuad != k)
      e.firstQuad = k;
  }

  void addToChain(int head, const SubdivEdge& record) {
    if (work_.edges[unsigned(head)].other == -1) {
      work_.edges[unsigned(head)] = record;
      return;
    }
    int last = head;
    while (work_.edges[unsigned(last)].next != -1) last = work_.edges[unsigned(last)].next;
    work_.edges.append(record);
    work_.edges[unsigned(last)].next = work_.edges.count - 1;
  }

  int edgePoint(int a, int b, int k, int f) {
    const Vec3<float>& pa = old(a);
    const Vec3<float>& pb = old(b);
    int inB = findInChain(b, a);
    int inA = findInChain(a, b);
    if (inB != -1 || inA != -1) {
      const int e = work_.edges[unsigned(inB != -1 ? inB : inA)].newPoint;
      if (inB != -1) noteSecondQuad(inB, k);
      if (inA != -1 && inA != inB) noteSecondQuad(inA, k);
      Vec3<float>& point = coords_[unsigned(e)];
      point = times(point + coords_[unsigned(f)] + pa + pb, 0.25f);
      work_.midpoints[unsigned(e - (V_ + Q_))] = times(pa + pb, 0.5f);
      return e;
    }
    const int e = coords_.count;
    addToChain(b, SubdivEdge{a, e, -1, k, -1});
    addToChain(a, SubdivEdge{b, e, -1, k, -1});
    coords_.append(coords_[unsigned(f)]);
    work_.midpoints.append(coords_[unsigned(f)]);
    return e;
  }

  // Each old point v moves to (F + 2R + (n - 3) P) / n over the n quads around it. A point no quad
  // uses keeps its place.
  void moveOldPoints() {
    M_<int>& around = work_.faceScratch;
    const SubdivEdge* edges = work_.edges.data;
    const Vec3<float>* mids = work_.midpoints.data;
    const int firstEdgePoint = V_ + Q_;
    for (int v = 0; v < V_; ++v) {
      if (edges[v].other == -1) continue;
      around.resize(0);
      Vec3<float> midSum{0, 0, 0};
      int records = 0;
      for (int r = v; r != -1; r = edges[r].next) {
        const SubdivEdge& e = edges[r];
        for (int q : {e.firstQuad, e.secondQuad})
          if (q != -1 && !contains(around, q)) around.append(q);
        midSum = midSum + mids[e.newPoint - firstEdgePoint];
        ++records;
      }
      const int n = around.count;
      if (n == 0) continue;
      Vec3<float> faceSum{0, 0, 0};
      for (int q : around) faceSum = faceSum + coords_.data[V_ + q];
      const Vec3<float> faces = times(faceSum, 1.0f / float(n));
      const Vec3<float> mids2 = times(midSum, 2.0f / float(records));
      coords_.data[v] = times(faces + mids2 + times(old(v), float(n - 3)), 1.0f / float(n));
    }
  }

  static bool contains(const M_<int>& list, int value) {
    for (int x : list)
      if (x == value) return true;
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
    const int first = colours->color.value.count;
    colours->color.value.resize(first + count);
    for (int i = first; i < first + count; ++i) colours->color.value[unsigned(i)] = Color3f{1, 1, 1};
    return first;
  }
  if (auto* texture = dynamic_cast<TextureEffect*>(target.effectiveEffect)) {
    const int first = texture->texCoord.value.count;
    texture->texCoord.value.resize(first + count);
    for (int i = first; i < first + count; ++i) texture->texCoord.value[unsigned(i)] = Vec2<float>{0, 0};
    return first;
  }
  return -1;
}

void appendQuadTriangles(Art& target, const M_<int>& quads, int firstEntry) {
  const auto at = [&](int k, int c) {
    return S_Corner{&target, quads.data[4 * k + c], firstEntry + 4 * k + c};
  };
  const int first = target.triangles.count;
  target.triangles.resize(first + quads.count / 2);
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
    work.oldPoints = coords;
    Pass(work, coords).run();
  }

  const int firstEntry = growEffectEntries(*target, work.newQuads.count);
  appendQuadTriangles(*target, work.newQuads, firstEntry);
  for (Art* user : target->userParts)
    if (user == target) return;
  target->userParts.append(target);
}
