/*
 * Logs the request and answers false, leaving the pick to the caller.
 */
#include "commands/command_stand_ins.h"

#include "core/debug_log.h"

bool pickThroughAlternateCage() {
  logCommandNotAvailable("picking through the alternate cage");
  return false;
}
