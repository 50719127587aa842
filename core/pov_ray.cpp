#include "core/pov_ray.h"

PovRay::~PovRay() = default;

// A node without geometry of its own contributes nothing.
void PovRay::writePovRay(String&, M_<Effect*>&, Matrix, Matrix) {}

void PovRay::writeObj(String&, String&, int&, int&, Matrix, Matrix) {}

void PovRay::writeMeshArrays(String&, int&, int&, Matrix, Matrix) {}
