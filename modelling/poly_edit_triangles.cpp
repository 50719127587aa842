// The triangle commands: delete layered (Alt L) or all triangles of a part, turn a part inside out,
// start an immediate part with one triangle, grow a triangle across the selected edge (M), swap the
// diagonal at the selected edge (Alt D), split the selected edge at its midpoint (S), close a triangle
// between the selected edge and the copied vertex (Q), drop the selected triangle from the triangle
// selection (Y). The selected edge runs from the selected corner to the next corner of the selected
// triangle.

#include <algorithm>
#include <array>
#include <unordered_map>

#include "builds/subdivision_build.h"
#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "edits/triangle_topology.h"
#include "effects/bezier_patch.h"
#include "model/build_cycle_report.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "modelling/hair_lock_commands.h"
#include "modelling/other_node_commands.h"
#include "modelling/patch_helpers.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/settings.h"
#include "nurbs/nurbs_patch.h"
#include "render/model_mesh.h"
#include "render/renderer.h"
#include "ui/poly_edit_selection.h"
#include "ui/scene_tree_list.h"
#include "view/triangle_selection_display.h"
#include "view/vertex_owner.h"
#include "view/view_camera.h"

namespace {

Quiltex* selectedModelOrPartModel() {
  Node* node = selectedNodeIfAny();
  if (auto* model = dynamic_cast<Quiltex*>(node)) return model;
  Art* art = asPart(node);
  return art ? art->model : nullptr;
}

void refreshAfterTriangleEdit(Quiltex& model) {
  rebuildModelMesh(model);
  refreshPolyEditSelection();
  markModified();
}

// ---- layered triangles

// A triangle's vertices as a key that ignores their order: the three (owner, vertex) pairs sorted.
using TriangleKey = std::array<std::pair<const Art*, int>, 3>;

TriangleKey keyOf(const S_Triangle& triangle) {
  TriangleKey key;
  for (int k = 0; k < 3; ++k) key[size_t(k)] = {triangle.corners[k].owner, triangle.corners[k].vertex};
  std::sort(key.begin(), key.end());
  return key;
}

struct TriangleKeyHash {
  size_t operator()(const TriangleKey& key) const {
    size_t hash = 0;
    for (const auto& [owner, vertex] : key)
      hash = hash * 1000003u ^ (std::hash<const Art*>()(owner) + size_t(vertex) * 2654435761u);
    return hash;
  }
};

// The triangles of the part that another triangle with a higher index lies on: of every layered
// group only the last triangle stays. In ascending order.
M_<int> layeredTriangles(const Art& part) {
  std::unordered_map<TriangleKey, int, TriangleKeyHash> lastOfKey;
  lastOfKey.reserve(size_t(part.triangles.count));
  for (int t = 0; t < part.triangles.count; ++t) lastOfKey[keyOf(part.triangles.data[t])] = t;
  M_<int> layered;
  for (int t = 0; t < part.triangles.count; ++t)
    if (lastOfKey[keyOf(part.triangles.data[t])] != t) layered.append(t);
  return layered;
}

// ---- growing a triangle across the selected edge

Vec3<float> worldPoint(const S_Corner& corner) {
  const Vec3<float>& p = corner.owner->coord.value[unsigned(corner.vertex)];
  Vec3<float> world;
  Matrix::transformPoint(world, corner.owner->worldMatrix, p.x, p.y, p.z);
  return world;
}

void growTriangle(Art& part, int t, int corner) {
  Quiltex& model = *part.model;
  raiseModelInFlag(model);
  markModified();
  model.recomputeWorldMatrices();
  reportingBuildFailures([&] { extendAcrossEdge(part, t, corner); });
}

bool holdsTriangle(const Art* part, int triangle) {
  return part && triangle >= 0 && triangle < part->triangles.count;
}

// The edit run on the generated part's triangle where it is stored: the ImmediatePart its Stem writes
// into, or the scratch copy of the Stem's poly map, written back afterwards.
void editTriangleOfGeneratedPart(Art& art, void (*edit)(Art&, int, int)) {
  Quiltex& model = *art.model;
  if (!holdsTriangle(model.triangleArt.get(), model.selectedTriangle)) return;
  const std::optional<VertexOwner> owner = findStemOwner(*model.triangleArt, model.selectedTriangle);
  if (!owner) return;
  const int t = model.selectedTriangle - owner->firstTriangle;
  Art& scratch = owner->immediateSource ? *owner->immediateSource : scratchPartFor(art);
  if (!owner->immediateSource) loadScratchPart(scratch, *owner->stem);
  if (!holdsTriangle(&scratch, t)) return;
  if (scratch.model) scratch.model->selectedCorner = model.selectedCorner;
  edit(scratch, t, model.selectedCorner);
  if (!owner->immediateSource) storePartMeshInStem(scratch, *owner->stem);
  updateSelectedModelDropSelection();
}

// ---- swapping the diagonal at the selected edge

bool sameVertex(const S_Corner& a, const S_Corner& b) {
  return a.owner == b.owner && a.vertex == b.vertex;
}

struct EdgeNeighbour {
  Art* part;
  int triangle;
  int opposite;  // the neighbour's corner off the edge
};

// The first triangle other than triangle t of part that has both corners' vertices, searched from
// the last part and the last triangle.
std::optional<EdgeNeighbour> findEdgeNeighbour(Quiltex& model, const Art& part, int t, const S_Corner& e0,
                                               const S_Corner& e1) {
  for (int p = model.flatParts.count - 1; p >= 0; --p) {
    Art* holder = model.flatParts.data[p];
    for (int n = holder->triangles.count - 1; n >= 0; --n) {
      if (holder == &part && n == t) continue;
      const S_Triangle& triangle = holder->triangles.data[n];
      int on = 0, off = -1;
      for (int k = 0; k < 3; ++k) {
        if (sameVertex(triangle.corners[k], e0) || sameVertex(triangle.corners[k], e1))
          ++on;
        else
          off = k;
      }
      if (on == 2 && off >= 0) return EdgeNeighbour{holder, n, off};
    }
  }
  return std::nullopt;
}

// The diagonal at the selected edge of triangle t of triangleArt replaced by the one joining the two
// corners off the edge, through a SwapTriDivide run at once.
void swapTriangleDivide(Art& triangleArt, int t) {
  if (!holdsTriangle(&triangleArt, t) || !triangleArt.model) return;
  Quiltex& model = *triangleArt.model;
  raiseModelInFlag(model);
  const int c = model.selectedCorner;
  const S_Triangle& selected = triangleArt.triangles.data[t];
  const std::optional<EdgeNeighbour> neighbour =
      findEdgeNeighbour(model, triangleArt, t, selected.corners[c], selected.corners[(c + 1) % 3]);
  if (!neighbour) return;
  markModified();
  Ptr<SwapTriDivide> swap = new SwapTriDivide();
  swap->part.value = &triangleArt;
  swap->corner.value.append(
      triangleArt.rebaseCornerIndex(neighbour->triangle * 3 + neighbour->opposite, *neighbour->part));
  swap->corner.value.append(t * 3 + (c + 2) % 3);
  reportingBuildFailures([&] { swap->doBuild(); });
}

// ---- splitting the selected edge at its midpoint

// The edge from corner c to c + 1 of triangle t split, with the triangle across it when there is one;
// on the patches in a model whose bnspe is TRUE.
void splitTriangleEdge(Art& holder, int t, int c) {
  if (!holdsTriangle(&holder, t) || !holder.model) return;
  Quiltex& model = *holder.model;
  raiseModelInFlag(model);
  markModified();
  model.recomputeWorldMatrices();
  const S_Triangle& selected = holder.triangles.data[t];
  const std::optional<EdgeNeighbour> neighbour =
      findEdgeNeighbour(model, holder, t, selected.corners[c], selected.corners[(c + 1) % 3]);
  reportingBuildFailures([&] {
    if (neighbour)
      splitSharedEdge(holder, t, c, *neighbour->part, neighbour->triangle, model.bnspe.value);
    else
      splitBorderEdge(holder, t, c, model);
  });
}

void swapDivideOnGeneratedPart(Art& art) {
  Quiltex& model = *art.model;
  if (!holdsTriangle(model.triangleArt.get(), model.selectedTriangle)) return;
  const std::optional<VertexOwner> owner = findStemOwner(*model.triangleArt, model.selectedTriangle);
  if (!owner) return;
  if (ImmediatePart* source = owner->immediateSource) {
    if (source->model) source->model->selectedCorner = model.selectedCorner;
    swapTriangleDivide(*source, model.selectedTriangle - owner->firstTriangle);
  } else {
    Stem& stem = *owner->stem;
    int corner = model.selectedCorner;
    const int relative = model.selectedTriangle - stem.firstGeneratedTriangle;
    if (stem.mirror.value && !stem.mirrorStem && relative >= stem.coordIndex.value.count / 3)
      corner = (corner + 1) % 3;
    const StemCorner mapped = stemCoordIndexOfCorner(stem, model.selectedTriangle, corner);
    if (mapped.coordIndex < 0) return;
    Art& scratch = scratchPartFor(art);
    loadScratchPart(scratch, *mapped.stem);
    scratch.model->selectedCorner = mapped.corner;
    swapTriangleDivide(scratch, mapped.position / 3);
    storePartMeshInStem(scratch, *mapped.stem);
  }
  markModified();
  updateSelectedModelDropSelection();
}

// ---- the quick triangle

struct CornerRef {
  Art* holder;
  int corner;  // triangle x 3 + corner of the holder
  const S_Corner& get() const { return holder->triangles[unsigned(corner / 3)].corners[corner % 3]; }
};

Vec3<float> viewPoint(const S_Corner& corner) {
  const Vec3<float> world = worldPoint(corner);
  Vec3<float> view;
  const Matrix camera = currentScene ? worldToViewMatrix(*currentScene) : cachedCameraMatrix;
  Matrix::transformPoint(view, camera, world.x, world.y, world.z);
  return view;
}

// The new triangle faces the viewer: B and C change places when its normal's z is not negative.
void faceViewer(CornerRef& a, CornerRef& b, CornerRef& c) {
  const Vec3<float> pa = viewPoint(a.get()), pb = viewPoint(b.get()), pc = viewPoint(c.get());
  const float z = (pc.x - pa.x) * (pb.y - pa.y) - (pc.y - pa.y) * (pb.x - pa.x);
  if (z >= 0) std::swap(b, c);
}

// The three corners counted from the part's first corner.
M_<int> cornersOfPart(Art& part, const CornerRef (&refs)[3]) {
  M_<int> corners;
  for (const CornerRef& ref : refs) corners.append(part.rebaseCornerIndex(ref.corner, *ref.holder));
  return corners;
}

// The triangle added to the GenPoly at the build list's insertion point when that one makes
// triangles for the part (or for no part yet), else to a new GenPoly placed after it; the build
// cycle that follows makes it.
void recordGenPoly(Art& part, const M_<int>& corners) {
  Quiltex& model = *part.model;
  M_<Ptr<Node>>* list = nullptr;
  const int at = findActiveExitBuild(model, list);
  auto* record = at >= 0 ? dynamic_cast<GenPoly*>(list->data[at].get()) : nullptr;
  if (record && !record->part.value) {
    record->vertex.value.resize(0);
    record->part.value = &part;
  } else if (!record || record->part.value.get() != &part) {
    Ptr<GenPoly> fresh = new GenPoly();
    fresh->part.value = &part;
    list->insert(at + 1, fresh.get());
    record = fresh.get();
    rebuildSceneTree();
  }
  record->vertex.value.appendArray(corners);
}

bool recordsEdits(const Quiltex& model) {
  return model.build.value.count > 0 && settingsNode && settingsNode->record.value;
}

// On a part whose mesh the build list makes (a Part of a model that replays its list), a recorded
// GenPoly when the settings record edits; otherwise a GenPoly applied at once, each new corner with
// a colour of its own. A part that keeps its mesh takes the triangle at once even while recording:
// a recorded GenPoly would add it again at every replay.
void quickTriangleOn(Art& part, CornerRef a, CornerRef b, CornerRef c) {
  faceViewer(a, b, c);
  const M_<int> corners = cornersOfPart(part, {a, b, c});
  markModified();
  Quiltex& model = *part.model;
  const bool rebuiltByList = !dynamic_cast<ImmediatePart*>(&part) && !model.bnspe.value;
  if (rebuiltByList && recordsEdits(model)) return recordGenPoly(part, corners);
  Ptr<GenPoly> generate = new GenPoly();
  generate->part.value = &part;
  generate->vertex.value = corners;
  generate->duplicateColors = true;
  reportingBuildFailures([&] { generate->doBuild(); });
}

bool copiedSelectionOn(const Quiltex& model) {
  return holdsTriangle(model.copiedTriangleArt.get(), model.copiedTriangle) &&
         holdsTriangle(model.triangleArt.get(), model.selectedTriangle);
}

void quickTriangleOnImmediatePart(ImmediatePart& part) {
  Quiltex& model = *part.model;
  if (!copiedSelectionOn(model)) return;
  const int selected = model.selectedTriangle * 3;
  quickTriangleOn(part, {model.copiedTriangleArt.get(), model.copiedTriangle * 3 + model.copiedCorner},
                  {model.triangleArt.get(), selected + model.selectedCorner},
                  {model.triangleArt.get(), selected + (model.selectedCorner + 1) % 3});
  updateSelectedModelDropSelection();
}

void quickTriangleOnGeneratedPart(Art& art) {
  Quiltex& model = *art.model;
  if (copiedPart.get() != &art || !copiedSelectionOn(model)) return;
  const std::optional<VertexOwner> selectedOwner =
      findStemOwner(*model.triangleArt, model.selectedTriangle);
  const std::optional<VertexOwner> copiedOwner =
      findStemOwner(*model.copiedTriangleArt, model.copiedTriangle);
  if (!selectedOwner || !copiedOwner) return;
  ImmediatePart* source = selectedOwner->immediateSource;
  if (!source && recordsEdits(model)) {
    quickTriangleOn(art, {model.copiedTriangleArt.get(), model.copiedTriangle * 3 + model.copiedCorner},
                    {model.triangleArt.get(), model.selectedTriangle * 3 + model.selectedCorner},
                    {model.triangleArt.get(), model.selectedTriangle * 3 + (model.selectedCorner + 1) % 3});
    return updateSelectedModelDropSelection();
  }
  // Without a source part the triangle goes into the scratch copy of the Stem's poly map, which holds
  // both corners only when one Stem made both triangles.
  if (!source && copiedOwner->stem != selectedOwner->stem) return;
  Art& holder = source ? static_cast<Art&>(*source) : scratchPartFor(art);
  if (!source) loadScratchPart(holder, *selectedOwner->stem);
  const int selected = (model.selectedTriangle - selectedOwner->firstTriangle) * 3;
  const int copied = (model.copiedTriangle - copiedOwner->firstTriangle) * 3 + model.copiedCorner;
  if (!holdsTriangle(&holder, selected / 3) || !holdsTriangle(&holder, copied / 3)) return;
  if (!source && holder.model) {
    holder.model->copiedCorner = model.copiedCorner;
    holder.model->selectedCorner = model.selectedCorner;
  }
  quickTriangleOn(holder, {&holder, copied}, {&holder, selected + model.selectedCorner},
                  {&holder, selected + (model.selectedCorner + 1) % 3});
  if (!source) storePartMeshInStem(holder, *selectedOwner->stem);
  updateSelectedModelDropSelection();
}

}  // namespace

int deleteLayeredTrianglesOf(Quiltex& model) {
  int deleted = 0;
  Ptr<DelPoly> deletion = new DelPoly();
  for (int p = model.flatParts.count - 1; p >= 0; --p) {
    Art& part = *model.flatParts.data[p];
    const M_<int> layered = layeredTriangles(part);
    deleted += layered.count;
    deletion->run(part, layered);
  }
  return deleted;
}

void deleteLayeredTriangles() {
  Quiltex* model = selectedModelOrPartModel();
  if (!model) return msgPartOrModelMustBeSelected();
  const int deleted = deleteLayeredTrianglesOf(*model);
  appendDebugLog(String("deleted ") + String(deleted) + " layered triangles");
  rebuildModelMesh(*model);
  refreshPolyEditSelection();
  rebuildSceneTree();
  repaintNodePanel();
}

void deleteAllTrianglesInPart() {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  raiseModelInFlag(*art->model);
  art->clearGeometry();
  refreshAfterTriangleEdit(*art->model);
}

void flipPartTriangles() {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  art->flipAllTriangles();
  refreshAfterTriangleEdit(*art->model);
}

void immediateTriangleForSelectedPart() {
  auto* part = dynamic_cast<ImmediatePart*>(selectedNodeIfAny());
  if (!part || !part->model) return msgImmediatePartMustBeSelected();
  Effect* effect = part->effectiveEffect;
  if (!effect) return;
  part->clearGeometry();
  markModified();
  const int b = effect->entryCount();
  if (auto* colours = dynamic_cast<ColorEffect*>(effect))
    for (int k = 0; k < 3; ++k) colours->color.value.append(Color3f{1, 1, 1});
  if (auto* texture = dynamic_cast<TextureEffect*>(effect))
    for (int k = 0; k < 3; ++k) texture->texCoord.value.append(Vec2<float>{0, 0});
  part->coord.value = M_<Vec3<float>>{{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  S_Triangle triangle;
  for (int k = 0; k < 3; ++k) triangle.corners[k] = {part, k, b + k};
  part->triangles.append(triangle);
  part->userParts.resize(0);
  part->userParts.append(part);
  part->model->rebuildParts();
  rebuildModelMesh(*part->model);
  refreshPolyEditSelection();
}

void mirrorTriangleImmediate() {
  Node* node = selectedNodeIfAny();
  Art* art = asPart(node);
  if (art && art->model && dynamic_cast<ImmediatePart*>(art)) {
    Quiltex& model = *art->model;
    if (!holdsTriangle(model.triangleArt.get(), model.selectedTriangle)) return;
    growTriangle(*model.triangleArt, model.selectedTriangle, model.selectedCorner);
    return updateSelectedModelDropSelection();
  }
  if (art && art->model) return editTriangleOfGeneratedPart(*art, growTriangle);
  if (dynamic_cast<BezierPatch*>(node)) return runOtherNodeCommand("mirrorBezierPatchTriangle");
  if (dynamic_cast<Subdivision*>(node)) return runOtherNodeCommand("mirrorSubdivisionFace");
  msgPartMustBeSelected();
}

void swapDivide() {
  Node* node = selectedNodeIfAny();
  Art* art = asPart(node);
  if (art && art->model) {
    Quiltex& model = *art->model;
    if (!editsPartDirectly(*art)) return swapDivideOnGeneratedPart(*art);
    if (model.triangleArt) swapTriangleDivide(*model.triangleArt, model.selectedTriangle);
    return updateSelectedPartModel();
  }
  if (dropCurrentBorderPointFromRegions()) return;
  msgPartMustBeSelected();
}

void quickTriangle() {
  Node* node = selectedNodeIfAny();
  if (auto* part = dynamic_cast<ImmediatePart*>(node); part && part->model) {
    if (!dynamic_cast<Art*>(copiedPart.get())) return msgPartMustBeCopied();
    return quickTriangleOnImmediatePart(*part);
  }
  if (Art* art = asPart(node); art && art->model) return quickTriangleOnGeneratedPart(*art);
  if (auto* lock = dynamic_cast<Lock*>(node); lock && editModeBitSet(kRegionModeBit))
    return appendPendingLockRegion(*lock);
  msgPartMustBeSelected();
}

void dropSelectedTriangleFromSelection() {
  auto* part = dynamic_cast<ImmediatePart*>(selectedNodeIfAny());
  if (!part || !part->model) return msgImmediatePartMustBeSelected();
  if (selectedTriangles.count == 0)
    return refuseCommand("You must have multiple triangles selected for this command");
  const Quiltex& model = *part->model;
  for (int i = selectedTriangles.count - 1; i >= 0; --i) {
    const S_VertexIndex& entry = selectedTriangles.data[i];
    if (entry.part != model.triangleArt.get() || entry.vertexIndex != model.selectedTriangle) continue;
    selectedTriangles.erase(i);
    if (Art* display = triangleSelectionDisplayPart()) rebuildTriangleSelectionDisplay(*display);
    return;
  }
}

void splitTriangleImmediate() {
  Node* node = selectedNodeIfAny();
  Art* art = asPart(node);
  if (art && art->model) {
    Quiltex& model = *art->model;
    if (!editsPartDirectly(*art)) return editTriangleOfGeneratedPart(*art, splitTriangleEdge);
    if (model.triangleArt)
      splitTriangleEdge(*model.triangleArt, model.selectedTriangle, model.selectedCorner);
    return updateSelectedPartModel();
  }
  if (dynamic_cast<Lock*>(node) && editModeBitSet(kRegionModeBit))
    return runOtherNodeCommand("startLockRegionStroke");
  // S is also the key held for a pan: outside poly-edit mode, where no triangle waits to be split, a
  // refusal would stand in the pan's way, so the key does nothing there.
  if (editModeBitSet(kPolyEditModeBit)) msgPartMustBeSelected();
}

void rebuildTriangleSelectionDisplay(Art& display) {
  auto* colours = dynamic_cast<ColorEffect*>(display.effectiveEffect);
  if (!display.effectiveEffect) return;
  display.clearGeometry();
  const int n = selectedTriangles.count;
  if (colours) {
    colours->color.value.resize(0);
    for (int i = 0; i < 3 * n; ++i) colours->color.value.append(Color3f{0, 1, 1});
  }
  for (int j = 0; j < n; ++j) {
    const S_VertexIndex& entry = selectedTriangles.data[j];
    const S_Triangle& selected = entry.part->triangles[unsigned(entry.vertexIndex)];
    S_Triangle shown;
    for (int k = 0; k < 3; ++k) {
      const S_Corner& corner = selected.corners[k];
      display.coord.value.append(Vec3<float>(corner.owner->coord.value[unsigned(corner.vertex)]));
      shown.corners[k] = {&display, 3 * j + k, 3 * j + k};
    }
    display.triangles.append(shown);
  }
  display.userParts.resize(0);
  display.userParts.append(&display);
  if (display.model) display.model->rebuildParts();
}
