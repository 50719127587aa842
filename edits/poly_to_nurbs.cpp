// The fit of a PolyToNurbs: one step of a local search per run, over the (u, v) of the generated
// vertices and the control points of the mimic, and the initial placement on a grid.

#include <cmath>

#include "edits/structure_nodes.h"
#include "core/node_type_ids.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/option_tools.h"
#include "nodes/polymap.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"

// Read in order by drawDirection, which starts again after the last entry, so the same offset
// gives the same sequence of trials. The entries are bit sets in the form axisStep reads.
const int PolyToNurbs::kDirections[PolyToNurbs::kDirectionCount] = {
    21, 7, 3, 8, 39, 5, 5, 4, 37, 5, 22, 4, 19, 3, 4, 6, 7, 22, 5, 8, 35, 1, 5, 24, 40, 3,
    5,  21, 8, 4, 6, 20, 5, 1, 38, 4, 1, 1, 34, 3, 5, 24, 5, 20, 6, 4, 8, 1, 21, 7, 3, 6,
    5,  5, 2, 6, 34, 6, 3, 2, 8, 38, 7, 1, 2, 3, 6, 24, 2, 1, 2, 6, 3, 3, 36, 2, 4, 4,
    33, 8, 5, 1, 5, 3, 20, 3, 8, 8, 1, 6, 3, 6, 35, 1, 4, 3, 2, 8, 8, 8, 22, 7, 1, 8,
    8,  7, 8, 5, 7, 5, 37, 4, 6, 1, 4, 2, 5, 5, 18, 6, 20, 7, 17, 1, 7, 8, 35};

namespace {

using V3 = Vec3<float>;

float length(const V3& a, const V3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

float lengthXZ(const V3& a, const V3& b) {
  // Height is left out here: the NurbsPatch fit judges a (u, v) move in plan, while the Polymap
  // fit uses the full distance.
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// The steps of a direction set on one axis: its minus bit and its plus bit (both cancel).
float axisStep(int directions, int minusBit, float step) {
  // An axis owns two neighbouring bits. For minusBit 4, a set holding 4 gives -step, one holding 8
  // gives +step, and 12 gives 0.
  float d = 0;
  if (directions & minusBit) d -= step;
  if (directions & (minusBit << 1)) d += step;
  return d;
}

// (u, v) moved by the set: u wraps once round the patch, v stays on it.
Vec2<float> steppedUV(Vec2<float> uv, int directions, float step) {
  float u = uv.x + axisStep(directions, 1, step);
  float v = uv.y + axisStep(directions, 4, step);
  // One correction is enough while the step is no larger than 1: u = 0.95 plus 0.1 becomes 0.05,
  // whereas v = 0.95 plus 0.1 stops at 1.
  if (u < 0) u += 1;
  if (u > 1) u -= 1;
  if (v < 0) v = 0;
  if (v > 1) v = 1;
  return {u, v};
}

V3 scaled(const V3& p, float w) {
  // Turns a design position into the weighted form that setPoint expects.
  return {p.x * w, p.y * w, p.z * w};
}

[[noreturn]] void refuse(const PolyToNurbs& node, const char* what) {
  throw ModelError{String("PolyToNurbs ") + node.name + ": " + what};
}

Stem* firstStem(NurbsPatch& patch) {
  for (const Ptr<Node>& node : patch.stem.value)
    if (auto* stem = dynamic_cast<Stem*>(node.get())) return stem;
  return nullptr;
}

Art* firstPart(Stem& stem) {
  return stem.part.value.count > 0 ? asPart(stem.part.value.data[0].get()) : nullptr;
}

// The weighted control point i set, through the model's shared list when the patch has one.
void setPoint(NurbsPatch& patch, int i, const V3& p) {
  // Saving, trying and undoing a point go by the same index, so the undo takes the same branch as
  // the trial did. An index beyond cpIndex falls back to the patch's own array.
  if (patch.model && i < patch.cpIndex.value.count)
    patch.setControlPoint(i, p.x, p.y, p.z);
  else
    patch.point.value[unsigned(i)] = p;
}

float summedDistance(const Art& generated, const Art& original) {
  return sumVertexDistances(generated.coord.value, original.coord.value).sum;
}

// The summed distance is stored as the best so far when it is below it.
bool keepsImprovement(PolyToNurbs& node, const Art& generated, const Art& original) {
  const float sum = summedDistance(generated, original);
  // An equal sum counts as no improvement, so a trial that changes nothing is undone. A kept trial
  // lowers the bar that the next one must pass.
  if (sum >= node.sumDiff.value) return false;
  node.sumDiff.value = sum;
  node.averageDiff.value = generated.coord.value.count > 0 ? sum / float(generated.coord.value.count) : 0;
  return true;
}

void storeDistances(PolyToNurbs& node, const Art& generated, const Art& original) {
  // Sets the baseline without comparing, so a run measures its trials against the present shape
  // and not against the best of an earlier run.
  const VertexDistances d = sumVertexDistances(generated.coord.value, original.coord.value);
  node.sumDiff.value = d.sum;
  node.averageDiff.value = d.average;
}

// ---- the NurbsPatch mimic

void fitPatchMimic(PolyToNurbs& node, NurbsPatch& patch) {
  // One run tries a single direction set on the (u, v) of the vertices, then a fresh set on each
  // control point, keeping what brings the generated part nearer the original. Without both parts
  // it stops after the evaluation.
  Stem* stem = firstStem(patch);
  if (!stem) return;
  Art* original = asPart(node.original.value.get());
  Art* generated = firstPart(*stem);
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  if (original && generated) {
    // The loops below use one index for both vertex lists and for points and weights, so
    // mismatched counts are refused before anything is changed.
    if (generated->coord.value.count != original->coord.value.count)
      refuse(node, "the generated part and the original have different vertex counts");
    if (patch.weight.value.count < patch.designPoint.value.count) refuse(node, "the mimic has fewer weights than points");
  }
  stem->add.value = false;
  // Comes before the baseline is measured, just as the trials below evaluate before they measure.
  if (model) model->evaluatePatchVertices();
  if (!original || !generated) return;

  const M_<V3>& o = original->coord.value;
  const M_<V3>& g = generated->coord.value;
  const int directions = node.drawDirection();
  storeDistances(node, *generated, *original);

  const float c = node.coordChange.value;
  PatchEvalContext context;
  if (node.bond.value && c != 0 && capturePatchEvalContext(patch, context)) {
    M_<Vec2<float>>& uv = generated->uvCoord.value;
    // The (u, v) list may be shorter or longer than the vertex list, so the shorter one bounds the
    // loop. The vertices are only read here, and a refused position leaves its (u, v) alone.
    for (int i = (uv.count < g.count ? uv.count : g.count) - 1; i >= 0; --i) {
      const Vec2<float> moved = steppedUV(uv.data[i], directions, c);
      V3 at{0, 0, 0};
      if (!evaluatePatchPoint(context, moved.x, moved.y, at)) continue;
      if (lengthXZ(at, o.data[i]) < lengthXZ(g.data[i], o.data[i])) uv.data[i] = moved;
    }
  }

  const float p = node.pointChange.value;
  if (!node.evolve.value || p == 0) return;
  // Control points of this mimic move in height alone, and just while yTug is on; the height is
  // held at 0 or above.
  const bool yTug = g_transformCP && g_transformCP->yTug.value;
  M_<V3>& design = patch.designPoint.value;
  for (int i = 0; i < design.count; ++i) {
    // Drawn before the mirror test, so the offset advances once per design point even where the
    // point is skipped.
    const int f = node.drawDirection();
    const V3 old = design.data[i];
    // Under mirror, points on the negative x side are not tried themselves; they follow their
    // twins on the other side.
    if (patch.mirror.value && old.x < 0) continue;
    V3 moved = old;
    if (yTug) {
      moved.y += axisStep(f, 4, p);
      if (moved.y < 0) moved.y = 0;
    }
    const V3 keptPoint = patch.point.value[unsigned(i)];
    int twin = -1;
    // The twin is matched by exact position: (2, 1, 0) looks for (-2, 1, 0). Without a match the
    // point moves alone.
    if (patch.mirror.value)
      for (int j = design.count - 1; j >= 0; --j)
        if (design.data[j] == V3{-old.x, old.y, old.z}) {
          twin = j;
          break;
        }
    // Both old values are saved before either point is written, so the undo also holds when a
    // point on the mirror plane is its own twin.
    const V3 keptTwin = twin >= 0 ? patch.point.value[unsigned(twin)] : V3{};
    // The trial is written into the patch itself, because its worth can be measured only on the
    // vertices evaluated from it.
    setPoint(patch, i, scaled(moved, patch.weight.value.data[i]));
    if (twin >= 0) setPoint(patch, twin, scaled({-moved.x, moved.y, moved.z}, patch.weight.value.data[twin]));
    patch.regenerate();
    if (model) model->evaluatePatchVertices();
    if (keepsImprovement(node, *generated, *original)) continue;
    setPoint(patch, i, keptPoint);
    if (twin >= 0) setPoint(patch, twin, keptTwin);
    patch.regenerate();
  }
}

// ---- the Polymap mimic

// By its type: the Polymap's class information lives with its build, a layer above.
Polymap* asPolymap(Node* node) {
  return node && node->typeId() == int(NodeTypeId::Polymap) ? static_cast<Polymap*>(node) : nullptr;
}

NurbsPatch& ownerPatch(PolyToNurbs& node, Polymap& map, int i) {
  // An owner is an index into the surfaces. It must name a NurbsPatch, since the caller evaluates
  // points on the returned patch.
  const int owner = map.patchOwner.value[unsigned(i)];
  if (owner < 0 || owner >= map.surface.value.count) refuse(node, "a patchOwner entry names no surface");
  auto* patch = dynamic_cast<NurbsPatch*>(map.surface.value.data[owner].get());
  if (!patch) refuse(node, "a surface of the Polymap is not a NurbsPatch");
  return *patch;
}

void checkPolymap(PolyToNurbs& node, Polymap& map, const Art& generated, const Art& original) {
  if (generated.coord.value.count != original.coord.value.count)
    refuse(node, "the Polymap's part and the original have different vertex counts");
  if (map.coord.value.count > generated.coord.value.count) refuse(node, "the Polymap has more points than its part");
  if (map.patchOwner.value.count < map.coord.value.count) refuse(node, "the Polymap has fewer patchOwner entries than points");
  // Run only for the exception: a bad owner is refused here, before the map is built or a point
  // moved.
  for (int i = 0; i < map.coord.value.count; ++i) (void)ownerPatch(node, map, i);
}

void fitPolymapMimic(PolyToNurbs& node, Polymap& map) {
  if (map.surface.value.count == 0) return;
  Art* original = asPart(node.original.value.get());
  Art* generated = asPart(map.part.value.get());
  // The check must precede the build, and the build must precede the baseline, which is measured
  // on the part the map fills.
  if (original && generated) checkPolymap(node, map, *generated, *original);
  map.doBuild();
  map.add.value = false;
  if (!original || !generated) return;
  const M_<V3>& o = original->coord.value;
  const M_<V3>& g = generated->coord.value;
  const int directions = node.drawDirection();
  storeDistances(node, *generated, *original);

  const float c = node.coordChange.value;
  if (node.bond.value && c != 0) {
    for (int i = map.coord.value.count - 1; i >= 0; --i) {
      // Captured anew for each point, as neighbouring points may belong to different surfaces.
      PatchEvalContext context;
      if (!capturePatchEvalContext(ownerPatch(node, map, i), context)) continue;
      const Vec2<float> moved = steppedUV(map.coord.value.data[i], directions, c);
      V3 at{0, 0, 0};
      if (!evaluatePatchPoint(context, moved.x, moved.y, at)) continue;
      if (length(at, o.data[i]) < length(g.data[i], o.data[i])) map.coord.value.data[i] = moved;
    }
  }

  const float p = node.pointChange.value;
  if (!node.evolve.value || p == 0) return;
  for (int s = map.surface.value.count - 1; s >= 0; --s) {
    auto* patch = dynamic_cast<NurbsPatch*>(map.surface.value.data[s].get());
    if (!patch) continue;
    auto* model = dynamic_cast<Quiltex*>(patch->model);
    M_<V3>& design = patch->designPoint.value;
    if (patch->weight.value.count < design.count) refuse(node, "a surface has fewer weights than points");
    for (int i = 0; i < design.count; ++i) {
      const int f = node.drawDirection();
      const V3 old = design.data[i];
      // All three axes can move here. For f = 37, which is 32 + 4 + 1, and p = 0.5, x and y go
      // down by 0.5 and z goes up by 0.5.
      const V3 moved{old.x + axisStep(f, 1, p), old.y + axisStep(f, 4, p), old.z + axisStep(f, 16, p)};
      const V3 kept = patch->point.value[unsigned(i)];
      setPoint(*patch, i, scaled(moved, patch->weight.value.data[i]));
      // The order matters: the point reaches the model's patches, then this patch, then the map's
      // part, and only then is the distance taken. An undo repeats the first two steps so that the
      // next trial starts from the kept shape.
      if (model) model->rebuildPatches();
      patch->regenerate();
      map.doBuild();
      if (keepsImprovement(node, *generated, *original)) continue;
      setPoint(*patch, i, kept);
      if (model) model->rebuildPatches();
      patch->regenerate();
    }
  }
}

// ---- the placement

// The grid points (a / r, b / r) of a patch, a-major; refused positions are the origin.
M_<V3> gridPoints(NurbsPatch& patch, int r) {
  M_<V3> grid;
  PatchEvalContext context;
  // An empty grid offers no nearer point, so a patch that cannot be evaluated leaves the vertices
  // where they are.
  if (!capturePatchEvalContext(patch, context)) return grid;
  grid.resize(r * r);
  // The parameters run from 0 to (r - 1) / r: for r = 4 they are 0, 0.25, 0.5 and 0.75, so 1
  // itself is not sampled.
  for (int a = 0; a < r; ++a)
    for (int b = 0; b < r; ++b) grid.data[a * r + b] = evaluatePatchPointAt(context, {float(a) / float(r), float(b) / float(r)});
  return grid;
}

// The grid point strictly nearer target than best (first found on ties); -1 when none is.
int nearerGridPoint(const M_<V3>& grid, const V3& target, float best) {
  int found = -1;
  for (int k = 0; k < grid.count; ++k) {
    const float d = length(grid.data[k], target);
    // best shrinks with each hit, so the last hit is the nearest point overall.
    if (d < best) {
      best = d;
      found = k;
    }
  }
  return found;
}

int heldResolution(int r) {
  // At least 1 keeps the divisions by r valid; at most 1000 limits a grid to 1,000,000 points.
  return r < 1 ? 1 : r > 1000 ? 1000 : r;
}

void placePatchMimic(PolyToNurbs& node, NurbsPatch& patch) {
  Stem* stem = firstStem(patch);
  if (!stem) return;
  // Built first, so that grid points compete with the vertices' current distances; a vertex
  // already as near as the best grid point keeps its place.
  patch.doBuild();
  Art* original = asPart(node.original.value.get());
  Art* generated = firstPart(*stem);
  if (!original || !generated) return;
  if (generated->coord.value.count != original->coord.value.count)
    refuse(node, "the generated part and the original have different vertex counts");
  const int r = heldResolution(node.spreadRes.value);
  const M_<V3> grid = gridPoints(patch, r);
  M_<V3>& g = generated->coord.value;
  const M_<V3>& o = original->coord.value;
  Art* source = stem->source.value.count > 0 ? asPart(stem->source.value.data[0].get()) : nullptr;
  // With no source listed the stem's own coordinates are used, but a first source that is not a
  // part ends the placement.
  if (stem->source.value.count > 0 && !source) return;
  for (int i = g.count - 1; i >= 0; --i) {
    const int k = nearerGridPoint(grid, o.data[i], length(g.data[i], o.data[i]));
    if (k < 0) continue;
    // Undoes the a * r + b numbering: for r = 4, k = 6 gives a = 1 and b = 2, hence (0.25, 0.5).
    const Vec2<float> uv{float(k / r) / float(r), float(k % r) / float(r)};
    // A source part carries (u, v) as the x and y of its vertices, and the generated vertex is
    // moved at once. Otherwise only the stem's coordinate changes here.
    if (source) {
      source->coord.value[unsigned(i)] = V3{uv.x, uv.y, 0};
      g.data[i] = grid.data[k];
    } else {
      stem->coord.value[unsigned(i)] = uv;
    }
  }
}

void placePolymapMimic(PolyToNurbs& node, Polymap& map) {
  Art* original = asPart(node.original.value.get());
  Art* generated = asPart(map.part.value.get());
  if (!original || !generated) return;
  if (generated->coord.value.count != original->coord.value.count)
    refuse(node, "the Polymap's part and the original have different vertex counts");
  if (map.coord.value.count > generated->coord.value.count) refuse(node, "the Polymap has more points than its part");
  const int old = map.patchOwner.value.count;
  map.patchOwner.value.resize(map.coord.value.count);
  // Points that had no owner entry start on surface 0, so they have one even if no grid point
  // turns out nearer.
  for (int i = old; i < map.patchOwner.value.count; ++i) map.patchOwner.value.data[i] = 0;
  const int r = heldResolution(node.spreadRes.value);
  M_<V3>& g = generated->coord.value;
  const M_<V3>& o = original->coord.value;
  for (int j = 0; j < map.surface.value.count; ++j) {
    auto* patch = dynamic_cast<NurbsPatch*>(map.surface.value.data[j].get());
    if (!patch) continue;
    const M_<V3> grid = gridPoints(*patch, r);
    for (int i = map.coord.value.count - 1; i >= 0; --i) {
      const int k = nearerGridPoint(grid, o.data[i], length(g.data[i], o.data[i]));
      if (k < 0) continue;
      map.coord.value.data[i] = {float(k / r) / float(r), float(k % r) / float(r)};
      // Storing the position makes later surfaces compete with this one: after a hit at distance
      // 3, the next surface must come below 3. On a tie the earlier surface stays the owner.
      g.data[i] = grid.data[k];
      map.patchOwner.value.data[i] = j;
    }
  }
}

}  // namespace

VertexDistances sumVertexDistances(const M_<V3>& a, const M_<V3>& b) {
  VertexDistances d;
  // The count comes from a, so b must hold at least as many vertices.
  for (int i = a.count - 1; i >= 0; --i) d.sum += length(a.data[i], b[unsigned(i)]);
  d.average = a.count > 0 ? d.sum / float(a.count) : 0;
  return d;
}

int PolyToNurbs::drawDirection() {
  // The offset moves on before the read, so offset 0 yields entry 1. Past the end, or below 0, it
  // returns to entry 0. Being a field, it lets the next run carry on where this one stopped.
  int next = offset.value + 1;
  if (next >= kDirectionCount || next < 0) next = 0;
  offset.value = next;
  return kDirections[next];
}

void PolyToNurbs::doBuild() {
  Node* held = mimic.value.get();
  // A mimic that is empty or of neither kind does nothing.
  if (auto* patch = dynamic_cast<NurbsPatch*>(held)) return fitPatchMimic(*this, *patch);
  if (Polymap* map = asPolymap(held)) return fitPolymapMimic(*this, *map);
}

void PolyToNurbs::placeOnGrid() {
  Node* held = mimic.value.get();
  if (auto* patch = dynamic_cast<NurbsPatch*>(held)) return placePatchMimic(*this, *patch);
  if (Polymap* map = asPolymap(held)) return placePolymapMimic(*this, *map);
}

void PolyToNurbs::cyclePressed(const bool&) {
  doBuild();
}

void PolyToNurbs::spreadPressed(const bool&) {
  placeOnGrid();
}

void PolyToNurbs::swapPressed(const bool&) {
  if (Art* part = asPart(original.value.get())) part->swapVertices(selOriginalVertex.value, selMimicVertex.value);
}
