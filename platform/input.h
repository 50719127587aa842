// Input events of the main window and the key-state table.
//
// SDL's events are translated into WindowEvents that carry virtual-key numbers (keys.h), typed
// characters in the program's 8-bit character set (Windows-1252), client-pixel mouse positions
// and wheel deltas of 120 per notch. The key-state table follows the events as they are delivered,
// so synthetic events pushed for demo playback change it exactly like real ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/tablet.h"
#include "platform/touch.h"

union SDL_Event;

enum class WindowEventKind {
  none,
  keyDown,  // key: virtual-key number (Shift, Ctrl, Alt without side); system: Alt held or F10
  keyUp,
  character,   // key: the typed character (1..255)
  mouseMove,   // x, y
  buttonDown,  // button, x, y
  buttonUp,
  mouseWheel,  // wheelDelta, x, y
  mouseLeave,
  sized,  // sizeKind, x = client width, y = client height
  moved,  // x, y = client origin on the screen
  activated,
  deactivated,
  paint,
  closeRequested,
  filesDropped,  // files, in the order they were dropped
  fingers,        // fingers: the changed state of one touch device's fingers
  tabletPackets,  // packets: what the pen reported, oldest first
  quit,  // the program was told to end (a signal, the session ending)
};

enum class MouseButton { left, middle, right };
enum class SizeKind { restored, minimized, maximized };

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::none;
  int key = 0;
  int sidedKey = 0;  // key events: vkLeftShift .. vkRightAlt for the modifiers, else the same as key
  bool system = false;
  bool repeat = false;
  int x = 0, y = 0;
  MouseButton button = MouseButton::left;
  int wheelDelta = 0;
  SizeKind sizeKind = SizeKind::restored;
  std::vector<std::string> files;
  FingerFrame fingers;
  std::vector<TabletPacket> packets;
};

inline constexpr int kWheelDeltaPerNotch = 120;

// Which keys and mouse buttons are down, and the toggle state of each key (Caps Lock, Num Lock ...).
// Left and right Shift, Ctrl and Alt also count for the side-less numbers vkShift, vkControl, vkAlt.
class KeyStateTable {
 public:
  void press(int key);
  void release(int key);
  void apply(const WindowEvent& event);
  void clear();

  bool isDown(int key) const;
  bool isToggled(int key) const;
  // Bit 15 set while the key is down, bit 0 set while it is toggled on.
  uint16_t state(int key) const;

 private:
  static bool valid(int key) { return key > 0 && key < 256; }
  void setDown(int key, bool down);
  void refreshSidelessKey(int sideless, int left, int right);

  bool down_[256] = {};
  bool toggled_[256] = {};
};

// Turns SDL events into WindowEvents. Keeps the files of a drop until the drop is complete, so
// one drop of several files gives one event.
class InputTranslator {
 public:
  void translate(const SDL_Event& event, std::vector<WindowEvent>& out);

 private:
  void translateKey(const SDL_Event& event, std::vector<WindowEvent>& out);
  void translateWindowEvent(const SDL_Event& event, std::vector<WindowEvent>& out);

  std::vector<std::string> pendingDrop_;
  bool dropOpen_ = false;
  bool leftAltDown_ = false;
};

// The virtual-key number of an SDL key; 0 when the key has none. numLock selects the numbers
// or the navigation keys of the numeric keypad.
int virtualKeyFromSdl(int sdlKeycode, int sdlScancode, bool numLock);

// The character a key press types besides its text (Backspace, Tab, Return, Escape and Ctrl with
// a letter); 0 when none.
int controlCharacterForKey(int virtualKey, bool ctrlDown, bool altDown);
