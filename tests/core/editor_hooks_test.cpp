/*
 * Checks the table of callbacks through which core code reaches the editor. Each free function
 * forwards to an entry of g_editorHooks, or returns a fixed default when that entry is unset. The
 * table is global, so the fixture clears it after each test.
 */
#include "core/editor_hooks.h"

#include <gtest/gtest.h>

#include "core/scene.h"

namespace {

class EditorHooksTest : public ::testing::Test {
 protected:
  void TearDown() override { g_editorHooks = EditorHooks{}; }
};

// With nothing installed, lower layers run as if no editor were open.
TEST_F(EditorHooksTest, UnsetHooksDoNothingAndAnswerTheirDefaults) {
  repaintTopWindow();
  repaintNodePanel();
  repaintControlPanels();
  refreshToolBarToggles();
  rebuildSceneTree();
  recordViewpointKeys(nullptr);
  deleteViewpointKeysAtCurrentTime();
  bindScriptEvents(nullptr);
  makeEventHandler(nullptr, "touchTime");
  resetScriptBindingList();
  exportPovRayMovie(0);
  exportVrmlX3dScene(nullptr, nullptr);
  refreshPaletteWindowForSelectedPart();
  EXPECT_FALSE(mainWindowCreated());
  EXPECT_FALSE(insertPaletteColorCode());
  EXPECT_FALSE(deletePaletteColorCode());
  EXPECT_FALSE(setPaletteColorCodeCoords(2));
  EXPECT_FALSE(setPaletteColorCodeWeight(0.5f));
  EXPECT_FALSE(setPaletteColorCodeColor(Color3f{1, 0, 0}));
  EXPECT_FALSE(avatarNetSavePermitted(nullptr));
  // This default is true, unlike the other yes-or-no hooks here, so a caller carries on when no
  // editor has installed a socket layer.
  EXPECT_TRUE(startSocketLayer());
  EXPECT_EQ(readSceneTextIntoScene(String("Group {}")).get(), nullptr);
}

// The installed lambdas capture nothing, so they report what they received through these globals.
int g_calls = 0;
const char* g_eventName = nullptr;
int g_coords = 0;

TEST_F(EditorHooksTest, InstalledHooksAreCalledWithTheirArguments) {
  g_calls = 0;
  g_editorHooks.repaintTopWindow = [] { ++g_calls; };
  g_editorHooks.makeEventHandler = [](Node*, const char* eventName) { g_eventName = eventName; };
  g_editorHooks.setPaletteColorCodeCoords = [](int coords) {
    g_coords = coords;
    return true;
  };
  g_editorHooks.mainWindowCreated = [] { return true; };

  repaintTopWindow();
  makeEventHandler(nullptr, "touchTime");
  // The count stays at 1 because the event handler call goes to its own entry.
  EXPECT_EQ(g_calls, 1);
  EXPECT_STREQ(g_eventName, "touchTime");
  EXPECT_TRUE(setPaletteColorCodeCoords(7));
  EXPECT_EQ(g_coords, 7);
  EXPECT_TRUE(mainWindowCreated());
}

}  // namespace
