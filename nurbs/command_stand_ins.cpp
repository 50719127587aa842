/*
 * Answers a keyboard command with a log entry naming it.
 */
#include "nurbs/command_stand_ins.h"

#include "core/debug_log.h"

void keyCommandAltP() {
  logCommandNotAvailable("keyCommandAltP");
}
