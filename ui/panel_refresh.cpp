#include "ui/panel_refresh.h"

#include <algorithm>
#include <iterator>

#include "core/modified.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nodes/generator.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/field_button.h"
#include "ui/scene_tree_list.h"
#include "ui/window_stack.h"

namespace {

bool isType(const Node* node, NodeTypeId type) {
  return node && node->typeId() == int(type);
}

// Whether the node's handles depend on its field values.
bool hasValueHandles(Node* node) {
  if (!node) return false;
  if (dynamic_cast<Build*>(node) || dynamic_cast<Generator*>(node) || dynamic_cast<Effect*>(node))
    return true;
  return isType(node, NodeTypeId::SurfaceGenerator) || isType(node, NodeTypeId::TextureMapper) ||
         isType(node, NodeTypeId::FuseSurface) || isType(node, NodeTypeId::Extrude);
}

bool parentOfSelectionIsBuild() {
  if (!currentScene || currentScene->selLine.value <= 0 || currentScene->selLine.value >= sceneTreeRows.count)
    return false;
  return dynamic_cast<Build*>(sceneTreeParentNode(currentScene->selLine.value)) != nullptr;
}

// The panel of a field button held down with auto-repeat repaints; true when that panel shows a
// Demo or an Anim, whose changes are no edit of the scene.
bool repaintHeldPanel() {
  auto* button = dynamic_cast<FieldButton*>(heldButton());
  if (!button || !g_repeatButton) return false;
  auto* panel = dynamic_cast<ControlPanel*>(button->owner);
  if (!panel) return false;
  panel->paint();
  Node* shown = panel->shownNode.get();
  return isType(shown, NodeTypeId::Demo) || isType(shown, NodeTypeId::Anim);
}

void repaintPanelsBelowTop() {
  for (int i = 0; i < g_windowStack.count - 1; ++i)
    if (auto* panel = dynamic_cast<ControlPanel*>(g_windowStack.data[i].get())) panel->paint();
}

// The model's fields that its build list does not read: its placing and how it is drawn.
bool isPlacingOrDisplayField(Quiltex& model, const Field& field) {
  const Field* const fields[] = {&model.scale,  &model.rotation,        &model.translation, &model.xRay,
                                 &model.shadow, &model.ignoreWireFrame, &model.track};
  return std::find(std::begin(fields), std::end(fields), &field) != std::end(fields);
}

// Whether the build cycle reads the node's fields when it lays its model's parts: a build (a patch
// reaches its model through its own handlers), or a coordinate effect, tug or surface generator
// that moulds a Stem's points.
bool shapesModelInBuildCycle(Node& node) {
  if (dynamic_cast<NurbsPatch*>(&node)) return false;
  return dynamic_cast<Build*>(&node) || dynamic_cast<Generator*>(&node) ||
         isType(&node, NodeTypeId::SurfaceGenerator);
}

// The row of the edited node: the selected row when it holds the node, otherwise the node's first row.
int rowOfEditedNode(const Node& edited) {
  if (selectedNodeIfAny() == &edited) return currentScene->selLine.value;
  return findSceneTreeItemIndex(&edited);
}

}  // namespace

void markModelOfEditedField(Node& edited, const Field& field) {
  if (Quiltex* model = asModel(&edited)) {
    if (!isPlacingOrDisplayField(*model, field)) markModelChanged(*model);
    return;
  }
  if (!shapesModelInBuildCycle(edited)) return;
  int row = rowOfEditedNode(edited);
  if (row <= 0) return;
  if (Quiltex* model = enclosingModelOfRow(row)) markModelChanged(*model);
}

void refreshAfterFieldChange(bool rebuildAid) {
  if (repaintHeldPanel()) return;
  Node* shown = nodeControlPanel ? nodeControlPanel->shownNode.get() : nullptr;
  if ((rebuildAid && asPart(shown)) || hasValueHandles(shown) || parentOfSelectionIsBuild())
    refreshSelectedVisualAid();
  if (isType(shown, NodeTypeId::OpenNetFile)) return;
  if (!suppressModifiedMark) markModified();
  suppressModifiedMark = false;
  repaintPanelsBelowTop();
}
