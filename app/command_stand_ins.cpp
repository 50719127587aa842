/*
 * Reports each file command by its own name through one shared logging call.
 */
#include "app/command_stand_ins.h"

#include "core/debug_log.h"

void saveAs() {
  logCommandNotAvailable("saveAs");
}

void openFile() {
  logCommandNotAvailable("openFile");
}

void saveQltx() {
  logCommandNotAvailable("saveQltx");
}
