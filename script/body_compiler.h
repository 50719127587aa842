#pragma once

// What the stages of the script compiler share: the failure they throw, the
// lexer over a function's text, the name tables and the body compiler, whose
// members are defined by stage (compile_declarations, compile_statements,
// compile_expressions, compile_calls, compile_access; the machine code each
// stage emits is in the file of the same name ending in _x64).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/string.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "script/code_buffer.h"
#include "script/compiler.h"
#include "script/words.h"
#include "script/x64_templates.h"

namespace script_compiler {

// Thrown inside the compiler; compileAllScripts turns it into a ScriptCompileError.
struct CompileFailure {
  const char* message;
  int pos;
};

// Thrown when a body compiled without a frame of NodePtr and String slots
// turns out to need one; the body is compiled again with it.
struct NeedsRefFrame {};

inline bool isIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

inline bool isNumberType(int t) {
  return t == ST_Float || t == ST_Int || t == ST_Double;
}
inline bool hasStepCode(int t) {
  return t == ST_Bool || t == ST_Int || t == ST_Float || t == ST_Double;
}
inline bool isRefType(int t) {
  return t == ST_NodePtr || t == ST_String;
}
inline bool isRefList(int listType) {
  return listType == ST_M_Node || listType == ST_M_String;
}
// Lists whose elements routines read and store (the others' code is inline).
inline bool hasRoutineElements(int listType) {
  return isRefList(listType) || listType == ST_M_Bool;
}
inline bool hasElementCode(int listType) {
  return listType == ST_M_Color3f || listType == ST_M_Float || listType == ST_M_Int ||
         listType == ST_M_Rotation || listType == ST_M_Double || listType == ST_M_Vec2f ||
         listType == ST_M_Vec3f;
}

// The text, the position and the lexical routines shared by every compile routine.
class Lexer {
 public:
  explicit Lexer(const String& text) : text_(text) {}

  const String& text() const { return text_; }
  bool atEnd() const { return pos >= text_.length(); }
  char peek(int ahead = 0) const {
    unsigned p = unsigned(pos) + unsigned(ahead);
    return p < unsigned(text_.length()) ? text_.text()[p] : '\0';
  }
  [[noreturn]] void fail(const char* message) const { throw CompileFailure{message, pos}; }
  void require(char c, const char* message) {
    skip();
    if (atEnd()) fail("the text ends too early");
    if (peek() != c) fail(message);
    ++pos;
  }
  void skip() {  // blanks, control characters and "//" comments
    while (!atEnd()) {
      char c = peek();
      if (static_cast<unsigned char>(c) <= ' ')
        ++pos;
      else if (c == '/' && peek(1) == '/')
        while (!atEnd() && peek() != '\n') ++pos;
      else
        break;
    }
  }
  void skipInLine() {
    while (!atEnd() && peek() != '\n' && static_cast<unsigned char>(peek()) <= ' ') ++pos;
  }
  // The name at the position, viewed in the text: no copy is made, so looking a name up costs no
  // allocation. The view lives as long as the text.
  std::string_view name() {
    skip();
    int start = pos;
    while (!atEnd() && isIdentChar(peek())) ++pos;
    return {text_.text() + start, std::size_t(pos - start)};
  }
  // The name at the position as a String of its own, for names that are kept.
  String identifier() {
    const std::string_view word = name();
    return text_.substring(int(word.data() - text_.text()), unsigned(word.size()));
  }
  bool keyword(const char* word) { return matchKeyword(text_, pos, word); }

  int pos = 0;

 private:
  const String& text_;
};

// A run of code compiled out of place (a loop condition or increment) and put back later.
struct CodeSnippet {
  std::vector<unsigned char> bytes;
  std::vector<Local2ndCompile> locals;
  std::vector<ConstData> constants;
  std::vector<ACall> calls;
  int valueDepthChange = 0;
  int pending = 0;  // the top value's register at the end of the code
};

// The global script variables by name, the last of a name winning.
using GlobalNames = std::unordered_map<std::string, G_Variable*>;
// The named nodes a script can reach, by DEF name, the first of a name found winning.
// The named nodes by name; the keys view the nodes' own names, which stay while a compile runs.
using NodeNames = std::unordered_map<std::string_view, Node*>;

inline ScriptCode& sc() {
  return g_scriptCode();
}
// The code position; a top value still in a register is written first, so
// the position is where the next code really starts.
inline int codeCount() {
  x64::flush();
  return sc().code.count();
}

class BodyCompiler {
 public:
  BodyCompiler(Function& fn, const std::vector<Function*>& functions, const GlobalNames& globals,
               const NodeNames& nodes, bool refFrame)
      : fn_(fn),
        functions_(functions),
        globals_(globals),
        nodes_(nodes),
        lex_(fn.definition),
        refFrame_(refFrame) {}

  void compileBody();

 private:
  using Lines = std::vector<Ptr<CodeLine>>;

  template <class W, class... Args>
  void word(Args&&... args) {
    fn_.words.push_back(std::make_unique<W>(std::forward<Args>(args)...));
  }
  void fixed(WordKind kind) { word<FixedWord>(kind); }
  int lastWordKind() const { return fn_.words.empty() ? 0 : fn_.words.back()->kind(); }

  // statements
  void compileLines(Lines& lines, CodeLine* owner);
  // A statement; the temporaries it held are released after it.
  void compileStatement(Lines& lines, CodeLine& line);
  void compileStatementForm(Lines& lines, CodeLine& line);
  void openRefFrame();
  void emitReturn();
  // The statement holds a temporary NodePtr or String.
  void held() {
    holds_ = true;
    usesRefs_ = true;
  }
  int refSlot(const x64::Var& var) const { return refSlotOf_[unsigned(var.index)]; }
  void endStatement();
  void compileBlock(CodeLine& line);
  void expectBlockOpen();
  void compileIf(Lines& lines, CodeLine& line);
  void compileWhile(CodeLine& line);
  void compileFor(Lines& lines, CodeLine& line);
  void compileDo(Lines& lines, CodeLine& line);
  void compileLoopJump(bool isBreak);
  void compileReturn();
  bool compileDeclaration();
  void compileStepStatement(int delta);
  // A variable named in the text: a local's frame slot or a global's fixed
  // address. Stores into globals convert between number types.
  struct Named {
    x64::Var var;
    int type;
  };
  static Named named(const L_Variable& local) { return {x64::localVar(local.index), local.typeCode()}; }
  static Named named(G_Variable& global) {
    return {x64::fixedVar(global.valueStorage()), global.scriptType()};
  }
  void compileWrite(const Named& variable);
  void compileListWrite(x64::Var list, int listType);
  int compileRefRead(const Named& variable);
  void compileRefWrite(const Named& variable);
  void requireAssignment(const char* message);
  void compileLengthMember();
  void compileCondition();
  void finishLoop(std::size_t breaks, std::size_t continues, int breakTarget, int continueTarget);
  // Where out-of-place code starts: the code count and the fixup counts.
  struct SnippetMark {
    int code;
    std::size_t locals, constants, calls;
  };
  SnippetMark mark() {
    return {codeCount(), sc().local2ndCompiles.size(), sc().constData.size(), fn_.calls.size()};
  }
  CodeSnippet captureSince(const SnippetMark& from);
  void compileForStatements(Lines& lines, char end);
  // After a loop head: the block, entered through a jump to the loop's test.
  // Returns the jump (to patch) and sets bodyStart.
  int compileLoopBody(CodeLine& line, int& bodyStart);
  void replay(const CodeSnippet& snippet);
  void emitPostSteps();

  // expressions
  int compileChain(int expected);
  int compileExpression(int expected);
  int compileOperand(int expected);
  int compileOperator(int left);
  int compileProductTail(int type);
  int applyMultiply(int left, int right);
  int applyDivide(int left, int right);
  int applyAddSub(bool add, int left, int right);
  int compileNumberLiteral(int expected);
  int compileConstructor(WordKind kind, int components, int type);
  bool compileBuiltin(std::string_view name, int& type);
  int compileRead(const Named& variable);
  int compileMember(int type, x64::Var var);
  int compileListRead(x64::Var list, int listType);
  int compileElementMember(int listType);
  int compileIndex();
  int compileCall(Function& callee);
  void pushArguments(Function& callee);

  static bool sameName(const String& name, std::string_view other) {
    return std::string_view(name.text(), std::size_t(name.length())) == other;
  }
  const L_Variable* findLocal(std::string_view name) const {
    for (auto it = fn_.locals.rbegin(); it != fn_.locals.rend(); ++it)
      if (sameName((*it)->name, name)) return it->get();
    return nullptr;
  }
  Node* findNode(std::string_view name) const {
    auto found = nodes_.find(name);
    return found == nodes_.end() ? nullptr : found->second;
  }
  // The name as a String shared by every word of this function that names it: a field name
  // repeated over the lines is stored once.
  String keptName(std::string_view name);
  // After a node's name: ".field"; its word is appended.
  Field& compileFieldName(Node& node);
  bool compileNodeCall(Node& node);
  void compileFieldWrite(Field& field);
  int compileFieldRead(Field& field);

  G_Variable* findGlobal(std::string_view name) const {
    if (globals_.empty()) return nullptr;
    auto found = globals_.find(std::string(name));
    return found == globals_.end() ? nullptr : found->second;
  }
  Function* findFunction(std::string_view name) const {
    for (auto it = functions_.rbegin(); it != functions_.rend(); ++it)
      if (sameName((*it)->functionName, name)) return *it;
    return nullptr;
  }

  Function& fn_;
  const std::vector<Function*>& functions_;
  const GlobalNames& globals_;
  const NodeNames& nodes_;
  std::vector<String> keptNames_;
  Lexer lex_;
  std::vector<int> breakJumps_;
  std::vector<int> continueJumps_;
  int loopDepth_ = 0;
  // Variables read with a postfix ++ or --: stepped after the statement.
  std::vector<Named> postIncrements_;
  std::vector<Named> postDecrements_;
  // The frame of NodePtr and String slots: whether the body opens one, whether
  // it needs one, the slot of each local (-1: not such a local) and the count.
  bool refFrame_;
  bool usesRefs_ = false;
  bool holds_ = false;
  int refSlotCountPosition_ = -1;
  int refSlots_ = 0;
  std::vector<int> refSlotOf_;
};

// The script type a type word names (a parameter's, a return's), or -1.
int typeOfWord(const String& word);
// Reads a function's head from the lexer's position up to its body.
void parseHead(Function& fn, Lexer& lex);

}  // namespace script_compiler
