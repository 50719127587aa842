#pragma once

// Function: one script function of the open scene. A function keeps the text
// it was read or edited with (return type word, name, parameters and braced
// body). The script compiler fills in the rest: the words it recognised, the
// statement lines, the locals and frame sizes, and the offset and entry of its
// machine code. A compiled function prints itself back from its words; one
// that is not compiled writes its text back unchanged.

#include <memory>
#include <vector>

#include "core/node.h"
#include "core/ptr.h"
#include "core/string.h"
#include "nodes/node_class.h"
#include "nodes/node_state.h"


// A script type's word by type code (22: "void").
const char* scriptTypeName(int code);
// The same as function text spells it: "NodePtr" and "String" without "S_".
const char* functionTypeName(int code);
// A number as script text: the shared number format, then trimmed.
void appendScriptNumber(String& out, double value);

// One recognised token of a compiled body; it prints itself in either dialect.
class Word {
 public:
  virtual ~Word() = default;
  virtual void writeText(String& out) const = 0;
  // 0xRRGGBB, for the scene tree's syntax colouring.
  virtual int syntaxColour() const = 0;
  // The word's class (the script compiler's WordKind).
  virtual int kind() const = 0;
};

// A parameter or body local of a Function: its slot in the machine-stack frame.
class L_Variable {
 public:
  L_Variable(const String& name, int index, int typeCode) : name(name), index(index), typeCode_(typeCode) {}
  virtual ~L_Variable() = default;
  int typeCode() const { return typeCode_; }
  // The type a caller's argument must have (the same code).
  int parameterTypeCode() const { return typeCode_; }

  String name;
  int index;

 private:
  int typeCode_;
};

class Function;

// A call of another Function from this one's code: the callee and the code
// position of the call sequence's first 32-bit field.
struct ACall {
  Function* callee;
  int position;
};

// One statement line of a compiled body with the lines of the block it opens. A line is a node so that
// the scene tree lists it under its function's row, nested lines under the line that opens their
// block; its words are the range [firstWord, endWord) of its function's words.
class Function;
class CodeLine : public NodeClass<CodeLine, Node, NodeTypeId::CodeLine, 0> {
 public:
  // Composes the line's words, out of the function's words, as the scene tree's row text in their
  // syntax colours, whose characters start at x.
  void drawRow(const Function& function, int x) const;

  std::vector<Ptr<CodeLine>> lines;
  int codeOffset = 0;
  int codeEnd = 0;
  int firstWord = 0;
  int endWord = 0;
  // The "while (condition)" that closes a do block: ends like a statement.
  bool closesDo = false;
};

// The code line whose text the user retypes in the scene tree: while its function's text is rebuilt
// for the new compile, the line prints the typed text in place of its words.
struct ScriptRowEdit {
  const CodeLine* line = nullptr;  // also spelt g_editedScriptNode
  String text;
};
extern ScriptRowEdit g_scriptRowEdit;
inline auto& g_editedScriptNode = g_scriptRowEdit.line;

// A function's head as its definition gives it: the script type words, the
// names, and for each parameter whether its type is a list (an M_ type, passed
// by reference).
struct FunctionHead {
  struct Parameter {
    String type;
    String name;
    bool isList = false;
  };
  String returnType;
  String name;
  std::vector<Parameter> parameters;
};

class Function : public NodeClass<Function, Node, NodeTypeId::Function, 0> {
 public:
  // Appends the function: printed from its words while it is compiled, else
  // its text as read or edited; then a line feed.
  void writeVrml(String& out, int passThrough) override;
  // In an export's copy the function moves into the export's Script, which
  // writes it as ECMAScript (one not compiled is left out with a log line).
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  // The head read from the definition; what it cannot read stays empty.
  FunctionHead head() const;
  // Composes the head as the scene tree's coloured row text, whose characters
  // start at x.
  void drawSignatureRow(int x);

  // The head as script text (return type, name, typed parameters, '&' after
  // list types), or in ECMAScript "function", the name and parameter names.
  void writeSignature(String& out) const;
  String signatureText() const;
  // Appends one line with its terminator and its child lines (defined with
  // the script compiler, which knows the words: script/function_text.cpp).
  // In ECMAScript, an operand of a rotation product or vector sum that has no
  // ECMAScript form throws a ModelError naming the function and the line.
  void writeCodeLine(const CodeLine& line, String& out) const;
  // The line being retyped (g_editedScriptNode): the typed text in place of its words.
  void writeRetypedLine(const CodeLine& line, String& out) const;
  // The braced lines of the block the line opens; nothing when it opens none.
  void writeBlockLines(const CodeLine& line, String& out) const;
  // Forgets everything the compiler recorded; the function is then written
  // from its text again.
  void clearCompiled();
  // Also drops the compiled words and lines. A word holds the node it names, so a function whose
  // words name an ancestor of the function keeps that ancestor alive: a scene compiled only for a
  // while (an export's copy) lets go of its nodes this way when it ends.
  void releaseCompiledWords();

  // The function's name, as its definition gives it.
  String functionName;
  // The whole definition, from the return type word to the body's closing brace.
  String definition;

  // --- filled by the script compiler ---
  bool compiled = false;
  std::vector<std::unique_ptr<Word>> words;
  std::vector<std::unique_ptr<L_Variable>> locals;  // parameters first
  // Per local: its byte size while the body compiles, then its displacement
  // from the stack pointer at entry.
  std::vector<int> localOffsets;
  int argBytes = 0;    // parameters plus body locals: released by the caller
  int frameBytes = 0;  // body locals alone: reserved by the caller
  int returnType = 0;  // a script type code, 22 for void
  int parameterCount = 0;
  int bodyStart = 0;
  std::vector<ACall> calls;
  std::vector<Ptr<CodeLine>> lines;
  int codeOffset = 0;
  void* entry = nullptr;
  // The compile that produced entry: a later compile replaces the code.
  int codeGeneration = 0;
};

// A member function of a node (a build's "setup", a node's event handlers): a Function that belongs
// to its node instead of the scene's list of script functions.
class MemberFunction : public Function {
 public:
  static constexpr int classTypeId = int(NodeTypeId::MemberFunction);
  int typeId() const override { return classTypeId; }
};
