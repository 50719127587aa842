#include "ui/scene_tree_menu.h"

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "ui/menu.h"
#include "ui/scene_tree_edits.h"
#include "ui/scene_tree_panel.h"

namespace {

// The "copy (Ctrl C)" item: the editor's copy command (the one Ctrl C runs, the copySceneTreeRows
// hook); the tree's own row copy while it is unset.
void copySceneTreeRows() {
  if (g_editorHooks.copySceneTreeRows)
    g_editorHooks.copySceneTreeRows();
  else
    copySelectedRows();
}

}  // namespace

void openSceneTreeMenu(SceneTree& tree, int x, int y) {
  Menu* menu = new Menu;
  setOpenMenu(menu);
  if (currentScene && currentScene->selLine.value != 0)
    menu->items.append(new MenuItem_(copySceneTreeRows, menu, 16, 16, 176, 176, "copy (Ctrl C)"));
  addNodeContextMenuItems(*menu, selectedNodeIfAny());
  menu->layout();
  menu->x = tree.x + x;
  menu->y = tree.y + y;
}

// The per-class items are not part of this version: the menu offers the copy item alone.
void addNodeContextMenuItems(Menu&, Node* node) {
  if (!node) return;
  const int type = node->typeId();
  const String name =
      type >= 0 && type < nodeTypeNames.count ? nodeTypeNames[unsigned(type)] : String("a node");
  appendDebugLog(String("context menu items of ") + name + " are not part of this version");
}
