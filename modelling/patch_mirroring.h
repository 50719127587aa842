#pragma once

// Copying control points across the plane x = 0. A patch whose mirror field is TRUE either has a twin
// on the other side (its mirrorPartner) or straddles the plane and pairs its columns across the middle
// of each row. These operations follow the twin a patch already holds; they never pair by name.

#include "core/array.h"
#include "core/ptr.h"

class Art;
class BezierPatch;
class Node;
class NurbsPatch;

// Every weighted point of the source, x negated, into the twin's point of the same index (last first)
// through the twin's shared control points; then the twin regenerates.
void updateMirrorPatch(NurbsPatch& source, NurbsPatch& twin);
// The selected patch's weighted points with x negated; it regenerates and the views refresh. Nothing
// for any other selection.
void mirrorSelectedPatchInX();
// Every build of the list, last first: a build with a primary patch takes the mirror value (a patch
// also passes it to the patches its Stems fuse with); a GroupBuild passes it down its own list.
void setMirrorInBuildList(M_<Ptr<Node>>& builds, bool value);
// Every row of the Bezier patch's grid, last first: the second-to-last point takes the last point's
// y and z, then the left half takes the right half with x negated. An empty size list throws it.
void mirrorBezierPatchRows(BezierPatch& patch);
// The part's control points on the given side (x > 0 when side is true) of mirrored patches are
// copied with x negated to their twin's point, or to the mirrored column of a patch without twin.
void mirrorMorphedPoints(Art& part, bool side);

// "mirror control points": the selected points of mirrored patches (with a patch row selected), or
// the rows of a selected Bezier patch.
void mirrorControlPointsCommand();
// "mirror morphed control points": with an animation open and a part selected, the side of the
// part's current control point (its rest position's x > 0) is copied across the plane after the
// morphs are played again, and the moved points are keyed.
void mirrorMorphedControlPointsCommand();
// "mirror patches" and "unmirror patches" on a selected GroupBuild.
void mirrorPatchesCommand();
void unmirrorPatchesCommand();
