#pragma once

// Moving the selected part's joint with the mouse in skeleton edit mode. The joint (the part's
// pivotPoint, relative to its parent's joint) follows the mouse on the view plane; unless the drag
// takes the descendants along, the children keep their places from the press.

#include "core/values.h"

class Art;
class Node;
class Quiltex;

// The first scene-tree row at or after start + the node's flat index that holds the node; throws
// the row list when none does.
int findRowOfNodeBelow(int start, Node& node);
// The selected row of the part; a repeated (USE) row stands for the node's first listing below its
// model.
int rowOfSelectedPart(Art& part);
// The node of the row's parent row.
Node* parentNodeOf(int row);
// One move to the view point p: the point is taken into the frame of the joint's parent (a part,
// or the model), then the joint moves there. A joint whose parent row is neither stays put.
void dragJoint(Quiltex& model, const Vec3<float>& p);
// The part's joint to `point` (in its parent's frame, as dragJoint gives it); `row` is the part's
// row in the scene tree, whose parent row says what the joint is relative to.
void moveJointTo(Art& part, int row, const Vec3<float>& point);
// The press on a part in x-ray: the joints of the part and its children at the press, which the
// drag keeps the children at.
void rememberJointStarts(Art& part);
