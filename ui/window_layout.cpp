#include "ui/window_layout.h"

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/node_type_ids.h"
#include "core/scene.h"
#include "core/selection.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/window_stack.h"

namespace {

enum LayoutCode {
  sceneTreeCode = -1,
  selectedPanelCode = -2,
  nodeBarCode = -3,
  paletteCode = -4,
  paintPaletteCode = -5
};

void appendEntry(Scene& scene, int code, float x, float y, float width, float height) {
  scene.wOpen.value.append(code);
  scene.wPos.value.append(Vec2<float>{x, y});
  scene.wSize.value.append(Vec2<float>{width, height});
}

void appendWindow(Scene& scene, int code, const Window& window) {
  appendEntry(scene, code, float(window.x), float(window.y), float(window.width), float(window.height));
}

void place(Window& window, const Vec2<float>& position, const Vec2<float>& size) {
  window.x = int(position.x);
  window.y = int(position.y);
  const int width = int(size.x), height = int(size.y);
  if (width != window.width || height != window.height) window.resize(width, height);
}

void logSkipped(int index, const char* why) {
  String line = "window layout entry ";
  line.appendInt(index);
  line += " skipped: ";
  line += why;
  appendDebugLog(line);
}

void restorePanel(Node* node, const Vec2<float>& position, const Vec2<float>& size) {
  if (nodeControlPanel) closeWindow(nodeControlPanel.get());
  nodeControlPanel = new ControlPanel;
  nodeControlPanel->layoutNode(node);
  place(*nodeControlPanel, position, size);
  bringWindowToFront(nodeControlPanel.get());
}

// The panel of its own that the node opened (an Anim's, a Video's, a WaveToPoly's); none for a node
// whose class has none.
Window* openOwnPanelOf(Node* node) {
  showNodeOwnPanel(node);
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    auto* panel = dynamic_cast<ControlPanel*>(g_windowStack.data[i].get());
    if (panel && panel != nodeControlPanel.get() && panel->shownNode.get() == node) return panel;
  }
  return nullptr;
}

// A node opens in its own panel when its class has one, else in the scene tree's node panel.
void restoreNodePanel(Node* node, const Vec2<float>& position, const Vec2<float>& size) {
  Window* own = openOwnPanelOf(node);
  if (!own) return restorePanel(node, position, size);
  place(*own, position, size);
  bringWindowToFront(own);
}

// The palette opens again as its entry says (the colour-coded painting mode's only while the scene
// paints colour-coded control points) and takes the saved place.
void restorePalette(int index, int code, const Vec2<float>& position, const Vec2<float>& size) {
  Window* palette = reopenPaletteForLayout(code);
  if (!palette) return logSkipped(index, "the palette does not open for it");
  place(*palette, position, size);
}

void restoreEntry(Scene& scene, int i) {
  const int code = scene.wOpen.value.data[i];
  const Vec2<float>& position = scene.wPos.value.data[i];
  const Vec2<float>& size = scene.wSize.value.data[i];
  switch (code) {
    case sceneTreeCode:
      if (!sceneTreeWindow) return logSkipped(i, "no scene tree window");
      place(*sceneTreeWindow, position, size);
      bringWindowToFront(sceneTreeWindow.get());
      return;
    case nodeBarCode:
      if (!sceneTreeWindow) return logSkipped(i, "no scene tree window");
      sceneTreeWindow->nodeBarX = int(position.x);
      sceneTreeWindow->nodeBarY = int(position.y);
      return;
    case paletteCode:
    case paintPaletteCode:
      return restorePalette(i, code, position, size);
    case selectedPanelCode:
      if (Node* node = selectedNodeIfAny()) return restoreNodePanel(node, position, size);
      return logSkipped(i, "the selected row is outside the rows");
    default:
      if (code < paintPaletteCode) return logSkipped(i, "unknown window code");
      if (code >= sceneTreeRows.count) return logSkipped(i, "row outside the rows");
      restoreNodePanel(sceneTreeRows.data[code].node.get(), position, size);
  }
}

}  // namespace

void closeControlPanelsExceptDemo() {
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    if (i >= g_windowStack.count) continue;
    auto* panel = dynamic_cast<ControlPanel*>(g_windowStack.data[i].get());
    if (!panel) continue;
    if (panel->shownNode && panel->shownNode->typeId() == int(NodeTypeId::Demo)) continue;
    closeWindow(panel);
  }
}

void saveWindowLayout(Scene* scene) {
  scene->wOpen.value.resize(0);
  scene->wPos.value.resize(0);
  scene->wSize.value.resize(0);
  for (const Ptr<Window>& window : g_windowStack) {
    if (const int code = paletteLayoutCode(window.get())) {
      appendWindow(*scene, code, *window);
    } else if (auto* panel = dynamic_cast<ControlPanel*>(window.get())) {
      const int row = findSceneTreeItemIndex(panel->shownNode.get());
      if (row >= 0) appendWindow(*scene, row, *panel);
    } else if (auto* tree = dynamic_cast<SceneTree*>(window.get())) {
      appendWindow(*scene, sceneTreeCode, *tree);
      appendEntry(*scene, nodeBarCode, float(tree->nodeBarX), float(tree->nodeBarY), 0, 0);
    }
  }
}

void restoreWindowLayout(Scene* scene) {
  closeControlPanelsExceptDemo();
  if (sceneTreeWindow) closeWindow(sceneTreeWindow.get());
  const int entries = scene->wOpen.value.count;
  if (scene->wPos.value.count != entries || scene->wSize.value.count != entries) {
    logSkipped(0, "the layout lists differ in length");
    return;
  }
  for (int i = 0; i < entries; ++i) restoreEntry(*scene, i);
  if (sceneTreeWindow) clampWindowIntoView(sceneTreeWindow.get(), mainClientWidth(), mainClientHeight());
  if (nodeControlPanel) clampWindowIntoView(nodeControlPanel.get(), mainClientWidth(), mainClientHeight());
}
