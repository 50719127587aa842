#include "commands/transform_cp_update.h"

#include "aids/visual_aids.h"
#include "anim/anim.h"
#include "anim/pose_keying.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"
#include "ui/scene_tree_list.h"
#include "view/hover_state.h"
#include "view/patch_point_mirror.h"
#include "view/transform_cp_starts.h"
#include "view/transform_handles.h"

namespace {

bool boxModellingMode() {
  return currentScene && (currentScene->mode.value & kKnotCageViewModeBit);
}

NurbsPatch* freePatchOf(const ControlPoint& entry) {
  auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
  if (!patch || !dynamic_cast<NurbsPatch*>(patch->ownerBuild)) return nullptr;
  return patch;
}

Quiltex* modelOf(NurbsPatch& patch) {
  return dynamic_cast<Quiltex*>(patch.model);
}

// Builds that generate patches take the tool's transform into their own parameters.
void applyToGenerators(Quiltex& model) {
  for (int i = 0; i < model.patches.count;) {
    Build* generator = model.patches.data[i]->ownerBuild;
    if (!generator) {
      ++i;
      continue;
    }
    generator->applyAidTransform();
    const int made = generator->patchCount();
    i += made > 0 ? made : 1;
  }
}

// The patch and model of a selected entry; runs of entries of one patch resolve them once.
struct ResolvedPatch {
  Node* node = nullptr;
  NurbsPatch* patch = nullptr;
  Quiltex* model = nullptr;

  void resolve(Node* entryNode) {
    if (entryNode == node) return;
    node = entryNode;
    patch = freePatchOf(ControlPoint{entryNode, 0});
    model = patch ? modelOf(*patch) : nullptr;
  }
};

Quiltex* modelOfBuild(Build& build) {
  if (NurbsPatch* patch = build.primaryPatch()) return modelOf(*patch);
  return selectedTargetModel();
}

void refreshAidsOf(Quiltex& model) {
  auto* part = dynamic_cast<Art*>(selectedNodeIfAny());
  if (!part) return showCageAid(&model);
  if (part->model == &model) showModelControlPoints(model);
}

}  // namespace

// A point of weight 0 keeps the new position as its design point, so no division by zero leaves it
// undefined.
void placeControlPointFromStart(const TransformCP& tool, const Matrix& m, NurbsPatch& patch, int index,
                                const Vec3<float>& start, Quiltex& model) {
  Vec3<float> moved;
  Matrix::transformPoint(moved, m, start.x, start.y, start.z);
  const float w = patch.weight.value[unsigned(index)];
  TransformCP::applyTugAxes(tool, patch.point.value, index, model.cp.value,
                            {moved.x * w, moved.y * w, moved.z * w}, patch.cpIndex.value);
  const Vec3<float>& weighted = patch.point.value.data[index];
  Vec3<float>& design = patch.designPoint.value[unsigned(index)];
  if (w != 0) {
    design = {weighted.x / w, weighted.y / w, weighted.z / w};
    return;
  }
  if (tool.xTug.value) design.x = moved.x;
  if (tool.yTug.value) design.y = moved.y;
  if (tool.zTug.value) design.z = moved.z;
}

void placeSelectedControlPoints(const TransformCP& tool) {
  const Matrix m = transformMatrix(tool.transform());
  ResolvedPatch resolved;
  for (int s = selectedControlPoints.count - 1; s >= 0; --s) {
    const ControlPoint& entry = selectedControlPoints.data[s];
    resolved.resolve(entry.node);
    if (!resolved.model) continue;
    NurbsPatch& patch = *resolved.patch;
    placeControlPointFromStart(tool, m, patch, entry.index, selectedControlPointStarts[unsigned(s)],
                               *resolved.model);
    if (patch.mirror.value) mirrorPatchPoint(entry.index, patch);
  }
}

void captureMovedPointsForLever(Quiltex& model) {
  auto* lever = dynamic_cast<AnimLever*>(g_shownAid);
  if (auto* anim = lever ? dynamic_cast<Anim*>(lever->target.get()) : nullptr)
    g_poseKeying.computeMorphPartMatrices(*anim, model);
  if (auto* shown = dynamic_cast<Anim*>(activeAnimation())) shown->evaluateOnce = 1;
}

void updateTransformCPPoints(TransformCP& tool) {
  if (selectedControlPointStarts.count != selectedControlPoints.count) tool.resetLever();
  Node* row = selectedNode();
  if (auto* part = dynamic_cast<Art*>(row)) return applyTransformCPToPoints(*part, tool);
  auto* build = dynamic_cast<Build*>(row);
  Quiltex* model = build ? modelOfBuild(*build) : nullptr;
  if (!model) return;
  if (selectedControlPointStarts.count > 0) applyToGenerators(*model);
  placeSelectedControlPoints(tool);
  tool.showAid();
  if (!boxModellingMode()) model->rebuildPatches();
  if (currentScene) currentScene->rebuildModels();
  markModified();
  refreshAidsOf(*model);
}

void applyTransformCPToPoints(Art& part, TransformCP& tool) {
  if (selectedControlPoints.count == 0 || !part.model) return;
  const Matrix m = transformMatrix(tool.transform());
  for (int s = selectedControlPoints.count - 1; s >= 0; --s) {
    const ControlPoint& entry = selectedControlPoints.data[s];
    auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
    Quiltex* model = patch ? modelOf(*patch) : nullptr;
    if (!model) continue;
    placeControlPointFromStart(tool, m, *patch, entry.index, selectedControlPointStarts[unsigned(s)], *model);
    model->updateCageRunsAtPoint(*patch, entry.index);
  }
  part.model->regeneratePatches();
  part.model->refreshSelectedPartAid();
  captureMovedPointsForLever(*part.model);
}

void installTransformCPHooks() {
  g_editorHooks.updateTransformCP = [](Node* tool) {
    if (auto* transformTool = dynamic_cast<TransformCP*>(tool)) updateTransformCPPoints(*transformTool);
  };
  g_editorHooks.retakeTransformCPStarts = [](Node* tool) {
    if (auto* transformTool = dynamic_cast<TransformCP*>(tool))
      retakeTransformCPStartPositions(*transformTool);
  };
  g_editorHooks.placeTransformCPLevers = [] {
    if (TransformCP* tool = g_transformCP.get()) placeTransformCPLevers(*tool);
  };
}
