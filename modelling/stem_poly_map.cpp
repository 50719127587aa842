#include "modelling/stem_poly_map.h"

#include "core/debug_log.h"

// Not written yet: the Stem keeps its poly map, so an edit of a generated part's scratch copy does
// not reach the model.
void storePartMeshInStem(Art&, Stem&) {
  logCommandNotAvailable("storePartMeshInStem");
}
