/*
 * Each edit passes its own name as text to the log call and leaves its parameters unnamed, so no
 * body uses the model.
 */
#include "model/cage_run_edits.h"

#include "core/debug_log.h"

void deleteRunsSharedBySelectedPair(Quiltex&) {
  logCommandNotAvailable("deleteRunsSharedBySelectedPair");
}

void mergeRunWithNeighbours(Quiltex&) {
  logCommandNotAvailable("mergeRunWithNeighbours");
}

void deleteSelectedRunsUnshared(Quiltex&) {
  logCommandNotAvailable("deleteSelectedRunsUnshared");
}

void linkPointToCageRun(Quiltex&, int) {
  logCommandNotAvailable("linkPointToCageRun");
}
