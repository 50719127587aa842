/*
 * Fits a list of vertices to a NURBS patch by keeping one UV base point per vertex, walking each
 * point downhill in distance and drawing the vertex towards the surface there. Other code reaches
 * the node through free functions that do nothing for nodes of another type. The heights and
 * positions handed over beforehand are state that the fuse then reads: heights weight the pull,
 * positions serve the control point search. After the pull, a Stem target may get matched base
 * points written into its source, and the patch's own control points may be moved to lessen the
 * summed distance. The remaining methods resize the base list in groups, or refill it from a grid
 * search.
 */
#include "nurbs/fuse_surface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/read_budget.h"
#include "core/selection.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/pole_maps.h"
#include "platform/message_box.h"

namespace {

// The FuseSurface a Stem-mode fuse attaches to the patch it rebuilds, while it does.
struct FuseAttachment {
  // Both pointers are plain borrowed ones, so the patch and the node must outlive the scope that
  // set them.
  const NurbsPatch* patch = nullptr;
  Node* fuseSurface = nullptr;
};
FuseAttachment g_fuseAttachment;
EDITOR_STATE(g_fuseAttachment)

FuseSurface* asFuseSurface(Node* node) {
  // The type id test comes first because static_cast checks nothing at run time; null passes
  // through as null.
  return isFuseSurface(node) ? static_cast<FuseSurface*>(node) : nullptr;
}

// Weight a belongs to p and the rest to q: a = 1 gives p, a = 0 gives q, and a = 0.25 between x
// values 4 and 8 gives 0.25 * 4 + 0.75 * 8 = 7.
Vec3<float> blend(float a, const Vec3<float>& p, const Vec3<float>& q) {
  return {a * p.x + (1 - a) * q.x, a * p.y + (1 - a) * q.y, a * p.z + (1 - a) * q.z};
}

// The surface the patch mode pulls onto: `patch` as a NurbsPatch, or the NurbsPatch surface of a
// Stem held there.
NurbsPatch* patchModeTarget(Node* held) {
  // A null held node fails this cast too, so the null test can wait until the field lookup needs
  // it.
  if (auto* t = dynamic_cast<NurbsPatch*>(held)) return t;
  if (!held) return nullptr;
  auto* surface = typedField<Ptr<Node>, Single>(held, "surface");
  return surface ? dynamic_cast<NurbsPatch*>(surface->value.get()) : nullptr;
}

// The first entry of a Stem's source list, when it has one.
Node* firstSource(Node& stem) {
  auto* source = typedField<Ptr<Node>, Multiple>(&stem, "source");
  return source && source->value.count > 0 ? source->value.data[0].get() : nullptr;
}

M_<Vec2<float>>* stemCoord(Node& stem) {
  auto* coord = typedField<Vec2<float>, Multiple>(&stem, "coord");
  return coord ? &coord->value : nullptr;
}

// The vertex list of an immediate part (the only source kind the matching reads).
M_<Vec3<float>>* immediateVertices(Node* node) {
  if (!node || node->typeId() != int(NodeTypeId::ImmediatePart)) return nullptr;
  auto* coord = typedField<Vec3<float>, Multiple>(node, "coord");
  return coord ? &coord->value : nullptr;
}

// The vertices of the first part of a Stem's part list.
M_<Vec3<float>>* firstPartVertices(Node& stem) {
  auto* parts = typedField<Ptr<Node>, Multiple>(&stem, "part");
  if (!parts || parts->value.count == 0 || !parts->value.data[0]) return nullptr;
  auto* coord = typedField<Vec3<float>, Multiple>(parts->value.data[0].get(), "coord");
  return coord ? &coord->value : nullptr;
}

}  // namespace

bool isFuseSurface(const Node* node) {
  return node && node->typeId() == int(NodeTypeId::FuseSurface);
}

// Compares addresses, so a patch other than the one being rebuilt gets null even while a fuse is
// under way.
Node* attachedFuseSurface(const NurbsPatch& patch) {
  return g_fuseAttachment.patch == &patch ? g_fuseAttachment.fuseSurface : nullptr;
}

// Saves the attachment it replaces, so scopes may nest: when an inner one ends, the outer patch is
// attached again. Scopes must therefore end in the reverse order of their start.
ScopedFuseAttachment::ScopedFuseAttachment(const NurbsPatch& patch, Node& fuseSurface)
    : previousPatch_(g_fuseAttachment.patch), previousNode_(g_fuseAttachment.fuseSurface) {
  g_fuseAttachment = {&patch, &fuseSurface};
}

ScopedFuseAttachment::~ScopedFuseAttachment() {
  g_fuseAttachment = {previousPatch_, previousNode_};
}

void snapFuseSurfaceUV(Node& node, const M_<Vec3<float>>& list) {
  FuseSurface* fusion = asFuseSurface(&node);
  // Positions are replaced only while evolve is on; otherwise the earlier list stays. The control
  // point search later reads their x and y as the patch parameters of the vertex with the same
  // index.
  if (fusion && fusion->evolve.value) fusion->positions = list;
}

void storeFuseUnitHeights(Node& node, const M_<Vec3<float>>& list) {
  if (FuseSurface* fusion = asFuseSurface(&node)) fusion->storeUnitHeights(list);
}

void fuseSurfacePoints(NurbsPatch& patch, M_<Vec3<float>>& list, Node& node) {
  if (FuseSurface* fusion = asFuseSurface(&node)) fusion->fuseOntoPatch(patch, list);
}

// North is asked first, so a Stem with both flags set counts as north.
PoleMap poleMapOf(Node& stem) {
  auto* north = typedField<bool, Single>(&stem, "northPole");
  if (north && north->value) return PoleMap::north;
  auto* south = typedField<bool, Single>(&stem, "southPole");
  if (south && south->value) return PoleMap::south;
  return PoleMap::none;
}

Vec2<float> throughPoleMap(PoleMap map, Vec2<float> point) {
  if (map == PoleMap::north) return northPoleUV(point);
  if (map == PoleMap::south) return southPoleUV(point);
  return point;
}

// Brute force search: each vertex takes the parameters of the closest of r * r evaluated grid
// points. The caller sizes uv, and target needs at least as many entries. When the patch cannot be
// captured, uv is left as it came.
void nearestGridUV(NurbsPatch& patch, int r, const M_<Vec3<float>>& target, M_<Vec2<float>>& uv) {
  if (r < 1 || r > 1000) {
    appendDebugLog(String("FuseSurface: a spread resolution of ") + String(r) + " is held to 1 .. 1000");
    // The bound also keeps r * r within an int: at most 1,000,000 grid points.
    r = r < 1 ? 1 : 1000;
  }
  PatchEvalContext context;
  if (!capturePatchEvalContext(patch, context)) return;
  // The grid's points once, then every vertex against them.
  M_<Vec3<float>> grid;
  grid.resize(r * r);
  // Row a is u and column b is v, each divided by r, so the parameter 1 is not sampled: r = 4
  // gives 0, 0.25, 0.5 and 0.75.
  for (int a = 0; a < r; ++a)
    for (int b = 0; b < r; ++b)
      grid.data[a * r + b] = evaluatePatchPointAt(context, {float(a) / float(r), float(b) / float(r)});
  for (int i = uv.count - 1; i >= 0; --i) {
    const Vec3<float>& p = target[unsigned(i)];
    // The search starts from the vertex's distance to the origin, so a vertex with no grid point
    // closer than that keeps (0, 0).
    float best = std::hypot(p.x, std::hypot(p.y, p.z));
    Vec2<float> found{0, 0};
    for (int k = 0; k < r * r; ++k) {
      const Vec3<float>& q = grid.data[k];
      const float d = std::hypot(q.x - p.x, std::hypot(q.y - p.y, q.z - p.z));
      // Strictly less, so of equally near grid points the one with the lowest index stays.
      if (d < best) {
        best = d;
        // Undoes the index a * r + b: with r = 4, k = 6 is row 1, column 2, hence (0.25, 0.5).
        found = {float(k / r) / float(r), float(k % r) / float(r)};
      }
    }
    uv.data[i] = found;
  }
}

// ---------------------------------------------------------------------------
// the node

namespace {

// Whether a base list of groups x perGroup points fits a list and the memory a read may take; when
// it does not, the user is told and the list stays as it is.
bool baseListFits(const FuseSurface& node, std::int64_t groups, std::int64_t perGroup) {
  // Multiplied in 64 bits, where two non-negative ints cannot overflow; callers turn negative
  // sizes away first. The byte count could wrap only for products that already fail the INT_MAX
  // test.
  const std::int64_t points = groups * perGroup;
  const std::uint64_t bytes = std::uint64_t(points) * sizeof(Vec2<float>);
  if (points <= INT_MAX && bytes <= readMemoryBudget()) return true;
  String text("FuseSurface ");
  text += node.name.length() ? node.name : String("(unnamed)");
  text += String(": numOf ") + String(int(groups)) + " by qty " + String(int(perGroup)) +
          " makes too many base points; the list stays as it is";
  showMessage(text.text(), messageOk | messageIconExclamation);
  return false;
}

}  // namespace

FuseSurface::FuseSurface() {
  setFields(&baseCoord, &diff, &sumDiff, &averageDiff, &vSpan, &numOf, &qty, &orientation, &bond,
            &coordChange, &spread, &spreadRes, &polyMapAid, &polyMapAidMirror, &srcMatch, &dstMatch, &in,
            &range, &snap, &evolve, &pointChange, &patch);
}

// Resizes the list only while it is a single group. Growing by one repeats the last point, or
// starts at (0.5, 0.5) in an empty list; other sizes cut the tail or fill with (0, 0).
void FuseSurface::setQty(const int& q) {
  if (numOf.value != 1) return;
  M_<Vec2<float>>& points = baseCoord.value;
  if (q == qty.value + 1) {
    const Vec2<float> last = points.count > 0 ? points.data[points.count - 1] : Vec2<float>{0.5f, 0.5f};
    points.append(last);
    qty.value = q;
    return;
  }
  if (q == -1 && qty.value == 0) return;
  // A negative size is ignored, never thrown.
  if (q < 0 || !baseListFits(*this, 1, q)) return;
  qty.value = q;
  const int old = points.count;
  points.resize(q);
  for (int i = old; i < q; ++i) points.data[i] = {0, 0};
}

// Adds a copy of the last group when part is 1 and removes the last group otherwise. Returns false
// for a field other than baseCoord, and throws the list's address when it holds less than one
// group.
bool FuseSurface::changeGroupLength(int firstField, int part) {
  if (field(firstField) != &baseCoord) return false;
  M_<Vec2<float>>& points = baseCoord.value;
  if (points.count == 0) return true;
  const int q = qty.value;
  if (q > points.count) throw &points;
  if (part == 1) {
    M_<Vec2<float>> group;
    // Copied out first, so the append does not read from the list it is growing. With qty 4 and 12
    // points, points 8 to 11 are repeated as 12 to 15.
    group.assignRange(points, points.count - q, q);
    points.appendArray(group);
    numOf.value += 1;
  } else if (q < points.count) {
    points.resize(points.count - q);
    numOf.value -= 1;
  } else {
    // Removing the only group leaves the empty state, one group of size 0, from which setQty can
    // grow the list again.
    points.resize(0);
    numOf.value = 1;
    qty.value = 0;
  }
  int group = propertiesAt(firstField).group;
  // The index field is moved to the last point left, held at 0 when the list has become empty.
  int last = std::max(points.count - 1, 0);
  setFieldInt(group, last);
  return true;
}

// One step up repeats the last group and one step down drops it; another count resizes to qty * n
// with new points at (0, 0). Without a group size nothing happens.
void FuseSurface::setNumOf(const int& n) {
  const int q = qty.value;
  if (q < 1) return;
  M_<Vec2<float>>& points = baseCoord.value;
  if (n == numOf.value + 1) {
    if (points.count == 0) return;
    if (points.count < q) throw &points;
    M_<Vec2<float>> group;
    group.assignRange(points, points.count - q, q);
    points.appendArray(group);
    numOf.value = n;
    return;
  }
  if (n == numOf.value - 1) {
    if (points.count == 0) return;
    if (points.count <= q) {
      points.resize(0);
      numOf.value = 1;
      qty.value = 0;
      return;
    }
    points.resize(points.count - q);
    numOf.value = n;
    return;
  }
  // Must pass before numOf changes: it also ensures that q * n below fits an int.
  if (n < 0 || !baseListFits(*this, n, q)) return;
  numOf.value = n;
  const int old = points.count;
  points.resize(q * n);
  for (int i = old; i < points.count; ++i) points.data[i] = {0, 0};
}

void FuseSurface::setSpread(const bool&) {
  spread.value = true;
}

namespace {

// The value stored, the node's other drawing cleared, and the drawings of the other FuseSurfaces of
// the tree cleared.
void makePolyMapAidExclusive(FuseSurface& self, FD<bool, Single>& chosen, FD<bool, Single>& other, bool on) {
  chosen.value = on;
  other.value = false;
  // The other nodes' flags are written directly, not through their setters, which would in turn
  // clear this node's choice. They are cleared even when the value being stored is false.
  for (const SceneTreeListItem& row : sceneTreeRows) {
    FuseSurface* listed = asFuseSurface(row.node.get());
    if (!listed || listed == &self) continue;
    listed->polyMapAid.value = false;
    listed->polyMapAidMirror.value = false;
  }
  self.refreshShownAid();
}

}  // namespace

void FuseSurface::setPolyMapAid(const bool& on) {
  makePolyMapAidExclusive(*this, polyMapAid, polyMapAidMirror, on);
}

void FuseSurface::setPolyMapAidMirror(const bool& on) {
  makePolyMapAidExclusive(*this, polyMapAidMirror, polyMapAid, on);
}

// Heights run parallel to the base points, cut to the shorter list. A y outside (0, 1] leaves the
// height stored earlier, or 0 for a new entry, so a vertex at y = 1.5 keeps its former weight.
void FuseSurface::storeUnitHeights(const M_<Vec3<float>>& points) {
  const int n = baseCoord.value.count < points.count ? baseCoord.value.count : points.count;
  const int old = heights.count;
  heights.resize(n);
  for (int i = old; i < n; ++i) heights.data[i] = 0;
  for (int i = 0; i < n; ++i) {
    const float y = points.data[i].y;
    if (y > 0 && y <= 1) heights.data[i] = y;
  }
}

// One descent step for vertex e: measures the surface at its base point and at four neighbours
// coordChange away along u and v, then moves the base point to the best neighbour unless staying
// is strictly closer. Repeated calls walk it further.
void FuseSurface::pullStep(int e, PatchPointEvaluator& surface, M_<Vec3<float>>& points, PoleMap map, bool pull) {
  Vec2<float>& at = baseCoord.value[unsigned(e)];
  Vec3<float>& vertex = points[unsigned(e)];
  // Only the measured parameters go through the pole map; the base point itself stays in flat
  // coordinates, so the steps are taken there.
  const auto measure = [&](Vec2<float> p, Vec3<float>& out) {
    const Vec2<float> uv = throughPoleMap(map, p);
    return surface.distanceAt(vertex, uv.x, uv.y, out);
  };
  Vec3<float> s0{0, 0, 0};
  const float d0 = measure(at, s0);
  const float c = coordChange.value;
  const Vec2<float> offsets[4] = {{-c, 0}, {c, 0}, {0, -c}, {0, c}};
  int best = 0;
  float bestDistance = 0;
  Vec3<float> bestPoint{0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    Vec3<float> s{0, 0, 0};
    const float d = measure({at.x + offsets[k].x, at.y + offsets[k].y}, s);
    // The first neighbour is taken unconditionally to give the others something to beat; on a tie
    // the earlier one stays.
    if (k == 0 || d < bestDistance) {
      best = k;
      bestDistance = d;
      bestPoint = s;
    }
  }
  const M_<int>& watched = elementIndices;
  if (watched.count > 0 && e == watched.data[0]) diff.value = bestDistance;
  // The height becomes a cosine ease: at height 0, w = 1 and a = 0, so the vertex lands on the
  // surface; at half of vSpan a = 0.5; at vSpan, w = 0 and a = 1, so it stays put.
  const float w = 1 - heights[unsigned(e)] / vSpan.value;
  const float a = 0.5f * std::cos(float(M_PI) * w) + 0.5f;
  if (bestDistance <= d0) {
    at = {at.x + offsets[best].x, at.y + offsets[best].y};
    if (pull) vertex = blend(a, vertex, bestPoint);
  } else if (pull) {
    vertex = blend(a, vertex, s0);
  }
}

// Pulls the vertices onto the target held in the patch field, then may evolve s, the patch passed
// in. The two patches have separate captured contexts.
void FuseSurface::fuseOntoPatch(NurbsPatch& s, M_<Vec3<float>>& points) {
  // Cleared before the early return, so spreadBaseCoords does nothing afterwards while this stays
  // null.
  sourcePatch = nullptr;
  NurbsPatch* t = patchModeTarget(patch.value.get());
  if (!t || fusing) return;
  // Resets the flag on every way out, exceptions included; a flag left set would turn each later
  // fuse away at the test above.
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(fusing);
  PatchEvalContext target;
  if (capturePatchEvalContext(*t, target)) {
    PatchPointEvaluator evaluator(target);
    // Runs over the stored heights, so storeUnitHeights has to come first: with none stored, no
    // vertex is pulled.
    for (int e = 0; e < heights.count; ++e) pullStep(e, evaluator, points, PoleMap::none, bond.value);
  }
  Node* stem = dynamic_cast<NurbsPatch*>(patch.value.get()) ? nullptr : patch.value.get();
  if (stem && firstSource(*stem)) {
    if (snap.value) writeMatchesBack(*stem);
    M_<Vec3<float>>* vertices = firstPartVertices(*stem);
    if (evolve.value && pointChange.value > 0 && vertices) {
      // The starting best pairs vertex i with position i, as every trial of the search does.
      PatchEvalContext own;
      float best = 0;
      const int n = qty.value;
      // The search indexes both lists up to qty - 1, so a shorter list, or a patch that cannot be
      // captured, skips it.
      if (capturePatchEvalContext(s, own) && vertices->count >= n && positions.count >= n) {
        for (int i = 0; i < n; ++i) {
          Vec3<float> out{0, 0, 0};
          best += patchPointDistanceAt(own, vertices->data[i], positions.data[i].x, positions.data[i].y, out);
        }
        evolveControlPoints(s, *vertices, best);
      }
    }
  }
  refreshShownAid();
}

// Records index pairs in two parallel lists: srcMatch[k] is an entry of the Stem's list,
// dstMatch[k] the base point near it. Near means x and y each differ by less than range, a square
// rather than a circle, so one entry may occur in several pairs. With no list to read, the old
// pairs remain.
void FuseSurface::buildMatches(Node& stem) {
  const M_<Vec2<float>>& base = baseCoord.value;
  const float r = range.value;
  const auto matchAgainst = [&](auto& list) {
    srcMatch.value.resize(0);
    dstMatch.value.resize(0);
    for (int i = 0; i < base.count; ++i)
      for (int j = 0; j < list.count; ++j)
        if (std::fabs(list.data[j].x - base.data[i].x) < r && std::fabs(list.data[j].y - base.data[i].y) < r) {
          srcMatch.value.append(j);
          dstMatch.value.append(i);
        }
  };
  auto* sources = typedField<Ptr<Node>, Multiple>(&stem, "source");
  if (!sources || sources->value.count == 0) {
    M_<Vec2<float>>* coord = stemCoord(stem);
    if (coord && coord->count > 0) matchAgainst(*coord);
    return;
  }
  if (M_<Vec3<float>>* vertices = immediateVertices(firstSource(stem))) matchAgainst(*vertices);
}

void FuseSurface::writeMatchesBack(Node& stem) {
  const auto write = [&](auto& list, auto point) {
    // Walks backwards, so when a source entry occurs in several pairs the earliest pair is written
    // last and wins: with pairs (5, 1) and (5, 2), entry 5 ends at base point 1.
    for (int i = srcMatch.value.count - 1; i >= 0; --i)
      list[unsigned(srcMatch.value.data[i])] = point(baseCoord.value[unsigned(dstMatch.value[unsigned(i)])]);
  };
  if (M_<Vec3<float>>* vertices = immediateVertices(firstSource(stem))) {
    write(*vertices, [](Vec2<float> p) { return Vec3<float>{p.x, p.y, 0}; });
    return;
  }
  if (firstSource(stem)) return;
  if (M_<Vec2<float>>* coord = stemCoord(stem)) write(*coord, [](Vec2<float> p) { return p; });
}

// Tries the offset on control points 1, 3, 5 and so on below the u count, one at a time, keeping a
// move only when it lowers the summed distance. best carries over, so later trials build on the
// moves already kept.
void FuseSurface::tryControlPointMoves(NurbsPatch& t, const Vec3<float>& offset, const M_<Vec3<float>>& points,
                                       float& best) {
  const int uCount = int(t.dim.value.x);
  for (int k = 1; k < uCount; k += 2) {
    Vec3<float>& point = t.point.value[unsigned(k)];
    const Vec3<float> kept = point;
    point = {kept.x + offset.x, kept.y + offset.y, kept.z + offset.z};
    // The patch is rebuilt before capturing, so that the distances are measured with the moved
    // point.
    t.update();
    PatchEvalContext context;
    float sum = 0;
    if (capturePatchEvalContext(t, context))
      for (int i = qty.value - 1; i >= 0; --i) {
        Vec3<float> out{0, 0, 0};
        const Vec3<float>& at = positions[unsigned(i)];
        sum += patchPointDistanceAt(context, points[unsigned(i)], at.x, at.y, out);
      }
    // A tie is rejected. Only the coordinates are put back here; the next trial's update, or the
    // one ending evolveControlPoints, brings the patch in line.
    if (sum < best)
      best = sum;
    else
      t.point.value[unsigned(k)] = kept;
  }
}

// One pass of a coordinate search: a step of pointChange each way along x, y and z, every
// direction starting from what the earlier ones kept. best must be the distance sum before any
// move.
void FuseSurface::evolveControlPoints(NurbsPatch& t, const M_<Vec3<float>>& points, float best) {
  const float p = pointChange.value;
  const Vec3<float> offsets[6] = {{-p, 0, 0}, {p, 0, 0}, {0, -p, 0}, {0, p, 0}, {0, 0, -p}, {0, 0, p}};
  for (const Vec3<float>& offset : offsets) tryControlPointMoves(t, offset, points, best);
  sumDiff.value = best;
  averageDiff.value = qty.value > 0 ? best / float(qty.value) : 0;
  // Needed because the last trial may have been rejected, leaving the patch built from a point
  // since restored.
  t.update();
}

// Replaces base points with the nearest grid parameters on sourcePatch. Since pullStep maps flat
// points through the pole, a pole result is converted to flat coordinates before it is stored.
// Base points beyond the vertex count keep their values.
void FuseSurface::spreadBaseCoords(const M_<Vec3<float>>& vertices, PoleMap map) {
  if (!sourcePatch) return;
  M_<Vec2<float>> uv;
  uv.resize(baseCoord.value.count < vertices.count ? baseCoord.value.count : vertices.count);
  nearestGridUV(*sourcePatch, spreadRes.value, vertices, uv);
  for (int i = 0; i < uv.count; ++i) {
    Vec2<float> p = uv.data[i];
    if (map == PoleMap::north) {
      M_<Vec2<float>> one{p};
      northPoleToFlat(one);
      p = one.data[0];
    } else if (map == PoleMap::south) {
      M_<Vec2<float>> one{p};
      southPoleToFlat(one);
      p = one.data[0];
    }
    baseCoord.value.data[i] = p;
  }
}

void FuseSurface::refreshShownAid() {
  if (selectedNodeIfAny() == this) refreshSelectedVisualAid();
}
