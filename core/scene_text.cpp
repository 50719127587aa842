#include "core/scene_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The readers throw the text they read as a plain String*, whatever constness
// the caller holds it with, so one handler catches every text failure.
[[noreturn]] void throwText(const String& text) {
  throw const_cast<String*>(&text);
}

unsigned char byteAt(const String& text, int pos) {
  return static_cast<unsigned char>(text.text()[pos]);
}

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

int hexValue(unsigned char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Passes over a comment that starts at the '#' at pos: up to the next control
// character other than tab, which belongs to the comment.
void skipComment(const String& text, int& pos) {
  int n = text.length();
  ++pos;
  while (pos < n) {
    unsigned char c = byteAt(text, pos);
    if (c < 0x20 && c != '\t') break;
    ++pos;
  }
  if (pos < n) ++pos;
}

// Blanks, control characters and commas, but not comments; the last character
// of the text stays unread.
void skipBlanksAndCommas(const String& text, int& pos) {
  int last = text.length() - 1;
  while (pos < last && isSceneSeparator(byteAt(text, pos))) ++pos;
}

double powerOfTen(int exponent) {
  static const double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (exponent >= 0 && exponent <= 22) return exact[exponent];
  return std::pow(10.0, exponent);
}

// The exponent part at p ('e' or 'E', an optional sign, at least one digit),
// or nullptr when there is none. The exponent is clamped far beyond the range
// of a double, so a long run of digits cannot overflow it.
const char* scanExponent(const char* p, int& exponent) {
  if (*p != 'e' && *p != 'E') return nullptr;
  ++p;
  int sign = 1;
  if (*p == '-' || *p == '+') sign = *p++ == '-' ? -1 : 1;
  if (!isDigit(*p)) return nullptr;
  int value = 0;
  for (; isDigit(*p); ++p) value = std::min(value * 10 + (*p - '0'), 100000);
  exponent = sign * value;
  return p;
}

}  // namespace

bool isSceneSeparator(unsigned char c) {
  return c <= 0x20 || c == ',';
}

namespace {

// isNameChar for every byte, for the loops that pass over names and numbers.
struct NameCharTable {
  bool isNameChar[256] = {};
  constexpr NameCharTable() {
    for (int c = 0; c < 256; ++c) isNameChar[c] = ::isNameChar(static_cast<unsigned char>(c));
  }
};

}  // namespace

bool isKeywordDelimiter(unsigned char c) {
  return c <= 0x20 || c >= 0x80 || std::strchr("\"#,[]{}", c) != nullptr;
}

bool isDefNameChar(unsigned char c) {
  return c > 0x20 && c < 0x7F && std::strchr("\"#',.[\\]{}", c) == nullptr;
}

void skipSceneWhitespace(const String& text, int& pos) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.text());
  const int last = text.length() - 1;
  int p = pos;
  while (p < last) {
    unsigned char c = s[p];
    if (c == '#') {
      skipComment(text, p);
    } else if (isSceneSeparator(c)) {
      ++p;
    } else {
      break;
    }
  }
  pos = p;
}

void skipNameChars(const String& text, int& pos) {
  static constexpr NameCharTable table;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.text());
  const int n = text.length();
  int p = pos;
  while (p < n && table.isNameChar[s[p]]) ++p;
  pos = p;
}

void skipIdentifierChars(const String& text, int& pos) {
  int n = text.length();
  while (pos < n && isIdentifierChar(byteAt(text, pos))) ++pos;
}

void skipNumberChars(const String& text, int& pos) {
  int n = text.length();
  auto at = [&](int i) { return byteAt(text, i); };
  if (pos < n && (at(pos) == '-' || at(pos) == '+')) ++pos;
  while (pos < n && (at(pos) <= 0x20 || at(pos) >= 0x80)) ++pos;
  bool begunWithPoint = pos < n && at(pos) == '.';
  if (begunWithPoint) ++pos;
  while (pos < n) {
    unsigned char c = at(pos);
    if (isDigit(c)) {
      ++pos;
    } else if (c == 'e' || c == 'E') {
      pos = std::min(pos + 2, n);
      while (pos < n && isDigit(at(pos))) ++pos;
    } else if (c == '.' && !begunWithPoint) {
      ++pos;
    } else {
      return;
    }
  }
}

bool acceptKeyword(const String& text, int& pos, const char* keyword) {
  int k = int(std::strlen(keyword));
  if (pos < 0 || pos + k > text.length()) return false;
  const char* s = text.text() + pos;
  if (std::memcmp(s, keyword, k) != 0) return false;
  // The zero byte behind the text counts as a delimiter.
  if (!isKeywordDelimiter(static_cast<unsigned char>(s[k]))) return false;
  pos += k;
  return true;
}

String readQuotedString(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  int n = text.length();
  if (pos >= n || byteAt(text, pos) != '"') throwText(text);
  const char* s = text.text();
  int start = ++pos;
  bool escaped = false;
  for (;; ++pos) {
    if (pos >= n) throwText(text);
    if (s[pos] == '"') break;
    if (s[pos] == '\\' && (s[pos + 1] == '"' || s[pos + 1] == '\\')) {
      escaped = true;
      ++pos;
    }
  }
  int end = pos++;
  if (!escaped) return text.substring(start, unsigned(end - start));
  String result;
  result.reserve(unsigned(end - start));
  for (int i = start; i < end; ++i) {
    if (s[i] == '\\' && (s[i + 1] == '"' || s[i + 1] == '\\')) ++i;
    result.appendChar(s[i]);
  }
  return result;
}

String readNameWord(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  int start = pos;
  skipNameChars(text, pos);
  return text.substring(start, unsigned(pos - start));
}

// The conversion keeps the classic arithmetic for files written by the
// program (integer part in double precision, fraction weights held in single
// precision), and honours a leading '+' and an exponent.
namespace {

// textToFloat's number, with p moved behind what it read: a sign, digits, a
// fraction and a complete exponent, all of them name characters.
float scanFloat(const char*& p) {
  double sign = 1;
  if (*p == '-' || *p == '+') sign = *p++ == '-' ? -1 : 1;
  double value = 0;
  for (; isDigit(*p); ++p) value = value * 10 + (*p - '0');
  if (*p == '.') {
    float weight = 0.1f;
    for (++p; isDigit(*p); ++p) {
      value += (*p - '0') * double(weight);
      weight = float(weight * 0.1);
    }
  }
  int exponent = 0;
  if (const char* afterExponent = scanExponent(p, exponent)) {
    p = afterExponent;
    // Zero stays zero whatever its exponent ("0e999" is no infinity times zero).
    if (value != 0) value = exponent < 0 ? value / powerOfTen(-exponent) : value * powerOfTen(exponent);
  }
  return float(sign * value);
}

}  // namespace

float textToFloat(const char* p) {
  return scanFloat(p);
}

double textToDouble(const char* p) {
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const char* end = p;
  while (isDigit(*end)) ++end;
  if (*end == '.')
    for (++end; isDigit(*end);) ++end;
  int exponent = 0;
  if (const char* afterExponent = scanExponent(end, exponent)) end = afterExponent;
  double value = 0;
  auto [last, error] = std::from_chars(p, end, value);
  (void)last;
  if (error == std::errc::result_out_of_range) value = std::strtod(std::string(p, end).c_str(), nullptr);
  return negative ? -value : value;
}

float readSceneFloat(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (pos >= text.length()) return 0;
  const char* start = text.text() + pos;
  const char* end = start;
  float value = scanFloat(end);
  if (!std::isfinite(value)) throw NumberOutOfRange{};
  // The rest of the word, from where the number ended rather than again
  // from its start.
  pos += int(end - start);
  skipNameChars(text, pos);
  return value;
}

double readSceneDouble(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (pos >= text.length()) return 0;
  double value = textToDouble(text.text() + pos);
  if (!std::isfinite(value)) throw NumberOutOfRange{};
  skipNameChars(text, pos);
  return value;
}

float readScriptFloat(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (pos >= text.length()) return 0;
  float value = textToFloat(text.text() + pos);
  skipNumberChars(text, pos);
  return value;
}

int parseHexDigits(const String& text, int& pos) {
  int n = text.length();
  unsigned value = 0;
  for (;; ++pos) {
    if (pos >= n) throwText(text);
    int digit = hexValue(byteAt(text, pos));
    if (digit < 0) return int(value);
    value = value * 16 + unsigned(digit);
  }
}

namespace {

// "0x" or "0X" with the text going on after it.
bool acceptHexPrefix(const String& text, int& pos) {
  if (pos + 1 >= text.length() || byteAt(text, pos) != '0') return false;
  unsigned char x = byteAt(text, pos + 1);
  if (x != 'x' && x != 'X') return false;
  pos += 2;
  return true;
}

// As strtol in base 10 reads it (leading white space, a sign, digits), held
// to the int range.
// digitsEnd: behind the digits, or at pos itself when white space led them (it
// is no part of a word).
int decimalAt(const String& text, int pos, int& digitsEnd) {
  const char* start = text.text() + pos;
  const char* p = start;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const bool ledByWhiteSpace = p != start;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  constexpr std::int64_t limit = std::int64_t(INT_MAX) + 1;
  std::int64_t value = 0;
  for (; isDigit(static_cast<unsigned char>(*p)); ++p) value = std::min(value * 10 + (*p - '0'), limit);
  digitsEnd = ledByWhiteSpace ? pos : pos + int(p - start);
  return int(std::clamp<std::int64_t>(negative ? -value : value, INT_MIN, INT_MAX));
}

}  // namespace

int readSceneInt32(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (pos >= text.length()) throwText(text);
  if (acceptHexPrefix(text, pos)) return parseHexDigits(text, pos);
  int value = decimalAt(text, pos, pos);
  skipNameChars(text, pos);
  return value;
}

int readScriptInt(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (pos >= text.length()) throwText(text);
  if (acceptHexPrefix(text, pos)) return parseHexDigits(text, pos);
  int digitsEnd = pos;
  int value = decimalAt(text, pos, digitsEnd);
  if (byteAt(text, pos) == '-' || byteAt(text, pos) == '+') ++pos;
  skipIdentifierChars(text, pos);
  return value;
}

bool readSceneBool(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (acceptKeyword(text, pos, "TRUE")) return true;
  if (acceptKeyword(text, pos, "FALSE")) return false;
  throw 0;
}

void readSceneString(const String& text, int& pos, String& dest) {
  dest = readQuotedString(text, pos);
}

void readSceneVec3(const String& text, int& pos, Vec3<float>& dest) {
  dest.x = readSceneFloat(text, pos);
  dest.y = readSceneFloat(text, pos);
  dest.z = readSceneFloat(text, pos);
}

void readSceneVec3(const String& text, int& pos, Color3f& dest) {
  dest.r = readSceneFloat(text, pos);
  dest.g = readSceneFloat(text, pos);
  dest.b = readSceneFloat(text, pos);
}

void readSceneVec2(const String& text, int& pos, Vec2<float>& dest) {
  dest.x = readSceneFloat(text, pos);
  dest.y = readSceneFloat(text, pos);
}

namespace {
// How far from 1 the length of a unit axis written with six decimals can be:
// each component is off by at most half a millionth.
constexpr double kUnitByRounding = 2e-6;
}  // namespace

void readSceneRotation(const String& text, int& pos, Rotation& dest) {
  Vec3<float> axis;
  readSceneVec3(text, pos, axis);
  // Made unit in double. An axis already unit but for the rounding of its
  // written decimals is kept as read: made unit again it could round the other
  // way, and every save would move it.
  const double x = axis.x, y = axis.y, z = axis.z;
  const double length = std::sqrt(x * x + y * y + z * z);
  const double scale = length == 0 ? 0.0 : std::abs(length - 1) <= kUnitByRounding ? 1.0 : 1.0 / length;
  dest.x = float(x * scale);
  dest.y = float(y * scale);
  dest.z = float(z * scale);
  dest.angle = readSceneFloat(text, pos);
}

void skipHashCommentLines(const String& text, int& pos) {
  int n = text.length();
  for (;;) {
    skipBlanksAndCommas(text, pos);
    if (pos >= n || byteAt(text, pos) != '#') return;
    if (++pos >= n) throwText(text);
    if (acceptKeyword(text, pos, "bColor")) {
      g_commentBackgroundColor.r = readSceneFloat(text, pos);
      g_commentBackgroundColor.g = readSceneFloat(text, pos);
      g_commentBackgroundColor.b = readSceneFloat(text, pos);
      if (pos >= n) throwText(text);
    }
    if (byteAt(text, pos) == ' ') ++pos;
    if (acceptKeyword(text, pos, "collapse")) g_collapseNextNode = true;
    const char* lineFeed = static_cast<const char*>(std::memchr(text.text() + pos, '\n', size_t(n - pos)));
    if (!lineFeed) {
      pos = n;
      return;
    }
    pos = int(lineFeed - text.text());
    while (pos < n && byteAt(text, pos) < 0x20) ++pos;
    if (pos >= n) return;
  }
}

String readSceneWord(const String& text, int& pos) {
  return readNameWord(text, pos);
}

String readSceneIdentifier(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  int start = pos;
  skipIdentifierChars(text, pos);
  return text.substring(start, unsigned(pos - start));
}

void skipIdNameChars(const String& text, int& pos) {
  int n = text.length();
  while (pos < n && isDefNameChar(byteAt(text, pos))) ++pos;
}

String readIdName(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  int start = pos;
  skipIdNameChars(text, pos);
  return text.substring(start, unsigned(pos - start));
}

void skipToTokenEnd(const String& text, int& pos) {
  int n = text.length();
  for (;; ++pos) {
    if (pos >= n) throwText(text);
    unsigned char c = byteAt(text, pos);
    if (c <= 0x20 || c >= 0x80 || c == ',') return;
  }
}

void skipToNextLine(const String& text, int& pos) {
  int n = text.length();
  while (pos < n && byteAt(text, pos) != '\n') ++pos;
  while (pos < n && byteAt(text, pos) < 0x20) ++pos;
}

namespace {

// Script whitespace; stopAtLineFeed leaves a line feed met between items.
void skipScriptSpace(const String& text, int& pos, bool stopAtLineFeed) {
  int last = text.length() - 1;
  while (pos < last) {
    unsigned char c = byteAt(text, pos);
    if (c == '/' && byteAt(text, pos + 1) == '/') {
      ++pos;  // the comment reader starts on its first byte, here the second '/'
      skipComment(text, pos);
    } else if (c <= 0x20 && !(stopAtLineFeed && c == '\n')) {
      ++pos;
    } else {
      return;
    }
  }
}

}  // namespace

void skipScriptWhitespace(const String& text, int& pos) {
  skipScriptSpace(text, pos, false);
}

void skipScriptWhitespaceInLine(const String& text, int& pos) {
  skipScriptSpace(text, pos, true);
}
