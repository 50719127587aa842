#include "ui/panel_refresh.h"

#include "core/modified.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/effect.h"
#include "nodes/build.h"
#include "nodes/generator.h"
#include "nodes/visual_aid.h"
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

}  // namespace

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
