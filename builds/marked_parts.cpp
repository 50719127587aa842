// The part the ring build points the scene tree at (the ownership transfer's is with its class,
// edits/transfer_vertex.cpp).

#include "builds/ring_build.h"
#include "model/marked_parts.h"

void RingBuild::markCurrentPart() {
  static_cast<void>(elementIndices[0u]);
  highlightOnlyMarkedPart(part.value, markedPartIndex());
}

int RingBuild::markedPartIndex() {
  flagModelOfFirstMarkedPart(part.value);
  const int entry = elementIndices[1u];
  return entry >= 0 && entry < part.value.count ? entry : -1;
}
