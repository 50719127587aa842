/*
 * Connects the fields of the option and tool nodes to the commands that do their work.
 * Constructors list the fields in panel order; updates, buttons and field handlers then pass the
 * node on through the editor hooks. TransformCP keeps the most state: start positions, a transform
 * and a lever mode, which must change together so that the selected points do not jump.
 */
#include "nodes/option_tools.h"

#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/string.h"
#include "nodes/grid.h"
#include "nodes/grouping.h"
#include "nodes/paint_tools.h"
#include "nodes/settings.h"

SetupNodes g_setupNodes;
EDITOR_STATE(g_setupNodes)

void runOptionAction(Node* node, OptionAction action, const char* name) {
  // The action crosses the hook as a plain int, so the receiver has to count by the same enum.
  if (runOptionNodeAction(node, int(action))) return;
  appendDebugLog(String(name) + ": not available");
}

void DoneButton::set(const bool&) {
  closeWindowShowingNode(owner);
}

Matrix transformMatrix(const ToolTransform& t) {
  return transformAboutCenter(t.pivotPoint, t.scaleOrientation, t.scale, t.rotation, t.translation);
}

// ---- ConvertToPatch, Extrude, ReduceCapturedPoses

ConvertToPatch::ConvertToPatch() {
  setFields(&control_staves, &control_bands, &control_z_staves, &stitched, &stem, &set_all_weights_to_1,
            &done);
}

void ConvertToPatch::update() {
  runOptionAction(this, OptionAction::convertToPatch, "ConvertToPatch");
}

Extrude::Extrude() {
  setFields(&distance, &insertions, &cap, &hole, &spiderWebCenter, &done);
}

void Extrude::update() {
  runOptionAction(this, OptionAction::extrudeLockPoints, "Extrude");
}

// Releases the nodes and empties the saved points and indices. The bare list pointers are cleared
// along with the owners they depend on. The normal, the cap indices and the cp counts keep their
// old values.
void Extrude::dropState() {
  model.release();
  rightCap.release();
  leftCap.release();
  shaft.release();
  secondShaft.release();
  rightList = leftList = nullptr;
  rightListOwner.release();
  leftListOwner.release();
  basePoints.resize(0);
  baseIndices.resize(0);
  mirrorBaseIndices.resize(0);
}

ReduceCapturedPoses::ReduceCapturedPoses() {
  setFields(&keepCaptureForEvery, &reduce);
}

void ReduceCapturedPoses::update() {
  runOptionAction(this, OptionAction::reduceCapturedPoses, "ReduceCapturedPoses reduce");
}

// ---- TransformObj

TransformObj::TransformObj() {
  setFields(&pivotPoint, &scaleOrientation, &scale, &rotation, &translation);
}

// The scale parameter is the one handed to the drawing and hides the node's own scale field.
void TransformObj::render(Matrix world, Vec3<float> scale) {
  drawToolHandles(this, world, scale);
}

void TransformCP::render(Matrix world, Vec3<float> scale) {
  drawToolHandles(this, world, scale);
}

void AnimLever::render(Matrix world, Vec3<float> scale) {
  drawToolHandles(this, world, scale);
}

void TransformObj::update() {
  runOptionAction(this, OptionAction::transformObjects, "TransformObj");
}

ToolTransform TransformObj::transform() const {
  return {pivotPoint.value, scaleOrientation.value, scale.value, rotation.value, translation.value};
}

// ---- TransformCP

TransformCP::TransformCP() {
  // The order fixes the field indices that the radio handlers use: leverNeutral to leverTranslate
  // are 4 to 9, rotAxisX to rotAxisZ 12 to 14. A field inserted before them shifts those numbers.
  setFields(&xTug, &yTug, &zTug, &leverSelection, &leverNeutral, &leverRotate, &leverStretch,
            &leverRotateAndStretch, &leverScale, &leverTranslate, &selectObject, &sameScreenPosition,
            &rotAxisX, &rotAxisY, &rotAxisZ, &pivotPoint, &scaleOrientation, &scale, &rotation, &translation,
            &leverIdx, &leverAngle, &leverDistance);
}

void TransformCP::update() {
  updateTransformCPTool(this);
}

ToolTransform TransformCP::transform() const {
  return {pivotPoint.value, scaleOrientation.value, scale.value, rotation.value, translation.value};
}

// The index counts the patch's points, and cpIndex leads from there to the model's. With index 2
// and cpIndex[2] = 7, weighted[2] and cp[7] are written; if only yTug is on, only their y changes.
// A negative index becomes a huge unsigned one and fails the range check.
void TransformCP::applyTugAxes(const TransformCP& tool, M_<Vec3<float>>& weighted, int index,
                               M_<Vec3<float>>& cp, const Vec3<float>& newWeighted, const M_<int>& cpIndex) {
  // Each axis is written to the model first, then to the patch; an index out of range throws before
  // the first write.
  const int c = cpIndex[unsigned(index)];
  Vec3<float>& shared = cp[unsigned(c)];
  Vec3<float>& own = weighted[unsigned(index)];
  if (tool.xTug.value) shared.x = own.x = newWeighted.x;
  if (tool.yTug.value) shared.y = own.y = newWeighted.y;
  if (tool.zTug.value) shared.z = own.z = newWeighted.z;
}

// Writes the values directly, so no field handler runs update on a half-folded transform. A pivot
// of (1, 0, 0) with translation (0, 2, 0) becomes pivot (1, 2, 0) with translation zero. The
// scaleOrientation may stay, because it cancels out while scale is 1.
void TransformCP::resetLever() {
  scale.value = {1, 1, 1};
  rotation.value = Rotation{};
  const Vec3<float>& t = translation.value;
  pivotPoint.value = {pivotPoint.value.x + t.x, pivotPoint.value.y + t.y, pivotPoint.value.z + t.z};
  translation.value = {0, 0, 0};
  if (leverIdx.value >= 0 && leverIdx.value < leverTips.count)
    committedLeverPoint = leverTips.data[leverIdx.value];
  // Without new starts, the next update would apply the identity to the old ones and move the
  // points back.
  retakeStartPositions();
}

void TransformCP::retakeStartPositions() {
  retakeTransformCPStarts(this);
}

void TransformCP::setLeverMode(int mode) {
  // Setting the current mode again must not commit the transform a second time.
  if (mode == leverMode) return;
  leverMode = mode;
  if (leverIdx.value >= 0 && leverIdx.value < leverTips.count)
    committedLeverPoint = leverTips.data[leverIdx.value];
  // Has to come before resetLever, which sets the rotation back to the identity.
  rotationAtLeverStart = rotation.value;
  // Covers modes 3 to 6, the ones that change scale. Neutral, rotate and translate continue from
  // the transform as it stands.
  if (mode >= int(LeverMode::stretch) && mode <= int(LeverMode::rotateAndStretch)) resetLever();
}

void TransformCP::resetLeverAngle() {
  leverAngle.value = 0;
  leverWorkingRotation = Rotation{};
}

void TransformCP::clearPickingFlags() {
  pointSelectionFlags[0] = pointSelectionFlags[1] = false;
  pivotHovered = leverGrabbed = pivotGrabbed = stretchDragging = false;
}

void TransformCP::tugChanged() {
  showAid();
}

// Goes around set on purpose: a sibling's handler would in turn clear the field just chosen. With
// 4 to 9 and kept 5, fields 4, 6, 7, 8 and 9 become FALSE, while 5 is not written. The cast is
// unchecked, so every field in the range must be a single bool.
void TransformCP::clearRadios(int first, int last, int kept) {
  for (int i = first; i <= last; ++i)
    if (i != kept) static_cast<FD<bool, Single>*>(field(i))->value = false;
}

void TransformCP::selectObjectChanged() {
  pointSelectionFlags[0] = pointSelectionFlags[1] = false;
  // Only turning the mode on drops the selected points; turning it off leaves the list alone.
  if (selectObject.value) selectedControlPoints.resize(0);
  refreshSelectedVisualAid();
  repaintNodePanel();
}

void TransformCP::sameScreenPositionChanged() {
  pointSelectionFlags[1] = false;
  repaintNodePanel();
}

// Shared by pivotPoint and translation, since both move the levers; these are placed anew before
// the points follow.
void TransformCP::pivotOrTranslationChanged() {
  placeTransformCPLevers();
  update();
}

// ---- AnimLever, PasteOptions, DeleteOptions, FloorHeight

AnimLever::AnimLever() {
  setFields(&leverAngle, &leverDistance);
}

void AnimLever::drag(float x, float y, float z) {
  dragAnimLever(this, {x, y, z});
}

PasteOptions::PasteOptions() {
  setFields(&filter, &insert, &beginEdge, &endEdge, &steps, &quantize, &transform, &calcRot, &pivotPoint,
            &scale, &rotate, &translate, &mirror, &curve, &curveDistance, &ok);
}

void PasteOptions::calcRotChanged() {
  runOptionAction(this, OptionAction::pasteTransformFromPart, "PasteOptions calcRot");
}

void PasteOptions::curveChanged() {
  // Cleared first, so that no distance from an earlier curve remains if the action is not carried
  // out.
  curveDistance.value = 0;
  runOptionAction(this, OptionAction::pasteCurveDistance, "PasteOptions curve");
}

DeleteOptions::DeleteOptions() {
  setFields(&filter, &time, &beginEdge, &endEdge, &ok);
}

FloorHeight::FloorHeight() {
  setFields(&zero_height, &blaxxun_height);
}
