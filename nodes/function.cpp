#include "nodes/function.h"

#include "core/scene_text.h"

void Function::writeVrml(String& out, int) {
  out += definition;
  out += "\n";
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
