#pragma once

// Naming a node by typing over its scene-tree row: the text becomes the node's DEF name, a repeat
// row (a USE) is re-pointed to the node the text names, and an empty text takes the name away
// (unDEFines it) unless the node is used elsewhere or routed. The scene tree's text cell calls
// endSceneTreeEdit when the edit ends and shows the text it answers.

#include "core/array.h"
#include "core/global_lists.h"
#include "core/ptr.h"
#include "core/string.h"

class Node;
class Properties;

// The text as a DEF name: "_" in front of a leading digit, "-" or "+"; "_" for every character a
// name may not hold (control characters, blank, DEL, bytes from 128, and ' " # , . [ \ ] { }).
String sanitizeDefName(const String& text);

// Whether a USE of a node of the type may stand in the field: an SFNode or MFNode field without
// BLOCK_USE whose prompt list names the type.
bool nodeTypeAllowedInField(const Properties& field, int fieldTypeCode, int typeId);

// The node field of a row's parent, and the element in it, that hold the row's node: the occurrence
// the row stands for, counted among the rows under the same parent that list the same node. No
// parent (the root row, or a node the parent does not hold) gives parent null.
struct FieldSlot {
  Node* parent = nullptr;
  int field = -1;
  int element = -1;  // -1 for an SFNode field
};
FieldSlot findChildFieldSlot(const SceneTreeRowList& rows, int row);
// Puts node into the slot (parent set) through the field's set operation.
void storeInFieldSlot(const FieldSlot& slot, Node* node);

// Applies the text typed over the selected row of the scene tree (the open scene's selLine) to the
// row's node and answers the text the cell shows afterwards: the name taken, or the node's name
// again after a refusal, which is shown as a message. Leading blanks are dropped first. Over a script
// function or a global script variable the text is script text instead (scene_tree_script_edit.h).
// A selected row outside the rows throws the row list.
String endSceneTreeEdit(const String& text);
