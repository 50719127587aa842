#pragma once

// The Bezier patch node's point drags (registered through aids/aid_operations.h) and the update across
// its cells that a rubber band ending on the patch runs.

class BezierPatch;

// Nothing moved: the seams are walked from the patch's selected point with no offset, so a handle
// pair across a seam that fell out of step (a typed value, a new link) is mirrored through its corner
// again. Only when a point changed does the patch regenerate, the models follow, the scene count as
// modified and the handles get rebuilt. A selected point outside the list changes nothing.
void updateBezierPatchAcrossCells(BezierPatch& patch);
