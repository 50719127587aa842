/*
 * Edits one line of text through a caret and an anchor, both counted in characters of 8 pixels.
 * Mouse presses, keys and clipboard calls move these two or change the text, then clamp them and
 * scroll. Text changes end in changed(), which runs applyText before the owner is repainted, so
 * the repaint already sees its effect.
 */
#include "ui/text_cell.h"

#include <algorithm>
#include <string>

#include "platform/window.h"
#include "ui/canvas.h"
#include "ui/input_state.h"
#include "ui/window.h"

namespace {

constexpr int kBackspace = 8;

bool isWordCharacter(char c) {
  // Through unsigned char, characters from 128 up count as word characters even where char is
  // signed.
  return static_cast<unsigned char>(c) >= 33 && c != ':';
}

}  // namespace

CaretWindow::CaretWindow(Window* owner) : owner(owner) {}

void CaretWindow::paintOwner() {
  if (owner) owner->paint();
}

void CaretWindow::changed() {
  applyText();
  paintOwner();
}

void CaretWindow::clampCaretAndScroll() {
  int length = text.length();
  caret = std::max(std::min(caret, length), 0);
  anchor = std::max(std::min(anchor, length), 0);
  // When the caret runs off the right, the text scrolls until the caret stands just behind the
  // last shown character: width 80 shows 10, so caret 12 sets firstVisible to 2.
  int shown = width / 8;
  if (caret < firstVisible)
    firstVisible = caret;
  else if (caret >= firstVisible + shown)
    firstVisible = caret - shown;
}

void CaretWindow::moveTo(int mouseX, int) {
  // Adding 4, half a character, picks the nearest gap between characters: 19 pixels into the cell
  // gives 2, 20 gives 3. A pointer left of the cell gives a caret before firstVisible, so dragging
  // there scrolls the text back.
  caret = (mouseX - x - (owner ? owner->x : 0) + 4) / 8 + firstVisible;
  clampCaretAndScroll();
  paintOwner();
}

void CaretWindow::pressAt(int clientX) {
  caret = (clientX - x - (owner ? owner->x : 0) + 4) / 8 + firstVisible;
  anchor = caret;
  clampCaretAndScroll();
  // Must follow the setting of the anchor, since a double click replaces both ends.
  selectWordAtCaret();
  startDrag();
  paintOwner();
}

void CaretWindow::selectWordAtCaret() {
  if (text.length() == 0 || !isDoubleClick()) return;
  const char* t = text.text();
  int length = text.length();
  // A double click behind the text counts as one on its last character. In "red:blue" a caret at 5
  // runs on to 8 and the anchor back to 4, which selects "blue".
  if (caret >= length) caret = length - 1;
  anchor = caret;
  while (caret < length && isWordCharacter(t[caret])) ++caret;
  while (anchor > 0 && isWordCharacter(t[anchor - 1])) --anchor;
}

bool CaretWindow::deleteSelection() {
  if (anchor < 0 || caret == anchor) return false;
  int start = std::min(caret, anchor), end = std::max(caret, anchor);
  text = text.erasedCopy(start, end - start);
  caret = anchor = start;
  clampCaretAndScroll();
  return true;
}

void CaretWindow::caretLeft() {
  if (caret > 0) --caret;
  anchor = caret;
  clampCaretAndScroll();
  paintOwner();
}

void CaretWindow::caretRight() {
  if (caret < text.length()) ++caret;
  anchor = caret;
  clampCaretAndScroll();
  paintOwner();
}

void CaretWindow::deleteKey() {
  if (deleteSelection()) return changed();
  if (caret >= text.length()) return;
  text.eraseChar(caret);
  changed();
}

void CaretWindow::onChar(int code) {
  // The text is public and may have been replaced since the last key, so the caret is brought back
  // into it before use.
  clampCaretAndScroll();
  if (code == kBackspace) {
    if (deleteSelection()) return changed();
    if (caret == 0) return;
    text.eraseChar(--caret);
    anchor = caret;
    clampCaretAndScroll();
    return changed();
  }
  if (code < 32 || code == 127 || code > 255) return;
  // Leaves the caret at the start of the removed selection, where the new character belongs.
  deleteSelection();
  text.insertChar(caret, char(code));
  anchor = ++caret;
  clampCaretAndScroll();
  changed();
}

void CaretWindow::drawText() {
  if (owner) drawText(owner->canvas(), 0);
}

void CaretWindow::drawText(Canvas rows, int ownerRow) {
  const int top = y - ownerRow;
  int end = std::min(firstVisible + width / 8, text.length());
  canvasDrawTextRange(rows, text, firstVisible, end, x, top + kBaselineOffset, 0);
  invertSelection(rows, top);
}

void CaretWindow::drawSelection() {
  if (owner) invertSelection(owner->canvas(), y);
}

void CaretWindow::invertSelection(Canvas canvas, int top) {
  // Ends scrolled off to the left are moved to column 0. If both are, they become equal and
  // nothing is inverted.
  int a = std::max(caret - firstVisible, 0), b = std::max(anchor - firstVisible, 0);
  if (a == b) return;
  canvasInvertRect(canvas, x + 8 * std::min(a, b) + 1, top, x + 8 * std::max(a, b), top + 16);
}

void CaretWindow::copySelection(bool cut) {
  if (anchor < 0 || caret == anchor) return;
  int start = std::min(caret, anchor), end = std::max(caret, anchor);
  String selected = text.substring(start, unsigned(end - start));
  setClipboardText(std::string(selected.text(), size_t(selected.length())));
  if (cut && deleteSelection()) changed();
}

void CaretWindow::pasteClipboard() {
  const std::string pasted = clipboardText();
  if (pasted.empty()) return;
  if (anchor >= 0) deleteSelection();
  // The caret must lie within the text before it is used as the insertion position.
  clampCaretAndScroll();
  text = text.replaced(caret, 0, String(pasted.c_str()));
  caret += int(pasted.size());
  anchor = caret;
  clampCaretAndScroll();
  changed();
}
