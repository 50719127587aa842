#include "nodes/option_tools.h"

#include "core/editor_hooks.h"

void DoneButton::set(const bool&) {
  closeWindowShowingNode(owner);
}

ConvertToPatch::ConvertToPatch() {
  setFields(&control_staves, &control_bands, &control_z_staves, &stitched, &stem, &set_all_weights_to_1,
            &done);
}

Extrude::Extrude() {
  setFields(&distance, &insertions, &cap, &hole, &spiderWebCenter, &done);
}
