#pragma once

// Deleting triangles from a part and dropping the vertices no triangle uses any more: the work of
// the DelPoly edit, which every operation of the model that removes triangles runs as a worker of
// its own (the build cycle's strip of generated triangles, a patch's mesh removal). Defined with
// the edit (edits/triangle_deletion.cpp).

#include "core/array.h"

class Art;

// Deletes the listed triangles of the part (the list taken sorted, without repeats and without
// entries outside the part's triangles), then compacts every part that owns a corner of a deleted
// triangle or of a triangle behind the last deleted one (the patch form in a model whose bnspe is
// TRUE) and renumbers its users' corners; finally the part and those owners forget the users that no
// longer use them. An empty list changes nothing.
void deleteListedTriangles(Art& part, const M_<int>& triangles);
