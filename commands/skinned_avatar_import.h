#pragma once

// A script-skinned avatar (one IndexedFaceSet whose Coordinate "PointList" holds every vertex, a
// Script with "vgroups", "P" and "ts", a PROTO listing "jointNames" and "gestureNames") rebuilt as a
// model with one immediate part per joint, its triangles, its colours or texture, and a GestureGroup
// for its gestures; the model and the group then make the whole scene. Every index and range taken
// from the file is checked first: a file that does not hold together leaves the scene as it was read,
// with a message.

#include "core/string.h"

class Node;
class Quiltex;

// The conversion of the open scene; true when it replaced the scene.
bool rebuildModelFromSkinnedScene();

// Names parts from the script text's "rot_<name>(...) ... [<number>" lines: part <number> of the flat
// part list takes <name>. A number outside the parts is passed over.
void nameJointsFromScript(Quiltex& model, const String& text);
