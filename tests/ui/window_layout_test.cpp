// The window layout: saved from the window stack into the scene, written and read with it, and
// restored; bad entries are skipped and the rest restored.

#include "ui/window_layout.h"

#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "core/scene.h"
#include "nodes/grouping.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_panel.h"

namespace {

// Runs the layout code against the global window stack and the current scene. Open windows are
// compared as one string, listed in stack order, so a wrong window, order, place or size shows in
// a single comparison.
class WindowLayout : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    // After the reset, which sets the view to 640 by 480.
    g_clientWidth = 1000;
    g_clientHeight = 800;
    sceneTreeWindow = new SceneTree;
  }
  void TearDown() override {
    // Closes the windows before the globals that refer to them are released.
    resetUserInterface();
    sceneTreeWindow.release();
    nodeControlPanel.release();
    SceneTreeTest::TearDown();
  }
  static ControlPanel* openPanel(Node* node, int x, int y, int width, int height) {
    auto* panel = new ControlPanel;
    panel->shownNode = node;
    panel->x = x;
    panel->y = y;
    panel->resize(width, height);
    showWindowOnTop(panel);
    return panel;
  }
  // Each open window as "kind x y w h".
  static std::string openWindows() {
    std::string text;
    for (const Ptr<Window>& window : g_windowStack) {
      const bool tree = window.get() == sceneTreeWindow.get();
      text += tree ? "tree" : "panel";
      if (auto* panel = dynamic_cast<ControlPanel*>(window.get()))
        text += std::string(":") + panel->shownNode->name.text();
      for (int v : {window->x, window->y, window->width, window->height}) text += " " + std::to_string(v);
      text += ";";
    }
    return text;
  }
};

TEST_F(WindowLayout, ALayoutSavedWrittenAndReadGivesTheSameWindows) {
  open("DEF a Group { } DEF b Group { }");
  sceneTreeWindow->x = 600;
  sceneTreeWindow->resize(280, 400);
  showWindowOnTop(sceneTreeWindow.get());
  openPanel(rowNode(rowNamed("b")), 10, 20, 300, 150);
  Ptr<Node> stray = new Group;
  stray->name = "stray";
  openPanel(stray.get(), 5, 5, 100, 100);  // its node is in no row: not saved
  const std::string before = openWindows();
  saveWindowLayout(currentScene.get());
  // One number per entry, with place and size at the same index in the other lists. The tree is
  // -1, a panel is the row number of its node, so 2 is "b". The -3 entry has a zero size and
  // brings no window back here.
  EXPECT_EQ(currentScene->wOpen.value, (M_<int>{-1, -3, 2}));
  EXPECT_EQ(currentScene->wSize.value[1], (Vec2<float>{0, 0}));

  String text;
  currentScene->writeVrml(text, 1);
  // Closes everything, so the windows found later can only come from the text.
  resetUserInterface();
  open(text.text());
  ASSERT_EQ(currentScene->wOpen.value, (M_<int>{-1, -3, 2}));
  restoreWindowLayout(currentScene.get());
  EXPECT_EQ(openWindows(), "tree 600 25 280 400;panel:b 10 20 300 150;");
  EXPECT_NE(before, openWindows());
}

TEST_F(WindowLayout, BadEntriesAreSkippedAndTheRestRestored) {
  open("DEF a Group { }");
  Scene& scene = *currentScene;
  // Only the last entry can be restored: 1 is the row of "a", and the other three are logged and
  // skipped.
  scene.wOpen.value = M_<int>{7, -9, -4, 1};
  scene.wPos.value = M_<Vec2<float>>{{0, 0}, {0, 0}, {0, 0}, {2000, 30}};
  scene.wSize.value = M_<Vec2<float>>{{10, 10}, {10, 10}, {10, 10}, {120, 90}};
  // The log may already hold lines, so only the increase is counted.
  const int logged = debugLogLines().count;
  restoreWindowLayout(&scene);
  // The view is 1000 wide, so x = 2000 becomes 900 and 100 of the panel's 120 pixels stay visible.
  EXPECT_EQ(openWindows(), "panel:a 900 30 120 90;") << "moved back into the view";
  EXPECT_EQ(debugLogLines().count - logged, 3);

  // One place against four numbers. The panel opened above is gone afterwards too, so the open
  // windows are closed even when nothing is restored.
  scene.wPos.value.resize(1);
  restoreWindowLayout(&scene);
  EXPECT_EQ(openWindows(), "") << "lists of unequal length restore nothing";
}

}  // namespace
