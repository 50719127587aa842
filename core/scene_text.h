#pragma once

// Scene text: the lexical rules of field values and the readers of single
// values.
//
// Every reader takes the text and a position (an index into it) by reference,
// skips the separators and "#" comments in front of what it reads itself, and
// leaves the position behind what it consumed. The readers rely on the zero
// byte that follows every String's last character.
//
// Character classes:
//   separator          every byte up to 0x20, and ','; '#' starts a comment that
//                      runs up to the next control character other than tab
//                      (that character belongs to the comment)
//   word character     letters, digits, '_', '+', '-', '.'; every number reader
//                      swallows the rest of its word
//   keyword delimiter  control characters, blank, bytes of 0x80 and above, '"',
//                      '#', ',', '[', ']', '{', '}'
//
// Failures: the end of the text where an integer, a hex digit run or a quote is
// expected throws the text (String*); a word that is no boolean keyword throws
// the int 0. Numbers never fail: text that is no number reads as 0.

#include <algorithm>

#include "core/string.h"
#include "core/text_window.h"
#include "core/values.h"

bool isSceneSeparator(unsigned char c);
constexpr bool isIdentifierChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool isNameChar(unsigned char c) {
  return isIdentifierChar(c) || c == '+' || c == '-' || c == '.';
}
bool isKeywordDelimiter(unsigned char c);
// Whether a typed DEF name may keep the character (the name editor turns the
// others into '_').
bool isDefNameChar(unsigned char c);

// Skips separators and comments, but never the last character of the text.
void skipSceneWhitespace(const String& text, int& pos);
void skipNameChars(const String& text, int& pos);
void skipIdentifierChars(const String& text, int& pos);
// Skips one numeric literal of the script language.
void skipNumberChars(const String& text, int& pos);
// Takes the keyword when it stands at the position and a keyword delimiter (or
// the end of the text) follows it. Separators are not skipped first.
bool acceptKeyword(const String& text, int& pos, const char* keyword);
// A double-quoted string; \" and \\ stand for " and \, every other byte
// (line ends included) is taken as it stands.
String readQuotedString(const String& text, int& pos);
// A run of word characters after the separators.
String readNameWord(const String& text, int& pos);
// The same word under the node reader's name for it.
String readSceneWord(const String& text, int& pos);
// A run of letters, digits and '_' after the separators.
String readSceneIdentifier(const String& text, int& pos);
// A DEF, USE or ROUTE node name (isDefNameChar) after the separators.
String readIdName(const String& text, int& pos);
void skipIdNameChars(const String& text, int& pos);
// Moves to the first blank, control byte, byte of 0x80 and above, or ','; the
// end of the text first throws the text.
void skipToTokenEnd(const String& text, int& pos);
// Moves to the next line feed, then past every following control byte.
void skipToNextLine(const String& text, int& pos);

// Whitespace of script code: blanks and control bytes and "//" comments, but
// not commas. The in-line form stops in front of a line feed between items.
void skipScriptWhitespace(const String& text, int& pos);
void skipScriptWhitespaceInLine(const String& text, int& pos);

// The number that starts exactly at p: an optional sign, digits, a fraction
// and an optional exponent. Text without digits reads as 0; nothing is skipped.
float textToFloat(const char* p);
double textToDouble(const char* p);

// Thrown by the number readers for a number its type cannot hold (beyond the
// float range, or the double range for times); pos is left at the number.
struct NumberOutOfRange {};

float readSceneFloat(const String& text, int& pos);
// Time values are read and kept in double precision.
double readSceneDouble(const String& text, int& pos);
// Consumes only the script literal (skipNumberChars), not the rest of the word.
float readScriptFloat(const String& text, int& pos);
// Decimal, or hexadecimal after "0x"; beyond the 32-bit range gives the limit.
int readSceneInt32(const String& text, int& pos);
int readScriptInt(const String& text, int& pos);
int parseHexDigits(const String& text, int& pos);
// "TRUE" or "FALSE" followed by a keyword delimiter.
bool readSceneBool(const String& text, int& pos);
void readSceneString(const String& text, int& pos, String& dest);
void readSceneVec3(const String& text, int& pos, Vec3<float>& dest);
void readSceneVec3(const String& text, int& pos, Color3f& dest);
void readSceneVec2(const String& text, int& pos, Vec2<float>& dest);
// Axis and angle; the axis is normalised (a zero axis stays zero).
void readSceneRotation(const String& text, int& pos, Rotation& dest);

// Set by "#bColor r g b" comment lines; the scene loaders reset it to white.
inline auto& g_commentBackgroundColor = g_sceneRead.commentBackgroundColor;
// Set by a "#collapse" comment line; the node reader gives the next node it
// creates the collapsed flag and clears this.
inline auto& g_collapseNextNode = g_sceneRead.collapseNextNode;

// Skips blanks, commas and whole comment lines, acting on the "bColor" and
// "collapse" directives in them.
void skipHashCommentLines(const String& text, int& pos);

// The index of the declared field that an event name designates, also through
// its "set_" and "_changed" forms; -1 when none. nameAt(i) gives the name of
// field i of count; the last match wins.
template <class NameAt>
int findEventIndex(int count, NameAt nameAt, const String& name) {
  auto find = [&](const char* s, int n) {
    for (int i = count - 1; i >= 0; --i) {
      const String& field = nameAt(i);
      if (field.length() == n && std::equal(s, s + n, field.text())) return i;
    }
    return -1;
  };
  const char* s = name.text();
  int n = name.length();
  int index = find(s, n);
  if (index >= 0) return index;
  if (n > 4 && std::equal(s, s + 4, "set_")) index = find(s + 4, n - 4);
  if (index >= 0) return index;
  if (n > 8 && std::equal(s + n - 8, s + n, "_changed")) index = find(s, n - 8);
  return index;
}
