#pragma once

// Small helpers over a model's parts and patches: the model-wide numbering of part vertices with
// the table of their owners, the start of one patch's points in a list of patches laid one after
// another, and the x-mirror of a patch's control points.

#include "core/array.h"
#include "core/values.h"

class Art;
class NurbsPatch;

// Numbers the vertices of the parts in list order (each part's firstVertex is the model-wide number
// of its vertex 0) and makes table[n] the part that owns vertex n; a part without vertices gets the
// running number and no entry.
void buildVertexOwnerTable(M_<Art*>& table, M_<Art*>& parts);

// The index of the first control point of patch k when the patches' points lie one after another
// and dim holds each patch's (columns, rows); 0 for k of 0 or less. A k beyond dim throws it.
int bezierPatchRegionStart(M_<Vec2<float>>& dim, int k);

// Negates x of the patch's weighted control points, last first; weights, design points and the rest
// are left as they are.
void mirrorPatchPointsX(NurbsPatch& patch);
