#pragma once

// The coloured text of one scene-tree row: the row's text is built in one
// shared String, piece by piece, and each piece is recorded as a span. The row
// drawer paints span i's characters, from the previous span's end (0 for the
// first) up to its own end, in its colour, starting at its x.

#include "core/array.h"
#include "core/string.h"
#include "ui/panel_state.h"

struct ColorFormat {
  unsigned color = 0;  // 0xRRGGBB
  int end = 0;         // the row text's length after the piece
  int x = 0;           // pixels from the window's left edge
};

inline auto& coloredTextSpans = g_panelState.coloredTextSpans;  // its design name
inline auto& coloredRowText = g_panelState.coloredRowText;

// Empties the row text and its spans before a row is composed.
void startColoredRow();

// Appends a piece to the row text and records its span; the row's text starts
// at rowX and each character advances 8 pixels.
void appendColoredPiece(const String& piece, unsigned color, int rowX);
