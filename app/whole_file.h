#pragma once

// Whole files read into one String: gzip-compressed or plain, told apart by
// zlib's reader itself.

#include "core/string.h"

// The longest text a file may unpack to; a longer one is refused rather than
// read without bound.
constexpr unsigned maxWholeFileLength = 0x7FFF0000u;

// Reads the whole file into text. On failure answers false with the reason in
// error ("cannot be opened", a damaged gzip stream, a text too long).
bool readWholeFile(const String& path, String& text, String& error);

// The whole file, or an empty text when it cannot be read (the reason goes to
// the debug log).
String readWholeFile(const String& path);
