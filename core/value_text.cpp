/*
 * Turns field values into scene text by appending to a caller's String. Single values go through
 * the appendValueText overloads. Lists go through appendSceneText or appendWordList, which
 * estimate the room needed and leave brackets and blanks to appendListWith. The shared settings in
 * g_sceneWrite steer the result: g_x3dXmlOutput picks the string escapes and the case of booleans,
 * and the list brackets are read at the moment a list is written, so both must be set before any
 * value is appended.
 */
#include "core/value_text.h"

#include <cstring>

XmlAttributeTextScope::XmlAttributeTextScope() {
  g_listOpen = "";
  g_listClose = "";
  g_stringQuote = "";
}

// Puts back fixed texts, not the ones found at construction, so scopes must not be nested: the end
// of an inner one would bring the brackets back while the outer is still open.
XmlAttributeTextScope::~XmlAttributeTextScope() {
  g_listOpen = "[";
  g_listClose = "]";
  g_stringQuote = "\"";
}

int exportDecimalsForNodeType(const char* typeName, int roundCoords) {
  // The match is exact and case-sensitive. With roundCoords 3, "Normal" gives 3, "Color" gives 2
  // and "Material" gives 6.
  for (const char* coordinateType : {"Coordinate", "Normal", "TextureCoordinate"})
    if (std::strcmp(typeName, coordinateType) == 0) return roundCoords;
  if (std::strcmp(typeName, "Color") == 0) return 2;
  return 6;
}

void appendBoolWord(String& dest, bool value) {
  if (g_x3dXmlOutput) {
    dest += value ? "true" : "false";
  } else {
    dest += value ? "TRUE" : "FALSE";
  }
}

void appendValueText(String& dest, bool value) {
  appendBoolWord(dest, value);
}
void appendValueText(String& dest, int value) {
  dest.appendInt(value);
}
void appendValueText(String& dest, float value) {
  dest.appendFloat(value);
}
void appendValueText(String& dest, double value) {
  dest.appendDouble(value);
}

void appendValueText(String& dest, const Color3f& value) {
  dest.appendVec3(Vec3<float>{value.r, value.g, value.b});
}

void appendValueText(String& dest, const Vec2<float>& value) {
  dest.appendFloat(value.x);
  dest.appendChar(' ');
  dest.appendFloat(value.y);
}

void appendValueText(String& dest, const Vec3<float>& value) {
  dest.appendVec3(value);
}

// The axis goes out as stored, without being normalised, followed by the angle in radians.
void appendValueText(String& dest, const Rotation& value) {
  dest.appendVec3(Vec3<float>{value.x, value.y, value.z});
  dest.appendChar(' ');
  dest.appendFloat(value.angle);
}

// Reads the input once and never its own output, so the '&' that starts a new entity is not
// escaped again. Bytes outside the listed ASCII characters pass unchanged, which keeps UTF-8
// sequences whole.
void appendXmlEscaped(String& dest, const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    switch (text[i]) {
      case '&':
        dest += "&amp;";
        break;
      case '<':
        dest += "&lt;";
        break;
      case '>':
        dest += "&gt;";
        break;
      case '"':
        dest += "&quot;";
        break;
      case '\'':
        dest += "&apos;";
        break;
      // An XML reader turns raw line breaks and tabs in attribute values into
      // blanks; character references keep them.
      case '\n':
        dest += "&#10;";
        break;
      case '\r':
        dest += "&#13;";
        break;
      case '\t':
        dest += "&#9;";
        break;
      default:
        dest.appendChar(text[i]);
    }
  }
}

namespace {

// '"' and '\' behind a backslash, as the reader expects them.
void appendBackslashEscaped(String& dest, const char* text, int length) {
  dest.reserve(unsigned(length));
  for (int i = 0; i < length; ++i) {
    if (text[i] == '"' || text[i] == '\\') dest.appendChar('\\');
    dest.appendChar(text[i]);
  }
}

}  // namespace

void appendStringBody(String& dest, const String& value) {
  if (g_x3dXmlOutput) {
    // No backslashes here, unlike a string inside a list: a"b becomes a&quot;b.
    appendXmlEscaped(dest, value.text(), value.length());
  } else {
    appendBackslashEscaped(dest, value.text(), value.length());
  }
}

void appendValueText(String& dest, const String& value) {
  if (!g_x3dXmlOutput) {
    dest.appendChar('"');
    appendBackslashEscaped(dest, value.text(), value.length());
    dest.appendChar('"');
    return;
  }
  // A quoted string inside an XML attribute: the classic escapes first, then
  // the entities, so an XML reader hands the classic form to the X3D reader.
  String classic;
  // The order matters: a"b first becomes a\"b, then a\&quot;b, and ends up between two &quot;
  // entities.
  appendBackslashEscaped(classic, value.text(), value.length());
  dest += "&quot;";
  appendXmlEscaped(dest, classic.text(), classic.length());
  dest += "&quot;";
}

namespace {

// Room for the whole list up front: per element 20 characters a number, 40 a
// Vec2, 60 a Vec3 or colour, 80 a rotation; strings their length and quotes.
unsigned reserveFor(const bool&) {
  return 20;
}
unsigned reserveFor(const int&) {
  return 20;
}
unsigned reserveFor(const float&) {
  return 20;
}
unsigned reserveFor(const double&) {
  return 20;
}
unsigned reserveFor(const Vec2<float>&) {
  return 40;
}
unsigned reserveFor(const Vec3<float>&) {
  return 60;
}
unsigned reserveFor(const Color3f&) {
  return 60;
}
unsigned reserveFor(const Rotation&) {
  return 80;
}
unsigned reserveFor(const String& value) {
  // The 3 stands for two quotes and the separating blank; characters added by escaping are not
  // counted.
  return unsigned(value.length()) + 3;
}

template <class T, class AppendElement>
void appendList(String& dest, const M_<T>& list, AppendElement appendElement) {
  // The first element speaks for the whole list, and the count check keeps data[0] from being read
  // in an empty one. A hundred Vec3 values reserve 5 + 100 * 60 = 6005 characters; for strings of
  // mixed length the figure is only an estimate.
  appendListWith(dest, list, list.count > 0 ? reserveFor(list.data[0]) : 0, appendElement);
}

template <class T>
void appendListText(String& dest, const M_<T>& list) {
  appendList(dest, list, [](String& d, const T& element) { appendValueText(d, element); });
}

}  // namespace

// With brackets on, an empty list gives a bare bracket pair; inside an XmlAttributeTextScope it
// gives nothing.
void appendSceneText(String& dest, const M_<bool>& list) {
  appendListText(dest, list);
}
void appendSceneText(String& dest, const M_<int>& list) {
  appendListText(dest, list);
}
void appendSceneText(String& dest, const M_<float>& list) {
  appendListText(dest, list);
}
void appendSceneText(String& dest, const M_<double>& list) {
  appendListText(dest, list);
}
void appendSceneText(String& dest, const M_<Color3f>& list) {
  appendListText(dest, list);
}
void appendSceneText(String& dest, const M_<Vec2<float>>& list) {
  appendListText(dest, list);
}
void appendSceneText(String& dest, const M_<Vec3<float>>& list) {
  appendListText(dest, list);
}
void appendSceneText(String& dest, const M_<Rotation>& list) {
  appendListText(dest, list);
}
void appendSceneText(String& dest, const M_<String>& list) {
  appendListText(dest, list);
}

// Words go in exactly as stored, with no escaping even for XML, so a word containing a blank
// cannot be told from two words.
void appendWordList(String& dest, const M_<String>& list) {
  appendList(dest, list, [](String& d, const String& word) { d.append(word); });
}
