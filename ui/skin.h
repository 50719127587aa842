#pragma once

// The skin painters: title strips, bottom strips, highlight bars, button faces and scroll-bar tracks
// are painted as colour ramps between two sample pixels of the icon sheet, or as one sheet row
// stretched over a rectangle. All three clip to the window's buffer.
//
// A ramp over a line of length L steps each channel one unit toward the end colour every L / 32
// pixels; a band that would reach the line's end is not painted, and the rest of the line keeps the
// last band's colour, so the end colour itself is never painted and long ramps are cut. Equal end
// colours paint the whole line in that colour. (The canvas's band ramp, canvasGradientBands, keeps
// its own rule for equal colours: black.)

#include <cstdint>

#include "ui/canvas.h"

class Window;

// One ramp along a row from (x, y) over width pixels, or along a column from (x, y) over height
// pixels, between two colours.
void skinRampRow(Canvas canvas, int x, int y, int width, uint32_t start, uint32_t end);
void skinRampColumn(Canvas canvas, int x, int y, int height, uint32_t start, uint32_t end);

// Row i of rows, at y + i from x over width pixels, ramps from sheet pixel (startX, startY + i) to
// (endX, endY + i).
void paintSkinGradient(Window* window, int x, int y, int startX, int startY, int endX, int endY, int width,
                       int rows);
// Column i of columns, at x + i from y over height pixels, ramps from sheet pixel (startX + i, startY) to
// (endX + i, endY).
void paintSkinVerticalGradient(Window* window, int x, int y, int startX, int startY, int endX, int endY,
                               int columns, int height);
// Column i of columns at x + i, rows y .. y + height - 1, takes sheet pixel (srcX + i, srcY) whole.
void paintSkinColumns(Window* window, int x, int y, int srcX, int srcY, int columns, int height);
