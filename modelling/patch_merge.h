#pragma once

// Merging two patches of a model that meet along an edge ("merge patches"): the button starts the
// merge mode, the 3D view keeps the hovered edge and the edge that fits it (model/patch_edge_match.h),
// and a click merges the second patch into the first across the two edges, with the mirror twins of
// mirrored patches; the absorbed patches leave the scene. Two NurbsLines are joined end to end.

#include "core/array.h"

class NurbsPatch;

// The "merge patches" button: ends any tool, turns the patch borders on, starts the merge mode on the
// selected model (cursor 119) and empties the control-point selection.
void mergePatches();
// A left press in the 3D view: with the mode on and an edge hovered, the picked patches are merged;
// false otherwise.
bool mergeModeClick();

// r is appended to s across s's side sideS and r's side sideR (lines: end to end) and listed in
// absorbed (once). r's shared row is dropped; s's edge becomes the seam.
void mergePatchInto(M_<NurbsPatch*>& absorbed, NurbsPatch& r, NurbsPatch& s, int sideS, int sideR);
// Merges the record's patchB into patchA (and the mirror twins, by the mirror rules), deletes the
// absorbed patches, rebuilds the model, selects the survivor and ends the mode.
void mergePickedPatches();
// r loses its first row (points, weights, cpIndex; design points untouched) and one v count; with s,
// s's v count grows by r's remaining rows. Both get quadratic spline v knots.
void dropFirstRow(NurbsPatch& r, NurbsPatch* s);
// Removes one row's entries of the points, weights and cpIndex starting at u * (v + 1), for patches
// whose lists hold more rows than v counts, and lowers v by one.
void dropRowAfterLast(NurbsPatch& patch);
