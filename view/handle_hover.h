#pragma once

// Hover tests of handles, parts and bones under the mouse: each finds its candidate with the pick
// projection and pickTolerance, makes it the drag target for the next press, moves the marker onto
// it, records which handle it is and chooses the cursor.

#include "core/values.h"
#include "view/hover_state.h"

class AddNurbsLine;
class Art;
class Node;
class NurbsTrack;
class Quiltex;
class Viewpoint;

// The selected Viewpoint's handle under the mouse, hoveredViewpointHandle (view/hover_state.h): 2 its
// position, 3 its lookAt, 1 the tip of its up vector placed at the position; 0 none.

// The bone under the mouse while the bone tool is in use: its parent part, its child part and the
// child's place among the parent's children, and how far along the bone the mouse lies.
struct BoneHover {
  Art* parent = nullptr;  // not owned
  Art* child = nullptr;   // not owned
  int childIndex = 0;
  float fraction = 0;
};
extern BoneHover hoveredBone;

// The x-ray parts of the model under the mouse: the selected part first, else the nearest part.
bool hitTestXRayParts(Quiltex& model, bool perspective);
// Over a model with x-ray on: a part under the mouse becomes the drag target (cursor 103).
bool hoverSelectedPartCursor(Quiltex& model);
// The bone tool's hover: the bone under the mouse (cursor 118, tool state 2), else cursor 117 and
// state 1.
void hoverBones(Quiltex& model);
// The handles of the selected Viewpoint, in the order position, lookAt, up.
bool hoverViewpointHandles(Viewpoint& viewpoint);
// World points of a node's handles from the last to the first (the open scene's camera cached): the
// first under the mouse makes the node the drag target with the point's index in
// hoveredSelectionIndex.
bool hoverPointsFromLast(Node& owner, const M_<Vec3<float>>& points);
// The keys of a NURBS track, from the last to the first.
bool hoverNurbsTrackKeys(NurbsTrack& track);
// The points of the NURBS line tool's line, from the last to the first: the first under the mouse
// makes the tool the drag target with the point's index in hoveredSelectionIndex (cursor 103);
// none leaves no target and cursor 104, the tool waiting for its click.
void hoverAddNurbsLinePoints(AddNurbsLine& tool);
// The hover pass's step for the NURBS line tool: true when the tool is armed with a line of one
// point, whose hover it then ran.
bool hoverNurbsLineTool();
