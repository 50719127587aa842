// The palette window in its two faces as the tool bar, the keys, the scene tree and the mouse reach
// it: opening and switching faces, the group editors of the ownership face and their effect on the
// part's groups, the colour codes of the groups and the swatches of the colour face.

#include "commands/palette.h"

#include <gtest/gtest.h>

#include "anim/anim.h"
#include "app/tool_bars.h"
#include "commands/edit_modes.h"
#include "commands/palette_window.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/paint_modes.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "nodes/colour_code_list.h"
#include "nodes/paint_tools.h"
#include "nodes/settings.h"
#include "platform/message_box.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/message_window.h"
#include "ui/mouse_routing.h"
#include "ui/tool_bar.h"
#include "ui/window_layout.h"
#include "ui/window_stack.h"

namespace {

// Allows each channel to be off by less than 1e-4, so that float rounding does not fail a
// comparison.
bool sameColor(const Color3f& a, const Color3f& b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

// Each test starts from model m with the named part a, an unnamed part in the row below it, and a
// Group g that is no part. The tests reach the palette through its fields, its commands or routed
// mouse events and read the results from the part, the window and currentPalette.
class PaletteWindow : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    // Kept here and put back in TearDown, because the edits made by the tests may change these
    // program-wide values.
    changedSinceSnapshot_ = g_changedSinceSnapshot;
    changeCount_ = g_changeCount;
    resetUserInterface();
    g_clientWidth = 1280;
    g_clientHeight = 1024;
    settingsNode = new Settings;
    settingsNode->palette.set(Ptr<Node>(new Palette));
    currentPalette = static_cast<Palette*>(settingsNode->palette.value.get());
    // The presets are parsed as a scene of their own, and its children become the settings'
    // CommonSpec list, from which the groups get their colour codes.
    Ptr<Scene> presets = parseSceneText(g_colorCodePresetsText);
    for (const Ptr<Node>& node : presets->childrenField->value) settingsNode->commonSpec.value.append(node);
    installPaletteHooks();
    // Part a has ten points and coordGroup [3 5]. The last group is not stored and holds the rest,
    // so there are three groups of 3, 5 and 2 points; likewise weight stores .2 and .4, and the
    // last group counts as 1.
    open(
        "DEF m Quiltex { skeleton [\n"
        "  DEF a ImmediatePart { coord [0 0 0, 1 0 0, 2 0 0, 3 0 0, 4 0 0, 5 0 0, 6 0 0, 7 0 0, 8 0 0, 9 0 "
        "0]\n"
        "    coordGroup [3 5] weight [.2 .4] }\n"
        "  ImmediatePart { coord [0 0 0, 1 0 0] } ] }\n"
        "DEF g Group { }\n");
    // The tree rows are rebuilt from the loaded scene before any test looks up a row by name.
    updateSceneAfterLoad(*currentScene);
    rebuildSceneTreeList();
    buildToolBars();
    placeToolBars(480);
    showWindowOnTop(mainToolBar.get());
    showWindowOnTop(g_modeToolBar.get());
  }
  // Windows and tool bars go first, while the palette and settings they work with still exist. The
  // hooks are program-wide, so they are set back to null one by one to keep later tests from
  // calling into the palette.
  void TearDown() override {
    closeMessageWindow();
    resetUserInterface();
    releaseToolBars();
    clearPaletteFaceFlags();
    g_editorHooks.insertPaletteColorCode = nullptr;
    g_editorHooks.deletePaletteColorCode = nullptr;
    g_editorHooks.setPaletteColorCodeCoords = nullptr;
    g_editorHooks.setPaletteColorCodeWeight = nullptr;
    g_editorHooks.setPaletteColorCodeColor = nullptr;
    g_editorHooks.refreshPaletteWindowForSelectedPart = nullptr;
    g_editorHooks.paletteLayoutCode = nullptr;
    g_editorHooks.reopenPaletteForLayout = nullptr;
    currentPalette = Ptr<Palette>();
    settingsNode = Ptr<Settings>();
    g_changedSinceSnapshot = changedSinceSnapshot_;
    g_changeCount = changeCount_;
    SceneTreeTest::TearDown();
  }

  bool changedSinceSnapshot_ = false;
  int changeCount_ = 0;

  // Assigns the row's value directly. A test whose palette is open calls
  // refreshPaletteWindowForSelectedPart afterwards to make the window follow the selection.
  static void select(const char* name) { currentScene->selLine.value = rowNamed(name); }
  // The cast is unchecked, so the name must belong to a row that holds an Art.
  static Art& part(const char* name) { return *static_cast<Art*>(rowNode(rowNamed(name))); }

  // Clicks the button of the command on the main or the mode tool bar.
  static void clickToolBarButton(const char* command) {
    // A bar's buttons come from its shared list when it has one and from its own list otherwise.
    // Button positions are relative to the bar, so the bar's origin is added, and 5 more pixels
    // put the pointer inside the button.
    for (ToolBarWin* bar : {mainToolBar.get(), g_modeToolBar.get()})
      for (const Ptr<Button>& entry : bar->buttons ? *bar->buttons : bar->ownButtons) {
        auto* button = dynamic_cast<SingleButton*>(entry.get());
        if (!button || !button->commandName || std::string(button->commandName) != command) continue;
        const int x = bar->x + button->x + 5, y = bar->y + button->y + 5;
        routeMouseMove(x, y);
        routeLeftDown(x, y);
        routeLeftUp(x, y);
        return;
      }
    // The first match returns above, so this point is reached only when neither bar has a button
    // for the command.
    FAIL() << "no button " << command;
  }
  // A press at the window-local point of the open palette window.
  static void clickPalette(int x, int y) {
    // The window is looked up at each click, since switching faces can replace it. A failed ASSERT
    // leaves just this helper, not the test that called it.
    PaletteCP* window = findPaletteWindow();
    ASSERT_TRUE(window);
    routeMouseMove(window->x + x, window->y + y);
    routeLeftDown(window->x + x, window->y + y);
    routeLeftUp(window->x + x, window->y + y);
  }
  static void clickGroup(int group) { clickPalette(kSwatchLeft + kSwatchStepX * group + 5, kSwatchTop + 5); }
  static int shownCoords() { return currentPalette->coords.value; }
  // Returns the stored sizes, which leave out the last group: {3, 5} describes three groups.
  static std::vector<int> groups(const char* name) {
    const M_<int>& sizes = part(name).coordGroup.value;
    return std::vector<int>(sizes.data, sizes.data + sizes.count);
  }
  static std::vector<float> weights(const char* name) {
    const M_<float>& list = part(name).weight.value;
    return std::vector<float>(list.data, list.data + list.count);
  }
};

TEST_F(PaletteWindow, OwnershipButtonOpensTheGroupsOfTheSelectedPartAndClicksPickGroups) {
  select("a");
  clickToolBarButton("openOwnership");
  PaletteCP* window = findPaletteWindow();
  ASSERT_TRUE(window);
  EXPECT_TRUE(ownershipPaletteMode);
  EXPECT_FALSE(keepTriangleSelection);
  EXPECT_EQ(window->width, 384);
  EXPECT_EQ(window->height, 120);
  EXPECT_EQ(window->fieldButtons.count, 6);
  EXPECT_EQ(shownCoords(), 3);
  EXPECT_FLOAT_EQ(currentPalette->weight.value, 0.2f);

  // The presets' eleven codes: the three groups take the last three.
  const struct {
    int group, coords;
    float weight;
    Color3f code;
  } cases[] = {{1, 5, 0.4f, {0, 1, 0}}, {2, 2, 1.0f, {1, 0, 0}}, {0, 3, 0.2f, {0, 0, 1}}};
  for (const auto& c : cases) {
    clickGroup(c.group);
    EXPECT_EQ(window->selectedColumn, c.group);
    EXPECT_EQ(shownCoords(), c.coords) << "group " << c.group;
    EXPECT_FLOAT_EQ(currentPalette->weight.value, c.weight) << "group " << c.group;
    EXPECT_TRUE(sameColor(currentPalette->color.value, c.code)) << "group " << c.group;
  }
  clickPalette(kSwatchLeft + kSwatchStepX * 3 + 5, kSwatchTop + 5);
  EXPECT_EQ(window->selectedColumn, 0) << "no fourth group";
  EXPECT_EQ(window->canvas().at(kSwatchLeft + kSwatchStepX * 2 + 3, kSwatchTop + 3), 0xFFFF0000u)
      << "the last group's swatch is red";
}

// Row g is a Group, so the command is refused: the mode flag stays off and a message window
// appears instead of the palette.
TEST_F(PaletteWindow, WithoutAPartTheOwnershipModesOpenNoWindow) {
  select("g");
  openOwnership();
  EXPECT_FALSE(findPaletteWindow());
  EXPECT_FALSE(ownershipPaletteMode);
  ASSERT_TRUE(currentMessageWin);
}

TEST_F(PaletteWindow, InsertAndDeleteEditTheGroupsAndSpreadTheWeights) {
  select("a");
  openOwnership();
  PaletteCP* window = findPaletteWindow();
  ASSERT_TRUE(window);
  window->selectedColumn = 1;
  // Setting the field acts like pressing its button. An empty group goes in at column 1, turning
  // {3, 5} into {3, 0, 5}. The old weights .2 and .4 are dropped and the three stored ones are
  // spread evenly: 1/4, 2/4 and 3/4.
  currentPalette->insert.set(true);
  EXPECT_EQ(groups("a"), (std::vector<int>{3, 0, 5}));
  EXPECT_EQ(weights("a"), (std::vector<float>{0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(shownCoords(), 0) << "the new group is empty";
  clickGroup(3);
  EXPECT_EQ(shownCoords(), 2) << "the last group keeps the rest";

  window->selectedColumn = 0;
  // Removing column 0 takes {3, 0, 5} to {0, 5}, then to {5}, then to an empty list. By then the
  // one group left is the unstored last one, so a further remove changes nothing and that group
  // holds all ten points with weight 1.
  currentPalette->remove.set(true);
  EXPECT_EQ(groups("a"), (std::vector<int>{0, 5}));
  EXPECT_EQ(window->selectedColumn, 0);
  currentPalette->remove.set(true);
  currentPalette->remove.set(true);
  EXPECT_TRUE(groups("a").empty());
  currentPalette->remove.set(true);
  EXPECT_TRUE(groups("a").empty()) << "one group is left";
  EXPECT_EQ(shownCoords(), 10);
  EXPECT_FLOAT_EQ(currentPalette->weight.value, 1.0f);
}

TEST_F(PaletteWindow, CoordsAndWeightSetEveryGroupButTheLast) {
  select("a");
  openOwnership();
  PaletteCP* window = findPaletteWindow();
  ASSERT_TRUE(window);
  currentPalette->coords.set(4);
  currentPalette->weight.set(0.9f);
  EXPECT_EQ(groups("a"), (std::vector<int>{4, 5}));
  EXPECT_EQ(weights("a"), (std::vector<float>{0.9f, 0.4f}));
  EXPECT_EQ(shownCoords(), 4);
  // Column 2 is the last group, which has no stored size or weight, so both edits are refused. The
  // column is assigned without a click, so the field still shows the 4 of the first group and not
  // the 10 - 4 - 5 = 1 of this one.
  window->selectedColumn = 2;
  currentPalette->coords.set(7);
  currentPalette->weight.set(0.1f);
  EXPECT_EQ(groups("a"), (std::vector<int>{4, 5}));
  EXPECT_EQ(weights("a"), (std::vector<float>{0.9f, 0.4f}));
  EXPECT_EQ(shownCoords(), 4) << "the field keeps its value";
}

TEST_F(PaletteWindow, ColorSetsTheGroupsCodeOfANamedPart) {
  select("a");
  openOwnership();
  PaletteCP* window = findPaletteWindow();
  ASSERT_TRUE(window);
  window->selectedColumn = 1;
  currentPalette->color.set(Color3f{0.2f, 0.3f, 0.4f});
  // This is a reference into the spec's own list, so later edits show through it; it is not read
  // again once the settings' list is emptied below. The colour set for group 1 of three lands in
  // code 11 - 3 + 1 = 9.
  const M_<Color3f>& codes = currentCommonSpec()->color.value;
  ASSERT_EQ(codes.count, 11);
  EXPECT_TRUE(sameColor(codes.data[9], {0.2f, 0.3f, 0.4f}));
  EXPECT_TRUE(sameColor(currentPalette->color.value, {0.2f, 0.3f, 0.4f}));

  // An unnamed part keeps its codes; the scene tree's click re-targets the window at it.
  select("a");
  // The row below a is the unnamed part. It has no coordGroup, hence a single group, which takes
  // the last code, index 10. White is refused there: the code stays red and the colour field goes
  // back to it.
  currentScene->selLine.value = rowNamed("a") + 1;
  refreshPaletteWindowForSelectedPart();
  ASSERT_TRUE(findPaletteWindow());
  currentPalette->color.set(Color3f{1, 1, 1});
  EXPECT_TRUE(sameColor(codes.data[10], {1, 0, 0}));
  EXPECT_TRUE(sameColor(currentPalette->color.value, {1, 0, 0}));

  // A part without a CommonSpec gets one named after it.
  settingsNode->commonSpec.value.resize(0);
  select("a");
  refreshPaletteWindowForSelectedPart();
  currentPalette->color.set(Color3f{0, 0, 0});
  ASSERT_TRUE(currentCommonSpec());
  EXPECT_EQ(std::string(currentCommonSpec()->name.text()), "a");
  EXPECT_EQ(currentCommonSpec()->color.value.count, 3) << "grey codes fill the other groups";
}

TEST_F(PaletteWindow, SelectingARowWithoutAPartClosesTheOwnershipFace) {
  select("a");
  openOwnership();
  // Cleared by hand so that a true value below can come only from the closing of the ownership
  // face.
  part("a").model->meshDirty = false;
  select("g");
  refreshPaletteWindowForSelectedPart();
  EXPECT_FALSE(findPaletteWindow());
  EXPECT_FALSE(ownershipPaletteMode);
  EXPECT_TRUE(part("a").model->meshDirty) << "the ownership colours leave the models";
}

TEST_F(PaletteWindow, OpenPaletteShowsTheColourFaceAndSwitchesFaces) {
  clickToolBarButton("openPalette");
  PaletteCP* window = findPaletteWindow();
  ASSERT_TRUE(window);
  EXPECT_TRUE(keepTriangleSelection);
  EXPECT_FALSE(ownershipPaletteMode);
  EXPECT_EQ(window->width, 390);
  EXPECT_EQ(window->height, 240);
  openPalette();
  EXPECT_EQ(findPaletteWindow(), window) << "an open colour face stays";
  closePalette();
  EXPECT_FALSE(findPaletteWindow());
  EXPECT_FALSE(keepTriangleSelection);

  select("a");
  openOwnership();
  ASSERT_TRUE(ownershipPaletteMode);
  openPalette();
  ASSERT_TRUE(findPaletteWindow());
  EXPECT_FALSE(ownershipPaletteMode);
  EXPECT_TRUE(keepTriangleSelection);
  EXPECT_EQ(findPaletteWindow()->width, 390);
  // Counts the palette windows in the whole stack, since findPaletteWindow returns one window and
  // would not reveal an ownership window left open beside it.
  int open = 0;
  for (const Ptr<Window>& w : g_windowStack) open += dynamic_cast<PaletteCP*>(w.get()) != nullptr;
  EXPECT_EQ(open, 1);
}

TEST_F(PaletteWindow, SwatchClicksTakeOrStoreColours) {
  openPalette();
  PaletteCP* window = findPaletteWindow();
  ASSERT_TRUE(window);
  const M_<Color3f>& swatches = currentPalette->customColor.value;
  // Swatches step 25 pixels across from x = 10 and 21 down from y = 56, with fifteen to a row:
  // column 4 of row 2 is index 2 * 15 + 4 = 34. The bottom row follows at index 75, so its column
  // 14 is 89. At x = 31 the offset 21 is still below 25, which gives column 0.
  const struct {
    int x, y, column, row;
    bool bottom;
    int index;
  } cases[] = {
      {15, 60, 0, 0, false, 0},  // the first swatch
      {31, 60, 0, 0, false, 0},  // the gap belongs to the swatch on its left
      {10 + 25 * 4 + 3, 56 + 21 * 2 + 3, 4, 2, false, 34},
      {10 + 25 * 14 + 3, 220, 14, 0, true, 89},
  };
  for (const auto& c : cases) {
    clickPalette(c.x, c.y);
    EXPECT_EQ(window->selectedColumn, c.column) << c.x << "," << c.y;
    // For the bottom row the table's row number is a filler, so it is not compared.
    if (!c.bottom) {
      EXPECT_EQ(window->selectedRow, c.row) << c.x << "," << c.y;
    }
    EXPECT_EQ(window->bottomRow, c.bottom) << c.x << "," << c.y;
    EXPECT_TRUE(sameColor(currentPalette->color.value, swatches.data[c.index])) << c.index;
  }
  currentPalette->color.set(Color3f{0.1f, 0.2f, 0.3f});
  EXPECT_TRUE(sameColor(currentPalette->color.value, {0.1f, 0.2f, 0.3f}))
      << "outside ownership the colour is taken";
  // While define is on, a swatch click stores the current colour in the swatch instead of taking
  // the swatch's colour. It works for one click, after which the field is off again.
  currentPalette->define.value = true;
  clickPalette(15, 60);
  EXPECT_TRUE(sameColor(swatches.data[0], {0.1f, 0.2f, 0.3f}));
  EXPECT_FALSE(currentPalette->define.value);

  // The gradient field gives the colour of the pixel under the pointer.
  const uint32_t pixel = window->canvas().at(100, 180);
  clickPalette(100, 180);
  EXPECT_EQ(palettePixel(currentPalette->color.value), pixel);
}

TEST_F(PaletteWindow, TheCloseBoxEndsTheOwnershipFace) {
  select("a");
  openOwnership();
  PaletteCP* window = findPaletteWindow();
  ASSERT_TRUE(window);
  part("a").model->meshDirty = false;
  // The close box is placed relative to the window. Closing through the mouse must end the mode
  // and mark the meshes for rebuilding just as closePalette does.
  const int x = window->x + window->closeBox.x + 5, y = window->y + window->closeBox.y + 5;
  routeMouseMove(x, y);
  routeLeftDown(x, y);
  routeLeftUp(x, y);
  EXPECT_FALSE(findPaletteWindow());
  EXPECT_FALSE(ownershipPaletteMode);
  EXPECT_TRUE(part("a").model->meshDirty);
}

// Clearing a part's ownership needs an Anim in a panel; the part and its mirror partner give up every
// owned control point.
TEST_F(PaletteWindow, ClearOwnershipEmptiesThePartAndItsPartnerWhileAnAnimIsShown) {
  Art& a = part("a");
  Art& twin = *static_cast<Art*>(rowNode(rowNamed("a") + 1));
  a.mirrorPartner = &twin;
  // Both parts start with three points owned by g, so an emptied list shows that the clearing
  // reached that part.
  for (Art* p : {&a, &twin})
    for (int i = 0; i < 3; ++i) p->allottedPoints.append(ControlPoint{rowNode(rowNamed("g")), i});
  select("a");
  clearPartOwnership();
  EXPECT_EQ(a.allottedPoints.count, 3) << "no Anim is shown";

  Ptr<Anim> anim(new Anim);
  Ptr<ControlPanel> panel(new ControlPanel);
  panel->showNode(anim.get());
  showWindowOnTop(panel.get());
  clearPartOwnership();
  EXPECT_EQ(a.allottedPoints.count, 0);
  EXPECT_EQ(twin.allottedPoints.count, 0);
  EXPECT_EQ(anim->evaluateOnce, 1) << "a stopped Anim is evaluated again";
  // The partner link was made by hand for this test and is undone before the scene is released.
  a.mirrorPartner = nullptr;

  RecordingMessageSink messages;
  MessageSink* previous = setMessageSink(&messages);
  select("g");
  clearPartOwnership();
  // The earlier sink goes back before the assertions: a failing ASSERT returns at once and would
  // leave the program pointing at a sink that lived on this stack.
  setMessageSink(previous);
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text, "A Part node must be selected for this command");
}

TEST_F(PaletteWindow, ClearingAPatchsOwnershipDropsItsPointsFromEveryPartOfTheModel) {
  // Replaces the fixture's scene, so the load fixups and the row list have to be run again. Part b
  // sits inside a, which makes the clearing go down the part tree and not just along the
  // skeleton's top level.
  open(
      "DEF m Quiltex { skeleton [ DEF a ImmediatePart { part [ DEF b ImmediatePart { } ] } ]\n"
      "  build [ DEF np NurbsPatch { uKnot [0 0 0 1 1 1] vKnot [0 0 0 1 1 1] order 3 3 } ] }\n"
      "DEF other NurbsPatch { }\n");
  updateSceneAfterLoad(*currentScene);
  rebuildSceneTreeList();
  Node* patch = rowNode(rowNamed("np"));
  Node* other = rowNode(rowNamed("other"));
  // The patch's points stand on both sides of the other owner's point, so the removal must take
  // the first and last entries and keep the middle one.
  for (const char* name : {"a", "b"})
    for (Node* owner : {patch, other, patch}) part(name).allottedPoints.append(ControlPoint{owner, 1});
  select("np");
  clearPatchOwnership();
  for (const char* name : {"a", "b"}) {
    ASSERT_EQ(part(name).allottedPoints.count, 1) << name;
    EXPECT_EQ(part(name).allottedPoints.data[0].node, other) << name;
  }
}

// A saved layout keeps the open palette with its place and size. The command's colour face opens
// again; the ownership face of the colour-coded control-point mode opens again only while the scene
// is in that mode.
TEST_F(PaletteWindow, ASavedLayoutOpensThePaletteAgainWhereItWas) {
  // Finds the palette's place in the saved window list, where -4 stands for the colour face and -5
  // for the ownership face; -1 means there is no entry. The same index is used for the entry's
  // size in wSize.
  auto paletteEntry = [] {
    const M_<int>& codes = currentScene->wOpen.value;
    for (int i = 0; i < codes.count; ++i)
      if (codes.data[i] == -4 || codes.data[i] == -5) return i;
    return -1;
  };
  // The window is closed after the save, so whatever opens later must come from the layout stored
  // in the scene.
  auto placeSaveAndClose = [&](int x, int y) {
    PaletteCP* window = findPaletteWindow();
    ASSERT_TRUE(window);
    window->x = x;
    window->y = y;
    saveWindowLayout(currentScene.get());
    closePalette();
    ASSERT_FALSE(findPaletteWindow());
  };
  auto expectReopenedAt = [](int x, int y, int width, int height) {
    restoreWindowLayout(currentScene.get());
    PaletteCP* window = findPaletteWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->x, x);
    EXPECT_EQ(window->y, y);
    EXPECT_EQ(window->width, width);
    EXPECT_EQ(window->height, height);
  };

  clickToolBarButton("openPalette");
  placeSaveAndClose(40, 300);
  const int entry = paletteEntry();
  ASSERT_GE(entry, 0);
  EXPECT_EQ(currentScene->wOpen.value[unsigned(entry)], -4);
  EXPECT_EQ(currentScene->wSize.value[unsigned(entry)], (Vec2<float>{390, 240}));
  expectReopenedAt(40, 300, 390, 240);
  EXPECT_TRUE(keepTriangleSelection) << "the colour face";

  closePalette();
  select("a");
  // This command puts the scene in the colour-coded mode as well as opening the ownership face,
  // and the restore of a -5 entry depends on that mode.
  clickToolBarButton("setPaintColorCodedControlPoints");
  ASSERT_TRUE(ownershipPaletteMode);
  placeSaveAndClose(100, 320);
  EXPECT_EQ(currentScene->wOpen.value[unsigned(paletteEntry())], -5);
  expectReopenedAt(100, 320, 384, 120);
  EXPECT_TRUE(ownershipPaletteMode) << "the ownership face";

  closePalette();
  // The -5 entry is still in the saved layout; only the scene's mode has changed.
  currentScene->mode.value = 0;
  restoreWindowLayout(currentScene.get());
  EXPECT_FALSE(findPaletteWindow()) << "out of the colour-coded mode the entry opens nothing";
}

}  // namespace
