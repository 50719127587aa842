/*
 * Runs against a real but hidden window, and is skipped where there is no display. Each test gets
 * a fresh window whose start-up events are already drained, then checks its title and size, event
 * queue, cursors, mouse capture and message routing. Events pushed by the program and events from
 * SDL come out of the same poll and change the same key state.
 */
#include "platform/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "tests/system_clipboard_lock.h"

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      GTEST_SKIP() << "no display (run under xvfb-run)";
    // Limits Mesa's software renderer to one thread; the final 0 keeps a value that is already
    // set.
    setenv("LP_NUM_THREADS", "1", 0);
    WindowOptions options;
    options.title = "Quiltex3d - caf\xE9.wrl";
    options.x = 40;
    options.y = 30;
    options.clientWidth = 320;
    options.clientHeight = 200;
    options.visible = false;
    window = MainWindow::create(options);
    ASSERT_TRUE(window) << MainWindow::error();
    WindowEvent event;
    // Creating the window can itself queue events; they are thrown away so a test sees only what
    // happens later.
    while (window->pollEvent(event)) {
    }
  }

  std::vector<WindowEvent> drain() {
    std::vector<WindowEvent> events;
    WindowEvent event;
    while (window->pollEvent(event)) events.push_back(event);
    return events;
  }

  std::unique_ptr<MainWindow> window;
};

WindowEvent keyDown(int key) {
  WindowEvent event;
  event.kind = WindowEventKind::keyDown;
  event.key = key;
  return event;
}

}  // namespace

TEST_F(WindowTest, TitleAndClientSizeAreTheOnesAskedFor) {
  EXPECT_EQ(window->title(), "Quiltex3d - caf\xE9.wrl");
  EXPECT_EQ(window->clientWidth(), 320);
  EXPECT_EQ(window->clientHeight(), 200);
  window->setTitle("untitled");
  EXPECT_EQ(window->title(), "untitled");
}

TEST_F(WindowTest, SyntheticEventsComeFirstAndMoveTheKeyStateLikeRealOnes) {
  SDL_Event real{};
  real.type = SDL_KEYDOWN;
  // The window id addresses the event to this window.
  real.key.windowID = SDL_GetWindowID(window->sdlWindow());
  real.key.keysym.sym = SDLK_F5;
  real.key.keysym.scancode = SDL_SCANCODE_F5;
  ASSERT_EQ(SDL_PushEvent(&real), 1);
  WindowEvent ctrl = keyDown(vkControl);
  // The sided key lets the table mark left Control as well as the sideless one.
  ctrl.sidedKey = vkLeftControl;
  window->pushSyntheticEvent(ctrl);
  window->pushSyntheticEvent(keyDown('Z'));

  std::vector<WindowEvent> events = drain();
  // The window system may add events of its own, so only a minimum is required.
  ASSERT_GE(events.size(), 3u);
  // The synthetic events come out first, in the order pushed, although the real one was queued
  // before them.
  EXPECT_EQ(events[0].key, vkControl);
  EXPECT_EQ(events[1].key, 'Z');
  EXPECT_EQ(events[2].key, vkFunction(5));
  EXPECT_TRUE(window->keys().isDown(vkLeftControl));
  EXPECT_TRUE(window->keys().isDown(vkControl));
  EXPECT_TRUE(window->keys().isDown('Z'));
  EXPECT_TRUE(window->keys().isDown(vkF1 + 4));
}

TEST_F(WindowTest, WaitingForAnEventEndsAtTheTimeout) {
  uint32_t start = millisecondClock();
  WindowEvent event;
  // Stray events are used up until one wait runs its full 50 ms without any.
  while (window->waitEvent(event, 50)) {
  }
  uint32_t waited = millisecondClock() - start;
  // Five milliseconds of slack allow for a coarse clock. The unsigned difference stays right even
  // if the clock wraps in between.
  EXPECT_GE(waited, 45u);
  window->pushSyntheticEvent(keyDown('Q'));
  EXPECT_TRUE(window->waitEvent(event, 1000));
  EXPECT_EQ(event.key, 'Q');
}

TEST_F(WindowTest, ClipboardTextKeepsTheProgramsCharacters) {
  // The desktop's clipboard is shared with other programs, so the lock is held from before the
  // write until after the read.
  SystemClipboardLock clipboardLock;
  ASSERT_TRUE(setClipboardText("DEF caf\xE9 Transform { }"));
  EXPECT_EQ(clipboardText(), "DEF caf\xE9 Transform { }");
}

TEST_F(WindowTest, SystemAndImageCursorsCanBeMadeAndShown) {
  for (SystemCursor shape :
       {SystemCursor::arrow, SystemCursor::hand, SystemCursor::sizeAll, SystemCursor::sizeNwSe,
        SystemCursor::sizeNeSw, SystemCursor::sizeWE, SystemCursor::sizeNS}) {
    auto cursor = Cursor::system(shape);
    ASSERT_TRUE(cursor) << "shape " << int(shape) << " on " << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") << ": " << SDL_GetError();
    cursor->makeCurrent();
  }
  std::vector<uint32_t> picture(32 * 32, 0);
  // Sets the diagonal, row i and column i, of a row-by-row picture: for i = 2 the index is 2 * 32
  // + 2 = 66.
  for (int i = 0; i < 32; ++i) picture[size_t(i) * 32 + size_t(i)] = 0xFF000000;
  auto own = Cursor::fromImage(picture.data(), 32, 32, 0, 0);
  ASSERT_TRUE(own);
  own->makeCurrent();
  // A missing picture is refused with an empty result.
  EXPECT_FALSE(Cursor::fromImage(nullptr, 32, 32, 0, 0));
  setCursorVisible(false);
  setCursorVisible(true);
}

TEST_F(WindowTest, MouseCaptureIsTakenAndGivenBack) {
  window->captureMouse(true);
  EXPECT_TRUE(window->hasMouseCapture());
  window->captureMouse(false);
  EXPECT_FALSE(window->hasMouseCapture());
  EXPECT_EQ(doubleClickTimeMs(), 500);
}

TEST_F(WindowTest, MessagesGoToTheSinkWhileTheWindowOwnsThem) {
  RecordingMessageSink sink;
  MessageSink* previous = setMessageSink(&sink);
  setMessageOwner(window.get());
  EXPECT_EQ(showMessage("Can not delete Part/s, USEd elsewhere.", messageOk | messageIconInformation),
            answerOk);
  // Owner and sink are both put back before the local sink and the window go away, so no later
  // message can reach either of them.
  setMessageOwner(nullptr);
  setMessageSink(previous);
  ASSERT_EQ(sink.requests().size(), 1u);
  EXPECT_EQ(sink.requests()[0].caption, kMessageCaption);
}
