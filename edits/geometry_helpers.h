#pragma once

// Helpers that live with the mesh edits and serve other parts of the program: point-list rotations
// and the bend of a coordinate effect, a colour-list fill, a PROTO interface behind a node field, the
// emptying of user lists, the reset of the SineTugs' kept pulls, and the renumbering of the removal
// lists of older build lists. The removal of a node's n-th route (Node::removeRouteAt) is defined
// here too.

#include "core/array.h"
#include "core/field.h"
#include "core/ptr.h"
#include "core/values.h"

class Art;
class Node;
class ProtoInterface;

// Every point turned by the angle about the y axis: x' = x cos + z sin, z' = z cos - x sin.
void rotatePointsAboutY(M_<Vec3<float>>& points, float angle);
// Every point turned by the angle about the z axis: x' = x cos - y sin, y' = y cos + x sin.
void rotatePointsAboutZ(M_<Vec3<float>>& points, float angle);

// Bends the points about the z axis between the heights from and to, in a frame turned about y by
// turn. heights[i] is the height the calling effect recorded for point i (one per point). With from
// equal to to the whole list turns by the angle about the horizontal line at height from. Also called
// bendSegment by the bend effect.
void bendPoints(M_<Vec3<float>>& points, const M_<float>& heights, float from, float to, float angle,
                float turn);

// Every entry of the node's colour list (its first MFColor field) becomes the colour; a node without
// one is left as it is.
void fillColorList(Node& node, const Color3f& colour);

// The node of an SFNode field when it is a PROTO's interface, else none (the control panel's
// context menu).
ProtoInterface* protoInterfaceOfField(FD<Ptr<Node>, Single>& field);

// Every listed part's user list emptied.
void clearVertexUserLists(M_<Art*>& parts);

// The pulls every SineTug of a SurfaceGenerator's list keeps between applies cleared, the list walked
// from its last entry; any other node is left as it is.
void resetSineTugBuffers(Node& surfaceGenerator);

// A list recorded as removals one after another (each entry counted after the entries before it were
// removed) made into indices into the list before any removal: [3, 3] becomes [3, 4].
void renumberRemovalList(M_<int>& list);
