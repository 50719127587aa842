#include "modelling/rectangle_release.h"

#include <algorithm>

#include "commands/control_point_regrouping.h"
#include "commands/edit_modes.h"
#include "commands/rectangle_triangles.h"
#include "commands/vertex_regrouping.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/paint_modes.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/cage_stitching.h"
#include "model/quiltex.h"
#include "modelling/place_grid.h"
#include "modelling/poly_edit.h"
#include "nodes/build.h"
#include "nodes/geometry_data.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/cage_display.h"
#include "nurbs/cage_line_writers.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "ui/text_cell_commands.h"
#include "view/cage_picking.h"
#include "view/clue_nodes.h"
#include "view/control_point_selection.h"
#include "view/geometry_2d.h"
#include "view/latched_modifiers.h"
#include "view/transform_cp_starts.h"
#include "view/transform_handles.h"
#include "view/triangle_selection_display.h"
#include "view/vertex_pick.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

constexpr int kRectangleSelectCursor = 110;
constexpr int kRectangleUnselectCursor = 111;

bool held(int key) {
  return heldKeys().isDown(key);
}

bool rightShiftRectangle() {
  return held(vkRightShift) || latchedModifiers.rightShift;
}

// Shift, its latched key, or an armed rectangle command.
bool shiftRectangle() {
  return held(vkShift) || latchedModifiers.leftShift || g_rubberBand.selectArmed || g_rubberBand.unselectArmed;
}

bool deselecting() {
  return held(vkControl) || latchedModifiers.leftCtrl || g_rubberBand.unselectArmed;
}

// The aid shown after a triangle or vertex rectangle: the animation lever while an animation is open
// on a model that does not animate control points; otherwise the part clue, which draws the selected
// vertices and triangles.
void showAidAfterRectangle(const Quiltex& model) {
  if (!model.animCP.value && activeAnim() && g_animLever)
    g_shownAid = g_animLever.get();
  else
    g_shownAid = g_partClue.get();
}

void showSelectedTriangles() {
  if (Art* display = triangleSelectionDisplayPart()) rebuildTriangleSelectionDisplay(*display);
}

void regroupOrPickControlPoints(Art& part, Quiltex& model) {
  if (ownershipPaletteMode)
    regroupControlPointsInRectangle(part);
  else
    pickControlPointsInNormalRectangle(model);
  part.showAid();
}

void paintCorners(Quiltex& model) {
  if (selectedTriangles.count > 0)
    paintSelectedTriangleCorners(model);
  else
    paintCornersInRectangle(model);
}

void pickVerticesIntoGroup(Art& part, Quiltex& model) {
  if (editModeBits() & kBackfaceSelectModeBit)
    selectFrontVerticesInRectangle(model);
  else
    selectVerticesInRectangle(model);
  if (!ownershipPaletteMode) return;
  if (model.bnspe.value)
    regroupSelectedVerticesUV(part);
  else
    regroupSelectedVertices(part);
}

void finishOnModel(Art& part, Quiltex& model) {
  if (rightShiftRectangle()) {
    if (keepTriangleSelection) return paintTrianglesInRectangle(model);
    selectTrianglesInRectangle(model);
    showSelectedTriangles();
    return showAidAfterRectangle(model);
  }
  if (!shiftRectangle()) return;
  if (model.animCPActive) return regroupOrPickControlPoints(part, model);
  if (keepTriangleSelection)
    paintCorners(model);
  else
    pickVerticesIntoGroup(part, model);
  showAidAfterRectangle(model);
}

using PatchTable = M_<NurbsPatch*>;

// The coarse cage view holds the patch's entries (it was written since the patch joined the model).
bool coarseViewHolds(const NurbsPatch& patch) {
  return g_cageCoord && patch.patchListIndex < g_cageDisplay.patchOffsets.count;
}

// The patch of a cage-run entry that names one of its points, when the patch is the model's and shows
// its cage.
NurbsPatch* cageRunPatch(const CtrlPolyPoint& entry, const Quiltex& model) {
  NurbsPatch* patch = entry.patch;
  if (!patch || !patch->cage.value || patch->model != &model || entry.index >= patch->designPoint.value.count)
    return nullptr;
  return patch;
}

// Points of the shared cage that the patches' own grids do not offer (optionally only those facing
// the viewer), each tested where the cage shows it: at its design point, or in the coarse cage view
// at its place in that view.
void claimCageRunPoints(Quiltex& model, PatchTable& table, bool visibleOnly) {
  const M_<bool>& visible = g_cageDisplay.visible;
  for (const CtrlPolyPoint& entry : model.cageTable) {
    NurbsPatch* patch = cageRunPatch(entry, model);
    if (!patch) continue;
    const int slot = patch->firstPointIndex + entry.index;
    if (visibleOnly && (slot >= visible.count || !visible.data[slot])) continue;
    if (g_coarseCageView && !coarseViewHolds(*patch)) continue;
    const Vec3<float> shown = g_coarseCageView ? coarseViewPointOf(*patch, entry.index)
                                                : patch->designPoint.value.data[entry.index];
    if (isPointInSelectionRectangle(shown)) table[unsigned(slot)] = patch;
  }
}

// The coarse cage view's pick: a patch shown by its coarse grid claims the points its grid nodes
// stand for, a patch that shows all its points claims them at their design points.
void claimCoarseViewPointsInRectangle(NurbsPatch& patch, PatchTable& table, const SelectionRectangleTest& inside) {
  if (patch.showAll.value) return claimShownPointsInRectangle(patch, table, inside);
  if (!patch.cage.value || !coarseViewHolds(patch)) return;
  const int offset = g_cageDisplay.patchOffsets[unsigned(patch.patchListIndex)];
  claimNetNodesInRectangle(patch, table, g_cageCoord->point.value, offset, isViewPointInSelectionRectangle);
}

void deselectInRectangle(Quiltex& model, PatchTable& table) {
  for (const ControlPoint& point : selectedControlPoints) {
    auto* patch = dynamic_cast<NurbsPatch*>(point.node);
    if (!patch || patch->model != &model || point.index < 0 || point.index >= patch->designPoint.value.count)
      continue;
    if (isPointInSelectionRectangle(patch->designPoint.value.data[point.index]))
      table[unsigned(patch->firstPointIndex + point.index)] = nullptr;
  }
}

// Each build whose patches show a point inside the rectangle is taken whole.
void selectWholeBuildsInRectangle(Quiltex& model, PatchTable& table) {
  for (int at = 0; at < model.patches.count;) {
    NurbsPatch& first = *model.patches.data[at];
    Build* owner = first.ownerBuild ? first.ownerBuild : &first;
    const int end = std::min(model.patches.count, at + std::max(1, owner->patchCount()));
    bool touched = false;
    for (int k = at; k < end && !touched; ++k) touched = patchHasCagePointInRectangle(*model.patches.data[k]);
    if (touched) {
      owner->saveTransform();
      for (int k = at; k < end; ++k) selectAsObject(*model.patches.data[k], table);
    }
    at = end;
  }
}

PlaceGrid placesOfPickedPoints(const PatchTable& table) {
  PlaceGrid places(kCageSamePlace);
  for (int slot = 0; slot < table.count; ++slot) {
    const NurbsPatch* patch = table.data[slot];
    const int index = patch ? slot - patch->firstPointIndex : -1;
    if (index >= 0 && index < patch->designPoint.value.count) places.add(patch->designPoint.value.data[index], slot);
  }
  return places;
}

// A point the viewer cannot see that stands where a picked point stands is picked with it. Separate
// patches can meet in points of their own at one place (a converted cylinder's cap rim and the edge
// of its body); picking only the one on the visible side would let a drag tear the surface open there.
void claimHiddenPointsAtPickedPlaces(Quiltex& model, PatchTable& table, bool strands) {
  const PlaceGrid picked = placesOfPickedPoints(table);
  const auto claimAtPickedPlace = [&](NurbsPatch& patch, int index) {
    NurbsPatch*& slot = table[unsigned(patch.firstPointIndex + index)];
    if (!slot && picked.holdsNear(patch.designPoint.value.data[index])) slot = &patch;
  };
  for (NurbsPatch* patch : model.patches) {
    if (!strands && dynamic_cast<Strand*>(patch)) continue;
    forEachShownPointInside(*patch, isPointInSelectionRectangle, [&](int index) { claimAtPickedPlace(*patch, index); });
  }
  for (const CtrlPolyPoint& entry : model.cageTable)
    if (NurbsPatch* patch = cageRunPatch(entry, model);
        patch && isPointInSelectionRectangle(patch->designPoint.value.data[entry.index]))
      claimAtPickedPlace(*patch, entry.index);
}

void selectCagePointsInRectangle(Quiltex& model, PatchTable& table) {
  const int mode = editModeBits();
  const bool strands = mode & kStrandPointsModeBit;
  const bool visibleOnly = mode & kBackfaceSelectModeBit;
  const SelectionRectangleTest inside = currentSelectionRectangleTest();
  for (NurbsPatch* patch : model.patches) {
    if (!strands && dynamic_cast<Strand*>(patch)) continue;
    if (g_coarseCageView) {
      claimCoarseViewPointsInRectangle(*patch, table, inside);
    } else if (visibleOnly) {
      tagVisibleCagePointsInRectangle(table, *patch);
    } else {
      claimShownPointsInRectangle(*patch, table, inside);
    }
  }
  claimCageRunPoints(model, table, visibleOnly && !g_coarseCageView);
  if (visibleOnly && !g_coarseCageView) claimHiddenPointsAtPickedPlaces(model, table, strands);
}

// In box modelling the faces of the shared cage and the patches' coarse quads under the rectangle are
// picked too, for the face commands; the quads are replaced unless selections accumulate.
void pickCageFacesInRectangle(Quiltex& model) {
  pickCageRuns(model);
  pickCageQuads(model, accumulateSelection);
}

// The table's points, in model control-point order.
void selectTablePoints(const PatchTable& table) {
  selectedControlPoints.resize(0);
  for (int i = 0; i < table.count; ++i)
    if (NurbsPatch* patch = table.data[i]) selectedControlPoints.append(ControlPoint{patch, i - patch->firstPointIndex});
}

}  // namespace

void finishRectangle(Art& part) {
  Quiltex* model = part.model;
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  g_rubberBand.inProgress = false;
  normalizeSelectionRectangle(perspectiveView != 0);
  if (model) finishOnModel(part, *model);
  g_rubberBand.selectArmed = g_rubberBand.unselectArmed = false;
}

void pickControlPoints(Quiltex& model) {
  g_rubberBand.inProgress = false;
  normalizeSelectionRectangle(perspectiveView != 0);
  pickControlPointsInNormalRectangle(model);
}

void pickControlPointsInNormalRectangle(Quiltex& model) {
  const bool unselect = deselecting();
  g_rubberBand.selectArmed = g_rubberBand.unselectArmed = false;
  chooseViewCursor(kPlainViewCursor);
  PatchTable table;
  model.mapSelectedPointsToPatches(table);
  if (unselect)
    deselectInRectangle(model, table);
  else if (g_transformCP && g_transformCP->selectObject.value)
    selectWholeBuildsInRectangle(model, table);
  else
    selectCagePointsInRectangle(model, table);
  selectTablePoints(table);
  if (!unselect && (editModeBits() & kKnotCageViewModeBit)) pickCageFacesInRectangle(model);
  initTransformCPFromSelection();
  placeTransformCPHandles();
}

void tagVisibleCagePointsInRectangle(M_<NurbsPatch*>& table, NurbsPatch& patch) {
  const M_<bool>& visible = g_cageDisplay.visible;
  forEachShownPointInside(patch, isPointInSelectionRectangle, [&](int i) {
    const int slot = patch.firstPointIndex + i;
    if (slot < visible.count && visible.data[slot]) table[unsigned(slot)] = &patch;
  });
}

bool patchHasCagePointInRectangle(NurbsPatch& patch) {
  bool inside = false;
  forEachShownPointInside(patch, isPointInSelectionRectangle, [&](int) { inside = true; });
  return inside;
}

void armRectangleSelect() {
  g_rubberBand.selectArmed = true;
  chooseViewCursor(kRectangleSelectCursor);
}

void armRectangleUnselect() {
  g_rubberBand.unselectArmed = true;
  chooseViewCursor(kRectangleUnselectCursor);
}
