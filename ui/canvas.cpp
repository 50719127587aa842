/*
 * Draws fills, lines, glyphs, icon blends and gradients straight into a caller's pixel buffer.
 * Rectangle work is cut to the buffer by clipToCanvas and then visits its pixels through
 * forEachPixel; highlights, vertical lines, column strips and gradient bands all end in
 * canvasFillRect. Icon blends take another path: clipBlend trims destination and source together,
 * insideSheet refuses a cell that runs off the sheet, and blendPixel mixes one pixel. Nothing is
 * remembered between calls, so their order matters only for what covers what.
 */
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/string.h"
#include "platform/font.h"
#include "ui/icon_sheet.h"

namespace {

// A rectangle cut to the buffer; empty when nothing of it lies inside.
struct Clip {
  // right and bottom are exclusive, so equal edges already mean an empty rectangle.
  int left, top, right, bottom;
  bool empty() const { return left >= right || top >= bottom; }
};

Clip clipToCanvas(const Canvas& canvas, int left, int top, int right, int bottom) {
  return {std::max(left, 0), std::max(top, 0), std::min(right, canvas.width),
          std::min(bottom, canvas.height)};
}

// change receives the old pixel and returns the new one. Clipping once up front lets the loops
// write without a test per pixel; a reversed rectangle counts as empty and writes nothing.
template <class Change>
void forEachPixel(const Canvas& canvas, int left, int top, int right, int bottom, Change change) {
  Clip clip = clipToCanvas(canvas, left, top, right, bottom);
  if (clip.empty()) return;
  for (int y = clip.top; y < clip.bottom; ++y) {
    uint32_t* row = canvas.pixels + y * canvas.width;
    for (int x = clip.left; x < clip.right; ++x) row[x] = change(row[x]);
  }
}

int channel(uint32_t color, int shift) {
  return int((color >> shift) & 0xFF);
}

// The opacity is the source's top byte; the result's top byte stays 0 because just the three
// colour channels are put together. With d = 100, s = 200 and a = 128, (100 * 127 + 200 * 128) >>
// 8 gives 149. With a = 0 the shift still takes a little: 200 becomes 199.
uint32_t blendPixel(uint32_t destination, uint32_t source) {
  uint32_t a = source >> 24;
  uint32_t result = 0;
  for (int shift : {0, 8, 16}) {
    uint32_t d = (destination >> shift) & 0xFF, s = (source >> shift) & 0xFF;
    result |= ((d * (255 - a) + s * a) >> 8) << shift;
  }
  return result;
}

int stepToward(int value, int target) {
  return value < target ? value + 1 : value > target ? value - 1 : value;
}

// A blend rectangle cut to the destination: the source moves with a cut left or top edge.
struct BlendArea {
  int dstX, dstY, srcX, srcY, width, height;
};

// A cell 16 wide from source column 40, placed at dstX = -3, becomes 13 wide from column 43 at
// dstX = 0. An area wholly outside comes back with a width or height of zero or less, which the
// callers must test before looping.
BlendArea clipBlend(int bufferWidth, int bufferHeight, BlendArea area) {
  if (area.dstX < 0) {
    area.width += area.dstX;
    area.srcX -= area.dstX;
    area.dstX = 0;
  }
  if (area.dstY < 0) {
    area.height += area.dstY;
    area.srcY -= area.dstY;
    area.dstY = 0;
  }
  area.width = std::min(area.width, bufferWidth - area.dstX);
  area.height = std::min(area.height, bufferHeight - area.dstY);
  return area;
}

// Rows of the cell come from the bottom-up storage: image row y is stored row 336 - y.
const uint32_t* sheetRow(int imageRow) {
  return iconSheetStoredRows() + (kIconSheetHeight - 1 - imageRow) * kIconSheetWidth;
}

// Tested on the clipped area, so a cell is judged by the part that would really be read.
bool insideSheet(const BlendArea& a) {
  return a.srcX >= 0 && a.srcY >= 0 && a.srcX + a.width <= kIconSheetWidth &&
         a.srcY + a.height <= kIconSheetHeight;
}

}  // namespace

void canvasFillRect(Canvas canvas, int left, int top, int right, int bottom, uint32_t color) {
  forEachPixel(canvas, left, top, right, bottom, [color](uint32_t) { return color; });
}

void canvasFillHighlight(Canvas canvas, int left, int top, int width, int height) {
  canvasFillRect(canvas, left, top, left + width, top + height, kHighlightColor);
}

void canvasVLine(Canvas canvas, int column, int top, int bottom, uint32_t color) {
  // The bottom is exclusive: in a buffer 100 rows high a line to 100 ends at row 98.
  canvasFillRect(canvas, column, top, column + 1, std::min(bottom, canvas.height - 1), color);
}

void canvasInvertRect(Canvas canvas, int left, int top, int right, int bottom) {
  // Inverting the same rectangle twice restores it.
  forEachPixel(canvas, left, top, right, bottom, [](uint32_t p) { return ~p; });
}

void canvasReplaceColor(Canvas canvas, int left, int top, int right, int bottom, uint32_t from, uint32_t to) {
  forEachPixel(canvas, left, top, right, bottom, [from, to](uint32_t p) { return p == from ? to : p; });
}

void canvasDrawLine(Canvas canvas, int x0, int y0, int x1, int y1) {
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < canvas.width && y < canvas.height; };
  // The later writes go through at, which checks nothing; with both ends inside, every point
  // between them is inside too.
  if (!inside(x0, y0) || !inside(x1, y1)) return;
  int dx = x1 - x0, dy = y1 - y0;
  // The longer axis advances one pixel a step, so the line has no gaps; equal lengths step along
  // y. From (0, 0) to (4, 2) the slope is 0.5 and the rounded offsets are 0, 1, 1, 2, 2.
  bool alongX = std::abs(dy) < std::abs(dx);
  int steps = alongX ? std::abs(dx) : std::abs(dy);
  int direction = (alongX ? dx : dy) < 0 ? -1 : 1;
  // Coinciding end points give zero steps: the test avoids the division and one pixel is drawn.
  double slope = steps ? double(alongX ? dy : dx) / steps : 0;
  double offset = 0;
  for (int i = 0; i <= steps; ++i, offset += slope) {
    int across = int(std::lround(offset));
    int x = alongX ? x0 + i * direction : x0 + across;
    int y = alongX ? y0 + across : y0 + i * direction;
    canvas.at(x, y) = 0;
  }
}

void canvasDrawColumnStrip(Canvas canvas, int firstColumn, const uint32_t* colors, int count, int top,
                           int bottom) {
  for (int i = 0; i < count; ++i)
    canvasFillRect(canvas, firstColumn + i, top, firstColumn + i + 1, bottom, colors[i]);
}

void canvasDrawGlyph(Canvas canvas, int x, int top, const uint8_t* glyph, uint32_t color) {
  for (int k = kFontCellHeight - 1; k >= 0; --k) {
    // As unsigned, a negative row becomes a huge one, so a single comparison rejects both sides of
    // the buffer. The columns below use the same trick.
    unsigned row = unsigned(top + k);
    if (row >= unsigned(canvas.height)) continue;
    for (int bit = 7; bit >= 0; --bit) {
      unsigned column = unsigned(x + 7 - bit);
      if ((glyph[k] >> bit & 1) && column < unsigned(canvas.width)) canvas.at(int(column), int(row)) = color;
    }
  }
}

void canvasDrawTextRange(Canvas canvas, const String& text, int first, int end, int x, int baseline,
                         uint32_t color) {
  end = std::min(end, text.length());
  // A negative first is raised to 0 without moving x, so the first character drawn still stands at
  // x. The cast keeps codes above 127 from turning negative, and x advances even where there is no
  // glyph.
  for (int i = std::max(first, 0); i < end; ++i, x += kFontCellWidth)
    if (const uint8_t* glyph = fontGlyph(static_cast<unsigned char>(text.text()[i])))
      canvasDrawGlyph(canvas, x, baseline - kBaselineOffset, glyph, color);
}

void canvasDrawText(Canvas canvas, const String& text, int x, int baseline, uint32_t color) {
  canvasDrawTextRange(canvas, text, 0, text.length(), x, baseline, color);
}

void canvasDrawTextRightAligned(Canvas canvas, const String& text, int x, int baseline) {
  // Five characters with x = 112 start at 112 - 8 * 4 = 80.
  int first = x - kFontCellWidth * (text.length() - 1);
  canvasDrawText(canvas, text, first, baseline, kLabelColor);
}

void canvasBlendIcon(Canvas canvas, int dstX, int dstY, int srcX, int srcY, int width, int height) {
  BlendArea a = clipBlend(canvas.width, canvas.height, {dstX, dstY, srcX, srcY, width, height});
  if (a.width <= 0 || a.height <= 0 || !insideSheet(a)) return;
  for (int r = 0; r < a.height; ++r) {
    const uint32_t* source = sheetRow(a.srcY + r) + a.srcX;
    uint32_t* destination = canvas.pixels + (a.dstY + r) * canvas.width + a.dstX;
    for (int c = 0; c < a.width; ++c) destination[c] = blendPixel(destination[c], source[c]);
  }
}

void canvasBlendIconRgb(uint8_t* rgb, int bufferWidth, int bufferHeight, int dstX, int dstY, int srcX,
                        int srcY, int width, int height) {
  BlendArea a = clipBlend(bufferWidth, bufferHeight, {dstX, dstY, srcX, srcY, width, height});
  if (a.width <= 0 || a.height <= 0 || !insideSheet(a)) return;
  for (int r = 0; r < a.height; ++r) {
    const uint32_t* source = sheetRow(a.srcY + r) + a.srcX;
    uint8_t* destination = rgb + (size_t(a.dstY + r) * bufferWidth + a.dstX) * 3;
    for (int c = 0; c < a.width; ++c, destination += 3) {
      // The three bytes are packed into the layout blendPixel expects and taken apart again
      // afterwards.
      uint32_t d = uint32_t(destination[0]) << 16 | uint32_t(destination[1]) << 8 | destination[2];
      uint32_t blended = blendPixel(d, source[c]);
      destination[0] = uint8_t(blended >> 16);
      destination[1] = uint8_t(blended >> 8);
      destination[2] = uint8_t(blended);
    }
  }
}

void canvasGradientBands(Canvas canvas, int left, int top, int right, int bottom, uint32_t startColor,
                         uint32_t endColor) {
  // A range under 32 pixels gives bands of width 0: the loop then paints nothing and the last fill
  // colours the whole range.
  int bandWidth = (right - left) >> 5;
  int r = channel(startColor, 16), g = channel(startColor, 8), b = channel(startColor, 0);
  const int endR = channel(endColor, 16), endG = channel(endColor, 8), endB = channel(endColor, 0);
  uint32_t lastBand = 0;
  int u = 0;
  // The loop runs as often as the largest channel difference, and channels that arrive early wait.
  // From 0xF8D5D1 to 0xF6ECC0 that is 23 bands; over 334 pixels each is 10 wide, so they cover 230
  // and the rest keeps 0xF6EBC0, one step short of the end colour.
  while (r != endR || g != endG || b != endB) {
    lastBand = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    canvasFillRect(canvas, left + u, top, std::min(left + u + bandWidth, right), bottom, lastBand);
    r = stepToward(r, endR);
    g = stepToward(g, endG);
    b = stepToward(b, endB);
    u += bandWidth;
  }
  canvasFillRect(canvas, left + u, top, right, bottom, lastBand);
}

void canvasGradientRows(Canvas canvas, int left, int top, int width, int count, int x1, int y1, int x2,
                        int y2) {
  for (int i = 0; i < count; ++i) {
    // The mask drops the sheet's opacity byte, leaving plain colours for the ramp.
    uint32_t start = iconSheetPixel(x1, y1 + i) & 0xFFFFFF, end = iconSheetPixel(x2, y2 + i) & 0xFFFFFF;
    canvasGradientBands(canvas, left, top + i, left + width, top + i + 1, start, end);
  }
}
