#pragma once

// The gestures of an imported script-skinned avatar as animations of a GestureGroup's mobility list,
// built from the model, the clocks its script lists, the avatar's proto node and the gesture names.

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"

class GestureGroup;
class Node;
class Quiltex;

// Every clock of the list becomes an Anim named by its gesture whose lines drive the model's parts
// where they drove the proto node's fields; the Anims are appended to the group's mobility list.
void buildGestures(GestureGroup& group, Quiltex& model, const M_<Ptr<Node>>& clocks, Node& proto,
                   const M_<String>& gestureNames);
