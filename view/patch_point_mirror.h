#pragma once

// Mirror editing of one control point of a mirrored patch (nothing for a patch whose mirror switch
// is off): the point is copied with x negated to its mirror place, the twin patch's point of the
// same index when the patch has a twin, else the mirrored column of the same row (u - 1 - column;
// the middle column of an odd width has no mirror and is left alone: the drags keep it on the
// plane themselves). The weighted and the design point are written, and the shared model point of
// the receiving point follows.

class NurbsPatch;

void mirrorPatchPoint(int index, NurbsPatch& patch);
