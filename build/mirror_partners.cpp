// Pairing the mirrored parts of a model across x = 0.

#include "model/quiltex.h"

// Parts are not paired by position yet: each part keeps the partner it has.
void Quiltex::linkMirrorPartners() {}
