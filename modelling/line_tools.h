#pragma once

// The NURBS line tool: its command arms it for the selected model; each click in the 3D view then
// adds a control point to a NurbsLine (and to the model's shared points), which enters the model's
// build list at its second point; a click on the first point of a line of three or more closes it.
// With mirror drawing on, a line started away from x = 0 gets a mirrored twin that follows it.

#include "core/values.h"

class NurbsLine;
class Quiltex;

// When the view looks straight along a world axis, the point's coordinate on that axis becomes the
// transform tool's reference point's.
void axisViewDepth(Vec3<float>& p);
// The command "addNurbsLine": arms the tool with a new, empty line for the selected model.
void addNurbsLine();
// A left press in the 3D view at the pointer's view-plane point `at` while the tool is armed; false
// when the tool is not armed or the press is an ordinary press on another point of the line. The
// tool, holding the new point's drag, goes to `picked`.
class Node;
bool nurbsLineToolClick(const Vec3<float>& at, Node*& picked);
// Ends a line the tool drew: the midpoint of its first and last points is appended, and when closed
// also put in front; the knots follow the new count and the selected point becomes 1 (closed) or
// the one before the end.
void finishNurbsLine(NurbsLine& line, Quiltex& model, bool closed);
