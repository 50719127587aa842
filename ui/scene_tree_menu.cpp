#include "ui/scene_tree_menu.h"

#include "core/debug_log.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "ui/menu.h"
#include "ui/scene_tree_edits.h"
#include "ui/scene_tree_panel.h"

Command g_sceneTreeCopyCommand = copySelectedRows;

void openSceneTreeMenu(SceneTree& tree, int x, int y) {
  Menu* menu = new Menu;
  setOpenMenu(menu);
  if (currentScene && currentScene->selLine.value != 0)
    menu->items.append(new MenuItem_(g_sceneTreeCopyCommand, menu, 16, 16, 176, 176, "copy (Ctrl C)"));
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
