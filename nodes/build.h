#pragma once

// Build: a node of a model's build list, replayed in order by the model's build cycle. The
// operations here are those the patch family answers; the other build classes add theirs.

#include "core/field.h"
#include "core/node.h"
#include "core/ptr.h"

class NurbsPatch;

class Build : public Node {
 public:
  // Applies the build to its target.
  virtual void doBuild() = 0;
  // The patch the build made or is; none for builds that make no patch.
  virtual NurbsPatch* primaryPatch() { return nullptr; }
  virtual int patchCount() { return 0; }
  // Whether the build's row shows its type icon in the scene tree (a narrow bar
  // when not); patches answer their cage field.
  virtual bool isCageShown() { return true; }
  virtual void setCageShown(bool) {}
  virtual void setMirror(bool) {}
  // The build's setup field, whose script function runs before the build; none
  // for builds that do not say where theirs is.
  virtual FD<Ptr<Node>, Single>* setupField() { return nullptr; }
};
