#include "modelling/other_node_commands.h"

#include <cstring>

#include "core/debug_log.h"
#include "modelling/bezier_patch_tools.h"
#include "modelling/hair_region_commands.h"
#include "modelling/subdivision_cage_edits.h"

// The patch stitching and the rest of the hair keys are not written yet. On a BezierPatch, M adds a
// mirrored patch and J links the patch edges inside the 3D view's last rectangle.
void runOtherNodeCommand(const char* command) {
  if (std::strcmp(command, "startLockRegionStroke") == 0) return startLockRegionStroke();
  if (std::strcmp(command, "toggleRegionMode") == 0) return toggleRegionMode();
  if (runSubdivisionCommand(command)) return;
  if (std::strcmp(command, "mirrorBezierPatchTriangle") == 0 && addMirroredPatchToSelection()) return;
  if (std::strcmp(command, "requestBezierJoin") == 0 && linkSelectedPatchEdgesInRectangle()) return;
  logCommandNotAvailable(command);
}
