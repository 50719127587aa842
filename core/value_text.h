#pragma once

// Values written as scene text: model files, VRML97 and X3D classic, and the
// attribute values of X3D XML.
//
// Numbers are the shared number text (g_numberPrecision, g_compactNumbers);
// the numbers of a vector, colour or rotation are separated by one blank.
// A list of exactly one element is written as that element alone; any other
// list as g_listOpen, the elements separated by one blank, g_listClose.
//
// Strings are written between double quotes with '"' and '\' escaped by a
// backslash. While g_x3dXmlOutput is set the text is meant for an XML
// attribute value: booleans are lower case, and every string character that
// XML gives a meaning (& < > " ') is written as an entity, the quotes around
// list strings included.

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"

// Members of g_sceneWrite (core/string.h) by their design names.
inline auto& g_listOpen = g_sceneWrite.listOpen;
inline auto& g_listClose = g_sceneWrite.listClose;
inline auto& g_stringQuote = g_sceneWrite.stringQuote;    // put around a single string
inline auto& g_x3dXmlOutput = g_sceneWrite.x3dXmlOutput;  // the export's g_writingX3dXml
// A VRML97 or X3D export is being written (false at start): fields marked
// DO_NOT_OUTPUT are left out, numbers take the precision of their node's type,
// models are written as standard nodes and the export rules of the option
// nodes apply.
inline auto& g_exportingVrmlX3d = g_sceneWrite.exportingVrmlX3d;

// Switches the list brackets and the string quote off while the nodes of an
// X3D XML file are written, and back on when it ends.
class XmlAttributeTextScope {
 public:
  XmlAttributeTextScope();
  ~XmlAttributeTextScope();
  XmlAttributeTextScope(const XmlAttributeTextScope&) = delete;
  XmlAttributeTextScope& operator=(const XmlAttributeTextScope&) = delete;
};

// The number of decimals an export writes for a node of the given type:
// roundCoords for coordinates, normals and texture coordinates, 2 for
// colours, 6 for everything else.
int exportDecimalsForNodeType(const char* typeName, int roundCoords);

void appendBoolWord(String& dest, bool value);

// One element as scene text.
void appendValueText(String& dest, bool value);
void appendValueText(String& dest, int value);
void appendValueText(String& dest, float value);
void appendValueText(String& dest, double value);
void appendValueText(String& dest, const Color3f& value);
void appendValueText(String& dest, const Vec2<float>& value);
void appendValueText(String& dest, const Vec3<float>& value);
void appendValueText(String& dest, const Rotation& value);
// Between double quotes (entities for them in XML attribute text).
void appendValueText(String& dest, const String& value);

// The text of a string without quotes: escaped for classic text, or with XML
// entities while g_x3dXmlOutput is set.
void appendStringBody(String& dest, const String& value);
// Replaces & < > " ' by their entities.
void appendXmlEscaped(String& dest, const char* text, int length);

// Lists by the one-element rule.
void appendSceneText(String& dest, const M_<bool>& list);
void appendSceneText(String& dest, const M_<int>& list);
void appendSceneText(String& dest, const M_<float>& list);
void appendSceneText(String& dest, const M_<double>& list);
void appendSceneText(String& dest, const M_<Color3f>& list);
void appendSceneText(String& dest, const M_<Vec2<float>>& list);
void appendSceneText(String& dest, const M_<Vec3<float>>& list);
void appendSceneText(String& dest, const M_<Rotation>& list);
void appendSceneText(String& dest, const M_<String>& list);
// The texts without quotes, by the same list rule.
void appendWordList(String& dest, const M_<String>& list);

// The list rule with a writer of one element, reserving room for the whole
// list first.
template <class T, class AppendElement>
void appendListWith(String& dest, const M_<T>& list, unsigned roomPerElement, AppendElement appendElement) {
  if (list.count == 1) {
    appendElement(dest, list.data[0]);
    return;
  }
  dest.reserve(5 + unsigned(list.count) * roomPerElement);
  dest.append(g_listOpen);
  for (int i = 0; i < list.count; ++i) {
    if (i > 0) dest.appendChar(' ');
    appendElement(dest, list.data[i]);
  }
  dest.append(g_listClose);
}
