// SDL events fed to the translator and the key-state table, without a display.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ansi_text.h"
#include "platform/input.h"

namespace {

// Builds a key press or release. The modifiers are passed separately because SDL reports them with
// each key event; they are not worked out from earlier events.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint16 mod = KMOD_NONE,
                   bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

// The copy stops one byte short of SDL's fixed text buffer, and the zeroed event supplies the
// terminator, so longer text is cut off.
SDL_Event textEvent(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

// Translates the events and delivers them to a key-state table, as the main window does.
class InputTest : public ::testing::Test {
 protected:
  // Returns the translated events of this call only, but the translator and the key table keep
  // their state between calls, so a test can press a key in one call and release it in the next.
  std::vector<WindowEvent> feed(std::initializer_list<SDL_Event> events) {
    std::vector<WindowEvent> out;
    for (const SDL_Event& event : events) {
      // One SDL event can add no window event, one or several; the old size marks where the new
      // ones begin, so each is applied to the table exactly once and before the next SDL event is
      // translated.
      size_t before = out.size();
      translator.translate(event, out);
      for (size_t i = before; i < out.size(); ++i) keys.apply(out[i]);
    }
    return out;
  }

  InputTranslator translator;
  KeyStateTable keys;
};

}  // namespace

TEST(VirtualKeys, SdlKeysTranslateToTheKeyTableNumbers) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scancode;
    bool numLock;
    int expected;
  };
  // The Num Lock column matters for the keypad: KP_0 is 0x60 with the lock on and 0x2D, the same
  // as Insert, with it off. The keypad's operators and Enter have one number each, and a key
  // without a number in the table gives 0.
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, false, 0x41},
      {SDLK_z, SDL_SCANCODE_Z, false, 0x5A},
      {SDLK_0, SDL_SCANCODE_0, false, 0x30},
      {SDLK_7, SDL_SCANCODE_7, false, 0x37},
      {SDLK_F1, SDL_SCANCODE_F1, false, 0x70},
      {SDLK_F10, SDL_SCANCODE_F10, false, 0x79},
      {SDLK_F12, SDL_SCANCODE_F12, false, 0x7B},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, false, 0x25},
      {SDLK_UP, SDL_SCANCODE_UP, false, 0x26},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, false, 0x27},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, false, 0x28},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, false, 0x21},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, false, 0x22},
      {SDLK_HOME, SDL_SCANCODE_HOME, false, 0x24},
      {SDLK_END, SDL_SCANCODE_END, false, 0x23},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, false, 0x2D},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, false, 0x2E},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, false, 0x0D},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false, 0x1B},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, false, 0x20},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, false, 0x08},
      {SDLK_TAB, SDL_SCANCODE_TAB, false, 0x09},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, false, 0x14},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false, 0xA0},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, false, 0xA1},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, false, 0xA2},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, false, 0xA3},
      {SDLK_LALT, SDL_SCANCODE_LALT, false, 0xA4},
      {SDLK_RALT, SDL_SCANCODE_RALT, false, 0xA5},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, true, 0x60},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, true, 0x65},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, true, 0x69},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, true, 0x6E},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, true, 0x6B},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, false, 0x6D},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, false, 0x6A},
      {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, false, 0x6F},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false, 0x0D},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, false, 0x24},  // Num Lock off: Home
      {SDLK_KP_0, SDL_SCANCODE_KP_0, false, 0x2D},  // Insert
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, false, 0x2E},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, false, 0xBD},
      {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, false, 0xDB},
      {0x430, SDL_SCANCODE_F, false, 0x46},  // a Cyrillic layout: the key's position decides
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(virtualKeyFromSdl(c.key, c.scancode, c.numLock), c.expected) << SDL_GetKeyName(c.key);
}

TEST_F(InputTest, ModifiersReportTheSidelessKeyAndTheTableKeepsBothSides) {
  auto events = feed({keyEvent(SDL_KEYDOWN, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL)});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, WindowEventKind::keyDown);
  // The event carries the sideless key, while the table below knows both that key and the side
  // that was pressed.
  EXPECT_EQ(events[0].key, vkControl);
  EXPECT_TRUE(keys.isDown(vkControl));
  EXPECT_TRUE(keys.isDown(vkRightControl));
  EXPECT_FALSE(keys.isDown(vkLeftControl));
  // The high bit, 0x8000, means that the key is down now.
  EXPECT_EQ(keys.state(vkRightControl) & 0x8000, 0x8000);
  // Left Shift is released while right Shift is still held, so the sideless Shift has to stay down
  // until the second release below.
  feed({keyEvent(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT),
        keyEvent(SDL_KEYDOWN, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT),
        keyEvent(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT)});
  EXPECT_TRUE(keys.isDown(vkShift));
  feed({keyEvent(SDL_KEYUP, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT),
        keyEvent(SDL_KEYUP, SDLK_RCTRL, SDL_SCANCODE_RCTRL)});
  EXPECT_FALSE(keys.isDown(vkShift));
  EXPECT_FALSE(keys.isDown(vkControl));
  EXPECT_EQ(keys.state(vkShift) & 0x8000, 0);
}

TEST_F(InputTest, LockKeysToggleOnEveryPress) {
  feed({keyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK),
        keyEvent(SDL_KEYUP, SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK)});
  // The low bit is the toggle: after one press and release the key is up and the lock is on, so
  // the state is exactly 1.
  EXPECT_EQ(keys.state(vkCapsLock), 1);
  // Auto-repeat does not toggle again.
  feed({keyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK),
        keyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, true)});
  // The second press turns the lock off again and the key is still held, which leaves only the
  // high bit. Had the repeat toggled too, the state would be 0x8001.
  EXPECT_EQ(keys.state(vkCapsLock), 0x8000);
}

TEST_F(InputTest, KeysTypeCharactersAsWellAsTheirText) {
  // Return, Backspace and Ctrl+C yield their control characters from the key press itself, with no
  // SDL text event; printable characters come from the text event.
  auto events = feed({keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN),
                      keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
                      keyEvent(SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL), textEvent("é€a")});
  // The key presses are in the list as well, so only the character events are picked out.
  std::vector<int> typed;
  for (const WindowEvent& e : events)
    if (e.kind == WindowEventKind::character) typed.push_back(e.key);
  // Characters are single Windows-1252 bytes: the euro sign arrives as 0x80, not as its Unicode
  // number 0x20AC, and Ctrl+C as 3.
  EXPECT_EQ(typed, (std::vector<int>{13, 8, 3, 0xE9, 0x80, 'a'}));
}

TEST_F(InputTest, AltMakesSystemKeysAndSwallowsTheTypedLetter) {
  auto events = feed({keyEvent(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT),
                      keyEvent(SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, KMOD_LALT), textEvent("h"),
                      keyEvent(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT),
                      keyEvent(SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10),
                      keyEvent(SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H), textEvent("h")});
  // Seven SDL events give six: the first "h" text comes while Alt is held and is dropped. After
  // Alt is released the same text gets through as the last event.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_TRUE(events[0].system);
  EXPECT_EQ(events[0].key, vkAlt);
  EXPECT_TRUE(events[1].system);
  EXPECT_EQ(events[1].key, 'H');
  EXPECT_EQ(events[2].kind, WindowEventKind::keyUp);
  // This key counts as a system key even without Alt.
  EXPECT_TRUE(events[3].system);  // F10
  EXPECT_FALSE(events[4].system);
  EXPECT_EQ(events[5].kind, WindowEventKind::character);
  EXPECT_EQ(events[5].key, 'h');
}

TEST_F(InputTest, WheelNotchesBecomeMultiplesOf120) {
  // The pointer position is set as well, because a wheel event has to carry it on to the window
  // event.
  auto wheel = [](int y, Uint32 direction) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    event.wheel.direction = direction;
    event.wheel.mouseX = 11;
    event.wheel.mouseY = 22;
    return event;
  };
  auto events = feed({wheel(1, SDL_MOUSEWHEEL_NORMAL), wheel(-2, SDL_MOUSEWHEEL_NORMAL),
                      wheel(3, SDL_MOUSEWHEEL_FLIPPED), wheel(0, SDL_MOUSEWHEEL_NORMAL)});
  // The wheel event with zero notches gives nothing, so four events in make three out.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].wheelDelta, 120);
  EXPECT_EQ(events[1].wheelDelta, -240);
  // A flipped wheel has its sign reversed: 3 notches become -3 * 120 = -360.
  EXPECT_EQ(events[2].wheelDelta, -360);
  EXPECT_EQ(events[0].x, 11);
  EXPECT_EQ(events[0].y, 22);
}

TEST_F(InputTest, MouseButtonsMovesAndLeaving) {
  auto button = [](Uint32 type, Uint8 which, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.x = x;
    event.button.y = y;
    return event;
  };
  SDL_Event move{}, leave{};
  move.type = SDL_MOUSEMOTION;
  // A negative position, left of the window, must come through with its sign.
  move.motion.x = -5;
  move.motion.y = 40;
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  auto events = feed({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4), move, leave,
                      button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0)});
  // The press of the X1 button gives no event, so the four SDL events become three.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, WindowEventKind::buttonDown);
  EXPECT_EQ(events[0].button, MouseButton::right);
  // Mouse buttons live in the same state table as the keys, under numbers of their own.
  EXPECT_TRUE(keys.isDown(vkRightButton));
  EXPECT_EQ(events[1].kind, WindowEventKind::mouseMove);
  EXPECT_EQ(events[1].x, -5);
  EXPECT_EQ(events[2].kind, WindowEventKind::mouseLeave);
  feed({button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4)});
  EXPECT_FALSE(keys.isDown(vkRightButton));
}

TEST_F(InputTest, ADropOfSeveralFilesIsOneEventInDropOrder) {
  char first[] = "/tmp/a.wrl", second[] = "/tmp/b c.x3d";
  SDL_Event begin{}, file1{}, file2{}, complete{};
  begin.type = SDL_DROPBEGIN;
  file1.type = file2.type = SDL_DROPFILE;
  file1.drop.file = first;
  file2.drop.file = second;
  complete.type = SDL_DROPCOMPLETE;
  auto events = feed({begin, file1, file2, complete});
  // The begin and complete events add nothing of their own to the list; the two paths between them
  // are gathered into one event.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, WindowEventKind::filesDropped);
  EXPECT_EQ(events[0].files, (std::vector<std::string>{first, second}));
}

TEST_F(InputTest, WindowEventsAndLosingTheFocusReleasesHeldKeys) {
  // The two data values hold a width and height or a position, depending on the kind of window
  // event.
  auto window = [](Uint8 kind, int a = 0, int b = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = a;
    event.window.data2 = b;
    return event;
  };
  // Both keys are left held down on purpose: the loss of focus below has to release them without
  // any key-up event.
  feed({keyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK),
        keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A)});
  auto events = feed({window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), window(SDL_WINDOWEVENT_MINIMIZED),
                      window(SDL_WINDOWEVENT_MOVED, 10, 20), window(SDL_WINDOWEVENT_FOCUS_LOST),
                      window(SDL_WINDOWEVENT_CLOSE)});
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, WindowEventKind::sized);
  // A change of size counts as restored; minimizing is told apart by sizeKind.
  EXPECT_EQ(events[0].sizeKind, SizeKind::restored);
  EXPECT_EQ(events[0].x, 800);
  EXPECT_EQ(events[1].sizeKind, SizeKind::minimized);
  EXPECT_EQ(events[2].kind, WindowEventKind::moved);
  EXPECT_EQ(events[2].y, 20);
  EXPECT_EQ(events[3].kind, WindowEventKind::deactivated);
  EXPECT_EQ(events[4].kind, WindowEventKind::closeRequested);
  EXPECT_FALSE(keys.isDown('A'));
  // Losing the focus clears what is held but not what is toggled, so Caps Lock stays on.
  EXPECT_TRUE(keys.isToggled(vkCapsLock));
}

TEST(AnsiText, ConvertsBetweenWindows1252AndUtf8) {
  // In Windows-1252 the byte E9 is é, 80 is the euro sign, and 93 and 94 are the curly double
  // quotes.
  std::string ansi = "caf\xE9 \x80 \x93quoted\x94";
  std::string utf8 = ansiToUtf8(ansi);
  EXPECT_EQ(utf8, "café € “quoted”");
  EXPECT_EQ(utf8ToAnsi(utf8), ansi);
  // Each character without a Windows-1252 byte becomes one question mark, however many UTF-8 bytes
  // it has: the two Japanese characters take six bytes and give two marks. The stray byte FF,
  // which is not valid UTF-8, gives one more.
  EXPECT_EQ(utf8ToAnsi("日本 \xFF"), "?? ?");
}
