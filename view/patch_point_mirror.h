#pragma once

// Mirror editing of one control point of a mirrored patch: the point is copied with x negated to its
// mirror place, the twin patch's point of the same index when the patch has a twin, else the mirrored
// column of the same row (u - 1 - column; the middle column of an odd width has no mirror). The
// weighted and the design point are written, and the shared model point of the receiving point
// follows. The twin part's coordinate is not followed here (the drags do that as they are built).

class NurbsPatch;

void mirrorPatchPoint(int index, NurbsPatch& patch);
