/*
 * Turns values into C++ source text by appending to the caller's String, so successive calls build
 * up one expression behind whatever dest already holds. The appendCppValue overloads pick the
 * spelling by type: plain numbers go to String's own number appenders, small vectors through
 * appendNumbers, and lists through appendCommaSeparated, which calls back for each element. DEF
 * names and unnamed objects have their own functions, which share the hex digit table.
 */
#include "core/value_cpp.h"

namespace {

// Floats follow the number settings in g_sceneWrite, so those must be set beforehand. With compact
// numbers on, 1, 0.5 and 0 under the name Color3f give Color3f(1,.5,0).
void appendNumbers(String& dest, const char* className, std::initializer_list<float> numbers) {
  dest += className;
  dest.appendChar('(');
  bool first = true;
  for (float number : numbers) {
    if (!first) dest.appendChar(',');
    dest.appendFloat(number);
    first = false;
  }
  dest.appendChar(')');
}

// Explicit ranges keep the answer independent of the locale, and bytes from 0x80 up are refused.
bool isCppIdentifierChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isCppIdentifier(const String& name) {
  const char* s = name.text();
  if (name.length() == 0 || (s[0] >= '0' && s[0] <= '9')) return false;
  for (int i = 0; i < name.length(); ++i)
    if (!isCppIdentifierChar(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

const char kHexDigits[] = "0123456789abcdef";

}  // namespace

void appendColor3fCpp(String& dest, const Color3f& value) {
  appendNumbers(dest, "Color3f", {value.r, value.g, value.b});
}

void appendRotationCpp(String& dest, const Rotation& value) {
  appendNumbers(dest, "Rotation", {value.x, value.y, value.z, value.angle});
}

void appendVec3fCpp(String& dest, const Vec3<float>& value) {
  appendNumbers(dest, "Vec3f", {value.x, value.y, value.z});
}

void appendVec2fCpp(String& dest, const Vec2<float>& value) {
  appendNumbers(dest, "Vec2f", {value.x, value.y});
}

void appendCppStringLiteral(String& dest, const String& value) {
  dest.appendChar('"');
  const char* s = value.text();
  // Counting by length rather than stopping at a zero byte keeps embedded zeros, which come out as
  // \000.
  for (int i = 0; i < value.length(); ++i) {
    // Were the byte left as a signed char, values from 0x80 up would be negative and fall into the
    // control character branch below.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      dest.appendChar('\\');
      dest.appendChar(char(c));
    } else if (c == '\n') {
      dest += "\\n";
    } else if (c == '\t') {
      dest += "\\t";
    } else if (c == '\r') {
      dest += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      // Three octal digits always end an octal escape, whatever follows.
      dest.appendChar('\\');
      // Shifts 6, 3 and 0 take the digits from the top, so 0x1B gives \033.
      for (int shift = 6; shift >= 0; shift -= 3) dest.appendChar(char('0' + ((c >> shift) & 7)));
    } else {
      // Bytes from 0x80 up pass unchanged, so UTF-8 text keeps its encoding.
      dest.appendChar(char(c));
    }
  }
  dest.appendChar('"');
}

void appendCppIdentifier(String& dest, const String& name) {
  if (isCppIdentifier(name)) {
    dest.append(name);
    return;
  }
  const char* s = name.text();
  // The prefix is added without consuming the digit, which the loop then copies: 2nd-a becomes
  // _2nd_2da. An empty name becomes a single underscore.
  if (name.length() == 0 || (s[0] >= '0' && s[0] <= '9')) dest.appendChar('_');
  for (int i = 0; i < name.length(); ++i) {
    // Unsigned, so that c >> 4 stays within 0 to 15 as a table index.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (isCppIdentifierChar(c)) {
      dest.appendChar(char(c));
      continue;
    }
    dest.appendChar('_');
    dest.appendChar(kHexDigits[c >> 4]);
    dest.appendChar(kHexDigits[c & 15]);
  }
}

void appendHex64(String& dest, std::uint64_t value) {
  // The highest digit comes first and leading zeros are kept, so the width is fixed: 255 gives
  // fourteen zeros and ff.
  for (int shift = 60; shift >= 0; shift -= 4) dest.appendChar(kHexDigits[(value >> shift) & 15]);
}

// The same object gets the same name at each mention while it stays at its address, and the
// leading letter keeps the name from starting with a digit.
void appendCppObjectName(String& dest, const void* object) {
  dest.appendChar('n');
  appendHex64(dest, reinterpret_cast<std::uintptr_t>(object));
}

void appendCppValue(String& dest, bool value) {
  dest += value ? "true" : "false";
}
void appendCppValue(String& dest, int value) {
  dest.appendInt(value);
}
void appendCppValue(String& dest, float value) {
  dest.appendFloat(value);
}
void appendCppValue(String& dest, double value) {
  dest.appendDouble(value);
}
void appendCppValue(String& dest, const Color3f& value) {
  appendColor3fCpp(dest, value);
}
void appendCppValue(String& dest, const Vec2<float>& value) {
  appendVec2fCpp(dest, value);
}
void appendCppValue(String& dest, const Vec3<float>& value) {
  appendVec3fCpp(dest, value);
}
void appendCppValue(String& dest, const Rotation& value) {
  appendRotationCpp(dest, value);
}
void appendCppValue(String& dest, const String& value) {
  appendCppStringLiteral(dest, value);
}

namespace {

// The comma goes in front of each element but the first, so an empty list adds nothing and no
// comma trails.
template <class T, class AppendElement>
void appendCommaSeparated(String& dest, const M_<T>& list, AppendElement appendElement) {
  for (int i = 0; i < list.count; ++i) {
    if (i > 0) dest.appendChar(',');
    appendElement(dest, list.data[i]);
  }
}

// T needs a single-value appendCppValue overload, since the element call is resolved by type.
template <class T>
void appendCppList(String& dest, const char* className, const M_<T>& list) {
  dest += className;
  dest.appendChar('(');
  appendCommaSeparated(dest, list, [](String& d, const T& element) { appendCppValue(d, element); });
  dest.appendChar(')');
}

}  // namespace

void appendCommaList(String& dest, const M_<int>& list) {
  appendCommaSeparated(dest, list, [](String& d, int element) { d.appendInt(element); });
}

void appendCommaList(String& dest, const M_<float>& list) {
  appendCommaSeparated(dest, list, [](String& d, float element) { d.appendFloat(element); });
}

// List booleans are the upper-case words of the library's own constants.
void appendCppValue(String& dest, const M_<bool>& list) {
  dest += "M_Bool(";
  appendCommaSeparated(dest, list, [](String& d, bool element) { d += element ? "TRUE" : "FALSE"; });
  dest.appendChar(')');
}

void appendCppValue(String& dest, const M_<int>& list) {
  appendCppList(dest, "M_Int", list);
}
void appendCppValue(String& dest, const M_<float>& list) {
  appendCppList(dest, "M_Float", list);
}
void appendCppValue(String& dest, const M_<double>& list) {
  appendCppList(dest, "M_Double", list);
}
void appendCppValue(String& dest, const M_<Color3f>& list) {
  appendCppList(dest, "M_Color3f", list);
}
void appendCppValue(String& dest, const M_<Vec2<float>>& list) {
  appendCppList(dest, "M_Vec2f", list);
}
void appendCppValue(String& dest, const M_<Vec3<float>>& list) {
  appendCppList(dest, "M_Vec3f", list);
}
void appendCppValue(String& dest, const M_<Rotation>& list) {
  appendCppList(dest, "M_Rotation", list);
}

// Each literal is wrapped so that the list's arguments are String objects rather than character
// pointers: a and b give M_String(String("a"),String("b")).
void appendCppValue(String& dest, const M_<String>& list) {
  dest += "M_String(";
  appendCommaSeparated(dest, list, [](String& d, const String& element) {
    d += "String(";
    appendCppStringLiteral(d, element);
    d.appendChar(')');
  });
  dest.appendChar(')');
}

// Other type codes answer nullptr, so test the result before using it as text.
const char* cppListWrapper(int typeCode) {
  switch (typeCode) {
    case 12:
      return "M_Color3f";
    case 13:
      return "M_Float";
    case 15:
      return "M_Int";
    default:
      return nullptr;
  }
}
