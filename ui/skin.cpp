/*
 * Paints colour ramps and stretched sheet pixels into a window's canvas. The gradient painters
 * sample two sheet pixels for each row or column and pass them to skinRampRow or skinRampColumn.
 * Both of these leave the division into bands to rampBands and only clip and fill the bands they
 * are given.
 */
#include "ui/skin.h"

#include <algorithm>

#include "ui/icon_sheet.h"
#include "ui/window.h"

namespace {

int channelStep(int value, int target) {
  return value < target ? value + 1 : value > target ? value - 1 : value;
}

uint32_t stepToward(uint32_t color, uint32_t end) {
  uint32_t result = 0;
  // Each channel moves on its own and stops at its target: 0x0A0000 toward 0x0C0500 gives
  // 0x0B0100.
  for (int shift : {16, 8, 0})
    result |= uint32_t(channelStep(int(color >> shift & 0xFF), int(end >> shift & 0xFF))) << shift;
  return result;
}

// Calls paint(first, end, colour) for each band of a ramp over [0, length), then for the rest.
template <class Paint>
void rampBands(int length, uint32_t start, uint32_t end, Paint paint) {
  // stepToward builds colours with an empty top byte, so a top byte left in end would never
  // compare equal and the loop below could run forever when step is 0.
  start &= 0xFFFFFF;
  end &= 0xFFFFFF;
  // Lines shorter than 32 get step 0: their bands are empty and the closing paint fills the whole
  // line with the colour one step before the end. A line of 320 gets 31 bands of 10, and pixels
  // 310 to 319 repeat the last one.
  int step = length >> 5;
  int p = 0;
  uint32_t color = start, last = start;
  while (color != end) {
    if (p + step >= length) break;
    paint(p, p + step, color);
    last = color;
    p += step;
    color = stepToward(color, end);
  }
  paint(p, length, last);
}

}  // namespace

void skinRampRow(Canvas c, int x, int y, int width, uint32_t start, uint32_t end) {
  // Checked before the line pointer is formed, since the fill clips only in x.
  if (y < 0 || y >= c.height) return;
  uint32_t* line = c.pixels + y * c.width;
  rampBands(width, start, end, [&](int first, int last, uint32_t color) {
    // A band wholly outside the canvas has both ends clamped to the same edge and fills nothing.
    std::fill(line + std::clamp(x + first, 0, c.width), line + std::clamp(x + last, 0, c.width), color);
  });
}

void skinRampColumn(Canvas c, int x, int y, int height, uint32_t start, uint32_t end) {
  if (x < 0 || x >= c.width) return;
  rampBands(height, start, end, [&](int first, int last, uint32_t color) {
    for (int row = std::max(y + first, 0); row < std::min(y + last, c.height); ++row) c.at(x, row) = color;
  });
}

void paintSkinGradient(Window* window, int x, int y, int startX, int startY, int endX, int endY, int width,
                       int rows) {
  for (int i = 0; i < rows; ++i)
    skinRampRow(window->canvas(), x, y + i, width, iconSheetPixel(startX, startY + i),
                iconSheetPixel(endX, endY + i));
}

void paintSkinVerticalGradient(Window* window, int x, int y, int startX, int startY, int endX, int endY,
                               int columns, int height) {
  for (int i = 0; i < columns; ++i)
    skinRampColumn(window->canvas(), x + i, y, height, iconSheetPixel(startX + i, startY),
                   iconSheetPixel(endX + i, endY));
}

void paintSkinColumns(Window* window, int x, int y, int srcX, int srcY, int columns, int height) {
  Canvas c = window->canvas();
  for (int i = 0; i < columns; ++i) {
    int column = x + i;
    // Skips the column but goes on, because with a negative x later columns may still be visible.
    if (column < 0 || column >= c.width) continue;
    uint32_t word = iconSheetPixel(srcX + i, srcY);
    for (int row = std::max(y, 0); row < std::min(y + height, c.height); ++row) c.at(column, row) = word;
  }
}
