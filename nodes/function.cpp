/*
 * Prints script functions as text and reads the head back out of a definition. While a function is
 * compiled, its signature and lines are rebuilt from what the compiler recorded; otherwise its
 * definition is written out as it stands. The signature has a typed and an ECMAScript spelling,
 * chosen by the shared g_ecmaScriptOutput flag. In an export's copy the function moves into the
 * export's Script instead of staying in its list.
 */
#include "nodes/function.h"

#include <cstdio>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/layer_operations.h"
#include "core/scene_text.h"
#include "nodes/export_conversion.h"
#include "nodes/export_options.h"

ScriptRowEdit g_scriptRowEdit;
EDITOR_STATE(g_scriptRowEdit)

namespace {

// Script type names by type code; 22 is void. The three types the top-level
// reader spells with "S_" print that way.
const char* const kTypeNames[23] = {"bool",      "Color3f",  "float",   "S_Image", "int",    "S_NodePtr",
                                    "Rotation",  "S_String", "double",  "Vec2f",   "Vec3f",  "M_Bool",
                                    "M_Color3f", "M_Float",  "M_Image", "M_Int",   "M_Node", "M_Rotation",
                                    "M_String",  "M_Double", "M_Vec2f", "M_Vec3f", "void"};

// Matches the M_ entries of kTypeNames, so the range must move with the table.
bool isListTypeCode(int code) {
  return code >= 11 && code <= 21;
}

}  // namespace

const char* scriptTypeName(int code) {
  return code >= 0 && code < 23 ? kTypeNames[code] : "void";
}

const char* functionTypeName(int code) {
  if (code == 5) return "NodePtr";
  if (code == 7) return "String";
  return scriptTypeName(code);
}

void appendScriptNumber(String& out, double value) {
  // With the precision clamped to 9, the longest double takes a sign, 309 digits, a point and 9
  // decimals, 320 characters, so it fits; "0" covers a failed conversion.
  char text[400];
  int precision = g_numberPrecision < 0 ? 0 : g_numberPrecision > 9 ? 9 : g_numberPrecision;
  int n = std::snprintf(text, sizeof text, "%.*f", precision, value);
  if (n < 0 || n >= int(sizeof text)) {
    out += "0";
    return;
  }
  n = trimNumberText(text, n);
  out.append(text, unsigned(n));
}

void Function::writeSignature(String& out) const {
  if (g_ecmaScriptOutput) {
    out += "function ";
    out += functionName;
    out += "(";
    for (int i = 0; i < parameterCount; ++i) {
      if (i) out += ", ";
      out += locals[unsigned(i)]->name;
    }
    out += ")";
    return;
  }
  out += functionTypeName(returnType);
  out += " ";
  out += functionName;
  out += "(";
  // Parameters come first in locals, so the count stops before the body locals.
  for (int i = 0; i < parameterCount; ++i) {
    const L_Variable& parameter = *locals[unsigned(i)];
    if (i) out += ", ";
    out += functionTypeName(parameter.parameterTypeCode());
    if (isListTypeCode(parameter.parameterTypeCode())) out += "&";
    out += " ";
    out += parameter.name;
  }
  out += ")";
}

String Function::signatureText() const {
  String text;
  writeSignature(text);
  return text;
}

void Function::writeVrml(String& out, int) {
  if (!compiled) {
    out += definition;
    out += "\n";
    return;
  }
  writeSignature(out);
  out += "{\n";
  const auto writeLine = layerOperation(g_layerOperations.writeFunctionCodeLine);
  for (const auto& line : lines) writeLine(*this, *line, out);
  out += "}\n";
}

void Function::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  // The move must come first, because leaving the list gives up its Ptr to this function, which
  // may be the last one.
  moveFunctionIntoExportScript(*this);
  leaveParentList(parentList, parentIndex);
}

// Words and lines stay in place; writeVrml looks only at the flag.
void Function::clearCompiled() {
  compiled = false;
  entry = nullptr;
}

void Function::releaseCompiledWords() {
  clearCompiled();
  words.clear();
  lines.clear();
  calls.clear();
}

namespace {

String readIdentifier(const String& text, int& pos) {
  skipScriptWhitespace(text, pos);
  int start = pos;
  skipIdentifierChars(text, pos);
  return text.substring(start, unsigned(pos - start));
}

bool acceptChar(const String& text, int& pos, char c) {
  skipScriptWhitespace(text, pos);
  if (pos >= text.length() || text.text()[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

FunctionHead Function::head() const {
  FunctionHead head;
  int pos = 0;
  head.returnType = readIdentifier(definition, pos);
  head.name = readIdentifier(definition, pos);
  if (!acceptChar(definition, pos, '(')) return head;
  // For "float f(M_Float& a, int b)" this yields a as a list and b as a plain parameter. Commas
  // are optional, and an empty type or name ends the loop, so a definition cut short cannot keep
  // it running.
  while (!acceptChar(definition, pos, ')')) {
    FunctionHead::Parameter parameter;
    parameter.type = readIdentifier(definition, pos);
    acceptChar(definition, pos, '&');
    parameter.name = readIdentifier(definition, pos);
    if (parameter.type.length() == 0 || parameter.name.length() == 0) break;
    parameter.isList = parameter.type.text()[0] == 'M' && parameter.type.text()[1] == '_';
    head.parameters.push_back(parameter);
    acceptChar(definition, pos, ',');
  }
  return head;
}
