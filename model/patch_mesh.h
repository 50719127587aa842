#pragma once

// The seam tests of a patch's mesh (model/patch_mesh.cpp); the operations themselves are members of
// Quiltex and NurbsPatch.

#include "core/values.h"
#include "model/patch_neighbours.h"
#include "model/triangle.h"

// True when one of the three (u, v) pairs, taken with the other two, lies at a corner of the patch
// with the other two along the two borders that meet there (near meaning within 0.0001).
bool isAlongBorder(Vec2<float> a, Vec2<float> b, Vec2<float> c);

// Whether the triangle runs across a seam towards the patch: every corner on an edge whose neighbour
// accepts it for the patch, and its corners from more than one patch or along a border there. A
// corner on an ordinary vertex throws its owner's patch list.
bool isSeamTriangle(Quiltex& model, const S_Triangle& triangle, NurbsPatch& patch);
