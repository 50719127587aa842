#include "commands/command_stand_ins.h"

#include "core/debug_log.h"

void takeScreenshot() {
  logCommandNotAvailable("takeScreenshot");
}

void storePatchPoints() {
  logCommandNotAvailable("storePatchPoints");
}

void shrinkTrianglesToCentres() {
  logCommandNotAvailable("shrinkTrianglesToCentres");
}

void snapIkChains() {
  logCommandNotAvailable("snapIkChains");
}

bool pickThroughAlternateCage() {
  logCommandNotAvailable("picking through the alternate cage");
  return false;
}
