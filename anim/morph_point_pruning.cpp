#include "anim/morph_point_pruning.h"

#include "core/debug_log.h"

void pruneStaleMorphPoints(Anim&, Quiltex&) {
  logCommandNotAvailable("pruneStaleMorphPoints");
}
