// The path along a chain of arcs is refused until the effects layer has the arc-chain
// deformations it shares, so no track sends a position it did not compute.

#include "anim/path_tracks.h"
#include "core/unsupported_operation.h"

void CCPath::evaluatePath() {
  throw UnsupportedOperation{};
}
