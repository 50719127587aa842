#pragma once

// The poly-mesh commands the keys, the poly-edit menu and the tool bars run; each acts on the part
// selected in the scene tree and its model's poly-edit selection (modelling/poly_edit.h).

// ---- joining vertices (J, Ctrl J, Alt J, Alt M)
void joinVertexKeepDestColor();
void joinVertexKeepBothColors();
void joinVertexKeepSourceColor();
void moveVertex();
