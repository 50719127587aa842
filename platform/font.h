// The program's own 8 x 16 bitmap font, and a device font that draws text with it over the
// frame (the heads-up lines of the 3D view).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/device.h"

inline constexpr int kFontFirstCode = 33;
inline constexpr int kFontGlyphCount = 223;  // codes 33 to 255
inline constexpr int kFontGlyphBytes = 16;
inline constexpr int kFontCellWidth = 8;
inline constexpr int kFontCellHeight = 16;

// Glyph of code c at index c - kFontFirstCode: byte k is pixel row k from the top, bit 7 the
// leftmost pixel.
extern const uint8_t g_fontGlyphs[kFontGlyphCount][kFontGlyphBytes];

// The glyph of a character code; null for space and the control codes below it.
inline const uint8_t* fontGlyph(unsigned char code) {
  return code < kFontFirstCode ? nullptr : g_fontGlyphs[code - kFontFirstCode];
}

struct FontDescription {
  int height = kFontCellHeight;
  int weight = 400;  // 700 and above draw bold
  std::string face;
};

// Whatever face and height are asked for, text is drawn in the program's font, one 8-pixel cell
// a character; bold text is struck twice, one pixel apart.
class DeviceFont {
 public:
  static std::unique_ptr<DeviceFont> create(RenderDevice& device, const FontDescription& description);

  // Draws the text from the top-left corner of rect, clipped to rect, in colour 0xAARRGGBB;
  // '\n' starts a new line. Returns the height of the lines drawn.
  int drawText(const std::string& text, const DeviceRect& rect, uint32_t color);

 private:
  DeviceFont(RenderDevice& device, bool bold) : device_(device), bold_(bold) {}
  RenderDevice& device_;
  bool bold_;
};
