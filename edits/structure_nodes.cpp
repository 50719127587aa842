/*
 * Lists PolyToNurbs's sixteen fields, the count given to NodeClass, in their declaration order.
 */
#include "edits/structure_nodes.h"

PolyToNurbs::PolyToNurbs() {
  setFields(&cycle, &sumDiff, &averageDiff, &bond, &coordChange, &evolve, &pointChange, &spread, &spreadRes,
            &offset, &selOriginalVertex, &selMimicVertex, &mimicOriginalIndex, &original, &mimic, &setup);
}

