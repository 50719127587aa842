// The parts the ring build and the ownership transfer point the scene tree at.

#include "build/ring_build.h"
#include "edits/mesh_edits.h"

// The model keeps no highlight of a marked part yet: marking checks the index list and leaves the
// tree's arrow to show the part.
void RingBuild::markCurrentPart() {
  static_cast<void>(elementIndices[0u]);
}

int RingBuild::markedPartIndex() {
  const int entry = elementIndices[1u];
  return entry >= 0 && entry < part.value.count ? entry : -1;
}

void TransferOwnership::markCurrentPart() {
  static_cast<void>(elementIndices[0u]);
}

int TransferOwnership::markedPartIndex() {
  const int entry = elementIndices[0u];
  if (entry < 0 || entry >= dest.value.count) return -1;
  return beginSP.value ? entry + 1 : entry;
}
