#pragma once

// Stand-ins for the editor's commands of edit modes, screenshots, poses, IK, the palette and the scene tree's
// row selection: each logs that it is not available and changes nothing.

void toggleHomeModellingMode();
void toggleStitchPolyMode();
void togglePolyMorphCapture();
void toggleAlternateCageMode();
void spaceBarCommand();
void openBrush();
void openFill();
void takeScreenshot();
void storePatchPoints();
void shrinkTrianglesToCentres();
void snapIkChains();
void openPalette();
void shrinkTreeSelection();
void extendTreeSelection();
