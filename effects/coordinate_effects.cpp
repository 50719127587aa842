// The Generator operation of the coordinate deformers: each moves the points
// handed to it in place. A SurfaceGenerator runs its own generators in turn.
// The arc-chain deformations are refused until the effects layer has them, so a
// part is never built from unmoved points as though it had been deformed.

#include "core/unsupported_operation.h"
#include "nodes/deformers.h"

void SurfaceGenerator::generate(M_<Vec3<float>>& list, int first) {
  for (int i = 0; i < generator.value.count; ++i)
    if (auto* step = dynamic_cast<Generator*>(generator.value.data[i].get())) step->generate(list, first);
}

void CCLathe::generate(M_<Vec3<float>>&, int) {
  throw UnsupportedOperation{};
}

void CCBend::generate(M_<Vec3<float>>&, int) {
  throw UnsupportedOperation{};
}

void CCScale::generate(M_<Vec3<float>>&, int) {
  throw UnsupportedOperation{};
}

void CCRingScale::generate(M_<Vec3<float>>&, int) {
  throw UnsupportedOperation{};
}
