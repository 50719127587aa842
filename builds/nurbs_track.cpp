// The curve of a NurbsTrack is refused until the builds have its segment evaluation, so no track
// sends a position it did not compute.

#include "anim/path_tracks.h"
#include "core/unsupported_operation.h"

void NurbsTrack::evaluateTrack() {
  throw UnsupportedOperation{};
}
