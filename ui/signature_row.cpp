// The scene tree's rows for script functions, their code lines and variables: their heads, words and
// declarations in syntax colours.

#include <algorithm>

#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "ui/colored_text.h"

namespace {

constexpr unsigned typeColor = 0x0000FF;
constexpr unsigned nameColor = 0xFF8000;
constexpr unsigned punctuationColor = 0x4080C0;
constexpr unsigned parameterColor = 0x900090;
constexpr unsigned globalColor = 0xC00000;
constexpr unsigned valueColor = 0x000000;

}  // namespace

// The same x goes to each piece, so the pieces rely on startColoredRow having begun a new row
// before them. A function f returning float, with a plain float a and a float list b, reads "float
// f(float a, float& b)".
void Function::drawSignatureRow(int x) {
  FunctionHead parts = head();
  startColoredRow();
  appendColoredPiece(parts.returnType + " ", typeColor, x);
  appendColoredPiece(parts.name, nameColor, x);
  appendColoredPiece("(", punctuationColor, x);
  for (size_t i = 0; i < parts.parameters.size(); ++i) {
    const FunctionHead::Parameter& parameter = parts.parameters[i];
    // The comma goes before each parameter but the first, so a function without parameters shows
    // plain "()".
    if (i > 0) appendColoredPiece(", ", punctuationColor, x);
    appendColoredPiece(parameter.type, typeColor, x);
    appendColoredPiece(parameter.isList ? "& " : " ", punctuationColor, x);
    appendColoredPiece(parameter.name, parameterColor, x);
  }
  appendColoredPiece(")", punctuationColor, x);
}

void CodeLine::drawRow(const Function& function, int x) const {
  startColoredRow();
  // endWord is exclusive, and both ends are cut to the words that exist: a line from 3 to 6 in a
  // function of 5 words draws words 3 and 4.
  for (int i = std::max(firstWord, 0); i < endWord && i < int(function.words.size()); ++i) {
    const Word& word = *function.words[unsigned(i)];
    String text;
    word.writeText(text);
    appendColoredPiece(text, unsigned(word.syntaxColour()), x);
  }
}

void G_Variable::drawDeclarationRow(int x) const {
  startColoredRow();
  // The cast lets this const method call scriptType, which is not const.
  appendColoredPiece(String(scriptTypeName(const_cast<G_Variable*>(this)->scriptType())) + " ", typeColor, x);
  appendColoredPiece(name, globalColor, x);
  // Without an assignment the row ends after the name.
  if (!hasAssignment) return;
  appendColoredPiece(" = ", punctuationColor, x);
  appendColoredPiece(initialiser, valueColor, x);
}
