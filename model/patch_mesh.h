#pragma once

// The seam tests of a patch's mesh (model/patch_mesh.cpp); the operations themselves are members of
// Quiltex and NurbsPatch.

#include "core/values.h"
#include "model/triangle.h"

// The four edges of a patch, in the order they are always tried. A vertex lies on an edge when its u
// is below 0.0001 (uMin) or above 0.9999 (uMax), or its v likewise (vMin, vMax).
enum class PatchEdge { uMin, uMax, vMin, vMax };

// The patch across an edge of another patch and the (u, v) on it that matches a place on the edge;
// no patch when none lies across.
struct AcrossEdge {
  NurbsPatch* patch = nullptr;
  Vec2<float> uv;
};
using EdgeNeighbourSearch = AcrossEdge (*)(NurbsPatch& patch, PatchEdge edge, Vec2<float> uv);

// The search the edge operations use. The cage's neighbour searches are not part of this version:
// the default finds no patch across any edge. Setting null restores it.
void setEdgeNeighbourSearch(EdgeNeighbourSearch search);

// True when one of the three (u, v) pairs, taken with the other two, lies at a corner of the patch
// with the other two along the two borders that meet there (near meaning within 0.0001).
bool isAlongBorder(Vec2<float> a, Vec2<float> b, Vec2<float> c);

// Whether the triangle runs across a seam towards the patch: every corner on an edge whose neighbour
// accepts it for the patch, and its corners from more than one patch or along a border there. A
// corner on an ordinary vertex throws its owner's patch list.
bool isSeamTriangle(const S_Triangle& triangle, NurbsPatch& patch);
