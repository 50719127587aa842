#pragma once

// The merge mode's pick record, which the merge command starts and the 3D view's edge hover keeps
// current, and the search for the edge of another patch of the same model that fits a patch edge
// best. Patch sides: 1 the first row, 2 the last column, 3 the last row, 4 the first column (for a
// NurbsLine, 4 is its start and 2 its end).

#include "core/ptr.h"

class Node;
class NurbsPatch;

struct MergePick {
  int state = 0;          // 1 while the merge mode is on
  Ptr<Node> patchA;       // the hovered patch, none until an edge is hovered
  int sideA = 1;
  Ptr<Node> patchB;       // the patch whose edge fits patchA's best
  int sideB = 1;
  Ptr<Node> model;        // the model the mode was started on
  NurbsPatch* hovered() const;
  NurbsPatch* matched() const;
  // Ends the mode and lets go of the patches and the model; the sides stay.
  void end();
};
extern MergePick mergePick;

// A side as a run of point indices: start, start + step, ... (count points). Sides other than 1 to 4
// are empty runs.
struct PatchSideRun {
  int start = 0;
  int step = 1;
  int count = 0;
};
PatchSideRun patchSideRun(const NurbsPatch& patch, int side);

// The sum over k < count of the distances between the design points first + k * firstStep of a and
// second + k * secondStep of b; an index outside a patch's points throws its point list.
float edgeDistance(const NurbsPatch& a, int first, int firstStep, const NurbsPatch& b, int second,
                   int secondStep, int count);
// The other patch of the patch's model whose side (forwards or backwards) lies nearest the given side,
// summed over their points, and that side in otherSide; only sides of the same point count are
// compared, the model's patch list is read from its end and a tie keeps the first found. None when no
// side fits (or the patch has no model).
NurbsPatch* matchPatchEdge(NurbsPatch& patch, int side, int& otherSide);
