#pragma once

// PatchStem: what a patch needs of the Stems in its stem list. A patch gets its triangles only
// through its Stems; the Stem node lives with the parts it fills (model/stem.h) and implements this.

#include "core/field.h"

class Node;
class NurbsPatch;

class PatchStem {
 public:
  virtual ~PatchStem() = default;

  // Lays the Stem's poly map into its parts and moulds it onto the patch.
  virtual void buildOnPatch(NurbsPatch& patch) = 0;
  // The Stem's insideOut field.
  virtual FD<bool, Single>& insideOutField() = 0;
};

// The node as a Stem, or null for any other node (and for none).
PatchStem* asPatchStem(Node* node);
