#pragma once

// PatchOwner: what a patch needs of the model that holds it. The patch's points
// live in the model's shared control-point lists, and a change of the patch's
// grid renumbers indices that other patches and the cage runs hold.

#include "core/array.h"
#include "nurbs/patch_grid.h"

class NurbsPatch;

class PatchOwner {
 public:
  virtual ~PatchOwner() = default;

  // The model's shared control points and weights.
  virtual ModelControlPoints sharedControlPoints() = 0;
  // Every patch of the model that names oldIndex names newIndex instead.
  virtual void replaceCpIndexInPatches(int oldIndex, int newIndex) = 0;
  // Renumbers the cage-table entries of the patch: new point i is old point map[i].
  virtual void remapCageRunPointIndices(NurbsPatch& patch, const M_<int>& map) = 0;
  // The weight of point index of the patch goes to every point the cage ties to it.
  virtual void spreadWeightToCageTwins(NurbsPatch& patch, int index) = 0;
  // A field set moved the patch's points or changed its surface: the model marks it for its update
  // step.
  virtual void patchChanged(NurbsPatch& patch) = 0;
};
