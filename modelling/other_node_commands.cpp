#include "modelling/other_node_commands.h"

#include <cstring>

#include "core/debug_log.h"
#include "modelling/hair_region_commands.h"

// The patch stitching, the rest of the hair keys and the Bezier-patch and
// subdivision edits are not written yet.
void runOtherNodeCommand(const char* command) {
  if (std::strcmp(command, "startLockRegionStroke") == 0) return startLockRegionStroke();
  logCommandNotAvailable(command);
}
