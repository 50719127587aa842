#pragma once

// Build: a node of a model's build list, replayed in order by the model's build cycle. The
// operations here are those the patch family answers; the other build classes add theirs.

#include "core/node.h"

class NurbsPatch;

class Build : public Node {
 public:
  // Applies the build to its target.
  virtual void doBuild() = 0;
  // The patch the build made or is; none for builds that make no patch.
  virtual NurbsPatch* primaryPatch() { return nullptr; }
  virtual int patchCount() { return 0; }
  virtual bool isCageShown() { return false; }
  virtual void setCageShown(bool) {}
  virtual void setMirror(bool) {}
};
