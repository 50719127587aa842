/*
 * Checks how a function's definition becomes one coloured row: drawSignatureRow takes the head up
 * to the closing bracket, tidies its spacing and fills a shared row text and span list, which the
 * tests read back. Because that row is shared, each draw has to start it afresh.
 */
#include <gtest/gtest.h>

#include <string>

#include "nodes/function.h"
#include "ui/colored_text.h"

namespace {

TEST(SignatureRow, TheHeadIsColouredPieceByPiece) {
  Function function;
  function.definition = "float blend(float t, M_Float & keys) { return t; }";
  startColoredRow();
  appendColoredPiece("left over", 0, 0);
  function.drawSignatureRow(40);
  EXPECT_STREQ(coloredRowText.text(), "float blend(float t, M_Float& keys)");
  struct Span {
    const char* text;
    unsigned color;
  };
  const Span spans[] = {{"float ", 0x0000FF}, {"blend", 0xFF8000}, {"(", 0x4080C0},  {"float", 0x0000FF},
                        {" ", 0x4080C0},      {"t", 0x900090},     {", ", 0x4080C0}, {"M_Float", 0x0000FF},
                        {"& ", 0x4080C0},     {"keys", 0x900090},  {")", 0x4080C0}};
  ASSERT_EQ(coloredTextSpans.count, int(std::size(spans)));
  int start = 0;
  for (int i = 0; i < coloredTextSpans.count; ++i) {
    const ColorFormat& span = coloredTextSpans[unsigned(i)];
    EXPECT_EQ(std::string(coloredRowText.text() + start, size_t(span.end - start)), spans[i].text) << i;
    EXPECT_EQ(span.color, spans[i].color) << i;
    // Characters are 8 pixels wide, so "blend", starting at character 6, stands at 40 + 48 = 88.
    EXPECT_EQ(span.x, 40 + 8 * start) << i;
    start = span.end;
  }
}

TEST(SignatureRow, AFunctionWithoutParametersClosesItsBrackets) {
  Function function;
  function.definition = "void tick() {}";
  function.drawSignatureRow(0);
  EXPECT_STREQ(coloredRowText.text(), "void tick()");
  // The two brackets stay separate pieces even with nothing between them.
  EXPECT_EQ(coloredTextSpans.count, 4);
}

}  // namespace
