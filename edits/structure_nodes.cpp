#include "edits/structure_nodes.h"

#include "core/debug_log.h"

PolyToNurbs::PolyToNurbs() {
  setFields(&cycle, &sumDiff, &averageDiff, &bond, &coordChange, &evolve, &pointChange, &spread, &spreadRes,
            &offset, &selOriginalVertex, &selMimicVertex, &mimicOriginalIndex, &original, &mimic, &setup);
}

void PolyToNurbs::doBuild() {
  if (fitRefusalLogged_ || !original.value || !mimic.value) return;
  fitRefusalLogged_ = true;
  appendDebugLog(
      "PolyToNurbs: fitting a surface to a part's polygons is not available; the mimic is left as it is");
}
