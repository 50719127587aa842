#pragma once

// Thickness for a surface: "create double surface" copies every patch of the selected patch's model
// into an inner shell (interior points pushed 0.008 along the surface normal, the shell turned to face
// the other way, each copy named after its source with "B" appended); "fillet double surface edge"
// closes the open rim between two shells with a strip three points wide, walking the open border of
// both from two selected control points, one on each shell.

#include "core/values.h"

class NurbsPatch;
class Quiltex;

// The unit normal of the patch at normalised (u, v): the triangle of the surface points at (u, v),
// (u + 0.0001, v + 0.0001) and (u, v + 0.0001), negated; a step past 1 goes back instead and flips the
// sign once more. u above 1 is taken as u - 1; u below 0 or v outside 0..1 gives (0, 0, 1), a
// degenerate triangle (0, 0, 0).
Vec3<float> surfaceNormalAt(NurbsPatch& patch, float u, float v);

// The inner shell of every patch of the model. The copies get control points of their own, so the
// offsets survive every rebuild; a position several patches share moves once, so the copies still meet.
void createDoubleSurface(Quiltex& model);
// "create double surface" with a patch row selected.
void createDoubleSurfaceCommand();
// "fillet double surface edge": exactly two selected control points, the first on a patch listed under
// its model or a GroupBuild. The strip gets control points of its own.
void filletDoubleSurfaceEdge();

