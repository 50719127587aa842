#pragma once

// A model's cage table folded into one number, entry by entry (run, the patch's place in the list,
// point index), optionally with every patch's cpIndex: tests that pin a table exactly compare it with
// the number the table gave before.

#include <cstdint>
#include <cstring>

#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

// Values folded one by one into one number (64-bit FNV-1a over the values).
struct ExactDigest {
  uint64_t value = 1469598103934665603ull;
  void fold(int64_t next) {
    value ^= uint64_t(next);
    value *= 1099511628211ull;
  }
  // A float by its bits, so that a number off in its last bit gives another digest.
  void foldBits(float next) {
    uint32_t bits = 0;
    std::memcpy(&bits, &next, sizeof bits);
    fold(bits);
  }
};

inline uint64_t cageDigest(Quiltex& model, bool withPointIndices) {
  ExactDigest digest;
  for (const CtrlPolyPoint& entry : model.cageTable) {
    digest.fold(entry.run);
    digest.fold(entry.run != 0 && entry.patch ? entry.patch->patchListIndex : -1);
    digest.fold(entry.run != 0 ? entry.index : -1);
  }
  if (withPointIndices)
    for (NurbsPatch* patch : model.patches)
      for (int k : patch->cpIndex.value) digest.fold(k);
  return digest.value;
}
