#pragma once

// Hover tests of handles, parts and bones under the mouse: each finds its candidate with the pick
// projection and pickTolerance, makes it the drag target for the next press, moves the marker onto
// it, records which handle it is and chooses the cursor.

class Art;
class NurbsTrack;
class Quiltex;
class Viewpoint;

// The selected Viewpoint's handle under the mouse: 2 its position, 3 its lookAt, 1 the tip of its up
// vector placed at the position; 0 none.
extern int hoveredViewpointHandle;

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
// The keys of a NURBS track, from the last to the first.
bool hoverNurbsTrackKeys(NurbsTrack& track);
