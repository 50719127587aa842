#pragma once

// The drag cycle of the 3D view: while a mouse button is held there, each frame (and each move)
// turns the pointer into one step of the running drag (a tool-radius, zoom, turn, pan or view-centre
// drag, a rubber band, or the grabbed handle's drag past the dead zone); the release finishes it
// (the grid snap of what was dragged, the transform tool's commit) and clears every drag flag.

#include "view/pointer_state.h"

class Art;
class NurbsPatch;

// One step of the running drag at the pointer; nothing while no button holds the 3D view or the
// pointer has not moved since the previous step. A handle drag that throws is logged and the drag
// goes on.
void dragMouseMove(const Pointer& pointer);
// The left release in the 3D view, and the end of a one-finger touch drag: the capture goes, a moved
// handle is snapped to the grid (a NURBS lathe's profile point unless Enter is held), then
// endDragReset. With no drag running it only resets the flags.
void releaseLeftDrag(const Pointer& pointer);
// The release of the other buttons that drive view drags: the tablet is switched off, the turn,
// pan, radius and button flags clear and the capture goes.
void releaseViewDrag();
// The shared end of a left drag: the transform tool's dragged pivot is snapped and committed, a
// finished rubber band shows the handles again, a demo's pointer follows the handle, and every drag
// flag clears. `at` is the drag's point as the release left it (a demo's pointer goes there).
void endDragReset(const Vec3<float>& at);
// The patch a drag edits: the selected NurbsPatch, or with the transform tool on whole objects the
// selected build's primary patch; none otherwise.
NurbsPatch* selectedPatchForDrag();
// In the skeleton mode, with grid snapping on, the dragged part's translation goes to the grid.
void snapDraggedPart(Art& part);
