#pragma once

// The scene tree's context menu: a right click on a row opens it at the click, with "copy" first
// unless the Scene's row is selected, then the entries the editor's builder adds for the selected
// row (app/scene_tree_context_menu.h, through the addSceneTreeMenuEntries hook). This file holds the opener, the slot the menu is built for
// and the slot commands its paste and field entries run; each slot command calls one edit of
// ui/scene_tree_edits.h on the selected row and the copied rows.

#include "core/ptr.h"
#include "ui/button.h"
#include "ui/scene_tree_state.h"

class Menu;
class Node;
class SceneTree;

// Opens the menu at the window-local point (x, y) of the tree, for the clicked row (already selected).
void openSceneTreeMenu(SceneTree& tree, int x, int y);

// The kinds of node whose own entries the layers that own their commands register. The menu's
// builder asks for a kind's entries at that kind's place in the menu.
enum class SceneTreeMenuKind {
  art,        // a Part or an ImmediatePart: shown, hidden and track entries
  model,      // the model node: its conversions and track entries
  viewpoint,  // a Viewpoint's track entries
  build,      // any Build: its build switches
  transform,  // a Transform: the view beamed to it
  hair,       // a patch of a Hair: the hair's own entries
  lock,       // a Lock
  count
};
// A kind's entries for the selected node, appended to the menu.
using SceneTreeMenuItems = void (*)(Menu& menu, Node& selected);
// Registers the entries of a kind; a later call replaces them. Null unregisters.
void setSceneTreeMenuItems(SceneTreeMenuKind kind, SceneTreeMenuItems items);
// Appends the kind's entries; false (and nothing added) while none are registered.
bool addSceneTreeMenuItems(SceneTreeMenuKind kind, Menu& menu, Node& selected);

// The node that holds the selected row's node (its parent row's node), and the index of that
// node's field holding it, as the last build of the menu left them. The reference keeps the parent
// alive until the next build replaces it.
inline auto& g_menuSlotNode = g_sceneTree.menuSlotNode;
inline auto& g_menuSlotField = g_sceneTree.menuSlotField;
// The list element picked in a control panel (-1 for none); field branches then offer its
// element operations.
inline auto& g_pickedElement = g_sceneTree.pickedElement;

// Field branches: a new node of the type, a copy, the copied nodes themselves (USE) or the copied
// nodes taken from their place, into the selected node's field.
void newNodeIntoField(int field, int type);
void copyIntoField(int field);
void useIntoField(int field);
void moveIntoField(int field);
// Position branches: the same beside the selected row or in its place. field is the slot field;
// a sibling is only placed when the slot is a list.
void newSiblingAbove(int field, int type);
void newReplacing(int field, int type);
void newSiblingBelow(int field, int type);
void copyAbove(int field);
void copyReplacing(int field);
void copyBelow(int field);
void moveAbove(int field);
void moveReplacing(int field);
void moveBelow(int field);
// Refused on the Scene's row.
void useAbove(int field);
void useReplacing(int field);
void useBelow(int field);

// A viewpoint's "neutral": the view stops following the current viewpoint's field changes until a
// viewpoint is applied again (viewDetached), and the scene tree repaints.
void viewpointNeutral();
