/*
 * Opens the transform tools and carries out their commands. The scene's mode bits and the selected
 * row decide which tool opens, and the control-point tool goes first when both would qualify. The
 * two sides share selectedControlPointStarts: the control-point side sizes it on opening and later
 * reads the picked point from it, while the object side compares its length with the selection to
 * notice that it has to start anew.
 */
#include "modelling/transform_tool_commands.h"

#include "aids/visual_aids.h"
#include "builds/cage_linking.h"
#include "commands/panel_openers.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/build.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "render/renderer.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/object_tool.h"

namespace {

bool modeBitSet(int bit) {
  // The argument is a mask, not a bit number. Without an open scene every mode counts as off.
  return currentScene && (currentScene->mode.value & bit);
}

bool transformsControlPoints(Node* row) {
  if (modeBitSet(kModellingModeBit) && dynamic_cast<Build*>(row)) return true;
  return modeBitSet(kAnimationModeBit) && dynamic_cast<Art*>(row);
}

Vec3<float> transformed(const Matrix& m, const Vec3<float>& p) {
  Vec3<float> out;
  Matrix::transformPoint(out, m, p.x, p.y, p.z);
  return out;
}

}  // namespace

void openTransformCP() {
  if (g_transformCP && transformsControlPoints(selectedNodeIfAny())) {
    // Gives each selected point one start slot; alignTransformHandle checks its index against this
    // count.
    selectedControlPointStarts.resize(selectedControlPoints.count);
    g_transformCP->pointSelectionFlags[0] = g_transformCP->pointSelectionFlags[1] = false;
    return showNodeInNodePanel(g_transformCP.get());
  }
  if (!g_transformObj || !modeBitSet(kSelectObjectModeBit)) return;
  g_transformObj->handlesShown = true;
  showNodeInNodePanel(g_transformObj.get());
}

void alignTransformHandle() {
  TransformCP* tool = g_transformCP.get();
  const int picked = hoveredSelectionIndex;
  if (!tool || !currentScene || picked < 0 || picked >= selectedControlPointStarts.count) return;
  // The levelling is done in view coordinates: with the pivot at (1, 2, -5) and the picked point
  // at (4, 3, -7), the pivot goes to (1, 3, -5) and the lever tip to (1.5, 3, -5). Both points are
  // read before resetLever runs, so the target follows from the pivot as it stood.
  const Matrix toView = worldToViewMatrix(*currentScene);
  const Vec3<float> p = transformed(toView, selectedControlPointStarts.data[picked]);
  const Vec3<float> c = transformed(toView, tool->pivotPoint.value);
  tool->resetLever();
  tool->pivotPoint.set(transformed(viewToWorldMatrix(*currentScene), {c.x, p.y, c.z}));
  // Written after the pivot: its on-change path places every lever back at its own distance.
  const int lever = tool->leverIdx.value;
  if (lever < 0 || lever >= tool->leverTips.count) return;
  tool->leverTips.data[lever] = {c.x + 0.5f, p.y, c.z};
  tool->showAid();
}

void dimFilter() {
  TransformCP* tool = g_transformCP.get();
  if (!tool) return;
  const bool allAxes = tool->xTug.value && tool->yTug.value && tool->zTug.value;
  // With the filter on but an axis off, the else branch runs: the first call restores all axes and
  // only the next one switches the filter off.
  if (tool->dimFilterOn && allAxes) {
    tool->dimFilterOn = tool->dimFilterAllAxes = false;
  } else {
    // Written directly: the axis switches' own handlers would rebuild the aid once per axis.
    tool->xTug.value = tool->yTug.value = tool->zTug.value = true;
    tool->dimFilterOn = tool->dimFilterAllAxes = true;
  }
  tool->showAid();
  refreshSelectedVisualAid();
}

void updateTransformObj(TransformObj& tool) {
  if (selectedObjects.count != selectedControlPointStarts.count) initTransformObjFromSelection(tool);
  // Taken after the possible restart, so the models get the transform the restarted tool holds.
  const ToolTransform transform = tool.transform();
  for (int i = 0; i < selectedObjects.count; ++i) {
    auto* model = dynamic_cast<Quiltex*>(selectedObjects.data[i].get());
    if (!model) continue;
    applyTransformToModel(*model, transform);
    model->showAid();
  }
  buildTransformObjHandleLines(tool);
  if (currentScene) currentScene->rebuildModels();
  markModified();
}

bool runTransformObjAction(Node* node, int action) {
  auto* tool = dynamic_cast<TransformObj*>(node);
  // A null node or one of another type fails the cast and is left to other handlers.
  if (!tool || OptionAction(action) != OptionAction::transformObjects) return false;
  updateTransformObj(*tool);
  return true;
}
