#include "modelling/command_stand_ins.h"

#include "core/debug_log.h"
#include "modelling/hair_commands.h"

void dimFilter() {
  logCommandNotAvailable("dimFilter");
}

void invertBackgroundColor() {
  logCommandNotAvailable("invertBackgroundColor");
}

void keyCommandCtrlD() {
  logCommandNotAvailable("keyCommandCtrlD");
}

void addPatchCageRuns() {
  logCommandNotAvailable("addPatchCageRuns");
}

void keyCommandCtrlL() {
  logCommandNotAvailable("keyCommandCtrlL");
}

// A Hair outside the animation mode fills its quad; the other classes wait for their commands.
void keyCommandCtrlM() {
  if (fillSelectedHairQuad()) return;
  logCommandNotAvailable("keyCommandCtrlM");
}

void rebuildSelectedPatchModel() {
  logCommandNotAvailable("rebuildSelectedPatchModel");
}

void pasteControlColumn() {
  logCommandNotAvailable("pasteControlColumn");
}

void keyCommandCtrlU() {
  logCommandNotAvailable("keyCommandCtrlU");
}

void keyCommandCtrl5() {
  logCommandNotAvailable("keyCommandCtrl5");
}

void keyCommandCtrl6() {
  logCommandNotAvailable("keyCommandCtrl6");
}

void shrinkRadialTug() {
  logCommandNotAvailable("shrinkRadialTug");
}

void growRadialTug() {
  logCommandNotAvailable("growRadialTug");
}

void generatePoliesForSelectedPatches() {
  logCommandNotAvailable("generatePoliesForSelectedPatches");
}

void duplicate() {
  logCommandNotAvailable("duplicate");
}

void toggleViewpointCameraMode() {
  logCommandNotAvailable("toggleViewpointCameraMode");
}

void rebuildCageOfTargetModel() {
  logCommandNotAvailable("rebuildCageOfTargetModel");
}

void mergeLockWithParent() {
  logCommandNotAvailable("mergeLockWithParent");
}

void deleteTriangle() {
  logCommandNotAvailable("deleteTriangle");
}

// A Strand (or a Hair's selected strand) is copied into the locks that hold it; the colour paste
// on parts waits for its command.
void colorVertex() {
  if (duplicateSelectedStrand()) return;
  logCommandNotAvailable("colorVertex");
}

void selectNextTriangleAtVertex() {
  logCommandNotAvailable("selectNextTriangleAtVertex");
}

void pasteColorToTriangle() {
  logCommandNotAvailable("pasteColorToTriangle");
}

void selectPreviousTriangleAtVertex() {
  logCommandNotAvailable("selectPreviousTriangleAtVertex");
}

void showAllCages() {
  logCommandNotAvailable("showAllCages");
}

void hideSelectedCages() {
  logCommandNotAvailable("hideSelectedCages");
}

void showSingleCage() {
  logCommandNotAvailable("showSingleCage");
}

void deleteTrianglesDownFromCoord() {
  logCommandNotAvailable("deleteTrianglesDownFromCoord");
}

void deleteTrianglesLeftOfCoord() {
  logCommandNotAvailable("deleteTrianglesLeftOfCoord");
}

void deleteTrianglesRightOfCoord() {
  logCommandNotAvailable("deleteTrianglesRightOfCoord");
}

void deleteTrianglesUpFromCoord() {
  logCommandNotAvailable("deleteTrianglesUpFromCoord");
}

void addPartMirrorX() {
  logCommandNotAvailable("addPartMirrorX");
}

void addPartMirrorY() {
  logCommandNotAvailable("addPartMirrorY");
}

// Splitting the selected triangle in place has no effect.
