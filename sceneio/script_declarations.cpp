#include "sceneio/script_declarations.h"

#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/scene_text.h"
#include "core/unsupported_operation.h"
#include "nodes/build.h"
#include "nodes/event_utilities.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "nodes/sensors.h"
#include "sceneio/read_node.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/text_position.h"

namespace {

// The position after the string literal whose opening quote is before pos.
int afterStringLiteral(const String& text, int pos) {
  const char* s = text.text();
  int n = text.length();
  for (; pos < n && s[pos] != '"'; ++pos)
    if (s[pos] == '\\') ++pos;
  if (pos >= n) throwText(text);
  return pos + 1;
}

// The position after the comment whose opening '/' is before pos.
int afterComment(const String& text, int pos) {
  const char* s = text.text();
  int n = text.length();
  if (s[pos] == '/') {
    while (pos < n && s[pos] != '\n') ++pos;
    return pos;
  }
  // pos is on the '*' that opens the comment, which cannot also close it.
  for (pos += 2; pos < n; ++pos)
    if (s[pos - 1] == '*' && s[pos] == '/') return pos + 1;
  throwText(text);
}

// The position after the bracket that closes the one at pos.
int afterBracketed(const String& text, int pos, char open, char close) {
  const char* s = text.text();
  int n = text.length();
  int depth = 0;
  while (pos < n) {
    char c = s[pos++];
    if (c == '"')
      pos = afterStringLiteral(text, pos);
    else if (c == '/' && (s[pos] == '/' || s[pos] == '*'))
      pos = afterComment(text, pos);
    else if (c == open)
      ++depth;
    else if (c == close && --depth == 0)
      return pos;
  }
  throwText(text);
}

String readScriptName(const String& text, int& pos) {
  skipScriptWhitespace(text, pos);
  int start = pos;
  skipIdentifierChars(text, pos);
  return text.substring(start, unsigned(pos - start));
}

// From the parameter list's '(' at pos to the end of the braced body: the
// position after the body.
void skipParametersAndBody(const String& name, const String& text, int& pos) {
  pos = afterBracketed(text, pos, '(', ')');
  skipScriptWhitespace(text, pos);
  if (atEnd(text, pos)) throwText(text);
  if (byteAt(text, pos) != '{') throw SceneReadError{String("the script function ") + name + " has no body"};
  pos = afterBracketed(text, pos, '{', '}');
}

// The definition that starts at start becomes the function's, and the
// function joins the scene's script functions.
void takeDefinition(Function& function, const String& name, const String& text, int start, int& pos) {
  skipParametersAndBody(name, text, pos);
  function.functionName = name;
  function.definition = text.substring(start, unsigned(pos - start));
  appendScriptFunction(&function);
}

// A global variable's declaration from its name on; start is at its type word.
// The variable joins the DEF table under its name and the scene's variables.
Node* readGlobalVariable(const String& typeWord, const String& text, int start, int& pos) {
  int type = scriptTypeOfDeclarationWord(typeWord);
  if (type < 0) throw SceneReadError{String("\"") + typeWord + "\" declares no script variable"};
  Ptr<G_Variable> variable = newGlobalVariable(type);
  pos = start + typeWord.length();
  try {
    variable->readDeclaration(text, pos, false);
    int end = pos;
    skipScriptWhitespace(text, pos);
    if (atEnd(text, pos) || byteAt(text, pos) != ';')
      throw ScriptDeclarationError{String("expected ';'"), end};
    ++pos;
  } catch (const ScriptDeclarationError& error) {
    pos = error.pos;  // the reader reports the line of the fault
    throw SceneReadError{String("the declaration of the script variable \"") + variable->name +
                         "\": " + error.message};
  }
  rememberReadNode(variable.get());
  appendScriptVariable(variable);
  return variable.get();
}

}  // namespace

Node* readScriptDeclaration(const String& typeWord, const String& text, int& pos) {
  int start = pos - typeWord.length();
  String name = readScriptName(text, pos);
  skipScriptWhitespace(text, pos);
  if (atEnd(text, pos) || byteAt(text, pos) != '(') return readGlobalVariable(typeWord, text, start, pos);
  Ptr<Function> function = new Function();
  takeDefinition(*function, name, text, start, pos);
  return function.get();  // the script function list holds it
}

void readFunctionCode(Node* node, const String& text, int& pos) {
  auto* function = dynamic_cast<Function*>(node);
  if (!function) throw node;
  int start = pos;
  readScriptName(text, pos);  // the return type word
  String name = readScriptName(text, pos);
  skipScriptWhitespace(text, pos);
  if (atEnd(text, pos)) throwText(text);
  if (byteAt(text, pos) != '(') throw node;
  takeDefinition(*function, name, text, start, pos);
  skipScriptWhitespace(text, pos);
  if (atEnd(text, pos)) throwText(text);
  if (byteAt(text, pos) != '}') throw node;
  ++pos;
}

bool readEventHandler(const char* handlerName, FD<Ptr<Node>, Single>& field, const String& text, int& pos) {
  const int nameStart = pos;
  int end = pos;
  const String name = readScriptName(text, end);
  if (!name.equals(String(handlerName))) return false;
  skipScriptWhitespace(text, end);
  if (atEnd(text, end)) throwText(text);
  if (byteAt(text, end) != '(')
    throw SceneReadError{String("the script handler ") + name + " has no parameter list"};
  skipParametersAndBody(name, text, end);
  // Nothing is kept before the whole function has been read: a fault leaves
  // the field and the function list as they were.
  Ptr<MemberFunction> function = new MemberFunction();
  function->functionName = name;
  function->returnType = 22;
  function->definition = String("void ") + text.substring(nameStart, unsigned(end - nameStart));
  field.value = function.get();  // not set: the handler's binding is the runtime's
  appendScriptMemberFunction(function);
  pos = end;
  return true;
}

void refuseEventHandler(const Node& node, const char* handlerNames, const String& text, int pos) {
  const String name = readScriptName(text, pos);
  const int type = node.typeId();
  const String typeName =
      unsigned(type) < unsigned(nodeTypeNames.count) ? nodeTypeNames.data[type] : String("a node");
  throw SceneReadError{String("\"") + name + "\" is no script handler of " + typeName + " (" + handlerNames +
                       ")"};
}

// The reader has taken the word "void" and the blanks after it.
void readBuildMemberFunction(Build& build, const String& text, int& pos, Node*) {
  FD<Ptr<Node>, Single>* setup = build.setupField();
  if (!setup) throw UnsupportedOperation{};
  if (!readEventHandler("setup", *setup, text, pos)) refuseEventHandler(build, "setup", text, pos);
}

// The sensors' handlers are read here rather than by overrides of
// Node::readMemberFunction, so the sensor classes keep no reference to the
// reader above their layer.
void readNodeMemberFunction(Node& node, const String& text, int& pos) {
  if (auto* clock = dynamic_cast<TimeSensor*>(&node)) {
    if (!readEventHandler("on_fraction_changed", clock->on_fraction_changed, text, pos))
      refuseEventHandler(node, "on_fraction_changed", text, pos);
  } else if (auto* touch = dynamic_cast<TouchSensor*>(&node)) {
    if (!readEventHandler("onTouchTime", touch->onTouchTime, text, pos))
      refuseEventHandler(node, "onTouchTime", text, pos);
  } else if (auto* mobility = dynamic_cast<Mobility*>(&node)) {
    if (!readEventHandler("onRot", mobility->onRot, text, pos) &&
        !readEventHandler("onTran", mobility->onTran, text, pos))
      refuseEventHandler(node, "onRot, onTran", text, pos);
  } else {
    node.readMemberFunction(text, pos, &node);
  }
}
