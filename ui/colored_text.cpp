/*
 * Collects one row's text and spans in shared state; startColoredRow must precede the row's first
 * piece.
 */
#include "ui/colored_text.h"

void startColoredRow() {
  coloredTextSpans.resize(0);
  coloredRowText = "";
}

void appendColoredPiece(const String& piece, unsigned color, int rowX) {
  int start = coloredRowText.length();
  coloredRowText += piece;
  coloredTextSpans.append(ColorFormat{color, coloredRowText.length(), rowX + 8 * start});
}
