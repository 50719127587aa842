/*
 * Checks the built-in glyph table and the text drawn from it. The table supplies the expected
 * picture: bitSet() looks up one dot of a glyph, and the drawing tests compare it with the
 * matching pixel of the frame. All text of a test is drawn before its first pixel() call, because
 * that call caches the frame.
 */
#include "platform/font.h"
#include "tests/platform/device_fixture.h"

namespace {

// The highest bit of a row byte is the leftmost dot, so 0x80 sets column 0 only. A code without a
// glyph, or a column outside 0 to 7, counts as blank; the row is not checked, so callers must keep
// it within the glyph.
bool bitSet(unsigned char code, int row, int column) {
  const uint8_t* glyph = fontGlyph(code);
  return glyph && column >= 0 && column < 8 && (glyph[row] >> (7 - column)) & 1;
}

}  // namespace

TEST(DeviceFontTable, PrintableCodesHaveGlyphsAndSpaceAndControlsNone) {
  EXPECT_EQ(fontGlyph(' '), nullptr);
  EXPECT_EQ(fontGlyph('\n'), nullptr);
  for (int code : {int('A'), int('g'), int('0'), int('~'), 0xE9, 0x80}) {
    int ink = 0;
    // Each byte is one row of eight dots, so the summed bit counts give the number of inked dots.
    for (int row = 0; row < kFontGlyphBytes; ++row) ink += __builtin_popcount(fontGlyph(uint8_t(code))[row]);
    EXPECT_GT(ink, 4) << int(code);
  }
  // 'g' descends below the baseline (row 11 of the cell), 'A' does not.
  EXPECT_NE(fontGlyph('g')[13], 0);
  EXPECT_EQ(fontGlyph('A')[13], 0);
}

TEST_F(DeviceTest, FontDrawsGlyphCellsPixelForPixelAndClipsToItsRectangle) {
  auto font = DeviceFont::create(*device, {20, 400, "Arial"});
  ASSERT_TRUE(font);
  // The result is the line height, not the width: the single "W" below also returns 16, even
  // though its rectangle is just 8 rows high.
  EXPECT_EQ(font->drawText("Ag", {10, 5, 60, 23}, 0xFFFFFFFF), 16);
  // Only the top 8 rows of this line fit its rectangle.
  EXPECT_EQ(font->drawText("W", {10, 30, 60, 38}, 0xFF00FF00), 16);
  for (int row = 0; row < 16; ++row)
    for (int column = 0; column < 16; ++column) {
      unsigned char code = column < 8 ? 'A' : 'g';
      bool ink = rgbOf(pixel(10 + column, 5 + row)).r == 255;
      ASSERT_EQ(ink, bitSet(code, row, column % 8)) << "row " << row << " column " << column;
      bool green = rgbOf(pixel(10 + column % 8, 30 + row)).g == 255;
      // Rows 8 to 15 must stay blank even where the glyph has ink, since the rectangle ends at row
      // 38.
      ASSERT_EQ(green, row < 8 && bitSet('W', row, column % 8)) << "row " << row << " column " << column;
    }
}

TEST_F(DeviceTest, BoldFontStrikesEveryGlyphTwice) {
  auto font = DeviceFont::create(*device, {20, 700, "Arial"});
  font->drawText("I", {0, 0, 64, 18}, 0xFFFF0000);
  // The second strike is one pixel to the right, so ink in column 3 lights columns 3 and 4. Nine
  // columns are compared because column 7 of the glyph can spill into column 8.
  for (int row = 0; row < 16; ++row)
    for (int column = 0; column < 9; ++column) {
      bool expected = bitSet('I', row, column) || (column > 0 && bitSet('I', row, column - 1));
      ASSERT_EQ(rgbOf(pixel(column, row)).r == 255, expected) << "row " << row << " column " << column;
    }
}
