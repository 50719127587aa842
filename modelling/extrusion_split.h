#pragma once

// The cut the extrusion makes before it grows new geometry: the patch is split at a column into two
// patches that share that column, and the model's control-cage table follows every point.

#include "core/array.h"
#include "core/ptr.h"

class Node;
class NurbsPatch;

// Throws the list that does not match dim, or the u knot vector of no known kind.
void checkNetBeforeCut(NurbsPatch& patch);

// A copy of the patch keeps columns 0 .. n and, when insert is true, is inserted into list at
// position; the patch keeps columns n .. u - 1; the shared column's cage entries name the copy.
// The lists are checked against dim and the u knots classified before anything changes: a net whose
// lists do not match, a knot vector of no known kind or a cut outside 0 < n < u - 1 throws (the patch
// or the list) and leaves the patch, the list and the cage table as they were. The caller rebuilds
// the model.
Ptr<NurbsPatch> splitPatchForExtrusion(NurbsPatch& patch, int n, M_<Ptr<Node>>* list, int position,
                                       bool insert);
