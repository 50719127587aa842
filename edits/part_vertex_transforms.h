#pragma once

// Moving the vertices of parts by a matrix (row vectors, p x M), as the builds that place their part's
// descendants and the placing edits do. An ImmediatePart keeps its own vertices (its mesh is stored,
// not rebuilt) but its children still move. Normals are not touched.

#include "core/values.h"

class Art;

// The part's vertices, then those of every child part, recursively.
void transformPartVertices(Art& part, const Matrix& matrix);
// transformPartVertices for every child the part tree places under the part (so a part listed twice
// moves once and a cycle ends); the part itself keeps its vertices.
void transformPartListVertices(Art& part, const Matrix& matrix);
// The part's own vertices only (an ImmediatePart's stay), none of its children's.
void transformPartOwnVertices(Art& part, const Matrix& matrix);
