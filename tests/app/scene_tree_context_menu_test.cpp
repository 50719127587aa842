// The scene tree's context menu: its caption tree for the selected row, the slot it is built for,
// the copied node, PROTO types offered during the build only, IS branches, the element branch, the
// node-class entries, and the paste entries' edits read back from the written scene.

#include "app/scene_tree_context_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "anim/path_tracks.h"
#include "app/anim_export.h"
#include "app/context_menus.h"
#include "app/field_element_commands.h"
#include "app/file_commands.h"
#include "app/import_actions.h"
#include "app/media_file_actions.h"
#include "app/patch_command_bindings.h"
#include "builds/group_build.h"
#include "builds/nurbs_lathe.h"
#include "commands/model_in_flags.h"
#include "commands/panel_openers.h"
#include "commands/part_conversions.h"
#include "commands/vrml_model_conversion.h"
#include "commands/scene_tree_commands.h"
#include "commands/undo_redo.h"
#include "core/debug_log.h"
#include "core/modified.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "modelling/patch_commands.h"
#include "modelling/patch_copies.h"
#include "modelling/patch_mirroring.h"
#include "modelling/patch_net_commands.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "tests/ui/menu_dump.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/message_window.h"
#include "ui/scene_tree_edits.h"
#include "ui/scene_tree_menu.h"
#include "ui/scene_tree_panel.h"
#include "ui/text_cell_commands.h"

namespace {

// Turns a command's function pointer into the untyped key that the name table is looked up by. F
// is deduced from the argument, so each table entry must name one function: an overloaded name
// would not compile here, and a template needs its arguments spelled out, as the
// pasteElementCommand entries do.
template <class F>
const void* key(F* f) {
  return reinterpret_cast<const void*>(f);
}

// Labels for the commands that menu entries run, so that a dumped menu shows a readable name where
// it would otherwise have just an address. Several labels differ from the function's own name
// (importAllNodesCommand prints as importAllNodesFromFile), and the expected trees below use the
// label. The three flags of pasteElementCommand are, in order, move instead of copy, replace, and
// insert after; with the last two false it inserts before.
const MenuCommandNames& commandNames() {
  // Built on the first call and shared by the tests after it; the functions' addresses do not
  // change while the program runs.
  static const MenuCommandNames names = {
      {key(remember), "remember"},
      {key(newNodeIntoField), "newNodeIntoField"},
      {key(copyIntoField), "copyIntoField"},
      {key(useIntoField), "useIntoField"},
      {key(moveIntoField), "moveIntoField"},
      {key(newSiblingAbove), "newSiblingAbove"},
      {key(newReplacing), "newReplacing"},
      {key(newSiblingBelow), "newSiblingBelow"},
      {key(copyAbove), "copyAbove"},
      {key(copyReplacing), "copyReplacing"},
      {key(copyBelow), "copyBelow"},
      {key(moveAbove), "moveAbove"},
      {key(moveReplacing), "moveReplacing"},
      {key(moveBelow), "moveBelow"},
      {key(useAbove), "useAbove"},
      {key(useReplacing), "useReplacing"},
      {key(useBelow), "useBelow"},
      {key(viewpointNeutral), "viewpointNeutral"},
      {key(calcLookAt), "calcLookAt"},
      {key(optimizeGroup), "optimizeGroup"},
      {key(convertGroupToModelCommand), "convertGroupToModelCommand"},
      {key(importAllNodesCommand), "importAllNodesFromFile"},
      {key(importAnimNodesCommand), "importAnimNodesFromFile"},
      {key(importAnimNodesRecalcCommand), "importAnimNodesAndRecalc"},
      {key(importBuildNodesCommand), "importBuildNodes"},
      {key(importPivotPointsCommand), "importPivotPoints"},
      {key(importPivotPointDistancesCommand), "importPivotPointDistances"},
      {key(importShapeCommand), "importShapeFromFile"},
      {key(savePartAsCommand), "exportShapeToFile"},
      {key(savePatchAsCommand), "exportPatchToFile"},
      {key(copyPivotPointToClipboard), "copyPivotPointToClipboard"},
      {key(exportColorToTextureCommand), "exportColorToTexture"},
      {key(saveTextureFile), "saveTextureFile"},
      {key(exportBvhCommand), "exportToBvh"},
      {key(toggleAutoCapture), "toggleAutoCapture"},
      {key(importAllNodesAbove), "importAllNodesAbove"},
      {key(importAllNodesReplacing), "importAllNodesReplacing"},
      {key(importAllNodesBelow), "importAllNodesBelow"},
      {key(importBuildNodesAbove), "importBuildNodesAbove"},
      {key(importBuildNodesReplacing), "importBuildNodesReplacing"},
      {key(importBuildNodesBelow), "importBuildNodesBelow"},
      {key(importAnimNodesAbove), "importAnimNodesAbove"},
      {key(importAnimNodesReplacing), "importAnimNodesReplacing"},
      {key(importAnimNodesBelow), "importAnimNodesBelow"},
      {key(generateRawStitchPolys), "generateRawStitchPolys"},
      {key(synchronizeCellsCommand), "synchronizeCells"},
      {key(rotateUv90Command), "rotateUV90"},
      {key(mirrorControlPointsCommand), "mirrorCtrlPoints"},
      {key(pasteControlPointsCommand), "pasteControlPoints"},
      {key(pasteControlPointsMirrorCommand), "pasteControlPointsMirror"},
      {key(setAllWeightsToOneCommand), "setAllWeightsToOne"},
      {key(flipPolarity), "flipPolarity"},
      {key(insideOutPatchCommand), "insideOutPatch"},
      {key(mirrorPatchesCommand), "mirrorPatches"},
      {key(unmirrorPatchesCommand), "unmirrorPatches"},
      {key(convertToCNames), "convertToCNames"},
      {key(toggleArtShown), "toggleArtShown"},
      {key(deleteNode), "deleteNode"},
      {key(fastBuild), "fastBuild"},
      {key(beamToTransform), "beamToTransform"},
      {key(linkIs), "linkIs"},
      {key(deleteElement), "deleteElement"},
      {key(pasteElementCommand<false, false, false>), "pasteElement(copy, before)"},
      {key(pasteElementCommand<true, false, false>), "pasteElement(move, before)"},
      {key(pasteElementCommand<false, true, false>), "pasteElement(copy, replace)"},
      {key(pasteElementCommand<true, true, false>), "pasteElement(move, replace)"},
      {key(pasteElementCommand<false, false, true>), "pasteElement(copy, after)"},
      {key(pasteElementCommand<true, false, true>), "pasteElement(move, after)"},
  };
  return names;
}

// Opens a scene text, selects a row, builds the menu for that row into built, and then either
// compares the menu's dump or runs one of its entries and checks the scene. The menu code works on
// globals (selected row, copied rows, picked element, change counters), so SetUp saves or resets
// them and TearDown puts them back for the next test.
class SceneTreeContextMenu : public SceneTreeTest {
 protected:
  // The base fixture is set up first, then the user interface is reset and the scene tree's
  // commands are installed. The counters are saved last, so what these steps do to them is already
  // part of the saved values.
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    installSceneTreeCommandItems();
    autoCapture = g_autoCapture;
    // With -1 no element is picked, and the menus come without the "element" branch; the test that
    // wants the branch sets an index itself.
    g_pickedElement = -1;
    changeCount = g_changeCount;
    savedChangeCount = g_savedChangeCount;
    changedSinceSnapshot = g_changedSinceSnapshot;
    g_changedSinceSnapshot = false;  // the entries' first change counts, whatever ran before
  }
  // Undoes in the reverse direction: the globals first, then the windows, and the base fixture
  // last.
  void TearDown() override {
    g_autoCapture = autoCapture;
    g_pickedElement = -1;
    // The slot node belongs to this test's scene, so it is let go before the base fixture is torn
    // down.
    g_menuSlotNode = nullptr;
    // Without this the next test's paste menus could show USE, copy and move entries for rows
    // copied here.
    copiedCount = copiedRowSpan = 0;
    viewDetached = 0;
    perspectiveView = false;  // "beam to" applies the viewpoint, perspective on
    g_changeCount = changeCount;
    g_savedChangeCount = savedChangeCount;
    g_changedSinceSnapshot = changedSinceSnapshot;
    closeMessageWindow();
    resetUserInterface();
    SceneTreeTest::TearDown();
  }
  // Writes the selected row and nothing else. The length of a multiple selection stays as it was,
  // so the tests of spans set multiSelectCount themselves.
  static void select(const char* name) { currentScene->selLine.value = rowNamed(name); }
  // A plain pointer to the node that the named row shows at this moment. Commands that convert or
  // replace a node put a new object in its place, so a test looks the name up again afterwards
  // instead of keeping the old pointer.
  static Node* named(const char* name) { return rowNode(rowNamed(name)); }
  // The text as the open scene, its models brought up to date as after a load.
  void openUpdated(const char* text) {
    // The models are updated first and the rows listed again after it, so that look-ups by name
    // read a list that matches the updated scene. The tests of mirrored pairs, shared builds and
    // flat parts depend on the update.
    open(text);
    updateSceneAfterLoad(*currentScene);
    rebuildSceneTreeList();
  }
  // Copies through the selection, which therefore ends up on the copied row. A caller has to
  // select the row it wants to paste at afterwards.
  static void copyRow(const char* name) {
    select(name);
    copySelectedRows();
  }
  // The menu built for the selected row, as a caption tree.
  std::string tree() {
    // A new Menu for each call, since the builder fills the menu it is given. References to items
    // or branches of the previous menu must not be used after this line.
    built = new Menu;
    buildSceneTreeMenu(*built);
    return menuTree(*built, commandNames());
  }
  // The top-level captions only, '|'-separated.
  std::string topCaptions() {
    // Called for its effect of filling built; the returned text is dropped. A test can therefore
    // call itemAt straight after topCaptions.
    tree();
    std::string text;
    for (const Ptr<MenuItem>& item : built->items)
      text += (text.empty() ? "" : "|") +
              (dynamic_cast<Seperator*>(item.get()) ? std::string("-") : std::string(item->caption.text()));
    return text;
  }
  // The item at the path of captions from the built menu.
  MenuItem& itemAt(std::initializer_list<const char*> path) {
    // Walks down one caption at a time. The path needs at least one caption, because the result is
    // dereferenced at the end.
    const Menu* menu = built.get();
    MenuItem* found = nullptr;
    for (const char* caption : path) {
      found = nullptr;
      for (const Ptr<MenuItem>& item : menu->items)
        if (item->caption == caption) {
          // The first match wins. Where a menu has the same caption twice, such as the two
          // "export" entries of a Morpher, the second cannot be reached this way.
          found = item.get();
          break;
        }
      // A missing caption ends the test with an exception, so a wrong path cannot pass as an entry
      // that did nothing.
      if (!found) throw std::string("no item ") + caption;
      // Going down happens for branches alone. After a plain entry the search stays in the same
      // menu, so a caption that follows a plain entry in a path is looked for beside it, not below
      // it.
      if (auto* branch = dynamic_cast<BranchMenuItem*>(found)) menu = branch->subMenu.get();
    }
    return *found;
  }
  // The scene as text, one root child after the other with nothing between them, which is why the
  // expected strings contain "}DEF". Each child gets its own writeVrml call, and the Scene node
  // itself is not written.
  std::string sceneText() {
    String out;
    for (const Ptr<Node>& child : currentScene->children.value) child->writeVrml(out, 1);
    return out.text();
  }

  // Holds the last menu built, so that the item references from itemAt stay good until the next
  // tree() call.
  Ptr<Menu> built;
  bool autoCapture = false;
  // The counters as they were at the end of SetUp. Besides restoring them, tests compare
  // g_changeCount with changeCount to see that a command marked the scene as modified.
  int changeCount = 0, savedChangeCount = 0;
  bool changedSinceSnapshot = false;
};

}  // namespace

namespace {

// The Scene has no parent, so its menu has no sibling or replace branches and no delete, and no
// slot node is set. What remains is the branch for its children field and the entries at the end.
TEST_F(SceneTreeContextMenu, TheScenesRowOffersItsFieldsNoDeleteAndEndsWithItsOwnEntries) {
  open("DEF g Group { children [ DEF t Transform { } ] }");
  // Row 0 is the Scene's own row.
  currentScene->selLine.value = 0;
  EXPECT_EQ(
      tree(),
      "paste [16x16@16,192]:\n"
      "  -\n"
      "  children:\n"
      "    new [16x16@464,128]:\n"
      "      (89 types) Anchor [16x16@384,96] -> newNodeIntoField(15,110) .. G_M_Vec3f [16x16@112,96] -> "
      "newNodeIntoField(15,237)\n"
      "    import [16x16@464,80]:\n"
      "      Anim nodes from file -> importAnimNodesFromFile\n"
      "      Anim nodes & recalc -> importAnimNodesAndRecalc\n"
      "      all nodes from file -> importAllNodesFromFile\n"
      "convert to C names -> convertToCNames\n"
      "optimize -> optimizeGroup\n"
      "-\n");
  EXPECT_FALSE(g_menuSlotNode);

  // Rows are numbered from 0 to count - 1, so count is the first number without a row.
  currentScene->selLine.value = sceneTreeRows.count;
  EXPECT_EQ(tree(), "") << "a row past the rows builds nothing";
}

// In the dump, the first number of an action goes with the field it edits. The sibling entries for
// t carry 2, the children field of its parent g, while the entries under "children" carry 9, the
// children field of t itself.
TEST_F(SceneTreeContextMenu, ANodeInAListOffersThreePositionsAndOneInASingleFieldOnlyReplace) {
  open("DEF g Group { children [ DEF t Transform { } DEF s Shape { geometry DEF b Box { } } ] }");
  select("t");
  EXPECT_EQ(
      tree(),
      "paste [16x16@16,192]:\n"
      "  sibling above [16x16@160,160]:\n"
      "    new [16x16@464,128]:\n"
      "      (89 types) Anchor [16x16@384,96] -> newSiblingAbove(2,110) .. G_M_Vec3f [16x16@112,96] -> "
      "newSiblingAbove(2,237)\n"
      "    import [16x16@464,80]:\n"
      "      all nodes from file -> importAllNodesAbove(2)\n"
      "      Anim nodes from file -> importAnimNodesAbove(2)\n"
      "  replace [16x16@352,128]:\n"
      "    new [16x16@464,128]:\n"
      "      (89 types) Anchor [16x16@384,96] -> newReplacing(2,110) .. G_M_Vec3f [16x16@112,96] -> "
      "newReplacing(2,237)\n"
      "    import [16x16@464,80]:\n"
      "      all nodes from file -> importAllNodesReplacing(2)\n"
      "      Anim nodes from file -> importAnimNodesReplacing(2)\n"
      "  sibling below [16x16@352,96]:\n"
      "    new [16x16@464,128]:\n"
      "      (89 types) Anchor [16x16@384,96] -> newSiblingBelow(2,110) .. G_M_Vec3f [16x16@112,96] -> "
      "newSiblingBelow(2,237)\n"
      "    import [16x16@464,80]:\n"
      "      all nodes from file -> importAllNodesBelow(2)\n"
      "      Anim nodes from file -> importAnimNodesBelow(2)\n"
      "  -\n"
      "  children:\n"
      "    new [16x16@464,128]:\n"
      "      (89 types) Anchor [16x16@384,96] -> newNodeIntoField(9,110) .. G_M_Vec3f [16x16@112,96] -> "
      "newNodeIntoField(9,237)\n"
      "    import [16x16@464,80]:\n"
      "      Anim nodes from file -> importAnimNodesFromFile\n"
      "      Anim nodes & recalc -> importAnimNodesAndRecalc\n"
      "      all nodes from file -> importAllNodesFromFile\n"
      "-\n"
      "delete [16x16@0,192] -> deleteNode\n"
      "-\n"
      "beam to -> beamToTransform\n"
      "convertToQuiltex -> convertGroupToModelCommand\n"
      "optimize -> optimizeGroup\n");
  // The slot is the place that holds the selected row, so its node is the parent: g for t here,
  // and s for b further down.
  EXPECT_EQ(g_menuSlotNode.get(), named("g"));
  // The geometry field holds one node, so there is nothing to put above or below b and "replace"
  // stands alone. The field also narrows the choice of new nodes, to 13 types against the 89 that
  // a children list takes.
  select("b");
  EXPECT_EQ(tree(),
            "paste [16x16@16,192]:\n"
            "  replace [16x16@352,128]:\n"
            "    new [16x16@464,128]:\n"
            "      (13 types) Box [16x16@96,176] -> newReplacing(1,113) .. Polyline2D [16x16@432,144] -> "
            "newReplacing(1,167)\n"
            "  -\n"
            "-\n"
            "delete [16x16@0,192] -> deleteNode\n"
            "-\n");
  EXPECT_EQ(g_menuSlotNode.get(), named("s"));
}

// The paste entries depend on the copied node and the target slot together. A node without a name
// cannot be referred to, so it gets no USE entry; a type that the slot does not take gets none of
// the three; and single fields can block USE, or new nodes and copies, for themselves.
TEST_F(SceneTreeContextMenu, TheCopiedNodeGivesUseCopyAndMoveEntriesWhereItsTypeIsAllowed) {
  open(
      "DEF g Group { children [ DEF t Transform { } Transform { } DEF s Shape { geometry DEF b Box { } } ] "
      "}\n"
      "DEF h Hair { strand [ DEF st Strand { } ] }\n"
      "DEF m Quiltex { skeleton [ DEF p Part { } ] } DEF a AnimByAnkle { pelvis USE p }\n");
  // One copied row pasted at one selected row: path leads to the branch to look at, and entries
  // lists the captions expected there, each followed by a bar.
  struct Case {
    const char* copied;  // nullptr: the unnamed Transform, the row after t
    const char* selected;
    std::initializer_list<const char*> path;
    std::string entries;
  };
  const Case cases[] = {
      {"t", "s", {"paste", "replace"}, "new|USE t|copy of|move|import|"},
      {nullptr, "s", {"paste", "replace"}, "new|copy of|move|import|"},
      {"b", "s", {"paste", "replace"}, "new|import|"},                // a Box is no child of a Group
      {"st", "st", {"paste", "sibling above"}, "new|copy of|move|"},  // the strand list blocks USE
      {"p", "a", {"paste", "pelvis"}, "USE p|"},                      // pelvis blocks new nodes and copies
  };
  for (const Case& c : cases) {
    if (c.copied) {
      copyRow(c.copied);
    } else {
      // The unnamed Transform cannot be found by name. It is the row right after t, because t is
      // empty and takes up a single row.
      currentScene->selLine.value = rowNamed("t") + 1;
      copySelectedRows();
    }
    // copyRow and the branch above left the selection on the copied row, so the target has to be
    // selected before the menu is built.
    select(c.selected);
    tree();
    // The cast is to a reference, so an entry that is no branch throws here instead of giving a
    // null pointer.
    const Menu& sub = *dynamic_cast<BranchMenuItem&>(itemAt(c.path)).subMenu;
    std::string captions;
    for (const Ptr<MenuItem>& item : sub.items) captions += std::string(item->caption.text()) + "|";
    EXPECT_EQ(captions, c.entries) << (c.copied ? c.copied : "unnamed") << " at " << c.selected;
  }
}

// The builder adds the scene's PROTO types to the node type lists of the fields while it fills the
// menu. Those lists are shared by later uses of the fields, so what was added has to come off
// again, also when the build fails half way.
TEST_F(SceneTreeContextMenu, ProtoTypesAreOfferedDuringTheBuildOnly) {
  open("PROTO Leaf [ ] { Group { } } DEF g Group { children [ DEF t Transform { } ] }");
  // A reference to the field's list itself, not a copy, so the counts read after the build show
  // what the build left behind.
  M_<int>& sceneTypes =
      currentScene->propertiesAt(currentScene->fieldIndex(&currentScene->children)).promptNode;
  Node& g = *named("g");
  M_<int>& groupTypes = g.propertiesAt(g.fieldIndex(&static_cast<Group&>(g).children)).promptNode;
  const int sceneCount = sceneTypes.count, groupCount = groupTypes.count;
  select("g");
  tree();
  // The PROTO type comes after the built-in ones, so the last entry is the one to look at, both
  // under "children" and under "sibling below".
  const Menu& types = *dynamic_cast<BranchMenuItem&>(itemAt({"paste", "children", "new"})).subMenu;
  const MenuItem& last = *types.items[unsigned(types.items.count - 1)];
  EXPECT_EQ(menuItemLine(last, commandNames()), "Leaf [16x16@336,160] -> newNodeIntoField(2,280)")
      << "a PROTO type with the PROTO instance's picture";
  const Menu& siblings = *dynamic_cast<BranchMenuItem&>(itemAt({"paste", "sibling below", "new"})).subMenu;
  EXPECT_STREQ(siblings.items[unsigned(siblings.items.count - 1)]->caption.text(), "Leaf");
  EXPECT_EQ(sceneTypes.count, sceneCount);
  EXPECT_EQ(groupTypes.count, groupCount);

  // A build that throws (a row whose parent does not hold it) leaves the lists as they were.
  select("t");
  // Row 0 is the Scene, whose children hold g but not t. The builder looks for t in its parent's
  // fields, does not find it and throws.
  sceneTreeRows.edit(currentScene->selLine.value).parentRow = 0;
  // A separate menu, so that built keeps the complete one from before while this one is left
  // partly filled.
  Menu menu;
  EXPECT_ANY_THROW(buildSceneTreeMenu(menu));
  EXPECT_EQ(sceneTypes.count, sceneCount);
  EXPECT_EQ(groupTypes.count, groupCount);
}

// Inside a PROTO's body, a field can be tied to a field of the PROTO's interface with IS. The
// second number of linkIs is the interface field's position counted from 0: kids is 0, fixed 1,
// addKids 2 and out 3, so the two entries offered are 0 and 2. The list of new nodes grows from 89
// to 90 types, with P itself as the last.
TEST_F(SceneTreeContextMenu, AFieldInsideAProtoOffersTheInterfaceFieldsItCanBeBoundTo) {
  open(
      "PROTO P [ exposedField MFNode kids [ ] field MFNode fixed [ ] eventIn MFNode addKids\n"
      "          eventOut SFNode out ] { DEF inner Group { } }");
  select("inner");
  tree();
  const Menu& children = *dynamic_cast<BranchMenuItem&>(itemAt({"paste", "children"})).subMenu;
  EXPECT_EQ(menuTree(children, commandNames()),
            "new [16x16@464,128]:\n"
            "  (90 types) Anchor [16x16@384,96] -> newNodeIntoField(2,110) .. P [16x16@336,160] -> "
            "newNodeIntoField(2,280)\n"
            "IS P:\n"
            "  kids -> linkIs(2,0)\n"
            "  addKids -> linkIs(2,2)\n"
            "import [16x16@464,80]:\n"
            "  Anim nodes from file -> importAnimNodesFromFile\n"
            "  Anim nodes & recalc -> importAnimNodesAndRecalc\n"
            "  all nodes from file -> importAllNodesFromFile\n")
      << "the same access (kids) or the same writability (addKids); not a plain field nor another type";
}

// The element branch depends on the picked index and its paste part on the copied node, so the
// menu is built twice, before and after copying g.
TEST_F(SceneTreeContextMenu, APickedElementAddsTheElementBranchToEachField) {
  open("DEF g Group { }");
  select("g");
  // The group is empty, so index 0 has no node behind it. The branch appears for the picked index
  // alone.
  g_pickedElement = 0;
  tree();
  const Menu& uncopied = *dynamic_cast<BranchMenuItem&>(itemAt({"paste", "children", "element"})).subMenu;
  EXPECT_EQ(menuTree(uncopied, commandNames()),
            "copy (Ctrl C) [16x16@176,176] -> remember\n"
            "-\n"
            "delete [16x16@0,192] -> deleteElement\n")
      << "paste only once a node of the type is copied";
  // Copies the selected row, which is g. A Group may be a child of a Group, so from here on the
  // paste entries are there.
  remember();
  tree();
  const Menu& children = *dynamic_cast<BranchMenuItem&>(itemAt({"paste", "children"})).subMenu;
  // "USE g" is offered for g's own children although it would make a cycle. The menu goes by the
  // type; the refusal comes when the entry is run, as the test of the paste entries shows.
  EXPECT_EQ(menuTree(children, commandNames()),
            "new [16x16@464,128]:\n"
            "  (89 types) Anchor [16x16@384,96] -> newNodeIntoField(2,110) .. G_M_Vec3f [16x16@112,96] -> "
            "newNodeIntoField(2,237)\n"
            "USE g -> useIntoField(2)\n"
            "copy of -> copyIntoField(2)\n"
            "move -> moveIntoField(2)\n"
            "element:\n"
            "  copy (Ctrl C) [16x16@176,176] -> remember\n"
            "  paste [16x16@16,192]:\n"
            "    insert before:\n"
            "      copy of -> pasteElement(copy, before)\n"
            "      move -> pasteElement(move, before)\n"
            "    replace:\n"
            "      copy of -> pasteElement(copy, replace)\n"
            "      move -> pasteElement(move, replace)\n"
            "    insert after:\n"
            "      copy of -> pasteElement(copy, after)\n"
            "      move -> pasteElement(move, after)\n"
            "  -\n"
            "  delete [16x16@0,192] -> deleteElement\n"
            "import [16x16@464,80]:\n"
            "  Anim nodes from file -> importAnimNodesFromFile\n"
            "  Anim nodes & recalc -> importAnimNodesAndRecalc\n"
            "  all nodes from file -> importAllNodesFromFile\n");
}

}  // namespace

namespace {

// The entries after "paste", "delete" and their separators, for a node of each class.
TEST_F(SceneTreeContextMenu, EachNodeClassAddsItsOwnEntries) {
  // One node for each kind of menu. The two root patches differ in their knots: ints has order 3
  // with one single inner knot in u and a doubled one in v, and is expected to offer "1 U mid
  // points" and "0 V mid points". The patch cubic has order 4 both ways and is expected to offer
  // neither entry.
  open(
      "DEF m Quiltex {\n"
      "  skeleton [ DEF p Part { effect DEF te TextureEffect { } morpher [ DEF mo Morpher { } ] }\n"
      "             DEF ip ImmediatePart { } ]\n"
      "  build [ DEF st Stem { } DEF nl NurbsLathe { } DEF bx BoxBuild { } DEF gb GroupBuild { }\n"
      "          DEF h Hair { lock [ DEF hp NurbsPatch { } ] } ]\n"
      "}\n"
      "DEF cp Quiltex { animCP TRUE skeleton [ DEF pc Part { } ] }\n"
      "DEF vp Viewpoint { } DEF mf MidiFormant { }\n"
      "DEF ints NurbsPatch { uKnot [0 0 0 1 2 2 2] vKnot [0 0 0 0.5 0.5 1 1 1] order 3 3 }\n"
      "DEF cubic NurbsPatch { uKnot [0 0 0 0 0.5 0.5 0.5 1 1 1 1] vKnot [0 0 0 0 1 1 1 1] order 4 4 }\n"
      "DEF an Anim { } DEF pi PositionInterpolator { } DEF nt NurbsTrack { }\n"
      "DEF sh Shape { geometry DEF ifs IndexedFaceSet { } } DEF tr Transform { } DEF gr Group { }\n"
      "DEF hu HAnimHumanoid { } DEF ts TimeSensor { } DEF ra RotAccelerator { } DEF ec ECLathe { }\n");
  // The caption of the Anim's last entry depends on this flag: "enable" while it is off, "disable"
  // while it is on, which is checked at the end.
  g_autoCapture = false;
  // The entries after "paste|-|delete|-|".
  const std::pair<const char*, std::string> cases[] = {
      {"p",
       "hide|hide & descendants|unselect track|unselect track & descendants|select track exclusive|select "
       "model tracks|select model tracks exclusive|select all scene tracks|-|clear obscure ownership|clear "
       "ownership|paste to poly map|mirror poly map coords|add mirror half poly map|delete mirror poly "
       "map|-|export|convert"},
      {"pc",
       "hide|hide & descendants|unselect track|unselect track & descendants|select track exclusive|select "
       "model tracks|select model tracks exclusive|select all scene tracks|-|clear obscure ownership|clear "
       "ownership|paste to poly map|mirror poly map coords|add mirror half poly map|delete mirror poly "
       "map|-|export|import|convert"},
      {"ip",
       "hide|hide & descendants|unselect track|unselect track & descendants|select track exclusive|select "
       "model tracks|select model tracks exclusive|select all scene tracks|-|clear obscure ownership|clear "
       "ownership|paste to poly map|mirror poly map coords|add mirror half poly map|delete mirror poly "
       "map|-|import|export|convert|convert poly map"},
      {"mo", "import|export|export"},
      {"te", "save texture file"},
      {"m",
       "compile build transform|scale rotation translation|import build nodes|import pivotPoints|import "
       "pivotPoint distances|create lathes from pivotPoints|convert pivot points to translations|convert "
       "translations to pivot points|untick ik fields|convert all|convert to color patches|generate raw "
       "stitch polys|unselect track|unselect track & descendants|select track exclusive"},
      {"st",
       "store generated poly map|paste to poly map|copy color to poly map|export color to texture|delete "
       "poly map|delete mirror poly map|synchronize cells"},
      {"nl",
       "convert to patch|convert to bendy|flip polarity|fast build|full build|show cages|hide cages|add "
       "selected patches|mirror patches|unmirror patches"},
      {"bx",
       "convert to patch|fast build|full build|show cages|hide cages|add selected patches|mirror "
       "patches|unmirror patches"},
      {"gb",
       "fast build|full build|show cages|hide cages|add selected patches|mirror patches|unmirror patches"},
      {"hp",
       "repeat lock map|auto length strands|merge locks|add regions|paste border & region|select locks from "
       "regions|delete strands in sel regions|seed strands in sel regions|connect lock to sel regions|split "
       "lock|cut lock|insert strand points|insert lock|ringlet generator|mirror lock|thinner|-|import|export|convert "
       "to subdiv|1 U mid points|1 V mid points|rotate UV 90|rotate control staves|mirror control "
       "points|calc lathe weights|paste control points|paste control points mirror|set all weights to 1|flip "
       "polarity|inside out|clear ownership"},
      {"vp", "neutral|unselect track|select track exclusive|clac lookAt"},
      {"mf", "change formant key"},
      {"ints",
       "import|export|convert to subdiv|1 U mid points|0 V mid points|rotate UV 90|rotate control "
       "staves|mirror control points|calc lathe weights|paste control points|paste control points mirror|set "
       "all weights to 1|flip polarity|inside out|clear ownership"},
      {"cubic",
       "import|export|convert to subdiv|rotate UV 90|rotate control staves|mirror control points|calc lathe "
       "weights|paste control points|paste control points mirror|set all weights to 1|flip polarity|inside "
       "out|clear ownership"},
      {"an",
       "output screenshot movie|output povray movie|output batch file|output coord interpolator|reduce "
       "captured poses|export to bvh|set period from video|enable auto capture"},
      {"pi", "convert to NurbsTrack"},
      {"nt", "new curve segment"},
      {"sh", "convertToQuiltex"},
      {"ifs", "import"},
      {"tr", "beam to|convertToQuiltex|optimize"},
      {"gr", "convertToQuiltex|optimize"},
      {"hu", "convertToQuiltex"},
      {"ts", "convertToAnim"},
      {"ra", "calculate acceleration for return"},
      {"ec", "stretchCurve"},
  };
  // Every class here shares the same four captions at the front, so the table leaves them out and
  // they are put before the expected text at this point.
  for (const auto& [name, entries] : cases) {
    select(name);
    EXPECT_EQ(topCaptions(), "paste|-|delete|-|" + entries) << name;
  }

  // What follows the node's state: a hidden part, tracks not selected, auto capture on, an open
  // animation panel.
  select("p");
  auto& part = static_cast<Art&>(*named("p"));
  tree();
  EXPECT_EQ(menuItemLine(itemAt({"hide"}), commandNames()), "hide [13x3@413,12] -> toggleArtShown");
  // The fields are set directly, without the commands. The menu reads them while it is built, so
  // the change shows from the next build on.
  part.show = false;
  part.track.value = false;
  // The first 90 characters reach into "select track exclusive", just far enough to show that
  // "hide" has become "show" and "unselect" has become "select". The call also builds the menu
  // that the next check looks into.
  EXPECT_EQ(topCaptions().substr(0, 90),
            "paste|-|delete|-|show|show & descendants|select track|select track & descendants|select tr");
  EXPECT_EQ(menuItemLine(itemAt({"show"}), commandNames()), "show [16x16@0,96] -> toggleArtShown")
      << "the Part type's own picture";
  g_autoCapture = true;
  select("an");
  tree();
  EXPECT_EQ(menuItemLine(itemAt({"disable auto capture"}), commandNames()),
            "disable auto capture -> toggleAutoCapture");
  // An open panel that shows an Anim adds "capture IK points" to the menu of a part. The panel
  // must be in the window stack as well as show the node, so it is put on top first.
  Ptr<ControlPanel> panel = new ControlPanel;
  showWindowOnTop(panel.get());
  panel->showNode(named("an"));
  select("p");
  const std::string withPanel = topCaptions();
  EXPECT_NE(withPanel.find("|clear ownership|capture IK points|-|export"), std::string::npos) << withPanel;
  // Lays the panel out for no node before TearDown starts on the windows and the scene that holds
  // the Anim.
  panel->layoutNode(nullptr);
}

}  // namespace

namespace {

// The edits build on each other: each expected text contains the results of the steps before it,
// so the steps cannot be reordered or taken out one by one.
TEST_F(SceneTreeContextMenu, ChoosingAPasteEntryMakesItsEditAndACycleIsRefused) {
  open("DEF g Group { children [ DEF t Transform { } DEF s Shape { } ] } DEF k Group { }");
  // Selects, builds the menu and runs the entry at the path, then returns the scene's text. The
  // selection moves to the given row, so a node to be pasted has to be copied before the call.
  auto choose = [this](const char* selected, std::initializer_list<const char*> path) {
    select(selected);
    tree();
    itemAt(path).act();
    return sceneText();
  };
  EXPECT_EQ(choose("t", {"paste", "sibling below", "new", "Group"}),
            "DEF g Group{\nchildren [\nDEF t Transform{\n}\nGroup{\n}\nDEF s Shape{\n}\n]\n}DEF k Group{\n}");
  copyRow("t");
  // The copy that takes the place of s is written as a plain Transform: a copy does not keep the
  // DEF name, which would otherwise stand for two nodes.
  EXPECT_EQ(choose("s", {"paste", "replace", "copy of"}),
            "DEF g Group{\nchildren [\nDEF t Transform{\n}\nGroup{\n}\nTransform{\n}\n]\n}DEF k Group{\n}");
  copyRow("t");
  // Both places show the same node t, yet k writes it out in full with DEF, because sceneText
  // writes each root child in a call of its own. Once k has moved into g, below, both places are
  // in one call and the second becomes "USE t".
  EXPECT_EQ(choose("k", {"paste", "children", "USE t"}),
            "DEF g Group{\nchildren [\nDEF t Transform{\n}\nGroup{\n}\nTransform{\n}\n]\n}"
            "DEF k Group{\nchildren DEF t Transform{\n}\n}");
  copyRow("k");
  // The move takes k out of the root and puts it before t. The first place where t is written is
  // now inside k, so the old entry in g's list turns into the USE.
  EXPECT_EQ(choose("t", {"paste", "sibling above", "move"}),
            "DEF g Group{\nchildren [\nDEF k Group{\nchildren DEF t Transform{\n}\n}\nUSE t "
            "\nGroup{\n}\nTransform{\n}\n]\n}");

  // k into its own child, and k's USE into its own field: refused, nothing changes.
  const std::string before = sceneText();
  copyRow("k");
  // The row below k is t, k's child. A sibling of t would lie in k's children, so moving k there
  // would put it inside itself.
  const int row = rowNamed("k") + 1;
  currentScene->selLine.value = row;
  tree();
  itemAt({"paste", "sibling below", "move"}).act();
  EXPECT_EQ(sceneText(), before);
  ASSERT_TRUE(currentMessageWin);
  EXPECT_STREQ(currentMessageWin->text.text(), "A node cannot be placed inside itself.");
  // Closed so that the window found after the second attempt is known to come from that attempt.
  closeMessageWindow();
  copyRow("k");
  EXPECT_EQ(choose("k", {"paste", "children", "USE k"}), before);
  EXPECT_TRUE(currentMessageWin);
}

// Runs entries of three kinds of node and looks at their effect: on the view, on nothing, and on
// the structure of the scene.
TEST_F(SceneTreeContextMenu, TheMenusOwnCommandsAndTheEntriesNotBuiltYet) {
  open(
      "DEF vp Viewpoint { orientation 0 1 0 1.5 }\n"
      "DEF g Group { children [ Group { children [ DEF s Shape { geometry DEF ifs IndexedFaceSet { } } ] } ] "
      "}\n");
  select("vp");
  tree();
  itemAt({"neutral"}).act();
  // "neutral" acts on the view, not on the node: the Viewpoint is still written with orientation 0
  // 1 0 1.5 at the end of the test.
  EXPECT_TRUE(viewDetached);

  const std::string before = sceneText();
  select("ifs");
  tree();
  itemAt({"import", "IndexedFaceSet from file"}).act();
  EXPECT_EQ(sceneText(), before) << "does nothing";
  select("g");
  tree();
  itemAt({"optimize"}).act();
  EXPECT_EQ(sceneText(),
            "DEF vp Viewpoint{\norientation 0 1 0 1.5\n}"
            "DEF g Group{\nchildren DEF s Shape{\ngeometry DEF ifs IndexedFaceSet{\n}\n}\n}")
      << "the inner Group gives way to its children";
}

}  // namespace

namespace {

// Looks the field up by name, so one helper serves parts, models and viewpoints, whose classes
// differ. The node must have a single bool field called track.
bool trackOf(Node* node) {
  return typedField<bool, Single>(node, "track")->value;
}

// The effect of "select track exclusive" depends on the selected node. On a part it leaves on that
// part and its model and turns off other parts, models and viewpoints; on a model it turns the
// other models off and leaves the flags of their parts alone.
TEST_F(SceneTreeContextMenu, TrackEntriesSetTheFlagsOfPartsModelsAndViewpoints) {
  openUpdated(
      "DEF m Quiltex { skeleton [ DEF a Part { part [ DEF b Part { } ] } DEF c Part { } ] }\n"
      "DEF n Quiltex { skeleton [ DEF q Part { track FALSE } ] }\n"
      "DEF vp Viewpoint { }\n");
  select("a");
  tree();
  // With a selected, a and its model m stay on. Its child b goes off too, so "exclusive" does not
  // include descendants.
  itemAt({"select track exclusive"}).act();
  const struct {
    const char* name;
    bool track;
  } exclusive[] = {{"m", true},  {"a", true},  {"b", false}, {"c", false},
                   {"n", false}, {"q", false}, {"vp", false}};
  for (const auto& e : exclusive) EXPECT_EQ(trackOf(named(e.name)), e.track) << e.name;

  tree();
  // Also turns on q, which the scene text started with FALSE.
  itemAt({"select all scene tracks"}).act();
  for (const char* name : {"m", "a", "b", "c", "n", "q", "vp"}) EXPECT_TRUE(trackOf(named(name))) << name;

  // The selection is still on a, but the menu has to be built again: the captions follow the flag,
  // which was just changed.
  tree();
  itemAt({"unselect track & descendants"}).act();
  EXPECT_FALSE(trackOf(named("a")));
  EXPECT_FALSE(trackOf(named("b")));
  EXPECT_TRUE(trackOf(named("c"))) << "a sibling is no descendant";
  select("vp");
  tree();
  itemAt({"unselect track"}).act();
  EXPECT_FALSE(trackOf(named("vp")));
  select("n");
  tree();
  // All of m's flags except those of a and b are still on from "select all scene tracks", so m
  // going off and c staying on both come from this command.
  itemAt({"select track exclusive"}).act();
  EXPECT_TRUE(trackOf(named("n")));
  EXPECT_FALSE(trackOf(named("m")));
  EXPECT_TRUE(trackOf(named("c"))) << "parts of other models keep their flags";
}

// A part's show flag is its own: hiding a leaves b's flag as it was. The entries with "&
// descendants" write the flag of the whole subtree, whatever the values were before.
TEST_F(SceneTreeContextMenu, HideLeavesChildrenShownAndTheDescendantEntryCoversTheSubtree) {
  openUpdated("DEF m Quiltex { skeleton [ DEF a Part { part [ DEF b Part { } ] } ] }\n");
  auto& a = static_cast<Art&>(*named("a"));
  auto& b = static_cast<Art&>(*named("b"));
  select("a");
  tree();
  itemAt({"hide"}).act();
  EXPECT_FALSE(a.show);
  EXPECT_TRUE(b.show);
  // Sets up a hidden child under a hidden parent, the case where showing the parent alone would
  // leave the child hidden.
  b.show = false;
  a.show = false;
  // The caption is "show" or "hide" depending on the flag, so after each change the menu is built
  // again before the next entry is looked up.
  tree();
  itemAt({"show & descendants"}).act();
  EXPECT_TRUE(a.show);
  EXPECT_TRUE(b.show) << "a child hidden before shows too";
  tree();
  itemAt({"hide & descendants"}).act();
  EXPECT_FALSE(b.show);
}

// Both commands work on the model's build list from the selected entry to the end. With j1, t and
// j2 at positions 0, 1 and 2, "fast build" on t turns off 1 and 2, and "full build" on j1 turns on
// 0 to 2.
TEST_F(SceneTreeContextMenu, FastAndFullBuildSwitchTheJoinsFromTheSelectedBuildOn) {
  openUpdated(
      "DEF m Quiltex { build [ DEF j1 JoinVertex { in TRUE } DEF t TransferBCyl { }\n"
      "                        DEF j2 JoinVertex { in TRUE } ] }\n"
      "DEF o Quiltex { build [ DEF k JoinVertex { in TRUE } ] }\n");
  // Reads the flag by field name, since the builds are of different classes, and looks the row up
  // anew for each call.
  auto in = [this](const char* name) { return typedField<bool, Single>(named(name), "in")->value; };
  select("t");
  tree();
  itemAt({"fast build"}).act();
  EXPECT_TRUE(in("j1")) << "builds above the selected one stay";
  EXPECT_FALSE(in("t"));
  EXPECT_FALSE(in("j2"));
  EXPECT_TRUE(in("k")) << "another model's builds stay";
  select("j1");
  tree();
  itemAt({"full build"}).act();
  for (const char* name : {"j1", "t", "j2"}) EXPECT_TRUE(in(name)) << name;
}

// The view centre is the negated translation: 1 2 3 gives -1 -2 -3. The rotation and the scale in
// the scene text are there to show that they do not enter into it.
TEST_F(SceneTreeContextMenu, BeamToLooksAtTheTransformsTranslation) {
  open("DEF tr Transform { translation 1 2 3 rotation 0 1 0 1 scale 2 2 2 }\n");
  const float distance = viewDistance;
  // Set to g_eyeDistance for the command, so that the centre comes out as the plain negative; the
  // old distance is put back before the checks.
  viewDistance = g_eyeDistance;
  select("tr");
  tree();
  itemAt({"beam to"}).act();
  viewDistance = distance;
  EXPECT_FLOAT_EQ(currentScene->viewCenter.x, -1);
  EXPECT_FLOAT_EQ(currentScene->viewCenter.y, -2);
  EXPECT_FLOAT_EQ(currentScene->viewCenter.z, -3);
}

// Deleting: the whole span goes or nothing does; a part that a USE row shows elsewhere is refused.
TEST_F(SceneTreeContextMenu, DeleteRemovesTheSpanOrRefusesAPartUsedElsewhere) {
  // The part b is shown twice: in the skeleton and, through USE, below c. That second row decides
  // what may be deleted.
  openUpdated(
      "DEF m Quiltex { skeleton [ DEF a Part { } DEF b Part { } DEF c Part { part [ USE b ] } DEF d Part { } "
      "] "
      "}\n");
  auto& model = static_cast<Quiltex&>(*named("m"));
  // Catches the message boxes so that the test can read them and no box waits for a click. The
  // previous sink is put back at the end.
  RecordingMessageSink messages;
  MessageSink* saved = setMessageSink(&messages);
  select("a");
  // The span is a, b and c. It is refused because of b, even though c, which uses b, is in the
  // span as well.
  multiSelectCount = 3;
  tree();
  itemAt({"delete"}).act();
  ASSERT_EQ(messages.requests().size(), 1u);
  // rfind with position 0 can match at the start alone, so this checks how the message begins and
  // leaves the rest open.
  EXPECT_EQ(messages.requests()[0].text.rfind("Can not delete Part/s, USEd elsewhere.", 0), 0u);
  EXPECT_EQ(model.skeleton.value.count, 4) << "none of the span goes";

  // The USE row itself goes, and then b may go.
  currentScene->selLine.value = rowNamed("c") + 1;
  ASSERT_TRUE(sceneTreeRows[unsigned(currentScene->selLine.value)].repeat);
  multiSelectCount = 1;
  deleteNode();
  EXPECT_EQ(static_cast<Art&>(*named("c")).part.value.count, 0);
  EXPECT_EQ(messages.requests().size(), 1u) << "the USE row goes without a question";
  // With the reference gone, a and b go together, and c and d are left.
  select("a");
  multiSelectCount = 2;
  deleteNode();
  ASSERT_EQ(model.skeleton.value.count, 2);
  EXPECT_EQ(model.skeleton.value[0]->name, "c");

  select("c");
  multiSelectCount = 5;
  // Two parts are left from c on, so a span of five runs past the end. What is thrown is a pointer
  // to the list, hence the pointer type in the check.
  EXPECT_THROW(deleteNodesAtRow(currentScene->selLine.value, 5), M_<Ptr<Node>>*)
      << "a span past the field's end throws before anything changes";
  EXPECT_EQ(model.skeleton.value.count, 2);
  multiSelectCount = 1;
  const int rows = sceneTreeRows.count;
  deleteNodesAtRow(0, 1);
  EXPECT_EQ(sceneTreeRows.count, rows) << "the Scene's row is never deleted";
  setMessageSink(saved);
}

// Deleting a single part of a left and right pair takes both and moves the selection to the
// parent, since the selected row is gone. With a longer span, exactly the selected rows go.
TEST_F(SceneTreeContextMenu, DeletingOneOfAMirroredPairTakesThePartnerAndSelectsTheParent) {
  openUpdated(
      "DEF m Quiltex { skeleton [ DEF body Part { part [ DEF lArm Part { } DEF rArm Part { } ] } ] }\n");
  auto& body = static_cast<Art&>(*named("body"));
  auto& left = static_cast<Art&>(*named("lArm"));
  // The pairing is made while the model is updated, so the scene has to be opened with
  // openUpdated.
  ASSERT_EQ(left.mirrorPartner, named("rArm")) << "the model pairs the arms";
  select("lArm");
  deleteNode();
  EXPECT_EQ(body.part.value.count, 0);
  EXPECT_EQ(currentScene->selLine.value, rowNamed("body"));

  // A second scene takes the place of the first, so body and left must not be used from here on;
  // body2 is looked up in the new one.
  openUpdated(
      "DEF m Quiltex { skeleton [ DEF body Part { part [ DEF lArm Part { } DEF x Part { } DEF rArm Part { } "
      "] } ] }\n");
  ASSERT_TRUE(static_cast<Art&>(*named("lArm")).mirrorPartner);
  auto& body2 = static_cast<Art&>(*named("body"));
  select("lArm");
  // The span covers lArm and x. Its partner rArm lies outside and stays, the one part left.
  multiSelectCount = 2;
  deleteNode();
  ASSERT_EQ(body2.part.value.count, 1) << "a span of two takes no partner along";
  EXPECT_EQ(body2.part.value[0]->name, "rArm");
}

}  // namespace

namespace {

// Name and type of the parts directly in the skeleton field, in their order, each followed by a
// space. Nested parts do not appear, so a whole tree under one root gives a single entry.
std::string skeletonTypes(Quiltex& model) {
  std::string text;
  for (const Ptr<Node>& part : model.skeleton.value)
    text += std::string(part->name.text()) + ":" + nodeTypeNames[unsigned(part->typeId())].text() + " ";
  return text;
}

// A Part becomes an ImmediatePart together with every part that shared a build with it, and the
// builds go; an ImmediatePart becomes a Part again in its place.
TEST_F(SceneTreeContextMenu, ConvertTurnsPartsIntoImmediatePartsAndBack) {
  // The build dp uses p and q, which ties them together; r has no build in common with them.
  openUpdated(
      "DEF m Quiltex { skeleton [ DEF p Part { } DEF q Part { } DEF r Part { } ]\n"
      "  build [ DEF dp DelPlane { part [ USE p USE q ] } ] }\n");
  auto& model = static_cast<Quiltex&>(*named("m"));
  select("p");
  tree();
  itemAt({"convert"}).act();
  // Choosing "convert" on p takes q along through dp, while r stays a Part.
  EXPECT_EQ(skeletonTypes(model), "p:ImmediatePart q:ImmediatePart r:Part ");
  EXPECT_EQ(model.build.value.count, 0) << "the build that shaped them goes";
  // The model keeps a flat list of its parts besides the tree. It has to hold the new objects, and
  // these have to point back to their model.
  EXPECT_EQ(model.flatParts.count, 3);
  EXPECT_EQ(model.flatParts[0]->model, &model);

  select("q");
  tree();
  // In this direction one part is converted by itself: p stays an ImmediatePart, as no build links
  // the two any longer.
  itemAt({"convert"}).act();
  EXPECT_EQ(skeletonTypes(model), "p:ImmediatePart q:Part r:Part ");
  EXPECT_EQ(selectedNodeIfAny(), model.skeleton.value[1].get()) << "the new Part is selected";

  select("m");
  tree();
  itemAt({"convert all"}).act();
  EXPECT_EQ(skeletonTypes(model), "p:ImmediatePart q:ImmediatePart r:ImmediatePart ");
  // The way back for the whole model, called directly while m is still selected.
  convertAllImmediatePartsOfModel();
  EXPECT_EQ(skeletonTypes(model), "p:Part q:Part r:Part ");
}

}  // namespace

namespace {

// Shift+Down adds the next sibling to the span (never past the last) and scrolls so that the span's
// end shows; Shift+Up takes one off and brings the last row of a span taller than the window to the
// top.
TEST_F(SceneTreeContextMenu, ShiftDownAndUpGrowAndShrinkTheSpanAndScrollTheTree) {
  // Each of the four groups has one child and takes two rows, so a span of n siblings covers 2n
  // rows. With the Scene in row 0 and g in row 1, a starts at row 2.
  open(
      "DEF g Group { children [ DEF a Group { children Shape { } } DEF b Group { children Shape { } }\n"
      "  DEF c Group { children Shape { } } DEF d Group { children Shape { } } ] }\n");
  sceneTreeWindow = new SceneTree;
  // The height is 25 plus five rows of 16, which makes 105, the limit that the scroll values below
  // are worked out from.
  sceneTreeWindow->resize(300, 25 + 16 * 5);
  ASSERT_EQ(sceneTreeWindow->rowsPerPage, 5);
  select("a");
  shrinkTreeSelection();
  EXPECT_EQ(multiSelectCount, 1) << "a span of one stays";

  // Growing to three siblings ends at (6 + 2) x 16 + 35 = 163, which is 58 over 105 and needs four
  // rows of scrolling. Four siblings end at 195, 90 over, and need six. When shrinking to three,
  // the span covers rows 2 to 7, so row 7 comes to the top. Shrinking to two leaves four rows,
  // which fit the window, and the scroll stays at 7.
  const struct {
    void (*key)();
    int count, rows, scroll;
  } steps[] = {
      {extendTreeSelection, 2, 4, 2},  // the span ends at (4 + 2) x 16 + 35 = 131 > 105: two rows down
      {extendTreeSelection, 3, 6, 4}, {extendTreeSelection, 4, 8, 6},
      {extendTreeSelection, 4, 8, 6},  // no fifth sibling
      {shrinkTreeSelection, 3, 6, 7},  // six rows do not fit: the span's last row comes to the top
      {shrinkTreeSelection, 2, 4, 7},
  };
  for (const auto& step : steps) {
    step.key();
    EXPECT_EQ(multiSelectCount, step.count);
    EXPECT_EQ(multiSelectRows, step.rows);
    EXPECT_EQ(currentScene->scroll.value, step.scroll) << step.count;
  }
  // The window was made for this test and stored in a global, so it is let go here before
  // TearDown.
  sceneTreeWindow.release();
}

// A routed clock becomes an Anim in its place whose onFrame lines replace its routes; its
// interpolator then becomes a NurbsTrack through the curve midpoints, and the lines follow it.
TEST_F(SceneTreeContextMenu, ConvertToAnimAndToNurbsTrackKeepTheAnimationPlaying) {
  // The clock drives the path and the path moves the head, through two routes. Both conversions
  // have to carry this chain over.
  open(
      "DEF Clock TimeSensor { loop TRUE cycleInterval 4 }\n"
      "DEF Path PositionInterpolator { key [0 0.5 1] keyValue [0 0 0, 0 2 0, 2 2 0] }\n"
      "DEF Head Transform { }\n"
      "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
      "ROUTE Path.value_changed TO Head.set_translation\n");
  select("Clock");
  tree();
  itemAt({"convertToAnim"}).act();
  // Three root nodes become two, because the interpolator moves from the root into the Anim's
  // children.
  ASSERT_EQ(currentScene->children.value.count, 2);
  auto* anim = dynamic_cast<Anim*>(currentScene->children.value[0u].get());
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->name, "Clock");
  EXPECT_EQ(rowNode(currentScene->selLine.value), anim) << "the Anim is selected";
  ASSERT_EQ(anim->children.value.count, 1);
  EXPECT_EQ(anim->children.value[0u]->name, "Path");
  auto* onFrame = dynamic_cast<Function*>(anim->onFrame.value.get());
  ASSERT_TRUE(onFrame && onFrame->compiled);
  // The routes have to go along with the clock, since the onFrame function now does their work.
  EXPECT_EQ(sceneText().find("ROUTE"), std::string::npos) << sceneText();
  EXPECT_GT(g_changeCount, changeCount);

  select("Path");
  tree();
  itemAt({"convert to NurbsTrack"}).act();
  auto* track = dynamic_cast<NurbsTrack*>(anim->children.value[0u].get());
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->name, "Path");
  // The three keys stay, and the midpoint of each neighbouring pair is put between them: 0 0 0 and
  // 0 2 0 give 0 1 0, and 0 2 0 and 2 2 0 give 1 2 0. Three keys thus make five points.
  const M_<Vec3<float>> expected{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}};
  EXPECT_EQ(track->keyValue.value, expected);
  // Two curve segments of three points each. They share the middle key, so 3 + 3 - 1 gives the
  // five points above.
  EXPECT_EQ(track->dim.value, (M_<int>{3, 3}));
  String text;
  onFrame->writeVrml(text, 1);
  // Read through the pointer taken before the second conversion: the Function stays the same
  // object and its lines are rewritten for the fields of the track, frame and pos.
  EXPECT_STREQ(text.text(), "void onFrame(float v){\nPath.frame = v;\nHead.translation = Path.pos;\n}\n");
  EXPECT_TRUE(onFrame->compiled);
}

}  // namespace

namespace {

// Points 0 to 8 of the 3 x 3 patch run row by row, so 0, 2, 8 and 6 are the corners, 1 lies on an
// edge and 4 is the centre. Each part owns 1, 0 and 4. The command drops 1 and 4, which the cage
// places as edge and centre, and keeps the corner 0.
TEST_F(SceneTreeContextMenu, ClearObscureOwnershipDropsThePointsTheCagePlacesFromEveryPart) {
  open(
      "DEF m Quiltex { skeleton [ DEF a ImmediatePart { part [ DEF b ImmediatePart { } ] } ]\n"
      "  build [ DEF np NurbsPatch { dim 3 3 order 3 3 uKnot [0 0 0 1 1 1] vKnot [0 0 0 1 1 1]\n"
      "    point [0 0 0, 1 0 0, 2 0 0, 0 1 0, 1 1 0, 2 1 0, 0 2 0, 1 2 0, 2 2 0]\n"
      "    weight [1 1 1 1 1 1 1 1 1] } ] }\n");
  updateSceneAfterLoad(*currentScene);
  rebuildSceneTreeList();
  auto* patch = dynamic_cast<NurbsPatch*>(rowNode(rowNamed("np")));
  auto* model = dynamic_cast<Quiltex*>(rowNode(rowNamed("m")));
  ASSERT_TRUE(patch && model);
  // The table is emptied and filled by hand after the update, so the test knows exactly which
  // points it lists.
  model->cageTable.resize(0);
  for (int corner : {0, 2, 8, 6}) model->cageTable.append(CtrlPolyPoint{patch, uint16_t(corner), 4});
  model->cageTable.append(CtrlPolyPoint{patch, 1, 1});  // an edge point
  // Fills the places of the other three edges, so that the centre comes ninth, after four corners
  // and four edges.
  for (int k = 0; k < 3; ++k) model->cageTable.append(CtrlPolyPoint{});
  model->cageTable.append(CtrlPolyPoint{patch, 4, 1});  // the centre
  Art& a = *asPart(rowNode(rowNamed("a")));
  Art& b = *asPart(rowNode(rowNamed("b")));
  for (Art* owner : {&a, &b})
    for (int index : {1, 0, 4}) owner->allottedPoints.append(ControlPoint{patch, index});
  // Only b is selected, yet a, its parent, loses its points too: the command goes through the
  // parts of the whole model.
  select("b");
  tree();
  itemAt({"clear obscure ownership"}).act();
  for (Art* owner : {&a, &b}) {
    ASSERT_EQ(owner->allottedPoints.count, 1) << owner->name.text();
    EXPECT_EQ(owner->allottedPoints.data[0].index, 0) << owner->name.text();
  }
}

// A lathe's axis (its local y) turned into the scene.
Vec3<double> latheAxis(const NurbsLathe& lathe) {
  // The lathe grows along its local y, so turning the unit y vector by the lathe's rotation gives
  // the bone's direction in the scene.
  const Rotation& r = lathe.rotation.value;
  return Rotation4d{r.x, r.y, r.z, r.angle}.rotateVector(Vec3<double>{0, 1, 0});
}

// One lathe per bone, from each joint to each child joint and past each leaf as far as its vertices
// reach; the right-side part's profile is mirrored; the parts become ordinary parts.
TEST_F(SceneTreeContextMenu, CreateLathesFromPivotPointsGrowsOneBonePerJoint) {
  // Pivot points are relative to the parent: Hips at 1 0 0 puts rLeg at 1 -1 0 and Chest at 1 1 0.
  // The vertices of rLeg are given in scene coordinates, and the farther one lies 2 below its
  // joint, which makes the length of that bone. Chest has no vertices and gets the smallest
  // length, 0.001.
  openUpdated(
      "DEF m Quiltex { skeleton [ DEF Hips ImmediatePart { pivotPoint 1 0 0 part [\n"
      "  DEF rLeg ImmediatePart { pivotPoint 0 -1 0 coord [1 -1 0, 1 -3 0] }\n"
      "  DEF Chest ImmediatePart { pivotPoint 0 1 0 } ] } ]\n"
      "  build [ DEF old GroupBuild { } ] }\n");
  auto& model = static_cast<Quiltex&>(*named("m"));
  select("m");
  tree();
  itemAt({"create lathes from pivotPoints"}).act();
  // Only Hips is directly in the skeleton, so it alone is listed. That rLeg and Chest have been
  // converted as well is checked through the lathes' part references.
  EXPECT_EQ(skeletonTypes(model), "Hips:Part ");
  ASSERT_EQ(model.build.value.count, 1);
  auto* group = dynamic_cast<GroupBuild*>(model.build.value[0].get());
  ASSERT_TRUE(group && group->name != "old");
  // In depth-first order: Hips to rLeg, rLeg past its end, Hips to Chest, Chest past its end. A
  // leaf's bone continues in the direction that led to it. The side is -1 for the right leg, whose
  // profile lies on negative x.
  const struct {
    const char* part;
    Vec3<double> start, axis;
    float length;
    float side;
  } bones[] = {{"Hips", {1, 0, 0}, {0, -1, 0}, 1, 1},
               {"rLeg", {1, -1, 0}, {0, -1, 0}, 2, -1},
               {"Hips", {1, 0, 0}, {0, 1, 0}, 1, 1},
               {"Chest", {1, 1, 0}, {0, 1, 0}, 0.001f, 1}};
  ASSERT_EQ(group->build.value.count, 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto* lathe = dynamic_cast<NurbsLathe*>(group->build.value[unsigned(i)].get());
    ASSERT_NE(lathe, nullptr);
    ASSERT_TRUE(lathe->part.value);
    EXPECT_EQ(std::string(lathe->part.value->name.text()), bones[i].part);
    EXPECT_EQ(lathe->part.value->typeId(), int(NodeTypeId::Part));
    const Vec3<float>& start = lathe->translation.value;
    EXPECT_NEAR(start.x, bones[i].start.x, 1e-6);
    EXPECT_NEAR(start.y, bones[i].start.y, 1e-6);
    const Vec3<double> axis = latheAxis(*lathe);
    EXPECT_NEAR(axis.x, bones[i].axis.x, 1e-5);
    EXPECT_NEAR(axis.y, bones[i].axis.y, 1e-5);
    ASSERT_EQ(lathe->point.value.count, 7);
    // The profile runs from the joint to the bone's end, so the last of the seven points lies at
    // the full length and the middle one at half of it.
    EXPECT_NEAR(lathe->point.value[6u].y, bones[i].length, 1e-6);
    EXPECT_NEAR(lathe->point.value[3u].y, bones[i].length / 2, 1e-6);
    EXPECT_EQ(lathe->point.value[1u].x, 0.025f * bones[i].side);
    // Seven points and ten knots fit a curve of order 3, as a NURBS curve has as many knots as
    // points plus its order.
    EXPECT_EQ(lathe->knot.value.count, 10);
  }
  EXPECT_GT(g_changeCount, changeCount) << "the scene is modified";
}

}  // namespace
