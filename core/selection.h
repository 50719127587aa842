#pragma once

// The selection: the node of the open scene's selected scene-tree row, and how many of its
// siblings are selected with it.

#include "core/array.h"

class Node;
struct ControlPoint;
struct S_VertexIndex;

// What is selected (editor state: the selection): the sibling rows of the scene tree, the control
// points and vertices, and the palette's and the camera's selection modes.
struct SelectionState {
  int multiSelectCount = 1;
  int multiSelectRows = 1;
  M_<ControlPoint> selectedControlPoints;
  M_<S_VertexIndex> selectedVertices;
  // core/paint_modes.h.
  bool keepTriangleSelection = false;
  bool ownershipPaletteMode = false;
  // core/camera_toggle.h.
  unsigned char cameraToggle = 0;
};
extern SelectionState g_selection;

// The sibling nodes selected together, from the node at selLine on (1: a single selection); also
// spelled g_selectionExtent and selectionSpan. Copy, cut, paste, delete and a replacing insert or
// import act on this many nodes; an import and every command that moves the selection set it to 1.
inline auto& multiSelectCount = g_selection.multiSelectCount;  // its design name
// The visible scene-tree rows those siblings cover with their subtrees (1 for a single selection);
// also spelled selectionSpanRows.
inline auto& multiSelectRows = g_selection.multiSelectRows;  // its design name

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
