/*
 * Logs that the solve command is unavailable; no part is moved.
 */
#include "anim/nik_interpolator_solve.h"

#include "core/debug_log.h"

void runNikInterpolatorSolve(Node&, Quiltex&, Art*) {
  logCommandNotAvailable("runNikInterpolatorSolve");
}
