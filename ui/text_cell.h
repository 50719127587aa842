#pragma once

// Text cells: the one-line text editor of the user interface (a field value in a control panel, a
// name in the scene tree, the chat line). A cell draws its text into its owner window's buffer; its
// blinking caret is drawn straight into the owner's surface (ui/caret.cpp), so blinking never
// repaints the window.
//
// The selection runs between caret and anchor, in either order. The cell shows width / 8 characters
// from firstVisible and scrolls by whole characters to keep the caret in view.

#include "core/callback.h"
#include "core/string.h"
#include "ui/canvas.h"
#include "ui/drag.h"
#include "ui/panel_state.h"

class Window;

class CaretWindow : public Drag, public CallBack {
 public:
  explicit CaretWindow(Window* owner);

  // Dragging in the cell moves the caret to the pointer and leaves the anchor: the drag selects.
  void moveTo(int x, int y) override;
  // A typed character: Backspace removes the selection or the character before the caret, a
  // printable character replaces the selection; applyText runs after every change.
  virtual void onChar(int code);
  virtual void endEdit() {}
  // The text changed; nothing by default.
  virtual void applyText() {}
  virtual void contextMenu() {}
  // Blinks the caret and follows its moves, once per frame while the cell is live.
  void tick() override;

  // A press in the cell at client x: the caret goes there, the anchor with it (a double click selects
  // the word instead), and a drag starts.
  void pressAt(int clientX);
  void clampCaretAndScroll();
  // Only on a double click in a non-empty text: the word around the caret, words ending at spaces,
  // control characters and ':'. The word lies in [anchor, caret).
  void selectWordAtCaret();
  // Removes a non-empty selection and answers true; caret and anchor go to its start.
  bool deleteSelection();
  void caretLeft();
  void caretRight();
  void deleteKey();
  // The visible characters in black on the baseline y + 11, then the selection inverted.
  void drawText();
  void drawSelection();
  // The same into the owner's rows from ownerRow on (canvasRowsFrom): nothing lands above them.
  void drawText(Canvas rows, int ownerRow);
  // Copies the selection to the clipboard; cutting also removes it.
  void copySelection(bool cut);
  // Replaces the selection (if any) by the clipboard's text, with the caret and anchor after it; an
  // empty clipboard changes nothing.
  void pasteClipboard();

  // The caret column, drawn or erased in the owner's surface (ui/caret.cpp).
  void drawCaret(int x, int y);
  void eraseCaret(int x, int y);
  void refreshCaret();
  void hideCaret();
  int caretPixelX() const { return x + (caret - firstVisible) * 8; }

  Window* owner;
  int firstVisible = 0;
  double blinkTime = 0;
  bool caretOn = false;
  int caret = 0;
  int anchor = -1;
  bool active = false;
  String text;
  int x = 0, y = 0, width = 0, height = 0;

 protected:
  void changed();
  void paintOwner();

 private:
  // The selection inverted in the canvas, the cell's top at row top.
  void invertSelection(Canvas canvas, int top);
};

// Where the caret was drawn last (one caret blinks at a time).
inline auto& g_lastCaretX = g_panelState.lastCaretX;
inline auto& g_lastCaretY = g_panelState.lastCaretY;
inline auto& g_lastCaretFirstVisible = g_panelState.lastCaretFirstVisible;
