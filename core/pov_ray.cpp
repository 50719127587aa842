#include "core/pov_ray.h"

#include "core/unsupported_operation.h"

PovRay::~PovRay() = default;

// Each class that appears in POV-Ray, OBJ or mesh-array output gives its own
// forms; a class without them refuses.
void PovRay::writePovRay(String&, M_<Effect*>&, Matrix, Matrix) {
  throw UnsupportedOperation{};
}

void PovRay::writeObj(String&) {
  throw UnsupportedOperation{};
}

void PovRay::writeMeshArrays(String&) {
  throw UnsupportedOperation{};
}
