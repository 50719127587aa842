#pragma once

// VisualAid: the mix-in of nodes that show editing handles in the 3D view, with its operations in
// this order: show the handle geometry, move the grabbed handle, centre the view on the handle.
// A dynamic cast from Node tells whether a node has handles.
//
// The handles are drawn by the visual aids (aids/), above the node classes: a class that does not
// override an operation leaves it to them through the hook table (showNodeAid, dragNodeHandle,
// centerViewOnNodeHandle), which dispatches on the node's type.

#include "nodes/node_state.h"

class VisualAid {
 public:
  virtual ~VisualAid() = default;

  // Rebuilds the node's handles in the gizmo scene and makes them the shown aid (formerly spelled
  // showHandles).
  virtual void showAid();
  // Moves the grabbed handle to (x, y, z) of the view frame, the pointer's view position.
  virtual void dragHandle(float x, float y, float z);
  // Centres the view on the selected handle; a node without a centring of its own tells the user
  // what the command needs (formerly spelled centerOnHandle).
  virtual void centerViewOnHandle();
};

class Node;

// The node's aid part, or null for a node without handles: dynamic_cast<VisualAid*>, with the answer
// for the node's class kept for the next node of that class (the drags ask on every frame).
VisualAid* visualAidOf(Node* node);


// Rebuilds the aid of the node of the selected scene-tree row, or shows none when that node has no
// handles. A selected row outside the list shows none.
void refreshSelectedVisualAid();
