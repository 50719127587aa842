// The menus behind the tool bars' file, help and patch buttons: their items for each selection,
// their places at the mouse, and what choosing an item does.

#include "app/tool_bar_menus.h"

#include <gtest/gtest.h>

#include <string>

#include "app/option_nodes.h"
#include "app/tool_bars.h"
#include "commands/compile_transform_commands.h"
#include "commands/undo_redo.h"
#include "core/debug_log.h"
#include "core/scene.h"
#include "media/sound_build_key.h"
#include "modelling/editing_commands.h"
#include "modelling/geometry_creation.h"
#include "modelling/placement_tools.h"
#include "modelling/poly_edit_commands.h"
#include "net/open_net_file.h"
#include "nodes/settings.h"
#include "platform/message_box.h"
#include "tests/ui/menu_dump.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/tool_bar.h"

namespace {

// Builds the tool-bar menus over a small scene and checks them as data, as placed windows and as
// commands. The fill functions put items into a local Menu, which is compared by captions; the
// open functions put the menu into g_openMenu, whose place and closing are checked, and items are
// run by calling act(). The selected row decides which entries appear, so tests set the selection
// before a menu is filled. Mouse position, window size and recent files are globals that the tests
// overwrite.
class ToolBarMenus : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    if (!settingsNode) settingsNode = new Settings;
    // One test replaces the recent files, and the settings node can outlive this fixture, so
    // TearDown puts this copy back.
    files = settingsNode->file.value;
    // One row for each case the menus tell apart: a plain group, a model with a part nested in it,
    // and a NURBS line. The tests find them by these names through rowNamed.
    open(
        "DEF g Group { }\n"
        "DEF m Quiltex { skeleton [ DEF p ImmediatePart { } ] }\n"
        "DEF line NurbsLine { point [0 0 0, 2 4 0, 4 0 0] weight [1 2 1] steps 8 }\n");
  }
  void TearDown() override {
    settingsNode->file.value = files;
    resetUserInterface();
    nodeControlPanel = Ptr<ControlPanel>();  // "open from web" made the node panel
    SceneTreeTest::TearDown();
  }
  // Menus read the selection while they are being filled, so a call made after that does not
  // change a menu already built.
  static void select(const char* name) { currentScene->selLine.value = rowNamed(name); }

  // The captions of the menu's items, separated by '|'; a separator is "-".
  static std::string captions(const Menu& menu) {
    // Five items give four bars, as in movie|obj|json|vrml/x3d|cpp node bind. The bar goes in
    // before every item but the first, so a missing, extra or reordered entry shows up in one
    // string comparison.
    std::string text;
    for (const Ptr<MenuItem>& item : menu.items) {
      if (!text.empty()) text += '|';
      text += dynamic_cast<Seperator*>(item.get()) ? std::string("-") : std::string(item->caption.text());
    }
    return text;
  }
  static Menu& subMenuOf(const Menu& menu, int item) {
    // The cast is to a reference, so an item that is no branch throws std::bad_cast and fails the
    // test instead of yielding a null menu.
    return *dynamic_cast<BranchMenuItem&>(*menu.items[unsigned(item)]).subMenu;
  }

  M_<String> files;
};

TEST_F(ToolBarMenus, TheFileMenuListsItsEntriesAndOneRecentItemPerFile) {
  // Emptied first so that the recent sub-menu holds just the two files added below, whatever the
  // settings had before.
  settingsNode->file.value.resize(0);
  settingsNode->file.value.append("/tmp/models/first.qltx");
  settingsNode->file.value.append("/tmp/second.wrl");
  select("g");
  Menu menu;
  addFileMenuItems(menu);
  EXPECT_EQ(captions(menu),
            "import|export|recent files|open    (Ctrl O)|open from web|save    (Ctrl S)|save as (Ctrl A)|"
            "new     (Ctrl N)");
  EXPECT_EQ(captions(subMenuOf(menu, 0)),
            "avatar studio file|Anim nodes from file|anim nodes & recalc|all nodes from file|build nodes|"
            "pivotPoints|pivotPoint distances");
  EXPECT_EQ(captions(subMenuOf(menu, 1)), "movie|obj|json|vrml/x3d|cpp node bind");
  const Menu& recent = subMenuOf(menu, 2);
  EXPECT_EQ(captions(recent), "first.qltx|second.wrl");
  // The caption shows the file name without its folders, so the item carries the file's index in
  // the settings list: 1 for second.wrl.
  EXPECT_EQ(dynamic_cast<MenuItem_int&>(*recent.items[1]).value, 1);
}

TEST_F(ToolBarMenus, ThePartEntriesFollowTheSelectedNode) {
  struct Case {
    const char* selected;
    const char* lastImport;  // the import sub-menu's last entry
    const char* lastExport;
  };
  // With the part p selected both sub-menus end in an entry that carries the part's name. The
  // group and the model m, although m contains that part, end in the ordinary last entries: the
  // selected node itself counts, not what lies below it.
  const Case cases[] = {
      {"p", "to Part p", "from Part p"},
      {"g", "pivotPoint distances", "cpp node bind"},
      {"m", "pivotPoint distances", "cpp node bind"},
  };
  for (const Case& c : cases) {
    select(c.selected);
    Menu menu;
    addFileMenuItems(menu);
    // The import sub-menu is item 0 of the file menu and the export sub-menu item 1. The last
    // entry is looked up through the count because the number of entries changes with the
    // selection.
    const Menu& import = subMenuOf(menu, 0);
    const Menu& exports = subMenuOf(menu, 1);
    EXPECT_STREQ(import.items[unsigned(import.items.count - 1)]->caption.text(), c.lastImport) << c.selected;
    EXPECT_STREQ(exports.items[unsigned(exports.items.count - 1)]->caption.text(), c.lastExport)
        << c.selected;
  }
}

TEST_F(ToolBarMenus, ThePatchMenuOffersHairOnlyForASelectedLine) {
  select("line");
  Menu withLine;
  addPatchMenuItems(withLine);
  select("g");
  Menu without;
  addPatchMenuItems(without);
  // The hair entry comes first and moves the others down by one: 16 items with the line selected,
  // 15 without. Code that picks patch entries by index has to allow for that shift.
  EXPECT_EQ(withLine.items.count, 16);
  EXPECT_STREQ(withLine.items[0]->caption.text(), "convert lines to hair");
  EXPECT_EQ(without.items.count, 15);
  EXPECT_STREQ(without.items[0]->caption.text(), "subdive patches");
  EXPECT_STREQ(without.items[14]->caption.text(), "generate polies for selected patches (Ctrl F4)");
}

TEST_F(ToolBarMenus, EachMenuOpensAtItsCornerOfTheMouse) {
  // The window size is set by hand because the menus are kept inside it; in a smaller window a
  // menu could be moved and the corner sums below would no longer hold.
  g_clientWidth = 1600;
  g_clientHeight = 1200;  // room for every menu at its corner
  g_mousePosition = {800, 600};
  openHelpMenu();
  Menu* help = g_openMenu.get();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(g_keepMenuOpen);
  // The help menu hangs to the left of the mouse, with its top right corner at (800, 600).
  EXPECT_EQ(help->x, 800 - help->width);
  EXPECT_EQ(help->y, 600);
  EXPECT_EQ(help->items.count, 3);
  // The suffix is 17 characters long, so its start plus 17 equals the caption's length when the
  // caption ends with it. The words before it are left open.
  EXPECT_EQ(std::string(help->items[0]->caption.text()).find(" (tutorials) (F1)") + 17,
            std::string(help->items[0]->caption.text()).size());

  openFileMenu();
  EXPECT_FALSE(isWindowOpen(help)) << "one popup tree at a time";
  EXPECT_EQ(g_openMenu->x, 800);
  EXPECT_EQ(g_openMenu->y, 600);

  openPatchMenu();
  // The patch menu has its bottom right corner at the mouse, so it grows up and to the left; the
  // file menu above grows down and to the right.
  EXPECT_EQ(g_openMenu->x, 800 - g_openMenu->width);
  EXPECT_EQ(g_openMenu->y, 600 - g_openMenu->height);

  // At x 1590 a file menu wider than 10 would pass the right edge at 1600, so it is moved left
  // until it ends there, while y stays 10. The patch menu would start at 10 minus its height,
  // above the window, and is held at 0.
  g_mousePosition = {1590, 10};  // a corner of the window: the menu stays inside
  openFileMenu();
  EXPECT_EQ(g_openMenu->x, 1600 - g_openMenu->width);
  EXPECT_EQ(g_openMenu->y, 10);
  openPatchMenu();
  EXPECT_EQ(g_openMenu->y, 0);
}

TEST_F(ToolBarMenus, TheFileButtonOpensTheMenuAndAPickedEntryClosesIt) {
  buildToolBars();
  placeToolBars(480);
  showWindowOnTop(mainToolBar.get());
  const Button& fileButton = *mainToolBar->ownButtons[0];
  // Button places are relative to their bar, so the bar's own place is added; the extra 5 puts the
  // mouse inside the button instead of on its edge.
  const int x = mainToolBar->x + fileButton.x + 5, y = mainToolBar->y + fileButton.y + 5;
  // The whole click goes through the window routing, move first, then press and release, because
  // the menu has to survive the rest of the very click that opened it.
  routeMouseMove(x, y);
  routeLeftDown(x, y);
  routeLeftUp(x, y);
  ASSERT_NE(g_openMenu.get(), nullptr);
  EXPECT_TRUE(isWindowOpen(g_openMenu.get())) << "the press that opened it leaves it open";

  // The entry shows the g_openNetFile node in the panel, so that node has to exist before the item
  // runs. Item 4 follows import, export, recent files and open.
  makeMissingOptionNodes();
  g_openMenu->items[4]->act();  // open from web
  EXPECT_EQ(g_openMenu.get(), nullptr);
  ASSERT_TRUE(g_openNetFile && nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), g_openNetFile.get());
  EXPECT_EQ(nodeControlPanel->width, 600);
  // Set to true first so that the change back to false can be seen. The field is then set to
  // false, which shows that the push itself counts and not the value pushed.
  nodeControlPanel->worldListFetched = true;
  static_cast<OpenNetFile&>(*g_openNetFile).worldList.set(false);  // any value reads the list again
  EXPECT_FALSE(nodeControlPanel->worldListFetched);
  releaseToolBars();
}

// The "more" menu of the poly-edit tool bar, picture by picture and caption by caption.
constexpr const char* kF10Menu =
    "copy (Ctrl C) [16x16@176,176] -> remember\n"
    "paste [16x16@16,192]:\n"
    "  coord:\n"
    "    mirrorX (F) -> mirrorCopiedVertex\n"
    "  color:\n"
    "    vertex (C) [24x24@312,48] -> colorVertex\n"
    "    join matching in all parts [24x24@48,72] -> joinMatchingColors\n"
    "    triangle   (K) [24x24@288,72] -> pasteColorToTriangle\n"
    "    part   (Alt C) [24x24@72,72] -> paintImmediatePart\n"
    "    vertices colored (Ctrl H) [24x24@96,72] -> recolourSelectedPartCorners\n"
    "    vertices in all parts colored [24x24@120,72] -> recolourCornersInAllParts\n"
    "  ownership:\n"
    "    vertex (Alt O) [24x24@264,48] -> pasteOwnershipToVertex\n"
    "    part -> pasteOwnershipToPart\n"
    "    close vertices -> pasteOwnershipToCloseVertices\n"
    "    close vertices then join (Shift J) [24x24@264,72] -> transferCloseVerticesJoin\n"
    "  -\n"
    "  part -> pastePart\n"
    "  part mirrorX [24x24@120,48] -> pastePartMirrorX\n"
    "  part mirrorY -> pastePartMirrorY\n"
    "  part mirrorZ -> pastePartMirrorZ\n"
    "  part poly map mirrorX -> pastePartPolyMapMirrorX\n"
    "  -\n"
    "  add part -> pasteAddPart\n"
    "  add part mirrorX (Shift X) [24x24@144,48] -> addPartMirrorX\n"
    "  add part mirrorY (Shift Y) -> addPartMirrorY\n"
    "  add part mirrorZ (Shift Z) -> addPartMirrorZ\n"
    "-\n"
    "join/move:\n"
    "  join vertex keep destination color (J) [24x24@216,72] -> joinVertexKeepDestColor\n"
    "  join vertex keep both colors (Ctrl J) [24x24@192,72] -> joinVertexKeepBothColors\n"
    "  join vertex keep source color (Alt J) -> joinVertexKeepSourceColor\n"
    "  move vertex (Alt M) -> moveVertex\n"
    "  set vertex's x to zero   (Alt X) [24x24@336,48] -> setVertexXToZero\n"
    "break:\n"
    "  coord (B) [24x24@144,72] -> breakVertexJoin\n"
    "  color (Alt B) [24x24@168,72] -> breakCornerColor\n"
    "delete [16x16@0,192]:\n"
    "  vertex -> deleteVertex\n"
    "  triangle (Delete) [24x24@144,24] -> deleteTriangle\n"
    "  triangles right from selected coord (Shift R) -> deleteTrianglesRightOfCoord\n"
    "  triangles left  from selected coord (Shift L) [24x24@24,48] -> deleteTrianglesLeftOfCoord\n"
    "  triangles up    from selected coord (Shift U) [24x24@72,48] -> deleteTrianglesUpFromCoord\n"
    "  triangles down  from selected coord (Shift D) [24x24@48,48] -> deleteTrianglesDownFromCoord\n"
    "  layered (hidden) (Alt L) -> deleteLayeredTriangles\n"
    "  all triangles in part -> deleteAllTrianglesInPart\n"
    "  morpher channels for selected points -> morpherChannelsForSelectedPoints\n"
    "-\n"
    "mirror triangle (M) [24x24@240,72] -> mirrorTriangleImmediate\n"
    "split  triangle (S) [24x24@240,48] -> splitTriangleImmediate\n"
    "swap triangle divide (D) [16x16@320,128] -> swapDivide\n"
    "-\n"
    "compile transform:\n"
    "  scale -> compileScale\n"
    "  scale rotation -> compileScaleRotation\n"
    "  scale rotation translation -> compileScaleRotationTranslation\n"
    "inside out (Ctrl I) -> flipPartTriangles\n"
    "do build (F9) -> doBuildKey\n"
    "add geometry:\n"
    "  build sphere for selected part [16x16@16,176] -> buildSphereForSelPart\n"
    "  build cylinder for selected part [16x16@32,176] -> buildCylinderForSelPart\n"
    "  build cone for selected part [16x16@48,175] -> buildConeForSelPart\n"
    "  build torus for selected part [16x16@80,176] -> buildTorusForSelPart\n"
    "  build b\xe9zier lathe for selected part [16x16@112,176] -> buildBezierLatheForSelPart\n"
    "  build box for selected part [16x16@96,176] -> buildBoxForSelPart\n"
    "  build rectangle for selected part [16x16@64,176] -> newRectangle\n"
    "  immediate triangle for selected part (Shift 3) -> immediateTriangleForSelectedPart\n";

// Turns a command of whatever signature into one pointer type, so that functions with different
// parameters can be keys of the same table. The key is the function's address, which identifies
// the command an item really holds, apart from its caption.
template <class F>
const void* commandKey(F* f) {
  return reinterpret_cast<const void*>(f);
}

TEST_F(ToolBarMenus, TheMoreButtonsMenuHoldsEveryEntryWithItsPictureAndCommand) {
  // Gives menuTree the name to print after the arrow for a command's address, as in "copy (Ctrl C)
  // ... -> remember". A command added to the menu needs a row here as well as a line in kF10Menu.
  const MenuCommandNames names = {
      {commandKey(remember), "remember"},
      {commandKey(colorVertex), "colorVertex"},
      {commandKey(pasteColorToTriangle), "pasteColorToTriangle"},
      {commandKey(transferCloseVerticesJoin), "transferCloseVerticesJoin"},
      {commandKey(joinVertexKeepDestColor), "joinVertexKeepDestColor"},
      {commandKey(joinVertexKeepBothColors), "joinVertexKeepBothColors"},
      {commandKey(joinVertexKeepSourceColor), "joinVertexKeepSourceColor"},
      {commandKey(moveVertex), "moveVertex"},
      {commandKey(setVertexXToZero), "setVertexXToZero"},
      {commandKey(breakVertexJoin), "breakVertexJoin"},
      {commandKey(deleteTriangle), "deleteTriangle"},
      {commandKey(deleteLayeredTriangles), "deleteLayeredTriangles"},
      {commandKey(mirrorTriangleImmediate), "mirrorTriangleImmediate"},
      {commandKey(splitTriangleImmediate), "splitTriangleImmediate"},
      {commandKey(swapDivide), "swapDivide"},
      {commandKey(compileScale), "compileScale"},
      {commandKey(compileScaleRotation), "compileScaleRotation"},
      {commandKey(compileScaleRotationTranslation), "compileScaleRotationTranslation"},
      {commandKey(doBuildKey), "doBuildKey"},
      {commandKey(mirrorCopiedVertex), "mirrorCopiedVertex"},
      {commandKey(joinMatchingColors), "joinMatchingColors"},
      {commandKey(paintImmediatePart), "paintImmediatePart"},
      {commandKey(recolourSelectedPartCorners), "recolourSelectedPartCorners"},
      {commandKey(recolourCornersInAllParts), "recolourCornersInAllParts"},
      {commandKey(pasteOwnershipToVertex), "pasteOwnershipToVertex"},
      {commandKey(pasteOwnershipToPart), "pasteOwnershipToPart"},
      {commandKey(pasteOwnershipToCloseVertices), "pasteOwnershipToCloseVertices"},
      {commandKey(breakCornerColor), "breakCornerColor"},
      {commandKey(deleteAllTrianglesInPart), "deleteAllTrianglesInPart"},
      {commandKey(morpherChannelsForSelectedPoints), "morpherChannelsForSelectedPoints"},
      {commandKey(flipPartTriangles), "flipPartTriangles"},
      {commandKey(immediateTriangleForSelectedPart), "immediateTriangleForSelectedPart"},
      {commandKey(buildSphereForSelPart), "buildSphereForSelPart"},
      {commandKey(buildCylinderForSelPart), "buildCylinderForSelPart"},
      {commandKey(buildConeForSelPart), "buildConeForSelPart"},
      {commandKey(buildTorusForSelPart), "buildTorusForSelPart"},
      {commandKey(buildBezierLatheForSelPart), "buildBezierLatheForSelPart"},
      {commandKey(buildBoxForSelPart), "buildBoxForSelPart"},
      {commandKey(newRectangle), "newRectangle"},
      {commandKey(pastePart), "pastePart"},
      {commandKey(pastePartMirrorX), "pastePartMirrorX"},
      {commandKey(pastePartMirrorY), "pastePartMirrorY"},
      {commandKey(pastePartMirrorZ), "pastePartMirrorZ"},
      {commandKey(pastePartPolyMapMirrorX), "pastePartPolyMapMirrorX"},
      {commandKey(pasteAddPart), "pasteAddPart"},
      {commandKey(addPartMirrorX), "addPartMirrorX"},
      {commandKey(addPartMirrorY), "addPartMirrorY"},
      {commandKey(addPartMirrorZ), "addPartMirrorZ"},
      {commandKey(deleteVertex), "deleteVertex"},
      {commandKey(deleteTrianglesRightOfCoord), "deleteTrianglesRightOfCoord"},
      {commandKey(deleteTrianglesLeftOfCoord), "deleteTrianglesLeftOfCoord"},
      {commandKey(deleteTrianglesUpFromCoord), "deleteTrianglesUpFromCoord"},
      {commandKey(deleteTrianglesDownFromCoord), "deleteTrianglesDownFromCoord"},
  };
  buildToolBars();
  placeToolBars(480);
  g_mousePosition = {300, 400};
  buildF10Menu();
  ASSERT_NE(g_openMenu.get(), nullptr);
  // One comparison covers captions, pictures, nesting, order and commands, so a change to any of
  // these in the menu has to be made in kF10Menu too.
  EXPECT_EQ(menuTree(*g_openMenu, names), kF10Menu);
  EXPECT_EQ(g_openMenu->x, 300);
  EXPECT_EQ(g_openMenu->y, 400 - g_openMenu->height) << "its bottom-left corner at the mouse";
  EXPECT_TRUE(g_keepMenuOpen) << "the tool-bar press that opened it leaves it open";

  // A built command runs: the copy remembers the selected row.
  select("g");
  // Cleared first so that a row remembered by an earlier copy cannot pass for the result of this
  // one.
  copiedRow = 0;
  g_openMenu->items[0]->act();
  EXPECT_EQ(g_openMenu.get(), nullptr);
  EXPECT_EQ(copiedRow, rowNamed("g"));

  // A command that refuses the selection closes the menus, says why, and leaves the scene as it was.
  String before;
  // The scene is written out as text before and after the refused command; equal text shows that
  // nothing which gets written has changed. Both calls pass the same second argument, so the two
  // texts can be compared.
  currentScene->writeVrml(before, 1);
  // Running the copy closed the menu and emptied g_openMenu, so the menu is built again before
  // another item is taken from it.
  buildF10Menu();
  // Separators count as items: copy is 0, the first separator 2, compile transform 11 and this
  // entry 12. The caption is asserted next, so that a shifted index stops the test before some
  // other command runs.
  MenuItem& insideOut = *g_openMenu->items[12];
  ASSERT_STREQ(insideOut.caption.text(), "inside out (Ctrl I)");
  RecordingMessageSink messages;
  // The recording sink takes the message in place of the usual one. It is a local object, so the
  // previous sink must be back before the test ends, or later messages would go to a destroyed
  // object.
  MessageSink* previousSink = setMessageSink(&messages);
  insideOut.act();
  setMessageSink(previousSink);
  EXPECT_EQ(g_openMenu.get(), nullptr);
  ASSERT_EQ(messages.requests().size(), 1u);
  // The group g is still selected from the copy above, and it is no part, hence this refusal.
  EXPECT_EQ(messages.requests()[0].text, "A Part node must be selected for this command");
  String after;
  currentScene->writeVrml(after, 1);
  // One side is made a std::string so that the characters are compared; two plain char pointers
  // would compare as addresses.
  EXPECT_EQ(std::string(after.text()), before.text());
  releaseToolBars();
}

}  // namespace
