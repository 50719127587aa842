#include "ui/scene_tree_refresh.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "builds/hair.h"
#include "core/editor_hooks.h"
#include "core/field.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "nodes/hanim.h"
#include "nodes/node_lists.h"
#include "nodes/viewpoint_view.h"
#include "sceneio/scene_tree_script_edit.h"
#include "script/missing_node_lines.h"
#include "script/scene_scripts.h"
#include "ui/control_panel.h"
#include "ui/panel_refresh.h"
#include "ui/poly_edit_selection.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/tool_bar.h"
#include "ui/window_layout.h"
#include "ui/window_stack.h"

namespace {

// The tool and option nodes whose panel an edit leaves in the node panel; the drawn nurbs line keeps
// its panel only through a structural edit, not through an edit made by a tool.
bool isPanelKeepingTool(const Node* node, bool toolEdit = false) {
  if (!node) return false;
  switch (NodeTypeId(node->typeId())) {
    case NodeTypeId::Extrude:
    case NodeTypeId::insertComplete:
    case NodeTypeId::cutComplete:
    case NodeTypeId::AddNurbsLine:
    case NodeTypeId::AddLathe:
    case NodeTypeId::AddBone:
    case NodeTypeId::Duplicate:
      return true;
    case NodeTypeId::DrawNurbsLine:
      return !toolEdit;
    default:
      return false;
  }
}

Node* nodePanelNode() {
  return nodeControlPanel ? nodeControlPanel->shownNode.get() : nullptr;
}

void clampSelectionIntoRows() {
  if (currentScene && currentScene->selLine.value >= sceneTreeRows.count)
    currentScene->selLine.set(sceneTreeRows.count - 1);
}

// The text cell shows the selected node's name, or the script text of a script row.
void loadSelectionIntoTextCell() {
  if (!sceneTreeWindow) return;
  CaretWindow& cell = sceneTreeWindow->textCell;
  if (Node* node = selectedNodeIfAny()) cell.text = scriptRowText(node);
  cell.clampCaretAndScroll();
}

void repaintSceneTree() {
  if (sceneTreeWindow) sceneTreeWindow->paint();
}

}  // namespace

void removeDanglingRoutes() {
  std::unordered_set<const Node*> listed;
  listed.reserve(std::size_t(sceneTreeRows.count) * 2);
  for (const SceneTreeListItem& row : sceneTreeRows) listed.insert(row.node.get());
  for (int r = sceneTreeRows.count - 1; r >= 0; --r) {
    const SceneTreeListItem& row = sceneTreeRows.data[r];
    if (row.repeat) continue;
    Node* node = row.node.get();
    for (int i = 0; i < node->fieldCount(); ++i) {
      Field* field = node->field(i);
      const M_<S_Route>& routes = *field->routes();
      for (int k = routes.count - 1; k >= 0; --k) {
        if (k >= routes.count) continue;
        const Node* target = routes.data[k].targetNode;
        if (target && !listed.count(target)) field->removeRoutesTo(target);
      }
    }
  }
}

namespace {

// The three fields a route may reach on a Transform or an HAnimJoint, in the same order on both.
bool routeableFields(Node* node, Field* (&fields)[3]) {
  if (auto* transform = dynamic_cast<Transform*>(node)) {
    fields[0] = &transform->translation;
    fields[1] = &transform->rotation;
    fields[2] = &transform->scale;
    return true;
  }
  if (auto* joint = dynamic_cast<HAnimJoint*>(node)) {
    fields[0] = &joint->translation;
    fields[1] = &joint->rotation;
    fields[2] = &joint->scale;
    return true;
  }
  return false;
}

int positionOf(Field* field, Field* const (&fields)[3]) {
  for (int p = 0; p < 3; ++p)
    if (fields[p] == field) return p;
  return -1;
}

}  // namespace

void retargetRoutesToCounterparts(const M_<Ptr<Node>>& counterparts) {
  std::unordered_map<std::string_view, Node*> byName;
  byName.reserve(std::size_t(counterparts.count));
  for (const Ptr<Node>& node : counterparts)
    if (node)
      byName.emplace(std::string_view(node->name.text(), std::size_t(node->name.length())), node.get());
  // The route re-pointed at the counterpart's field of the same place; false when it stays.
  auto counterpartRoute = [&](S_Route& route) {
    Field* targets[3];
    Field* counterpartFields[3];
    if (!routeableFields(route.targetNode, targets)) return false;
    const int position = positionOf(route.targetField, targets);
    const String& name = route.targetNode->name;
    const auto found = byName.find(std::string_view(name.text(), std::size_t(name.length())));
    if (position < 0 || found == byName.end() || found->second == route.targetNode) return false;
    if (!routeableFields(found->second, counterpartFields)) return false;
    route.targetNode = found->second;
    route.targetField = counterpartFields[position];
    route.targetIndex = found->second->fieldIndex(route.targetField);
    return true;
  };
  std::vector<S_Route> records;
  for (int r = sceneTreeRows.count - 1; r >= 0; --r) {
    Node* source = sceneTreeRows.data[r].node.get();
    for (int i = 0; i < source->fieldCount(); ++i) {
      Field* field = source->field(i);
      const M_<S_Route>& routes = *field->routes();
      records.assign(routes.data, routes.data + routes.count);
      bool moved = false;
      for (S_Route& route : records) moved = counterpartRoute(route) || moved;
      if (!moved) continue;
      // The list is written again in its order, so the routes keep firing in the same order.
      while (routes.count > 0) field->removeRouteRecord(routes.count - 1);
      for (const S_Route& route : records) field->addRouteRecord(route);
    }
  }
}

void clampSceneTreeScroll() {
  if (!currentScene) return;
  Scene& scene = *currentScene;
  if (scene.scroll.value > visibleSceneTreeRows.count - 1) scene.scroll.set(visibleSceneTreeRows.count - 1);
  if (scene.scroll.value < 0) scene.scroll.set(0);
  clampSelectionIntoRows();
  if (scene.selLine.value < 0) scene.selLine.set(0);
}

void showSelectedNodeInPanel() {
  if (!nodeControlPanel) return;
  nodeControlPanel->showNode(selectedNodeIfAny());
}

namespace {

// The rows, the routes, script lines and mirror links that depend on them, the script functions,
// the selection and its text, and the scripts compiled against the edited tree. A compile makes the
// functions' code lines anew, so the rows that list them are made again after it.
void refreshRowsAndLinks() {
  rebuildSceneTreeList();
  forgetHairLocksOutsideTheTree();
  removeDanglingRoutes();
  clearCodeLinesWithMissingNodes();
  relinkMirrorPartsOfAllModels();
  collectScriptFunctions();
  clampSelectionIntoRows();
  loadSelectionIntoTextCell();
  rebuildScripts();
  if (scriptFunctions.count > 0 || scriptMemberFunctions.count > 0) rebuildSceneTreeList();
}

// The poly-edit selection, the selected Hair and the mirror partners of the selected model.
void refreshSelectionLinks() {
  refreshPolyEditSelection();
  if (currentScene && currentScene->selLine.value > 0)
    if (Node* hair = selectedHair()) hair->update();
  if (Quiltex* model = selectedTargetModel()) model->linkMirrorPartners();
}

void finishEditRefresh() {
  clampSceneTreeScroll();
  repaintSceneTree();
  copiedArt.release();
}

}  // namespace

void refreshAfterSceneEdit(bool keepModelIn) {
  refreshRowsAndLinks();
  if (!keepModelIn) releaseSelectedModelIn();
  refreshAfterFieldChange(true);
  refreshSelectionLinks();
  if (!isPanelKeepingTool(nodePanelNode())) showSelectedNodeInPanel();
  finishEditRefresh();
}

void refreshAfterSceneEditKeepPanels() {
  refreshRowsAndLinks();
  releaseSelectedModelIn();
  refreshSelectionLinks();
  if (!g_creationToolRunning && !g_rowColumnPreviewRunning && !isPanelKeepingTool(nodePanelNode(), true))
    showSelectedNodeInPanel();
  finishEditRefresh();
}

void refreshSceneTreeRows() {
  rebuildSceneTreeList();
  loadSelectionIntoTextCell();
  repaintSceneTree();
}

void refreshSceneTreeAndTitle() {
  rebuildSceneTreeList();
  forgetHairLocksOutsideTheTree();
  if (currentScene && currentScene->selLine.value != 0) clampSelectionIntoRows();
  if (nodeControlPanel && !nodeControlPanel->shownNode) nodeControlPanel->layoutNode(selectedNodeIfAny());
  copiedArt.release();
  copiedRow = 0;
  clampSceneTreeScroll();
  if (sceneTreeWindow) {
    loadSelectionIntoTextCell();
    sceneTreeWindow->textCell.caret = sceneTreeWindow->textCell.anchor = 0;
  }
  multiSelectCount = multiSelectRows = 1;
  showSelectedNodeInPanel();
  if (currentScene && (currentScene->mode.value & kAnimationModeBit)) placeAnimationHandles();
  clampSceneTreeScroll();
  refreshPolyEditSelection();
  updateSelectionParentNode();
  refreshWindowTitle();
  updateModeToolBar();
  repaintSceneTree();
}

namespace {

// A control panel open on a node of the scene, with the node's DEF name.
struct OpenScenePanel {
  Ptr<ControlPanel> panel;
  String name;
};

std::string_view nameView(const String& name) {
  return {name.text(), std::size_t(name.length())};
}

// The open control panels that show a node of the rows as they stand.
std::vector<OpenScenePanel> panelsShowingListedNodes() {
  std::unordered_set<const Node*> listed;
  listed.reserve(std::size_t(sceneTreeRows.count) * 2);
  for (const SceneTreeListItem& row : sceneTreeRows) listed.insert(row.node.get());
  std::vector<OpenScenePanel> panels;
  for (const Ptr<Window>& window : g_windowStack) {
    auto* panel = dynamic_cast<ControlPanel*>(window.get());
    if (panel && panel->shownNode && listed.count(panel->shownNode.get()))
      panels.push_back({panel, panel->shownNode->name});
  }
  return panels;
}

// Each panel that was open on a node of the replaced scene and is open no more is opened again, at
// its place, on the new scene's node of the same DEF name, unless another panel shows that node; a
// node without a name, or whose name the new scene lacks, leaves its panel closed. No panel is left
// showing a node of the old scene, so an edit in a panel changes the open scene.
void reopenPanelsOnNamesakes(const std::vector<OpenScenePanel>& panels) {
  if (panels.empty()) return;
  std::unordered_map<std::string_view, Node*> byName;
  for (const SceneTreeListItem& row : sceneTreeRows)
    if (row.node->name.length() > 0) byName.emplace(nameView(row.node->name), row.node.get());
  std::unordered_set<const Node*> shown;
  for (const Ptr<Window>& window : g_windowStack)
    if (auto* panel = dynamic_cast<ControlPanel*>(window.get())) shown.insert(panel->shownNode.get());
  for (const OpenScenePanel& open : panels) {
    ControlPanel& panel = *open.panel;
    if (isWindowOpen(&panel)) continue;
    const auto found = open.name.length() > 0 ? byName.find(nameView(open.name)) : byName.end();
    if (found == byName.end() || shown.count(found->second)) continue;
    panel.layoutNode(found->second);
    showWindowOnTop(&panel);
    shown.insert(found->second);
  }
}

}  // namespace

void refreshAfterSceneReload() {
  if (!currentScene) return;
  const std::vector<OpenScenePanel> panels = panelsShowingListedNodes();
  rebuildSceneTreeList();
  restoreCollapsedRows(currentScene.get());
  refreshSceneTreeAndTitle();
  restoreWindowLayout(currentScene.get());
  reopenPanelsOnNamesakes(panels);
  refreshToolBarToggles();
  repaintControlPanels();
}
