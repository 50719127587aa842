#pragma once

// Stand-ins for the mesh, patch and cage editing commands:
// each logs that it is not available and changes nothing.

#include "modelling/control_line_tools.h"       // insertControlPoint, the control-line tools
#include "modelling/patch_membership_commands.h"  // generatePoliesForSelectedPatches
#include "modelling/transform_tool_commands.h"  // dimFilter

void invertBackgroundColor();
void keyCommandCtrlD();
void pasteControlColumn();
void duplicate();
void deleteTriangle();
void colorVertex();
void selectNextTriangleAtVertex();
void pasteColorToTriangle();
void selectPreviousTriangleAtVertex();
void deleteTrianglesDownFromCoord();
void deleteTrianglesLeftOfCoord();
void deleteTrianglesRightOfCoord();
void deleteTrianglesUpFromCoord();
void addPartMirrorX();
void addPartMirrorY();
