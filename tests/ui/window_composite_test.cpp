// The program's windows over a real frame, in a hidden window (needs a display: xvfb-run).

#include <gtest/gtest.h>

#include "app/editor_hooks.h"
#include "app/node_classes.h"
#include "core/editor_hooks.h"
#include "app/tool_bars.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "nodes/settings.h"
#include "sceneio/load_scene.h"
#include "tests/render/window_frame_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/text_cell.h"
#include "ui/tool_bar.h"
#include "ui/window_stack.h"
#include "ui/window_surface.h"

namespace {

// A window filled by a function of its local pixel.
class PatternWindow : public Window {
 public:
  PatternWindow(int x0, int y0, int w, int h, uint32_t (*pattern)(int, int)) : pattern(pattern) {
    x = x0;
    y = y0;
    resize(w, h);
  }
  void paint() override {
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px) canvas().at(px, py) = pattern(px, py);
    finishPaint();
  }
  uint32_t (*pattern)(int, int);
};

uint32_t gradient(int x, int y) {
  return uint32_t(x * 20 & 0xFF) << 16 | uint32_t(y * 20 & 0xFF) << 8 | 0x40;
}
uint32_t red(int, int) {
  return 0xFF0000;
}
uint32_t green(int, int) {
  return 0x00FF00;
}
uint32_t white(int, int) {
  return 0xFFFFFF;
}

// A tool bar painted green.
class GreenBar : public ToolBarWin {
 public:
  void paint() override {
    canvasFillRect(canvas(), 0, 0, width, height, 0x00FF00);
    finishPaint();
  }
};

uint32_t rgbOnly(uint32_t pixel) {
  return pixel & 0xFFFFFF;
}

class WindowCompositeTest : public WindowFrameTest {
 protected:
  void SetUp() override {
    installEditorHooks();
    resetUserInterface();
    WindowFrameTest::SetUp();
    currentScene = new Scene;
    if (!settingsNode) settingsNode = new Settings;
  }
  void TearDown() override {
    resetUserInterface();
    g_editorHooks = EditorHooks{};
    mainToolBar = nullptr;
    settingsNode->showToolBar.value = true;
    WindowFrameTest::TearDown();
  }
  PatternWindow* open(int x, int y, int w, int h, uint32_t (*pattern)(int, int)) {
    auto* window = new PatternWindow(x, y, w, h, pattern);
    showWindowOnTop(window);
    return window;
  }
};

TEST_F(WindowCompositeTest, WindowsReachTheBackBufferAtTheirPlaceBottomFirst) {
  open(5, 6, 10, 8, red);
  open(12, 6, 4, 4, green);
  frame();
  EXPECT_EQ(rgbOnly(at(5, 6)), 0xFF0000u);
  EXPECT_EQ(rgbOnly(at(11, 13)), 0xFF0000u);
  EXPECT_EQ(rgbOnly(at(12, 6)), 0x00FF00u);  // the top window covers the one below
  EXPECT_EQ(rgbOnly(at(4, 6)), 0u);
  EXPECT_EQ(rgbOnly(at(5, 14)), 0u);
  EXPECT_EQ(rgbOnly(at(16, 6)), 0u);
}

TEST_F(WindowCompositeTest, WindowsPartlyOutsideAreCopiedFromTheMatchingInnerOffset) {
  open(-4, -3, 10, 10, gradient);
  open(kSize - 5, kSize - 2, 10, 10, gradient);
  open(20, 20, 200, 3, gradient);  // wider than the view
  frame();
  EXPECT_EQ(rgbOnly(at(0, 0)), gradient(4, 3));
  EXPECT_EQ(rgbOnly(at(5, 6)), gradient(9, 9));
  EXPECT_EQ(rgbOnly(at(kSize - 1, kSize - 1)), gradient(4, 1));
  EXPECT_EQ(rgbOnly(at(kSize - 5, kSize - 2)), gradient(0, 0));
  EXPECT_EQ(rgbOnly(at(kSize - 1, 22)), gradient(kSize - 21, 2));
}

TEST_F(WindowCompositeTest, TheCaretBlinksInTheSurfaceWhileTheBufferIsUntouched) {
  PatternWindow* window = open(0, 0, 40, 30, white);
  CaretWindow cell(window);
  cell.x = 4;
  cell.y = 4;
  cell.width = 32;
  M_<int> before = window->pixels;
  g_lastCaretX = g_lastCaretY = -100;
  frame();
  g_frameTime = 10;
  cell.tick();  // the caret moved here: shown at once
  frame();
  EXPECT_EQ(rgbOnly(at(4, 4)), 0xFF0000u);
  EXPECT_EQ(rgbOnly(at(4, 5)), 0u);
  EXPECT_EQ(rgbOnly(at(4, 20)), 0xFF0000u);
  EXPECT_EQ(rgbOnly(at(5, 5)), 0xFFFFFFu);
  EXPECT_TRUE(window->pixels == before);

  g_frameTime = 10.4;
  cell.tick();
  frame();
  EXPECT_EQ(rgbOnly(at(4, 5)), 0u);  // still within its half second
  g_frameTime = 10.51;
  cell.tick();
  frame();
  EXPECT_EQ(rgbOnly(at(4, 5)), 0xFFFFFFu);
  EXPECT_TRUE(window->pixels == before);

  // A move shows the caret at the new place at once and erases the old column.
  g_frameTime = 10.52;
  cell.caret = 1;
  cell.text = "ab";
  cell.tick();
  frame();
  EXPECT_EQ(rgbOnly(at(12, 5)), 0u);
  EXPECT_EQ(rgbOnly(at(4, 5)), 0xFFFFFFu);
}

// The scene tree's window over a real frame, on a scene read from text.
class SceneTreeOverFrame : public WindowCompositeTest {
 protected:
  void SetUp() override {
    WindowCompositeTest::SetUp();
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void TearDown() override {
    WindowCompositeTest::TearDown();
    sceneTreeWindow.release();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }
};

// Scrolled by the wheel until the edited row lies just above the page, the tree's title band reaches
// the frame as the unscrolled tree's does: neither the row's text nor its caret crosses it. On the
// page the caret blinks again.
TEST_F(SceneTreeOverFrame, TheWheelLeavesTheTitleBandAndTheCaretBlinksOnlyOnThePage) {
  currentScene = parseSceneText("DEF a Group { } DEF b Group { } DEF c Group { } DEF d Group { }");
  rebuildSceneTreeList();
  sceneTreeWindow = new SceneTree;
  SceneTree& tree = *sceneTreeWindow;
  tree.x = -20;  // the caret's column, 46 pixels in, falls inside the frame
  tree.y = 0;
  showWindowOnTop(&tree);
  tree.paint();
  auto titleBand = [&] {
    std::vector<uint32_t> band;
    for (int y = 0; y < kSceneTreeTitleHeight; ++y)
      for (int x = 0; x < kSize; ++x) band.push_back(rgbOnly(at(x, y)));
    return band;
  };
  auto tickAt = [&](double time) {
    g_frameTime = time;
    tree.textCell.tick();
    frame();
  };
  frame();
  const std::vector<uint32_t> unscrolled = titleBand();

  selectSceneTreeRowAt(2, sceneTreeRows[2u].node.get(), 0, tree);
  ASSERT_TRUE(tree.textCell.active);
  const int caretX = tree.x + tree.textCell.caretPixelX();
  g_mousePosition = {30, 40};
  dispatchMouseWheel(3);
  ASSERT_EQ(currentScene->scroll.value, 3);
  g_lastCaretX = g_lastCaretY = -100;
  tickAt(10);
  EXPECT_TRUE(titleBand() == unscrolled);
  tickAt(10.6);
  EXPECT_TRUE(titleBand() == unscrolled);

  dispatchMouseWheel(-1);  // the edited row is the page's first row
  tickAt(11);
  EXPECT_EQ(rgbOnly(at(caretX, tree.textCell.y)), 0xFF0000u) << "the caret's top end";
  EXPECT_TRUE(titleBand() == unscrolled);
}

TEST_F(WindowCompositeTest, WithToolBarsHiddenATooLBarShowsOnlyUnderTheMouse) {
  mainToolBar = new GreenBar;
  mainToolBar->x = mainToolBar->y = 0;
  mainToolBar->resize(10, 10);
  showWindowOnTop(mainToolBar.get());
  settingsNode->showToolBar.value = false;
  g_mousePosition = {30, 30};
  frame();
  EXPECT_EQ(rgbOnly(at(2, 2)), 0u);
  g_mousePosition = {10, 10};  // the edges count as inside
  frame();
  EXPECT_EQ(rgbOnly(at(2, 2)), 0x00FF00u);
  settingsNode->showToolBar.value = true;
  g_mousePosition = {30, 30};
  frame();
  EXPECT_EQ(rgbOnly(at(2, 2)), 0x00FF00u);
}

TEST_F(WindowCompositeTest, AfterTheDeviceIsMadeAgainWindowsShowTheirLastContent) {
  PatternWindow* window = open(3, 3, 6, 6, gradient);
  frame();
  releaseDeviceResources();
  EXPECT_EQ(window->surface.get(), nullptr);
  window->pattern = red;  // not repainted: the buffer keeps the gradient
  ASSERT_TRUE(InitRender());
  ASSERT_NE(window->surface.get(), nullptr);
  frame();
  EXPECT_EQ(rgbOnly(at(3, 3)), gradient(0, 0));
  EXPECT_EQ(rgbOnly(at(8, 8)), gradient(5, 5));
}

TEST_F(WindowCompositeTest, AWindowWithoutASurfaceGetsOneWhenComposited) {
  PatternWindow* window = open(0, 0, 4, 4, red);
  window->surface.reset();
  frame();
  EXPECT_NE(window->surface.get(), nullptr);
  EXPECT_EQ(rgbOnly(at(1, 1)), 0xFF0000u);
}

TEST_F(WindowCompositeTest, TheToolBarsAndAnOpenMenuReachTheBackBuffer) {
  buildToolBars();
  placeToolBars(kSize);
  showWindowOnTop(mainToolBar.get());
  showWindowOnTop(g_modeToolBar.get());
  Menu* menu = new Menu;
  setOpenMenu(menu);
  menu->items.append(new MenuItem_(nullptr, menu, String("open")));
  menu->items.append(new MenuItem_(nullptr, menu, String("save")));
  menu->layout();
  menu->x = 30;
  menu->y = 12;
  frame();
  auto windowPixel = [](Window& window, int x, int y) {
    return rgbOnly(uint32_t(window.canvas().at(x - window.x, y - window.y)));
  };
  EXPECT_EQ(rgbOnly(at(3, 3)), windowPixel(*mainToolBar, 3, 3));
  EXPECT_EQ(rgbOnly(at(20, kSize - 3)), windowPixel(*g_modeToolBar, 20, kSize - 3));
  for (int y : {12, 20, 40})
    for (int x : {30, 40, 63}) EXPECT_EQ(rgbOnly(at(x, y)), windowPixel(*menu, x, y)) << x << "," << y;
  closePopupMenu();
  releaseToolBars();
}

}  // namespace
