// A newcomer moving from scene to scene and undoing: every scene opened or started shows its own
// background and text colours, an undo that puts a creation tool away takes the tool's panel with it,
// and a colour taken in the palette window shows at once in the open panels. Everything goes in
// through the main window's events and the main loop.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "app/recovery.h"
#include "app/tool_bars.h"
#include "app/view_3d_window.h"
#include "commands/palette.h"
#include "commands/palette_window.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/creation_tools.h"
#include "nodes/paint_tools.h"
#include "nodes/setup_nodes.h"
#include "render/renderer.h"
#include "tests/app/loop_clicks.h"
#include "tests/app/started_program.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/menu.h"
#include "ui/tool_bar.h"
#include "ui/window_stack.h"

namespace {

using Point = std::pair<int, int>;

class SceneSwitchJourney : public StartUp {
 protected:
  void TearDown() override {
    heldKeys().clear();
    StartUp::TearDown();
  }

  void startOn(const std::string& path) {
    options.commandLine = path.c_str();
    ASSERT_TRUE(startUp(options));
    settle();
  }
  static void ctrlKey(int letter) {
    sendCtrlKey(letter);
    settle();
  }
  // The colour most pixels of the 3D view's middle show, in the frame after the next: a Background
  // sets the colour that the frame after its drawing clears to.
  static uint32_t viewBackground() {
    renderFrame();
    renderFrame();
    std::vector<uint32_t> all;
    EXPECT_TRUE(g_device->readBackBuffer(all));
    const int width = g_device->backBufferWidth(), height = g_device->backBufferHeight();
    std::map<uint32_t, int> counts;
    for (int y = height / 2 - 100; y < height / 2 + 100; y += 4)
      for (int x = width / 2 - 100; x < width / 2 + 100; x += 4) ++counts[all[size_t(y * width + x)] & 0xFFFFFF];
    std::pair<uint32_t, int> most{0, 0};
    for (const auto& entry : counts)
      if (entry.second > most.second) most = entry;
    return most.first;
  }
  // The point of the 3D view the offset away from its middle, in the main window.
  static Point inView(int dx, int dy) {
    return {view3DWindow->x + view3DWindow->width / 2 + dx, view3DWindow->y + view3DWindow->height / 2 + dy};
  }
  static bool panelShowing(const Node* node) {
    for (const Ptr<Window>& window : g_windowStack) {
      auto* panel = dynamic_cast<ControlPanel*>(window.get());
      if (panel && panel->shownNode.get() == node) return true;
    }
    return false;
  }
  // The main loop's snapshot of the scene as it is now, taken once the backup delay has passed.
  static void snapshotDue() {
    g_clock += 100;
    takeDueRecoverySnapshot();
  }
};

constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000FF, kRed = 0xFF0000, kWhite = 0xFFFFFF;

// A file's sky colour, a saved scene's stored colour, black for a file with neither, and the new
// scene's default: no scene shows the background of the one before it.
TEST_F(SceneSwitchJourney, EachSceneShowsItsOwnBackground) {
  const std::string sky = writeFile("sky.wrl", "#VRML V2.0 utf8\nBackground { skyColor 0 0 1 }\n");
  const std::string bare = writeFile("bare.wrl", "#VRML V2.0 utf8\nTransform { }\n");
  const std::string stored =
      writeFile("stored.qltx", "#QLTX V3.007\nScene { backgroundColor 1 0 0 children [ ] }\n");
  ASSERT_NO_FATAL_FAILURE(startOn(sky));
  ASSERT_EQ(viewBackground(), kBlue) << "the file's sky";

  dropFileInLoop(bare);
  EXPECT_EQ(viewBackground(), kBlack) << "a file without a Background after one with a sky";
  dropFileInLoop(stored);
  EXPECT_EQ(viewBackground(), kRed) << "the colour the saved scene stored";
  dropFileInLoop(bare);
  EXPECT_EQ(viewBackground(), kBlack) << "a file without a Background after a stored colour";

  dropFileInLoop(sky);
  ASSERT_EQ(viewBackground(), kBlue);
  ASSERT_NO_FATAL_FAILURE(newSceneFromTheFileMenu());
  EXPECT_EQ(viewBackground(), kBlack) << "a new scene after one with a sky";
}

// The tool bar's invert background turns the background white and the view's text blue; the next
// scene, new or opened, starts on yellow text over black again.
TEST_F(SceneSwitchJourney, AnInvertedBackgroundStaysWithItsScene) {
  const std::string bare = writeFile("bare.wrl", "#VRML V2.0 utf8\nTransform { }\n");
  ASSERT_NO_FATAL_FAILURE(startOn(bare));
  const auto expectNewSceneColours = [](const char* when) {
    EXPECT_EQ(viewBackground(), kBlack) << when;
    EXPECT_EQ(currentScene->scene3DFontColor.value, (Color3f{1, 1, 0})) << when;
  };
  for (const bool opened : {false, true}) {
    clickInLoop(toolBarButton(*mainToolBar, "invertBackgroundColor"));
    ASSERT_EQ(viewBackground(), kWhite);
    ASSERT_EQ(currentScene->scene3DFontColor.value, (Color3f{0, 0, 1}));
    if (opened) {
      dropFileInLoop(bare);
      expectNewSceneColours("a file opened after the inversion");
    } else {
      ASSERT_NO_FATAL_FAILURE(newSceneFromTheFileMenu());
      expectNewSceneColours("a new scene after the inversion");
    }
  }
}

// A new scene's model of one part, its row selected, in the home mode.
class CreationToolJourney : public SceneSwitchJourney {
 protected:
  void SetUp() override {
    SceneSwitchJourney::SetUp();
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(startOn(writeFile("start.qltx", "#QLTX V3.007\n")));
    ASSERT_NO_FATAL_FAILURE(newSceneFromTheFileMenu());
  }
  static int buildCount() {
    for (const Ptr<Node>& child : currentScene->children.value)
      if (auto* model = dynamic_cast<Quiltex*>(child.get())) return model->build.value.count;
    return -1;
  }
};

// The lathe tool's panel comes with the lathe's third profile point; the Ctrl Z that puts the tool
// away closes it, and the next one takes the lathe back with no panel left behind.
TEST_F(CreationToolJourney, UndoPutsTheLatheToolAwayWithItsPanel) {
  clickInLoop(toolBarButton(*g_modeToolBar, "buildNurbsLatheForSelPart"));
  for (const Point& at : {inView(0, 0), inView(0, -150), inView(60, -110), inView(90, -40)}) clickInLoop(at);
  ASSERT_EQ(buildCount(), 1) << "the lathe in the build list";
  ASSERT_TRUE(panelShowing(&addLatheTool())) << "the lathe tool's panel with its done";
  snapshotDue();

  ctrlKey('Z');
  EXPECT_EQ(addLatheTool().state, 0) << "the tool put away";
  EXPECT_FALSE(panelShowing(&addLatheTool())) << "its panel with it";
  ctrlKey('Z');
  EXPECT_EQ(buildCount(), 0) << "the lathe taken back";
  EXPECT_FALSE(panelShowing(&addLatheTool()));
}

// The line tools show their panels when armed (the first click of the NURBS line tool gives the
// panel to its line); a Ctrl Z before that puts the tool away, panel and all, so no palette or done
// is left on show for a tool that builds nothing.
TEST_F(CreationToolJourney, UndoPutsAnArmedLineToolAwayWithItsPanel) {
  const auto shownToolType = [] {
    return nodeControlPanel && isWindowOpen(nodeControlPanel.get()) && nodeControlPanel->shownNode
               ? nodeControlPanel->shownNode->typeId()
               : -1;
  };
  for (const auto& [command, type] : {std::pair{"addNurbsLine", NodeTypeId::AddNurbsLine},
                                      std::pair{"drawNurbsLine", NodeTypeId::DrawNurbsLine}}) {
    clickInLoop(toolBarButton(*g_modeToolBar, command));
    ASSERT_EQ(shownToolType(), int(type)) << "the armed tool's panel: " << command;

    ctrlKey('Z');
    EXPECT_NE(shownToolType(), int(type)) << "the tool put away, its panel with it: " << command;
  }
  EXPECT_EQ(addNurbsLineTool().state, 0);
}

// The panel's own pixels, and the same panel painted afresh: equal when it shows what it holds now.
std::pair<std::vector<int>, std::vector<int>> shownAndFresh(ControlPanel& panel) {
  std::vector<int> shown(panel.pixels.data, panel.pixels.data + panel.pixels.count);
  panel.paint();
  std::vector<int> fresh(panel.pixels.data, panel.pixels.data + panel.pixels.count);
  return {shown, fresh};
}

// The colour picker shows the palette's fields in the node panel. A swatch or a point of the
// gradient taken in the palette window changes the colour there at once, not at the next redraw.
TEST_F(SceneSwitchJourney, ATakenColourShowsAtOnceInTheOpenPanels) {
  ASSERT_NO_FATAL_FAILURE(startOn(writeFile(
      "ball.qltx", "#QLTX V3.007\nDEF Ball Quiltex { effect ColorEffect {} skeleton [ DEF Body Part {} ] "
                   "build [ SphereBuild { part USE Body radius 0.4 } ] }\n")));
  clickInLoop(toolBarButton(*mainToolBar, "setPaintMode"));
  clickInLoop(toolBarButton(*g_modeToolBar, "openColorPicker"));
  ASSERT_TRUE(nodeControlPanel && nodeControlPanel->shownNode.get() == currentPalette.get())
      << "the picker's panel shows the palette";
  clickInLoop(toolBarButton(*g_modeToolBar, "openPalette"));
  PaletteCP* window = findPaletteWindow();
  ASSERT_TRUE(window) << "the palette window";
  const struct {
    int x, y;
    const char* what;
  } takes[] = {{10 + 25 * 2 + 10, 56 + 8, "the third swatch"}, {100, 180, "a point of the gradient"}};
  for (const auto& take : takes) {
    const Color3f before = currentPalette->color.value;
    clickInLoop({window->x + take.x, window->y + take.y});
    ASSERT_NE(currentPalette->color.value, before) << take.what;
    const auto [shown, fresh] = shownAndFresh(*nodeControlPanel);
    EXPECT_TRUE(shown == fresh) << "the node panel shows the colour " << take.what << " gave";
  }
}

}  // namespace
