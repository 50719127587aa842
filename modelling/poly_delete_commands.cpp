// The deletions of the poly-edit mode: every triangle on one side of the selected vertex (Shift L,
// R, U, D), the triangles on the selected vertex ("vertex"), and the Delete key, which deletes what
// the selected node has selected: a part's triangle (or the triangle multi-selection), a hair's,
// line's or strand's point, a Bezier patch's or NURBS lathe's point, a lathe's handle, a subdivision's
// face or a track's point.

#include <algorithm>

#include "anim/nik_interpolator.h"
#include "anim/path_tracks.h"
#include "builds/nurbs_lathe.h"
#include "builds/subdivision_build.h"
#include "commands/model_in_flags.h"
#include "commands/selection_state.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "effects/bezier_patch.h"
#include "model/build_cycle_report.h"
#include "model/cage_table.h"
#include "model/change_path.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/bezier_patch_tools.h"
#include "modelling/hair_lock_commands.h"
#include "modelling/patch_helpers.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/subdivision_cage_edits.h"
#include "nodes/deformers.h"
#include "nurbs/nurbs_patch.h"
#include "render/model_mesh.h"
#include "ui/panel_refresh.h"
#include "ui/poly_edit_selection.h"
#include "view/cc_lathe_segments.h"
#include "view/control_point_selection.h"

// ---------------------------------------------------------------------------
// One side of the selected vertex

namespace {

// The limits sit 0.0001 beyond the vertex, so its own triangles go too.
constexpr float kSideMargin = 0.0001f;

enum class Side { left, right, up, down };

void deleteTrianglesOnSide(Side side) {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  reportingBuildFailures([&] {
    setSelectedModelIn(true);
    art->model->recomputeWorldMatrices();
    const Vec3<float>& p = art->coord.value[unsigned(art->model->selectedVertex)];
    Vec3<float> world;
    Matrix::transformPoint(world, art->worldMatrix, p.x, p.y, p.z);
    switch (side) {
      case Side::left: art->deleteTrianglesWithXAtMost(world.x + kSideMargin); break;
      case Side::right: art->deleteTrianglesWithXAtLeast(world.x - kSideMargin); break;
      case Side::up: art->deleteTrianglesWithYAtLeast(world.y - kSideMargin); break;
      case Side::down: art->deleteTrianglesWithYAtMost(world.y + kSideMargin); break;
    }
    finishPartEdit();
  });
}

}  // namespace

void deleteTrianglesLeftOfCoord() {
  if (runSubdivisionCommand("cutSubdivisionAtSelectedX")) return;
  deleteTrianglesOnSide(Side::left);
}

void deleteTrianglesRightOfCoord() {
  deleteTrianglesOnSide(Side::right);
}

void deleteTrianglesUpFromCoord() {
  deleteTrianglesOnSide(Side::up);
}

void deleteTrianglesDownFromCoord() {
  deleteTrianglesOnSide(Side::down);
}

// ---------------------------------------------------------------------------
// The triangles on a vertex

void deleteTrianglesUsingVertex(Art& part, int vertex) {
  const int vertexCount = part.vertexCount();
  for (int u = part.userParts.count - 1; u >= 0; --u) {
    Art& user = *part.userParts.data[u];
    for (int t = user.triangles.count - 1; t >= 0; --t) {
      const S_Triangle& triangle = user.triangles.data[t];
      const bool onVertex = std::any_of(std::begin(triangle.corners), std::end(triangle.corners),
                                        [&](const S_Corner& c) { return c.owner == &part && c.vertex == vertex; });
      if (!onVertex) continue;
      user.deleteTriangleWithVertices(t);
      if (part.vertexCount() != vertexCount) return;
    }
  }
}

void deleteVertex() {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  reportingBuildFailures([&] {
    setSelectedModelIn(true);
    deleteTrianglesUsingVertex(*art, art->model->selectedVertex);
    refreshPolyEditSelection();
    rebuildModelMesh(*art->model);
    markModified();
  });
}

// ---------------------------------------------------------------------------
// Triangles and the triangle multi-selection

namespace {

// The multi-selection in runs of one part, the parts in flat order, each run's triangles ascending.
void deleteSelectedTriangles(DelPoly& worker) {
  std::stable_sort(selectedTriangles.begin(), selectedTriangles.end(),
                   [](const S_VertexIndex& a, const S_VertexIndex& b) { return a.part->flatIndex < b.part->flatIndex; });
  for (int first = 0; first < selectedTriangles.count;) {
    Art* part = selectedTriangles.data[first].part;
    M_<int> run;
    int next = first;
    for (; next < selectedTriangles.count && selectedTriangles.data[next].part == part; ++next)
      run.append(selectedTriangles.data[next].vertexIndex);
    std::sort(run.begin(), run.end());
    run.resize(int(std::unique(run.begin(), run.end()) - run.begin()));
    worker.run(*part, run);
    first = next;
  }
  selectedTriangles.resize(0);
}

}  // namespace

void deleteTriangles(Art* holder, Art& refreshed, int triangle, bool refresh) {
  if ((!holder || holder->triangles.count == 0) && selectedTriangles.count == 0) return;
  setSelectedModelIn(true);
  markModified();
  Ptr<DelPoly> worker = new DelPoly();
  if (selectedTriangles.count > 0)
    deleteSelectedTriangles(*worker);
  else if (triangle >= 0 && triangle < holder->triangles.count)
    worker->run(*holder, M_<int>{triangle});
  if (!refresh || !refreshed.model) return;
  markModelChanged(*refreshed.model);
  flushModelChanges(*refreshed.model);
  refreshPolyEditSelection();
  rebuildModelMesh(*refreshed.model);
  repaintNodePanel();
}

namespace {

void deleteGeneratedTriangle(Art& art) {
  const std::optional<GeneratedCorner> found = selectedGeneratedCorner(art);
  if (!found) return;
  if (ImmediatePart* source = found->owner.immediateSource)
    return deleteTriangles(source, *source, art.model->selectedTriangle - found->owner.firstTriangle, true);
  Art& scratch = scratchPartFor(art);
  loadScratchPart(scratch, *found->mapped.stem);
  deleteTriangles(&scratch, scratch, (found->mapped.position + found->mapped.corner) / 3, false);
  storePartMeshInStem(scratch, *found->mapped.stem);
  updateSelectedModelDropSelection();
}

void deletePartTriangle(Art& art) {
  Quiltex& model = *art.model;
  if (dynamic_cast<ImmediatePart*>(&art) || model.bnspe.value)
    return deleteTriangles(model.triangleArt.get(), art, model.selectedTriangle, true);
  deleteGeneratedTriangle(art);
}

// The selected control point of a curve-IK track's keys, while an Anim is shown.
bool deleteNikKey(Node* node) {
  auto* track = dynamic_cast<NikInterpolator*>(node);
  if (!track) return false;
  track->deleteSelectedKey();
  return true;
}

bool deleteOnPart(Node* node) {
  Art* art = asPart(node);
  if (!art || !art->model) return false;
  // A part's curve-IK track takes the Delete key for its selected key.
  if (art->nikInterpolator && !dynamic_cast<ImmediatePart*>(art)) {
    deleteNikKey(art->nikInterpolator);
    return true;
  }
  reportingBuildFailures([&] { deletePartTriangle(*art); });
  return true;
}

// The track's three selection indices (key, point, segment), each kept inside its list.
void clampTrackSelection(NurbsTrack& track) {
  M_<int>& indices = *track.fieldInts();
  const int sizes[3] = {track.key.value.count, track.keyValue.value.count, track.dim.value.count};
  for (int i = 0; i < 3 && i < indices.count; ++i)
    if (indices.data[i] >= sizes[i]) --indices.data[i];
}

bool deleteTrackPoint(Node* node) {
  auto* track = dynamic_cast<NurbsTrack*>(node);
  if (!track) return false;
  const M_<int>& indices = *track->fieldInts();
  if (indices.count > 1) reportingBuildFailures([&] { deleteStemVertex(*track, indices.data[1]); });
  return true;
}

// The highlighted cage faces of the selected patch's model go; the highlight is emptied even when a
// stale face start refuses the deletion (reported, the table unchanged).
bool deleteHighlightedCageFaces(Node* node) {
  auto* patch = dynamic_cast<NurbsPatch*>(node);
  if (!patch) return false;
  if (auto* model = dynamic_cast<Quiltex*>(patch->model))
    reportingBuildFailures([&] { model->deleteCageRuns(g_selectedCageFaces); });
  g_selectedCageFaces.resize(0);
  relinkMirrorPartsOfAllModels();
  refreshSelectedVisualAid();
  return true;
}

bool deleteOnBezierPatch(Node* node) {
  if (!dynamic_cast<BezierPatch*>(node)) return false;
  reportingBuildFailures([] { deleteSelectedPointOfSelection(); });
  return true;
}

// The selected profile point of a NURBS lathe, and the same point of its mirror partner.
bool deleteOnNurbsLathe(Node* node) {
  auto* lathe = dynamic_cast<NurbsLathe*>(node);
  if (!lathe) return false;
  reportingBuildFailures([&] {
    const M_<int>& picks = *lathe->fieldInts();
    const int a = picks.count > 0 ? picks.data[0] : 0;
    auto* twin = dynamic_cast<NurbsLathe*>(lathe->mirrorPartner());
    if (twin && twin != lathe) {
      twin->deleteCurvePoint(a);
      twin->update();
    }
    lathe->deleteCurvePoint(a);
    lathe->update();
  });
  refreshSelectedVisualAid();
  return true;
}

bool deleteOnLathe(Node* node) {
  auto* lathe = dynamic_cast<CCLathe*>(node);
  if (!lathe) return false;
  reportingBuildFailures([&] { deleteCCLatheSegment(*lathe); });
  return true;
}

}  // namespace

void deleteTriangle() {
  Node* node = selectedNodeIfAny();
  if (deleteOnPart(node) || deleteHairOrLinePoint() || deleteNikKey(node) ||
      deleteHighlightedCageFaces(node) || deleteOnBezierPatch(node) || deleteOnNurbsLathe(node) ||
      deleteOnLathe(node) || runSubdivisionCommand("deleteSubdivisionFace") || deleteTrackPoint(node))
    return;
  msgPartMustBeSelected();
}

// ---------------------------------------------------------------------------
// A point of a NurbsTrack

namespace {

struct TrackSegment {
  int index = -1;
  int start = 0;
};

// The segment holding point v: the first whose last point lies beyond v; the track's very last
// point belongs to the last segment. None for a point past the end.
TrackSegment segmentHolding(const M_<int>& dim, int v) {
  int start = 0;
  for (int s = 0; s < dim.count; ++s) {
    const int last = start + dim.data[s] - 1;
    if (last > v) return {s, start};
    if (s == dim.count - 1 && last == v) return {s, start};
    start = last;
  }
  return {};
}

void removeTrackPoint(NurbsTrack& track, int v) {
  track.keyValue.value.erase(v);
  if (v < track.weights.count) track.weights.erase(v);
}

}  // namespace

void deleteStemVertex(NurbsTrack& track, int v) {
  M_<int>& dim = track.dim.value;
  const TrackSegment segment = segmentHolding(dim, v);
  if (segment.index < 0 || v >= track.keyValue.value.count) return;
  const int s = segment.index;
  if (v > 0 && v == segment.start && s > 0) {
    // The point two segments share: they merge, and the key between them goes.
    removeTrackPoint(track, v);
    dim.data[s - 1] += dim.data[s] - 2;
    dim.erase(s);
    if (s < track.key.value.count) track.key.value.erase(s);
  } else {
    if (dim.data[s] <= 3) return;
    removeTrackPoint(track, v);
    --dim.data[s];
  }
  clampTrackSelection(track);
  track.update();
  refreshAfterFieldChange(true);
  track.showAid();
}
