/*
 * Checks which command each listed key runs once start-up has filled the key maps. The expected
 * bindings are written out as rows of map, key and command name, with loops for the keys that
 * repeat across maps. The fixture fills the global maps in the start-up order, first
 * fillInitialKeyMaps and then registerShortcutKeys, because the second call replaces some bindings
 * of the first. The tests then look up a key's command and turn it back into a name with
 * keyCommandName, so the comparison is between names and not function addresses.
 */
#include "app/key_binding_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"

namespace {

// One expected binding. The map is held by address, so a row refers to the live global map and can
// be built before the maps are filled; the lookup happens only when a test reads the row.
struct Expected {
  KeyMap* map;
  int key;
  const char* command;  // a command bound to several directions names their common stem
};

// The number pad's digit keys have consecutive codes, so n from 0 to 9 is simply added to the code
// of the pad's 0.
int num(int n) {
  return vkNumpad0 + n;
}

// The bindings in force after start-up, as the key tables list them.
const std::vector<Expected>& expectedBindings() {
  // Built by a lambda that is called on the spot, once, at the first use. The table needs loops as
  // well as a plain list, and being static it can be returned by reference. To add a binding that
  // follows no pattern, add a row to the list; the loops below it serve keys that repeat over
  // several maps or run in a series.
  static const std::vector<Expected> table = [] {
    std::vector<Expected> t = {
        {&plainShortcuts, 0x70, "openTutorialPage"},
        {&plainShortcuts, 0x71, "toggleHomeModellingMode"},
        {&plainShortcuts, 0x72, "selectPreviousVertex"},
        {&plainShortcuts, 0x73, "selectNextVertex"},
        {&plainShortcuts, 0x74, "selectPreviousTriangle"},
        {&plainShortcuts, 0x75, "selectNextTriangle"},
        {&plainShortcuts, 0x76, "selectPreviousCorner"},
        {&plainShortcuts, 0x77, "selectNextCorner"},
        {&plainShortcuts, 0x78, "doBuild"},
        {&plainShortcuts, 0x7A, "toggleRecording"},
        {&plainShortcuts, 0x7B, "takeScreenshot"},
        {&ctrlShortcuts, 0x09, "dimFilter"},
        {&ctrlShortcuts, 'A', "saveAs"},
        {&ctrlShortcuts, 'B', "invertBackgroundColor"},
        {&ctrlShortcuts, 'C', "remember"},
        {&ctrlShortcuts, 'D', "keyCommandCtrlD"},
        {&ctrlShortcuts, 'E', "extrudePatch"},
        {&ctrlShortcuts, 'F', "keyCommandCtrlF"},
        {&ctrlShortcuts, 'G', "toggleStitchPolyMode"},
        {&ctrlShortcuts, 0x78, "toggleAlternateCageMode"},
        {&ctrlShortcuts, 'H', "recolourSelectedPartCorners"},
        {&ctrlShortcuts, 'I', "insertControlPoint"},
        {&ctrlShortcuts, 'J', "joinVertexKeepBothColors"},
        {&ctrlShortcuts, 'K', "togglePolyMorphCapture"},
        {&ctrlShortcuts, 'L', "keyCommandCtrlL"},
        {&ctrlShortcuts, 'M', "keyCommandCtrlM"},
        {&ctrlShortcuts, 'N', "rebuildSelectedPatchModel"},
        {&ctrlShortcuts, 'O', "openFile"},
        {&ctrlShortcuts, 'P', "openPalette"},
        {&ctrlShortcuts, 'Q', "pasteControlColumn"},
        {&ctrlShortcuts, 'R', "storePatchPoints"},
        {&ctrlShortcuts, 'S', "saveQltx"},
        {&ctrlShortcuts, 'T', "openTransformCP"},
        {&ctrlShortcuts, 'U', "keyCommandCtrlU"},
        {&ctrlShortcuts, 'W', "alignTransformHandle"},
        {&ctrlShortcuts, 'X', "cutCommand"},
        {&ctrlShortcuts, 'Y', "reDo"},
        {&ctrlShortcuts, 'Z', "unDo"},
        {&ctrlShortcuts, '5', "keyCommandCtrl5"},
        {&ctrlShortcuts, '6', "keyCommandCtrl6"},
        {&ctrlShortcuts, 0x6D, "shrinkRadialTug"},
        {&ctrlShortcuts, 0x6B, "growRadialTug"},
        {&ctrlShortcuts, 0xBB, "brightenVertexColor"},
        {&ctrlShortcuts, 0xBD, "darkenVertexColor"},
        {&ctrlShortcuts, 0x72, "startLiveMidi"},
        {&ctrlShortcuts, 0x73, "generatePoliesForSelectedPatches"},
        {&ctrlShortcuts, 0x74, "joinPatchEdgeVertices"},
        {&ctrlShortcuts, 0x75, "insertControlPoint"},
        {&ctrlShortcuts, 0x76, "duplicate"},
        {&ctrlShortcuts, 0x77, "colorSelectedArtFromPatches"},
        {&altShortcuts, 'C', "toggleViewpointCameraMode"},
        {&altShortcuts, 'E', "extrudePatch"},
        {&altShortcuts, 'F', "snapIkChains"},
        {&altShortcuts, 'G', "rebuildCageOfTargetModel"},
        {&altShortcuts, 'I', "mergeLockWithParent"},
        {&altShortcuts, 'J', "joinVertexKeepSourceColor"},
        {&altShortcuts, 'P', "keyCommandAltP"},
        {&altShortcuts, 'R', "resetRotationsOrRegion"},
        {&altShortcuts, 'T', "jitterArtZ"},
        {&altShortcuts, 'W', "loadArtFromTextFile"},
        {&altShortcuts, 'X', "setVertexXToZero"},
        {&altShortcuts, 'Y', "shrinkTrianglesToCentres"},
        {&altShortcuts, 0x60, "centreViewOnSelection"},
        {&altShortcuts, 0x7C, "rotateView"},
        {&altShortcuts, 0x7D, "rotateView"},
        {&viewShortcuts, 0x1B, "escapeKey"},
        {&viewShortcuts, 0x20, "spaceBarCommand"},
        {&viewShortcuts, 0x21, "previousViewpoint"},
        {&viewShortcuts, 0x22, "nextViewpoint"},
        {&viewShortcuts, 0x2E, "deleteTriangle"},
        {&viewShortcuts, 'B', "breakVertexJoin"},
        {&viewShortcuts, 'C', "colorVertex"},
        {&viewShortcuts, 'E', "selectNextTriangleAtVertex"},
        {&viewShortcuts, 'F', "mirrorCopiedVertex"},
        {&viewShortcuts, 'I', "swapVertexOrderForward"},
        {&viewShortcuts, 'J', "joinVertexKeepDestColor"},
        {&viewShortcuts, 'K', "pasteColorToTriangle"},
        {&viewShortcuts, 'M', "mirrorTriangleImmediate"},
        {&viewShortcuts, 'O', "centerViewToControlPoint"},
        {&viewShortcuts, 'P', "projectVertexOntoSurface"},
        {&viewShortcuts, 'Q', "quickTriangle"},
        {&viewShortcuts, 'R', "selectRing"},
        {&viewShortcuts, 'S', "splitTriangleImmediate"},
        {&viewShortcuts, 'T', "openSceneTree"},
        {&viewShortcuts, 'U', "swapVertexOrderBackward"},
        {&viewShortcuts, 'V', "snapViewOrientation"},
        {&viewShortcuts, 'W', "selectPreviousTriangleAtVertex"},
        {&viewShortcuts, 'Y', "dropSelectedTriangleFromSelection"},
        {&viewShortcuts, 0x65, "resetViewCentre"},
        {&viewShortcuts, 0x6B, "zoomIn"},
        {&viewShortcuts, 0xBB, "zoomIn"},
        {&viewShortcuts, 0x6D, "zoomOut"},
        {&viewShortcuts, 0xBD, "zoomOut"},
        {&viewShortcuts, 0xBC, "resetViewRotation"},
        {&viewAltShortcuts, 'A', "showAllCages"},
        {&viewAltShortcuts, 'B', "breakCornerColor"},
        {&viewAltShortcuts, 'C', "paintImmediatePart"},
        {&viewAltShortcuts, 'D', "swapDivide"},
        {&viewAltShortcuts, 'F', "findThinTriangle"},
        {&viewAltShortcuts, 'H', "hideSelectedCages"},
        {&viewAltShortcuts, 'L', "deleteLayeredTriangles"},
        {&viewAltShortcuts, 'M', "moveVertex"},
        {&viewAltShortcuts, 'S', "showSingleCage"},
        {&viewShiftShortcuts, '0', "openSettings"},
        {&viewShiftShortcuts, '1', "openBrush"},
        {&viewShiftShortcuts, '2', "openFill"},
        {&viewShiftShortcuts, 'A', "dimFilter"},
        {&viewShiftShortcuts, 'D', "deleteTrianglesDownFromCoord"},
        {&viewShiftShortcuts, 'L', "deleteTrianglesLeftOfCoord"},
        {&viewShiftShortcuts, 'R', "deleteTrianglesRightOfCoord"},
        {&viewShiftShortcuts, 'U', "deleteTrianglesUpFromCoord"},
        {&viewShiftShortcuts, 'J', "transferCloseVerticesJoin"},
        {&viewShiftShortcuts, 'X', "addPartMirrorX"},
        {&viewShiftShortcuts, 'Y', "addPartMirrorY"},
        {&viewShiftShortcuts, 0xBB, "zoomIn"},
        {&sceneTreeShortcuts, 0x1B, "cancelDrag"},
        {&chatShortcuts, 0x1B, "cancelDrag"},
        {&sceneTreeShiftShortcuts, 0x2E, "clearTextCell"},
        {&sceneTreeShiftShortcuts, 0x26, "shrinkTreeSelection"},
        {&sceneTreeShiftShortcuts, 0x28, "extendTreeSelection"},
        {&panelShortcuts, 0x26, "fileListUp"},
        {&panelShortcuts, 0x28, "fileListDown"},
        {&panelShortcuts, 0x21, "fileListPageUp"},
        {&panelShortcuts, 0x22, "fileListPageDown"},
    };
    // The pad keys 1, 5 and 7 have no place in this pattern. With Ctrl or Alt the six others nudge
    // a vertex, and in the plain view map they pan, which makes 18 rows. The rows hold only the
    // common stem, as the direction differs from key to key.
    for (int n : {2, 3, 4, 6, 8, 9}) {
      t.push_back({&ctrlShortcuts, num(n), "nudgeVertex"});
      t.push_back({&altShortcuts, num(n), "nudgeVertex"});
      t.push_back({&viewShortcuts, num(n), "panView"});
    }
    // Six keys that rotate the view in the plain view map and step a colour channel with Ctrl,
    // again listed by their stems: 12 rows.
    for (int key : {0xDB, 0xDD, 0xBA, 0xDE, 0xBE, 0xBF}) {
      t.push_back({&ctrlShortcuts, key, "stepCornerColorChannel"});
      t.push_back({&viewShortcuts, key, "rotateView"});
    }
    // '0' + digit gives the character codes '1' to '6', the keys of the main row and not of the
    // number pad, whose codes come from num().
    for (int digit = 1; digit <= 6; ++digit) t.push_back({&viewShortcuts, '0' + digit, "offsetView"});
    // The three places where text is edited have separate maps, so the caret keys must be bound in
    // each; a binding missing from one would leave that key without effect there.
    for (KeyMap* map : {&sceneTreeShortcuts, &chatShortcuts, &panelShortcuts}) {
      t.push_back({map, 0x2E, "caretDelete"});
      t.push_back({map, 0x23, "caretEnd"});
      t.push_back({map, 0x24, "caretHome"});
      t.push_back({map, 0x25, "caretLeft"});
      t.push_back({map, 0x27, "caretRight"});
    }
    // With Shift the same four movement keys select instead of only moving the caret. They sit in
    // separate Shift maps, so the unshifted rows above do not cover them.
    for (KeyMap* map : {&sceneTreeShiftShortcuts, &panelShiftShortcuts, &chatShiftShortcuts}) {
      t.push_back({map, 0x23, "caretSelectEnd"});
      t.push_back({map, 0x24, "caretSelectHome"});
      t.push_back({map, 0x25, "caretSelectLeft"});
      t.push_back({map, 0x27, "caretSelectRight"});
    }
    // Only two maps, because the scene tree's row for this key and command already stands in the
    // list above.
    for (KeyMap* map : {&panelShiftShortcuts, &chatShiftShortcuts}) t.push_back({map, 0x2E, "clearTextCell"});
    for (KeyMap* map : {&sceneTreeCtrlShortcuts, &panelCtrlShortcuts, &chatCtrlShortcuts})
      t.push_back({map, 'V', "pasteClipboardText"});
    return t;
  }();
  return table;
}

// Brings the maps to their state after start-up for each test. They are global, so they are
// cleared before filling, in case something was bound earlier, and cleared again afterwards so
// that later tests start with empty maps. The order of the two fill calls has to match start-up:
// the later one decides where both bind the same key.
class KeyBindingTables : public ::testing::Test {
 protected:
  void SetUp() override {
    clearKeyMaps();
    fillInitialKeyMaps();
    registerShortcutKeys();
  }
  void TearDown() override { clearKeyMaps(); }
};

TEST_F(KeyBindingTables, EveryKeyRunsTheCommandItsTableNames) {
  for (const Expected& e : expectedBindings()) {
    void (*command)() = boundCommand(*e.map, e.key);
    // Stops the test at the first key without a command, since there would be no name to compare.
    // A wrong name below is only noted, and the loop goes on to the remaining rows.
    ASSERT_NE(command, nullptr) << e.command << " key " << e.key;
    const std::string name = keyCommandName(command);
    // With position 0, rfind can match only at the start of the name, so this tests for a prefix.
    // That lets a stem such as "panView" stand for several commands whose names continue after it.
    EXPECT_EQ(name.rfind(e.command, 0), 0u) << "key " << e.key << ": " << name << " instead of " << e.command;
  }
}

TEST_F(KeyBindingTables, StartUpRegistrationsReplaceInitialBindings) {
  // Undoes the fixture's full set-up and fills only the initial bindings, so that the state before
  // the registration can be seen.
  clearKeyMaps();
  fillInitialKeyMaps();
  const int initialCtrl = ctrlShortcuts.count;
  EXPECT_STREQ(keyCommandName(boundCommand(ctrlShortcuts, 'I')), "insertControlPoint");
  // Ctrl+N is the example of a replaced key: it starts as newSceneCommand and is
  // rebuildSelectedPatchModel after the registration.
  EXPECT_STREQ(keyCommandName(boundCommand(ctrlShortcuts, 'N')), "newSceneCommand");
  registerShortcutKeys();
  // The registration also adds keys: replacing alone would leave the count as it was.
  EXPECT_GT(ctrlShortcuts.count, initialCtrl);
  EXPECT_STREQ(keyCommandName(boundCommand(ctrlShortcuts, 'N')), "rebuildSelectedPatchModel");
  EXPECT_STREQ(keyCommandName(boundCommand(ctrlShortcuts, 0x76)), "duplicate");
}

TEST_F(KeyBindingTables, UnboundKeysAndEmptyMapsFindNothing) {
  // Q is bound in the Ctrl and view maps but not in the plain one. The lookup stays within the map
  // it is given and does not fall back to another.
  EXPECT_EQ(boundCommand(plainShortcuts, 'Q'), nullptr);
  // These two maps stay empty through both fill calls, and a search in an empty map has to report
  // nothing found.
  EXPECT_EQ(shiftShortcuts.count, 0);
  EXPECT_EQ(viewCtrlShortcuts.count, 0);
  EXPECT_FALSE(findShortcut(viewCtrlShortcuts, 'A'));
}

}  // namespace
