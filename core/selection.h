#pragma once

// The selection: the node of the open scene's selected scene-tree row, and how many of its
// siblings are selected with it.

class Node;

// The sibling nodes selected together, from the node at selLine on (1: a single selection); also
// spelled g_selectionExtent and selectionSpan. Copy, cut, paste, delete and a replacing insert or
// import act on this many nodes; an import and every command that moves the selection set it to 1.
extern int multiSelectCount;
// The visible scene-tree rows those siblings cover with their subtrees (1 for a single selection);
// also spelled selectionSpanRows.
extern int multiSelectRows;

// The row is the open scene's selLine in the scene-tree rows; no open scene
// gives none. A selected row outside the list throws the list
// (M_<SceneTreeListItem>*).
Node* selectedNode();
// The same where a missing selection is no error: null when the selected row
// lies outside the list.
Node* selectedNodeIfAny();

// The row that holds the node, -1 when none does.
int sceneTreeRowOf(const Node* node);

// Selects the row that lists the node; a node that no row lists leaves the
// selection where it was.
void selectSceneTreeRowOf(const Node* node);
