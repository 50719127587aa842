/*
 * Drives the window code through its global state: the window stack, the focus, placement, mouse
 * wheel routing, grip drags and painting. The tests open small windows, call the window functions
 * or send mouse positions through the routing calls, and then read the globals and the windows'
 * own counters. A grip drag needs its calls in order: a hover picks the grip, a press makes it the
 * current drag, and routed moves resize the panel until a release or a cancel.
 */
#include <gtest/gtest.h>

#include "core/node.h"
#include "nodes/settings.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/drag.h"

namespace {

class WindowTest : public UiTest {
 protected:
  // A control panel of 80 x 60 at (100, 50), on top.
  static Ptr<ControlPanel> openPanel() {
    // The panel covers x 100 to 180 and y 50 to 110, which the mouse positions in the grip tests
    // are measured against.
    Ptr<ControlPanel> panel = new ControlPanel;
    panel->x = 100;
    panel->y = 50;
    panel->resize(80, 60);
    showWindowOnTop(panel.get());
    return panel;
  }
};

TEST_F(WindowTest, ClosingAWindowThatIsNotOpenChangesNothing) {
  ButtonWindow* open = openWindow(0, 0, 10, 10);
  // It has the same rectangle as the open window, so the stack must tell windows apart by identity
  // and not by place.
  Ptr<ButtonWindow> outside = new ButtonWindow(0, 0, 10, 10);
  closeWindow(outside.get());
  EXPECT_FALSE(isWindowOpen(outside.get()));
  ASSERT_EQ(g_windowStack.count, 1);
  EXPECT_EQ(g_windowStack[0].get(), open);
  EXPECT_EQ(topWindow(), open);
}

TEST_F(WindowTest, FocusMovesWithTheTopWindowAndSkipsMenusAndToolTips) {
  ButtonWindow* first = openWindow(0, 0, 10, 10);
  ButtonWindow* second = openWindow(20, 0, 10, 10);
  EXPECT_EQ(first->deactivations, 1);
  EXPECT_EQ(second->activations, 1);
  toolTipWin().showText("tip");
  EXPECT_EQ(topWindow(), second);
  EXPECT_EQ(second->deactivations, 0);
  bringWindowToFront(first);
  EXPECT_EQ(topWindow(), first);
  EXPECT_EQ(second->deactivations, 1);
  // Closing the top window hands the focus back: the second window counts one activation from its
  // opening and one from here.
  closeWindow(first);
  EXPECT_EQ(topWindow(), second);
  EXPECT_EQ(second->activations, 2);
  removeToolTips();
  EXPECT_FALSE(isWindowOpen(g_toolTipWin.get()));
}

// A window to be opened takes the highest free place inside the client, then the leftmost, clear of
// every open window but the one that fills the client (the 3D view). Where none is free it takes the
// place that hides the least of the windows that may be covered and none of the others; with none
// such it stays where it was.
TEST_F(WindowTest, AWindowIsPlacedHighestThenLeftmostClearOfTheOpenOnes) {
  // Adds no behaviour. The type alone marks a window that may be covered, and the predicate below
  // tests for it.
  struct CoverableWindow : ButtonWindow {
    using ButtonWindow::ButtonWindow;
  };
  const auto mustStayInSight = [](const Window& window) { return !dynamic_cast<const CoverableWindow*>(&window); };
  openWindow(0, 0, 640, 480);                                 // the view beneath everything
  openWindow(0, 0, 300, 25);                                  // a bar along the top
  openWindow(0, 150, 350, 200);                               // a panel
  showWindowOnTop(new CoverableWindow(540, 0, 100, 400));     // a tree at the right edge
  // At y 0 only x 300 to 540 is free, so a width of 200 fits there and 400 must go below the bar.
  // At y 25 a height of 130 reaches 155, into the panel at 150, so the third case goes to y 350.
  // The fourth hides 60 x 50 pixels of the tree there. The last can start no lower than y 20 and
  // no further right than x 240, so it would hit the bar anywhere.
  const struct {
    const char* name;
    int width, height;
    bool placed;
    int x, y;
  } cases[] = {
      {"beside the bar", 200, 100, true, 300, 0},
      {"below the bar", 400, 100, true, 0, 25},
      {"below the panel", 500, 130, true, 0, 350},
      {"over the least of the tree", 600, 130, true, 0, 350},
      {"no room", 400, 460, false, 7, 9},
  };
  for (const auto& c : cases) {
    // The window is placed but not opened, so the cases all meet the same four open windows.
    Ptr<ButtonWindow> window = new ButtonWindow(7, 9, c.width, c.height);
    EXPECT_EQ(placeClearOfOpenWindows(*window, mustStayInSight), c.placed) << c.name;
    EXPECT_EQ(window->x, c.x) << c.name;
    EXPECT_EQ(window->y, c.y) << c.name;
  }
}

TEST_F(WindowTest, TheWheelReachesTheTopmostWindowUnderTheMouseOnly) {
  struct WheelWindow : ButtonWindow {
    using ButtonWindow::ButtonWindow;
    // Steps are summed, so a turn that reached both windows would show: the lower one would hold
    // -2 + 3 = 1 instead of 3.
    void mouseWheel(int steps) override { wheel += steps; }
    int wheel = 0;
  };
  auto* below = new WheelWindow(0, 0, 100, 100);
  auto* above = new WheelWindow(50, 50, 20, 20);
  showWindowOnTop(below);
  showWindowOnTop(above);
  g_mousePosition = {55, 55};
  dispatchMouseWheel(-2);
  g_mousePosition = {10, 10};
  dispatchMouseWheel(3);
  g_mousePosition = {300, 300};
  dispatchMouseWheel(7);
  EXPECT_EQ(above->wheel, -2);
  EXPECT_EQ(below->wheel, 3);
}

TEST_F(WindowTest, CountsBelowZeroThrowTheWindowAndTheLastReferenceFreesThePanelsNode) {
  // No Ptr holds this window, so its count is zero and dropping a reference takes it below.
  ButtonWindow uncounted(0, 0, 4, 4);
  EXPECT_THROW(dropReference(&uncounted), Window*);

  // Reports its own destruction through a flag outside itself, which has to outlive the node.
  struct Watched : Node, MField<0> {
    explicit Watched(bool* gone) : gone(gone) {}
    ~Watched() override { *gone = true; }
    Field* field(int i) override { return fieldAt(i); }
    int fieldCount() const override { return 0; }
    int typeId() const override { return 100; }
    bool* gone;
  };
  bool gone = false;
  Ptr<ControlPanel> panel = new ControlPanel;
  panel->shownNode = new Watched(&gone);
  // The panel was never opened, so this Ptr is its last reference; the node is held by the panel's
  // shownNode alone and goes with it.
  panel = nullptr;
  EXPECT_TRUE(gone);
}

TEST_F(WindowTest, GripsFollowTheBordersAndADragPastTheOppositeEdgeLeavesOnePixel) {
  Ptr<ControlPanel> panel = openPanel();
  EXPECT_TRUE(panel->mouseMove(102, 70));
  EXPECT_EQ(panel->grip, &ResizeableWindow::TB_Left);
  EXPECT_EQ(g_currentCursor, SystemCursor::sizeWE);
  EXPECT_TRUE(panel->mouseMove(176, 70));
  EXPECT_EQ(panel->grip, &ResizeableWindow::TB_Right);
  EXPECT_TRUE(panel->mouseMove(140, 52));  // a panel has no top grip
  EXPECT_EQ(panel->grip, nullptr);
  EXPECT_EQ(g_currentCursor, SystemCursor::arrow);
  EXPECT_FALSE(panel->mouseMove(200, 70));

  // The move to (140, 52) cleared the grip, so the hover has to pick it again before the press can
  // start a drag.
  panel->mouseMove(176, 70);
  g_mousePosition = {176, 70};
  EXPECT_TRUE(panel->leftDown(176, 70));
  EXPECT_EQ(g_currentDrag, &ResizeableWindow::TB_Right);
  routeMouseMove(150, 70);
  // The border goes to the mouse itself: 150 - 100 = 50, not the old width less the distance
  // moved, 80 - 26 = 54.
  EXPECT_EQ(panel->width, 50);
  routeMouseMove(20, 70);  // past the left edge
  // 20 - 100 would give -80; the width stops at 1, and the pixel buffer follows with 1 x 60
  // entries.
  EXPECT_EQ(panel->width, 1);
  EXPECT_EQ(panel->pixels.count, 60);
  routeLeftUp(20, 70);
  EXPECT_EQ(g_currentDrag, nullptr);
}

TEST_F(WindowTest, EscEndsAGripDragWhereItStandsAndIsHarmlessWithoutOne) {
  Ptr<ControlPanel> panel = openPanel();
  panel->mouseMove(176, 70);
  g_mousePosition = {176, 70};
  panel->leftDown(176, 70);
  routeMouseMove(150, 70);
  cancelDrag();
  EXPECT_EQ(g_currentDrag, nullptr);
  // The width reached is kept; cancelling does not bring back the 80 from before the drag.
  EXPECT_EQ(panel->width, 50);
  cancelDrag();
  EXPECT_EQ(g_currentDrag, nullptr);
}

TEST_F(WindowTest, InvertedWindowColoursTakeEffectAtTheNextPaint) {
  if (!settingsNode) settingsNode = new Settings;
  ButtonWindow* window = openWindow(0, 0, 4, 4);
  EXPECT_EQ(window->canvas().at(1, 1), 0xFFFFFFu);
  settingsNode->invertWindowColor.value = true;
  // The canvas keeps the pixels of the last paint, so changing the setting alone shows nothing.
  EXPECT_EQ(window->canvas().at(1, 1), 0xFFFFFFu);
  window->paint();
  EXPECT_EQ(window->canvas().at(1, 1), 0u);
  toolTipWin().showText("x");
  EXPECT_EQ(g_toolTipWin->canvas().at(1, 1), kToolTipColor ^ 0xFFFFFF);
  // The settings node is global and outlives this test, so later tests would otherwise paint
  // inverted.
  settingsNode->invertWindowColor.value = false;
}

}  // namespace
