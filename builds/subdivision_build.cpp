#include "builds/subdivision_build.h"

#include <algorithm>
#include <cstring>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/texture_effect.h"
#include "model/transform_matrices.h"

namespace {

// One end of an edge, kept with the edge's other end point. An old point's edge ends lie side by
// side, in the order its edges were made.
struct EdgeEnd {
  int other = 0;  // the edge's other end point
  int edge = 0;   // the edge's number; its new point follows the old points and the face points
};

// The quads using an edge: the one that made it and the next other quad that meets it; second is
// kNotMetAgain while only the first quad has met it, and kMetAgainByFirst once that quad met it again.
struct EdgeQuads {
  static constexpr int kNotMetAgain = -1;
  static constexpr int kMetAgainByFirst = -2;
  int first = -1;
  int second = kNotMetAgain;
};

// The refinement's lists, shared by every Subdivision and kept between builds for their storage.
struct WorkLists {
  M_<Vec3<float>> oldPoints;
  M_<int> quads;
  M_<int> firstEnd;   // per old point, where its edge ends start; one more entry ends the last
  M_<int> endsAfter;  // per old point, one past its last edge end so far
  M_<EdgeEnd> ends;
  M_<EdgeQuads> edgeQuads;
  M_<int> newQuads;
  M_<int> faceScratch;
};

WorkLists g_subdivisionWorkLists;
EDITOR_STATE(g_subdivisionWorkLists)

WorkLists& workLists() {
  return g_subdivisionWorkLists;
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

// Exchanges the two lists' storage without copying it.
template <class T>
void exchangeLists(M_<T>& a, M_<T>& b) {
  std::swap(a.data, b.data);
  std::swap(a.count, b.count);
  std::swap(a.capacity, b.capacity);
}

// Takes a pass's new quads into a quad list, four point indices each.
class QuadListWriter {
 public:
  QuadListWriter(M_<int>& quads, int count) {
    setCountUnfilled(quads, 4 * count);
    out_ = quads.data;
  }
  void operator()(int a, int b, int c, int d) {
    out_[0] = a, out_[1] = b, out_[2] = c, out_[3] = d;
    out_ += 4;
  }

 private:
  int* out_ = nullptr;
};

// Takes the last pass's new quads as two triangles each into the part, every corner with an entry of
// its own in the part's effect list from firstEntry on.
class TriangleWriter {
 public:
  TriangleWriter(Art& target, int quads, int firstEntry) : owner_(&target), entry_(firstEntry) {
    const int first = target.triangles.count;
    setCountUnfilled(target.triangles, first + 2 * quads);
    out_ = target.triangles.data + first;
  }
  void operator()(int a, int b, int c, int d) {
    const S_Corner first{owner_, a, entry_}, third{owner_, c, entry_ + 2};
    out_[0] = S_Triangle{{first, S_Corner{owner_, b, entry_ + 1}, third}};
    out_[1] = S_Triangle{{first, third, S_Corner{owner_, d, entry_ + 3}}};
    out_ += 2;
    entry_ += 4;
  }

 private:
  Art* owner_;
  S_Triangle* out_ = nullptr;
  int entry_;
};

// One pass over work.oldPoints and work.quads, written into the part's coordinates and, four for
// each old quad, new quads into a quad writer. The lists are sized for the most a pass can make
// before it starts, so the loops write through plain pointers and never grow a list.
class Pass {
 public:
  Pass(WorkLists& work, M_<Vec3<float>>& coords)
      : work_(work), coords_(coords), V_(work.oldPoints.count), Q_(work.quads.count / 4) {}

  template <class QuadWriter>
  void run(QuadWriter&& writeQuad) {
    old_ = work_.oldPoints.data;
    quads_ = work_.quads.data;
    makeRoomForEdgeEnds();
    // Each quad adds at most four edges.
    setCountUnfilled(work_.edgeQuads, 4 * Q_);
    setCountUnfilled(coords_, V_ + 5 * Q_);
    edgeQuads_ = work_.edgeQuads.data;
    points_ = coords_.data;
    std::copy(old_, old_ + V_, points_);
    addFaceEdgePointsAndQuads(writeQuad);
    work_.edgeQuads.count = edges_;
    coords_.count = firstEdgePoint() + edges_;
    moveOldPoints();
  }

 private:
  // The cage was checked before the first pass (checkCage) and every later pass's quads name the
  // points it made, so these reads need no checks of their own.
  int corner(int k, int c) const { return quads_[4 * k + c]; }
  int firstEdgePoint() const { return V_ + Q_; }

  // Every corner of a quad puts at most two edge ends at its point: the room each point needs.
  void makeRoomForEdgeEnds() {
    setCountUnfilled(work_.firstEnd, V_ + 1);
    int* first = work_.firstEnd.data;
    std::fill(first, first + V_ + 1, 0);
    for (int i = 0; i < 4 * Q_; ++i) first[quads_[i] + 1] += 2;
    for (int v = 0; v < V_; ++v) first[v + 1] += first[v];
    setCountUnfilled(work_.endsAfter, V_);
    std::copy(first, first + V_, work_.endsAfter.data);
    setCountUnfilled(work_.ends, 8 * Q_);
    firstEnd_ = first;
    endsAfter_ = work_.endsAfter.data;
    ends_ = work_.ends.data;
  }

  // A quad's face point is placed just before its edges, which are the first to read it.
  template <class QuadWriter>
  void addFaceEdgePointsAndQuads(QuadWriter& writeQuad) {
    for (int k = 0; k < Q_; ++k) {
      const int c0 = corner(k, 0), c1 = corner(k, 1), c2 = corner(k, 2), c3 = corner(k, 3);
      const int f = V_ + k;
      points_[f] = times(Vec3<float>{0, 0, 0} + old_[c0] + old_[c1] + old_[c2] + old_[c3], 0.25f);
      const int e0 = edgePoint(c1, c0, k, f), e1 = edgePoint(c2, c1, k, f);
      const int e2 = edgePoint(c3, c2, k, f), e3 = edgePoint(c0, c3, k, f);
      writeQuad(e3, c0, e0, f);
      writeQuad(e0, c1, e1, f);
      writeQuad(e1, c2, e2, f);
      writeQuad(e2, c3, e3, f);
    }
  }

  // The number of the edge between point `from` and `other`, or -1 when it has not been made.
  int findEdge(int from, int other) const {
    for (const EdgeEnd* end = ends_ + firstEnd_[from]; end != ends_ + endsAfter_[from]; ++end)
      if (end->other == other) return end->edge;
    return -1;
  }

  // The point of edge (a, b) seen from quad k with face point f. Both end points hold the edge from
  // its first quad on, so looking at one of them is enough. The first quad puts the point at its
  // face point; the second moves it to the average of both face points and the ends.
  int edgePoint(int a, int b, int k, int f) {
    const Vec3<float>& pa = old_[a];
    const Vec3<float>& pb = old_[b];
    const int found = findEdge(b, a);
    if (found != -1) {
      EdgeQuads& quads = edgeQuads_[found];
      if (quads.second < 0) quads.second = quads.first != k ? k : EdgeQuads::kMetAgainByFirst;
      const int e = firstEdgePoint() + found;
      Vec3<float>& point = points_[e];
      point = times(point + points_[f] + pa + pb, 0.25f);
      return e;
    }
    const int edge = edges_++;
    edgeQuads_[edge] = EdgeQuads{k, -1};
    ends_[endsAfter_[b]++] = EdgeEnd{a, edge};
    ends_[endsAfter_[a]++] = EdgeEnd{b, edge};
    const int e = firstEdgePoint() + edge;
    points_[e] = points_[f];
    return e;
  }

  // Each old point v moves to (F + 2R + (n - 3) P) / n over the n quads around it, R averaging the
  // midpoints of its edges. An edge met by one quad only stands in with that quad's face point. A
  // point no quad uses keeps its place.
  void moveOldPoints() {
    // No point has more quads around it than there are quads.
    setCountUnfilled(work_.faceScratch, Q_);
    int* around = work_.faceScratch.data;
    for (int v = 0; v < V_; ++v) {
      const EdgeEnd* first = ends_ + firstEnd_[v];
      const EdgeEnd* last = ends_ + endsAfter_[v];
      if (first == last) continue;
      int n = 0;
      Vec3<float> midSum{0, 0, 0};
      for (const EdgeEnd* end = first; end != last; ++end) {
        const EdgeQuads& quads = edgeQuads_[end->edge];
        if (!contains(around, n, quads.first)) around[n++] = quads.first;
        if (quads.second >= 0 && !contains(around, n, quads.second)) around[n++] = quads.second;
        midSum = midSum + (quads.second == EdgeQuads::kNotMetAgain ? points_[V_ + quads.first]
                                                                   : times(old_[v] + old_[end->other], 0.5f));
      }
      Vec3<float> faceSum{0, 0, 0};
      for (int i = 0; i < n; ++i) faceSum = faceSum + points_[V_ + around[i]];
      const Vec3<float> faces = times(faceSum, 1.0f / float(n));
      const Vec3<float> mids2 = times(midSum, 2.0f / float(last - first));
      points_[v] = times(faces + mids2 + times(old_[v], float(n - 3)), 1.0f / float(n));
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
  int edges_ = 0;
  const Vec3<float>* old_ = nullptr;
  const int* quads_ = nullptr;
  int* firstEnd_ = nullptr;
  int* endsAfter_ = nullptr;
  EdgeEnd* ends_ = nullptr;
  EdgeQuads* edgeQuads_ = nullptr;
  Vec3<float>* points_ = nullptr;
};

// Appends `count` copies of value to the list and answers where they start. A short run is written
// one by one and then copied block by block, which writes wide where the elements are narrow.
template <class T>
int appendCopies(M_<T>& list, int count, const T& value) {
  constexpr int kBlock = 256;
  const int first = list.count;
  setCountUnfilled(list, first + count);
  T* out = list.data + first;
  const int block = std::min(count, kBlock);
  std::fill(out, out + block, value);
  for (int done = block; done < count; done += block)
    std::memcpy(out + done, out, sizeof(T) * std::size_t(std::min(block, count - done)));
  return first;
}

// Grows the part's effect list by `count` entries and answers where they start; an effect that has no
// per-corner list refuses.
int growEffectEntries(Art& target, int count) {
  if (auto* colours = dynamic_cast<ColorEffect*>(target.effectiveEffect))
    return appendCopies(colours->color.value, count, Color3f{1, 1, 1});
  if (auto* texture = dynamic_cast<TextureEffect*>(target.effectiveEffect))
    return appendCopies(texture->texCoord.value, count, Vec2<float>{0, 0});
  return -1;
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
  // Every pass but the last refines into the work lists; the last writes the part's triangles.
  M_<Vec3<float>>& coords = target->coord.value;
  for (int done = 1; done < passes; ++done) {
    Pass(work, coords).run(QuadListWriter(work.newQuads, work.quads.count));
    exchangeLists(work.quads, work.newQuads);
    exchangeLists(work.oldPoints, coords);
  }
  const int finalQuads = work.quads.count;
  const int firstEntry = growEffectEntries(*target, 4 * finalQuads);
  Pass(work, coords).run(TriangleWriter(*target, finalQuads, firstEntry));
  for (Art* user : target->userParts)
    if (user == target) return;
  target->userParts.append(target);
}
