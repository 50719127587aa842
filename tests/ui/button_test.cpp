/*
 * Checks how buttons take the hover, open tool tips, repeat while held and paint their looks. Most
 * tests open a window, add buttons to it and drive them with routed mouse events, or with
 * startHover in the window's own coordinates. The tests set the clock themselves through
 * g_frameTime and frameAt, so delays are checked just before and just after they run out. Results
 * are read from counters raised by the buttons' commands, from the hovered and held button, and
 * from canvas pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/program_state.h"
#include "core/debug_log.h"
#include "tests/ui/ui_fixture.h"

namespace {

// The commands are plain functions and lambdas that capture nothing, so they can report only
// through globals.
int g_downs = 0, g_ups = 0, g_runs = 0;
int g_sixParts[6] = {};

void countDown() {
  ++g_downs;
}
void countUp() {
  ++g_ups;
}
void countRun() {
  ++g_runs;
}

// The counters outlive a test, so SetUp zeroes them after the base fixture has set up; otherwise
// the exact counts would depend on which tests ran before.
class ButtonTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_downs = g_ups = g_runs = 0;
    std::fill(std::begin(g_sixParts), std::end(g_sixParts), 0);
  }
};

// The pointer is tested first because there may be no tip yet, and a tip that exists counts only
// while its window is open.
bool toolTipOpen() {
  return g_toolTipWin && isWindowOpen(g_toolTipWin.get());
}

TEST_F(ButtonTest, HoverStartsInsideAndEndsWhenTheMouseLeaves) {
  ButtonWindow* window = openWindow(100, 100, 80, 40);
  auto* a = window->add(new SingleButton("first", "first", countRun, window, 20, 20, 144, 128));
  auto* b = window->add(new SingleButton("second", "second", countRun, window, 20, 20, 144, 128));
  b->x = 30;
  // The button is 20 wide, so x 25 misses it, while (19, 19) is the last pixel inside.
  EXPECT_FALSE(a->startHover(25, 5));
  EXPECT_TRUE(a->startHover(19, 19));
  EXPECT_EQ(hoveredButton(), a);
  // Column 20 is one past the button's own columns 0 to 19: the shadow is drawn outside its box.
  EXPECT_EQ(window->canvas().at(20, 5), kShadowColor);  // the hovered look's right shadow

  // The routing offers moves to the hovered button first, in its owner's coordinates.
  g_frameTime = 2;
  // Client x 135 less the window's 100 is 35, inside b, which covers 30 to 49 after its move.
  EXPECT_TRUE(routeMouseMove(100 + 35, 105));
  EXPECT_EQ(hoveredButton(), b);
  EXPECT_EQ(g_hoverStart, 2.0);
  EXPECT_TRUE(routeMouseMove(100 + 36, 106));
  EXPECT_EQ(hoveredButton(), b);
  EXPECT_FALSE(routeMouseMove(400, 400));
  EXPECT_EQ(hoveredButton(), nullptr);
  // Column 50 is where b's right shadow would be (30 + 20); white shows that leaving took the
  // hovered look off again.
  EXPECT_EQ(window->canvas().at(50, 5), 0xFFFFFFu);
}

TEST_F(ButtonTest, ToolTipOpensAfterTheDelayAndOnlyWithText) {
  ButtonWindow* window = openWindow(100, 100, 80, 40);
  auto* silent = window->add(new SingleButton(nullptr, "silent", countRun, window, 20, 20, 144, 128));
  silent->startHover(1, 1);
  // Far beyond the delay, so only the missing text can keep the tip closed.
  frameAt(100);
  EXPECT_FALSE(toolTipOpen());

  auto* tipped = window->add(new SingleButton("a tip", "tipped", countRun, window, 20, 20, 144, 128));
  tipped->x = 40;
  g_frameTime = 10;
  tipped->startHover(41, 1);
  // The hover began at 10, and exactly 0.75 later is still too early: the delay has to be
  // exceeded.
  frameAt(10.75);
  EXPECT_FALSE(toolTipOpen());
  frameAt(10.76);
  ASSERT_TRUE(toolTipOpen());
  ToolTipWin& tip = *g_toolTipWin;
  // Five characters of 8 pixels plus 6 make 46. Centred over the button, whose middle is at 150,
  // the tip starts at 150 - 23 = 127.
  EXPECT_EQ(tip.width, 8 * 5 + 6);
  EXPECT_EQ(tip.height, 17);
  EXPECT_EQ(tip.x, 100 + 40 + 10 - tip.width / 2);
  EXPECT_EQ(tip.y, 100 - 18);
  EXPECT_EQ(tip.canvas().at(0, 0), 0u);
  EXPECT_EQ(tip.canvas().at(1, 1), kToolTipColor);

  // Moving to another button removes the tip and restarts the delay.
  silent->startHover(1, 1);
  EXPECT_FALSE(toolTipOpen());
  tipped->startHover(41, 1);
  // The second hover began at the last frame time, 10.76, so only 0.24 has passed, although 11.0
  // is well past the first hover's delay.
  frameAt(11.0);
  EXPECT_FALSE(toolTipOpen());
}

TEST_F(ButtonTest, ToolTipsStayInsideTheClientArea) {
  g_clientWidth = 300;
  ButtonWindow* window = openWindow(260, 5, 40, 30);
  auto* button = window->add(new SingleButton("a rather long tip", "b", countRun, window, 20, 20, 144, 128));
  button->x = 18;
  button->startHover(20, 2);
  frameAt(1);
  ASSERT_TRUE(toolTipOpen());
  // The tip is 17 * 8 + 6 = 142 wide and the button's middle is at 260 + 18 + 10 = 288. Centred,
  // it would run to 359, so it is moved left to end at 300.
  EXPECT_EQ(g_toolTipWin->x + g_toolTipWin->width, 300);
  EXPECT_EQ(g_toolTipWin->y, 5 + 40);  // 18 above the button would pass the top

  ButtonWindow* left = openWindow(0, 100, 40, 30);
  auto* leftButton = left->add(new SingleButton("a rather long tip", "b", countRun, left, 20, 20, 144, 128));
  leftButton->startHover(1, 1);
  frameAt(2);
  // Centred on x 10, the tip would start at 10 - 71 = -61, so it is held at the left edge.
  EXPECT_EQ(g_toolTipWin->x, 0);
}

TEST_F(ButtonTest, HeldArrowsRepeatAfterAPauseThenEveryTwentiethAtMostOncePerFrame) {
  ButtonWindow* window = openWindow(10, 10, 60, 40);
  auto* arrows = window->add(new TwoUpDownButton(countDown, countUp, window, 0, 0));
  g_frameTime = 1.0;
  routeMouseMove(10 + 5, 10 + 2);
  ASSERT_EQ(hoveredButton(), arrows);
  EXPECT_EQ(arrows->part, 1);
  EXPECT_TRUE(routeLeftDown(15, 12));
  // The press acts at once, before any repeat. A pressed button is the held one and no longer the
  // hovered one.
  EXPECT_EQ(g_ups, 1);
  EXPECT_EQ(heldButton(), arrows);
  EXPECT_EQ(hoveredButton(), nullptr);

  // Pressed at 1.0, the button has its first repeat due at 1.55 and the next at 1.60. The frames
  // fall just before and after those times.
  frameAt(1.5);
  frameAt(1.549);
  EXPECT_EQ(g_ups, 1);
  frameAt(1.552);
  EXPECT_EQ(g_ups, 2);
  frameAt(1.58);
  EXPECT_EQ(g_ups, 2);
  frameAt(1.601);
  EXPECT_EQ(g_ups, 3);
  // A slow frame: one repeat for it, and the missed ones follow one per frame.
  frameAt(2.0);
  EXPECT_EQ(g_ups, 4);
  frameAt(2.01);
  EXPECT_EQ(g_ups, 5);
  frameAt(2.02);
  EXPECT_EQ(g_ups, 6);

  // Releasing puts the button back as the hovered one, with its tip suppressed.
  EXPECT_TRUE(routeLeftUp(15, 12));
  EXPECT_EQ(heldButton(), nullptr);
  EXPECT_EQ(hoveredButton(), arrows);
  EXPECT_TRUE(g_toolTipShown);
  // After the release a frame much later brings no more repeats.
  frameAt(50);
  EXPECT_EQ(g_ups, 6);
}

TEST_F(ButtonTest, ArrowPartsSplitAtTheMiddleRowAndTheColumnThirds) {
  TwoUpDownButton two(countDown, countUp, nullptr, 0, 0);
  struct Case {
    int x, y, part;
  };
  // The picture is 24 rows high: rows 0 to 11 are part 1 (up), rows 12 to 23 part 0 (down).
  for (Case c : {Case{3, 0, 1}, Case{3, 11, 1}, Case{3, 12, 0}, Case{17, 23, 0}}) {
    two.mouseAt(c.x, c.y);
    EXPECT_EQ(two.part, c.part) << c.x << "," << c.y;
  }
  two.mouseAt(3, 12);
  two.act();
  EXPECT_EQ(g_downs, 1);
  EXPECT_EQ(g_ups, 0);

  const Command six[6] = {[] { ++g_sixParts[0]; }, [] { ++g_sixParts[1]; }, [] { ++g_sixParts[2]; },
                          [] { ++g_sixParts[3]; }, [] { ++g_sixParts[4]; }, [] { ++g_sixParts[5]; }};
  SixUpDownButton pairs(six, nullptr, 0, 0);
  // A part is twice the column plus one for the upper half. Columns change after x 18 and x 36, so
  // (36, 2) is column 1, upper: part 3.
  for (Case c :
       {Case{18, 20, 0}, Case{18, 2, 1}, Case{19, 20, 2}, Case{36, 2, 3}, Case{37, 20, 4}, Case{53, 0, 5}}) {
    pairs.mouseAt(c.x, c.y);
    EXPECT_EQ(pairs.part, c.part) << c.x << "," << c.y;
    pairs.act();
    EXPECT_EQ(g_sixParts[c.part], 1) << c.part;
  }
  // Part 3 is the upper half of the middle column, so its centre is (27, 6).
  EXPECT_EQ(pairs.partCenter(3).x, 18 + 9);
  EXPECT_EQ(pairs.partCenter(3).y, 24 - 6 - 12);
  EXPECT_EQ(two.partCenter(0).y, 18);
}

TEST_F(ButtonTest, DemoPlaybackRefusesASecondActInOnePress) {
  ButtonWindow* window = openWindow(0, 0, 60, 40);
  auto* button = window->add(new SingleButton("tip", "run", countRun, window, 20, 20, 144, 128));
  g_demoPlaying = true;
  // The press uses up the one act allowed, so the repeat due by 0.6 must be refused and logged
  // instead of run.
  g_demoActLimit = 1;
  button->startHover(2, 2);
  routeLeftDown(2, 2);
  EXPECT_EQ(g_runs, 1);
  // The log may already hold lines, so the new one is found by the count taken before it.
  int logged = debugLogLines().count;
  frameAt(0.6);
  EXPECT_EQ(g_runs, 1);
  ASSERT_EQ(debugLogLines().count, logged + 1);
  EXPECT_STREQ(debugLogLines()[unsigned(logged)].text(), "Out 2Of Sync!!!");
  // Without a demo every repeat acts.
  g_demoPlaying = false;
  frameAt(0.7);
  EXPECT_EQ(g_runs, 2);
}

TEST_F(ButtonTest, LooksShiftThePictureWhileHeld) {
  ButtonWindow* window = openWindow(0, 0, 40, 40);
  auto* text = window->add(new TextButton("close this message window", "OK", countRun, window));
  text->startHover(1, 1);
  EXPECT_EQ(window->canvas().at(1, 1), kHighlightColor);
  EXPECT_EQ(window->canvas().at(5, text->height - 1), kShadowColor);  // bottom shadow while hovered
  EXPECT_EQ(window->canvas().at(text->width, 3), kShadowColor);
  routeLeftDown(1, 1);
  window->paint();
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(window->canvas().at(5, 0), kShadowColor);  // top shadow while held
  // The left shadow ends at height - 4, and the highlight takes over from the row below it.
  EXPECT_EQ(window->canvas().at(0, text->height - 3), kHighlightColor);
  EXPECT_EQ(window->canvas().at(0, text->height - 4), kShadowColor);
}

TEST_F(ButtonTest, ExitButtonClosesItsWindowAndClosingDropsTheButtonsCallbacks) {
  ButtonWindow* window = openWindow(0, 0, 60, 40);
  auto* exit = window->add(new ExitButton(window));
  EXPECT_STREQ(exit->toolTip, "close control panel");
  exit->startHover(3, 3);
  // The press acts at once, so the window closes while its own button is handling the press. No
  // callback and no held pointer to that button may remain.
  routeLeftDown(3, 3);
  EXPECT_FALSE(isWindowOpen(window));
  EXPECT_EQ(liveCallBacks.count, 0);
  EXPECT_EQ(heldButton(), nullptr);
}

}  // namespace
