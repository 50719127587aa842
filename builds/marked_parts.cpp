// The parts the ring build and the ownership transfer point the scene tree at.

#include "builds/ring_build.h"
#include "core/editor_state.h"
#include "edits/mesh_edits.h"
#include "model/art.h"
#include "model/quiltex.h"

MarkedPartsState g_markedParts;
EDITOR_STATE(g_markedParts)

namespace {

// While parts are being marked, the model of the node's first part rebuilds its mesh to show it.
void flagModelOfFirstPart(const M_<Ptr<Node>>& parts) {
  if (!g_markParts || parts.count == 0) return;
  Art* first = asPart(parts.data[0].get());
  if (first && first->model) first->model->meshDirty = true;
}

// Flags the part at index, when there is one, and clears the flag of the list's other parts.
void highlightOnly(const M_<Ptr<Node>>& parts, int index) {
  for (int i = 0; i < parts.count; ++i)
    if (Art* part = asPart(parts.data[i].get())) part->highlightMarked = i == index;
}

}  // namespace

void RingBuild::markCurrentPart() {
  static_cast<void>(elementIndices[0u]);
  highlightOnly(part.value, markedPartIndex());
}

int RingBuild::markedPartIndex() {
  flagModelOfFirstPart(part.value);
  const int entry = elementIndices[1u];
  return entry >= 0 && entry < part.value.count ? entry : -1;
}

void TransferOwnership::markCurrentPart() {
  highlightOnly(dest.value, elementIndices[0u]);
}

int TransferOwnership::markedPartIndex() {
  flagModelOfFirstPart(dest.value);
  const int entry = elementIndices[0u];
  if (entry < 0 || entry >= dest.value.count) return -1;
  return beginSP.value ? entry + 1 : entry;
}
