/*
 * Moves the points around a grab by an offset that fades out towards a radius, for part vertices
 * and for patch control points. Part tugs carry grab and target through world space into each
 * part's own frame, where the vertices are changed in place. Patch tugs rebuild every point from
 * dragStartPositions, which must therefore be filled in the order of the model's patches before
 * the first move. Both take their radius from the tug tool's field, which dragTugRadius sets from
 * the mouse.
 */
#include "view/radial_tug.h"

#include <cmath>

#include "core/field_by_name.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "view/stale_drag_log.h"
#include "view/handle_grabs.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/part_mirror.h"
#include "view/patch_point_mirror.h"
#include "view/tool_seams.h"
#include "view/transform_cp_starts.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"
#include "render/renderer.h"

namespace {

// The falloff's shape: the plain raised cosine.
constexpr float kShape = 1;

Vec3<float> mirrored(const Vec3<float>& p) {
  return {-p.x, p.y, p.z};
}

float length(const Vec3<float>& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Both sides of the plane are given to a self-mirrored part: the grab's side moves with the grab,
// the other side with its mirror image.
void tugSelfMirrored(Art& part, const Vec3<float>& g, const Vec3<float>& d, float radius) {
  // The grab with positive x is passed first: for g.x = -2 that is the mirror image at 2, with g
  // itself second. A grab exactly on the plane counts as positive.
  const bool negative = g.x < 0;
  const Vec3<float> mg = mirrored(g), md = mirrored(d);
  softMoveMirrored(negative ? mg : g, negative ? g : mg, negative ? md : d, negative ? d : md, radius, kShape,
                   part.coord.value);
}

void markMeshDirty(Art& part) {
  if (part.model) part.model->meshDirty = true;
}

// A value of exactly 0 lies on neither side, so even two zeros give false.
bool sameSideOfPlane(float a, float b) {
  return a != 0 && b != 0 && (a < 0) == (b < 0);
}

// Design point and weighted point i of the patch from S + d·w, as the axis switches allow.
void tugPatchPoint(Quiltex& model, NurbsPatch& patch, int i, const Vec3<float>& start, const Vec3<float>& d,
                   float w) {
  const float weight = patch.weight.value.count > i ? patch.weight.value.data[i] : 1;
  const Vec3<float> moved{start.x + d.x * w, start.y + d.y * w, start.z + d.z * w};
  // Weighted points are stored multiplied by their weight: a place of 3 with weight 2 is stored as
  // 6.
  TransformCP::applyTugAxes(*g_transformCP, patch.point.value, i, model.cp.value,
                            {moved.x * weight, moved.y * weight, moved.z * weight}, patch.cpIndex.value);
  // The design point is read back from the stored point, not from the moved place, so it agrees
  // with whatever the axis switches let through. A zero weight cannot be divided out, so that
  // design point stays as it was.
  if (weight == 0) return;
  const Vec3<float>& p = patch.point.value.data[i];
  patch.designPoint.value[unsigned(i)] = {p.x / weight, p.y / weight, p.z / weight};
}

// The points of one patch from their starts at `first` in dragStartPositions; a mirrored patch
// tugs only the grab's side and copies each moved point to its twin.
void tugOnePatch(Quiltex& model, NurbsPatch& patch, int first, const Vec3<float>& grab, const Vec3<float>& d,
                 float radius) {
  const bool mirror = patch.mirror.value;
  for (int i = 0; i < patch.designPoint.value.count; ++i) {
    const Vec3<float>& start = dragStartPositions[unsigned(first + i)];
    // For a grab at x = -1 a start at 0.5 is skipped and one at 0 is kept. The test uses the
    // start, not the current place, so a point cannot change sides during a drag.
    if (mirror && (grab.x < 0 ? start.x > 0 : start.x < 0)) continue;
    const float at = length(start - grab);
    // Written as a negated comparison so that a distance that is not a number is skipped too.
    if (!(at < radius)) continue;
    tugPatchPoint(model, patch, i, start, d, tugFalloff(at, radius, kShape));
    if (mirror) mirrorPatchPoint(i, patch);
  }
}

}  // namespace

// Returns the first vertex in list order that lies inside the radius, not the closest: distances
// 0.15 and 0.05 with radius 0.2 give index 0. A vertex exactly at the radius does not count.
int findNearbyVertex(const M_<Vec3<float>>& points, const Vec3<float>& point, float radius) {
  for (int i = 0; i < points.count; ++i)
    if (length(points.data[i] - point) < radius) return i;
  return -1;
}

float radialTugRadius() {
  const FD<float, Single>* radius = typedField<float, Single>(radialTugTool(), "radius");
  return radius ? radius->value : 0.2f;
}

// Putting the stored mouse point level with the tugged point leaves only the horizontal distance
// to matter. It is divided by the zoom, so 0.6 on the view at zoom 2 sets a radius of 0.3; a
// missing scene or zero scale counts as zoom 1.
void dragTugRadius(const Vec3<float>& tuggedView, const Vec3<float>& mouse) {
  mouseViewPosition.y = tuggedView.y;
  const float zoom = currentScene && currentScene->viewScale.x != 0 ? currentScene->viewScale.x : 1;
  if (auto* radius = typedField<float, Single>(radialTugTool(), "radius"))
    radius->set(std::fabs(tuggedView.x - mouse.x) / zoom);
}

void tugOnePart(Art& part, const Vec3<float>& worldGrab, const Vec3<float>& worldTarget, float radius,
                bool allParts) {
  if (!part.show) return;
  const Vec3<float> g = carried(part.inverseWorldMatrix, worldGrab);
  // The offset is the difference of two carried points, so the matrix's translation cancels out.
  const Vec3<float> d = carried(part.inverseWorldMatrix, worldTarget) - g;
  const int nearest = findNearbyVertex(part.coord.value, g, radius);
  if (nearest < 0) return;
  markMeshDirty(part);
  if (part.mirror.value && !part.mirrorPartner) return tugSelfMirrored(part, g, d, radius);
  softMove(g, d, radius, kShape, part.coord.value);
  Art* partner = part.mirrorPartner;
  if (!partner) return;
  const float nearestX = carried(part.worldMatrix, part.coord.value.data[nearest]).x;
  // When the caller walks all parts, a partner in that walk gets its own turn; passing the move on
  // from the far side as well would tug the pair twice. The vertex's x is read after softMove, so
  // its moved place decides.
  if (allParts && !sameSideOfPlane(nearestX, worldGrab.x)) return;
  softMove(mirrored(g), mirrored(d), radius, kShape, partner->coord.value);
  markMeshDirty(*partner);
}

void tugPartVertices(Art& selected, const Vec3<float>& grab, const Vec3<float>& mouse) {
  Quiltex* model = selected.model;
  if (!model) return;
  const Vec3<float> worldGrab = carried(selected.worldMatrix, grab);
  const Vec3<float> worldTarget = currentScene ? carried(viewToWorldMatrix(*currentScene), mouse) : mouse;
  const float radius = radialTugRadius();
  const bool allParts = !settingsNode || settingsNode->multiPartTug.value;
  if (!allParts) return tugOnePart(selected, worldGrab, worldTarget, radius, false);
  for (int i = model->flatParts.count - 1; i >= 0; --i)
    tugOnePart(*model->flatParts.data[i], worldGrab, worldTarget, radius, true);
  model->meshDirty = true;
}

void nudgeSelectedPart(const Vec3<float>& location, const Vec3<float>& offset) {
  Art* selected = asPart(selectedNodeIfAny());
  if (!selected || !selected->model) return;
  Quiltex& model = *selected->model;
  const float radius = radialTugRadius();
  const Vec3<float> world = carried(selected->worldMatrix, location);
  const bool allParts = !settingsNode || settingsNode->multiPartTug.value;
  for (int i = model.flatParts.count - 1; i >= 0; --i) {
    Art& part = *model.flatParts.data[i];
    if (!allParts && &part != selected) continue;
    // The location already is in the selected part's frame, so the way through world space is
    // needed only when other parts take part.
    softMove(allParts ? carried(part.inverseWorldMatrix, world) : location, offset, radius, kShape, part.coord.value);
    markMeshDirty(part);
  }
}

void tugPatchPoints(Quiltex& model, const Vec3<float>& grab, const Vec3<float>& target) {
  // tugPatchPoint dereferences the transform tool for its axis switches, so without one nothing
  // may be tugged.
  if (!g_transformCP) return;
  const Vec3<float> d = target - grab;
  const float radius = radialTugRadius();
  int first = 0;
  for (int p = 0; p < model.patches.count; ++p) {
    NurbsPatch& patch = *model.patches.data[p];
    if (patch.cage.value) tugOnePatch(model, patch, first, grab, d, radius);
    // Patches with their cage off are not moved but still have entries in the start list, so they
    // must be counted: after patches of 16 and 9 points the third begins at 25.
    first += patch.designPoint.value.count;
  }
  initTransformCPFromSelection();
  g_transformCP->showAid();
}

void tugPatchFromPress(Quiltex& model, NurbsPatch& patch, const Vec3<float>& target, const Vec3<float>& mouse) {
  const int current = patch.editPositions.count > 0 ? patch.editPositions.data[0] : -1;
  if (current < 0 || current >= patch.designPoint.value.count)
    return logStaleDragStep("the tugged control point is no longer in its patch");
  // Dragging the radius handle changes only the tool's radius; no point moves and the model is not
  // marked modified.
  if (tugRadiusGrabbed) {
    dragTugRadius(carried(cachedCameraMatrix, patch.designPoint.value.data[current]), mouse);
  } else {
    int first = 0;
    for (int p = 0; p < model.patches.count && model.patches.data[p] != &patch; ++p)
      first += model.patches.data[p]->designPoint.value.count;
    // The grab is the point's start, not its current place, so each move applies the whole offset
    // since the press and repeated moves do not add up.
    tugPatchPoints(model, dragStartPositions[unsigned(first + current)], target);
    markModified();
    model.refreshSelectedPartAid();
  }
  refreshSelectedVisualAid();
}
