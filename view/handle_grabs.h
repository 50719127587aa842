#pragma once

// Grabbing a handle of the selected node when the left button goes down in the 3D view. Each test
// compares one handle's view position with the mouse in the square of viewUnitsPerPixel (strict);
// on a hit it snaps mouseViewPosition onto the handle, records which handle was taken and, unless
// Ctrl is held, starts the edit drag with the cursor hidden. The handle's aid is shown again.

#include "core/values.h"
#include "view/hover_state.h"

class BendyLathe;
class ImmediatePart;
class Node;
class NurbsPatch;
class RingBuild;


// Element 0 of the node's per-node index list, where a grab records the handle taken (a scratch
// slot for a node without one).
int& selectedIndexSlot(Node& node);
// A handle already in view space; out receives index.
bool grabPointHandle(bool perspective, float x, float y, float z, int& out, int index);
// A 2-D handle (x, y, 0) carried by m.
bool grabPlanarPointHandle(const Matrix& m, bool perspective, float x, float y, int& out, int index);
// Point index of the node's 2-D point list, carried by m; the node's selected-index slot takes it.
bool grabPlanarListPoint(Node& node, const M_<Vec2<float>>& points, int index, const Matrix& m);
// The radius handle at (cx - r cos angle, 0, cz - r sin angle), r = 0.1 x gizmoScale, carried by m;
// mouse is moved onto it on a hit.
bool grabRadiusHandle(const Matrix& m, Vec3<float>& mouse, bool perspective, float angle, float cx, float cz,
                      float gizmoScale = 1);
// The centre and the handles around ring `ring` of the lathe.
bool grabBendyLatheHandle(BendyLathe& lathe, const Matrix& m, bool perspective, int ring);
// The centre and the four extents of ring `ring`; out receives the ring.
bool grabRingBuildHandle(RingBuild& build, bool perspective, int& out, int ring, const Matrix& m);
// The Radial Tug's radius handle beside the model's selected vertex of the part, or beside the
// patch's current point.
bool grabTugRadiusHandle(ImmediatePart& part, bool perspective);
bool grabPatchTugRadiusHandle(NurbsPatch& patch, bool perspective);
// The frame of the build's selected ring: the ring's orientation and location, then the build's own
// scale, rotation and translation.
Matrix ringFrame(RingBuild& build);
