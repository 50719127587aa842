/*
 * Feeds made-up tablet, touch and wheel input to the shell and checks the effect on the pointer,
 * the view and the tools, then tests the autosave delay and the drawn cursors. Tablet and touch
 * input enters as window events, and the results are read back from globals such as g_touchGesture
 * and from currentScene. Some input takes effect in two steps: a packet waits for
 * takeTabletPacket, and a pan waits for dragMouseMove. As this state is global, a test first sets
 * the scale, centre or mode it relies on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/cursors.h"
#include "app/drag_cycle.h"
#include "app/recovery.h"
#include "app/tablet_input.h"
#include "core/debug_log.h"
#include "core/field_by_name.h"
#include "core/modified.h"
#include "nodes/paint_tools.h"
#include "nodes/settings.h"
#include "tests/app/shell_input.h"
#include "ui/button.h"
#include "view/view_mapping.h"

namespace {

// One call makes one event, which counts as one fetch, so the 60 packets of the test below arrive
// together and exceed the 50 that go unlogged.
void sendPackets(const std::vector<TabletPacket>& packets) {
  WindowEvent event;
  event.kind = WindowEventKind::tabletPackets;
  event.packets = packets;
  handleWindowEvent(event);
}

TEST_F(ShellInput, TheNewestTabletPacketMovesThePointerAndSetsThePressureOnce) {
  g_mouseX = g_mouseY = 5;
  takeTabletPacket();
  EXPECT_EQ(g_mouseX, 5) << "no packet pending leaves the pointer";

  std::vector<TabletPacket> packets(60);
  // Packet i holds x = i, y = 2i and pressure 10i, so the results show which packet was used: the
  // last, i = 59, gives 59, 118 and 590.
  for (int i = 0; i < 60; ++i) packets[i] = {i, 2 * i, 10 * i, 0};
  const int linesBefore = debugLogLines().count;
  sendPackets(packets);
  ASSERT_EQ(debugLogLines().count, linesBefore + 1) << "a fetch of more than 50 packets is logged";
  takeTabletPacket();
  EXPECT_EQ(g_mouseX, 59);
  EXPECT_EQ(g_mouseY, 118);
  EXPECT_EQ(g_moveX, 59);
  EXPECT_EQ(g_viewWindow.penPressure, 590);
  // Differs from the packet's x, so that a second take applying the same packet again would show.
  g_mouseX = 1;
  takeTabletPacket();
  EXPECT_EQ(g_mouseX, 1) << "a packet is taken once";
  EXPECT_FALSE(tabletPacketPending());
}

// One frame of fingers at pixel positions of the 640 x 480 view.
struct FingerAt {
  int id;
  int x, y;
  FingerState state;
};

void fingers(std::initializer_list<FingerAt> list) {
  WindowEvent event;
  event.kind = WindowEventKind::fingers;
  for (const FingerAt& f : list) {
    Finger finger;
    finger.id = f.id;
    // Touch positions are fractions of the view. The half pixel aims at the pixel's middle: 100
    // becomes 100.5 / 640, which scales back to about 100.5 and stays in pixel 100 despite float
    // rounding.
    finger.x = (f.x + 0.5f) / 640.0f;
    finger.y = (f.y + 0.5f) / 480.0f;
    finger.state = f.state;
    event.fingers.fingers.push_back(finger);
  }
  handleWindowEvent(event);
}

constexpr FingerState down = FingerState::down, hold = FingerState::hold, up = FingerState::up;

TEST_F(ShellInput, TwoFingersMovedUpOrDownZoomFromTheirStart) {
  currentScene->viewScale = {2, 2, 2};
  fingers({{0, 100, 100, down}, {1, 200, 100, down}});
  fingers({{0, 100, 100, hold}, {1, 200, 103, hold}});
  EXPECT_EQ(g_touchGesture, TouchGesture::none) << "3 pixels decide nothing";
  fingers({{0, 100, 100, hold}, {1, 200, 104, hold}});
  ASSERT_EQ(g_touchGesture, TouchGesture::zoom);
  // 250 pixels below the zoom's start at 104 multiply the starting scale 2 by 1 + 250 / 500 = 1.5.
  // The next move, 100 pixels above the start, divides that same 2 by 1 + 100 / 500 = 1.2, not the
  // 3 reached in between.
  fingers({{0, 100, 100, hold}, {1, 200, 104 + 500 / 2, hold}});
  EXPECT_NEAR(currentScene->viewScale.x, 2 * 1.5f, 1e-5);
  fingers({{0, 100, 100, hold}, {1, 200, 104 - 100, hold}});
  EXPECT_NEAR(currentScene->viewScale.x, 2 / 1.2f, 1e-5);
  fingers({{0, 100, 100, up}, {1, 200, 4, up}});
  EXPECT_EQ(g_touchGesture, TouchGesture::none);
}

TEST_F(ShellInput, ThreeFingersPanAndFourTurnAndTheLastFingerEndsTheDrag) {
  // Two or four fingers moving sideways never start a pan.
  fingers({{0, 10, 10, down}, {1, 20, 10, down}});
  fingers({{0, 10, 10, hold}, {1, 30, 10, hold}});
  EXPECT_EQ(g_touchGesture, TouchGesture::none);
  fingers({{0, 10, 10, up}, {1, 30, 10, up}});

  currentScene->viewScale = {2, 2, 2};
  currentScene->viewCenter = {0, 0, 0.5f};
  fingers({{0, 10, 10, down}, {1, 20, 10, down}, {2, 30, 10, down}});
  // The third finger's four pixels start the pan at x = 34, which is why the distance below is
  // measured from 34 and not from 30.
  fingers({{0, 10, 10, hold}, {1, 20, 10, hold}, {2, 34, 10, hold}});
  EXPECT_EQ(g_touchGesture, TouchGesture::pan);
  EXPECT_TRUE(g_touchPan && g_viewCaptured);
  // The pan moves the view centre in x and y by the third finger's move on the view plane over the
  // zoom, at the frame's drag step; the depth stays.
  const Vec3<float> from = screenToViewPlane(34, 10), to = screenToViewPlane(98, 40);
  fingers({{0, 10, 10, hold}, {1, 20, 10, hold}, {2, 98, 40, hold}});
  dragMouseMove(pointerNow());
  EXPECT_NEAR(currentScene->viewCenter.x, (to.x - from.x) / 2, 1e-5f);
  EXPECT_NEAR(currentScene->viewCenter.y, (to.y - from.y) / 2, 1e-5f);
  EXPECT_EQ(currentScene->viewCenter.z, 0.5f);
  fingers({{5, 50, 50, down}});
  EXPECT_TRUE(g_viewCaptured) << "a finger with id 5 is ignored";
  fingers({{0, 10, 10, up}, {1, 20, 10, up}});
  EXPECT_TRUE(g_viewCaptured) << "a finger is still down";
  fingers({{2, 34, 10, up}});
  EXPECT_EQ(g_touchGesture, TouchGesture::none);
  EXPECT_FALSE(g_viewCaptured || g_touchPan);

  fingers({{0, 10, 10, down}, {1, 20, 10, down}, {2, 30, 10, down}, {3, 40, 10, down}});
  fingers({{0, 10, 10, hold}, {1, 20, 10, hold}, {2, 30, 10, hold}, {3, 40, 14, hold}});
  EXPECT_EQ(g_touchGesture, TouchGesture::rotate);
  EXPECT_TRUE(g_rightDrag && g_viewCaptured);
  EXPECT_EQ(g_anchorY, 14);
}

TEST_F(ShellInput, TheWheelZoomsDolliesOrResizesTheToolByModifierAndMode) {
  currentScene->viewScale = {1, 1, 1};
  currentScene->mode.value = 0;
  wheel3DView(1);
  EXPECT_NEAR(currentScene->viewScale.x, 1 / 1.1f, 1e-6);
  currentScene->viewScale = {1, 1, 1};
  // Three notches count as one step of 1 + 3 * 0.1 = 1.3, not as 1.1 applied three times, which
  // would give 1.331.
  wheel3DView(-3);
  EXPECT_NEAR(currentScene->viewScale.x, 1.3f, 1e-6);

  heldKeys().press(vkLeftAlt);
  currentScene->viewCenter = {0, 0, 0};
  wheel3DView(1);
  EXPECT_NEAR(currentScene->viewCenter.z, 0.2f, 1e-6);
  heldKeys().release(vkLeftAlt);

  heldKeys().press(vkLeftControl);
  currentScene->viewScale = {1, 1, 1};
  wheel3DView(1);
  EXPECT_EQ(currentScene->viewScale.x, 1) << "Ctrl in another mode does nothing";
  currentScene->mode.value = 0x4;
  auto* tug = typedField<float, Single>(radialTugTool(), "radius");
  ASSERT_TRUE(tug);
  tug->set(0.2f);
  wheel3DView(1);
  EXPECT_NEAR(tug->value, 0.22f, 1e-6);
  currentScene->mode.value = 0x80 | 0x1000000;
  Ptr<Brush> brush = new Brush();
  brush->radius.value = 0.0011f;
  currentScene->brush.value = brush.get();
  // Five notches down would take the radius from 0.0011 to below 0.001, where it stops.
  wheel3DView(-5);
  EXPECT_EQ(brush->radius.value, 0.001f);
  heldKeys().release(vkLeftControl);
}

TEST_F(ShellInput, TheAutosaveWaitsForTheDelayAndForHeldButtons) {
  Ptr<Settings> previous = settingsNode;
  settingsNode = new Settings();
  settingsNode->backupDelay.value = 0.4f;
  g_changedSinceSnapshot = true;
  g_lastChangeTime = 10;
  // 0.4f is slightly more than 0.4, so 10.4 still lies just inside the delay that began at 10.
  EXPECT_FALSE(autosaveDue(10.4));
  EXPECT_TRUE(autosaveDue(10.41));
  Ptr<Button> held = new TextButton("tip", "held", nullptr, nullptr);
  startAutoRepeat(held.get());
  EXPECT_FALSE(autosaveDue(1000)) << "no snapshot while a button is held";
  // The button must be gone before the last check, or that check would be false because of the
  // button and prove nothing about the cleared change flag.
  removeDownButtonsFromLiveCallBacks();
  g_repeatButton = nullptr;
  g_changedSinceSnapshot = false;
  EXPECT_FALSE(autosaveDue(1000));
  settingsNode = previous;
}

TEST(Cursors, DrawnCursorsAreDistinctCrossHairsWithTheirHotSpotOnTheCross) {
  std::set<std::vector<uint32_t>> images;
  for (int id = kFirstDrawnCursor; id <= kLastDrawnCursor; ++id) {
    std::vector<uint32_t> image = drawnCursorImage(id);
    ASSERT_EQ(image.size(), size_t(kDrawnCursorSize * kDrawnCursorSize));
    // The pixels lie row by row, so this is column 15 of row 15, opaque black; the corner pixel at
    // index 0 is fully transparent.
    EXPECT_EQ(image[15 * kDrawnCursorSize + 15], 0xFF000000u) << id;
    EXPECT_EQ(image[0], 0u) << id;
    images.insert(image);
  }
  EXPECT_EQ(images.size(), size_t(kLastDrawnCursor - kFirstDrawnCursor + 1));
  EXPECT_TRUE(drawnCursorImage(101).empty());
}

TEST(Cursors, SettingTheSameCursorTwiceChangesNothingTheSecondTime) {
  setWindowCursor(104);
  EXPECT_EQ(g_current3DCursor, 104);
  EXPECT_EQ(g_classCursor, 104);
  EXPECT_TRUE(g_drawnCursorShown);
  setMainCursor(SystemCursor::arrow);
  EXPECT_FALSE(g_drawnCursorShown);
  // The same id as before, but the arrow has replaced it. Comparing only with the last id asked
  // for would skip the call and leave the arrow up.
  setWindowCursor(104);
  EXPECT_TRUE(g_drawnCursorShown) << "the arrow in between is noticed";
  setWindowCursor(kViewCursor);
  showMainCursor(kArrowCursor);
  EXPECT_EQ(g_currentCursor, SystemCursor::arrow);
}

}  // namespace
