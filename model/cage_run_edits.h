#pragma once

// Edits of a model's cage vertex runs chosen by the run selection of the 3D view: the runs between
// two selected ones deleted, a run merged with its neighbours, the selected runs unshared, and a
// selected control point linked to a run. Not part of this version yet: each logs that it is not
// available and changes nothing.

class Quiltex;

void deleteRunsSharedBySelectedPair(Quiltex& model);
void mergeRunWithNeighbours(Quiltex& model);
void deleteSelectedRunsUnshared(Quiltex& model);
void linkPointToCageRun(Quiltex& model, int runStart);
