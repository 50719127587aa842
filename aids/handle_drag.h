#pragma once

// Dragging a handle of the selected node: the rules by which the 3D view hands the pointer's view
// position to the grabbed node (dragGrabbedHandle), and the flags the drags share. Each node's drag
// converts the point, writes the value its handle stands for, regenerates the node, brings the
// scene's models up to date, marks the scene modified and rebuilds its handles, in that order.

#include "core/values.h"
#include "view/edit_drag_state.h"  // handleDragMoved, tangentDragMode

class Node;

// The handle drags (editor state).
struct HandleDragState {
  // The transform tool's lever handle is being dragged: a Ctrl drag goes on (no tool sets it yet).
  bool leverHandleActive = false;
  // The open scene's view (scale, turn, centre) the two matrices below were made for, and whether
  // they were made: a drag reads them on every step, while the view seldom moves.
  struct ViewMatrices {
    bool made = false;
    Vec3<float> scale, centre;
    Rotation orientation;
    Matrix toWorld, toView;
  } view;
};
extern HandleDragState g_handleDrag;
// Its member under its older name.
inline auto& leverHandleActive = g_handleDrag.leverHandleActive;

// Passes the view point to the target's drag: to the primary patch of a Build while the transform
// tool picks whole objects (nothing for other nodes); nothing while Ctrl is held unless the lever
// handle is active; otherwise to the target itself.
void dragGrabbedHandle(Node* target, const Vec3<float>& viewPoint);

// The view point in world coordinates (the open scene's viewToWorldMatrix; unchanged without a scene).
Vec3<float> viewToWorldPoint(const Vec3<float>& view);
// The open scene's worldToViewMatrix (the identity without a scene), made again only when the view
// moved since the last drag step asked.
Matrix worldToViewNow();
// Entry `entry` of the node's handle selection (its element index list); a node without one throws
// itself, an entry past the list throws the list.
int selectedHandle(Node& node, int entry = 0);

// The last steps every drag shares: each model of the open scene runs its build cycle and redraws,
// the scene is marked modified, the node's handles are rebuilt.
void finishHandleDrag(Node& node);
