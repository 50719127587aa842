#pragma once

// Stand-ins for the mesh, patch and cage editing commands:
// each logs that it is not available and changes nothing.

#include "modelling/control_line_tools.h"  // insertControlPoint, the control-line tools

void dimFilter();
void invertBackgroundColor();
void keyCommandCtrlD();
void addPatchCageRuns();
void keyCommandCtrlL();
void keyCommandCtrlM();
void rebuildSelectedPatchModel();
void pasteControlColumn();
void keyCommandCtrlU();
void keyCommandCtrl5();
void keyCommandCtrl6();
void shrinkRadialTug();
void growRadialTug();
void generatePoliesForSelectedPatches();
void duplicate();
void toggleViewpointCameraMode();
void rebuildCageOfTargetModel();
void mergeLockWithParent();
void deleteTriangle();
void colorVertex();
void selectNextTriangleAtVertex();
void pasteColorToTriangle();
void selectPreviousTriangleAtVertex();
void showAllCages();
void hideSelectedCages();
void showSingleCage();
void deleteTrianglesDownFromCoord();
void deleteTrianglesLeftOfCoord();
void deleteTrianglesRightOfCoord();
void deleteTrianglesUpFromCoord();
void addPartMirrorX();
void addPartMirrorY();
