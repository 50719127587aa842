// The aids of the nodes that relate a patch to a polygon part, drawn as lines into the overlay line
// shape (the part clue's line shape) without markers: a FuseSurface's ring of fuse points on its
// patch with a spoke from each to their centre, and a PolyToNurbs's two arrows, one at the selected
// vertex of the converted mesh and one at the nearest vertex of the source part.

#include <cmath>

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "core/node_type_ids.h"
#include "core/selection.h"
#include "edits/structure_nodes.h"
#include "model/art.h"
#include "model/stem.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/fuse_surface.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"
#include "nurbs/point_math.h"
#include "render/gizmo_scene.h"

namespace {

// The overlay's line set and points; both null while the gizmo piece is missing.
AidLines overlayLines() {
  auto* lines = g_partClueLineShape ? dynamic_cast<IndexedLineSet*>(g_partClueLineShape->geometry.value.get())
                                    : nullptr;
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord) return {};
  return {lines, coord};
}

// Appends a point and its index.
void appendIndexed(M_<Vec3<float>>& points, M_<int>& indices, const Vec3<float>& p) {
  indices.append(points.count);
  points.append(p);
}

// The first `count` fuse points on the patch through the stem's pole map (also spelt
// FuseSurface::appendFusePoints); a count past baseCoord throws it.
void appendFusePoints(FuseSurface& fuse, NurbsPatch& patch, Node& stem, int count, AidLines out,
                      Vec3<float>& sum) {
  PatchEvalContext surface;
  const bool evaluable = capturePatchEvalContext(patch, surface);
  const PoleMap map = poleMapOf(stem);
  for (int k = 0; k < count; ++k) {
    const Vec2<float> uv = throughPoleMap(map, fuse.baseCoord.value[unsigned(k)]);
    const Vec3<float> p = evaluable ? evaluatePatchPointAt(surface, uv) : Vec3<float>{0, 0, 0};
    sum = plus(sum, p);
    appendIndexed(out.coord->point.value, out.lines->coordIndex.value, p);
  }
}

// The flat fuse points of the poly map, mirrored in x when asked.
void appendFlatFusePoints(FuseSurface& fuse, int count, AidLines out, Vec3<float>& sum) {
  for (int k = 0; k < count; ++k) {
    const Vec2<float> xy = fuse.baseCoord.value[unsigned(k)];
    const Vec3<float> p{fuse.polyMapAidMirror.value ? 1 - xy.x : xy.x, xy.y, 0};
    sum = plus(sum, p);
    appendIndexed(out.coord->point.value, out.lines->coordIndex.value, p);
  }
}

// The fuse points closed into a polygon, then a spoke from each to their centre. No fuse points
// (qty 0) draw neither: their centre would be a division by zero.
void appendFuseRing(FuseSurface& fuse, Node* selected, AidLines out) {
  const int m = fuse.qty.value;
  if (fuse.baseCoord.value.count == 0 || m <= 0) return;
  Vec3<float> sum{0, 0, 0};
  if (dynamic_cast<ImmediatePart*>(selected))
    appendFlatFusePoints(fuse, m, out, sum);
  else
    appendFusePoints(fuse, *fuse.sourcePatch, *fuse.sourceStem, m, out, sum);
  M_<int>& indices = out.lines->coordIndex.value;
  indices.append(2).append(-1);
  const Vec3<float> centre = divided(sum, float(m));
  for (int j = 0; j < m; ++j) {
    indices.append(2 + j);
    appendIndexed(out.coord->point.value, indices, centre);
    indices.append(-1);
  }
}

void showFuseSurfaceAid(Node& node) {
  auto& fuse = static_cast<FuseSurface&>(node);
  if (!fuse.polyMapAid.value || !fuse.sourcePatch || !fuse.sourceStem) {
    g_shownAid = nullptr;
    return;
  }
  const AidLines out = overlayLines();
  if (!out.coord || !g_aidLineHolder) return;
  restartHandleGroup(*g_aidLineHolder);
  // Two leading points that no line uses.
  out.coord->point.value.resize(2);
  out.lines->coordIndex.value.resize(0);
  Node* selected = selectedNodeIfAny();
  appendFuseRing(fuse, selected, out);
  g_aidLineHolder->rotation.value = Rotation{0, 0, 1, 0};
  // A selected part keeps its own aid; the part clue that would draw the ring with it is not built.
  if (!dynamic_cast<Art*>(selected)) g_shownAid = g_partClueLineShape.get();
  markLineSetStale(*out.lines);
}

Stem* firstStemOf(NurbsPatch& patch) {
  return patch.stem.value.count ? dynamic_cast<Stem*>(patch.stem.value.data[0].get()) : nullptr;
}

// The index of the vertex nearest p, scanned from the last; ties keep the higher index.
int nearestVertex(const M_<Vec3<float>>& vertices, const Vec3<float>& p) {
  float best = 10000000;
  int found = -1;
  for (int i = vertices.count - 1; i >= 0; --i) {
    const float d = minus(vertices.data[i], p).length();
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

// A line one unit long along `along` from the arrowhead at p.
void appendArrow(M_<Vec3<float>>& points, const Vec3<float>& p, float along) {
  points.append(p)
      .append(plus(p, {along, 0, 0}))
      .append(plus(p, {0.1f * along, 0.03f, 0}))
      .append(plus(p, {0.1f * along, -0.03f, 0}));
}

void showPolyToNurbsAid(Node& node) {
  auto& conversion = static_cast<PolyToNurbs&>(node);
  auto* mimic = dynamic_cast<NurbsPatch*>(conversion.mimic.value.get());
  Stem* stem = mimic ? firstStemOf(*mimic) : nullptr;
  auto* original = dynamic_cast<Art*>(conversion.original.value.get());
  if (!stem || !original || stem->part.value.count == 0 || stem->source.value.count == 0) return;
  auto* generated = dynamic_cast<Art*>(stem->part.value.data[0].get());
  const AidLines out = overlayLines();
  if (!generated || generated->coord.value.count == 0 || !out.coord || !g_aidLineHolder) return;
  restartHandleGroup(*g_aidLineHolder);
  const M_<Vec3<float>>& mesh = generated->coord.value;
  int& sel = conversion.selMimicVertex.value;
  if (sel >= mesh.count) sel = mesh.count - 1;
  const Vec3<float> p = mesh[unsigned(sel)];
  const int nearest = nearestVertex(original->coord.value, p);
  M_<Vec3<float>>& points = out.coord->point.value;
  points.resize(0);
  appendArrow(points, p, 1);
  appendArrow(points, nearest >= 0 ? original->coord.value.data[nearest] : p, -1);
  out.lines->coordIndex.value = M_<int>{0, 1, -1, 2, 0, 3, -1, 4, 5, -1, 6, 4, 7};
  conversion.selOriginalVertex.value = nearest;
  conversion.mimicOriginalIndex.value = nearest == sel;
  g_shownAid = g_partClueLineShape.get();
  markLineSetStale(*out.lines);
}

}  // namespace

void addFuseAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::FuseSurface), AidOperations{.show = showFuseSurfaceAid});
  add(int(NodeTypeId::PolyToNurbs), AidOperations{.show = showPolyToNurbsAid});
}
