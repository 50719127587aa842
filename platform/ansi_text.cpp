/*
 * Converts text byte by byte to UTF-8 and, the other way, sequence by sequence back to single
 * bytes. Both directions go through a Unicode code point and share one table for 0x80 to 0x9F; the
 * remaining bytes equal their code points.
 */
#include "platform/ansi_text.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char32_t kHighControlRange[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t codePointOfByte(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  char32_t mapped = kHighControlRange[byte - 0x80];
  // A byte the code page leaves undefined passes through as the code point of the same number.
  return mapped ? mapped : byte;
}

int byteOfCodePoint(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint < 0x100)) return static_cast<int>(codePoint);
  // Code point 0 has already returned above, so it cannot match the table's 0 entries.
  for (int i = 0; i < 32; ++i)
    if (kHighControlRange[i] == codePoint) return 0x80 + i;
  return -1;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    // Three bytes are enough, as the table holds nothing above 0xFFFF.
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i] and advances i; malformed bytes decode as U+FFFD.
char32_t decodeUtf8(const std::string& text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the lead byte's payload: E2 82 AC gives 2, then 0x82, then 0x20AC, which maps to byte
  // 0x80.
  char32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so decoding resumes with it.
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (byte(i++) & 0x3F);
  }
  return c;
}

}  // namespace

std::string ansiToUtf8(const std::string& ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (unsigned char byte : ansi) appendUtf8(out, codePointOfByte(byte));
  return out;
}

std::string utf8ToAnsi(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    int byte = byteOfCodePoint(decodeUtf8(utf8, i));
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}
