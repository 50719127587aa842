#pragma once

// Cutting one patch into two along a row or a column line. The line stays in both pieces, so they
// share its control points (the same cpIndex values) and stay stitched. The new piece is a copy of the
// patch that holds the lines from the first up to the cut; the patch itself keeps the cut line and the
// lines beyond it. Knot vectors are rebuilt in the kind they had; the model's cage table follows the
// moved points.

#include "core/array.h"
#include "core/control_point.h"
#include "core/ptr.h"

class Node;
class NurbsPatch;

// Columns 0 .. n go to a copy of the patch (duplicateNurbsPatch), which is inserted into list at
// position when insert is true; the patch keeps columns n .. u - 1. Both update. remap receives, for
// every old point index, the patch and index it now has. Needs 0 < n < u - 1; anything else throws the
// patch and changes nothing.
Ptr<NurbsPatch> splitPatchAtColumnShared(NurbsPatch& patch, int n, M_<Ptr<Node>>* list, int position,
                                         bool insert, M_<ControlPoint>& remap);

// The splits of a patch that the scene tree lists: the copy is a deep copy of the patch's row, placed
// right after it in the same parent list (a model's or GroupBuild's build list, a Hair's or Lock's
// child list). The new patch's rows 0 .. n (columns 0 .. n) are the patch's; the patch keeps rows
// (columns) n onwards. The model's cage table names the copy for the points it took, a Lock's strands
// are divided at the cut, and the scene tree is refreshed. Needs 0 < n < count - 1 and a listed patch;
// anything else throws the patch and changes nothing. Returns the new patch, held by the list.
NurbsPatch* splitPatchAtRow(NurbsPatch& patch, int n);
NurbsPatch* splitPatchAtColumn(NurbsPatch& patch, int n);
