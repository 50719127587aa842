#include "modelling/command_stand_ins.h"

#include "core/debug_log.h"
#include "modelling/hair_commands.h"
#include "modelling/hair_lock_commands.h"
#include "modelling/subdivision_cage_edits.h"

void invertBackgroundColor() {
  logCommandNotAvailable("invertBackgroundColor");
}

void keyCommandCtrlD() {
  logCommandNotAvailable("keyCommandCtrlD");
}

void pasteControlColumn() {
  logCommandNotAvailable("pasteControlColumn");
}

void duplicate() {
  logCommandNotAvailable("duplicate");
}

// Strand, line and lock points are deleted; the triangles of parts wait for their command.
void deleteTriangle() {
  if (deleteHairOrLinePoint()) return;
  if (runSubdivisionCommand("deleteSubdivisionFace")) return;
  logCommandNotAvailable("deleteTriangle");
}

// A Strand (or a Hair's selected strand) is copied into the locks that hold it; the colour paste
// on parts waits for its command.
void colorVertex() {
  if (duplicateSelectedStrand()) return;
  logCommandNotAvailable("colorVertex");
}

void selectNextTriangleAtVertex() {
  if (runSubdivisionCommand("selectNextSubdivisionFaceAtPoint")) return;
  logCommandNotAvailable("selectNextTriangleAtVertex");
}

void pasteColorToTriangle() {
  logCommandNotAvailable("pasteColorToTriangle");
}

void selectPreviousTriangleAtVertex() {
  if (runSubdivisionCommand("selectPreviousSubdivisionFaceAtPoint")) return;
  logCommandNotAvailable("selectPreviousTriangleAtVertex");
}

void deleteTrianglesDownFromCoord() {
  logCommandNotAvailable("deleteTrianglesDownFromCoord");
}

void deleteTrianglesLeftOfCoord() {
  if (runSubdivisionCommand("cutSubdivisionAtSelectedX")) return;
  logCommandNotAvailable("deleteTrianglesLeftOfCoord");
}

void deleteTrianglesRightOfCoord() {
  logCommandNotAvailable("deleteTrianglesRightOfCoord");
}

void deleteTrianglesUpFromCoord() {
  logCommandNotAvailable("deleteTrianglesUpFromCoord");
}

void addPartMirrorX() {
  if (runSubdivisionCommand("mirrorSubdivision")) return;
  logCommandNotAvailable("addPartMirrorX");
}

void addPartMirrorY() {
  logCommandNotAvailable("addPartMirrorY");
}

// Splitting the selected triangle in place has no effect.
