#pragma once

// The drags of the sound nodes' curve handles. A sound curve lies in the world's x-y plane with y
// shown at a tenth of its value: the drag stores (w x, w 10 y) for the world point (x, y) and weight
// w (1 without weights); the first point stays on x = 0. A HarmonicPatch point takes w × world.

#include "core/array.h"
#include "core/values.h"

class Node;

// Point sel (the node's first element index) of the weighted list follows the view point, then the
// node regenerates, the models update, the scene is marked and the aid rebuilt; handleDragMoved is
// set. weights may be null.
void dragSoundCurvePoint(Node& node, M_<Vec2<float>>& points, const M_<float>* weights, const Vec3<float>& view);
// An empty weight list throws it.
void dragHarmonicPatchPoint(Node& node, M_<Vec3<float>>& points, M_<float>& weights, const Vec3<float>& view);
