// The Script node as classic scene text and as X3D XML: its own fields, the
// fields its body declares with their access words, values and IS links, and
// the url that holds its code. X3D output names the code "ecmascript:" where
// VRML97 says "javascript:".

#include <cctype>

#include "core/node_type_declaration.h"
#include "core/value_text.h"
#include "nodes/function.h"
#include "nodes/script_node.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/write_node.h"
#include "sceneio/write_parts.h"
#include "sceneio/write_state.h"

namespace {

// Turns a url that begins "javascript:" (in any case) at start into one that
// begins "ecmascript:".
void renameJavascriptUrl(String& text, int start) {
  const char* word = "JAVASCRIPT:";
  for (int i = 0; i < 11; ++i)
    if (start + i >= text.length() ||
        std::toupper(static_cast<unsigned char>(text.text()[start + i])) != word[i])
      return;
  for (int i = 0; i < 4; ++i) text[unsigned(start + i)] = "ecma"[i];
}

// The code of the carried functions, each through its own writer.
String functionsCode(Script& script) {
  String code;
  for (const Ptr<Function>& function : script.functions)
    if (function) function->writeVrml(code, 0);
  return code;
}

// Text inside a CDATA section: a "]]>" of the text would end the section, so
// the section is closed after its "]]" and a new one opened before its ">".
void appendCdataText(String& out, const String& text) {
  const char* s = text.text();
  int n = text.length();
  int start = 0;
  for (int i = 0; i + 2 < n; ++i) {
    if (s[i] != ']' || s[i + 1] != ']' || s[i + 2] != '>') continue;
    out.append(s + start, unsigned(i + 2 - start));
    out += "]]><![CDATA[";
    start = i + 2;
  }
  out.append(s + start, unsigned(n - start));
}

// " IS " and the interface field's name when the field is linked by IS.
bool writeIsLink(Script& script, String& out, const Field* field) {
  if (!field->isLinked()) return false;
  out += " IS ";
  out.append(isLinkName(script, field));
  return true;
}

// directOutput or mustEvaluate, unless it is an event or holds its default.
void writeOwnFlagVrml(Script& script, int i, String& out, int passThrough) {
  M_<Properties>& declarations = script.properties();
  const Properties& declaration = declarations[unsigned(i)];
  if (!isStoredAccess(declaration.flags)) return;
  FieldText value;
  script.field(i)->writeValueIfDifferent(*value.text, declaredDefault(script, i, declarations), passThrough);
  if (value.text->length() == 0) return;
  out.appendChar('\n');
  out.append(declaration.name);
  out.appendChar(' ');
  out.append(*value.text);
}

void writeDeclaredFieldVrml(Script& script, int i, String& out) {
  const Properties& declaration = script.properties()[unsigned(i)];
  Field* field = script.field(i);
  out.appendChar('\n');
  out += accessWord(fieldAccessOf(declaration.flags));
  out.appendChar(' ');
  out.append(field->typeName());
  out.appendChar(' ');
  out.append(declaration.name);
  if (writeIsLink(script, out, field) || !isStoredAccess(declaration.flags)) return;
  out.appendChar(' ');
  field->writeValue(out);
}

void writeUrlVrml(Script& script, String& out) {
  if (script.functions.count > 0) {
    out += "\nurl \"";
    out += g_writingX3dClassic ? "ecmascript:\n" : "javascript:\n";
    appendStringBody(out, functionsCode(script));
    out.appendChar('"');
    return;
  }
  if (script.url.value.count == 0) return;
  out += "\nurl ";
  int start = out.length();
  script.url.writeValue(out);
  if (!g_writingX3dClassic) return;
  while (start < out.length() && out.text()[start] != '"') ++start;
  renameJavascriptUrl(out, start + 1);
}

// A field value as an attribute value: a single string goes without quotes,
// as the node writer gives it.
void appendXmlValue(String& out, Field& field) {
  if (field.typeCode() != SFString) return field.writeValue(out);
  out.append(g_stringQuote);
  appendStringBody(out, static_cast<FD<String, Single>&>(field).value);
  out.append(g_stringQuote);
}

void writeDeclaredFieldXml(Script& script, int i, String& out, String& isText, int passThrough) {
  const Properties& declaration = script.properties()[unsigned(i)];
  Field* field = script.field(i);
  if (field->isLinked()) {
    isText += "\n<connect nodeField='";
    isText.append(declaration.name);
    isText += "' protoField='";
    const String& interfaceName = isInterfaceFieldName(script, field);
    appendXmlEscaped(isText, interfaceName.text(), interfaceName.length());
    isText += "'/>";
  }
  out += "\n<field name='";
  out.append(declaration.name);
  out += "' type='";
  out.append(field->typeName());
  out += "' accessType='";
  out += xmlAccessType(fieldAccessOf(declaration.flags));
  out.appendChar('\'');
  if (!isStoredAccess(declaration.flags)) {
    out += "/>";
    return;
  }
  if (field->typeCode() == SFNode) {
    out += ">\n";
    if (Node* node = static_cast<FD<Ptr<Node>, Single>*>(field)->value)
      node->writeX3dXml(out, passThrough, nullptr);
    out += "\n</field>";
    return;
  }
  if (field->typeCode() == MFNode) {
    out += ">\n";
    writeX3dXmlNodeList(out, static_cast<FD<Ptr<Node>, Multiple>*>(field)->value, passThrough, nullptr);
    out += "\n</field>";
    return;
  }
  out += " value='";
  appendXmlValue(out, *field);
  out += "'/>";
}

// Several url entries (code and the addresses that stand in for it) cannot
// share one CDATA section: they go, every one of them, into a url attribute.
bool urlGoesInAttribute(const Script& script) {
  return script.functions.count == 0 && script.url.value.count > 1;
}

void writeUrlAttributeXml(Script& script, String& out) {
  out += " url='";
  for (int i = 0; i < script.url.value.count; ++i) {
    if (i > 0) out.appendChar(' ');
    String entry = script.url.value[i];
    renameJavascriptUrl(entry, 0);
    appendValueText(out, entry);
  }
  out.appendChar('\'');
}

void writeCodeXml(Script& script, String& out) {
  if (script.functions.count > 0) {
    out += "\n<![CDATA[ecmascript:\n";
    appendCdataText(out, functionsCode(script));
    out += "]]>";
    return;
  }
  if (script.url.value.count == 0 || urlGoesInAttribute(script)) return;
  out += "\n<![CDATA[";
  int start = out.length();
  appendCdataText(out, script.url.value[0]);
  renameJavascriptUrl(out, start);
  out += "\n]]>";
}

}  // namespace

void writeScriptVrml(Script& script, String& out, int passThrough) {
  if (writeDefOrUse(passThrough, &script, out)) return;
  out += "Script{";
  writeOwnFlagVrml(script, 1, out, passThrough);
  writeOwnFlagVrml(script, 2, out, passThrough);
  for (int i = Script::ownFieldCount; i < script.fieldCount(); ++i) writeDeclaredFieldVrml(script, i, out);
  writeUrlVrml(script, out);
  out += "\n}";
}

void writeScriptX3dXml(Script& script, String& out, int passThrough, const char* containerField) {
  if (!beginX3dXmlNode(script, out, passThrough, containerField)) return;
  if (script.directOutput.value) out += " directOutput='true'";
  if (script.mustEvaluate.value) out += " mustEvaluate='true'";
  if (urlGoesInAttribute(script)) writeUrlAttributeXml(script, out);
  out.appendChar('>');
  String isText;
  for (int i = Script::ownFieldCount; i < script.fieldCount(); ++i)
    writeDeclaredFieldXml(script, i, out, isText, passThrough);
  if (isText.length() > 0) {
    out += "\n<IS>";
    out.append(isText);
    out += "\n</IS>";
  }
  writeCodeXml(script, out);
  out += "\n</Script>";
}
