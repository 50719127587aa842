// The program's text is 8-bit Windows-1252; SDL speaks UTF-8. These convert between the two.
#pragma once

#include <string>

std::string ansiToUtf8(const std::string& ansi);
// Characters that Windows-1252 cannot hold become '?'.
std::string utf8ToAnsi(const std::string& utf8);
