#pragma once

// Stand-ins for the editor's commands of screenshots, poses, IK, and the palette: each logs that it is not
// available and changes nothing.

void takeScreenshot();
void storePatchPoints();
void shrinkTrianglesToCentres();
void snapIkChains();
