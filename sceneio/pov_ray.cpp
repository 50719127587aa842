#include "sceneio/pov_ray.h"

#include "core/unsupported_operation.h"

PovRay::~PovRay() = default;

// The mesh writers give each class its forms; a class without them refuses.
void PovRay::writePovRay(String&) {
  throw UnsupportedOperation{};
}

void PovRay::writeObj(String&) {
  throw UnsupportedOperation{};
}

void PovRay::writeMeshArrays(String&) {
  throw UnsupportedOperation{};
}
