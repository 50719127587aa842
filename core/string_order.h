#pragma once

// Orderings and comparisons of names and name lists.

#include "core/array.h"
#include "core/string.h"

// Whether a sorts before b: character by character up to the shorter length, 'a' to 'z' taken as
// 'A' to 'Z' and characters compared as signed bytes; false when one is a prefix of the other or
// both are equal. The file dialog sorts names with it.
bool lessIgnoringCase(const String& a, const String& b);

// Whether the lists differ: in count, or in the length or any byte of two strings at the same index
// (compared from the last index to the first).
bool differs(const M_<String>& a, const M_<String>& b);
