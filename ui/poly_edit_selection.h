#pragma once

// The poly-edit selection: one vertex of the selected part and, through it, one corner of one
// triangle that uses the vertex. It lives in the part's model (Quiltex::selectedVertex and its
// kin) and is checked again after every structural refresh and selection change.

#include "core/array.h"

class Art;
class Quiltex;
struct S_Triangle;

// When the selected node is a part: clamps the selected vertex into its vertices, finds a triangle
// and corner that use it (in the part's own triangles, else in those of the parts that use its
// vertices, last first), and repaints the node panel. A part without vertices clears the selection.
void refreshPolyEditSelection();

// The first triangle of the list with a corner on the part's vertex; false when none.
bool findTriangleWithVertex(const M_<S_Triangle>& triangles, const Art* part, int vertex, int& index);
// The corner (0, 1, 2) of the triangle on the part's vertex; -1 when none.
int findCornerOfVertex(const S_Triangle& triangle, const Art* part, int vertex);

// The next (or previous) triangle around the model's selected vertex of the part, through the
// triangle lists of the parts that use the part's vertices, wrapping from the last part to the
// first. The model's triangleArt, selectedTriangle and selectedCorner follow. After one full cycle
// without a triangle on the vertex the answer is -1 and the selection is left as it was.
int nextTriangleAroundVertex(Quiltex& model, Art& part);
int previousTriangleAroundVertex(Quiltex& model, Art& part);

// Searching the model's parts and triangles from the last to the first, selects the first triangle
// whose corners (in world space) two by two agree within 0.0005 in x, y and z; false when none.
bool findDegenerateTriangle(Quiltex& model);
