#pragma once

// The temporary edit nodes a command fills and runs at once apply whatever the edit mode says about
// the joins of the build list: poly-edit mode turns those off, not the command's own edit.

#include "edits/mesh_edits.h"

class ScopedJoinEdits {
 public:
  ScopedJoinEdits() : saved_(g_joinEdits) { g_joinEdits = true; }
  ~ScopedJoinEdits() { g_joinEdits = saved_; }
  ScopedJoinEdits(const ScopedJoinEdits&) = delete;
  ScopedJoinEdits& operator=(const ScopedJoinEdits&) = delete;

 private:
  bool saved_;
};
