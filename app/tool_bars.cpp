/*
 * Builds the main tool bar, the button lists of the mode tool bar and the animation panel's tool
 * row from constant tables. buildToolBars loads the captions, turns each table entry into a button
 * through fill and makeButton, stores pointers to the buttons whose look follows the program's
 * state, and then lays the lists out. The mode tool bar is one window that owns the buttons of
 * five lists and points at one list at a time. Table order is therefore binding: rememberToggles
 * and the gap arrays both refer to buttons by index.
 */
#include "app/tool_bars.h"

#include "app/data_folders.h"
#include "app/file_commands.h"
#include "app/net_commands.h"
#include "app/patch_command_bindings.h"
#include "app/tool_bar_menus.h"
#include "app/view_3d_window.h"
#include "commands/anim_control_panel.h"
#include "commands/edit_modes.h"
#include "commands/palette.h"
#include "commands/panel_openers.h"
#include "commands/scene_tree_commands.h"
#include "commands/undo_redo.h"
#include "commands/view_commands.h"
#include "media/sound_build_key.h"
#include "modelling/cage_visibility.h"
#include "modelling/editing_commands.h"
#include "modelling/patch_extrusion.h"
#include "modelling/geometry_creation.h"
#include "modelling/drawn_line_tool.h"
#include "modelling/line_tools.h"
#include "modelling/mesh_tool_options.h"
#include "modelling/patch_commands.h"
#include "modelling/patch_conversion.h"
#include "modelling/patch_merge.h"
#include "modelling/patch_mirroring.h"
#include "modelling/placement_tools.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/rectangle_release.h"
#include "modelling/transform_tool_commands.h"
#include "render/renderer.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/language_file.h"
#include "ui/scene_tree_panel.h"
#include "ui/tool_bar.h"
#include "ui/window_stack.h"
#include "view/view_camera.h"

namespace {

// How a table entry is made: a picture button, or one of the arrow pairs.
enum class Kind { single, zoomPair, rightAngleTurns, swapVertexPair, triangleAtVertexPair };

// One row of a button table. Most rows stop after the picture position and so get a 24-pixel
// picture and Kind::single; small pictures add the size 16. A pair has to write the size as well,
// because kind comes after it: {nullptr, nullptr, 32, nullptr, 72, 24, 24, Kind::zoomPair}.
struct Entry {
  // Names are not unique even within one table: "showSingleCage" stands both on the button for
  // selected cages and on the one for selected groups, which run different commands. A lookup by
  // name alone cannot tell such buttons apart.
  const char* name;     // the command's name; null for a button without one
  const char* toolTip;  // null when the language slot gives it
  // Slot 0 is a real slot, used by toggleWireFrame, so "none" has to be negative.
  int slot;             // the language slot of the tool tip, or -1
  // In the tables below only the arrow pairs leave this null; makeButton supplies their commands
  // according to kind.
  Command command;      // null while the command is not part of this version
  int iconX, iconY;
  int pictureSize = 24;
  Kind kind = Kind::single;
};

// It stands in both picture coordinates of a row. makeButton puts 0, 0 in its place, and the real
// picture is set once rememberToggles has recorded the button, so a new row with this mark also
// needs a line there.
constexpr int kToggle = -1;  // the picture follows the state (updateToolBarToggleIcons)

// clang-format off
const Entry kMainButtons[] = {
    {"fileMenu", "file menu", -1, openFileMenu, 240, 281},
    {"saveQltx", nullptr, 27, saveCommand, 354, 0},
    {"unDo", nullptr, 21, unDo, 240, 0},
    {"reDo", nullptr, 22, reDo, 264, 0},
    {"openControlPanel", "open node control panel", -1, openControlPanel, 192, 281},
    {"openSceneTree", nullptr, 28, openSceneTree, 0, 48},
    {"setHomeMode", "home/add geometry mode", -1, setHomeMode, 0, 305},
    {"setSelectObjectMode", "select object mode", -1, setSelectObjectMode, 168, 257},
    {"setAnimationMode", "animation mode", -1, setAnimationMode, 312, 209},
    {"setModellingMode", "modelling mode", -1, setModellingMode, 24, 305},
    {"setPaintMode", "paint mode", -1, setPaintMode, 72, 281},
    {"setPolyEditMode", "poly edit mode", -1, setPolyEditMode, 264, 209},
    {"openOwnership", "paint colour coded vertices mode", -1, openOwnership, 360, 48},
    {"setPaintColorCodedControlPoints", "paint colour coded control points mode", -1, setPaintColorCodedControlPoints, 72, 257},
    {"setXRayEditMode", "skeleton edit mode", -1, setXRayEditMode, 24, 233},
    {"toggleXRayMode", "toggle x-ray mode", -1, toggleXRayMode, 0, 209},
    {nullptr, nullptr, 32, nullptr, 72, 24, 24, Kind::zoomPair},
    {"setFrontViewOrientation", "set front view orientation", -1, setFrontViewOrientation, 0, 24},
    {"setBackViewOrientation", "set back view orientation", -1, setBackViewOrientation, 24, 24},
    {"setLeftViewOrientation", "set left view orientation", -1, setLeftViewOrientation, 48, 24},
    {"setRightViewOrientation", "set right view orientation", -1, setRightViewOrientation, 360, 72},
    {"setBirdsEyeViewOrientation", "set bird's eye view orientation", -1, setBirdsEyeViewOrientation, 384, 72},
    {"setWormsEyeViewOrientation", "set worm's eye view orientation", -1, setWormsEyeViewOrientation, 408, 72},
    {"snap view orientation (V)", "Snap view orientation (V)", -1, snapViewOrientation, 384, 48},
    {nullptr, nullptr, 35, nullptr, 168, 0, 24, Kind::rightAngleTurns},
    {"centerViewToControlPoint", nullptr, 3, centerViewToControlPoint, 168, 48},
    {"invertBackgroundColor", nullptr, 62, invertBackgroundColor, 384, 24},
    {"togglePerspective", nullptr, 39, togglePerspective, kToggle, kToggle},
    {"grid", "open grid control panel", -1, grid, 96, 24},
    {"toggleWireFrame", nullptr, 0, toggleWireFrame, 408, 24},
    {"help", nullptr, 40, openHelpMenu, 288, 48},
};

// The last row, index 14, is read by rememberToggles. A button inserted before it shifts that
// index, and one inserted among the first four also shifts the gaps of kHomeGaps.
const Entry kHomeButtons[] = {
    {"openNetFile", nullptr, 26, openNetFileCommand, 378, 0},
    {"openSettings", "settings", -1, openSettings, 216, 281},
    {"openPalette", "open palette window", -1, openPalette, 120, 24},
    {"buildSphereForSelPart", nullptr, 11, buildSphereForSelPart, 16, 176, 16},
    {"buildCylinderForSelPart", nullptr, 12, buildCylinderForSelPart, 32, 176, 16},
    {"buildConeForSelPart", nullptr, 13, buildConeForSelPart, 48, 175, 16},
    {"buildTorusForSelPart", nullptr, 17, buildTorusForSelPart, 80, 176, 16},
    {"buildBoxForSelPart", nullptr, 19, buildBoxForSelPart, 96, 176, 16},
    {"newRectangle", nullptr, 20, newRectangle, 64, 176, 16},
    {"buildNurbsLatheForSelPart", nullptr, 15, buildNurbsLatheForSelPart, 112, 176, 16},
    {"buildBendyLatheForSelPart", nullptr, 16, buildBendyLatheForSelPart, 128, 176, 16},
    {"addHairNodeForSelPart", "add hair node for selected part", -1, addHairNodeForSelPart, 48, 281},
    {"addNurbsLine", "create nurbs line (click 2 times in 3d window to add first 2 ponts)", -1, addNurbsLine, 456, 281},
    {"drawNurbsLine", "draw nurbs line (drag to draw line)", -1, drawNurbsLine, 408, 257},
    {"toggleCreateMirrorObjectMode", "toggle create mirror object mode", -1, toggleCreateMirrorObjectMode, kToggle, kToggle},
};

// No row here follows a state, so rememberToggles does not read this list; only kPolyEditGaps
// depends on the order.
const Entry kPolyEditButtons[] = {
    {"deleteTriangle", nullptr, 42, deleteTriangle, 144, 24},
    {"joinVertexKeepBothColors", nullptr, 6, joinVertexKeepBothColors, 192, 72},
    {"joinVertexKeepDestColor", nullptr, 7, joinVertexKeepDestColor, 216, 72},
    {"transferCloseVerticesJoin", nullptr, 8, transferCloseVerticesJoin, 264, 72},
    {"joinCloseVerticesMacro", nullptr, 9, joinCloseVerticesMacro, 288, 0},
    {"copyAndPasteMirroredPart", nullptr, 51, copyAndPasteMirroredPart, 96, 48},
    {"swapDivide", nullptr, 52, swapDivide, 320, 128, 16},
    {"quickTriangle", nullptr, 63, quickTriangle, 432, 24},
    {"mirrorTriangleImmediate", nullptr, 53, mirrorTriangleImmediate, 240, 72},
    {"splitTriangleImmediate", nullptr, 54, splitTriangleImmediate, 240, 48},
    {nullptr, nullptr, 58, nullptr, 288, 24, 24, Kind::swapVertexPair},
    {nullptr, nullptr, 60, nullptr, 240, 24, 24, Kind::triangleAtVertexPair},
    {"findThinTriangle", nullptr, 5, findThinTriangle, 360, 24},
    {"openPalette", "open palette window", -1, openPalette, 120, 24},
    {"insideOutPart", "inside out part", -1, insideOutPart, 312, 281},
    {"colorVertex", nullptr, 46, colorVertex, 312, 48},
    {"pasteColorToTriangle", "paste copied color to selected triangle (K))", -1, pasteColorToTriangle, 288, 72},
    {"joinMatchingColors", nullptr, 45, joinMatchingColors, 48, 72},
    {"remember", nullptr, 29, remember, 176, 176, 16},
    {"doBuild", nullptr, 66, doBuildKey, 224, 192, 16},
    {"buildF10Menu", "more", -1, buildF10Menu, 336, 281},
};

// Index 4, the backface toggle, is the paint-mode twin of index 29 in the modelling table, and
// both buttons are recorded for the same state.
const Entry kPaintButtons[] = {
    {"openPalette", "open palette window", -1, openPalette, 120, 24},
    {"openBrush", "brush", -1, openBrush, 120, 281},
    {"openFill", "fill", -1, openFill, 240, 209},
    {"openColorPicker", "color picker", -1, openColorPicker, 96, 281},
    {"toggleBackfaceSelect", "toggle backface ignore (Alt Space bar)", -1, toggleBackfaceSelect, kToggle, kToggle},
};

// Indexes 10, 23, 24 and 29 are the rows with kToggle pictures and are read by rememberToggles.
// Adding or removing a row above one of them means changing its number there, or another button
// would get the toggle's picture. The other toggle commands here, such as toggleAccumulateSelect,
// keep a fixed picture and may move.
const Entry kModellingButtons[] = {
    {"convertToPatch", "convert to patch", -1, convertToPatchCommand, 120, 233},
    {"extrudePatch", "extrude", -1, extrudePatch, 96, 233},
    {"insertControlPoint", "insert control line (Ctrl I)", -1, insertControlPoint, 168, 233},
    {"deleteControlPoint", "delete control line", -1, deleteControlPoint, 192, 233},
    {"kutPatches", "cut patches", -1, cutPatches, 144, 233},
    {"mergePatches", "merge patches", -1, mergePatches, 240, 233},
    {"flipPolarity", "flip polarity", -1, flipPolarity, 288, 233},
    {"insideOutPatch", "inside out", -1, insideOutPatchCommand, 312, 233},
    {" mirrorCtrlPoints", "mirror control points", -1, mirrorControlPointsCommand, 360, 233},
    {"toggleShowPatchBordersMode", "show patch borders mode", -1, toggleShowPatchBordersMode, 192, 209},
    {"toggleBoxPatchModellingMode", "toggle stitch poly mode", -1, boxMmodellingMode, kToggle, kToggle},
    {"joinVertexKeepDestColor", "stitch selected points (J)", -1, joinVertexKeepDestColor, 408, 233},
    {"breakVertexJoin", "unstitch selected points (B)", -1, breakVertexJoin, 264, 233},
    {"moveVertex", "move selected control point to nearest other (M)", -1, moveVertex, 408, 281},
    {"deleteSelectedPatches", "delete selected patches", -1, deleteSelectedPatches, 256, 160, 16},
    {"duplicate", "duplicate selected patches", -1, duplicate, 432, 281},
    {"duplicateMirror", "duplicate mirror selected patches", -1, duplicateMirror, 216, 233},
    {"showAllCages", "show all cages (Alt A)", -1, showAllCagesOrAppendSoundCurve, 96, 257},
    {"showSingleCage", "show selected cages (Alt S)", -1, showSingleCageOrSoundCurves, 120, 257},
    {"hideSelectedCages", "hide selected cages (Alt H)", -1, hideSelectedCages, 144, 257},
    {"showSingleCage", "show selected groups (Alt S)", -1, showSelectedGroups, 360, 257},
    {"hideSelectedCages", "hide selected groups", -1, hideSelectedGroups, 336, 257},
    {"toggleHidePolysInHiddenPatches", "toggle hide polys in hidden patches", -1, toggleHidePolysInHiddenPatches, 264, 257},
    {"toggleZBufferCageMode", "toggle zbuffer control cage mode (space)", -1, toggleZBufferCageMode, kToggle, kToggle},
    {"setSingleActiveMode", "unactivate/activate selected points (A)", -1, setSingleActiveMode, kToggle, kToggle},
    {"openTransformCP", "open selected control points transform panel (Ctrl T)", -1, openTransformCP, 168, 209},
    {"selectWholePatch", "toggle select whole patches mode", -1, selectWholePatch, 120, 209},
    {"selectRing", "select ring (R)", -1, selectRing, 0, 257},
    {"", "radiul tug", -1, toggleRadialTug, 336, 144, 16},
    {"toggleBackfaceSelect", "toggle backface ignore (Alt Space bar)", -1, toggleBackfaceSelect, kToggle, kToggle},
    {"toggleAccumulateSelect", "toggle accumulate selection", -1, toggleAccumulateSelect, 168, 72},
    {"dimFilter", "dimension tug filter (Alt Space)", -1, dimFilter, 312, 257},
    {"rectangleSelect", "control point rectangle select", -1, armRectangleSelect, 264, 281},
    {"rectangleUnselect", "control point rectangle unselect", -1, armRectangleUnselect, 384, 257},
    {"moreModellingMenu", "more", -1, openPatchMenu, 336, 281},
};

// The animation panel's tool row.
const Entry kAnimToolRow[] = {
    {"togglePolyMorphCapture", "toggle morph capture", -1, togglePolyMorphCapture, 24, 208},
    {" mirrorMorphedCtrlPoints", "mirror morphed control points", -1, mirrorMorphedControlPointsCommand, 360, 233},
    {"playAnim", "play/stop", -1, playAnim, 432, 176},
    {"moveVertex", "move selected control point to nearest other (M)", -1, moveVertex, 408, 281},
    {"showAllCages", "show all cages (Alt A)", -1, showAllCagesOrAppendSoundCurve, 96, 257},
    {"showSingleCage", "show selected cages (Alt S)", -1, showSingleCageOrSoundCurves, 120, 257},
    {"hideSelectedCages", "hide selected cages (Alt H)", -1, hideSelectedCages, 144, 257},
    {"showSingleCage", "show selected groups (Alt S)", -1, showSelectedGroups, 360, 257},
    {"hideSelectedCages", "hide selected groups", -1, hideSelectedGroups, 336, 257},
    {"toggleHidePolysInHiddenPatches", "toggle hide polys in hidden patches", -1, toggleHidePolysInHiddenPatches, 264, 257},
    {"toggleZBufferCageMode", "toggle zbuffer control cage mode", -1, toggleZBufferCageMode, 24, 281},
    {"setSingleActiveMode", "unactivate/activate selected points (A)", -1, setSingleActiveMode, 72, 233},
    {"openTransformCP", "open selected control points transform panel (Ctrl T)", -1, openTransformCP, 168, 209},
    {"selectWholePatch", "toggle select whole patches mode", -1, selectWholePatch, 120, 209},
    {"selectRing", "select ring (R)", -1, selectRing, 0, 257},
    {"", "radiul tug", -1, toggleRadialTug, 336, 144, 16},
    {"toggleBackfaceSelect", "toggle backface ignore", -1, toggleBackfaceSelect, 120, 0},
    {"toggleAccumulateSelect", "toggle accumulate selection", -1, toggleAccumulateSelect, 168, 72},
    {"dimFilter", "dimension tug filter (Alt Space)", -1, dimFilter, 312, 257},
    {"rectangleSelect", "control point rectangle select", -1, armRectangleSelect, 264, 281},
    {"rectangleUnselect", "control point rectangle unselect", -1, armRectangleUnselect, 384, 257},
};

// Indexes 0, 3 and 4 are state pictures read by rememberToggles; index 4 repeats the mirror toggle
// that ends the home table.
const Entry kSkeletonButtons[] = {
    {"toggleStitchPolyMode", "hide/show mesh", -1, toggleStitchPolyMode, kToggle, kToggle},
    {"setAddBoneMode", "add bone mode", -1, setAddBoneMode, 192, 257},
    {"deleteNode", "delete bone (Delete)", -1, deleteNode, 0, 192, 16},
    {"toggleDragWithDescendantsMode", "toggle drag with descendants mode", -1, toggleDragWithDescendantsMode, kToggle, kToggle},
    {"toggleCreateMirrorObjectMode", "toggle create mirror object mode", -1, toggleCreateMirrorObjectMode, kToggle, kToggle},
};

// Extra pixels before the buttons at these indexes.
const int kMainGaps[] = {0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 24};
// This sets 48 pixels before the settings button, 72 before the palette and 24 before the sphere,
// which begins the group of shape buttons.
const int kHomeGaps[] = {0, 48, 72, 24};
// The gaps fall before swapDivide (index 6), findThinTriangle (index 12) and remember (index 18),
// which splits the bar into four groups.
const int kPolyEditGaps[] = {0, 0, 0, 0, 0, 0, 72, 0, 0, 0, 0, 0, 72, 0, 0, 0, 0, 0, 96};
// The first value moves the whole row 168 pixels along, since it applies to index 0.
const int kPaintGaps[] = {168, 24, 0, 0, 24};
// The gaps set the add and delete bone buttons apart from the mesh toggle before them and the two
// mode toggles after them.
const int kSkeletonGaps[] = {0, 72, 0, 72};
// clang-format on

constexpr Command kRightAngleTurns[6] = {offsetViewAboutNegativeX, offsetViewAboutPositiveX,
                                         offsetViewAboutNegativeY, offsetViewAboutPositiveY,
                                         offsetViewAboutNegativeZ, offsetViewAboutPositiveZ};

// The slot wins over the row's own text. Rows with a slot leave toolTip null, so the language file
// must be loaded before a button is made.
const char* toolTipOf(const Entry& entry) {
  return entry.slot >= 0 ? languageCaption(entry.slot) : entry.toolTip;
}

// The tool-bar pairs are 24 pixels a column, their pictures the same.
Button* widenedToToolBar(UpDownButton* button, int columns) {
  // The width and the picture width change together so that the picture fills the button: 24
  // pixels for one column, 72 for three. The height is left as it was constructed.
  button->width = button->iconWidth = 24 * columns;
  return button;
}

// Makes the button for one row, with the given window as its owner. The caller takes over the new
// object, which fill does by wrapping it in a Ptr.
Button* makeButton(const Entry& entry, Window* owner) {
  // Each Kind needs a case in the switch: the pointer is dereferenced after it, and a kind without
  // a case would leave it null.
  Button* button = nullptr;
  switch (entry.kind) {
    case Kind::single: {
      const int picture = entry.pictureSize;
      // The button keeps its 24 by 24 size even when the picture is 16 pixels, so small pictures
      // do not upset the spacing of the row. A kToggle coordinate becomes 0 so that -1 is not
      // passed on as a picture position.
      button = new ToolBarButton(toolTipOf(entry), entry.name, entry.command, owner, 24, 24, picture, picture,
                                 entry.iconX == kToggle ? 0 : entry.iconX,
                                 entry.iconY == kToggle ? 0 : entry.iconY);
      break;
    }
    case Kind::zoomPair:
      button =
          widenedToToolBar(new TwoUpDownButton(zoomOut, zoomIn, owner, 0, 0, entry.iconX, entry.iconY), 1);
      break;
    case Kind::rightAngleTurns:
      // The six view turns form one button three columns wide. The order of kRightAngleTurns,
      // negative before positive for X, then Y, then Z, decides which arrow runs which turn.
      button =
          widenedToToolBar(new SixUpDownButton(kRightAngleTurns, owner, 0, 0, entry.iconX, entry.iconY), 3);
      break;
    case Kind::swapVertexPair:
      // Backward is passed first and forward second, the same order as zoom out before zoom in and
      // previous before next in the other pairs.
      button = widenedToToolBar(new TwoUpDownButton(swapVertexOrderBackward, swapVertexOrderForward, owner, 0,
                                                    0, entry.iconX, entry.iconY),
                                1);
      break;
    case Kind::triangleAtVertexPair:
      button =
          widenedToToolBar(new TwoUpDownButton(selectPreviousTriangleAtVertex, selectNextTriangleAtVertex,
                                               owner, 0, 0, entry.iconX, entry.iconY),
                           1);
      break;
  }
  // The pair constructors take no tool tip, so it is set here for each kind; for a single button
  // this repeats the value already passed.
  button->toolTip = toolTipOf(entry);
  return button;
}

// Appends a table's buttons in table order, with the row count deduced from the array. A row's
// index is its button's index only if the list was empty beforehand.
template <int N>
void fill(ButtonList& list, const Entry (&entries)[N], Window* owner) {
  for (const Entry& entry : entries) list.append(Ptr<Button>(makeButton(entry, owner)));
}

template <int N>
void layOut(ButtonList& list, const int (&gaps)[N]) {
  // N is the number of gaps, not of buttons, and may be smaller: kMainGaps has 16 values for 31
  // buttons. The count is passed on so that the array is not read past its end.
  layOutButtonList(list, gaps, N);
}

// Records the buttons whose look follows a state, as plain pointers into the lists. They do not
// keep the buttons alive, so a list that is refilled or reordered needs this to run again before
// the icons are next updated.
void rememberToggles() {
  ToolBarToggles& t = g_toolBarToggles;
  // Indexes 6 to 14 of the main bar are the mode buttons, from setHomeMode (modeButtons[0]) to
  // setXRayEditMode (modeButtons[8]). The x-ray toggle at index 15 is not one of them.
  for (int i = 0; i < 9; ++i) t.modeButtons[i] = mainToolBar->ownButtons[unsigned(6 + i)].get();
  t.perspective = mainToolBar->ownButtons[27].get();
  // This toggle has a button in two lists, home and skeleton, and both are recorded so that they
  // show the same state whichever mode is open.
  t.createMirrorObjectMode[0] = homeToolButtons[14].get();
  t.createMirrorObjectMode[1] = skeletonToolButtons[4].get();
  t.boxPatchModellingMode = modellingToolButtons[10].get();
  t.zBufferCageMode = modellingToolButtons[23].get();
  t.singleActiveMode = modellingToolButtons[24].get();
  t.backfaceSelect[0] = modellingToolButtons[29].get();
  t.backfaceSelect[1] = paintToolButtons[4].get();
  t.stitchPolyMode = skeletonToolButtons[0].get();
  t.dragWithDescendantsMode = skeletonToolButtons[3].get();
}

}  // namespace

void buildToolBars() {
  // The captions come first, because toolTipOf looks them up while the buttons are being made.
  loadLanguageFile(g_dataFolders.data);
  // A window that already exists is kept. Both must exist before the fills, which hand them to the
  // buttons as their owner.
  if (!mainToolBar) mainToolBar = new ToolBarWin;
  if (!g_modeToolBar) g_modeToolBar = new ToolBarWin;
  fill(mainToolBar->ownButtons, kMainButtons, mainToolBar.get());
  Window* modeBar = g_modeToolBar.get();
  fill(homeToolButtons, kHomeButtons, modeBar);
  fill(polyEditToolButtons, kPolyEditButtons, modeBar);
  fill(paintToolButtons, kPaintButtons, modeBar);
  fill(modellingToolButtons, kModellingButtons, modeBar);
  fill(skeletonToolButtons, kSkeletonButtons, modeBar);
  // This needs the filled lists, and the icon update after it needs the recorded pointers; until
  // then the state buttons carry the placeholder picture at 0, 0.
  rememberToggles();
  updateToolBarToggleIcons();

  layOut(mainToolBar->ownButtons, kMainGaps);
  layOut(homeToolButtons, kHomeGaps);
  layOut(polyEditToolButtons, kPolyEditGaps);
  layOut(paintToolButtons, kPaintGaps);
  // The modelling list has no extra gaps, and C++ has no zero-length array to give layOut, so the
  // list is laid out directly with a count of 0.
  layOutButtonList(modellingToolButtons, nullptr, 0);
  layOut(skeletonToolButtons, kSkeletonGaps);
  // The mode bar starts with the home buttons; the other four lists are already built and laid
  // out, so a change of mode only has to move this pointer.
  g_modeToolBar->buttons = &homeToolButtons;
  AnimControlPanel& animPanel = animControlPanel();
  // The panel is reached through animControlPanel and may already hold its row; the count check
  // keeps the buttons from being added twice. The row is laid out in either case.
  if (animPanel.toolButtons.count == 0) fill(animPanel.toolButtons, kAnimToolRow, &animPanel);
  animPanel.layOutToolRow();
  toolTipWin().resize(100, 100);
  // This comes last because the bars take their size from buttons that must already be in place.
  sizeToolBarsToButtons();
}

void layOutWindowsAfterDeviceReset() {
  // The 3D view's size is the measure for everything below, so without that window nothing is
  // moved.
  if (!view3DWindow) return;
  const int width = view3DWindow->width, height = view3DWindow->height;
  // The scene tree and the node panel may each be missing, and each is fitted on its own to the
  // view's current width and height.
  if (sceneTreeWindow) clampWindowIntoView(sceneTreeWindow.get(), width, height);
  if (nodeControlPanel) clampWindowIntoView(nodeControlPanel.get(), width, height);
  // The tool bars are placed from the height alone, and this runs even when neither of the two
  // windows exists.
  placeToolBars(height);
}
