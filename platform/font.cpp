/*
 * Draws text over the frame with OpenGL bitmaps. create() keeps only whether bold was asked for;
 * drawText() binds the back buffer, sets the drawing state it needs and then walks the text cell
 * by cell. That state stays as set afterwards, except that scissoring is switched off again.
 */
#define GL_GLEXT_PROTOTYPES
#include "platform/font.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// OpenGL bitmaps list their rows from the bottom.
void bottomUp(const uint8_t* glyph, uint8_t* rows) {
  for (int row = 0; row < kFontGlyphBytes; ++row) rows[row] = glyph[kFontGlyphBytes - 1 - row];
}

}  // namespace

std::unique_ptr<DeviceFont> DeviceFont::create(RenderDevice& device, const FontDescription& description) {
  return std::unique_ptr<DeviceFont>(new DeviceFont(device, description.weight >= 700));
}

int DeviceFont::drawText(const std::string& text, const DeviceRect& rect, uint32_t color) {
  if (rect.width() <= 0 || rect.height() <= 0) return 0;
  int backBufferHeight = device_.backBufferHeight();
  device_.bindBackBuffer();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_FOG);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  // OpenGL counts y from the bottom of the window, so the lower edge of rect becomes the scissor's
  // origin.
  glScissor(rect.left, backBufferHeight - rect.bottom, rect.width(), rect.height());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  // The raster colour is latched when the raster position is set.
  glColor4ub(uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), uint8_t(color >> 24));
  int x = rect.left, top = rect.top, lines = 1;
  uint8_t rows[kFontGlyphBytes];
  for (unsigned char c : text) {
    if (c == '\n') {
      x = rect.left;
      top += kFontCellHeight;
      ++lines;
      continue;
    }
    if (const uint8_t* glyph = fontGlyph(c)) {
      bottomUp(glyph, rows);
      for (int strike = 0; strike < (bold_ ? 2 : 1); ++strike) {
        // The position is the cell's lower left corner: with a back buffer 600 high and top 10, y
        // is 600 - 10 - 16 = 574.
        glWindowPos2i(x + strike, backBufferHeight - top - kFontCellHeight);
        glBitmap(kFontCellWidth, kFontCellHeight, 0, 0, 0, 0, rows);
      }
    }
    // Codes without a glyph, such as space, still take up a cell.
    x += kFontCellWidth;
  }
  glDisable(GL_SCISSOR_TEST);
  return lines * kFontCellHeight;
}
