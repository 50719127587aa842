#include "modelling/other_node_commands.h"

#include "core/debug_log.h"

// The patch stitching, the control-cage joins, the hair regions and the Bezier-patch and
// subdivision edits are not written yet.
void runOtherNodeCommand(const char* command) {
  logCommandNotAvailable(command);
}
