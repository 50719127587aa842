/*
 * Builds the tree's context menu and runs the slot commands behind its entries. openSceneTreeMenu
 * adds the copy item, then the entries of the addSceneTreeMenuEntries hook, and only then lays the
 * menu out and places it. Entries of a kind sit in a table of function pointers that
 * setSceneTreeMenuItems writes and addSceneTreeMenuItems calls. The position commands read the
 * selected row when they run, not when the menu opened, and pass it on with a Placement.
 */
#include "ui/scene_tree_menu.h"

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "core/field.h"
#include "core/node.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/viewpoint.h"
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

SceneTreeMenuItems menuItemsOfKind[int(SceneTreeMenuKind::count)] = {};

}  // namespace

void setSceneTreeMenuItems(SceneTreeMenuKind kind, SceneTreeMenuItems items) {
  menuItemsOfKind[int(kind)] = items;
}

bool addSceneTreeMenuItems(SceneTreeMenuKind kind, Menu& menu, Node& selected) {
  SceneTreeMenuItems items = menuItemsOfKind[int(kind)];
  if (!items) return false;
  items(menu, selected);
  return true;
}

void openSceneTreeMenu(SceneTree& tree, int x, int y) {
  Menu* menu = new Menu;
  setOpenMenu(menu);
  if (currentScene && currentScene->selLine.value != 0)
    menu->items.append(new MenuItem_(copySceneTreeRows, menu, 16, 16, 176, 176, "copy (Ctrl C)"));
  if (g_editorHooks.addSceneTreeMenuEntries) g_editorHooks.addSceneTreeMenuEntries(*menu);
  menu->layout();
  // x and y are local to the tree window, so its origin is added: a tree at (500, 25) clicked at
  // (40, 60) puts the menu at (540, 85).
  menu->placeAt(tree.x + x, tree.y + y);
}

namespace {

int selectedRow() {
  return currentScene ? currentScene->selLine.value : 0;
}

bool slotIsList() {
  // The slot was recorded when the menu was built, so the node and the index range are checked
  // before the index is used.
  if (!g_menuSlotNode || g_menuSlotField < 0 || g_menuSlotField >= g_menuSlotNode->fieldCount()) return false;
  return g_menuSlotNode->field(g_menuSlotField)->typeCode() == MFNode;
}

bool sceneSelected() {
  Node* node = selectedNodeIfAny();
  return node && node->typeId() == int(NodeTypeId::Scene);
}

}  // namespace

void newNodeIntoField(int field, int type) {
  if (Node* node = selectedNodeIfAny()) setFieldToNewNode(node, field, type);
}

void copyIntoField(int field) {
  setFieldToCopy(field);
}

void useIntoField(int field) {
  setFieldToUse(field);
}

void moveIntoField(int field) {
  setFieldToMove(field);
}

void newSiblingAbove(int, int type) {
  if (slotIsList()) placeNewNodeAtRow(selectedRow(), type, Placement::before);
}

void newReplacing(int, int type) {
  // No list check here: a replacement takes the place the selected node already has, so a
  // single-node field can hold it too.
  placeNewNodeAtRow(selectedRow(), type, Placement::replace);
}

void newSiblingBelow(int, int type) {
  if (slotIsList()) placeNewNodeAtRow(selectedRow(), type, Placement::after);
}

void copyAbove(int) {
  placeCopiesAtRow(selectedRow(), Placement::before);
}

void copyReplacing(int) {
  placeCopiesAtRow(selectedRow(), Placement::replace);
}

void copyBelow(int) {
  placeCopiesAtRow(selectedRow(), Placement::after);
}

void moveAbove(int) {
  moveNodesToRow(selectedRow(), Placement::before);
}

void moveReplacing(int) {
  moveNodesToRow(selectedRow(), Placement::replace);
}

void moveBelow(int) {
  moveNodesToRow(selectedRow(), Placement::after);
}

void useAbove(int) {
  if (!sceneSelected()) placeUseAtRow(selectedRow(), Placement::before);
}

void useReplacing(int) {
  if (!sceneSelected()) placeUseAtRow(selectedRow(), Placement::replace);
}

void useBelow(int) {
  if (!sceneSelected()) placeUseAtRow(selectedRow(), Placement::after);
}

void viewpointNeutral() {
  // The flag is set before the repaint, which then leaves out the current-viewpoint marker.
  viewDetached = 1;
  if (sceneTreeWindow) sceneTreeWindow->paint();
}
