// The program's panels, menus and pictures as a new user meets them, through the main window's events:
// the animation panel's buttons show their pictures before any hover, menus open inside the window with
// their first entry clear of the frame, the node bar leaves the tree's top-level rows readable, and the
// OK button's tool tip leaves the message readable; a scene that keeps no selection opens with its
// part's name on the part's own row; the colour palette leaves the paint tools' buttons reachable, and
// the wave panel the node panel's buttons and the tree's rows.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/editor_commands.h"
#include "commands/anim_control_panel.h"
#include "commands/palette.h"
#include "commands/palette_window.h"
#include "core/global_lists.h"
#include "media/sound_nodes.h"
#include "media/wave_panel.h"
#include "nodes/paint_tools.h"
#include "tests/app/loop_clicks.h"
#include "tests/app/started_program.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/field_button.h"
#include "ui/menu.h"
#include "ui/message_window.h"
#include "ui/node_bar.h"
#include "ui/scene_tree_panel.h"
#include "ui/tool_bar.h"
#include "ui/window_stack.h"

namespace {

// A part keyed by an animation, in a scene whose saved layout opens the scene tree at the window's
// right edge.
constexpr const char* kAnimatedScene =
    "#VRML V2.0 utf8\n"
    "Scene { wOpen [ -1 ] wPos [ 1000 40 ] wSize [ 280 400 ]\n"
    "children [\n"
    "DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "skeleton DEF arm ImmediatePart { color [ 1 0 0 1 0 0 1 0 0 ] coord [0 -0.2 0, 0.9 0 0, 0 0.2 0] } }\n"
    "DEF walk Anim { period 1 zoom 1 }\n"
    "DEF aLongishGroupName Group { }\n"
    "] }\n";

struct Rect {
  int x, y, width, height;
  bool overlaps(const Rect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
};

Rect rectOf(const Window& window) {
  return {window.x, window.y, window.width, window.height};
}

class WindowsInPlace : public StartUp {
 protected:
  void start() {
    scenePath = writeFile("scene.wrl", kAnimatedScene);
    options.commandLine = scenePath.c_str();
    installEditorCommandServices();
    ASSERT_TRUE(startUp(options));
    runLoopFor(0.1);
  }
  static void clickToolBar(const ToolBarWin& bar, const char* command) {
    const auto [x, y] = toolBarButton(bar, command);
    clickAndRunLoop(x, y);
  }
  // The distinct colours the frame shows in the rectangle.
  static size_t coloursIn(const std::vector<uint32_t>& frame, const Rect& r) {
    std::set<uint32_t> colours;
    const int width = g_device->backBufferWidth();
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) colours.insert(frame[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF);
    return colours.size();
  }
  static bool insideClient(const Window& window) {
    return window.x >= 0 && window.y >= 0 && window.x + window.width <= g_mainWindow->clientWidth() &&
           window.y + window.height <= g_mainWindow->clientHeight();
  }

  std::string scenePath;
};

// In animation mode, with the mouse resting in the 3D view, every picture button of the panel's row
// (the tool row's morph capture, mirror and play; pause, loop, play-from, the key buttons, zoom, the
// added second, steps per second and speed) shows a picture, not the bare panel.
TEST_F(WindowsInPlace, TheAnimationPanelsButtonsShowTheirPicturesWithoutAHover) {
  start();
  clickToolBar(*mainToolBar, "setAnimationMode");
  sendMouse(WindowEventKind::mouseMove, 400, 300);
  runLoopFor(0.1);
  AnimControlPanel& panel = animControlPanel();
  ASSERT_TRUE(isWindowOpen(&panel));
  renderFrame();
  std::vector<uint32_t> frame;
  ASSERT_TRUE(g_device->readBackBuffer(frame));
  for (int x : {224, 248, 296, 320, 344, 438, 482, 506, 530, 570, 594, 622, 700})
    EXPECT_GE(coloursIn(frame, {panel.x + x + 2, panel.y + 2, 20, 20}), 3u) << "blank button at x " << x;
}

// A right click on the animation panel and one on a tree row near the window's right edge: both menus
// lie inside the main window, their first entry below the frame's top edge.
TEST_F(WindowsInPlace, ContextMenusOpenInsideTheWindow) {
  start();
  clickToolBar(*mainToolBar, "setAnimationMode");
  AnimControlPanel& panel = animControlPanel();
  clickAndRunLoop(panel.x + 150, panel.y + 10, MouseButton::right);
  ASSERT_TRUE(g_openMenu) << "the panel's menu opened";
  EXPECT_TRUE(insideClient(*g_openMenu)) << g_openMenu->x << ", " << g_openMenu->y;
  EXPECT_GE(g_openMenu->items[0u]->y, 9) << "the first entry starts below the frame";
  closePopupMenu();
  runLoopFor(0.1);

  SceneTree& tree = *sceneTreeWindow;
  ASSERT_TRUE(isWindowOpen(&tree));
  ASSERT_GT(tree.x + tree.width, g_mainWindow->clientWidth() - 40) << "the tree stands at the right edge";
  clickAndRunLoop(tree.x + tree.width - 30, tree.y + kSceneTreeTitleHeight + 2 * kSceneTreeRowHeight + 8, MouseButton::right);
  ASSERT_TRUE(g_openMenu) << "the tree's menu opened";
  EXPECT_TRUE(insideClient(*g_openMenu)) << g_openMenu->x << ", " << g_openMenu->y << " width "
                                         << g_openMenu->width;
  closePopupMenu();
}

// The node bar, until the user drags it, leaves the icon and name of every top-level row of the tree
// uncovered.
TEST_F(WindowsInPlace, TheNodeBarLeavesTheTopLevelRowsReadable) {
  start();
  SceneTree& tree = *sceneTreeWindow;
  ASSERT_TRUE(isWindowOpen(&tree));
  tree.paint();
  const DragNode& bar = *tree.nodeBar;
  const Rect barRect{bar.x, bar.y, bar.width, bar.height};
  int topLevel = 0;
  for (int row = 0; row < sceneTreeRows.count && row < tree.rowsPerPage; ++row) {
    const SceneTreeListItem& item = sceneTreeRows[unsigned(row)];
    if (item.depth > 1) continue;
    ++topLevel;
    const int textEnd = 16 * item.depth + 30 + 8 * item.node->name.length();
    const Rect shown{0, kSceneTreeTitleHeight + kSceneTreeRowHeight * row, textEnd, kSceneTreeRowHeight};
    EXPECT_FALSE(barRect.overlaps(shown)) << "row " << row << " " << item.node->name.text();
  }
  EXPECT_GE(topLevel, 3);
}

// The OK button's tool tip, shown after the mouse rests on the button, keeps off the message's text
// above the button.
TEST_F(WindowsInPlace, TheOkButtonsToolTipLeavesTheMessageReadable) {
  start();
  showMessage(0x40, String("The first line of the message\nand its second line"));
  runLoopFor(0.1);
  ASSERT_TRUE(currentMessageWin);
  MessageWin& message = *currentMessageWin;
  ASSERT_GT(message.buttons.count, 0);
  const Button& ok = *message.buttons[0u];
  sendMouse(WindowEventKind::mouseMove, message.x + ok.x + ok.width / 2, message.y + ok.y + ok.height / 2);
  runLoopFor(1.0);
  ToolTipWin& tip = toolTipWin();
  ASSERT_TRUE(isWindowOpen(&tip)) << "the tool tip showed";
  const Rect text{message.x, message.y, message.width, ok.y};
  EXPECT_FALSE(rectOf(tip).overlaps(text)) << "tip at " << tip.x << ", " << tip.y << "; text down to "
                                           << message.y + ok.y;
  sendMouse(WindowEventKind::mouseMove, 400, 300);
  closeMessageWindow();
  runLoopFor(0.1);
}

// A model file that keeps no tree state selects its first part on opening; the tree, brought up by
// the tool bar's button, writes the part's name on the part's row and leaves the scene's row bare.
TEST_F(WindowsInPlace, AnOpenedSceneShowsTheSelectedPartsNameOnItsRow) {
  const std::string path =
      writeFile("sheet.qltx", "#QLTX V3.007\nScene { children [ DEF M Quiltex {\n"
                              "skeleton DEF sheet ImmediatePart { } } ] }\n");
  options.commandLine = path.c_str();
  ASSERT_TRUE(startUp(options));
  runLoopFor(0.1);
  clickToolBar(*mainToolBar, "openSceneTree");
  SceneTree& tree = *sceneTreeWindow;
  ASSERT_TRUE(isWindowOpen(&tree));
  ASSERT_EQ(currentScene->selLine.value, 2) << "rows: the scene, the model, the part";
  // The dark pixels of a row's text, from where a row of that depth starts its name.
  auto inkOnRow = [&tree](int row, int depth) {
    int ink = 0;
    const int top = kSceneTreeTitleHeight + kSceneTreeRowHeight * row;
    for (int y = top; y < top + kSceneTreeRowHeight; ++y)
      for (int x = 16 * depth + 30; x < 16 * depth + 30 + 8 * 8; ++x) {
        const uint32_t pixel = ownPixel(tree, x, y);
        ink += (pixel >> 16 & 0xFF) < 0x60 && (pixel >> 8 & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
      }
    return ink;
  };
  EXPECT_EQ(inkOnRow(0, 0), 0) << "the scene's row has no name";
  EXPECT_GT(inkOnRow(2, 2), 40) << "the part's row shows \"sheet\"";
}

// In paint mode on the program's usual 1280 x 720 window, the colour palette that Ctrl P opens
// stays whole inside the window and leaves every paint tool's button reachable: a press on the fill
// button reaches the tool bar and shows the Fill tool.
TEST_F(WindowsInPlace, ThePaletteLeavesThePaintToolsReachable) {
  start();
  ASSERT_EQ(g_mainWindow->clientHeight(), 720);
  clickToolBar(*mainToolBar, "setPaintMode");
  sendMouse(WindowEventKind::mouseMove, 600, 300);
  sendCtrlKey('P');
  runLoopFor(0.1);
  PaletteCP* palette = findPaletteWindow();
  ASSERT_TRUE(palette);
  EXPECT_TRUE(insideClient(*palette)) << "palette at " << palette->y << ", " << palette->height << " high";
  ASSERT_EQ(g_modeToolBar->buttons, &paintToolButtons);
  for (const Ptr<Button>& button : paintToolButtons) {
    const int x = g_modeToolBar->x + button->x + button->width / 2;
    const int y = g_modeToolBar->y + button->y + button->height / 2;
    EXPECT_FALSE(palette->contains(x, y)) << "a paint tool's button under the palette at " << x << ", " << y;
  }
  clickToolBar(*g_modeToolBar, "openFill");
  ASSERT_TRUE(nodeControlPanel && isWindowOpen(nodeControlPanel.get()));
  EXPECT_TRUE(dynamic_cast<Fill*>(nodeControlPanel->shownNode.get())) << "the fill button was reached";
  EXPECT_TRUE(findPaletteWindow()) << "the palette stays open";
}

// A WaveToPoly picked in the tree shows in the node panel and in its own wave panel. The wave panel
// takes a place of its own: every button of the node panel (open and convert first), the tool bars
// and the tree's rows stay in sight.
TEST_F(WindowsInPlace, TheWavePanelOpensClearOfTheNodePanel) {
  options.commandLine =
      writeFile("wave.wrl", "#VRML V2.0 utf8\nScene { children [ DEF voice WaveToPoly { } ] }\n").c_str();
  ASSERT_TRUE(startUp(options));
  runLoopFor(0.1);
  clickToolBar(*mainToolBar, "openSceneTree");
  const SceneTree& tree = *sceneTreeWindow;
  ASSERT_TRUE(isWindowOpen(&tree));
  clickAndRunLoop(tree.x + 60, tree.y + kSceneTreeTitleHeight + kSceneTreeRowHeight + 8);
  ASSERT_TRUE(nodeControlPanel && isWindowOpen(nodeControlPanel.get()));
  ASSERT_TRUE(dynamic_cast<WaveToPoly*>(nodeControlPanel->shownNode.get())) << "the tree's row was picked";
  ASSERT_TRUE(waveToPolyControlPanel && isWindowOpen(waveToPolyControlPanel.get()));
  const Window& wave = *waveToPolyControlPanel;
  EXPECT_TRUE(insideClient(wave)) << "wave panel at " << wave.x << ", " << wave.y;

  renderFrame();
  std::vector<uint32_t> frame;
  ASSERT_TRUE(g_device->readBackBuffer(frame));
  const auto inSight = [&](const Window& window, int x, int y) {
    return pixelAt(frame, window.x + x, window.y + y) == ownPixel(window, x, y);
  };
  const ControlPanel& panel = *nodeControlPanel;
  ASSERT_GT(panel.fieldButtons.count, 2);
  for (const Ptr<FieldButton>& button : panel.fieldButtons) {
    const int x = button->x + button->width / 2, y = button->y + button->height / 2;
    if (panel.y + y >= g_mainWindow->clientHeight()) continue;
    EXPECT_TRUE(inSight(panel, x, y)) << "the node panel's button at " << x << ", " << y << " is covered";
  }
  for (const ToolBarWin* bar : {mainToolBar.get(), g_modeToolBar.get()})
    EXPECT_FALSE(rectOf(wave).overlaps(rectOf(*bar))) << "a tool bar at " << bar->x << ", " << bar->y;
  for (int row = 0; row < sceneTreeRows.count; ++row)
    for (int x = 20; x < 120; x += 10)
      EXPECT_TRUE(inSight(tree, x, kSceneTreeTitleHeight + kSceneTreeRowHeight * row + 8)) << "tree row " << row;
}

}  // namespace
