#pragma once

// FuseSurface: joins the points sampled on a patch to another surface. The patch calls these
// around its sampling; they do nothing until the node exists.

#include "core/array.h"
#include "core/values.h"

class Node;
class NurbsPatch;

// The node held by a patch's fuseSurface field, when it is a FuseSurface.
bool isFuseSurface(const Node* node);
// With the FuseSurface's snap on, keeps the incoming (u, v) entries.
void snapFuseSurfaceUV(Node& fuseSurface, const M_<Vec3<float>>& list);
// Keeps the y values of the list that lie in (0, 1].
void storeFuseUnitHeights(Node& fuseSurface, const M_<Vec3<float>>& list);
// Moves the sampled points towards the FuseSurface's target surface.
void fuseSurfacePoints(NurbsPatch& patch, M_<Vec3<float>>& list, Node& fuseSurface);
