/*
 * Checks the canvas drawing functions pixel by pixel, and the icon sheet they draw from. The
 * fixture gives them a small buffer between guard pixels; a test draws into it, compares pixels
 * with values worked out by hand or read from the font or the sheet, and in the clipping tests
 * checks that the guards are unchanged. The RGB and band tests use buffers of their own, as they
 * need another pixel format or a wider row. The last tests go through the sheet's tables and the
 * node types, so that no listed picture is blank.
 */
#include "ui/canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/string.h"
#include "platform/font.h"
#include "ui/icon_sheet.h"

namespace {

// A canvas with guard pixels before and after its buffer, to catch writes outside it.
class CanvasTest : public ::testing::Test {
 protected:
  // The buffer is narrower than a 16-pixel icon cell, so clipping is easy to provoke. The 64 guard
  // pixels are more than five rows of 12, so a write a few rows too high or too low still lands in
  // them.
  static constexpr int W = 12, H = 20, kGuard = 64;
  static constexpr uint32_t kGuardValue = 0xA5A5A5A5;

  void SetUp() override { memory.assign(kGuard + W * H + kGuard, kGuardValue), fill(0x123456); }
  Canvas canvas() { return {memory.data() + kGuard, W, H}; }
  // Coordinates are not checked: x equal to W reads the first pixel of the next row.
  uint32_t at(int x, int y) { return memory[size_t(kGuard + y * W + x)]; }
  void fill(uint32_t color) { std::fill_n(memory.begin() + kGuard, W * H, color); }
  // Walks inwards from both ends at once: index i from the front and the same distance from the
  // back.
  bool guardsIntact() const {
    for (int i = 0; i < kGuard; ++i)
      if (memory[size_t(i)] != kGuardValue || memory[memory.size() - 1 - size_t(i)] != kGuardValue)
        return false;
    return true;
  }
  // Pixels equal to color, as a row-major string of '#' and '.'.
  std::string mask(uint32_t color) {
    // One string for the whole picture lets a single comparison cover all the pixels.
    std::string s;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) s += at(x, y) == color ? '#' : '.';
    return s;
  }

  std::vector<uint32_t> memory;
};

TEST_F(CanvasTest, RectanglesClipAtEveryEdgeAndAtNegativeOrigins) {
  struct Case {
    int left, top, right, bottom;
    int expectedLeft, expectedTop, expectedRight, expectedBottom;
  };
  // Right and bottom are exclusive. An expected box of four zeros means that nothing is painted,
  // as for the zero-width {3, 3, 3, 9} or for {20, 0, 30, 5}, which lies right of the canvas.
  const Case cases[] = {
      {-5, -7, 3, 4, 0, 0, 3, 4},   {9, 15, 40, 90, 9, 15, W, H}, {-100, 2, 100, 3, 0, 2, W, 3},
      {4, -3, 5, 100, 4, 0, 5, H},  {3, 3, 3, 9, 0, 0, 0, 0},     {20, 0, 30, 5, 0, 0, 0, 0},
      {-9, -9, -1, -1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so pixels of the case before cannot pass for this one's.
    fill(0);
    canvasFillRect(canvas(), c.left, c.top, c.right, c.bottom, 0xFF);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool inside =
            x >= c.expectedLeft && x < c.expectedRight && y >= c.expectedTop && y < c.expectedBottom;
        ASSERT_EQ(at(x, y), inside ? 0xFFu : 0u) << c.left << "," << c.top << " at " << x << "," << y;
      }
  }
  EXPECT_TRUE(guardsIntact());
}

TEST_F(CanvasTest, InvertingTwiceRestoresAndReplaceTouchesOnlyItsColour) {
  // The odd multiplier gives each pixel a different value, so a pixel that is moved or skipped
  // shows up.
  for (int i = 0; i < W * H; ++i) memory[size_t(kGuard + i)] = uint32_t(i * 2654435761u);
  std::vector<uint32_t> before(memory);
  canvasInvertRect(canvas(), -3, 2, 7, 99);
  // The rectangle clips to columns 0 to 6 and rows 2 to 19, so (0, 2) is its first pixel.
  EXPECT_EQ(at(0, 2), ~before[kGuard + 2 * W]);
  canvasInvertRect(canvas(), -3, 2, 7, 99);
  // The whole vector is compared, guards included.
  EXPECT_EQ(memory, before);

  fill(1);
  canvasFillRect(canvas(), 0, 0, 2, 2, 7);
  // The area starts at column 1, so (0, 0) keeps its 7 although the colour matches, and (5, 5)
  // lies inside but has another colour.
  canvasReplaceColor(canvas(), 1, 0, W, H, 7, 9);
  EXPECT_EQ(at(0, 0), 7u);
  EXPECT_EQ(at(1, 1), 9u);
  EXPECT_EQ(at(5, 5), 1u);
}

TEST_F(CanvasTest, VerticalLineStopsOneRowShortOfTheLastRow) {
  fill(0);
  // Row 40 is far below the canvas, so the line is cut; the last row it reaches is 18, not 19.
  canvasVLine(canvas(), 3, 15, 40, 0xAB);
  EXPECT_EQ(at(3, 15), 0xABu);
  EXPECT_EQ(at(3, H - 2), 0xABu);
  EXPECT_EQ(at(3, H - 1), 0u);
  // Column -1 of row 0 would be the guard pixel just before the buffer.
  canvasVLine(canvas(), -1, 0, 5, 0xAB);
  EXPECT_TRUE(guardsIntact());
}

TEST_F(CanvasTest, LinesStepAlongTheLongerAxisAndRoundHalfAwayFromZero) {
  fill(0xFFFFFF);
  canvasDrawLine(canvas(), 0, 0, 4, 2);  // slope 0.5: rows 0, 0.5 -> 1, 1, 1.5 -> 2, 2
  std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
  for (auto [x, y] : expected) EXPECT_EQ(at(x, y), 0u) << x << "," << y;
  // At x 1 the line is at row 0.5, which rounds to row 1, so row 0 stays white there.
  EXPECT_EQ(at(1, 0), 0xFFFFFFu);

  fill(0xFFFFFF);
  canvasDrawLine(canvas(), 2, 10, 2, 5);  // vertical, upwards
  // Both end points belong to the line, so rows 5 and 10 are painted too.
  for (int y = 5; y <= 10; ++y) EXPECT_EQ(at(2, y), 0u);

  fill(0xFFFFFF);
  // x 12 is one past the last column. A line with such an end is dropped whole, not cut at the
  // edge.
  canvasDrawLine(canvas(), 2, 2, W, 3);  // an end point outside: nothing at all
  EXPECT_EQ(mask(0), std::string(W * H, '.'));
}

TEST_F(CanvasTest, GlyphBitsRunFromBitSevenAtTheLeftAndHangElevenRowsAboveTheBaseline) {
  fill(0);
  const String text("A");
  // With the baseline at 13 the 16 glyph rows fall on rows 2 to 17, all inside the canvas, so no
  // bit is lost to clipping.
  canvasDrawText(canvas(), text, 2, 13, 0xFFFFFF);
  const uint8_t* glyph = fontGlyph('A');
  ASSERT_NE(glyph, nullptr);
  for (int k = 0; k < 16; ++k)
    for (int bit = 0; bit < 8; ++bit) {
      bool set = glyph[k] >> (7 - bit) & 1;
      ASSERT_EQ(at(2 + bit, 13 - 11 + k), set ? 0xFFFFFFu : 0u) << k << "," << bit;
    }
}

TEST_F(CanvasTest, TextLeftOfTheBufferShowsOnlyItsVisibleColumnsAndBlanksStillAdvance) {
  fill(0);
  // The escape ends before W because W is no hex digit; a letter from A to F there would become
  // part of the number. The three characters start at -6, 2 and 10.
  canvasDrawText(canvas(), String("W\x01W"), -6, 11, 0xFFFFFF);
  EXPECT_TRUE(guardsIntact());
  // The first W is cut to its last two columns; the control code paints nothing; the last W starts at
  // -6 + 16 and is cut at the right edge.
  const uint8_t* glyph = fontGlyph('W');
  for (int k = 0; k < 16; ++k) {
    for (int x = 2; x < 10; ++x) ASSERT_EQ(at(x, k), 0u) << x << "," << k;
    for (int bit = 0; bit < 2; ++bit) {
      // Columns 0 and 1 show the glyph's bits 1 and 0, the last two of the first W.
      ASSERT_EQ(at(bit, k) != 0, bool(glyph[k] >> (1 - bit) & 1));
      ASSERT_EQ(at(10 + bit, k) != 0, bool(glyph[k] >> (7 - bit) & 1));
    }
  }
  // Text far below the canvas and text that ends left of it must both leave the guards alone.
  canvasDrawText(canvas(), String("WWWW"), 5, 100, 0xFFFFFF);
  canvasDrawTextRightAligned(canvas(), String("WW"), -20, 5);
  EXPECT_TRUE(guardsIntact());
}

TEST_F(CanvasTest, RightAlignedTextEndsAtItsXInTheLabelColour) {
  fill(0);
  canvasDrawTextRightAligned(canvas(), String("II"), 4, 11);
  canvasDrawText(canvas(), String("II"), 4 - 8, 11, 0x111111);
  // The same two glyphs at the same place: every label pixel was overdrawn.
  EXPECT_EQ(mask(kLabelColor), std::string(W * H, '.'));
  // Shows that the second call did paint visible pixels.
  EXPECT_NE(mask(0x111111), std::string(W * H, '.'));
}

TEST_F(CanvasTest, BlendShiftsByEightBitsAndReadsCellsFromBottomUpStorage) {
  // The clear check box is opaque white inside its frame.
  ASSERT_EQ(iconSheetPixel(406, 4), 0xFFFFFFFFu);
  // The stored rows run from the bottom up, so row 4 of the picture is stored row height - 1 - 4.
  const uint32_t* stored = iconSheetStoredRows();
  EXPECT_EQ(stored[(kIconSheetHeight - 1 - 4) * kIconSheetWidth + 406], iconSheetPixel(406, 4));

  fill(0);
  // The cell starts at sheet column 403, so the white pixel at (406, 4) lands on (3, 4).
  canvasBlendIcon(canvas(), 0, 0, 403, 0, 12, 12);
  EXPECT_EQ(at(3, 4), 0xFEFEFEu);  // opaque white over black: 255 * 255 >> 8
  // A transparent pixel still loses one unit to the shift.
  fill(0x808080);
  // With alpha 0 the old value keeps weight 255: 128 * 255 >> 8 is 127, or 0x7F.
  canvasBlendIcon(canvas(), 0, 0, 0, 0, 1, 1);
  ASSERT_EQ(iconSheetPixel(0, 0) >> 24, 0u);
  EXPECT_EQ(at(0, 0), 0x7F7F7Fu);
}

TEST_F(CanvasTest, IconsPartlyOutsideShowTheMatchingPartOfTheCell) {
  fill(0);
  // Five columns and three rows are cut off, which leaves 11 by 13 pixels starting at (149, 131)
  // of the sheet.
  canvasBlendIcon(canvas(), -5, -3, 144, 128, 16, 16);
  std::vector<uint32_t> cut(memory);
  fill(0);
  // The same picture drawn from the cell's inner offset at the origin.
  canvasBlendIcon(canvas(), 0, 0, 149, 131, 11, 13);
  EXPECT_EQ(cut, memory);
  // Only 4 by 2 pixels of this icon fit, and the next one lies wholly to the left.
  canvasBlendIcon(canvas(), W - 4, H - 2, 144, 128, 16, 16);
  canvasBlendIcon(canvas(), -40, 0, 144, 128, 16, 16);
  EXPECT_TRUE(guardsIntact());
}

TEST(CanvasRgbTest, RgbBlendClipsAllFourEdges) {
  // The image is smaller than the 12 by 12 cell. Sizes here are in bytes, three to a pixel, so 40
  // guard bytes cover a little over two rows of 18.
  constexpr int W = 6, H = 5, kGuard = 40;
  std::vector<uint8_t> memory(kGuard + W * H * 3 + kGuard, 0x5A);
  uint8_t* rgb = memory.data() + kGuard;
  for (auto [x, y] : {std::pair{-8, -8}, {-3, 1}, {2, -4}, {4, 3}, {W + 1, 0}, {0, H + 2}})
    canvasBlendIconRgb(rgb, W, H, x, y, 403, 0, 12, 12);
  for (int i = 0; i < kGuard; ++i) {
    ASSERT_EQ(memory[size_t(i)], 0x5A);
    ASSERT_EQ(memory[memory.size() - 1 - size_t(i)], 0x5A);
  }
  // (2, -4) put cell row 4, column 1 (opaque white) at (3, 0).
  std::fill(rgb, rgb + W * H * 3, 0);
  canvasBlendIconRgb(rgb, W, H, 2, -4, 403, 0, 12, 12);
  // Pixel (3, 0) starts at byte 9; opaque white gives 0xFE here as well, through the same shift.
  EXPECT_EQ(rgb[(0 * W + 3) * 3], 0xFE);
}

TEST_F(CanvasTest, BandsStepOneUnitAChannelAndTheRestKeepsTheLastBand) {
  constexpr int kWide = 64;
  std::vector<uint32_t> row(kWide, 0xDEAD);
  Canvas wide{row.data(), kWide, 1};
  // Each channel goes from 0x10 to 0x13, three steps, so the bands are 0x10, 0x11 and 0x12. The
  // end colour itself is not reached.
  canvasGradientBands(wide, 0, 0, kWide, 1, 0x100010, 0x130013);
  // Band width 64 >> 5 = 2; three bands, then the last band's colour to the right edge.
  EXPECT_EQ(row[0], 0x100010u);
  EXPECT_EQ(row[1], 0x100010u);
  EXPECT_EQ(row[2], 0x110011u);
  EXPECT_EQ(row[4], 0x120012u);
  EXPECT_EQ(row[6], 0x120012u);
  EXPECT_EQ(row[63], 0x120012u);

  canvasGradientBands(wide, 0, 0, kWide, 1, 0x445566, 0x445566);
  for (uint32_t p : row) ASSERT_EQ(p, 0u);  // equal colours fill black

  std::fill(row.begin(), row.end(), 0xDEAD);
  // The area is columns 10 to 19, so columns 9 and 20 must keep their fill. The last band is one
  // step short of the end: 0xFE, not 0xFF.
  canvasGradientBands(wide, 10, 0, 20, 1, 0x000000, 0x0000FF);  // band width 0: all the remainder
  EXPECT_EQ(row[9], 0xDEADu);
  EXPECT_EQ(row[10], 0x0000FEu);
  EXPECT_EQ(row[19], 0x0000FEu);
  EXPECT_EQ(row[20], 0xDEADu);
}

TEST_F(CanvasTest, RowRampsTakeTheirEndsFromTheSheetRowByRow) {
  fill(0);
  canvasGradientRows(canvas(), 0, 2, W, 5, 470, 0, 471, 0);
  // Column 0 shows a row's start colour, taken from sheet column 470 at the same row offset. Alpha
  // is masked off because the canvas gets only the colour.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(at(0, 2 + i), iconSheetPixel(470, i) & 0xFFFFFF) << i;
  EXPECT_EQ(at(0, 1), 0u);
  EXPECT_EQ(at(0, 7), 0u);
}

TEST(IconSheetTest, EveryNamedCellHasAPictureAndEveryChromeRampHasTwoDifferentEnds) {
  int cellCount = 0;
  const IconCell* cells = iconSheetCells(cellCount);
  for (int i = 0; i < cellCount; ++i) {
    const IconCell& cell = cells[i];
    // Counts pixels with any alpha at all; one is enough to show that the cell is not blank.
    int opaque = 0;
    for (int y = cell.y; y < cell.y + cell.height; ++y)
      for (int x = cell.x; x < cell.x + cell.width; ++x) opaque += (iconSheetPixel(x, y) >> 24) != 0;
    EXPECT_GT(opaque, 0) << cell.use;
    EXPECT_LE(cell.x + cell.width, kIconSheetWidth) << cell.use;
    EXPECT_LE(cell.y + cell.height, kIconSheetHeight) << cell.use;
  }
  int rampCount = 0;
  const IconRamp* ramps = iconSheetRamps(rampCount);
  // A row whose two ends have the same colour would show no ramp, so the colours are compared
  // without alpha.
  for (int i = 0; i < rampCount; ++i)
    for (int r = 0; r < ramps[i].rows; ++r)
      EXPECT_NE(iconSheetPixel(ramps[i].x1, ramps[i].y1 + r) & 0xFFFFFF,
                iconSheetPixel(ramps[i].x2, ramps[i].y2 + r) & 0xFFFFFF)
          << ramps[i].x1 << "," << ramps[i].y1 + r;
}

}  // namespace

#include "core/node_type_declaration.h"

namespace {

TEST(IconSheetTest, EveryNodeTypeHasItsPicture) {
  for (int i = 0; i < nodeTypeDeclarationCount; ++i) {
    const NodeTypeDeclaration* d = g_nodeTypeDeclarations[i];
    // Some table entries may be empty, and a type without an icon width has no picture to look
    // for.
    if (!d || d->iconWidth <= 0) continue;
    // Samples the middle column one row below the icon's top, which must be fully opaque.
    EXPECT_EQ(iconSheetPixel(d->iconX + d->iconWidth / 2, d->iconY + 1) >> 24, 0xFFu) << d->typeName;
  }
}

}  // namespace
