/*
 * Checks the skin painters pixel by pixel: first the row ramp on a bare one-row buffer, then the
 * gradient and column painters on a small window, compared with the icon sheet they read. The
 * window is filled with one known colour first, so a pixel outside the clipped area must still
 * hold it.
 */
#include "ui/skin.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/icon_sheet.h"
#include "ui/window.h"

namespace {

std::vector<uint32_t> rampRow(int length, uint32_t start, uint32_t end) {
  // The filler makes a pixel the ramp fails to write stand out.
  std::vector<uint32_t> row(size_t(length), 0xDEADBEEF);
  skinRampRow({row.data(), length, 1}, 0, 0, length, start, end);
  return row;
}

TEST(SkinTest, RampsStepEveryThirtySecondAndNeverPaintTheEndColour) {
  std::vector<uint32_t> short2 = rampRow(64, 0x000000, 0x020000);
  EXPECT_EQ(short2[0], 0u);
  EXPECT_EQ(short2[1], 0u);
  for (int i = 2; i < 64; ++i) ASSERT_EQ(short2[size_t(i)], 0x010000u) << i;

  // Red would reach 100, but it rises by one per two-pixel band and the last pair repeats 30.
  std::vector<uint32_t> cut = rampRow(64, 0x000000, 0x640000);
  for (int band = 0; band < 31; ++band) {
    ASSERT_EQ(cut[size_t(2 * band)], uint32_t(band) << 16) << band;
    ASSERT_EQ(cut[size_t(2 * band + 1)], uint32_t(band) << 16) << band;
  }
  EXPECT_EQ(cut[62], 30u << 16);
  EXPECT_EQ(cut[63], 30u << 16);

  // Under 32 pixels the whole row takes the last step, one short of the end: 0x2F, 0x20, 0x11.
  for (uint32_t p : rampRow(20, 0x102030, 0x302010)) ASSERT_EQ(p, 0x2F2011u);
  for (uint32_t p : rampRow(40, 0xFF445566, 0x00445566)) ASSERT_EQ(p, 0x445566u);  // flat, top byte dropped
}

class SkinWindow : public Window {
 public:
  explicit SkinWindow(int w, int h) { resize(w, h); }
};

TEST(SkinTest, PaintersReadTheSheetAndClipToTheBuffer) {
  SkinWindow window(20, 10);
  canvasFillRect(window.canvas(), 0, 0, 20, 10, 0x123456);
  paintSkinGradient(&window, -5, -2, 470, 0, 471, 0, 40, 5);
  // Rows -2 and -1 are skipped; row 0 ramps from the sheet's row 2 and starts 5 pixels into the ramp.
  uint32_t start = iconSheetPixel(470, 2) & 0xFFFFFF;
  EXPECT_EQ(window.canvas().at(0, 0), start);  // band width 1: the sixth band
  EXPECT_NE(window.canvas().at(0, 0), 0x123456u);
  EXPECT_EQ(window.canvas().at(0, 3), 0x123456u);

  // Clipped to columns 18 and 19 and rows 6 to 9.
  paintSkinColumns(&window, 18, 6, 461, 0, 5, 100);
  EXPECT_EQ(window.canvas().at(18, 9), iconSheetPixel(461, 0));  // down to and including the last row
  EXPECT_EQ(window.canvas().at(19, 6), iconSheetPixel(462, 0));
  EXPECT_EQ(window.canvas().at(17, 9), 0x123456u);

  // Covers rows -3 to 4, so row 5 keeps the fill.
  paintSkinVerticalGradient(&window, 2, -3, 451, 0, 452, 0, 2, 8);
  EXPECT_EQ(window.canvas().at(2, 0) >> 24, 0u);
  EXPECT_NE(window.canvas().at(2, 0), 0x123456u);
  EXPECT_EQ(window.canvas().at(2, 5), 0x123456u);
}

}  // namespace
