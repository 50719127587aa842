// The poly-map build, which lays the triangles of its surfaces onto its part, is
// refused until the build layer has it, so a model never takes an unbuilt part
// for a built one.

#include "core/unsupported_operation.h"
#include "nodes/polymap.h"

void Polymap::doBuild() {
  throw UnsupportedOperation{};
}
