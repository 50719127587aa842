#pragma once

// A vertex of a part made from patches lives at a (u, v) on its patch: dragged, it slides over the
// surface to the point nearest the mouse, and across a patch edge onto the patch beyond it.

#include "core/values.h"

class Art;

// Moves (u, v) of the part's vertex to where its patch passes nearest the target (in the part's
// frame): a compass search from (u, v) with a step that starts at 0.001, doubles after a move and
// halves otherwise, for at most 200 rounds. A place on an edge goes onto the patch across it when
// there is one (the vertex then names that patch and its place there); otherwise it is held to the
// edge. The result is written to the vertex and left in u and v. A vertex without a patch that can
// be evaluated keeps its place.
void slideVertexOnPatch(float& u, float& v, Art& part, int vertex, const Vec3<float>& target);
