#include "sceneio/script_declarations.h"

#include "core/global_lists.h"
#include "core/scene_text.h"
#include "core/unsupported_operation.h"
#include "nodes/build.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "sceneio/read_node.h"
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

}  // namespace

Node* readScriptDeclaration(const String& typeWord, const String& text, int& pos) {
  int start = pos - typeWord.length();
  String name = readScriptName(text, pos);
  skipScriptWhitespace(text, pos);
  // A global variable: its node class belongs to the script compiler.
  if (atEnd(text, pos) || byteAt(text, pos) != '(') throw UnsupportedOperation{};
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

// The reader has taken the word "void" and the blanks after it.
void Build::readMemberFunction(const String& text, int& pos, Node*) {
  const int nameStart = pos;
  const String name = readScriptName(text, pos);
  FD<Ptr<Node>, Single>* setup = setupField();
  if (!name.equals(String("setup")) || !setup) throw UnsupportedOperation{};
  skipScriptWhitespace(text, pos);
  if (atEnd(text, pos)) throwText(text);
  if (byteAt(text, pos) != '(') throw static_cast<Node*>(this);
  skipParametersAndBody(name, text, pos);
  Ptr<MemberFunction> function = new MemberFunction();
  function->functionName = name;
  function->definition = String("void ") + text.substring(nameStart, unsigned(pos - nameStart));
  setup->value = function.get();
  appendScriptMemberFunction(function);
}
