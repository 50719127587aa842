#pragma once

// The bone tool's clicks in the 3D view: away from the bones a click adds a child part of the
// selected part at the mouse (at the depth of the part's joint); on a bone it inserts a new joint
// part into the bone at the clicked place, the child keeping its place. With mirror objects on, the
// mirror side gets its twin bone. The new part is selected and becomes the drag target.

class Art;

// A new part of the same kind: a Part under a Part, else an ImmediatePart.
Art* newPartLike(Art& part);
// The click of the armed tool (its state 2, over a bone, inserts a joint instead). Nothing unless
// the selected row is a Part whose model shows its x-ray.
void addBoneAtMouse();
// The click over the hovered bone: the new joint at the bone's fraction.
void insertJointInBone();
// The child's place in the parent's child list, searched from the last; false when it is not there.
bool findChildIndex(int& index, Art& parent, Art& child);
// A new part between the parent and its child at place index, its pivot (-x, y, z), the child's pivot
// reduced by it. An index outside the list throws the list.
void insertMirrorJoint(int index, Art& parent, Art& child, float x, float y, float z);
// A new child part of the parent with the pivot (-x, y, z).
void addMirrorBone(Art& parent, float x, float y, float z);
