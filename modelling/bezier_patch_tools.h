#pragma once

// The patch tools of a BezierPatch: a patch mirrored across an edge of the selected patch, the
// selected patch deleted, and links between the boundary segments inside the 3D view's selection
// rectangle. The selection is the node's element index list: entry 0 the selected control point (an
// index into the whole point list), entry 3 the selected patch. A list shorter than four entries, a
// patch outside dim or a point outside the point list throws that list, before anything changes.
//
// Weights stay one per point: the tools add and remove the weights of the points they add and
// remove (the patch's update would otherwise reset every weight to 1).

#include "core/values.h"

class BezierPatch;

// The first control point of patch k: the points of the patches before it.
int bezierPatchFirstPoint(const BezierPatch& node, int k);

// Appends a copy of the selected patch mirrored across its first row, its last row, its last column
// or its first column, chosen by where the selected point lies; then the node is regenerated.
void addMirroredPatch(BezierPatch& node);
// Removes the selected patch's points, dim and zone; links into it are dropped and links past it
// renumbered; the selection is clamped to what is left.
void deleteSelectedPatch(BezierPatch& node);
// Delete on a BezierPatch: with at least four selection entries, the selected point goes with its
// weight and the link records naming it, later links and the selection follow it down. Only a point
// past the patches' own points can go: removing one of a patch's points would leave its dim
// describing points it no longer has (the surface would map nothing), so such a pick is refused
// with a message naming the dim list that removes rows and columns. Answers whether a point went.
bool deleteSelectedBezierPoint(BezierPatch& node);

// A point is inside when the test says so (the 3D view's rectangle, strictly).
using InsideTest = bool (*)(const Vec3<float>& point);
// Every boundary segment with both points inside (patches in order, rows before columns) is linked
// to its partner, the first such segment with another end point: a record of four points (this
// segment's inner and end point, the partner's end and inner point) goes on the link list. Answers
// how many links were made. Each new link then draws its partner onto it: the partner's end point
// takes this segment's end point and its inner point is mirrored through the joint from this
// segment's inner point, so the two edges meet smoothly. A record naming one point twice (a segment
// paired with its own points reversed) moves nothing, since it would fold the edge onto itself.
int linkEdgesInRectangle(BezierPatch& node, InsideTest inside);

// The commands on the selected scene-tree row (M, J and the row's menu): each runs its tool on a
// selected BezierPatch, then refreshes as after a field change. False when no BezierPatch is
// selected.
bool addMirroredPatchToSelection();
bool deleteSelectedPatchOfSelection();
bool linkSelectedPatchEdgesInRectangle();
bool deleteSelectedPointOfSelection();
