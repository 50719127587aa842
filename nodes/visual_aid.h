#pragma once

// VisualAid: the mix-in of nodes that show handles in the 3D view, in this
// order: show the handle geometry, drag a handle, centre the view on a handle.

class VisualAid {
 public:
  virtual ~VisualAid() = default;

  virtual void showHandles();
  virtual void dragHandle();
  // Nodes without handles of their own tell the user what the command needs.
  virtual void centerOnHandle();
};

// Rebuilds the handles of the node of the selected scene-tree row when it
// shows any.
void refreshSelectedVisualAid();
