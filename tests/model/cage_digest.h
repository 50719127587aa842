#pragma once

// A model's cage table folded into one number, entry by entry (run, the patch's place in the list,
// point index), optionally with every patch's cpIndex: tests that pin a table exactly compare it with
// the number the table gave before.

#include <cstdint>

#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

inline uint64_t cageDigest(Quiltex& model, bool withPointIndices) {
  uint64_t digest = 1469598103934665603ull;
  const auto fold = [&](int64_t value) {
    digest ^= uint64_t(value);
    digest *= 1099511628211ull;
  };
  for (const CtrlPolyPoint& entry : model.cageTable) {
    fold(entry.run);
    fold(entry.run != 0 && entry.patch ? entry.patch->patchListIndex : -1);
    fold(entry.run != 0 ? entry.index : -1);
  }
  if (withPointIndices)
    for (NurbsPatch* patch : model.patches)
      for (int k : patch->cpIndex.value) fold(k);
  return digest;
}
