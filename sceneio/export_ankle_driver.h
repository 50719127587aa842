#pragma once

// The export form of an ankle driver (AnimByAnkle) whose model's parts are
// merged into one mesh posed by the model's Script: the driver's PROTO
// instance names that Script and the entries of the pelvis, hip, knee and
// ankle in its arrays, with the hip's, knee's and ankle's translations, and
// the instance's hipOut, kneeOut and ankleOut are routed into the Script's
// input fields of the hip's, knee's and ankle's rotations. Humanoid exports
// drive joints instead and write the instance by the general rules.

#include "core/string.h"

class Node;

// While an export is written, for an ankle driver with its pelvis, hip and
// ankle set whose pelvis's model Script was written before it: the instance's
// own fields ("script", the part indices and translations), written right
// after the instance opens (classic lines or XML fieldValue elements). Nothing
// for any other node; a driver whose Script comes later in the file keeps the
// PROTO's defaults and is logged.
void writeAnkleDriverFields(Node& node, String& out);

// Whether the export being written routes the node's outputs as an ankle driver's.
bool isAnkleDriverExport(const Node& node);

// The ROUTEs from the driver's outputs into its model's Script, written with
// the scene's other routes (classic statements or XML elements).
void writeAnkleDriverRoutes(Node& node, String& out);
