#pragma once

// The message window: a modal notice over the 3D view, centred in it, with a title strip, the
// message's lines and an OK button. While it is the top window it takes every mouse press (a press
// outside it only sounds). Every message opens a new window; an older one stays open below.

#include "core/ptr.h"
#include "core/string.h"
#include "ui/button.h"
#include "ui/window.h"

class MessageWin : public Window {
 public:
  MessageWin();

  // Stores the text, becomes the current message window, then sizes itself to the lines (8 x longest
  // + 24 by 14 x lines + 75), centres itself in the 3D view, places its buttons and paints. A line
  // wider than the main window wraps at its last space that fits (or mid-word when none does).
  void setText(const String& newText);
  void paint() override;
  void mouseMoveLocal(int x, int y) override;
  // Enter and Esc press OK; every other key stops here while the message is up.
  bool keyPlain(int key) override;

  M_<Ptr<Button>> buttons;
  String text;
  // The text as shown: its lines wrapped to the main window.
  String shownText;
};

// The text with line breaks put in so that no line is longer than maxColumns characters: at the last
// space that fits (the space dropped), or after maxColumns characters when a word is longer.
String wrapText(const String& text, int maxColumns);

// The message window whose text was set last.
inline auto& currentMessageWin = g_windows.currentMessageWin;  // its design name

// Flags as the callers pass them: 0x30 warns and 0x40 informs; 0x10 or 0x20 sounds the exclamation.
void showMessage(int flags, const String& text);
void showMessageJoined(int flags, const String& first, const String& second, const String& third);
// Closes the current message window.
void closeMessageWindow();
void clearCurrentMessageWin();
