/*
 * Passes the command's name to the log and then returns.
 */
#include "media/command_stand_ins.h"

#include "core/debug_log.h"

void toggleRecording() {
  logCommandNotAvailable("toggleRecording");
}
