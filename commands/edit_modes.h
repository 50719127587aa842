#pragma once

// The edit modes and the display toggles: the commands that enter each of the nine modes with the
// tidying each one does, the toggles of the other bits of the scene's mode (core/edit_mode.h), and
// the re-entry of a loaded scene's stored mode. Every mode setter clears the nine mode bits and sets
// its own through the mode field's set; the toggles keep their bits across mode changes, except the
// hide-mesh bit, which home and select-object mode clear.

#include "commands/command_state.h"

// The animation chosen last in the animation panel's menu, as an index of animList.
inline auto& lastAnimIndex = g_commandModes.lastAnimIndex;  // its design name
// Hides the triangles of patches whose cage is hidden (toggleHidePolysInHiddenPatches).
inline auto& hidePolysInHiddenPatches = g_commandModes.hidePolysInHiddenPatches;  // its design name

// ---- the nine modes

void setHomeMode();
void setSelectObjectMode();
void setAnimationMode();
// clearEditState, then enterModellingMode.
void setModellingMode();
void enterModellingMode();
void setPolyEditMode();
// The skeleton (x-ray) edit mode.
void setXRayEditMode();
void setPaintMode();
// The colour-ownership mode: paints colour-coded vertices through the ownership palette.
void openOwnership();
void setPaintColorCodedControlPoints();

// The paint tools, exclusive among themselves; each shows its tool node in the node panel.
void openBrush();
void openFill();
void openColorPicker();
// The radial tug's tool-bar button: arms or disarms the tool.
void toggleRadialTug();

// ---- toggles

// F2: from home mode into modelling mode, from any other mode home.
void toggleHomeModellingMode();
void toggleStitchPolyMode();
void toggleHideMesh();
void togglePolyMorphCapture();
void toggleZBufferCageMode();
// Flips the coarse cage view (g_coarseCageView), which the cage drawing and the rectangle pick follow.
void toggleAlternateCageMode();
void toggleCreateMirrorObjectMode();
// The box (patch) modelling toggle (also spelled toggleBoxPatchModellingMode); setting it turns the
// patch borders off.
void boxMmodellingMode();
// "show patch borders mode": the borders flag (g_cageDisplay.showPatchBorders) flips and the box
// modelling bit is cleared.
void toggleShowPatchBordersMode();
void toggleBackfaceSelect();
void toggleAccumulateSelect();
void toggleHidePolysInHiddenPatches();
// The target model's x-ray skeleton overlay on or off.
void toggleXRayMode();
void toggleDragWithDescendantsMode();
void setSingleActiveMode();
// "selectWholePatch": every patch of the target model that holds a selected control point has all
// its points selected, in ascending model-wide index, less the points the cage places unless the
// patch borders are shown; the transform tool starts anew from the selection. A selected point
// outside the model's patches changes nothing.
void selectWholePatch();

// ---- services

// Every model of the tree rows captured for control-point animation whose rest points are not stored
// yet stores them: its patches' points are copied to their stored lists and the model rebuilds.
void storeMorphCaptureRestPoints();
// After a load: the mode stored in the scene is entered through its setter when it is exactly one of
// the nine modes; any other value (such as a new scene's 3) enters none.
void reenterStoredEditMode();
