// The tool bars: their lists and layout, the mode tool bar following the edit mode, the toggle
// pictures, the painted bars and their buttons under the mouse.

#include "app/tool_bars.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "core/debug_log.h"
#include "core/scene.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/button.h"
#include "ui/tool_bar.h"

namespace {

// Every test starts on newly built bars and a scene holding a Group "a" and a Lock "l". The view
// flag, the drag flag and the inverted colours live in globals that outlast a test, so TearDown
// puts them back by hand.
class ToolBars : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    // An existing settings node is kept, so a setting changed by one test would carry into the
    // next; this is why TearDown clears invertWindowColor.
    if (!settingsNode) settingsNode = new Settings;
    perspective = perspectiveView;
    open("DEF a Group { } DEF l Lock { }");
    buildToolBars();
  }
  void TearDown() override {
    resetUserInterface();
    releaseToolBars();
    perspectiveView = perspective;
    g_dragWithDescendants = false;
    if (settingsNode) settingsNode->invertWindowColor.value = false;
    SceneTreeTest::TearDown();
  }
  // Writes the mode field alone. The mode bar's list and the toggle pictures follow only after
  // updateModeToolBar or updateToolBarToggleIcons, which the tests call themselves.
  static void setMode(int mode) { currentScene->mode.value = mode; }
  bool perspective = false;
  static Button* mainButton(int i) { return mainToolBar->ownButtons[unsigned(i)].get(); }
};

TEST_F(ToolBars, EveryListHasItsButtonsAtTheirPlaces) {
  EXPECT_EQ(mainToolBar->ownButtons.count, 31);
  EXPECT_EQ(homeToolButtons.count, 15);
  EXPECT_EQ(skeletonToolButtons.count, 5);
  EXPECT_EQ(modellingToolButtons.count, 35);
  EXPECT_EQ(paintToolButtons.count, 5);
  EXPECT_EQ(polyEditToolButtons.count, 21);
  EXPECT_EQ(selectObjectToolButtons.count, 0);
  EXPECT_EQ(g_modeToolBar->buttons, &homeToolButtons);

  struct Place {
    const ButtonList* list;
    int index, x;
  };
  // From x = 8, 24 pixels a button, the pairs 24 and 72 wide, and the gaps before given buttons.
  const Place places[] = {
      {&mainToolBar->ownButtons, 0, 8},    {&mainToolBar->ownButtons, 6, 176},
      {&mainToolBar->ownButtons, 15, 416}, {&mainToolBar->ownButtons, 16, 440},
      {&mainToolBar->ownButtons, 24, 632}, {&mainToolBar->ownButtons, 25, 704},
      {&homeToolButtons, 1, 80},           {&homeToolButtons, 2, 176},
      {&homeToolButtons, 3, 224},          {&polyEditToolButtons, 6, 224},
      {&polyEditToolButtons, 12, 440},     {&polyEditToolButtons, 18, 680},
      {&paintToolButtons, 0, 176},         {&paintToolButtons, 1, 224},
      {&paintToolButtons, 4, 320},         {&skeletonToolButtons, 1, 104},
      {&skeletonToolButtons, 3, 224},      {&modellingToolButtons, 34, 824},
  };
  // On the main bar, button 6 would stand at 8 + 6 * 24 = 152 in a plain row; its 176 shows 24
  // pixels more before it. Button 25 stands at 632 + 72 = 704 because button 24 is 72 wide.
  for (const Place& place : places) {
    const Button& button = *(*place.list)[unsigned(place.index)];
    EXPECT_EQ(button.x, place.x) << "button " << place.index;
    EXPECT_EQ(button.y, 1);
  }
  EXPECT_EQ(mainButton(24)->width, 72);
  EXPECT_EQ(mainToolBar->height, 25);
  // One bar shows all the mode lists, so it must be wide enough for the longest: modelling button
  // 34, the last of 35, starts at 824 and needs the bar to reach 848.
  EXPECT_GE(g_modeToolBar->width, 824 + 24);
  EXPECT_STREQ(mainButton(2)->toolTip, "undo (Ctrl Z)") << "a language slot's caption";
}

TEST_F(ToolBars, TheModeToolBarShowsTheListOfTheEditMode) {
  struct Case {
    int mode;
    const ButtonList* shown;
  };
  // Animation and the colour-coded painting modes keep the list shown before (poly edit here).
  const Case cases[] = {
      {0x1, &homeToolButtons},           {0x10, &skeletonToolButtons},
      {0x4, &modellingToolButtons},      {0x80, &paintToolButtons},
      {0x8, &polyEditToolButtons},       {0x2, &polyEditToolButtons},
      {0x20, &polyEditToolButtons},      {0x40, &polyEditToolButtons},
      {0x100, &selectObjectToolButtons}, {0x4 | 0x40000, &modellingToolButtons},
  };
  for (const Case& c : cases) {
    // The cases run in order on one bar, and 0x2, 0x20 and 0x40 choose no list, so what they
    // expect depends on the case before. Poly edit is set again here to make that start explicit;
    // 0x20 and 0x40 must stay behind 0x2 in the table.
    if (c.mode == 0x2) {
      setMode(0x8);
      updateModeToolBar();
    }
    setMode(c.mode);
    updateModeToolBar();
    EXPECT_EQ(g_modeToolBar->buttons, c.shown) << std::hex << c.mode;
  }
  // The last case of the table had the same mode bits and got the modelling list. Only the
  // selected row differs now, so updateModeToolBar has to read the selection as well as the mode.
  currentScene->selLine.value = rowNamed("l");
  setMode(0x4 | 0x40000);
  updateModeToolBar();
  EXPECT_EQ(g_modeToolBar->buttons, &lockRegionToolButtons) << "a Lock selected in region mode";
}

TEST_F(ToolBars, TogglePicturesFollowTheModeBitsAndFlags) {
  const ToolBarToggles& t = g_toolBarToggles;
  setMode(0x1);
  perspectiveView = true;
  updateToolBarToggleIcons();
  EXPECT_EQ(t.backfaceSelect[1]->iconX, 144);
  EXPECT_EQ(t.perspective->iconX, 0);
  EXPECT_EQ(t.perspective->iconY, 233);
  setMode(0x1 | 0x10000 | 0x20000 | 0x4000 | 0x8000 | 0x2000);
  // These two toggles are plain globals, not mode bits, yet the same update call must pick them
  // up. The perspective button changes iconX and iconY together, so both are checked in each
  // state.
  g_dragWithDescendants = true;
  perspectiveView = false;
  updateToolBarToggleIcons();
  for (Button* button : t.backfaceSelect) EXPECT_EQ(button->iconX, 120);
  EXPECT_EQ(t.stitchPolyMode->iconX, 192);
  EXPECT_EQ(t.boxPatchModellingMode->iconX, 192);
  EXPECT_EQ(t.singleActiveMode->iconX, 72);
  EXPECT_EQ(t.zBufferCageMode->iconX, 0);
  for (Button* button : t.createMirrorObjectMode) EXPECT_EQ(button->iconX, 360);
  EXPECT_EQ(t.dragWithDescendantsMode->iconX, 216);
  EXPECT_EQ(t.perspective->iconX, 312);
  EXPECT_EQ(t.perspective->iconY, 72);
  // The toggles hold plain pointers to buttons owned by the lists. If a list held another button
  // at this place, the pictures would be switched on an object that is not the one painted.
  EXPECT_EQ(t.backfaceSelect[0], modellingToolButtons[29].get()) << "the remembered object is the listed one";
}

TEST_F(ToolBars, TheCurrentModesButtonCarriesTheSelectionAndNoHoverFrame) {
  // Reads the pixel three columns left of the button, on its top row, where the frame runs outside
  // the button's own rectangle. For button 6 at x 176, y 1 that is column 173 of row 1.
  auto frameCorner = [](const Button* button) {
    return mainToolBar->pixels[unsigned(button->y * mainToolBar->width + button->x - 3)] & 0xFFFFFF;
  };
  // The highest of the three colour bytes must exceed 0xF0 and the lowest stay below 0x20; the
  // middle one is not looked at. 0xFF8000 passes. frameCorner has to mask off the fourth byte
  // first, or it would be part of pixel >> 16.
  auto isSelectionColour = [](uint32_t pixel) { return (pixel >> 16) > 0xF0 && (pixel & 0xFF) < 0x20; };
  const Button* home = mainButton(6);
  const Button* modelling = mainButton(9);
  setMode(0x1);
  mainToolBar->paint();
  EXPECT_TRUE(isSelectionColour(frameCorner(home)));
  EXPECT_FALSE(isSelectionColour(frameCorner(modelling)));
  setMode(0x4 | 0x2000);  // a toggle bit does not hide the mode
  mainToolBar->paint();
  EXPECT_FALSE(isSelectionColour(frameCorner(home)));
  EXPECT_TRUE(isSelectionColour(frameCorner(modelling)));
  // static_cast checks nothing at run time, so the entries picked here must really be SingleButton
  // objects.
  EXPECT_FALSE(static_cast<const SingleButton*>(modelling)->hoverAllowed());
  EXPECT_TRUE(static_cast<const SingleButton*>(home)->hoverAllowed());
  EXPECT_TRUE(static_cast<const SingleButton*>(homeToolButtons[0].get())->hoverAllowed());
  setMode(0x4 | 0x8);  // two mode bits: no button is the mode's
  EXPECT_TRUE(static_cast<const SingleButton*>(modelling)->hoverAllowed());

  g_modeToolBar->paint();
  const M_<int> before = g_modeToolBar->pixels;
  settingsNode->invertWindowColor.value = true;
  g_modeToolBar->paint();
  // Inverting flips each of the 24 colour bits, so 0x102030 must become 0xEFDFCF. Every 97th pixel
  // serves as a sample, and the first mismatch ends the test.
  for (int i = 0; i < before.count; i += 97)
    ASSERT_EQ(uint32_t(g_modeToolBar->pixels[unsigned(i)]) & 0xFFFFFF,
              (uint32_t(before.data[i]) ^ 0xFFFFFF) & 0xFFFFFF);
}

// Every button of every bar, the switches in both states, draws a picture: its rectangle differs
// from the bare bar in a good share of its pixels.
TEST_F(ToolBars, EveryButtonDrawsItsPicture) {
  // Painting with an empty list gives the bare bar that each button's rectangle is compared with.
  ButtonList none;
  // A blend of a clear picture pixel darkens the bar by a step: a picture shows as a plain change.
  auto farApart = [](int a, int b) {
    // One colour channel more than 24 apart is enough: 0x808080 against 0x80809C differs by 28 and
    // counts, against 0x808098 by exactly 24 and does not. The shift binds tighter than the &, so
    // each channel is cut out before the subtraction.
    for (int shift : {0, 8, 16})
      if (std::abs((a >> shift & 0xFF) - (b >> shift & 0xFF)) > 24) return true;
    return false;
  };
  // Leaves the bar pointing at the list it was given, so checkList paints the empty local list
  // first and the real one last.
  auto paintedWith = [](ToolBarWin& bar, ButtonList* list) {
    bar.buttons = list;
    bar.paint();
    return bar.pixels;
  };
  auto checkList = [&](ToolBarWin& bar, ButtonList& list, const char* name) {
    const M_<int> bare = paintedWith(bar, &none);
    const M_<int> drawn = paintedWith(bar, &list);
    for (int i = 0; i < list.count; ++i) {
      const Button& button = *list[unsigned(i)];
      int changed = 0;
      // The rectangle is clipped to the bar, since an x past the right edge would index into the
      // next row and a y past the bottom would run off the pixels.
      for (int y = button.y; y < button.y + button.height && y < bar.height; ++y)
        for (int x = button.x; x < button.x + button.width && x < bar.width; ++x)
          changed += farApart(drawn[unsigned(y * bar.width + x)], bare[unsigned(y * bar.width + x)]);
      // A 24 by 24 button has 576 pixels, so more than 144 of them must differ.
      EXPECT_GT(changed, button.width * button.height / 4)
          << name << " button " << i << " (" << (button.toolTip ? button.toolTip : "") << ") draws nothing";
    }
  };
  for (int state = 0; state < 2; ++state) {
    setMode(state ? 0x10000 | 0x20000 | 0x4000 | 0x8000 | 0x2000 : 0);
    g_dragWithDescendants = state;
    perspectiveView = state;
    updateToolBarToggleIcons();
    checkList(*mainToolBar, mainToolBar->ownButtons, "main");
    // The first entry spells out std::pair, which gives the type the braced entries after it are
    // converted to.
    for (auto [list, name] : {std::pair{&homeToolButtons, "home"},
                              {&polyEditToolButtons, "poly edit"},
                              {&paintToolButtons, "paint"},
                              {&modellingToolButtons, "modelling"},
                              {&skeletonToolButtons, "skeleton"}})
      checkList(*g_modeToolBar, *list, name);
  }
  // The last checkList call left the mode bar on the skeleton list.
  mainToolBar->buttons = &mainToolBar->ownButtons;
  g_modeToolBar->buttons = &homeToolButtons;
}

TEST_F(ToolBars, AButtonUnderTheMouseRunsItsCommandOrSaysItIsRefused) {
  placeToolBars(480);
  showWindowOnTop(mainToolBar.get());
  showWindowOnTop(g_modeToolBar.get());
  // 480 - 25 = 455: the bar lies along the bottom of the height given to placeToolBars.
  EXPECT_EQ(g_modeToolBar->y, 455);
  // Button places are relative to their bar, so the bar's own origin is added, and 5 more pixels
  // to land inside the button. The move comes first because a press acts on the button under the
  // pointer.
  auto click = [](const Window& bar, const Button& button) {
    const int x = bar.x + button.x + 5, y = bar.y + button.y + 5;
    routeMouseMove(x, y);
    routeLeftDown(x, y);
    routeLeftUp(x, y);
  };
  // Hides the fixture's member of the same name, which still holds the value TearDown restores.
  const bool perspective = perspectiveView;
  click(*mainToolBar, *mainButton(27));
  EXPECT_NE(perspectiveView, perspective) << "togglePerspective ran";

  // "selectWholePatch" runs its command: with no model selected it changes nothing and is not
  // refused.
  g_modeToolBar->buttons = &modellingToolButtons;
  const Button* wholePatches = nullptr;
  // The button is found by its command, so the test does not depend on its index. Entries of other
  // button types give a null cast and are skipped, and a null commandName must be ruled out before
  // std::string is built from it.
  for (const Ptr<Button>& entry : modellingToolButtons)
    if (auto* button = dynamic_cast<SingleButton*>(entry.get());
        button && button->commandName && std::string(button->commandName) == "selectWholePatch")
      wholePatches = button;
  ASSERT_NE(wholePatches, nullptr);
  // Counted before the click, because a refusal would add a line. The same count is later the
  // index of the one line the unbuilt button adds.
  const int lines = debugLogLines().count;
  click(*g_modeToolBar, *wholePatches);
  g_modeToolBar->buttons = &homeToolButtons;
  EXPECT_EQ(debugLogLines().count, lines);

  // A button whose command is not built says so in the debug log.
  Ptr<ToolBarButton> unbuilt =
      new ToolBarButton("mirror morphed control points", " mirrorMorphedCtrlPoints", nullptr, g_modeToolBar.get(),
                        24, 24, 360, 233);
  // The button is in no list, so no click could reach it and act is called directly. The logged
  // text keeps the leading space of the command name.
  unbuilt->act();
  ASSERT_EQ(debugLogLines().count, lines + 1);
  EXPECT_STREQ(debugLogLines()[unsigned(lines)].text(), " mirrorMorphedCtrlPoints refused: not part of this version");
}

// A mode change (a key, say) turns the mode list under a pointer resting on a button: the hover
// goes to the button now drawn there, and the press after it acts on that one.
TEST_F(ToolBars, TheHoverFollowsTheListTurnedUnderARestingPointer) {
  placeToolBars(480);
  showWindowOnTop(g_modeToolBar.get());
  setMode(kHomeModeBit);
  updateModeToolBar();
  const Button& hidden = *homeToolButtons[4];
  const Button& shown = *modellingToolButtons[10];
  ASSERT_EQ(hidden.x, shown.x) << "both lists have a button at the place";
  const int x = g_modeToolBar->x + hidden.x + 5, y = g_modeToolBar->y + hidden.y + 5;
  routeMouseMove(x, y);
  ASSERT_EQ(hoveredButton(), &hidden);
  setMode(kModellingModeBit);
  // The pointer is not moved again after this, so the update itself has to find the button now
  // under it.
  updateModeToolBar();
  EXPECT_EQ(hoveredButton(), &shown);
  routeLeftDown(x, y);
  // The toggle acts on the press, before the release. setMode left only the modelling bit, so this
  // bit can only come from the press.
  EXPECT_TRUE(currentScene->mode.value & kKnotCageViewModeBit) << "the shown toggle acted";
  routeLeftUp(x, y);
  EXPECT_EQ(hoveredButton(), &shown);
}

}  // namespace
