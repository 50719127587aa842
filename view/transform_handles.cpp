/*
 * Lays out the handles of two transform tools and the animation lever in view space, around a
 * centre C that is the pivot or the part's origin carried into the view. Resets write default
 * lengths and a zero angle. The drag functions work back from the moved handle to a length, and
 * for a turn also an angle, then place the whole set again. The stored handle points are therefore
 * both output and drag input: the moved point must be written before its drag function is called.
 * Tools, selection and scene are globals.
 */
#include "view/transform_handles.h"

#include <cmath>

#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/shape.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

namespace {

Vec3<float> scaled(const Vec3<float>& v, float s) {
  return {v.x * s, v.y * s, v.z * s};
}

// The first selected point stands for the whole selection. The result is null for an empty
// selection, for an entry that is not on a NurbsPatch, or when the patch's model is not a Quiltex;
// pointToolViewMatrix then falls back to the world frame.
Quiltex* modelOfSelectedPoints() {
  if (selectedControlPoints.count == 0) return nullptr;
  auto* patch = dynamic_cast<NurbsPatch*>(selectedControlPoints.data[0].node);
  return patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
}

Matrix worldToView() {
  return currentScene ? worldToViewMatrix(*currentScene) : Matrix{};
}

// The turn about the view axis by a lever angle.
Rotation aboutViewAxis(float angle) {
  return Rotation{0, 0, 1, angle};
}

// Pivot and translation are added in the model's own frame, before the matrix is applied. With a
// scene open, each call also refreshes cachedCameraMatrix through pointToolViewMatrix.
Vec3<float> pointToolCentre(const TransformCP& tool) {
  return carried(pointToolViewMatrix(), tool.pivotPoint.value + tool.translation.value);
}

// Lever i of the tool and its four shape points by the common rule: C + R(s + l d).
void placeLever(TransformCP& tool, int i, const Vec3<float>& c, const Rotation& r) {
  // A lever with no stored length gets 0.5, the same default that placeTransformCPHandles writes.
  const float l = i < tool.leverDistance.value.count ? tool.leverDistance.value.data[i] : 0.5f;
  const Vec3<float> reach = scaled(tool.leverDirections[unsigned(i)], l);
  auto place = [&](M_<Vec3<float>>& placed, const M_<Vec3<float>>& offsets) {
    placed.resize(tool.leverDirections.count);
    // Only the direction is multiplied by the length, so a mark keeps its size and slides along
    // with the tip. With direction (1, 0, 0), offset (0, 0.1, 0) and no turn, length 0.5 puts the
    // mark at C + (0.5, 0.1, 0) and length 2 at C + (2, 0.1, 0).
    placed.data[i] = c + r.rotateVector(offsets[unsigned(i)] + reach);
  };
  tool.leverTips.resize(tool.leverDirections.count);
  tool.leverTips.data[i] = c + r.rotateVector(reach);
  place(tool.tipTickEnds, tool.tipTickOffsets);
  place(tool.shaftEnds, tool.shaftEndOffsets);
  place(tool.backTickStarts, tool.backTickStartOffsets);
  place(tool.backTickEnds, tool.backTickEndOffsets);
}

// The centre is worked out once, so all levers of one placement share the same C.
void placeEveryLever(TransformCP& tool, const Rotation& r) {
  const Vec3<float> c = pointToolCentre(tool);
  for (int i = tool.leverDirections.count - 1; i >= 0; --i) placeLever(tool, i, c, r);
}

Vec3<float> objectToolCentre(const TransformObj& tool) {
  return carried(worldToView(), tool.pivotPoint.value + tool.translation.value);
}

// The selected part, its model's part matrices recomputed from the fields as they stand (a drag or
// an animation step may have changed them since the last build).
Art* selectedArtWithFreshMatrices() {
  auto* part = dynamic_cast<Art*>(selectedNodeIfAny());
  if (part && part->model) part->model->recomputeWorldMatrices();
  return part;
}

// Unlike selectedArtWithFreshMatrices this leaves the model's part matrices alone, so a caller
// gets the centre from the matrices as last computed.
Art* selectedArt() {
  return dynamic_cast<Art*>(selectedNodeIfAny());
}

// Each lever point i (last first) at C + R(length[i] direction[i]), R the lever angle about the view
// axis.
void placeAnimLeverPoints(AnimLever& lever, const Vec3<float>& c) {
  const Rotation r = aboutViewAxis(lever.leverAngle.value);
  lever.handlePoints.resize(lever.leverDirections.count);
  for (int i = lever.leverDirections.count - 1; i >= 0; --i) {
    const float l = i < lever.leverDistance.value.count ? lever.leverDistance.value.data[i] : 0.5f;
    lever.handlePoints.data[i] = c + r.rotateVector(scaled(lever.leverDirections.data[i], l));
  }
}

}  // namespace

Vec3<float> partCentreInView(const Art& part) {
  const float* m = part.worldMatrix.m;
  // Elements 12 to 14 are the matrix's translation, which is where it takes the part's local point
  // (0, 0, 0).
  return carried(worldToView(), {m[12], m[13], m[14]});
}

Matrix pointToolViewMatrix() {
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  if (Quiltex* model = modelOfSelectedPoints()) return model->modelToViewMatrix();
  return worldToView();
}

void placeTransformCPHandles() {
  if (TransformCP* tool = g_transformCP.get()) placeTransformCPHandles(*tool);
}

void placeTransformCPHandles(TransformCP& tool) {
  if (selectedControlPoints.count >= tool.leverSelection.value) {
    tool.leverDistance.value.resize(tool.leverDirections.count);
    for (int i = tool.leverDirections.count - 1; i >= 0; --i) tool.leverDistance.value.data[i] = 0.5f;
    tool.leverAngle.set(0);
    // The working rotation has to be cleared together with the angle: stretchTransformCPLever
    // places the levers by this rotation and not by leverAngle, so an old turn left here would
    // come back at the next stretch.
    tool.leverWorkingRotation = Rotation{};
    placeEveryLever(tool, Rotation{});
  }
  tool.showAid();
}

void placeTransformCPLevers(TransformCP& tool) {
  placeEveryLever(tool, aboutViewAxis(tool.leverAngle.value));
}

void stretchTransformCPLever(TransformCP& tool) {
  const int g = tool.leverIdx.value;
  // The index must fit both lists, as the tip is read from one and the length written to the
  // other; otherwise nothing moves.
  if (g < 0 || g >= tool.leverTips.count || g >= tool.leverDistance.value.count) return;
  const Vec3<float> c = pointToolCentre(tool);
  const Vec3<float>& h = tool.leverTips.data[g];
  // The length is measured in the view plane and ignores depth: a tip at C + (3, 4, 12) gives 5.
  // The tip is then placed again from that length, so it need not stay exactly where it was
  // dragged.
  tool.leverDistance.value.data[g] = std::hypot(h.x - c.x, h.y - c.y);
  placeEveryLever(tool, tool.leverWorkingRotation);
}

void placeTransformObjHandles() {
  if (TransformObj* tool = g_transformObj.get()) placeTransformObjHandles(*tool);
}

void placeTransformObjHandles(TransformObj& tool) {
  const Vec3<float> c = objectToolCentre(tool);
  const Rotation r = aboutViewAxis(tool.leverAngle);
  tool.handlePoints.resize(tool.leverDirections.count);
  for (int i = tool.leverDirections.count - 1; i >= 0; --i)
    tool.handlePoints.data[i] =
        c + r.rotateVector(scaled(tool.leverDirections.data[i], tool.leverLengths[unsigned(i)]));
}

void turnTransformObjHandles(TransformObj& tool, int g) {
  if (g < 0 || g >= tool.handlePoints.count || g >= tool.leverDirections.count) return;
  const Vec3<float> c = objectToolCentre(tool);
  const Vec3<float> h = tool.handlePoints.data[g] - c;
  const Vec3<float>& d = tool.leverDirections.data[g];
  // The angle is the handle's heading in the view plane less the heading of its unturned
  // direction. With direction (1, 0, 0) and the handle dragged to C + (0, 2, 0) it is pi/2 - 0,
  // and the length below becomes 2. Every other handle takes the same angle but keeps its own
  // length.
  tool.leverAngle = std::atan2(h.y, h.x) - std::atan2(d.y, d.x);
  tool.leverLengths[unsigned(g)] = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
  // Placing the set again also overwrites handle g with a point rebuilt from angle and length,
  // which loses any depth the drag gave it. The dragged position is therefore saved here and put
  // back afterwards.
  const Vec3<float> kept = tool.handlePoints.data[g];
  placeTransformObjHandles(tool);
  tool.handlePoints.data[g] = kept;
}

// The handles are placed straight from leverOffsets without a turn. The lengths and the angle are
// reset along with them because the next placeTransformObjHandles works from those and from
// leverDirections instead.
void resetTransformObjHandles(TransformObj& tool) {
  const Vec3<float> c = objectToolCentre(tool);
  tool.handlePoints.resize(tool.leverOffsets.count);
  tool.leverLengths.resize(tool.leverOffsets.count);
  for (int i = tool.leverOffsets.count - 1; i >= 0; --i) {
    tool.handlePoints.data[i] = c + tool.leverOffsets.data[i];
    tool.leverLengths.data[i] = 0.5f;
  }
  tool.leverAngle = 0;
}

void resetAnimLever() {
  AnimLever* lever = g_animLever.get();
  Art* part = lever ? selectedArtWithFreshMatrices() : nullptr;
  if (!lever || !part) return;
  const Vec3<float> c = partCentreInView(*part);
  lever->handlePoints.resize(lever->leverOffsets.count);
  lever->leverDistance.value.resize(lever->leverOffsets.count);
  for (int i = lever->leverOffsets.count - 1; i >= 0; --i) {
    lever->handlePoints.data[i] = c + lever->leverOffsets.data[i];
    lever->leverDistance.value.data[i] = 0.5f;
  }
  lever->leverAngle.set(0);
  // The lines copy the lever points, so they are built after the loop has placed them.
  buildPartHandleLines(*lever, *part);
}

void buildPartHandleLines(AnimLever& lever, Art& part) {
  // The target is set before the early return, so the lever takes the active animation even when
  // there is no line shape to fill.
  lever.target = activeAnimation();
  auto* lines = g_leverLineShape ? dynamic_cast<IndexedLineSet*>(g_leverLineShape->geometry.value.get()) : nullptr;
  auto* coord = lines ? dynamic_cast<Coordinate*>(lines->coord.value.get()) : nullptr;
  if (!coord) return;
  const Vec3<float> c = partCentreInView(part);
  M_<Vec3<float>>& points = coord->point.value;
  M_<int>& indices = lines->coordIndex.value;
  points.resize(0);
  indices.resize(0);
  for (const Vec3<float>& e : lever.handlePoints) {
    // Each line has its own copy of the centre, and -1 ends it. Two lever points give the points
    // c, e0, c, e1 and the indices 0, 1, -1, 2, 3, -1.
    const int n = points.count;
    points.append(c).append(e);
    indices.append(n).append(n + 1).append(-1);
  }
  lines->built = 0;
  coord->built = 0;
}

void placeAnimationModeHandles() {
  AnimLever* lever = g_animLever.get();
  Art* part = lever ? selectedArtWithFreshMatrices() : nullptr;
  if (!lever || !part) return;
  placeAnimLeverPoints(*lever, partCentreInView(*part));
}

// Works as turnTransformObjHandles does, but around the selected part's centre, which is read
// without recomputing the part matrices. The dragged point is again put back after the others are
// placed.
void turnAnimLeverHandles(AnimLever& lever, int g) {
  Art* part = selectedArt();
  if (!part || g < 0 || g >= lever.handlePoints.count || g >= lever.leverDirections.count) return;
  const Vec3<float> c = partCentreInView(*part);
  const Vec3<float> h = lever.handlePoints.data[g] - c;
  const Vec3<float>& d = lever.leverDirections.data[g];
  lever.leverAngle.set(std::atan2(h.y, h.x) - std::atan2(d.y, d.x));
  lever.leverDistance.value.resize(lever.leverDirections.count);
  lever.leverDistance.value.data[g] = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
  const Vec3<float> kept = lever.handlePoints.data[g];
  placeAnimLeverPoints(lever, c);
  lever.handlePoints.data[g] = kept;
}
