#pragma once

// The poly-mesh commands the keys, the poly-edit menu and the tool bars run; each acts on the part
// selected in the scene tree and its model's poly-edit selection (modelling/poly_edit.h).

// ---- joining vertices (J, Ctrl J, Alt J, Alt M)
void joinVertexKeepDestColor();
void joinVertexKeepBothColors();
void joinVertexKeepSourceColor();
void moveVertex();

// ---- stepping the poly-edit selection (F3 to F8, Alt F, Alt Num 0)
void selectPreviousVertex();
void selectNextVertex();
void selectPreviousTriangle();
void selectNextTriangle();
void selectPreviousCorner();
void selectNextCorner();
void findThinTriangle();
void centreViewOnSelection();

// ---- the selected vertex (B, P, Alt X, F, Ctrl or Alt with Num 2 3 4 6 8 9, U, I)
void breakVertexJoin();
void projectVertexOntoSurface();
void setVertexXToZero();
void mirrorCopiedVertex();
void nudgeVertex();
void swapVertexOrderBackward();
void swapVertexOrderForward();

// ---- triangles (Alt L, menu entries, M, Alt D, Q, Y, S)
void deleteLayeredTriangles();
void deleteAllTrianglesInPart();
void flipPartTriangles();
void immediateTriangleForSelectedPart();
// The morphs of the Anim shown in the control panel give up the selected points of the selected part
// (modelling/morph_channel_commands.cpp); nothing without a shown Anim.
void morpherChannelsForSelectedPoints();
void mirrorTriangleImmediate();
void swapDivide();
void quickTriangle();
void dropSelectedTriangleFromSelection();
// Splits the selected edge at its midpoint (the triangle across it too).
void splitTriangleImmediate();

// ---- corner colours (Ctrl H, Alt C, Alt B, Ctrl = and -, Ctrl [ ] ; ' . /, menu entries)
void recolourSelectedPartCorners();
void recolourCornersInAllParts();
void paintImmediatePart();
void joinMatchingColors();
void breakCornerColor();
void brightenVertexColor();
void darkenVertexColor();
void stepCornerColorChannel();

// ---- ownership and rebuilds (menu entries, F9, Alt R)
void pasteOwnershipToVertex();
void pasteOwnershipToPart();
void doBuild();
void resetRotationsOrRegion();
// Every model of the open scene, in groups and PROTO bodies too, runs its build cycle and rebuilds
// its render mesh.
void runAllModelBuildCycles();

// ---- close vertices (menu entries, Shift J, tool bar, Ctrl F5)
void pasteOwnershipToCloseVertices();
void transferCloseVerticesJoin();
void joinCloseVerticesMacro();
void joinPatchEdgeVertices();
