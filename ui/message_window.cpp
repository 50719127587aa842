/*
 * Shows a text in a modal window with an OK button and closes it again. showMessageJoined creates
 * the window, gives it its button and text, and puts it on the stack; setText wraps the text,
 * measures it, sizes and centres the window and paints it. OK, Enter and Esc all end in the
 * button's act, which puts the closing off until the press is over. currentMessageWin names the
 * window whose text was set last.
 */
#include "ui/message_window.h"

#include <algorithm>

#include "core/global_lists.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "ui/icon_sheet.h"
#include "ui/input_state.h"
#include "ui/skin.h"
#include "ui/window_stack.h"

namespace {

constexpr const char* kMessageTitle = "message from Ormund's code";

void closeMessageWindowOf(Window* window) {
  // Holds the window, and with it the buttons it owns, until the callbacks and the current message
  // are cleared.
  Ptr<Window> keep = window;
  closeWindow(window);
  removeDownButtonsFromLiveCallBacks();
  removeButtonsFromLiveCallBacks();
  clearCurrentMessageWin();
}

// The OK button closes the window that holds it, whichever message is current.
class MessageOkButton : public TextButton {
 public:
  explicit MessageOkButton(MessageWin* owner)
      : TextButton("close this message window", "OK", nullptr, owner) {
    toolTipBelow = true;  // the message text stands above the button
  }
  void act() override {
    if (!countAct()) return;
    Window* window = owner;
    // The button belongs to the window it closes, so the closing is put off rather than done
    // inside its own act; the captured reference keeps the window alive until then.
    if (window) runAfterPress([window = Ptr<Window>(window)] { closeMessageWindowOf(window.get()); });
  }
};

// Lines end at "\n" or at the end of the text; an empty text has none.
void measureLines(const String& text, int& lines, int& longest) {
  // A final "\n" adds no line: "ab\n" gives 1 line, and "ab\n\nc" gives 3 lines with a longest of
  // 2.
  lines = longest = 0;
  int length = 0;
  for (int i = 0; i < text.length(); ++i) {
    if (text.text()[i] != '\n') {
      ++length;
      continue;
    }
    ++lines;
    longest = std::max(longest, length);
    length = 0;
  }
  if (length > 0) {
    ++lines;
    longest = std::max(longest, length);
  }
}

constexpr int kTextMargin = 24, kCharWidth = 8;

}  // namespace

String wrapText(const String& text, int maxColumns) {
  // A very narrow main window can give a negative column count; at least one character a line is
  // kept.
  if (maxColumns < 1) maxColumns = 1;
  String wrapped;
  int lineStart = 0, lastSpace = -1;
  for (int i = 0; i < text.length(); ++i) {
    const char c = text.text()[i];
    wrapped.appendChar(c);
    const int at = wrapped.length() - 1;
    if (c == '\n') {
      lineStart = at + 1;
      lastSpace = -1;
      continue;
    }
    if (c == ' ') lastSpace = at;
    // With maxColumns 5, "aaa bbb" passes the limit at the second b (index 5); the space at index
    // 3 becomes the break and the new line starts at 4. With maxColumns 4, "abcdef" has no space,
    // so the break goes in before the e.
    if (at - lineStart < maxColumns) continue;
    // A space in the line's first column does not count, as breaking there would leave an empty
    // line.
    if (lastSpace > lineStart) {
      wrapped[unsigned(lastSpace)] = '\n';
      lineStart = lastSpace + 1;
    } else {
      wrapped.insertChar(at, '\n');
      lineStart = at + 1;
    }
    lastSpace = -1;
    for (int k = lineStart; k < wrapped.length(); ++k)
      if (wrapped.text()[k] == ' ') lastSpace = k;
  }
  return wrapped;
}

MessageWin::MessageWin() {
  modal = true;
}

void MessageWin::setText(const String& newText) {
  text = newText;
  currentMessageWin = this;
  // A client width of 1024 allows (1024 - 48) / 8 = 122 columns, and a full line then makes a
  // window 1000 wide.
  shownText = wrapText(text, (mainClientWidth() - 2 * kTextMargin) / kCharWidth);
  int lines = 0, longest = 0;
  measureLines(shownText, lines, longest);
  // Three lines with a longest of 20 give 184 x 117, which puts the button at 80, 82, below the
  // last baseline at 69. The buttons are placed from the final size, so this must come before
  // them.
  int newWidth = kCharWidth * longest + kTextMargin, newHeight = 14 * lines + 75;
  if (newWidth != width || newHeight != height) resize(newWidth, newHeight);
  x = mainClientWidth() / 2 - width / 2;
  y = mainClientHeight() / 2 - height / 2;
  for (const Ptr<Button>& button : buttons) {
    button->x = width / 2 - 12;
    button->y = height - 35;
  }
  paint();
}

void MessageWin::paint() {
  Canvas c = canvas();
  const int w = width, h = height;
  paintSkinGradient(this, 10, 0, 470, 0, 471, 0, w - 19, 25);
  canvasBlendIcon(c, 0, 0, 461, 0, 10, 25);
  canvasBlendIcon(c, w - 9, 0, 471, 0, 9, 25);
  canvasDrawText(c, String(kMessageTitle), 8, 16, 0);
  for (int i = 0; i < 8; ++i) canvasFillRect(c, i, 25, i + 1, h - 10, iconSheetColor(444 + i, 10));
  for (int i = 0; i < 9; ++i)
    canvasFillRect(c, w - 9 + i, 25, w - 8 + i, h - 10, iconSheetColor(452 + i, 10));
  paintSkinGradient(this, 8, h - 10, 451, 10, 452, 10, w - 17, 10);
  canvasBlendIcon(c, 0, h - 10, 444, 10, 8, 10);
  canvasBlendIcon(c, w - 9, h - 10, 452, 10, 9, 10);
  canvasFillRect(c, 8, 25, w - 9, h - 10, 0xFFFFFF);
  int baseline = 41, start = 0;
  // Runs one step past the last character so that the last line, which has no "\n", is drawn too.
  for (int i = 0; i <= shownText.length(); ++i) {
    if (i < shownText.length() && shownText.text()[i] != '\n') continue;
    canvasDrawTextRange(c, shownText, start, i, 8, baseline, 0);
    baseline += 14;
    start = i + 1;
  }
  for (const Ptr<Button>& button : buttons) button->draw();
  finishPaint();
}

bool MessageWin::keyPlain(int key) {
  // Takes the first button for OK, so OK must be appended first.
  if ((key == vkReturn || key == vkEscape) && buttons.count > 0) buttons.data[0]->act();
  return true;
}

void MessageWin::mouseMoveLocal(int localX, int localY) {
  for (int i = buttons.count - 1; i >= 0; --i)
    if (buttons.data[i]->startHover(localX, localY)) return;
}

void showMessageJoined(int flags, const String& first, const String& second, const String& third) {
  Ptr<MessageWin> window = new MessageWin;
  // The button must be in place before setText, which positions and paints the buttons.
  window->buttons.append(new MessageOkButton(window.get()));
  window->setText(first + second + third);
  showWindowOnTop(window.get());
  if (flags & 0x30) playSystemSound("SystemExclamation");
}

void showMessage(int flags, const String& text) {
  showMessageJoined(flags, text, String(), String());
}

void closeMessageWindow() {
  if (currentMessageWin) closeMessageWindowOf(currentMessageWin.get());
}

void clearCurrentMessageWin() {
  currentMessageWin = nullptr;
}
