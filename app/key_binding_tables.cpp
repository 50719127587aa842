/*
 * Two constant tables list shortcuts as rows of map, key code, command and name; the functions
 * below either copy the rows into the key maps or look something up. fillInitialKeyMaps has to run
 * first and registerShortcutKeys after it, because both go through bindKey and the later entry for
 * a key is the one that counts. boundCommand keeps that rule by searching a map from its end.
 * keyCommandName reads the tables and not the maps, so its answer does not depend on which
 * bindings are in force.
 */
#include "app/key_binding_tables.h"

#include "app/class_key_dispatch.h"
#include "app/file_commands.h"
#include "app/movie_output.h"
#include "app/patch_command_bindings.h"
#include "commands/pose_commands.h"
#include "commands/edit_modes.h"
#include "commands/palette.h"
#include "commands/key_commands.h"
#include "commands/panel_openers.h"
#include "commands/scene_tree_commands.h"
#include "commands/undo_redo.h"
#include "commands/view_commands.h"
#include "media/screen_recorder.h"
#include "media/live_midi.h"
#include "media/sound_analysis_commands.h"
#include "media/sound_build_key.h"
#include "media/video_operations.h"
#include "modelling/cage_face_commands.h"
#include "modelling/cage_visibility.h"
#include "modelling/editing_commands.h"
#include "modelling/patch_extrusion.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/space_bar_command.h"
#include "modelling/surface_binding_commands.h"
#include "modelling/transform_tool_commands.h"
#include "nodes/viewpoint.h"
#include "platform/keys.h"
#include "ui/drag.h"
#include "ui/file_dialog.h"
#include "ui/text_cell_commands.h"
#include "view/view_camera.h"

namespace {

// These rows go in first, so a row of kStartUpBindings with the same map and key overrides one
// here: 'N' in ctrlShortcuts is newSceneCommand until registerShortcutKeys runs, and
// rebuildSelectedPatchModel from then on. No pair of map and key occurs twice within this table,
// so the order of its rows decides no binding. The name is the text that keyCommandName returns
// and need not be the function's own: doBuildKey is listed as "doBuild", and three different paste
// functions share "pasteClipboardText".
const KeyBinding kInitialBindings[] = {
    {&plainShortcuts, vkF1, openTutorialPage, "openTutorialPage"},
    {&plainShortcuts, 0x71, toggleHomeModellingMode, "toggleHomeModellingMode"},
    {&plainShortcuts, 0x72, selectPreviousVertex, "selectPreviousVertex"},
    {&plainShortcuts, 0x73, selectNextVertex, "selectNextVertex"},
    {&plainShortcuts, 0x74, selectPreviousTriangle, "selectPreviousTriangle"},
    {&plainShortcuts, 0x75, selectNextTriangle, "selectNextTriangle"},
    {&plainShortcuts, 0x76, selectPreviousCorner, "selectPreviousCorner"},
    {&plainShortcuts, 0x77, selectNextCorner, "selectNextCorner"},
    {&plainShortcuts, 0x78, doBuildKey, "doBuild"},
    {&plainShortcuts, vkF12, takeScreenshot, "takeScreenshot"},
    {&ctrlShortcuts, vkTab, dimFilter, "dimFilter"},
    {&ctrlShortcuts, 'A', saveAsCommand, "saveAs"},
    {&ctrlShortcuts, 'B', invertBackgroundColor, "invertBackgroundColor"},
    {&ctrlShortcuts, 'C', remember, "remember"},
    {&ctrlShortcuts, 'D', keyCommandCtrlD, "keyCommandCtrlD"},
    {&ctrlShortcuts, 'E', extrudePatch, "extrudePatch"},
    {&ctrlShortcuts, 'F', keyCommandCtrlF, "keyCommandCtrlF"},
    {&ctrlShortcuts, 'G', toggleStitchPolyMode, "toggleStitchPolyMode"},
    {&ctrlShortcuts, 0x78, toggleAlternateCageMode, "toggleAlternateCageMode"},
    {&ctrlShortcuts, 'H', recolourSelectedPartCorners, "recolourSelectedPartCorners"},
    {&ctrlShortcuts, 'I', insertControlPoint, "insertControlPoint"},
    {&ctrlShortcuts, 'N', newSceneCommand, "newSceneCommand"},
    {&ctrlShortcuts, 'O', openModelFileCommand, "openFile"},
    {&ctrlShortcuts, 'S', saveCommand, "saveQltx"},
    {&altShortcuts, 'C', toggleViewpointCameraMode, "toggleViewpointCameraMode"},
    {&altShortcuts, 'E', extrudePatch, "extrudePatch"},
    {&altShortcuts, 'F', snapIkChains, "snapIkChains"},
    {&altShortcuts, 'G', rebuildCageOfTargetModel, "rebuildCageOfTargetModel"},
    {&altShortcuts, 'I', mergeLockWithParent, "mergeLockWithParent"},
    {&altShortcuts, 'J', joinVertexKeepSourceColor, "joinVertexKeepSourceColor"},
    {&altShortcuts, 'P', keyCommandAltP, "keyCommandAltP"},
    {&altShortcuts, 'R', resetRotationsOrRegion, "resetRotationsOrRegion"},
    {&altShortcuts, 'T', jitterArtZ, "jitterArtZ"},
    {&altShortcuts, 'W', loadArtFromTextFile, "loadArtFromTextFile"},
    {&altShortcuts, 'X', setVertexXToZero, "setVertexXToZero"},
    {&altShortcuts, 'Y', shrinkTrianglesToCentres, "shrinkTrianglesToCentres"},
    {&viewShortcuts, vkEscape, escapeKey, "escapeKey"},
    {&viewShortcuts, vkSpace, spaceBarCommand, "spaceBarCommand"},
    {&viewShortcuts, vkPageDown, nextViewpoint, "nextViewpoint"},
    {&viewAltShortcuts, 'A', showAllCagesOrAppendSoundCurve, "showAllCages"},
    {&viewAltShortcuts, 'B', breakCornerColor, "breakCornerColor"},
    {&viewAltShortcuts, 'C', paintImmediatePart, "paintImmediatePart"},
    {&viewAltShortcuts, 'D', swapDivide, "swapDivide"},
    {&viewAltShortcuts, 'F', findThinTriangle, "findThinTriangle"},
    {&viewAltShortcuts, 'H', hideSelectedCages, "hideSelectedCages"},
    {&viewAltShortcuts, 'L', deleteLayeredTriangles, "deleteLayeredTriangles"},
    {&viewAltShortcuts, 'M', moveVertex, "moveVertex"},
    {&viewAltShortcuts, 'S', showSingleCageOrSoundCurves, "showSingleCage"},
    {&viewShiftShortcuts, '0', openSettings, "openSettings"},
    {&viewShiftShortcuts, '1', openBrush, "openBrush"},
    {&viewShiftShortcuts, '2', openFill, "openFill"},
    {&viewShiftShortcuts, 'A', dimFilter, "dimFilter"},
    {&viewShiftShortcuts, 'D', deleteTrianglesDownFromCoord, "deleteTrianglesDownFromCoord"},
    {&viewShiftShortcuts, 'L', deleteTrianglesLeftOfCoord, "deleteTrianglesLeftOfCoord"},
    {&viewShiftShortcuts, 'R', deleteTrianglesRightOfCoord, "deleteTrianglesRightOfCoord"},
    {&viewShiftShortcuts, 'U', deleteTrianglesUpFromCoord, "deleteTrianglesUpFromCoord"},
    {&viewShiftShortcuts, 'J', transferCloseVerticesJoin, "transferCloseVerticesJoin"},
    {&viewShiftShortcuts, 'X', addPartMirrorX, "addPartMirrorX"},
    {&viewShiftShortcuts, 'Y', addPartMirrorY, "addPartMirrorY"},
    {&viewShiftShortcuts, vkPlus, zoomIn, "zoomIn"},
    {&sceneTreeShortcuts, vkEscape, cancelDrag, "cancelDrag"},
    {&sceneTreeShortcuts, vkDelete, deleteAtCaretCommand, "caretDelete"},
    {&sceneTreeShortcuts, vkEnd, caretEnd, "caretEnd"},
    {&sceneTreeShortcuts, vkHome, caretHome, "caretHome"},
    {&sceneTreeShortcuts, vkLeft, caretLeft, "caretLeft"},
    {&sceneTreeShortcuts, vkRight, caretRight, "caretRight"},
    {&sceneTreeCtrlShortcuts, 'V', pasteIntoSceneTreeCell, "pasteClipboardText"},
    {&sceneTreeShiftShortcuts, vkDelete, clearTextCell, "clearTextCell"},
    {&sceneTreeShiftShortcuts, vkEnd, extendSelectionEnd, "caretSelectEnd"},
    {&sceneTreeShiftShortcuts, vkHome, extendSelectionHome, "caretSelectHome"},
    {&sceneTreeShiftShortcuts, vkLeft, extendSelectionLeft, "caretSelectLeft"},
    {&sceneTreeShiftShortcuts, vkRight, extendSelectionRight, "caretSelectRight"},
    {&sceneTreeShiftShortcuts, vkUp, shrinkTreeSelection, "shrinkTreeSelection"},
    {&sceneTreeShiftShortcuts, vkDown, extendTreeSelection, "extendTreeSelection"},
    {&panelShortcuts, vkDelete, deleteAtCaretCommand, "caretDelete"},
    {&panelShortcuts, vkEnd, caretEnd, "caretEnd"},
    {&panelShortcuts, vkHome, caretHome, "caretHome"},
    {&panelShortcuts, vkLeft, caretLeft, "caretLeft"},
    {&panelShortcuts, vkRight, caretRight, "caretRight"},
    {&panelShortcuts, vkUp, fileRowUp, "fileListUp"},
    {&panelShortcuts, vkDown, fileRowDown, "fileListDown"},
    {&panelShortcuts, vkPageUp, filePageUp, "fileListPageUp"},
    {&panelShortcuts, vkPageDown, filePageDown, "fileListPageDown"},
    {&panelCtrlShortcuts, 'V', pasteIntoPanelCell, "pasteClipboardText"},
    {&panelShiftShortcuts, vkDelete, clearTextCell, "clearTextCell"},
    {&panelShiftShortcuts, vkEnd, extendSelectionEnd, "caretSelectEnd"},
    {&panelShiftShortcuts, vkHome, extendSelectionHome, "caretSelectHome"},
    {&panelShiftShortcuts, vkLeft, extendSelectionLeft, "caretSelectLeft"},
    {&panelShiftShortcuts, vkRight, extendSelectionRight, "caretSelectRight"},
    {&chatShortcuts, vkEscape, cancelDrag, "cancelDrag"},
    {&chatShortcuts, vkDelete, deleteAtCaretCommand, "caretDelete"},
    {&chatShortcuts, vkEnd, caretEnd, "caretEnd"},
    {&chatShortcuts, vkHome, caretHome, "caretHome"},
    {&chatShortcuts, vkLeft, caretLeft, "caretLeft"},
    {&chatShortcuts, vkRight, caretRight, "caretRight"},
    {&chatCtrlShortcuts, 'V', pasteClipboardText, "pasteClipboardText"},
    {&chatShiftShortcuts, vkDelete, clearTextCell, "clearTextCell"},
    {&chatShiftShortcuts, vkEnd, extendSelectionEnd, "caretSelectEnd"},
    {&chatShiftShortcuts, vkHome, extendSelectionHome, "caretSelectHome"},
    {&chatShiftShortcuts, vkLeft, extendSelectionLeft, "caretSelectLeft"},
    {&chatShiftShortcuts, vkRight, extendSelectionRight, "caretSelectRight"},
};

// Four maps get rows here: plainShortcuts, ctrlShortcuts, altShortcuts and viewShortcuts. Three
// pairs are in kInitialBindings too, 'I' and 'N' in ctrlShortcuts and vkPageDown in viewShortcuts,
// and of these only 'N' changes its command. Look for the same map and key in both tables before
// adding a row, since a row here takes the key over without any message. Commands have no
// parameters, so one that is bound to several keys, such as nudgeVertex with six rows under Ctrl
// and six under Alt, is not told by its row which key was pressed.
const KeyBinding kStartUpBindings[] = {
    {&plainShortcuts, 0x7A, toggleRecording, "toggleRecording"},
    {&ctrlShortcuts, 'I', insertControlPoint, "insertControlPoint"},
    {&ctrlShortcuts, 'J', joinVertexKeepBothColors, "joinVertexKeepBothColors"},
    {&ctrlShortcuts, 'K', togglePolyMorphCapture, "togglePolyMorphCapture"},
    {&ctrlShortcuts, 'L', keyCommandCtrlL, "keyCommandCtrlL"},
    {&ctrlShortcuts, 'M', keyCommandCtrlM, "keyCommandCtrlM"},
    {&ctrlShortcuts, 'N', rebuildSelectedPatchModel, "rebuildSelectedPatchModel"},
    {&ctrlShortcuts, 'P', openPalette, "openPalette"},
    {&ctrlShortcuts, 'Q', pasteControlColumn, "pasteControlColumn"},
    {&ctrlShortcuts, 'R', storePatchPoints, "storePatchPoints"},
    {&ctrlShortcuts, 'T', openTransformCP, "openTransformCP"},
    {&ctrlShortcuts, 'U', keyCommandCtrlU, "keyCommandCtrlU"},
    {&ctrlShortcuts, 'W', alignTransformHandle, "alignTransformHandle"},
    {&ctrlShortcuts, 'X', cutCommand, "cutCommand"},
    {&ctrlShortcuts, 'Y', reDo, "reDo"},
    {&ctrlShortcuts, 'Z', unDo, "unDo"},
    {&ctrlShortcuts, '5', keyCommandCtrl5, "keyCommandCtrl5"},
    {&ctrlShortcuts, '6', keyCommandCtrl6, "keyCommandCtrl6"},
    {&ctrlShortcuts, vkNumpad0 + 2, nudgeVertex, "nudgeVertex"},
    {&ctrlShortcuts, vkNumpad0 + 3, nudgeVertex, "nudgeVertex"},
    {&ctrlShortcuts, vkNumpad0 + 4, nudgeVertex, "nudgeVertex"},
    {&ctrlShortcuts, vkNumpad0 + 6, nudgeVertex, "nudgeVertex"},
    {&ctrlShortcuts, vkNumpad0 + 8, nudgeVertex, "nudgeVertex"},
    {&ctrlShortcuts, vkNumpad0 + 9, nudgeVertex, "nudgeVertex"},
    {&ctrlShortcuts, vkSubtract, shrinkRadialTug, "shrinkRadialTug"},
    {&ctrlShortcuts, vkAdd, growRadialTug, "growRadialTug"},
    {&ctrlShortcuts, vkLeftBracket, stepCornerColorChannel, "stepCornerColorChannel"},
    {&ctrlShortcuts, vkRightBracket, stepCornerColorChannel, "stepCornerColorChannel"},
    {&ctrlShortcuts, vkSemicolon, stepCornerColorChannel, "stepCornerColorChannel"},
    {&ctrlShortcuts, vkQuote, stepCornerColorChannel, "stepCornerColorChannel"},
    {&ctrlShortcuts, vkPeriod, stepCornerColorChannel, "stepCornerColorChannel"},
    {&ctrlShortcuts, vkSlash, stepCornerColorChannel, "stepCornerColorChannel"},
    {&ctrlShortcuts, vkPlus, brightenVertexColor, "brightenVertexColor"},
    {&ctrlShortcuts, vkMinus, darkenVertexColor, "darkenVertexColor"},
    {&ctrlShortcuts, 0x76, duplicate, "duplicate"},
    {&ctrlShortcuts, 0x72, startLiveMidi, "startLiveMidi"},
    {&ctrlShortcuts, 0x73, generatePoliesForSelectedPatches, "generatePoliesForSelectedPatches"},
    {&ctrlShortcuts, 0x74, joinPatchEdgeVertices, "joinPatchEdgeVertices"},
    {&ctrlShortcuts, 0x75, insertControlPoint, "insertControlPoint"},
    {&ctrlShortcuts, 0x76, duplicate, "duplicate"},
    {&ctrlShortcuts, 0x77, colorSelectedArtFromPatches, "colorSelectedArtFromPatches"},
    {&altShortcuts, vkNumpad0, centreViewOnSelection, "centreViewOnSelection"},
    {&altShortcuts, vkNumpad0 + 2, nudgeVertex, "nudgeVertex"},
    {&altShortcuts, vkNumpad0 + 3, nudgeVertex, "nudgeVertex"},
    {&altShortcuts, vkNumpad0 + 4, nudgeVertex, "nudgeVertex"},
    {&altShortcuts, vkNumpad0 + 6, nudgeVertex, "nudgeVertex"},
    {&altShortcuts, vkNumpad0 + 8, nudgeVertex, "nudgeVertex"},
    {&altShortcuts, vkNumpad0 + 9, nudgeVertex, "nudgeVertex"},
    {&altShortcuts, 0x7C, rotateViewAboutNegativeZ, "rotateViewAboutNegativeZ"},
    {&altShortcuts, 0x7D, rotateViewAboutPositiveZ, "rotateViewAboutPositiveZ"},
    {&viewShortcuts, vkPageUp, previousViewpoint, "previousViewpoint"},
    {&viewShortcuts, vkPageDown, nextViewpoint, "nextViewpoint"},
    {&viewShortcuts, vkDelete, deleteTriangle, "deleteTriangle"},
    {&viewShortcuts, '1', offsetViewAboutNegativeX, "offsetViewAboutNegativeX"},
    {&viewShortcuts, '2', offsetViewAboutPositiveX, "offsetViewAboutPositiveX"},
    {&viewShortcuts, '3', offsetViewAboutNegativeY, "offsetViewAboutNegativeY"},
    {&viewShortcuts, '4', offsetViewAboutPositiveY, "offsetViewAboutPositiveY"},
    {&viewShortcuts, '5', offsetViewAboutNegativeZ, "offsetViewAboutNegativeZ"},
    {&viewShortcuts, '6', offsetViewAboutPositiveZ, "offsetViewAboutPositiveZ"},
    {&viewShortcuts, 'B', breakVertexJoin, "breakVertexJoin"},
    {&viewShortcuts, 'C', colorVertex, "colorVertex"},
    {&viewShortcuts, 'E', selectNextTriangleAtVertex, "selectNextTriangleAtVertex"},
    {&viewShortcuts, 'F', mirrorCopiedVertex, "mirrorCopiedVertex"},
    {&viewShortcuts, 'I', swapVertexOrderForward, "swapVertexOrderForward"},
    {&viewShortcuts, 'J', joinVertexKeepDestColor, "joinVertexKeepDestColor"},
    {&viewShortcuts, 'K', pasteColorToTriangle, "pasteColorToTriangle"},
    {&viewShortcuts, 'M', mirrorTriangleImmediate, "mirrorTriangleImmediate"},
    {&viewShortcuts, 'O', centerViewToControlPoint, "centerViewToControlPoint"},
    {&viewShortcuts, 'P', projectVertexOntoSurface, "projectVertexOntoSurface"},
    {&viewShortcuts, 'Q', quickTriangle, "quickTriangle"},
    {&viewShortcuts, 'R', selectRing, "selectRing"},
    {&viewShortcuts, 'S', splitTriangleImmediate, "splitTriangleImmediate"},
    {&viewShortcuts, 'T', openSceneTree, "openSceneTree"},
    {&viewShortcuts, 'U', swapVertexOrderBackward, "swapVertexOrderBackward"},
    {&viewShortcuts, 'V', snapViewOrientation, "snapViewOrientation"},
    {&viewShortcuts, 'W', selectPreviousTriangleAtVertex, "selectPreviousTriangleAtVertex"},
    {&viewShortcuts, 'Y', dropSelectedTriangleFromSelection, "dropSelectedTriangleFromSelection"},
    {&viewShortcuts, vkNumpad0 + 4, panViewNegativeX, "panViewNegativeX"},
    {&viewShortcuts, vkNumpad0 + 6, panViewPositiveX, "panViewPositiveX"},
    {&viewShortcuts, vkNumpad0 + 2, panViewNegativeY, "panViewNegativeY"},
    {&viewShortcuts, vkNumpad0 + 8, panViewPositiveY, "panViewPositiveY"},
    {&viewShortcuts, vkNumpad0 + 3, panViewNegativeZ, "panViewNegativeZ"},
    {&viewShortcuts, vkNumpad0 + 9, panViewPositiveZ, "panViewPositiveZ"},
    {&viewShortcuts, vkNumpad0 + 5, resetViewCentre, "resetViewCentre"},
    {&viewShortcuts, vkAdd, zoomIn, "zoomIn"},
    {&viewShortcuts, vkPlus, zoomIn, "zoomIn"},
    {&viewShortcuts, vkSubtract, zoomOut, "zoomOut"},
    {&viewShortcuts, vkMinus, zoomOut, "zoomOut"},
    {&viewShortcuts, vkLeftBracket, rotateViewAboutNegativeX, "rotateViewAboutNegativeX"},
    {&viewShortcuts, vkRightBracket, rotateViewAboutPositiveX, "rotateViewAboutPositiveX"},
    {&viewShortcuts, vkSemicolon, rotateViewAboutNegativeY, "rotateViewAboutNegativeY"},
    {&viewShortcuts, vkQuote, rotateViewAboutPositiveY, "rotateViewAboutPositiveY"},
    {&viewShortcuts, vkPeriod, rotateViewAboutNegativeZ, "rotateViewAboutNegativeZ"},
    {&viewShortcuts, vkSlash, rotateViewAboutPositiveZ, "rotateViewAboutPositiveZ"},
    {&viewShortcuts, vkComma, resetViewRotation, "resetViewRotation"},
};

// Taking the array by reference lets the compiler deduce N, so the loop covers the whole table and
// a new row needs no count to be updated. A plain pointer to the rows would not compile here. The
// rows are bound from first to last, so if one table listed a map and key twice, the lower row
// would win.
template <size_t N>
void bindAll(const KeyBinding (&bindings)[N]) {
  // The map is dereferenced without a test, so every row needs the address of a real map. The name
  // is not passed on: bindKey gets the code and the command alone, which is why keyCommandName has
  // to go back to the tables.
  for (const KeyBinding& binding : bindings) bindKey(*binding.map, binding.virtualKey, binding.command);
}

// Compares function addresses, so a command is recognised whichever map and key its row has.
template <size_t N>
const char* nameIn(const KeyBinding (&bindings)[N], void (*command)()) {
  // The first row with the command supplies the name, so rows that repeat a command should carry
  // the same text. extrudePatch, for example, has a row in ctrlShortcuts and a later one in
  // altShortcuts; the Ctrl row is found first, and both say "extrudePatch".
  for (const KeyBinding& binding : bindings)
    if (binding.command == command) return binding.name;
  // Reached when no row has the command, and for a null command as well, since no row lists one.
  // keyCommandName takes this null as the sign to try the other table.
  return nullptr;
}

}  // namespace

// Belongs ahead of registerShortcutKeys. Run after it, these rows would become the later entries,
// and 'N' in ctrlShortcuts would go back to newSceneCommand.
void fillInitialKeyMaps() {
  bindAll(kInitialBindings);
}

// Builds on maps that fillInitialKeyMaps has already filled. Overriding removes nothing: the
// initial entry for 'N' stays in the Ctrl map at a lower index, where the search in boundCommand
// no longer gets to it.
void registerShortcutKeys() {
  bindAll(kStartUpBindings);
}

// Can be used before the maps are filled, since it searches the constant tables. A command whose
// key has been taken over keeps its name: newSceneCommand is still found after
// rebuildSelectedPatchModel has replaced it on its key. The result is a string literal from a row,
// so the caller must not free it.
const char* keyCommandName(void (*command)()) {
  const char* name = nameIn(kInitialBindings, command);
  // unDo, for example, has a row only in kStartUpBindings: the first search gives null and the
  // second gives "unDo". The commands that are in both tables, such as insertControlPoint and
  // zoomIn, have the same name in each, so the order of the two searches does not change the
  // answer.
  return name ? name : nameIn(kStartUpBindings, command);
}

// The declaration reads from the inside out: a function that takes a map and a key code and
// returns a pointer to a command, which itself has no parameters and no result. The command is
// only looked up here, not run. Modifiers play no part in the comparison; they are settled by the
// map that the caller passes.
void (*boundCommand(const KeyMap& map, int virtualKey))() {
  // Going from the end makes the newest entry win. If ctrlShortcuts starts empty and each row adds
  // one entry, the fourteen initial rows take indexes 0 to 13, with 'N' at 11, and the start-up
  // rows follow from 14, with 'N' at 19. The search meets index 19 first and returns
  // rebuildSelectedPatchModel. A forward search would stop at 11 and bring the overridden command
  // back.
  for (int i = map.count - 1; i >= 0; --i)
    if (map.data[i].virtualKey == virtualKey) return map.data[i].handler;
  // An empty map comes straight here, because i starts at -1 and the loop body does not run. No
  // other map is tried, so any fallback is up to the caller, who must test for null before calling
  // the result.
  return nullptr;
}
