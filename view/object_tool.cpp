/*
 * Drives the transform tool over the selected objects. A press first fixes the baselines: the
 * start entries, the start pivot, or the grabbed handle's point and the rotation at that moment. A
 * drag in mode 2 or 3 then recomputes the tool from those baselines and the current mouse position
 * and calls tool.update(). Handle and mouse positions are in view coordinates, the pivot and the
 * start entries in world coordinates, so toView and toWorld stand between them.
 */
#include "view/object_tool.h"

#include <cmath>

#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "render/renderer.h"
#include "ui/window.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/node_selection.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/stale_drag_log.h"
#include "view/transform_handles.h"
#include "view/triangle_pick.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

// Null for a selected object that is not a Quiltex; the index must be in range.
Quiltex* modelAt(int i) {
  return dynamic_cast<Quiltex*>(selectedObjects.data[i].get());
}

void hideCursor() {
  if (!g_viewCursor.hidden) setViewCursorVisible(false);
}

Vec3<float> toView(const Vec3<float>& world) {
  return currentScene ? carried(worldToViewMatrix(*currentScene), world) : world;
}

Vec3<float> toWorld(const Vec3<float>& view) {
  return currentScene ? carried(viewToWorldMatrix(*currentScene), view) : view;
}

// The turn of the grabbed handle about the pivot on the screen, about the view axis in the world.
void rotateObjects(TransformObj& tool, const Vec3<float>& at) {
  const int g = tool.pointIndex;
  if (g < 0 || g >= tool.handlePoints.count) return logStaleDragStep("the grabbed handle is gone");
  const Vec3<float> pivot = toView(tool.pivotPoint.value + tool.translation.value);
  const Vec3<float> was = tool.dragPoint;
  // Going from (1, 0) to (0, 1) about a pivot at the origin gives pi/2. Crossing the negative x
  // axis shifts the angle by a full turn, which leaves the rotation the same.
  const float a = std::atan2(at.y - pivot.y, at.x - pivot.x) - std::atan2(was.y - pivot.y, was.x - pivot.x);
  Vec3<float> axis{0, 0, 1};
  if (currentScene) axis = currentScene->viewOrientation.inverse().rotateVector(axis);
  tool.handlePoints.data[g] = at;
  // Built on the rotation at the press, not on the last step, so moves do not add up.
  tool.rotation.value = tool.dragRotation * Rotation{axis.x, axis.y, axis.z, a};
  turnTransformObjHandles(tool, g);
  tool.update();
}

}  // namespace

void initTransformObjFromSelection(TransformObj& tool) {
  tool.pivotPoint.value = {0, 0, 0};
  tool.scale.value = {1, 1, 1};
  tool.rotation.value = Rotation{};
  tool.scaleOrientation.value = Rotation{};
  tool.translation.value = {0, 0, 0};
  const int n = selectedObjects.count;
  // With nothing selected the pivot stays at the origin and the handles are not placed.
  if (n == 0) return;
  selectedControlPointStarts.resize(n);
  Vec3<float> sum{0, 0, 0};
  for (int i = n - 1; i >= 0; --i) {
    Quiltex* model = modelAt(i);
    if (!model) continue;
    selectedControlPointStarts.data[i] = model->translation.value;
    sum = sum + model->translation.value;
  }
  // Two models at x = 2 and x = 4 give a pivot at x = 3.
  tool.pivotPoint.value = {sum.x / float(n), sum.y / float(n), sum.z / float(n)};
  placeTransformObjHandles(tool);
}

void restartTransformObj(TransformObj& tool) {
  tool.rotation.value = Rotation{};
  tool.scaleOrientation.value = Rotation{};
  tool.scale.value = {1, 1, 1};
  // The pivot takes in the translation before that is zeroed: pivot 1 with translation 2 becomes
  // pivot 3 with translation 0, so their sum, the place shown, does not move.
  tool.pivotPoint.value = tool.pivotPoint.value + tool.translation.value;
  tool.translation.value = {0, 0, 0};
  if (tool.pointIndex >= 0 && tool.pointIndex < tool.handlePoints.count)
    tool.dragPoint = tool.handlePoints.data[tool.pointIndex];
  const int n = selectedObjects.count;
  selectedControlPointStarts.resize(n);
  if (n == 0) return;
  if (Quiltex* first = modelAt(0)) first->snapshotTransform();
  for (int i = n - 1; i >= 0; --i)
    if (Quiltex* model = modelAt(i)) selectedControlPointStarts.data[i] = model->translation.value;
}

void clickSelectObject(TransformObj& tool) {
  auto* model = dynamic_cast<Quiltex*>(dragTarget.get());
  if (!model) return;
  resetStaleDragLog();
  switch (tool.grabMode) {
    case 4: {
      model->snapshotTransform();
      tool.startTranslation = tool.translation.value;
      hoveredSelectionIndex = 0;
      selectedObjects.resize(0);
      selectedObjects.append(Ptr<Node>(model));
      initTransformObjFromSelection(tool);
      selectedControlPointStarts.resize(1);
      // initTransformObjFromSelection has just put the model's translation here; the pressed point
      // in world coordinates replaces it, so this must come after that call.
      selectedControlPointStarts.data[0] = toWorld(pickedPoint);
      mouseViewPosition = g_pressViewPosition = pickedPoint;
      selectNodeShowInPanel(model, sceneTreeWindow.get());
      pickedNode = model;
      editDragActive = true;
      hideCursor();
      model->showAid();
      return;
    }
    case 3:
      // Has to run first: it folds the translation into the pivot, so startPivot below is the
      // pivot as shown.
      restartTransformObj(tool);
      tool.startTranslation = tool.translation.value;
      tool.startPivot = tool.pivotPoint.value;
      mouseViewPosition = toView(tool.pivotPoint.value);
      break;
    case 2:
      // The index, point and rotation taken here are what rotateObjects measures its angle from
      // and turns further.
      tool.pointIndex = hoveredPointIndex;
      if (tool.pointIndex >= 0 && tool.pointIndex < tool.handlePoints.count)
        tool.dragPoint = tool.handlePoints.data[tool.pointIndex];
      tool.dragRotation = tool.rotation.value;
      break;
    default:
      break;
  }
  // The moves reach the tool through the model the objects' handles are shown on.
  pickedNode = selectedObjects.count > 0 && modelAt(0) ? static_cast<Node*>(modelAt(0)) : model;
  editDragActive = true;
  hideCursor();
}

void dragObjectHandle(TransformObj& tool, const Vec3<float>& at) {
  if (tool.grabMode == 2) rotateObjects(tool, at);
  if (tool.grabMode == 3) {
    if (selectedObjects.count == 0 || !modelAt(0)) return;
    if (hoveredSelectionIndex < 0 || hoveredSelectionIndex >= selectedControlPointStarts.count)
      return logStaleDragStep("the grabbed object is no longer selected");
    // Offsets the pivot saved at the press instead of the current one, so repeated moves to the
    // same point give the same result.
    tool.pivotPoint.value =
        tool.startPivot + (toWorld(at) - selectedControlPointStarts.data[hoveredSelectionIndex]);
    placeTransformObjHandles(tool);
    tool.update();
    handleMarker().translation.value = at;
  }
  aidDragged = true;
}
