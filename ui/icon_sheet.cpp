#include "ui/icon_sheet.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/node_type_declaration.h"
#include "platform/font.h"

// The sheet is drawn here, by the program, the first time it is used. What lies where:
//  - the chrome: push and text button caps with their ramps, the title bar and its highlight bar,
//    the panel's bottom border, its edge colours; the two end pixels of every ramp row differ;
//  - the small controls: arrow pairs, colour arrow pairs, close box, check boxes, route and branch
//    arrows, scroll-bar buttons, tree markers, the mode selection frame;
//  - one 16 x 16 picture per node type at the cell its declaration gives: a tinted tile with the
//    type's initial.

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return kOpaque | c(r) << 16 | c(g) << 8 | c(b);
}

// The sheet while it is drawn, in image rows (y down); stored bottom-up when done.
class SheetPainter {
 public:
  SheetPainter() : pixels_(size_t(kIconSheetWidth) * kIconSheetHeight, 0) {}

  void set(int x, int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= kIconSheetWidth || y >= kIconSheetHeight) return;
    pixels_[size_t(y) * kIconSheetWidth + x] = color;
  }
  void fill(int x, int y, int w, int h, uint32_t color) {
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) set(x + c, y + r, color);
  }
  void frame(int x, int y, int w, int h, uint32_t color) {
    fill(x, y, w, 1, color);
    fill(x, y + h - 1, w, 1, color);
    fill(x, y, 1, h, color);
    fill(x + w - 1, y, 1, h, color);
  }
  // A filled triangle pointing up (or down) with its point at (cx, tipY), half-width grows one pixel a row.
  void arrow(int cx, int tipY, int rows, bool up, uint32_t color) {
    for (int r = 0; r < rows; ++r) fill(cx - r, up ? tipY + r : tipY - r, 2 * r + 1, 1, color);
  }
  void rightArrow(int x, int y, int rows, uint32_t color) {
    for (int c = 0; c < (rows + 1) / 2; ++c) fill(x + c, y + c, 1, rows - 2 * c, color);
  }
  void glyph(int x, int y, char code, uint32_t color) {
    const uint8_t* bits = fontGlyph(static_cast<unsigned char>(code));
    if (!bits) return;
    for (int k = 0; k < kFontCellHeight; ++k)
      for (int bit = 0; bit < 8; ++bit)
        if (bits[k] >> (7 - bit) & 1) set(x + bit, y + k, color);
  }

  std::vector<uint32_t> storedBottomUp() const {
    std::vector<uint32_t> stored(pixels_.size());
    for (int y = 0; y < kIconSheetHeight; ++y)
      std::copy_n(&pixels_[size_t(y) * kIconSheetWidth], kIconSheetWidth,
                  &stored[size_t(kIconSheetHeight - 1 - y) * kIconSheetWidth]);
    return stored;
  }

 private:
  std::vector<uint32_t> pixels_;
};

const IconCell kCells[] = {
    {0, 0, 54, 24, "arrow pairs of numeric editors"},
    {54, 0, 54, 24, "arrow pairs of colour editors (red, green, blue)"},
    {144, 128, 16, 16, "close box"},
    {403, 0, 12, 12, "check box clear"},
    {415, 0, 12, 12, "check box ticked"},
    {403, 13, 4, 7, "route and branch arrow"},
    {407, 13, 4, 7, "page arrows of a scroll bar"},
    {413, 12, 7, 7, "marker of a repeated node"},
    {168, 24, 20, 24, "push-style bool editor"},
    {172, 24, 8, 24, "push button left cap"},
    {179, 24, 9, 24, "push button right cap"},
    {172, 30, 8, 13, "text button left cap"},
    {180, 30, 8, 13, "text button right cap"},
    {461, 0, 10, 25, "title bar left corner"},
    {471, 0, 9, 25, "title bar right corner"},
    {461, 25, 10, 24, "highlight bar left cap"},
    {471, 25, 9, 24, "highlight bar right cap"},
    {444, 0, 8, 10, "bottom border left corner"},
    {452, 0, 9, 10, "bottom border right corner"},
    {444, 10, 8, 10, "bottom border left corner, second style"},
    {452, 10, 9, 10, "bottom border right corner, second style"},
    {268, 176, 16, 15, "scroll up a line"},
    {284, 176, 16, 15, "scroll down a line"},
    {300, 176, 16, 15, "scroll-bar slider"},
    {176, 176, 16, 16, "copy"},
    {240, 176, 16, 16, "tree selection marker"},
    {192, 96, 7, 7, "tree branch box"},
    {192, 103, 7, 7, "tree last-row marker"},
    {0, 48, 24, 24, "scene tree title picture"},
    {144, 281, 30, 24, "selected mode frame"},
    {96, 233, 24, 24, "extrude"},
    {316, 200, 9, 9, "node bar bottom-left corner"},
    {325, 200, 9, 9, "node bar bottom-right corner"},
    {334, 200, 9, 9, "node bar top-left corner"},
    {343, 200, 9, 9, "node bar top-right corner"},
    {352, 200, 64, 9, "node bar top cap"},
    {416, 200, 64, 9, "node bar bottom cap"},
    {352, 208, 64, 13, "node bar background"},
};

const IconRamp kRamps[] = {
    {179, 24, 180, 24, 24},   // push button body
    {179, 30, 180, 30, 13},   // text button body
    {470, 0, 471, 0, 25},     // title bar
    {470, 25, 471, 25, 24},   // highlight bar
    {451, 0, 452, 0, 20},     // bottom border, both styles
    {342, 200, 343, 200, 9},  // node bar edges
};

// A horizontal pill over [x, x + w) x [y, y + h): rounded ends, a body shaded from top to bottom
// and slightly lighter to the right, so that neighbouring columns never share a colour.
void drawPill(SheetPainter& p, int x, int y, int w, int h, int r0, int g0, int b0) {
  for (int row = 0; row < h; ++row) {
    int shade = 40 - (80 * row) / std::max(h - 1, 1);
    for (int col = 0; col < w; ++col) {
      bool corner = (row == 0 || row == h - 1) && (col < 2 || col >= w - 2);
      if (corner) continue;
      bool edge = row == 0 || row == h - 1 || col == 0 || col == w - 1;
      uint32_t color = edge ? rgb(r0 - 90 + col, g0 - 90 + col, b0 - 90 + col)
                            : rgb(r0 + shade + col, g0 + shade + col, b0 + shade + col);
      p.set(x + col, y + row, color);
    }
  }
}

void drawArrowPairs(SheetPainter& p, int x, const uint32_t (&colors)[3]) {
  for (int column = 0; column < 3; ++column) {
    int cx = x + 18 * column + 9;
    p.arrow(cx, 3, 7, true, colors[column]);
    p.arrow(cx, 20, 7, false, colors[column]);
  }
}

void drawCheckBox(SheetPainter& p, int x, int y, bool ticked) {
  p.fill(x, y, 12, 12, rgb(255, 255, 255));
  p.frame(x, y, 12, 12, rgb(96, 96, 96));
  if (!ticked) return;
  for (int i = 0; i < 3; ++i) p.fill(x + 2 + i, y + 5 + i, 2, 1, rgb(0, 0, 0));
  for (int i = 0; i < 6; ++i) p.fill(x + 4 + i, y + 7 - i, 2, 1, rgb(0, 0, 0));
}

void drawCloseBox(SheetPainter& p, int x, int y) {
  p.fill(x + 1, y + 1, 14, 14, rgb(220, 90, 80));
  p.frame(x + 1, y + 1, 14, 14, rgb(120, 30, 30));
  for (int i = 0; i < 8; ++i) {
    p.fill(x + 4 + i, y + 4 + i, 1, 1, rgb(255, 255, 255));
    p.fill(x + 11 - i, y + 4 + i, 1, 1, rgb(255, 255, 255));
  }
}

// The title bar and the highlight bar: a blue band, shaded top to bottom, warming to the right.
void drawBar(SheetPainter& p, int y, int h, int r0, int g0, int b0) {
  for (int row = 0; row < h; ++row)
    for (int col = 461; col < 480; ++col) {
      int shade = 30 - (60 * row) / (h - 1);
      p.set(col, y + row, rgb(r0 + shade + (col - 461), g0 + shade + (col - 461), b0 + shade));
    }
}

// The panel's bottom border and edge colours: greys that darken towards the outer columns.
void drawBorder(SheetPainter& p) {
  for (int row = 0; row < 20; ++row)
    for (int col = 444; col <= 460; ++col) {
      int fromOuter = col <= 451 ? col - 444 : 460 - col;
      int tone = row < 10 ? 150 : 170;
      p.set(col, row,
            rgb(tone + 10 * fromOuter + (col == 452), tone + 10 * fromOuter, tone + 12 * fromOuter + row));
    }
}

void drawScrollButtons(SheetPainter& p) {
  for (int x : {268, 284, 300}) {
    p.fill(x, 176, 16, 15, rgb(210, 210, 220));
    p.frame(x, 176, 16, 15, rgb(110, 110, 120));
  }
  p.arrow(275, 180, 5, true, rgb(40, 40, 40));
  p.arrow(291, 186, 5, false, rgb(40, 40, 40));
  p.fill(304, 181, 8, 5, rgb(120, 120, 140));
  p.rightArrow(403, 13, 7, rgb(0, 0, 0));
  p.arrow(409, 13, 2, true, rgb(0, 0, 0));
  p.arrow(409, 19, 2, false, rgb(0, 0, 0));
}

void drawTreeMarkers(SheetPainter& p) {
  p.frame(192, 96, 7, 7, rgb(90, 90, 90));
  p.fill(193, 99, 5, 1, rgb(0, 0, 0));
  p.fill(192, 103, 1, 7, rgb(90, 90, 90));
  p.fill(192, 109, 7, 1, rgb(90, 90, 90));
  p.frame(413, 12, 7, 7, rgb(0, 120, 0));
  p.fill(415, 14, 3, 3, rgb(0, 180, 0));
  p.fill(240, 176, 16, 16, rgb(255, 216, 135));
  p.frame(240, 176, 16, 16, rgb(128, 96, 0));
  p.frame(176, 176, 16, 16, rgb(60, 60, 60));
  p.frame(180, 180, 10, 10, rgb(60, 60, 60));
}

void drawPictures(SheetPainter& p) {
  p.fill(0, 48, 24, 24, rgb(60, 140, 60));
  p.glyph(8, 52, 'T', rgb(255, 255, 255));
  p.frame(144, 281, 30, 24, rgb(255, 160, 0));
  p.frame(145, 282, 28, 22, rgb(255, 200, 80));
  p.fill(100, 237, 16, 16, rgb(90, 120, 200));
  p.arrow(108, 234, 6, true, rgb(30, 30, 90));
}

void drawNodeBar(SheetPainter& p) {
  for (int row = 0; row < 9; ++row)
    for (int col = 316; col < 480; ++col)
      p.set(col, 200 + row, rgb(150 + row * 8 + (col & 1), 160 + row * 6, 190));
  p.fill(352, 209, 64, 12, rgb(235, 235, 240));
}

// One tinted tile with the type's initial for every node type's cell.
void drawNodeTypeIcons(SheetPainter& p) {
  for (int i = 0; i < nodeTypeDeclarationCount; ++i) {
    const NodeTypeDeclaration* d = g_nodeTypeDeclarations[i];
    if (!d || d->iconWidth <= 0 || d->iconHeight <= 0) continue;
    int hue = (i * 53) % 192;
    p.fill(d->iconX, d->iconY, d->iconWidth, d->iconHeight,
           rgb(64 + hue, 200 - hue / 2, 96 + (hue * 3) % 128));
    p.frame(d->iconX, d->iconY, d->iconWidth, d->iconHeight, rgb(hue / 3, 40, 60));
    if (d->typeName && d->iconWidth >= 8 && d->iconHeight >= 12)
      p.glyph(d->iconX + (d->iconWidth - 8) / 2, d->iconY + (d->iconHeight - 16) / 2 + 1, d->typeName[0],
              rgb(255, 255, 255));
  }
}

std::vector<uint32_t> drawSheet() {
  SheetPainter p;
  drawNodeTypeIcons(p);
  const uint32_t grey[3] = {rgb(60, 60, 60), rgb(60, 60, 60), rgb(60, 60, 60)};
  const uint32_t colour[3] = {rgb(220, 0, 0), rgb(0, 170, 0), rgb(0, 0, 230)};
  p.fill(0, 0, 108, 24, 0);
  drawArrowPairs(p, 0, grey);
  drawArrowPairs(p, 54, colour);
  drawCloseBox(p, 144, 128);
  drawCheckBox(p, 403, 0, false);
  drawCheckBox(p, 415, 0, true);
  // The text button's caps are the middle rows of the push button's.
  drawPill(p, 172, 24, 16, 24, 200, 200, 210);
  p.fill(168, 30, 3, 12, rgb(90, 160, 90));
  drawBar(p, 0, 25, 60, 100, 190);
  drawBar(p, 25, 24, 230, 190, 110);
  drawBorder(p);
  drawScrollButtons(p);
  drawTreeMarkers(p);
  drawPictures(p);
  drawNodeBar(p);
  return p.storedBottomUp();
}

}  // namespace

const uint32_t* iconSheetStoredRows() {
  static const std::vector<uint32_t> sheet = drawSheet();
  return sheet.data();
}

uint32_t iconSheetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kIconSheetWidth || y >= kIconSheetHeight) return 0;
  return iconSheetStoredRows()[(kIconSheetHeight - 1 - y) * kIconSheetWidth + x];
}

const IconCell* iconSheetCells(int& count) {
  count = int(std::size(kCells));
  return kCells;
}

const IconRamp* iconSheetRamps(int& count) {
  count = int(std::size(kRamps));
  return kRamps;
}
