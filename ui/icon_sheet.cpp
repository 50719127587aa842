#include "ui/icon_sheet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/node_type_declaration.h"
#include "platform/font.h"

// The sheet is drawn here, by the program, the first time it is used. What lies where:
//  - the chrome: push and text button caps with their ramps, the title bar and its highlight bar,
//    the panel's bottom border, its edge colours; the two end pixels of every ramp row differ;
//  - the small controls: arrow pairs, colour arrow pairs, close box, check boxes, route and branch
//    arrows, scroll-bar buttons, tree markers, the mode selection frame;
//  - one 16 x 16 picture per node type at the cell its declaration gives: a tinted tile with the
//    type's initial;
//  - the tool-bar pictures, in the cells nothing above fills: a tile tinted by the button's group
//    (file, edit, view, modes, mesh, patch, paint, builds; orange and grey for switches on and off)
//    with one or two letters, or arrows.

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
  uint32_t get(int x, int y) const {
    if (x < 0 || y < 0 || x >= kIconSheetWidth || y >= kIconSheetHeight) return 0;
    return pixels_[size_t(y) * kIconSheetWidth + x];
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
    {432, 176, 24, 24, "animation play"},
    {456, 176, 24, 24, "animation stop"},
    {384, 176, 24, 24, "animation pause"},
    {408, 176, 24, 24, "animation resume"},
    {336, 176, 24, 24, "animation plays once"},
    {360, 176, 24, 24, "animation loops"},
    {96, 209, 24, 24, "play from the mark"},
    {292, 191, 24, 18, "add a second to the animation"},
    {268, 191, 24, 18, "animation steps per second"},
    {336, 24, 24, 24, "animation speed"},
    {316, 176, 20, 16, "animation slider"},
    {74, 213, 20, 16, "animation slider while the selected part tracks"},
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
  // Copy: two sheets, the front one over the back one.
  p.fill(177, 177, 10, 11, rgb(235, 235, 235));
  p.frame(176, 176, 12, 13, rgb(60, 60, 60));
  p.fill(181, 181, 10, 11, rgb(250, 250, 250));
  p.frame(180, 180, 12, 12, rgb(60, 60, 60));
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

// ---- the tool-bar pictures

enum class Family { file, edit, view, mode, mesh, patch, paint, build, on, off };
enum class Mark { letters, undo, redo, arrowPair, axisArrows };

struct ToolPicture {
  int x, y, size;
  Family family;
  const char* letters;  // one or two characters on the tile
  Mark mark = Mark::letters;
};

// clang-format off
const ToolPicture kToolPictures[] = {
    // the main bar
    {240, 281, 24, Family::file, "F"},                  // file menu
    {354, 0, 24, Family::file, "S"},                    // save
    {240, 0, 24, Family::edit, "", Mark::undo},         // undo
    {264, 0, 24, Family::edit, "", Mark::redo},         // redo
    {192, 281, 24, Family::file, "P"},                  // node control panel
    {0, 305, 24, Family::mode, "Ho"},                   // home mode
    {168, 257, 24, Family::mode, "Ob"},                 // select object mode
    {312, 209, 24, Family::mode, "An"},                 // animation mode
    {24, 305, 24, Family::mode, "Mo"},                  // modelling mode
    {72, 281, 24, Family::mode, "Pt"},                  // paint mode
    {264, 209, 24, Family::mode, "Pe"},                 // poly edit mode
    {360, 48, 24, Family::mode, "Cv"},                  // colour-coded vertices
    {72, 257, 24, Family::mode, "Cp"},                  // colour-coded control points
    {24, 233, 24, Family::mode, "Sk"},                  // skeleton edit mode
    // the animation panel's tool row and key buttons
    {24, 208, 24, Family::mode, "Rm"},                  // toggle morph capture
    {16, 192, 16, Family::edit, "P"},                   // paste keys
    {0, 209, 24, Family::view, "X"},                    // x-ray
    {72, 24, 24, Family::view, "", Mark::arrowPair},    // zoom
    {0, 24, 24, Family::view, "Fr"},                    // front view
    {24, 24, 24, Family::view, "Bk"},                   // back view
    {48, 24, 24, Family::view, "Lf"},                   // left view
    {360, 72, 24, Family::view, "Rt"},                  // right view
    {384, 72, 24, Family::view, "Tp"},                  // bird's eye view
    {408, 72, 24, Family::view, "Bt"},                  // worm's eye view
    {384, 48, 24, Family::view, "V"},                   // snap view orientation
    {168, 0, 72, Family::view, "", Mark::axisArrows},   // right-angle turns about x, y, z
    {168, 48, 24, Family::view, "C"},                   // centre on control point
    {384, 24, 24, Family::view, "Bg"},                  // invert background
    {312, 72, 24, Family::on, "Pr"},                    // perspective
    {0, 233, 24, Family::off, "Or"},                    // orthographic
    {96, 24, 24, Family::view, "#"},                    // grid
    {408, 24, 24, Family::view, "W"},                   // wire frame
    {288, 48, 24, Family::file, "?"},                   // help
    // the home bar
    {378, 0, 24, Family::file, "N"},                    // open net file
    {216, 281, 24, Family::file, "Se"},                 // settings
    {120, 24, 24, Family::paint, "Pa"},                 // palette
    {48, 281, 24, Family::build, "H"},                  // hair
    {456, 281, 24, Family::build, "L+"},                // add nurbs line
    {408, 257, 24, Family::build, "L~"},                // draw nurbs line
    {360, 281, 24, Family::on, "Mi"},                   // create mirror object: on
    {384, 281, 24, Family::off, "Mi"},                  // create mirror object: off
    // the poly edit bar
    {144, 24, 24, Family::mesh, "Dt"},                  // delete triangle
    {192, 72, 24, Family::mesh, "J2"},                  // join keeping both colours
    {216, 72, 24, Family::mesh, "J"},                   // join keeping the destination colour
    {264, 72, 24, Family::mesh, "Jc"},                  // transfer close vertices
    {288, 0, 24, Family::mesh, "Jm"},                   // join close vertices macro
    {96, 48, 24, Family::mesh, "Cm"},                   // copy and paste mirrored part
    {320, 128, 16, Family::mesh, "/"},                  // swap divide
    {432, 24, 24, Family::mesh, "Q"},                   // quick triangle
    {240, 72, 24, Family::mesh, "Mt"},                  // mirror triangle
    {240, 48, 24, Family::mesh, "St"},                  // split triangle
    {288, 24, 24, Family::mesh, "", Mark::arrowPair},   // swap vertex order
    {240, 24, 24, Family::mesh, "", Mark::arrowPair},   // triangle at vertex
    {360, 24, 24, Family::mesh, "Th"},                  // find thin triangle
    {312, 281, 24, Family::mesh, "Io"},                 // inside out part
    {312, 48, 24, Family::paint, "Cv"},                 // colour vertex
    {288, 72, 24, Family::paint, "K"},                  // paste colour
    {48, 72, 24, Family::paint, "Mc"},                  // join matching colours
    {224, 192, 16, Family::build, "B"},                 // do build
    {336, 281, 24, Family::file, ".."},                 // more
    // the paint bar
    {120, 281, 24, Family::paint, "Br"},                // brush
    {240, 209, 24, Family::paint, "Fi"},                // fill
    {96, 281, 24, Family::paint, "Pk"},                 // colour picker
    {120, 0, 24, Family::on, "Bf"},                     // backface ignore: on
    {144, 0, 24, Family::off, "Bf"},                    // backface ignore: off
    // the modelling bar
    {120, 233, 24, Family::patch, "Cp"},                // convert to patch
    {168, 233, 24, Family::patch, "I"},                 // insert control line
    {192, 233, 24, Family::patch, "Dl"},                // delete control line
    {144, 233, 24, Family::patch, "Ct"},                // cut patches
    {240, 233, 24, Family::patch, "Mg"},                // merge patches
    {288, 233, 24, Family::patch, "Fp"},                // flip polarity
    {312, 233, 24, Family::patch, "Io"},                // inside out
    {360, 233, 24, Family::patch, "Mr"},                // mirror control points
    {192, 209, 24, Family::on, "Bd"},                   // patch borders, stitch poly: on
    {216, 209, 24, Family::off, "Bd"},                  // stitch poly: off
    {408, 233, 24, Family::patch, "J"},                 // stitch points
    {264, 233, 24, Family::patch, "B"},                 // unstitch points
    {408, 281, 24, Family::patch, "M"},                 // move to nearest
    {256, 160, 16, Family::patch, "D"},                 // delete patches
    {432, 281, 24, Family::patch, "Du"},                // duplicate
    {216, 233, 24, Family::patch, "Dm"},                // duplicate mirrored
    {96, 257, 24, Family::patch, "A"},                  // show all cages
    {120, 257, 24, Family::patch, "S"},                 // show selected cages
    {144, 257, 24, Family::patch, "H"},                 // hide selected cages
    {360, 257, 24, Family::patch, "Sg"},                // show selected groups
    {336, 257, 24, Family::patch, "Hg"},                // hide selected groups
    {264, 257, 24, Family::patch, "Hp"},                // hide polys in hidden patches
    {0, 281, 24, Family::on, "Z"},                      // z-buffer cage: on
    {24, 281, 24, Family::off, "Z"},                    // z-buffer cage: off
    {72, 233, 24, Family::on, "A"},                     // active points: on
    {48, 233, 24, Family::off, "A"},                    // active points: off
    {168, 209, 24, Family::patch, "T"},                 // transform panel
    {120, 209, 24, Family::patch, "Wp"},                // select whole patches
    {0, 257, 24, Family::patch, "R"},                   // select ring
    {336, 144, 16, Family::patch, "~"},                 // radial tug
    {168, 72, 24, Family::patch, "+"},                  // accumulate selection
    {312, 257, 24, Family::patch, "Df"},                // dimension filter
    {264, 281, 24, Family::patch, "[]"},                // rectangle select
    {384, 257, 24, Family::patch, "[-"},                // rectangle unselect
    // the skeleton bar
    {192, 257, 24, Family::build, "Bo"},                // add bone
    {0, 192, 16, Family::build, "X"},                   // delete bone
    {216, 257, 24, Family::on, "Dd"},                   // drag with descendants: on
    {240, 257, 24, Family::off, "Dd"},                  // drag with descendants: off
};
// clang-format on

struct Tint {
  int r, g, b;
};

Tint tintOf(Family family) {
  switch (family) {
    case Family::file:
      return {30, 45, 100};
    case Family::edit:
      return {200, 120, 50};
    case Family::view:
      return {50, 150, 90};
    case Family::mode:
      return {140, 80, 170};
    case Family::mesh:
      return {180, 70, 70};
    case Family::patch:
      return {40, 140, 160};
    case Family::paint:
      return {190, 160, 40};
    case Family::build:
      return {110, 130, 60};
    case Family::on:
      return {230, 150, 30};
    case Family::off:
      return {130, 130, 130};
  }
  return {128, 128, 128};
}

// A square tile with rounded corners, lighter at the top, and a darker rim.
void drawTile(SheetPainter& p, int x, int y, int w, int h, Tint t) {
  for (int row = 1; row < h - 1; ++row)
    for (int col = 1; col < w - 1; ++col) {
      const bool corner = (row == 1 || row == h - 2) && (col == 1 || col == w - 2);
      if (corner) continue;
      const bool rim = row == 1 || row == h - 2 || col == 1 || col == w - 2;
      const int shade = rim ? -70 : 40 - (60 * row) / h;
      p.set(x + col, y + row, rgb(t.r + shade, t.g + shade, t.b + shade));
    }
}

// The letters centred on the tile, white with a dark shadow; a 16-pixel tile takes the first only.
void drawLetters(SheetPainter& p, int x, int y, int size, const char* letters) {
  const int count = std::min<int>(int(std::strlen(letters)), size >= 24 ? 2 : 1);
  const int textX = x + (size - kFontCellWidth * count) / 2;
  const int textY = y + (size - kFontCellHeight) / 2;
  for (int i = 0; i < count; ++i) {
    p.glyph(textX + kFontCellWidth * i + 1, textY + 1, letters[i], rgb(20, 20, 20));
    p.glyph(textX + kFontCellWidth * i, textY, letters[i], rgb(255, 255, 255));
  }
}

// An arrow across the tile with its head to the left (undo) or the right (redo).
void drawSideArrow(SheetPainter& p, int x, int y, bool left) {
  const uint32_t white = rgb(255, 255, 255);
  p.fill(x + 8, y + 10, 10, 4, white);
  for (int c = 0; c < 7; ++c) {
    const int column = left ? x + 4 + c : x + 19 - c;
    p.fill(column, y + 12 - c, 1, 2 * c, white);
  }
}

// Up and down triangles, one pair per 24-pixel column, each column in the colour of its axis when
// the pairs turn about x, y and z.
void drawArrowColumns(SheetPainter& p, int x, int y, int width, Family family, bool axes) {
  static const Tint kAxes[3] = {{210, 40, 40}, {40, 170, 40}, {50, 80, 220}};
  for (int column = 0; column * 24 < width; ++column) {
    const Tint t = axes ? kAxes[column % 3] : tintOf(family);
    const int cx = x + 24 * column + 12;
    drawTile(p, x + 24 * column, y, 24, 24, {t.r / 2 + 100, t.g / 2 + 100, t.b / 2 + 100});
    p.arrow(cx, y + 3, 7, true, rgb(t.r, t.g, t.b));
    p.arrow(cx, y + 20, 7, false, rgb(t.r, t.g, t.b));
  }
}

void drawToolPicture(SheetPainter& p, const ToolPicture& picture) {
  const int x = picture.x, y = picture.y, size = picture.size;
  switch (picture.mark) {
    case Mark::arrowPair:
      return drawArrowColumns(p, x, y, size, picture.family, false);
    case Mark::axisArrows:
      return drawArrowColumns(p, x, y, size, picture.family, true);
    default:
      break;
  }
  drawTile(p, x, y, size, size, tintOf(picture.family));
  if (picture.mark == Mark::undo || picture.mark == Mark::redo)
    return drawSideArrow(p, x, y, picture.mark == Mark::undo);
  drawLetters(p, x, y, size, picture.letters);
  // A switch that is off shows a dark bar under its letters.
  if (picture.family == Family::off) p.fill(x + 4, y + size - 5, size - 8, 2, rgb(60, 60, 60));
}

// The tool-bar pictures go where nothing else of the sheet lies: a cell that a node type's picture
// already fills (the builds show their node type) keeps that picture.
bool cellIsEmpty(const SheetPainter& p, int x, int y, int w, int h) {
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      if (p.get(x + col, y + row) != 0) return false;
  return true;
}

void drawToolPictures(SheetPainter& p) {
  for (const ToolPicture& picture : kToolPictures)
    if (cellIsEmpty(p, picture.x, picture.y, picture.size,
                    picture.mark == Mark::axisArrows ? 24 : picture.size))
      drawToolPicture(p, picture);
}

// ---- the animation panel's pictures: white marks on tiles

constexpr uint32_t kWhite = 0xFFFFFFFFu;

void drawPlayPictures(SheetPainter& p) {
  drawTile(p, 432, 176, 24, 24, {50, 150, 90});  // play
  p.rightArrow(441, 181, 14, kWhite);
  drawTile(p, 456, 176, 24, 24, {180, 70, 70});  // stop
  p.fill(463, 183, 10, 10, kWhite);
  drawTile(p, 384, 176, 24, 24, {190, 160, 40});  // pause
  p.fill(391, 182, 4, 12, kWhite);
  p.fill(397, 182, 4, 12, kWhite);
  drawTile(p, 408, 176, 24, 24, {190, 160, 40});  // resume
  p.fill(414, 182, 3, 12, kWhite);
  p.rightArrow(419, 182, 12, kWhite);
  drawTile(p, 336, 176, 24, 24, {130, 130, 130});  // play once
  p.fill(341, 187, 10, 2, kWhite);
  p.rightArrow(351, 183, 10, kWhite);
  drawTile(p, 360, 176, 24, 24, {230, 150, 30});  // loop
  p.frame(366, 183, 12, 10, kWhite);
  p.rightArrow(372, 180, 7, kWhite);
  drawTile(p, 96, 209, 24, 24, {50, 150, 90});  // play from the mark
  p.fill(102, 214, 2, 14, kWhite);
  p.rightArrow(106, 215, 12, kWhite);
}

void drawTimePictures(SheetPainter& p) {
  drawTile(p, 292, 191, 24, 18, {40, 140, 160});  // add a second
  p.glyph(296, 192, '+', kWhite);
  p.glyph(304, 192, '1', kWhite);
  drawTile(p, 268, 191, 24, 18, {140, 80, 170});  // steps per second, up and down
  p.arrow(280, 193, 6, true, kWhite);
  p.arrow(280, 206, 6, false, kWhite);
  drawArrowColumns(p, 336, 24, 24, Family::on, false);  // speed
}

// The slider's knob: a tile with a dark needle down its middle, pointing at the time the slider
// stands at on the timeline below.
void drawSliderPicture(SheetPainter& p, int x, int y, Tint tint) {
  drawTile(p, x, y, 20, 16, tint);
  p.fill(x + 9, y + 3, 2, 8, rgb(20, 20, 40));
  p.arrow(x + 10, y + 13, 3, false, rgb(20, 20, 40));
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
  drawToolPictures(p);
  drawPlayPictures(p);
  drawTimePictures(p);
  drawSliderPicture(p, 316, 176, {50, 90, 200});
  drawSliderPicture(p, 74, 213, {230, 150, 30});  // while the selected part and its model track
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
