#include "script/morph_point_indices.h"

#include "core/debug_log.h"
#include "model/ownership_groups.h"
#include "model/quiltex.h"

// The morph lines' point lists are not rewritten yet: a model that holds control-point morphs says
// so, once per regrouping.
void morphPointsToModelIndices(Quiltex& model) {
  if (model.morphParts.count > 0) logCommandNotAvailable("renumbering the control-point morphs of a regrouped model");
}

void morphPointsToOwnedPositions(Quiltex&, const M_<CPContigElement>&) {}
