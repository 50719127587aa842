#pragma once

// Small helpers of the scene readers for the byte at a position.

#include "core/string.h"

// The end of the text fails a read by throwing the text itself.
[[noreturn]] inline void throwText(const String& text) {
  throw const_cast<String*>(&text);
}

inline bool atEnd(const String& text, int pos) {
  return pos >= text.length();
}

inline char byteAt(const String& text, int pos) {
  return text.text()[pos];
}
