// The text caret: a 1 x 17 column uploaded straight into the surface of the cell's owner window, and
// erased by uploading the window's own pixels from under it. The window's buffer is never touched,
// so blinking costs one column a phase instead of a repaint.

#include "nodes/settings.h"
#include "platform/device.h"
#include "core/program_state.h"
#include "render/renderer.h"
#include "ui/text_cell.h"
#include "ui/window.h"

namespace {

constexpr int kCaretRows = 17;
constexpr double kBlinkPhase = 0.5;

// Red ends around black, or cyan ends around white while window colours are inverted.
struct CaretColumns {
  uint32_t normal[kCaretRows];
  uint32_t inverted[kCaretRows];
  constexpr CaretColumns() : normal(), inverted() {
    for (int i = 0; i < kCaretRows; ++i) {
      bool end = i == 0 || i == kCaretRows - 1;
      normal[i] = end ? 0xFF0000 : 0x000000;
      inverted[i] = end ? 0x00FFFF : 0xFFFFFF;
    }
  }
};
constexpr CaretColumns kCaretColumns;

bool caretFits(const Window* owner, int x, int y) {
  return owner && owner->surface && x >= 0 && y >= 0 && x < owner->width && y + kCaretRows < owner->height;
}

void uploadColumn(Window* owner, int x, int y, const uint32_t* column) {
  owner->surface->loadFromMemory(DeviceRect{x, y, x + 1, y + kCaretRows}, column, 4,
                                 DeviceRect{0, 0, 1, kCaretRows});
}

}  // namespace

void CaretWindow::drawCaret(int cx, int cy) {
  if (!caretFits(owner, cx, cy)) return;
  bool inverted = settingsNode && settingsNode->invertWindowColor.value;
  uploadColumn(owner, cx, cy, inverted ? kCaretColumns.inverted : kCaretColumns.normal);
}

void CaretWindow::eraseCaret(int cx, int cy) {
  if (!caretFits(owner, cx, cy)) return;
  uint32_t under[kCaretRows];
  for (int i = kCaretRows - 1; i >= 0; --i)
    under[i] = uint32_t(owner->pixels[unsigned((cy + i) * owner->width + cx)]);
  uploadColumn(owner, cx, cy, under);
}

void CaretWindow::refreshCaret() {
  if (caretOn)
    drawCaret(caretPixelX(), y);
  else
    eraseCaret(caretPixelX(), y);
}

void CaretWindow::hideCaret() {
  eraseCaret(caretPixelX(), y);
}

void CaretWindow::tick() {
  if (!owner || !owner->surface) return;
  int cx = caretPixelX(), cy = y;
  bool stayed = (cx == g_lastCaretX && cy == g_lastCaretY && firstVisible == g_lastCaretFirstVisible) ||
                g_lastCaretY < 0;
  if (stayed) {
    if (g_frameTime > blinkTime + kBlinkPhase) {
      blinkTime = g_frameTime;
      caretOn = !caretOn;
      refreshCaret();
    }
  } else {
    caretOn = true;
    blinkTime = g_frameTime;
    eraseCaret(g_lastCaretX, g_lastCaretY);
    drawCaret(cx, cy);
  }
  g_lastCaretX = cx;
  g_lastCaretY = cy;
  g_lastCaretFirstVisible = firstVisible;
}
