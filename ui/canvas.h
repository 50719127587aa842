#pragma once

// The software pixel canvas: the few primitives every window, button and text cell draws with.
//
// A canvas is a buffer of width x height pixels, rows from the top, each 0x00RRGGBB (the top byte is
// ignored on the screen; fills and blends leave it 0 unless the colour given carries one).
// Coordinates are (column, row) from the top-left. Every primitive clips to the buffer; a range
// [top, bottom) includes top and excludes bottom. Nothing here allocates.
//
//   canvasRowsFrom          the rows from one row down, as a canvas of their own (a clip at the top)
//   canvasFillRect          rows [top, bottom), columns [left, right) set to a colour
//   canvasFillHighlight     the same in the button highlight 0xFED887
//   canvasVLine             one column of rows [top, bottom); stops one row short of the last row
//   canvasInvertRect        the bitwise complement of a rectangle (all 32 bits)
//   canvasReplaceColor      one colour replaced by another inside a rectangle
//   canvasDrawLine          a black line between two points inside the buffer
//   canvasDrawColumnStrip   consecutive columns, each in its own colour
//   canvasDrawGlyph         the set bits of one 8 x 16 glyph
//   canvasDrawText*         text on a baseline, 8 pixels a character
//   canvasBlendIcon*        an icon-sheet cell blended by its opacity
//   canvasGradientBands     horizontal bands stepping one unit a channel from one colour to another
//   canvasGradientRows      one such ramp per row, its end colours read from the icon sheet

#include <cstdint>

class String;

inline constexpr uint32_t kHighlightColor = 0xFED887;
inline constexpr uint32_t kShadowColor = 0x808080;
inline constexpr uint32_t kLabelColor = 0x400080;
inline constexpr uint32_t kToolTipColor = 0xFFFFE0;
// Text cells hang from their top row; the baseline lies 11 rows below it.
inline constexpr int kBaselineOffset = 11;

struct Canvas {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;

  uint32_t& at(int x, int y) const { return pixels[y * width + x]; }
};

// The rows [top, height) of the canvas as a canvas of their own: its row 0 is the canvas's row top,
// so whatever is drawn into it stays out of the rows above. A top past the last row leaves no rows.
inline Canvas canvasRowsFrom(Canvas canvas, int top) {
  top = top < 0 ? 0 : top > canvas.height ? canvas.height : top;
  return {canvas.pixels + top * canvas.width, canvas.width, canvas.height - top};
}

void canvasFillRect(Canvas canvas, int left, int top, int right, int bottom, uint32_t color);
void canvasFillHighlight(Canvas canvas, int left, int top, int width, int height);
void canvasVLine(Canvas canvas, int column, int top, int bottom, uint32_t color);
void canvasInvertRect(Canvas canvas, int left, int top, int right, int bottom);
void canvasReplaceColor(Canvas canvas, int left, int top, int right, int bottom, uint32_t from, uint32_t to);
// Draws nothing unless both end points lie inside the buffer.
void canvasDrawLine(Canvas canvas, int x0, int y0, int x1, int y1);
void canvasDrawColumnStrip(Canvas canvas, int firstColumn, const uint32_t* colors, int count, int top,
                           int bottom);

// glyph: 16 bytes, byte k is row k from the top, bit 7 the leftmost pixel.
void canvasDrawGlyph(Canvas canvas, int x, int top, const uint8_t* glyph, uint32_t color);
// Codes 32 and below paint nothing but still advance 8 pixels.
void canvasDrawText(Canvas canvas, const String& text, int x, int baseline, uint32_t color);
// Characters [first, end) of the text, the first at x.
void canvasDrawTextRange(Canvas canvas, const String& text, int first, int end, int x, int baseline,
                         uint32_t color);
// The last character at x, each earlier one 8 pixels further left, in the label colour.
void canvasDrawTextRightAligned(Canvas canvas, const String& text, int x, int baseline);

// Blends the icon-sheet cell (srcX, srcY, width, height) at (dstX, dstY): each channel becomes
// (d * (255 - a) + s * a) >> 8, a shift rather than a division, so an opaque 255 gives 254.
void canvasBlendIcon(Canvas canvas, int dstX, int dstY, int srcX, int srcY, int width, int height);
// The same blend into R, G, B bytes, rows width pixels apart (the image writers' buffers).
void canvasBlendIconRgb(uint8_t* rgb, int bufferWidth, int bufferHeight, int dstX, int dstY, int srcX,
                        int srcY, int width, int height);

// Bands (right - left) >> 5 wide from start to end colour, each channel one step nearer per band;
// the rest up to right keeps the last band's colour (black when the two colours are equal).
void canvasGradientBands(Canvas canvas, int left, int top, int right, int bottom, uint32_t startColor,
                         uint32_t endColor);
// For row i of count rows: a band ramp over [left, left + width) of row top + i from icon-sheet pixel
// (x1, y1 + i) toward (x2, y2 + i).
void canvasGradientRows(Canvas canvas, int left, int top, int width, int count, int x1, int y1, int x2,
                        int y2);
