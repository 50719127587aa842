#pragma once

// The model node as its patches see it: the shared control points of all its patches, their
// weights, and the patch list.

#include "core/array.h"
#include "core/field.h"
#include "core/values.h"

class NurbsPatch;

class Quiltex {
 public:
  // Weighted control points, and one weight per point.
  FD<Vec3<float>, Multiple> cp;
  FD<float, Multiple> cw;
  // Every patch made by the build list, by position.
  M_<NurbsPatch*> patches;

  // Every cpIndex entry of every patch equal to oldIndex takes newIndex.
  void replaceCpIndexInPatches(int oldIndex, int newIndex);
  // Renumbers the cage-table entries of the patch: new point i is old point map[i].
  void remapCageRunPointIndices(NurbsPatch& patch, const M_<int>& map);
  // NurbsPatch::loadPointsFromModel for every patch, last first.
  void loadAllPatchPoints();
};
