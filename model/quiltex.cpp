#include "model/quiltex.h"

#include "nurbs/nurbs_patch.h"

void Quiltex::replaceCpIndexInPatches(int oldIndex, int newIndex) {
  for (int p = patches.count - 1; p >= 0; --p) {
    M_<int>& indices = patches[unsigned(p)]->cpIndex.value;
    for (int& index : indices)
      if (index == oldIndex) index = newIndex;
  }
}

// The model keeps no cage table yet, so there is nothing to renumber.
void Quiltex::remapCageRunPointIndices(NurbsPatch&, const M_<int>&) {}

void Quiltex::loadAllPatchPoints() {
  for (int p = patches.count - 1; p >= 0; --p) patches[unsigned(p)]->loadPointsFromModel();
}
