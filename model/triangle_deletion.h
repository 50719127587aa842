#pragma once

// Deleting triangles from a part and dropping the vertices no triangle uses any more.
//
// The deletion is the work of the DelPoly edit: it serves every operation that removes triangles (the
// build cycle's strip of generated triangles, a patch's mesh removal, a part's clearing) until the
// edit node itself exists.

#include "core/array.h"

class Art;

// Drops the part's vertices that no corner of its user parts names and moves the others down in
// order: the table gets one entry per vertex, the new index of a kept vertex and, for a dropped
// one, the new index of the last kept vertex before it (-1 when there is none). Coordinates and
// (when there are any) normals are compacted; the patch form compacts coordinates, uvCoord and
// vertexPatches over the uvCoord length instead, leaving the normals. The caller renumbers the
// corners of the part's users through the table. A corner outside the table throws it.
void compactPartVertices(M_<int>& table, Art& part);
void compactPatchPartVertices(M_<int>& table, Art& part);

// Every corner of the part's users that names the part takes its vertex's entry in the table.
void renumberUserCorners(Art& part, const M_<int>& table);

// Deletes the listed triangles of the part (the list strictly ascending, each below the triangle
// count; otherwise a ModelError and nothing changes), then compacts every part that owns a corner of
// a deleted triangle or of a triangle behind the last deleted one (the patch form in a model whose
// bnspe is TRUE; an ImmediatePart keeps its vertices) and renumbers its users' corners; finally the
// part and those owners forget the users that no longer use them. An empty list changes nothing.
void deleteListedTriangles(Art& part, const M_<int>& triangles);
