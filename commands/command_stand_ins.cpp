#include "commands/command_stand_ins.h"

#include "core/debug_log.h"

void toggleHomeModellingMode() {
  logCommandNotAvailable("toggleHomeModellingMode");
}

void toggleStitchPolyMode() {
  logCommandNotAvailable("toggleStitchPolyMode");
}

void togglePolyMorphCapture() {
  logCommandNotAvailable("togglePolyMorphCapture");
}

void toggleAlternateCageMode() {
  logCommandNotAvailable("toggleAlternateCageMode");
}

void spaceBarCommand() {
  logCommandNotAvailable("spaceBarCommand");
}

void openBrush() {
  logCommandNotAvailable("openBrush");
}

void openFill() {
  logCommandNotAvailable("openFill");
}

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

void openPalette() {
  logCommandNotAvailable("openPalette");
}

void shrinkTreeSelection() {
  logCommandNotAvailable("shrinkTreeSelection");
}

void extendTreeSelection() {
  logCommandNotAvailable("extendTreeSelection");
}
