/*
 * Switches one shared RadicalPatch tool on or off for two commands and steps the radius of the
 * radial tug. Switching on clears the tool's lists, binds the selected control points through the
 * surface binding functions, and copies the results into the tool before its panel is shown. Both
 * commands use the same active flag, so either one switches off what the other switched on.
 */
#include "modelling/surface_binding_commands.h"

#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "commands/panel_openers.h"
#include "model/quiltex.h"
#include "modelling/surface_binding.h"
#include "nodes/creation_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "platform/keys.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/value_steps.h"
#include "view/control_point_selection.h"

namespace {

enum class BindingKind { nearest, inViewLine };

// The five lists run in parallel, entry i of each describing one binding, so they must be emptied
// and filled together.
void forgetBindings(RadicalPatch& tool) {
  tool.offsets.resize(0);
  tool.boundPatches.resize(0);
  tool.pointIndices.resize(0);
  tool.surfaceParameters.resize(0);
  tool.surfacePatches.resize(0);
}

void keepBindings(RadicalPatch& tool, const M_<SurfaceBinding>& bindings) {
  for (const SurfaceBinding& bound : bindings) {
    tool.surfaceParameters.append(bound.uv);
    tool.offsets.append(bound.offset);
    tool.boundPatches.append(bound.patch);
    tool.pointIndices.append(bound.index);
    tool.surfacePatches.append(bound.surface);
  }
}

// Only the surface's cage stays shown, so the bound points' own cages do not hide it.
void showOnlySurfaceCage(Quiltex& model, NurbsPatch& surface) {
  // The surface may itself be among the model's patches, so its cage is switched on after the
  // loop.
  for (NurbsPatch* patch : model.patches)
    if (patch) patch->cage.set(false);
  surface.cage.set(true);
}

// Every selected control point, last first, bound to the selected patch of the target model.
void bindSelectedPoints(RadicalPatch& tool, BindingKind kind) {
  auto* surface = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  Quiltex* model = selectedTargetModel();
  // Without a selected patch, target model or scene, nothing is bound and the point selection is
  // kept.
  if (!surface || !model || !currentScene) return;
  // Results are collected here first, so a bad index that throws midway leaves the tool's lists
  // empty instead of partly filled.
  M_<SurfaceBinding> bindings;
  const Rotation view = currentScene->viewOrientation;
  for (int s = selectedControlPoints.count - 1; s >= 0; --s) {
    const ControlPoint& entry = selectedControlPoints.data[s];
    auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
    if (!patch) continue;
    // The returned flag is not used: a point that finds no place on the surface is left out, yet
    // the selection is still cleared afterwards.
    if (kind == BindingKind::nearest)
      bindNearest(*surface, *patch, entry.index, bindings);
    else
      bindInViewLine(*surface, *patch, entry.index, view, bindings);
  }
  keepBindings(tool, bindings);
  showOnlySurfaceCage(*model, *surface);
  clearControlPointSelection();
}

void toggleSurfaceBinding(BindingKind kind, const char* typeName) {
  RadicalPatch& tool = radicalPatchTool();
  tool.active = !tool.active;
  if (!tool.active) {
    closePanelShowingNode(&tool);
    refreshSelectedVisualAid();
    return;
  }
  forgetBindings(tool);
  bindSelectedPoints(tool, kind);
  // The name is replaced before the node is shown, so that the panel opens under the name of the
  // kind just used.
  nodeTypeNames[unsigned(NodeTypeId::RadicalPatch)] = typeName;
  showNodeInNodePanel(&tool);
  refreshSelectedVisualAid();
}

void stepRadialTugRadius(float sign) {
  Radial_Tug& tool = radialTug();
  // Goes through the setter, which limits the radius, instead of writing the value directly.
  tool.radius.set(tool.radius.value + sign * settingsStep());
}

}  // namespace

void addSmoothingPatch() {
  toggleSurfaceBinding(BindingKind::nearest, kSmoothingPatchTypeName);
}

void addRadicalPatch() {
  // Ctrl matters only when the press switches the tool on.
  const BindingKind kind = heldKeys().isDown(vkControl) ? BindingKind::nearest : BindingKind::inViewLine;
  toggleSurfaceBinding(kind, kRadicalPatchTypeName);
}

void shrinkRadialTug() {
  stepRadialTugRadius(-1);
}

void growRadialTug() {
  stepRadialTugRadius(1);
}
