#pragma once

// The icon sheet: one 480 x 337 picture holding every picture of the user interface and the colours
// of the window chrome. Pixels are 0xAARRGGBB with the opacity in the top byte. The sheet is stored
// bottom-up, as bitmaps are: stored row 0 is image row 336. Cells are addressed by their top-left
// (x, y) in image coordinates (y down).
//
// The sheet is drawn by the program itself on first use (ui/icon_sheet.cpp says what is where).

#include <cstdint>

inline constexpr int kIconSheetWidth = 480;
inline constexpr int kIconSheetHeight = 337;

// The stored rows, bottom row first.
const uint32_t* iconSheetStoredRows();

// The pixel at image position (x, y); 0 outside the sheet.
uint32_t iconSheetPixel(int x, int y);
// Its colour alone, 0x00RRGGBB.
inline uint32_t iconSheetColor(int x, int y) {
  return iconSheetPixel(x, y) & 0xFFFFFF;
}

struct IconCell {
  int x, y, width, height;
  const char* use;
};

// The cells the user interface names, with what each holds.
const IconCell* iconSheetCells(int& count);

// The ramp rows of the window chrome: for each, the two end pixels (x1, y1 + i) and (x2, y2 + i) of
// rows i in [0, rows) that a chrome ramp runs between.
struct IconRamp {
  int x1, y1, x2, y2, rows;
};
const IconRamp* iconSheetRamps(int& count);
