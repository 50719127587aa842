/*
 * Sends key, mouse, wheel and window events through the shell and checks who receives them: a
 * shortcut map, a window, the open menu, a text cell or the 3D view. Recording windows and bound
 * lambdas append to shellTrace(), so comparing the trace checks the receiver and the order at
 * once. Drags, captures and resizes are read from globals and from a recording drag instead. The
 * last tests throw from commands, or pass thrown objects straight to thrownErrorLines, and compare
 * the resulting log lines.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/error_log.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "model/stem.h"
#include "nodes/grouping.h"
#include "render/renderer.h"
#include "tests/app/shell_input.h"
#include "ui/menu.h"
#include "ui/text_cell.h"

namespace {

using Trace = std::vector<std::string>;

TEST_F(ShellInput, KeysGoToTheMapOfTheModifierHeldThenToTheFocusWindow) {
  openRecordingWindow(0, 0, 100, 100);
  // K is bound in four maps and J in none, so for one modifier after another K shows which map is
  // used and J shows that an unbound key falls through to the window.
  bindKey(plainShortcuts, vkLetter('K'), [] { shellTrace().push_back("plain K"); });
  bindKey(ctrlShortcuts, vkLetter('K'), [] { shellTrace().push_back("ctrl K"); });
  bindKey(shiftShortcuts, vkLetter('K'), [] { shellTrace().push_back("shift K"); });
  bindKey(altShortcuts, vkLetter('K'), [] { shellTrace().push_back("alt K"); });

  keyDown(vkLetter('K'));
  keyDown(vkLetter('J'));
  heldKeys().press(vkLeftControl);
  keyDown(vkLetter('K'));
  keyDown(vkLetter('J'));
  heldKeys().release(vkLeftControl);
  // The right Ctrl key does not choose the Ctrl map: the plain binding runs.
  heldKeys().press(vkRightControl);
  keyDown(vkLetter('K'));
  heldKeys().release(vkRightControl);
  heldKeys().press(vkLeftShift);
  keyDown(vkLetter('K'));
  keyDown(vkLetter('J'));
  heldKeys().release(vkLeftShift);
  // Alt comes as the third argument of the key event here, while Ctrl and Shift above are read
  // from the held keys.
  keyDown(vkLetter('K'), 0, true);
  keyDown(vkLetter('J'), 0, true);

  const int j = vkLetter('J');
  EXPECT_EQ(shellTrace(),
            (Trace{"plain K", "window plain " + std::to_string(j), "ctrl K",
                   "window ctrl " + std::to_string(j), "plain K", "shift K",
                   "window shift " + std::to_string(j), "alt K", "window alt " + std::to_string(j)}));
}

TEST_F(ShellInput, MenuAcceleratorKeysReachNeitherMapsNorWindows) {
  openRecordingWindow(0, 0, 100, 100);
  keyDown(vkCapsLock);
  keyDown(vkAlt, vkLeftAlt, true);
  // Drops whatever the two key presses above recorded, so that the trace compared below starts
  // empty.
  shellTrace().clear();
  for (int key : {vkLetter('L'), vkLetter('H'), vkLetter('Q'), int(vkSpace), int(vkShift)})
    keyDown(key, 0, true);
  EXPECT_EQ(shellTrace(), Trace{});
  // The counter-check: an unbound Alt key outside the list does reach the window, so the silence
  // above comes from the listed keys and not from a window without the focus.
  keyDown(vkLetter('K'), 0, true);
  EXPECT_EQ(shellTrace(), Trace{"window alt " + std::to_string(vkLetter('K'))});
}

TEST_F(ShellInput, HeldArrowsStartOnceAndOutliveOtherKeys) {
  g_clock = 3;
  keyDown(vkLeft);
  g_clock = 4;
  keyDown(vkLeft);  // auto-repeat keeps the first press
  // Pressing and releasing another key must leave the held arrow alone; only the arrow's own
  // release ends it.
  keyDown(vkLetter('Z'));
  keyUp(vkLetter('Z'));
  EXPECT_TRUE(g_heldArrowKeys[0].held);
  EXPECT_EQ(g_heldArrowKeys[0].pressTime, 3);
  keyUp(vkLeft);
  EXPECT_FALSE(g_heldArrowKeys[0].held);

  // Another window with the focus gets the arrow instead.
  openRecordingWindow(0, 0, 100, 100);
  // Entry 0 of g_heldArrowKeys belongs to the left arrow and entry 1 to the up arrow, which stays
  // unheld because the window took the key.
  keyDown(vkUp);
  EXPECT_FALSE(g_heldArrowKeys[1].held);
  EXPECT_EQ(shellTrace(), Trace{"window plain " + std::to_string(vkUp)});
}

TEST_F(ShellInput, TypedCharactersGoToTheNewestTextCell) {
  RecordingWindow* owner = openRecordingWindow(0, 0, 100, 100);
  CaretWindow older(owner), newer(owner);
  older.width = newer.width = 80;
  // The cell appended last counts as the newest.
  liveCallBacks.append(&older);
  liveCallBacks.append(&newer);
  send(WindowEventKind::character, 'x');
  EXPECT_STREQ(newer.text.text(), "x");
  EXPECT_STREQ(older.text.text(), "");
  // The list was given the addresses of two local objects, so it is emptied before they go out of
  // scope.
  resizeLiveCallBacks(0);
}

TEST_F(ShellInput, PressesGoDownTheStackThenToTheCapturedThreeDView) {
  RecordingWindow* window = openRecordingWindow(10, 10, 100, 100);
  // The window covers 10 to 110 in both directions, so (20, 20) hits it and the 3D view must not
  // capture the mouse. The presses at (300, 300) miss it and fall through to the view.
  mouse(WindowEventKind::buttonDown, 20, 20);
  mouse(WindowEventKind::buttonUp, 20, 20);
  EXPECT_EQ(shellTrace(), Trace{"window press 20"});
  EXPECT_FALSE(g_viewCaptured);

  mouse(WindowEventKind::buttonDown, 300, 300);
  EXPECT_TRUE(g_viewCaptured);
  EXPECT_EQ(topWindow(), view3DWindow.get()) << "the 3D view takes the focus";
  mouse(WindowEventKind::mouseMove, 310, 320);
  EXPECT_EQ(g_moveX, 310);
  mouse(WindowEventKind::buttonUp, 310, 320);
  EXPECT_FALSE(g_viewCaptured);

  // A right press also notes its position as the anchor of the drag, and its release has to clear
  // both the drag flag and the capture.
  mouse(WindowEventKind::buttonDown, 300, 300, MouseButton::right);
  EXPECT_TRUE(g_rightDrag);
  EXPECT_EQ(g_anchorX, 300);
  mouse(WindowEventKind::buttonUp, 300, 300, MouseButton::right);
  EXPECT_FALSE(g_rightDrag || g_viewCaptured);

  mouse(WindowEventKind::buttonDown, 300, 300, MouseButton::middle);
  EXPECT_TRUE(g_middleDrag && g_viewCaptured);
  mouse(WindowEventKind::buttonUp, 300, 300, MouseButton::middle);
  EXPECT_FALSE(g_middleDrag || g_viewCaptured);
  (void)window;
}

// A modal window refuses presses elsewhere and takes every key; the window manager's close answers
// it with Esc (its Cancel), then closes as usual.
TEST_F(ShellInput, AModalWindowRefusesPressesElsewhereAndIsAnsweredByTheClose) {
  RecordingWindow* modal = openRecordingWindow(10, 10, 100, 100);
  modal->modal = true;
  bindKey(plainShortcuts, vkLetter('T'), [] { shellTrace().push_back("shortcut"); });
  // Two presses and one release fall outside the modal window, and the trace holds two sounds: a
  // refused press sounds, a release does not.
  mouse(WindowEventKind::buttonDown, 300, 300);
  mouse(WindowEventKind::buttonUp, 300, 300);
  mouse(WindowEventKind::buttonDown, 300, 300, MouseButton::right);
  // T is bound to a shortcut, yet the trace shows the window receiving its code 84: the modal
  // window comes before the shortcut maps.
  keyDown(vkLetter('T'));
  EXPECT_EQ(shellTrace(), (Trace{"sound SystemDefault", "sound SystemDefault", "window plain 84"}));
  EXPECT_FALSE(g_viewCaptured);
  EXPECT_EQ(topWindow(), modal);
  shellTrace().clear();
  send(WindowEventKind::closeRequested);
  EXPECT_EQ(shellTrace(), Trace{"window plain 27"});
  EXPECT_TRUE(g_shellRun.quitRequested) << "nothing unsaved: the program ends";
}

// An open menu with an open sub-menu: Esc, or a press of any button outside both (on another window
// or the 3D view), closes the whole tree; a press inside keeps it.
TEST_F(ShellInput, EscAndPressesOutsideCloseTheOpenMenuAndItsParents) {
  openRecordingWindow(400, 300, 100, 100);
  // Builds the tree by hand: the menu at (100, 50) and its sub-menu at (200, 50), linked through
  // openBranch as if the user had opened it. The returned Ptr keeps the sub-menu alive, so the
  // test can still ask whether it is open after the tree has closed.
  auto openTree = [] {
    Ptr<Menu> menu = new Menu;
    setOpenMenu(menu.get());
    auto* branch = new BranchMenuItem(menu.get(), String("more"));
    branch->subMenu->items.append(new Seperator(branch->subMenu.get()));
    menu->items.append(branch);
    menu->layout();
    menu->x = 100;
    menu->y = 50;
    branch->subMenu->layout();
    branch->subMenu->x = 200;
    branch->subMenu->y = 50;
    menu->openBranch = branch;
    return branch->subMenu;
  };
  // The points are chosen by position: (420, 320) lies in the recording window, (5, 400) left of
  // everything and so on the 3D view, and (205, 51) just inside the sub-menu's corner.
  struct Case {
    const char* name;
    std::function<void()> act;
    bool closes;
  } cases[] = {
      {"Esc", [] { keyDown(vkEscape); }, true},
      {"left press on another window", [] { mouse(WindowEventKind::buttonDown, 420, 320); }, true},
      {"right press on the 3D view", [] { mouse(WindowEventKind::buttonDown, 5, 400, MouseButton::right); },
       true},
      {"middle press on the 3D view", [] { mouse(WindowEventKind::buttonDown, 5, 400, MouseButton::middle); },
       true},
      {"press inside the sub-menu", [] { mouse(WindowEventKind::buttonDown, 205, 51); }, false},
  };
  for (const Case& c : cases) {
    Ptr<Menu> subMenu = openTree();
    ASSERT_TRUE(isWindowOpen(subMenu.get()));
    c.act();
    // Releases the three buttons whatever the case pressed, so that no press or capture carries
    // over into the next case.
    for (MouseButton button : {MouseButton::left, MouseButton::right, MouseButton::middle}) {
      WindowEvent up;
      up.kind = WindowEventKind::buttonUp;
      up.button = button;
      handleWindowEvent(up);
    }
    EXPECT_EQ(g_openMenu.get() == nullptr, c.closes) << c.name;
    EXPECT_EQ(isWindowOpen(subMenu.get()), !c.closes) << c.name;
    // The press inside leaves the tree open, so it is closed here rather than left to later tests.
    closePopupMenu();
  }
}

TEST_F(ShellInput, ADragMovesOnlyPastSixPixelsAndNeverToANegativeX) {
  RecordingWindow* window = openRecordingWindow(0, 0, 400, 400);
  RecordingDrag drag;
  window->drag = &drag;
  mouse(WindowEventKind::buttonDown, 100, 100);
  // These points are exactly 6 pixels away in x, in y or in both. The distance counts per axis:
  // (106, 106) is about 8.5 pixels off diagonally and still starts nothing.
  for (auto [x, y] : {std::pair{106, 94}, {94, 106}, {106, 106}}) mouse(WindowEventKind::mouseMove, x, y);
  EXPECT_TRUE(drag.moves.empty());
  mouse(WindowEventKind::mouseMove, 107, 100);
  // Only 1 pixel from the press, but reported: the threshold applies until the drag has started
  // and not afterwards. The move to x = -5 that follows is dropped.
  mouse(WindowEventKind::mouseMove, 101, 100);
  mouse(WindowEventKind::mouseMove, -5, 100);
  EXPECT_EQ(drag.moves, (std::vector<std::pair<int, int>>{{107, 100}, {101, 100}}));
  mouse(WindowEventKind::buttonUp, 120, 130);
  EXPECT_EQ(drag.released, (std::pair{120, 130}));
}

TEST_F(ShellInput, DeactivationEndsADragAtTheLastMousePosition) {
  RecordingWindow* window = openRecordingWindow(0, 0, 400, 400);
  RecordingDrag drag;
  window->drag = &drag;
  mouse(WindowEventKind::buttonDown, 100, 100);
  mouse(WindowEventKind::mouseMove, 150, 160);
  // No button release is sent, so the drag has to end at the position of the last move, (150,
  // 160).
  send(WindowEventKind::deactivated);
  EXPECT_EQ(drag.released, (std::pair{150, 160}));
  EXPECT_FALSE(g_appActive);
  send(WindowEventKind::activated);
  EXPECT_TRUE(g_appActive);
}

TEST_F(ShellInput, DoubleClicksLieWithinSixPixelsAndTheDoubleClickTime) {
  g_editorHooks.isDoubleClick = isDoubleClickNow;
  RecordingWindow* window = openRecordingWindow(0, 0, 400, 400);
  struct Case {
    int dx;
    double seconds;
    bool doubleClick;
  };
  // Both limits are inclusive: 6 pixels in x and y, or 0.5 seconds, still make a double click,
  // while 7 pixels or 0.6 seconds do not.
  for (Case c : {Case{6, 0.2, true}, Case{7, 0.2, false}, Case{0, 0.5, true}, Case{0, 0.6, false}}) {
    window->doubleClicks.clear();
    // Ten seconds separate the cases, so a case's first press cannot pair with the last press of
    // the case before; the expected list therefore begins with false.
    g_clock += 10;
    mouse(WindowEventKind::buttonDown, 100, 100);
    mouse(WindowEventKind::buttonUp, 100, 100);
    g_clock += c.seconds;
    mouse(WindowEventKind::buttonDown, 100 + c.dx, 100 + c.dx);
    mouse(WindowEventKind::buttonUp, 100 + c.dx, 100 + c.dx);
    EXPECT_EQ(window->doubleClicks, (std::vector<bool>{false, c.doubleClick})) << c.dx << " " << c.seconds;
  }
}

TEST_F(ShellInput, WheelDeltasAreTruncatedToWholeNotches) {
  openRecordingWindow(0, 0, 400, 400);
  g_mousePosition = {50, 50};
  // A notch is 120 units and the division cuts towards zero: -119 gives 0 and not -1, -240 gives
  // -2 and 360 gives 3.
  for (int delta : {-119, -240, 360}) {
    WindowEvent wheel;
    wheel.kind = WindowEventKind::mouseWheel;
    wheel.wheelDelta = delta;
    handleWindowEvent(wheel);
  }
  EXPECT_EQ(shellTrace(), (Trace{"window wheel 0", "window wheel -2", "window wheel 3"}));
}

TEST_F(ShellInput, MinimisingStopsDrawingAndResizingAsksForANewDeviceLater) {
  g_clock = 7;
  WindowEvent size;
  size.kind = WindowEventKind::sized;
  size.sizeKind = SizeKind::minimized;
  handleWindowEvent(size);
  EXPECT_TRUE(g_renderSuspended);
  EXPECT_FALSE(g_resizePending);
  // The same event is used again, now with the new size in x and y. Drawing resumes and the 3D
  // window takes the new width at once, while the device request is only marked with the time 7.
  size.sizeKind = SizeKind::restored;
  size.x = 800;
  size.y = 600;
  handleWindowEvent(size);
  EXPECT_FALSE(g_renderSuspended);
  EXPECT_TRUE(g_resizePending);
  EXPECT_EQ(g_resizeRequestTime, 7);
  EXPECT_EQ(view3DWindow->width, 800);
  // Clears the global request so that no later test finds a resize pending.
  g_resizePending = false;
}

TEST_F(ShellInput, AThrowingCommandIsLoggedAndTheProgramGoesOn) {
  // Static because the command throws its address, which is read after the lambda has been left.
  static M_<int> failing;
  bindKey(plainShortcuts, vkLetter('T'), [] { throw &failing; });
  const int before = debugLogLines().count;
  keyDown(vkLetter('T'));
  const M_<String>& lines = debugLogLines();
  ASSERT_EQ(lines.count, before + 2);
  EXPECT_STREQ(lines[before].text(), "error in M_Int");
  EXPECT_STREQ(lines[before + 1].text(), "Exception in M_ class.");
  closeMessageWindow();
}

// A thrown field is named with its node when a node of the open scene holds it, however deep.
TEST_F(ShellInput, AThrownFieldIsLoggedWithItsNodeAndName) {
  Ptr<Transform> car = new Transform;
  car->name = "car";
  Ptr<Group> wheel = new Group;
  wheel->name = "wheel";
  car->children.value.append(Ptr<Node>(wheel.get()));
  currentScene->children.value.append(Ptr<Node>(car.get()));
  Ptr<Group> outside = new Group;
  // The pointers are thrown as Field*, so the type in the expected line has to come from the field
  // itself. The wheel lies one level down, inside the car, and is still found; the field of the
  // group outside the scene gets its type alone.
  const struct {
    Field* thrown;
    const char* line;
  } cases[] = {
      {&car->translation, "error in SFVec3f translation of Transform \"car\""},
      {&wheel->children, "error in MFNode children of Group \"wheel\""},
      {&outside->children, "error in MFNode"},
  };
  for (const auto& c : cases) {
    M_<String> lines = thrownErrorLines(std::make_exception_ptr(c.thrown));
    ASSERT_EQ(lines.count, 1);
    EXPECT_STREQ(lines[0].text(), c.line);
  }
}

// A command that reads a list of a scene node past its end is logged with the node, the field and the
// index it asked for; a later throw of the same field that names no index shows none.
TEST_F(ShellInput, AListReadOutsideItsRangeIsLoggedWithItsIndex) {
  // Static so that the lambdas need no capture: only a lambda without one converts to the plain
  // function pointer that the table stores.
  static Ptr<Stem> stem, loose;
  stem = new Stem;
  loose = new Stem;  // held by no node of the scene
  stem->name = "x";
  stem->coordIndex.value = M_<int>{0, 1, -1};
  currentScene->children.value.append(Ptr<Node>(stem.get()));
  // The order matters: the third case throws the field after two reads that named an index, so an
  // index left over from them would show in its line.
  const struct {
    void (*command)();
    const char* line;
  } cases[] = {
      {[] { stem->coordIndex.at(17); }, "error in MFInt32 coordIndex[17] of Stem \"x\""},
      {[] { stem->resolveCoordIndex(2); }, "error in MFInt32 coordIndex[2] of Stem \"x\""},
      {[] { throw &stem->coordIndex; }, "error in MFInt32 coordIndex of Stem \"x\""},
      {[] { loose->coordIndex.at(-1); }, "error in MFInt32 [-1]"},
  };
  for (const auto& c : cases) {
    // Binds T again in each round, so the new command has to replace the one before.
    bindKey(plainShortcuts, vkLetter('T'), c.command);
    const int before = debugLogLines().count;
    keyDown(vkLetter('T'));
    keyUp(vkLetter('T'));
    ASSERT_EQ(debugLogLines().count, before + 1) << c.line;
    EXPECT_STREQ(debugLogLines()[before].text(), c.line);
    closeMessageWindow();
  }
  // Statics live until the program ends, so the nodes are let go here.
  stem.release();
  loose.release();
}

TEST(ErrorLog, ThrownObjectsBecomeTheirLogLines) {
  static M_<Vec2<float>> vec2s;
  static M_<Ptr<Node>> nodes;
  static String text;
  // The parameter is auto so that the thrown object keeps its exact pointer type, by which the log
  // line is chosen.
  auto linesOf = [](auto thrown) {
    M_<String> lines = thrownErrorLines(std::make_exception_ptr(thrown));
    std::vector<std::string> out;
    for (const String& line : lines) out.push_back(line.text());
    return out;
  };
  EXPECT_EQ(linesOf(&vec2s), (Trace{"error in M_Vec2f", "Exception in M_ class."}));
  EXPECT_EQ(linesOf(&nodes), (Trace{"error in M_Node", "Exception in M_ class."}));
  EXPECT_EQ(linesOf(&text), (Trace{"error in String", "Exception in String class."}));
  // A type without a line of its own, here an int, gets the general line.
  EXPECT_EQ(linesOf(42), Trace{"Exception ..."});
  static M_<float> floats;
  Trace floatLines = linesOf(&floats);
  ASSERT_EQ(floatLines.size(), 3u);
  // For a list of floats the second of the three lines is the list's address as a decimal number.
  EXPECT_EQ(floatLines[1], std::to_string(reinterpret_cast<std::uintptr_t>(&floats)));
}

}  // namespace
