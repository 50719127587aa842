// The mesh of a model file older than version 2.028, which kept its triangles in the model's
// IndexedFaceSet rather than in coordIndex.

#include "core/unsupported_operation.h"
#include "model/quiltex.h"

// Copying the parts' coordinates, colours and triangles out of the old face set is not part of
// this version: the model refuses to load, and the open scene stays.
void Quiltex::convertOldIndexedFaceSet() {
  throw UnsupportedOperation{};
}
