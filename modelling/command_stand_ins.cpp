#include "modelling/command_stand_ins.h"

#include "core/debug_log.h"

void keyCommandCtrlD() {
  logCommandNotAvailable("keyCommandCtrlD");
}

void pasteControlColumn() {
  logCommandNotAvailable("pasteControlColumn");
}

void shrinkRadialTug() {
  logCommandNotAvailable("shrinkRadialTug");
}

void growRadialTug() {
  logCommandNotAvailable("growRadialTug");
}

void duplicate() {
  logCommandNotAvailable("duplicate");
}
