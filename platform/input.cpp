/*
 * Turns SDL events into the program's own window events and keeps a table of the keys that are
 * down or toggled. translate() appends zero or more events to the caller's list; a key press may
 * add a character after its key event, and dropped files are gathered first. Between calls the
 * translator remembers only an open drop and the left Alt key. It never touches the key table,
 * which changes when an event is given to apply().
 */
#include "platform/input.h"

#include <SDL2/SDL.h>

#include "platform/ansi_text.h"

// ---------------------------------------------------------------------------------------------
// Key-state table

void KeyStateTable::press(int key) {
  if (!valid(key)) return;
  // The toggle flips only when the key goes from up to down, so the repeats of a held key leave it
  // alone.
  if (!down_[key]) toggled_[key] = !toggled_[key];
  setDown(key, true);
}

void KeyStateTable::release(int key) {
  if (valid(key)) setDown(key, false);
}

void KeyStateTable::setDown(int key, bool down) {
  down_[key] = down;
  // Runs after every change, for all three pairs, so the sideless entries keep agreeing with the
  // sided ones.
  refreshSidelessKey(vkShift, vkLeftShift, vkRightShift);
  refreshSidelessKey(vkControl, vkLeftControl, vkRightControl);
  refreshSidelessKey(vkAlt, vkLeftAlt, vkRightAlt);
}

// The sideless key is down while either side is. With both Shifts held, letting go of the left one
// keeps vkShift down, and the second press does not flip its toggle, as vkShift was down already.
void KeyStateTable::refreshSidelessKey(int sideless, int left, int right) {
  bool down = down_[left] || down_[right];
  if (down && !down_[sideless]) toggled_[sideless] = !toggled_[sideless];
  down_[sideless] = down;
}

namespace {

int buttonKey(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return vkLeftButton;
    case MouseButton::middle:
      return vkMiddleButton;
    case MouseButton::right:
      return vkRightButton;
  }
  return 0;
}

}  // namespace

void KeyStateTable::apply(const WindowEvent& event) {
  switch (event.kind) {
    case WindowEventKind::keyDown:
      // The sided number is preferred, since setDown() works out the sideless state from it; an
      // event with no sidedKey falls back to key.
      press(event.sidedKey ? event.sidedKey : event.key);
      break;
    case WindowEventKind::keyUp:
      release(event.sidedKey ? event.sidedKey : event.key);
      break;
    case WindowEventKind::buttonDown:
      press(buttonKey(event.button));
      break;
    case WindowEventKind::buttonUp:
      release(buttonKey(event.button));
      break;
    // Keys released while another program has the keyboard never report their release.
    case WindowEventKind::deactivated: {
      // clear() wipes toggles as well, so the two lock states are saved around it; all other
      // toggles start again as off.
      bool capsLock = toggled_[vkCapsLock], numLock = toggled_[vkNumLock];
      clear();
      toggled_[vkCapsLock] = capsLock;
      toggled_[vkNumLock] = numLock;
      break;
    }
    default:
      break;
  }
}

void KeyStateTable::clear() {
  for (int key = 0; key < 256; ++key) down_[key] = toggled_[key] = false;
}

bool KeyStateTable::isDown(int key) const {
  return valid(key) && down_[key];
}

bool KeyStateTable::isToggled(int key) const {
  return valid(key) && toggled_[key];
}

uint16_t KeyStateTable::state(int key) const {
  return static_cast<uint16_t>((isDown(key) ? 0x8000 : 0) | (isToggled(key) ? 1 : 0));
}

// ---------------------------------------------------------------------------------------------
// Key numbers

namespace {

int keypadKey(int scancode, bool numLock) {
  switch (scancode) {
    case SDL_SCANCODE_KP_DIVIDE:
      return vkDivide;
    case SDL_SCANCODE_KP_MULTIPLY:
      return vkMultiply;
    case SDL_SCANCODE_KP_MINUS:
      return vkSubtract;
    case SDL_SCANCODE_KP_PLUS:
      return vkAdd;
    case SDL_SCANCODE_KP_ENTER:
      return vkReturn;
    default:
      break;
  }
  // Scancodes KP_1 .. KP_9, KP_0, KP_PERIOD are consecutive.
  static constexpr int kNumbers[] = {vkNumpad0 + 1, vkNumpad0 + 2, vkNumpad0 + 3, vkNumpad0 + 4,
                                     vkNumpad0 + 5, vkNumpad0 + 6, vkNumpad0 + 7, vkNumpad0 + 8,
                                     vkNumpad0 + 9, vkNumpad0,     vkDecimal};
  // Must keep the order of kNumbers, as one index serves both: KP_7 is index 6, giving vkNumpad0 +
  // 7 or vkHome. The 0 is KP_5, which has no navigation key here, so with Num Lock off it produces
  // no key event.
  static constexpr int kNavigation[] = {vkEnd,  vkDown, vkPageDown, vkLeft,   0,       vkRight,
                                        vkHome, vkUp,   vkPageUp,   vkInsert, vkDelete};
  if (scancode < SDL_SCANCODE_KP_1 || scancode > SDL_SCANCODE_KP_PERIOD) return 0;
  int index = scancode - SDL_SCANCODE_KP_1;
  return numLock ? kNumbers[index] : kNavigation[index];
}

// Looks keys up by what the layout puts on them, so punctuation follows the character and not the
// position. A result of 0 sends the caller on to the scancode.
int namedKey(int keycode) {
  switch (keycode) {
    case SDLK_BACKSPACE:
      return vkBackspace;
    case SDLK_TAB:
      return vkTab;
    case SDLK_RETURN:
      return vkReturn;
    case SDLK_PAUSE:
      return vkPause;
    case SDLK_CAPSLOCK:
      return vkCapsLock;
    case SDLK_ESCAPE:
      return vkEscape;
    case SDLK_SPACE:
      return vkSpace;
    case SDLK_PAGEUP:
      return vkPageUp;
    case SDLK_PAGEDOWN:
      return vkPageDown;
    case SDLK_END:
      return vkEnd;
    case SDLK_HOME:
      return vkHome;
    case SDLK_LEFT:
      return vkLeft;
    case SDLK_UP:
      return vkUp;
    case SDLK_RIGHT:
      return vkRight;
    case SDLK_DOWN:
      return vkDown;
    case SDLK_PRINTSCREEN:
      return vkPrintScreen;
    case SDLK_INSERT:
      return vkInsert;
    case SDLK_DELETE:
      return vkDelete;
    case SDLK_LGUI:
      return vkLeftSystem;
    case SDLK_RGUI:
      return vkRightSystem;
    case SDLK_APPLICATION:
      return vkApplication;
    case SDLK_NUMLOCKCLEAR:
      return vkNumLock;
    case SDLK_SCROLLLOCK:
      return vkScrollLock;
    case SDLK_LSHIFT:
      return vkLeftShift;
    case SDLK_RSHIFT:
      return vkRightShift;
    case SDLK_LCTRL:
      return vkLeftControl;
    case SDLK_RCTRL:
      return vkRightControl;
    case SDLK_LALT:
      return vkLeftAlt;
    case SDLK_RALT:
      return vkRightAlt;
    case SDLK_SEMICOLON:
      return vkSemicolon;
    case SDLK_EQUALS:
      return vkPlus;
    case SDLK_COMMA:
      return vkComma;
    case SDLK_MINUS:
      return vkMinus;
    case SDLK_PERIOD:
      return vkPeriod;
    case SDLK_SLASH:
      return vkSlash;
    case SDLK_BACKQUOTE:
      return vkGrave;
    case SDLK_LEFTBRACKET:
      return vkLeftBracket;
    case SDLK_BACKSLASH:
      return vkBackslash;
    case SDLK_RIGHTBRACKET:
      return vkRightBracket;
    case SDLK_QUOTE:
      return vkQuote;
    default:
      return 0;
  }
}

// Letters, digits and F-keys by position when the layout gives the key no Latin letter.
int keyByScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return vkA + (scancode - SDL_SCANCODE_A);
  // SDL numbers the digit row 1 to 9 and then 0, while the virtual keys start at 0, so 0 needs its
  // own line. SDL_SCANCODE_3 gives vk0 + 1 + 2, the key '3'.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return vk0 + 1 + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return vk0;
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return vkF1 + (scancode - SDL_SCANCODE_F1);
  // SDL's F13 to F24 do not follow on from F12, hence a second range; F13 becomes 0x70 + 12 =
  // 0x7C.
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
    return vkF1 + 12 + (scancode - SDL_SCANCODE_F13);
  return 0;
}

// The sideless number that a left or right modifier reports in its key message.
int messageKey(int key) {
  switch (key) {
    case vkLeftShift:
    case vkRightShift:
      return vkShift;
    case vkLeftControl:
    case vkRightControl:
      return vkControl;
    case vkLeftAlt:
    case vkRightAlt:
      return vkAlt;
    default:
      return key;
  }
}

}  // namespace

// The order of the lookups matters. The keypad goes first because its numbers depend on Num Lock,
// then what the layout puts on the key, and the physical position last. A key in the A position
// that types a Cyrillic letter misses the earlier lookups and becomes vkA.
int virtualKeyFromSdl(int sdlKeycode, int sdlScancode, bool numLock) {
  if (int key = keypadKey(sdlScancode, numLock)) return key;
  if (sdlKeycode >= 'a' && sdlKeycode <= 'z') return vkA + (sdlKeycode - 'a');
  if (sdlKeycode >= '0' && sdlKeycode <= '9') return vk0 + (sdlKeycode - '0');
  if (int key = namedKey(sdlKeycode)) return key;
  return keyByScancode(sdlScancode);
}

// The four named keys give their character whatever modifiers are held. Ctrl with a letter gives
// its place in the alphabet, so Ctrl+C is 0x43 - 0x41 + 1 = 3; with Alt held too it gives none.
int controlCharacterForKey(int virtualKey, bool ctrlDown, bool altDown) {
  switch (virtualKey) {
    case vkBackspace:
      return 8;
    case vkTab:
      return 9;
    case vkReturn:
      return 13;
    case vkEscape:
      return 27;
    default:
      break;
  }
  if (ctrlDown && !altDown && virtualKey >= vkA && virtualKey <= vkZ) return virtualKey - vkA + 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Translation

void InputTranslator::translateKey(const SDL_Event& event, std::vector<WindowEvent>& out) {
  const SDL_Keysym& keysym = event.key.keysym;
  int key = virtualKeyFromSdl(keysym.sym, keysym.scancode, keysym.mod & KMOD_NUM);
  if (key == 0) return;
  bool down = event.type == SDL_KEYDOWN;
  // SDL's text events carry no modifiers, so the left Alt state is kept here for translate() to
  // test. Right Alt is left out, which lets characters typed with AltGr through.
  if (key == vkLeftAlt) leftAltDown_ = down;
  // The Alt key's own press and release count as Alt held, because SDL's modifier bits may already
  // lack Alt when its release arrives.
  bool altDown = (keysym.mod & KMOD_ALT) != 0 || key == vkLeftAlt || key == vkRightAlt;

  WindowEvent translated;
  translated.kind = down ? WindowEventKind::keyDown : WindowEventKind::keyUp;
  translated.key = messageKey(key);
  translated.sidedKey = key;
  translated.system = altDown || key == vkF10;
  translated.repeat = event.key.repeat != 0;
  out.push_back(translated);
  if (!down) return;
  if (int character = controlCharacterForKey(key, (keysym.mod & KMOD_CTRL) != 0, altDown)) {
    WindowEvent typed;
    typed.kind = WindowEventKind::character;
    typed.key = character;
    typed.repeat = translated.repeat;
    out.push_back(typed);
  }
}

namespace {

WindowEvent mouseEvent(WindowEventKind kind, int x, int y) {
  WindowEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  return event;
}

// False for further buttons, such as side buttons; the caller then drops the event and must not
// read button, which stays unset.
bool mouseButton(uint8_t sdlButton, MouseButton& button) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      button = MouseButton::left;
      return true;
    case SDL_BUTTON_MIDDLE:
      button = MouseButton::middle;
      return true;
    case SDL_BUTTON_RIGHT:
      button = MouseButton::right;
      return true;
    default:
      return false;
  }
}

WindowEvent simpleEvent(WindowEventKind kind) {
  WindowEvent event;
  event.kind = kind;
  return event;
}

WindowEvent sizeEvent(SizeKind sizeKind, int width, int height) {
  WindowEvent event = mouseEvent(WindowEventKind::sized, width, height);
  event.sizeKind = sizeKind;
  return event;
}

}  // namespace

void InputTranslator::translateWindowEvent(const SDL_Event& event, std::vector<WindowEvent>& out) {
  const SDL_WindowEvent& window = event.window;
  switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      out.push_back(sizeEvent(SizeKind::restored, window.data1, window.data2));
      break;
    // SDL reports no size with the minimized, maximized and restored events, so x and y are 0 and
    // must not be taken for a client size.
    case SDL_WINDOWEVENT_MINIMIZED:
      out.push_back(sizeEvent(SizeKind::minimized, 0, 0));
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      out.push_back(sizeEvent(SizeKind::maximized, 0, 0));
      break;
    case SDL_WINDOWEVENT_RESTORED:
      out.push_back(sizeEvent(SizeKind::restored, 0, 0));
      break;
    case SDL_WINDOWEVENT_MOVED:
      out.push_back(mouseEvent(WindowEventKind::moved, window.data1, window.data2));
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      out.push_back(simpleEvent(WindowEventKind::activated));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The release of Alt after a switch such as Alt+Tab may go to another window; if the flag
      // stayed set, text typed on return would be dropped.
      leftAltDown_ = false;
      out.push_back(simpleEvent(WindowEventKind::deactivated));
      break;
    case SDL_WINDOWEVENT_LEAVE:
      out.push_back(simpleEvent(WindowEventKind::mouseLeave));
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      out.push_back(simpleEvent(WindowEventKind::paint));
      break;
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back(simpleEvent(WindowEventKind::closeRequested));
      break;
    default:
      break;
  }
}

void InputTranslator::translate(const SDL_Event& event, std::vector<WindowEvent>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      translateKey(event, out);
      break;
    case SDL_TEXTINPUT: {
      // Alt with a letter is a menu key, not typing.
      if (leftAltDown_) break;
      // One event per character of the 8-bit set; reading them as unsigned keeps codes 128 to 255
      // positive in key.
      for (unsigned char c : utf8ToAnsi(event.text.text)) {
        // Control characters come from translateKey() on the key press, so passing them on here as
        // well could type them twice.
        if (c < 32 || c == 127) continue;
        WindowEvent typed = simpleEvent(WindowEventKind::character);
        typed.key = c;
        out.push_back(typed);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      out.push_back(mouseEvent(WindowEventKind::mouseMove, event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button;
      if (!mouseButton(event.button.button, button)) break;
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      WindowEvent pressed = mouseEvent(down ? WindowEventKind::buttonDown : WindowEventKind::buttonUp,
                                       event.button.x, event.button.y);
      pressed.button = button;
      out.push_back(pressed);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = event.wheel.y;
      // A flipped wheel reports reversed signs, so they are turned back: y = -2 flipped becomes 2
      // notches and a delta of 240.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) break;
      WindowEvent wheel = mouseEvent(WindowEventKind::mouseWheel, event.wheel.mouseX, event.wheel.mouseY);
      wheel.wheelDelta = notches * kWheelDeltaPerNotch;
      out.push_back(wheel);
      break;
    }
    case SDL_WINDOWEVENT:
      translateWindowEvent(event, out);
      break;
    case SDL_DROPBEGIN:
      dropOpen_ = true;
      pendingDrop_.clear();
      break;
    case SDL_DROPFILE: {
      if (event.drop.file) pendingDrop_.push_back(event.drop.file);
      // Between DROPBEGIN and DROPCOMPLETE files only pile up. A file that arrives outside such a
      // pair falls through and is sent at once as a drop of its own.
      if (dropOpen_) break;
      [[fallthrough]];
    }
    case SDL_DROPCOMPLETE: {
      dropOpen_ = false;
      if (pendingDrop_.empty()) break;
      WindowEvent dropped = simpleEvent(WindowEventKind::filesDropped);
      dropped.files.swap(pendingDrop_);
      out.push_back(dropped);
      break;
    }
    case SDL_QUIT:
      out.push_back(simpleEvent(WindowEventKind::quit));
      break;
    default:
      break;
  }
}
