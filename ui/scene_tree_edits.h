#pragma once

// Edits of the scene graph at a scene-tree row: new nodes, copies, USEs and moves of the copied
// rows, placed before or after the selected element, in place of the selected elements, or into a
// field of the selected node. Every edit ends with refreshAfterSceneEdit.

#include "core/array.h"
#include "core/ptr.h"
#include "ui/scene_tree_state.h"

class AGroup;
class Field;
class Node;

// Where a placement goes relative to the selected element.
enum class Placement { before = 1, after = 2, replace = 3 };

// The siblings copied by Ctrl C (multiSelectCount then) and the rows they cover; an insert, USE or
// move consumes them (both become 0), so a second paste into a list inserts nothing.
inline auto& copiedCount = g_sceneTree.copiedCount;
inline auto& copiedRowSpan = g_sceneTree.copiedRowSpan;

// Remembers the selected row and the multi-selection as the source of the next paste.
void copySelectedRows();

// A new node of the type, with its declared defaults; a PROTO type gives an empty declaration.
Ptr<Node> newNodeOfChosenType(int typeId);
// The new node placed before or after the selected element, or in place of the selected element (or
// an SFNode value).
void placeNewNodeAtRow(int row, int typeId, Placement kind);
// The new node appended to the node's MFNode field, or set into its SFNode field.
void setFieldToNewNode(Node* node, int fieldIndex, int typeId);

// A deep copy of the node at the cursor row: a node repeated inside what is being copied stays one
// node with USEs of it, a node outside it stays the same node. The cursor moves past the subtree.
// copies maps each original met to its copy across the siblings of one paste.
Ptr<Node> copyNodeFromRows(int& cursor);

// Each edit that places nodes is refused with a message, changing nothing, when the destination node
// would end up inside one of the placed nodes: the walk goes up from the destination through every
// row (every USE) of every node it meets.

// Copies of the copied nodes; refused when a copy keeps (USEs) a node that holds the destination.
void placeCopiesAtRow(int row, Placement kind);
void setFieldToCopy(int fieldIndex);
// The copied nodes themselves (USE); an unnamed node gets a unique name first. Refused on the Scene
// row, and when the destination lies inside a copied node.
void placeUseAtRow(int row, Placement kind);
void setFieldToUse(int fieldIndex);
// The copied nodes taken from their place; refused when the destination lies inside a moved node.
void moveNodesToRow(int row, Placement kind);
void setFieldToMove(int fieldIndex);

// Inserts before position (later elements shift up), or after it.
void insertNodeAt(M_<Ptr<Node>>& list, int position, Node* node);
void insertNodeAfter(M_<Ptr<Node>>& list, int position, Node* node);

// Until nothing changes: Group children are replaced by their children, childless Transforms are
// removed, and Transforms with only default transform values and no routes in or out are replaced
// by their children; then each grouping child is flattened the same way. True when anything changed.
bool flattenRedundantGroups(AGroup& group);
