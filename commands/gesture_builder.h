#pragma once

// The gestures of an imported script-skinned avatar as animations of a GestureGroup's mobility list,
// built from the model, the Transforms its script drives, the script and the gesture names.

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"

class GestureGroup;
class Node;
class Quiltex;
class Script;

void buildGestures(GestureGroup& group, Quiltex& model, const M_<Ptr<Node>>& driven, Script& script,
                   const M_<String>& gestureNames);
