#pragma once

// The entries of the scene tree's context menu for the selected row (after the opener's "copy"):
// "paste" with its position branches (sibling above, replace, sibling below) and one branch per
// node field of the selected node, "delete", the entries of the selected node's class and the tail
// entries. A branch whose sub-menu stays empty is left out. While the menu is built, the children
// lists of the parent and of the selected node also offer the scene's PROTO types; the lists have
// their earlier length again afterwards, also when a build throws.

#include "core/string.h"

class BranchMenuItem;
class Field;
class Menu;
class Node;
class Properties;

// Appends every entry for the selected row; a selected row outside the rows adds nothing.
void buildSceneTreeMenu(Menu& menu);

// The commands a position branch binds (the int is the slot field index); the imports place what
// they read at the same position.
struct PositionCommands {
  void (*newNode)(int, int);
  void (*copy)(int);
  void (*move)(int);
  void (*use)(int);
  void (*importAll)(int);
  void (*importBuild)(int);
  void (*importAnim)(int);
};

// One position branch for the slot; the caller appends it when its sub-menu is not empty.
BranchMenuItem* buildPositionMenu(Menu& menu, const String& caption, Field& slotField, const Properties& slot,
                                  int slotFieldIndex, const PositionCommands& commands, Node& parent,
                                  int pictureX, int pictureY);
// One branch named after a node field of the selected node; appended likewise.
BranchMenuItem* buildFieldMenu(Menu& menu, Node& node, int fieldIndex, Node* protoInterface);

// A field branch's "IS <interface>" branch: the fields of the enclosing PROTO's interface of the
// field's type that agree with it in being writable or in being readable. Nothing without an
// interface, or for the interface itself.
void addInterfaceItems(Menu& fieldMenu, Node& node, int fieldIndex, Node* protoInterface);
// A field branch's "element" branch: copy, paste (insert before, replace, insert after; each a copy
// or a move; only while a node of the node's type is copied) and delete of the current element.
void addElementMenu(Menu& fieldMenu, Node& node);

// When the node is a group-like parent (Progenitor): saved receives the length of its children
// field's allowed-types list (-1 otherwise), and the scene's PROTO types not yet listed are appended.
void addProtoTypesToChildTypes(Node* node, int& saved);

// The imports of the position branches: what the chosen file holds goes in front of the selected
// row, in its place or after it.
void importAllNodesAbove(int slotField);
void importAllNodesReplacing(int slotField);
void importAllNodesBelow(int slotField);
void importBuildNodesAbove(int slotField);
void importBuildNodesReplacing(int slotField);
void importBuildNodesBelow(int slotField);
void importAnimNodesAbove(int slotField);
void importAnimNodesReplacing(int slotField);
void importAnimNodesBelow(int slotField);

// Commands of the menu built here.
void optimizeGroup();
void calcLookAt();
