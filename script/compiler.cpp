#include "script/compiler.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/editor_hooks.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/scene_text.h"
#include "model/art.h"
#include "nodes/build.h"
#include "nodes/cp_morpher.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "script/code_buffer.h"
#include "script/script_entry.h"
#include "script/script_refs.h"
#include "script/script_routines.h"
#include "script/words.h"
#include "script/x64_templates.h"

namespace {

// Thrown inside the compiler; compileAllScripts turns it into a ScriptCompileError.
struct CompileFailure {
  const char* message;
  int pos;
};

// Thrown when a body compiled without a frame of NodePtr and String slots
// turns out to need one; the body is compiled again with it.
struct NeedsRefFrame {};

bool isIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

const char* const kParameterWords[][2] = {
    {"bool", nullptr},      {"Color3f", nullptr},    {"float", nullptr},    {"Image", nullptr},
    {"int", nullptr},       {"NodePtr", nullptr},    {"Rotation", nullptr}, {"String", nullptr},
    {"double", nullptr},    {"Vec2f", nullptr},      {"Vec3f", nullptr},    {"M_Bool", "M_bool"},
    {"M_Color3f", nullptr}, {"M_Float", "M_float"},  {"M_Image", nullptr},  {"M_Int", nullptr},
    {"M_Node", nullptr},    {"M_Rotation", nullptr}, {"M_String", nullptr}, {"M_Double", nullptr},
    {"M_Vec2f", nullptr},   {"M_Vec3f", nullptr},    {"void", nullptr}};

int typeOfWord(const String& word) {
  for (int t = 0; t < 23; ++t)
    if (word.equals(String(kParameterWords[t][0])) ||
        (kParameterWords[t][1] && word.equals(String(kParameterWords[t][1]))))
      return t;
  return -1;
}

bool isNumberType(int t) {
  return t == ST_Float || t == ST_Int || t == ST_Double;
}
bool hasStepCode(int t) {
  return t == ST_Bool || t == ST_Int || t == ST_Float || t == ST_Double;
}
bool isRefType(int t) {
  return t == ST_NodePtr || t == ST_String;
}
bool isRefList(int listType) {
  return listType == ST_M_Node || listType == ST_M_String;
}
// Lists whose elements routines read and store (the others' code is inline).
bool hasRoutineElements(int listType) {
  return isRefList(listType) || listType == ST_M_Bool;
}
bool hasElementCode(int listType) {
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
  String identifier() {
    skip();
    int start = pos;
    while (!atEnd() && isIdentChar(peek())) ++pos;
    return text_.substring(start, unsigned(pos - start));
  }
  bool keyword(const char* word) { return matchKeyword(text_, pos, word); }

  int pos = 0;

 private:
  const String& text_;
};

int lineOf(const String& text, int pos) {
  int line = 1;
  for (int i = 0; i < pos && i < text.length(); ++i)
    if (text.text()[i] == '\n') ++line;
  return line;
}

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
using NodeNames = std::unordered_map<std::string, Node*>;

// The nodes under root (through node and node-list fields) that have names.
NodeNames namedNodes(Node* root) {
  NodeNames names;
  std::unordered_set<Node*> seen;
  std::vector<Node*> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    if (!node || !seen.insert(node).second) continue;
    if (node->name.length() > 0) names.emplace(node->name.text(), node);
    for (int i = 0; i < node->fieldCount(); ++i) {
      Field* field = node->field(i);
      if (!field) continue;
      if (field->typeCode() == SFNode) {
        pending.push_back(static_cast<FD<Ptr<Node>, Single>*>(field)->value.get());
      } else if (field->typeCode() == MFNode) {
        const M_<Ptr<Node>>& list = static_cast<FD<Ptr<Node>, Multiple>*>(field)->value;
        for (int k = list.count - 1; k >= 0; --k) pending.push_back(list[unsigned(k)].get());
      }
    }
  }
  return names;
}

// The field of the node named by an event name: the exact name, else without
// a leading "set_", else without a trailing "_changed".
int fieldIndexByEvent(Node& node, const String& name) {
  M_<Properties>& properties = node.properties();
  int n = std::min(node.fieldCount(), properties.count);
  auto find = [&](const std::string& wanted) {
    for (int i = 0; i < n; ++i)
      if (wanted == properties[unsigned(i)].name.text()) return i;
    return -1;
  };
  std::string text = name.text();
  int index = find(text);
  if (index < 0 && text.starts_with("set_")) index = find(text.substr(4));
  if (index < 0 && text.ends_with("_changed")) index = find(text.substr(0, text.size() - 8));
  return index;
}

GlobalNames globalVariableNames() {
  GlobalNames names;
  for (const Ptr<G_Variable>& variable : scriptVariables)
    if (variable && variable->name.length() > 0) names[variable->name.text()] = variable.get();
  return names;
}

ScriptCode& sc() {
  return g_scriptCode();
}
// The code position; a top value still in a register is written first, so
// the position is where the next code really starts.
int codeCount() {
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
  using Lines = std::vector<std::unique_ptr<CodeLine>>;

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
  bool compileBuiltin(const String& name, int& type);
  int compileRead(const Named& variable);
  int compileMember(int type, x64::Var var);
  int compileListRead(x64::Var list, int listType);
  int compileElementMember(int listType);
  int compileIndex();
  int compileCall(Function& callee);
  void pushArguments(Function& callee);

  const L_Variable* findLocal(const String& name) const {
    for (auto it = fn_.locals.rbegin(); it != fn_.locals.rend(); ++it)
      if ((*it)->name.equals(name)) return it->get();
    return nullptr;
  }
  Node* findNode(const String& name) const {
    auto found = nodes_.find(name.text());
    return found == nodes_.end() ? nullptr : found->second;
  }
  // After a node's name: ".field"; its word is appended.
  Field& compileFieldName(Node& node);
  bool compileNodeCall(Node& node);
  void compileFieldWrite(Field& field);
  int compileFieldRead(Field& field);

  G_Variable* findGlobal(const String& name) const {
    auto found = globals_.find(name.text());
    return found == globals_.end() ? nullptr : found->second;
  }
  Function* findFunction(const String& name) const {
    for (auto it = functions_.rbegin(); it != functions_.rend(); ++it)
      if ((*it)->functionName.equals(name)) return *it;
    return nullptr;
  }

  Function& fn_;
  const std::vector<Function*>& functions_;
  const GlobalNames& globals_;
  const NodeNames& nodes_;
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

// --- statements ---

void BodyCompiler::compileBody() {
  sc().local2ndCompiles.clear();
  x64::resetValueDepth();
  fn_.codeOffset = codeCount();
  refSlotOf_.assign(fn_.locals.size(), -1);
  if (refFrame_) openRefFrame();
  lex_.pos = fn_.bodyStart;
  compileLines(fn_.lines, nullptr);
  if (fn_.returnType != ST_Void) x64::fail(SE_NoReturnValue);
  emitReturn();
  if (usesRefs_ && !refFrame_) throw NeedsRefFrame{};
  if (refFrame_) x64::patchRefSlotCount(refSlotCountPosition_, refSlots_);
  resolveLocals(fn_);
  if (fn_.argBytes > kMaxFrameBytes) lex_.fail("the function's locals take too much room");
  lex_.skip();
  if (!lex_.atEnd()) lex_.fail("text follows the function's closing brace");
}

// The slots of the NodePtr and String parameters take the caller's values.
void BodyCompiler::openRefFrame() {
  usesRefs_ = true;
  refSlotCountPosition_ = x64::refEnter();
  for (int i = 0; i < fn_.parameterCount; ++i) {
    int type = fn_.locals[unsigned(i)]->typeCode();
    if (!isRefType(type)) continue;
    refSlotOf_[unsigned(i)] = refSlots_++;
    x64::refInitParameter(type, refSlotOf_[unsigned(i)], i);
  }
}

void BodyCompiler::emitReturn() {
  if (refFrame_) x64::refLeave();
  x64::ret();
}

// Statements up to the '}' that closes the block (consumed with its line end).
void BodyCompiler::compileLines(Lines& lines, CodeLine*) {
  for (;;) {
    lex_.skipInLine();
    if (lex_.atEnd()) lex_.fail("the text ends before the closing '}'");
    if (lex_.peek() == '}') {
      ++lex_.pos;
      lex_.skipInLine();
      if (lex_.peek() == '\n') ++lex_.pos;
      return;
    }
    lines.push_back(std::make_unique<CodeLine>());
    CodeLine& line = *lines.back();
    line.codeOffset = codeCount();
    line.firstWord = int(fn_.words.size());
    line.endWord = line.firstWord;
    compileStatement(lines, line);
    if (x64::valueDepth() != 0) lex_.fail("internal error: the statement leaves values behind");
    if (x64::maxValueDepth() > kMaxStatementValueBytes) lex_.fail("the statement is too deeply nested");
    x64::resetValueDepth();
    bool block = line.firstWord < int(fn_.words.size()) && fn_.words[unsigned(line.firstWord)]->kind() >= 1 &&
                 fn_.words[unsigned(line.firstWord)]->kind() <= 5;
    if (!block) {
      line.codeEnd = codeCount();
      line.endWord = int(fn_.words.size());
    }
    line.text = String();
    for (int i = line.firstWord; i < line.endWord; ++i) fn_.words[unsigned(i)]->writeText(line.text);
    // A block statement has taken its closing brace and line end already.
    if (!block) endStatement();
  }
}

void BodyCompiler::endStatement() {
  lex_.skipInLine();
  if (lex_.atEnd()) lex_.fail("the text ends before the closing '}'");
  char c = lex_.peek();
  if (c == ';') {
    ++lex_.pos;
    lex_.skipInLine();
    if (lex_.peek() == '\n') ++lex_.pos;
  } else if (c == '\n') {
    ++lex_.pos;
  } else if (c != '}') {
    lex_.fail("expected ';'");
  }
}

void BodyCompiler::emitPostSteps() {
  for (const Named& v : postDecrements_) x64::step(v.var, v.type, -1);
  for (const Named& v : postIncrements_) x64::step(v.var, v.type, +1);
  postDecrements_.clear();
  postIncrements_.clear();
}

void BodyCompiler::compileStatement(Lines& lines, CodeLine& line) {
  bool outer = holds_;
  holds_ = false;
  compileStatementForm(lines, line);
  if (holds_) x64::refReleaseTemps();
  holds_ = outer;
}

void BodyCompiler::compileStatementForm(Lines& lines, CodeLine& line) {
  postIncrements_.clear();
  postDecrements_.clear();
  lex_.skipInLine();
  char c = lex_.peek();
  if (c == '\n') return;  // an empty line
  if (c == '/' && lex_.peek(1) == '/') {
    int start = lex_.pos;
    while (!lex_.atEnd() && lex_.peek() != '\n') ++lex_.pos;
    int end = lex_.pos;
    while (end > start && static_cast<unsigned char>(lex_.text().text()[end - 1]) <= ' ') --end;
    word<W_Comment>(lex_.text().substring(start, unsigned(end - start)));
    return;
  }
  if ((c == '+' && lex_.peek(1) == '+') || (c == '-' && lex_.peek(1) == '-')) {
    lex_.pos += 2;
    compileStepStatement(c == '+' ? 1 : -1);
    return;
  }
  if (lex_.keyword("if")) return compileIf(lines, line);
  if (lex_.keyword("while")) return compileWhile(line);
  if (lex_.keyword("for")) return compileFor(lines, line);
  if (lex_.keyword("do")) return compileDo(lines, line);
  if (lex_.keyword("break")) return compileLoopJump(true);
  if (lex_.keyword("continue")) return compileLoopJump(false);
  if (lex_.keyword("return")) return compileReturn();
  if (compileDeclaration()) return emitPostSteps();
  String name = lex_.identifier();
  if (name.length() == 0) lex_.fail("a statement cannot start here");
  if (const L_Variable* local = findLocal(name)) {
    word<W_Local>(&fn_, local->index);
    compileWrite(named(*local));
  } else if (G_Variable* global = findGlobal(name)) {
    word<W_Global>(global);
    compileWrite(named(*global));
  } else if (Function* callee = findFunction(name)) {
    int type = compileCall(*callee);
    if (type != ST_Void) x64::dropValue(valueSlotBytes(type));
  } else if (Node* node = findNode(name)) {
    if (!compileNodeCall(*node)) compileFieldWrite(compileFieldName(*node));
  } else {
    lex_.fail("unknown name at the start of a statement");
  }
  emitPostSteps();
}

void BodyCompiler::compileStepStatement(int delta) {
  fixed(delta > 0 ? WordKind::PlusPlus : WordKind::MinusMinus);
  String name = lex_.identifier();
  Named variable;
  if (const L_Variable* local = findLocal(name)) {
    word<W_Local>(&fn_, local->index);
    variable = named(*local);
  } else if (G_Variable* global = findGlobal(name)) {
    word<W_Global>(global);
    variable = named(*global);
  } else {
    lex_.fail("++ and -- need a variable");
  }
  if (!hasStepCode(variable.type)) lex_.fail("++ and -- need a bool, int, float or double");
  x64::step(variable.var, variable.type, delta);
}

void BodyCompiler::expectBlockOpen() {
  lex_.skipInLine();
  if (lex_.peek() == '\n') lex_.skip();
  if (lex_.atEnd()) lex_.fail("the text ends before '{'");
  if (lex_.peek() != '{') lex_.fail("expected '{'");
  ++lex_.pos;
  lex_.skipInLine();
  if (lex_.peek() == '\n') ++lex_.pos;
}

void BodyCompiler::compileBlock(CodeLine& line) {
  compileLines(line.lines, &line);
}

void BodyCompiler::compileCondition() {
  bool outer = holds_;
  holds_ = false;
  int type = compileChain(ST_Bool);
  if (type != ST_Bool) lex_.fail("a condition must be bool");
  if (holds_) x64::refReleaseTemps();
  holds_ = outer;
}

void BodyCompiler::compileIf(Lines& lines, CodeLine& line) {
  fixed(WordKind::If);
  lex_.require('(', "expected '(' after if");
  fixed(WordKind::OpenBracket);
  compileCondition();
  lex_.require(')', "expected ')' after the condition");
  fixed(WordKind::CloseBracket);
  expectBlockOpen();
  line.endWord = int(fn_.words.size());
  int falseJump = x64::jumpIfFalse();
  line.codeEnd = codeCount();
  compileBlock(line);
  lex_.skipInLine();
  int save = lex_.pos;
  lex_.skip();
  if (!lex_.keyword("else")) {
    lex_.pos = save;
    x64::patchJump(falseJump, codeCount());
    return;
  }
  lines.push_back(std::make_unique<CodeLine>());
  CodeLine& elseLine = *lines.back();
  elseLine.codeOffset = codeCount();
  elseLine.firstWord = int(fn_.words.size());
  fixed(WordKind::Else);
  int overElse = x64::jump();
  x64::patchJump(falseJump, codeCount());
  lex_.skipInLine();
  if (lex_.keyword("if")) {
    compileIf(lines, elseLine);
  } else {
    elseLine.endWord = int(fn_.words.size());
    expectBlockOpen();
    elseLine.codeEnd = codeCount();
    compileBlock(elseLine);
  }
  for (int i = elseLine.firstWord; i < elseLine.endWord; ++i)
    fn_.words[unsigned(i)]->writeText(elseLine.text);
  x64::patchJump(overElse, codeCount());
}

CodeSnippet BodyCompiler::captureSince(const SnippetMark& from) {
  CodeSnippet snippet;
  snippet.pending = x64::detachPending();
  const unsigned char* data = sc().code.data();
  snippet.bytes.assign(data + from.code, data + sc().code.count());
  for (std::size_t i = from.locals; i < sc().local2ndCompiles.size(); ++i) {
    Local2ndCompile record = sc().local2ndCompiles[i];
    record.position -= from.code;
    snippet.locals.push_back(record);
  }
  sc().local2ndCompiles.resize(from.locals);
  for (std::size_t i = from.constants; i < sc().constData.size(); ++i) {
    ConstData record = sc().constData[i];
    record.position -= from.code;
    snippet.constants.push_back(record);
  }
  sc().constData.resize(from.constants);
  for (std::size_t i = from.calls; i < fn_.calls.size(); ++i) {
    ACall record = fn_.calls[i];
    record.position -= from.code;
    snippet.calls.push_back(record);
  }
  fn_.calls.resize(from.calls);
  snippet.valueDepthChange = x64::valueDepth();
  x64::setValueDepth(0);
  sc().code.truncate(from.code);
  return snippet;
}

void BodyCompiler::replay(const CodeSnippet& snippet) {
  int start = codeCount();
  sc().code.appendBytes(snippet.bytes.data(), int(snippet.bytes.size()));
  for (Local2ndCompile record : snippet.locals) {
    record.position += start;
    sc().local2ndCompiles.push_back(record);
  }
  for (ConstData record : snippet.constants) {
    record.position += start;
    sc().constData.push_back(record);
  }
  for (ACall record : snippet.calls) {
    record.position += start;
    fn_.calls.push_back(record);
  }
  x64::setValueDepth(x64::valueDepth() + snippet.valueDepthChange);
  x64::attachPending(snippet.pending);
}

void BodyCompiler::finishLoop(std::size_t breaks, std::size_t continues, int breakTarget,
                              int continueTarget) {
  while (breakJumps_.size() > breaks) {
    x64::patchJump(breakJumps_.back(), breakTarget);
    breakJumps_.pop_back();
  }
  while (continueJumps_.size() > continues) {
    x64::patchJump(continueJumps_.back(), continueTarget);
    continueJumps_.pop_back();
  }
  --loopDepth_;
}

int BodyCompiler::compileLoopBody(CodeLine& line, int& bodyStart) {
  expectBlockOpen();
  line.codeEnd = codeCount();
  line.endWord = int(fn_.words.size());
  int toTest = x64::jump();
  bodyStart = codeCount();
  compileBlock(line);
  return toTest;
}

void BodyCompiler::compileWhile(CodeLine& line) {
  std::size_t breaks = breakJumps_.size(), continues = continueJumps_.size();
  ++loopDepth_;
  fixed(WordKind::While);
  lex_.require('(', "expected '(' after while");
  fixed(WordKind::OpenBracket);
  SnippetMark start = mark();
  compileCondition();
  CodeSnippet condition = captureSince(start);
  lex_.require(')', "expected ')' after the condition");
  fixed(WordKind::CloseBracket);
  int bodyStart;
  int toCondition = compileLoopBody(line, bodyStart);
  int conditionStart = codeCount();
  x64::patchJump(toCondition, conditionStart);
  replay(condition);
  x64::loopBudget();
  x64::patchJump(x64::jumpIfTrue(), bodyStart);
  finishLoop(breaks, continues, codeCount(), conditionStart);
}

// The statements of a for head's first or third part, separated by ','.
void BodyCompiler::compileForStatements(Lines& lines, char end) {
  for (bool first = true;; first = false) {
    lex_.skip();
    if (lex_.peek() == end || lex_.atEnd()) return;
    if (!first) {
      if (lex_.peek() != ',') lex_.fail("expected ',' between the statements of a for head");
      ++lex_.pos;
      fixed(WordKind::Comma);
    }
    CodeLine scratch;
    compileStatement(lines, scratch);
  }
}

void BodyCompiler::compileFor(Lines& lines, CodeLine& line) {
  std::size_t breaks = breakJumps_.size(), continues = continueJumps_.size();
  fixed(WordKind::For);
  lex_.require('(', "expected '(' after for");
  fixed(WordKind::OpenBracket);
  compileForStatements(lines, ';');
  lex_.require(';', "expected ';' in the for head");
  fixed(WordKind::ForSemicolon);
  ++loopDepth_;
  SnippetMark start = mark();
  lex_.skip();
  bool hasCondition = lex_.peek() != ';';
  if (hasCondition) compileCondition();
  CodeSnippet condition = captureSince(start);
  lex_.require(';', "expected ';' after the for condition");
  fixed(WordKind::ForSemicolon);
  compileForStatements(lines, ')');
  CodeSnippet increment = captureSince(start);
  lex_.require(')', "expected ')' after the for head");
  fixed(WordKind::CloseBracket);
  int bodyStart;
  int toCondition = compileLoopBody(line, bodyStart);
  int incrementStart = codeCount();
  replay(increment);
  x64::patchJump(toCondition, codeCount());
  x64::loopBudget();
  if (hasCondition) {
    replay(condition);
    x64::patchJump(x64::jumpIfTrue(), bodyStart);
  } else {
    x64::patchJump(x64::jump(), bodyStart);
  }
  finishLoop(breaks, continues, codeCount(), incrementStart);
}

void BodyCompiler::compileDo(Lines& lines, CodeLine& line) {
  std::size_t breaks = breakJumps_.size(), continues = continueJumps_.size();
  ++loopDepth_;
  fixed(WordKind::Do);
  expectBlockOpen();
  line.codeEnd = codeCount();
  line.endWord = int(fn_.words.size());
  int bodyStart = codeCount();
  compileBlock(line);
  lines.push_back(std::make_unique<CodeLine>());
  CodeLine& whileLine = *lines.back();
  whileLine.closesDo = true;
  whileLine.codeOffset = codeCount();
  whileLine.firstWord = int(fn_.words.size());
  lex_.skip();
  if (!lex_.keyword("while")) lex_.fail("expected while after the do block");
  fixed(WordKind::While);
  lex_.require('(', "expected '(' after while");
  fixed(WordKind::OpenBracket);
  int conditionStart = codeCount();
  compileCondition();
  lex_.require(')', "expected ')' after the condition");
  fixed(WordKind::CloseBracket);
  x64::loopBudget();
  x64::patchJump(x64::jumpIfTrue(), bodyStart);
  whileLine.codeEnd = codeCount();
  whileLine.endWord = int(fn_.words.size());
  for (int i = whileLine.firstWord; i < whileLine.endWord; ++i)
    fn_.words[unsigned(i)]->writeText(whileLine.text);
  finishLoop(breaks, continues, codeCount(), conditionStart);
  endStatement();
}

void BodyCompiler::compileLoopJump(bool isBreak) {
  fixed(isBreak ? WordKind::Break : WordKind::Continue);
  if (loopDepth_ == 0) lex_.fail(isBreak ? "break outside a loop" : "continue outside a loop");
  (isBreak ? breakJumps_ : continueJumps_).push_back(x64::jump());
}

void BodyCompiler::compileReturn() {
  fixed(WordKind::ReturnVal);
  if (fn_.returnType == ST_Void) {
    emitReturn();
    return;
  }
  if (isListType(fn_.returnType) || valueSlotBytes(fn_.returnType) == 0)
    lex_.fail("this function cannot return a value");
  int type = compileChain(fn_.returnType);
  if (type != fn_.returnType) lex_.fail("the returned value has another type than the function");
  if (isRefType(type)) {
    x64::refReturn(type);  // leaves the frame
    x64::ret();
  } else {
    emitReturn();
  }
  x64::setValueDepth(0);
}

// Declaration type words: the word's type and the local's type.
struct DeclarationWord {
  const char* word;
  int wordType;
  int localType;
  bool converts;
};
const DeclarationWord kDeclarations[] = {
    {"M_Bool", ST_M_Bool, ST_Bool, false},
    {"M_Color3f", ST_M_Color3f, ST_Color3f, false},
    {"M_Float", ST_M_Float, ST_Float, false},
    {"M_Image", ST_M_Image, -1, false},
    {"M_Int", ST_M_Int, ST_Int, false},
    {"M_Node", ST_M_Node, ST_NodePtr, false},
    {"M_Rotation", ST_M_Rotation, ST_Rotation, false},
    {"M_String", ST_M_String, ST_String, false},
    {"M_Double", ST_M_Double, ST_Double, false},
    {"M_Vec2f", ST_M_Vec2f, ST_Vec2f, false},
    {"M_Vec3f", ST_M_Vec3f, ST_Vec3f, false},
    {"bool", ST_Bool, ST_Bool, false},
    {"Color3f", ST_Color3f, ST_Color3f, false},
    {"float", ST_Float, ST_Float, true},
    {"Image", ST_Image, -1, false},
    {"int", ST_Int, ST_Int, true},
    {"NodePtr", ST_NodePtr, ST_NodePtr, false},
    {"Rotation", ST_Rotation, ST_Rotation, false},
    {"String", ST_String, ST_String, false},
    {"double", ST_Double, ST_Double, true},
    {"Vec2f", ST_Vec2f, ST_Vec2f, false},
    {"Vec3f", ST_Vec3f, ST_Vec3f, false},
};

bool BodyCompiler::compileDeclaration() {
  int save = lex_.pos;
  for (const DeclarationWord& d : kDeclarations) {
    if (!lex_.keyword(d.word)) continue;
    // A constructor call ("Vec3f(") is an expression, not a declaration.
    lex_.skip();
    if (lex_.peek() == '(') {
      lex_.pos = save;
      return false;
    }
    if (d.localType < 0) lex_.fail("Image values cannot be declared");
    int index = int(fn_.locals.size());
    refSlotOf_.push_back(isRefType(d.localType) ? refSlots_++ : -1);
    word<W_ConstructLocal>(d.wordType);
    word<W_Local>(&fn_, index);
    String name = lex_.identifier();
    if (name.length() == 0) lex_.fail("expected a name after the type");
    fn_.locals.push_back(std::make_unique<L_Variable>(name, index, d.localType));
    int size = localSlotBytes(d.localType);
    fn_.localOffsets.push_back(size);
    fn_.frameBytes += size;
    lex_.skip();
    if (lex_.atEnd()) lex_.fail("the text ends too early");
    if (lex_.peek() != '=' || lex_.peek(1) == '=') lex_.fail("a declaration needs '=' and an initial value");
    ++lex_.pos;
    fixed(WordKind::Assignment);
    int type = compileChain(d.localType);
    if (d.converts && isNumberType(type)) {
      x64::storeConverted(x64::localVar(index), type, d.localType);
      return true;
    }
    if (type != d.localType) lex_.fail("the initial value has another type than the variable");
    if (isRefType(type)) {
      usesRefs_ = true;
      x64::refStoreLocal(type, refSlotOf_.back());
      return true;
    }
    x64::store(x64::localVar(index), type);
    return true;
  }
  return false;
}

// Member offsets of x, y, z / r, g, b / angle.
int memberOffset(Lexer& lex, int type, WordKind& kind) {
  lex.skip();
  if (type == ST_Color3f) {
    if (lex.keyword("r")) return kind = WordKind::R, 0;
    if (lex.keyword("g")) return kind = WordKind::G, 4;
    if (lex.keyword("b")) return kind = WordKind::B, 8;
    lex.fail("a colour has the members r, g and b");
  }
  if (lex.keyword("x")) return kind = WordKind::X, 0;
  if (lex.keyword("y")) return kind = WordKind::Y, 4;
  if (type != ST_Vec2f && lex.keyword("z")) return kind = WordKind::Z, 8;
  if (type == ST_Rotation && lex.keyword("angle")) return kind = WordKind::Angle, 12;
  lex.fail("no such member");
}

void BodyCompiler::compileWrite(const Named& variable) {
  int type = variable.type;
  lex_.skip();
  if (lex_.atEnd()) lex_.fail("the text ends too early");
  if (isListType(type)) return compileListWrite(variable.var, type);
  if (isRefType(type)) return compileRefWrite(variable);
  char c = lex_.peek(), next = lex_.peek(1);
  if ((c == '+' && next == '+') || (c == '-' && next == '-')) {
    lex_.pos += 2;
    fixed(c == '+' ? WordKind::PlusPlus : WordKind::MinusMinus);
    if (!hasStepCode(type)) lex_.fail("++ and -- need a bool, int, float or double");
    x64::step(variable.var, type, c == '+' ? 1 : -1);
    return;
  }
  if (c == '=' && next != '=') {
    ++lex_.pos;
    fixed(WordKind::Assignment);
    int valueType = compileChain(type);
    if (!variable.var.local && isNumberType(type) && isNumberType(valueType)) {
      x64::storeConverted(variable.var, valueType, type);
      return;
    }
    if (valueType != type) lex_.fail("the value has another type than the variable");
    x64::store(variable.var, type);
    return;
  }
  if ((c == '+' || c == '-') && next == '=') {
    lex_.pos += 2;
    fixed(c == '+' ? WordKind::PlusAssignment : WordKind::MinusAssignment);
    if (!isNumberType(type) && type != ST_Vec2f && type != ST_Vec3f && type != ST_Rotation)
      lex_.fail("+= and -= need a number, a vector or a rotation");
    if (compileChain(type) != type) lex_.fail("the value has another type than the variable");
    x64::update(variable.var, type, c == '+');
    return;
  }
  if (c == '.' && (type == ST_Color3f || type == ST_Vec2f || type == ST_Vec3f || type == ST_Rotation)) {
    ++lex_.pos;
    fixed(WordKind::Dot);
    lex_.skip();
    if (type == ST_Vec3f && lex_.keyword("normalize")) {  // in place
      lex_.require('(', "expected '('");
      lex_.require(')', "expected ')'");
      fixed(WordKind::Normalize);
      x64::load(variable.var, ST_Vec3f);
      x64::normalizeTop();
      x64::store(variable.var, ST_Vec3f);
      return;
    }
    WordKind member;
    int offset = memberOffset(lex_, type, member);
    fixed(member);
    lex_.skip();
    c = lex_.peek();
    next = lex_.peek(1);
    bool assign = c == '=' && next != '=';
    bool update = (c == '+' || c == '-') && next == '=';
    if (!assign && !update) lex_.fail("a member takes '=', '+=' or '-='");
    lex_.pos += assign ? 1 : 2;
    fixed(assign ? WordKind::Assignment : c == '+' ? WordKind::PlusAssignment : WordKind::MinusAssignment);
    if (compileChain(ST_Float) != ST_Float) lex_.fail("a member takes a float");
    if (assign)
      x64::store(variable.var, ST_Float, offset);
    else
      x64::update(variable.var, ST_Float, c == '+', offset);
    return;
  }
  lex_.fail("expected an assignment");
}

void BodyCompiler::compileRefWrite(const Named& variable) {
  requireAssignment("a NodePtr or String variable takes '='");
  if (compileChain(variable.type) != variable.type) lex_.fail("the value has another type than the variable");
  usesRefs_ = true;
  if (variable.var.local)
    x64::refStoreLocal(variable.type, refSlot(variable.var));
  else
    x64::refAssignFixed(variable.type, variable.var.address);
}

int BodyCompiler::compileRefRead(const Named& variable) {
  usesRefs_ = true;
  if (variable.var.local) {
    x64::refLoadLocal(variable.type, refSlot(variable.var));
  } else {
    x64::refPushFixed(variable.type, variable.var.address);
    held();
  }
  return variable.type;
}

// A single '=' (not "==") and its word.
void BodyCompiler::requireAssignment(const char* message) {
  lex_.skip();
  if (lex_.peek() != '=' || lex_.peek(1) == '=') lex_.fail(message);
  ++lex_.pos;
  fixed(WordKind::Assignment);
}

// ".length" after a list's name.
void BodyCompiler::compileLengthMember() {
  ++lex_.pos;
  fixed(WordKind::Dot);
  lex_.skip();
  if (!lex_.keyword("length")) lex_.fail("a list has only the member length");
  fixed(WordKind::Length);
}

void BodyCompiler::compileListWrite(x64::Var list, int listType) {
  int elementType = listType - 11;
  char c = lex_.peek();
  if (c == '[') {
    ++lex_.pos;
    fixed(WordKind::OpenSquareBracket);
    if (compileChain(ST_Int) != ST_Int) lex_.fail("a list index must be an int");
    lex_.require(']', "expected ']'");
    fixed(WordKind::CloseSquareBracket);
    lex_.skip();
    if (lex_.peek() == '.') {
      int offset = compileElementMember(listType);
      requireAssignment("a member of a list element takes '='");
      if (compileChain(ST_Float) != ST_Float) lex_.fail("a member takes a float");
      x64::listAddress(list);
      x64::storeElementMember(elementType, offset);
      return;
    }
    requireAssignment("a list element takes '='");
    if (!hasElementCode(listType) && !hasRoutineElements(listType))
      lex_.fail("elements of this list type cannot be stored");
    if (compileChain(elementType) != elementType)
      lex_.fail("the value has another type than the list's elements");
    x64::listAddress(list);
    if (isRefList(listType)) {
      usesRefs_ = true;
      x64::refStoreElement(elementType);
    } else if (listType == ST_M_Bool) {
      x64::boolStoreElement();
    } else {
      x64::storeElement(elementType);
    }
    return;
  }
  if (c == '+' && lex_.peek(1) == '=') {
    lex_.pos += 2;
    fixed(WordKind::PlusAssignment);
    if (!hasElementCode(listType) && !hasRoutineElements(listType))
      lex_.fail("this list type cannot be appended to");
    if (compileChain(elementType) != elementType)
      lex_.fail("the value has another type than the list's elements");
    x64::listAddress(list);
    if (isRefList(listType)) {
      usesRefs_ = true;
      x64::refAppend(elementType);
    } else {  // bool elements are appended from their value-stack word's first byte
      x64::appendToList(listType);
    }
    return;
  }
  if (c == '.') {
    compileLengthMember();
    requireAssignment("length takes '='");
    if (!hasElementCode(listType) && !hasRoutineElements(listType))
      lex_.fail("this list type cannot change its length");
    if (compileChain(ST_Int) != ST_Int) lex_.fail("a length must be an int");
    x64::listAddress(list);
    x64::setListLength(listType);
    return;
  }
  if (c == '=' && lex_.peek(1) != '=') {
    requireAssignment("a list takes '='");
    if (!hasElementCode(listType) && !hasRoutineElements(listType))
      lex_.fail("this list type cannot be copied");
    String name = lex_.identifier();
    Named source{};
    if (const L_Variable* local = findLocal(name)) {
      word<W_Local>(&fn_, local->index);
      source = named(*local);
    } else if (G_Variable* global = findGlobal(name)) {
      word<W_Global>(global);
      source = named(*global);
    } else {
      lex_.fail("a list takes a copy of another list");
    }
    if (source.type != listType) lex_.fail("a list takes a copy of a list of its type");
    x64::copyList(list, source.var, listType);
    return;
  }
  lex_.fail("a list takes [index] =, += or .length =");
}

// ".x" after an element of a Vec3f or Color3f list: the member's offset.
int BodyCompiler::compileElementMember(int listType) {
  if (listType != ST_M_Vec3f && listType != ST_M_Color3f)
    lex_.fail("only elements of Vec3f and Color3f lists have members");
  ++lex_.pos;
  fixed(WordKind::Dot);
  WordKind member;
  int offset = memberOffset(lex_, listType - 11, member);
  fixed(member);
  return offset;
}

// --- expressions ---

int BodyCompiler::compileChain(int expected) {
  int type = compileExpression(expected);
  while (lastWordKind() == int(WordKind::And) || lastWordKind() == int(WordKind::Or)) {
    bool isAnd = lastWordKind() == int(WordKind::And);
    if (type != ST_Bool) lex_.fail("&& and || need bool operands");
    if (compileExpression(ST_Bool) != ST_Bool) lex_.fail("&& and || need bool operands");
    if (isAnd)
      x64::andBool();
    else
      x64::orBool();
  }
  return type;
}

int BodyCompiler::compileExpression(int expected) {
  lex_.skip();
  if (lex_.atEnd()) lex_.fail("the text ends inside an expression");
  int type;
  char c = lex_.peek();
  if (c == '-') {
    int minus = lex_.pos;
    ++lex_.pos;
    if (lex_.peek() == '-') lex_.fail("'--' cannot start an expression");
    lex_.skip();
    if (isDigit(lex_.peek()) || lex_.peek() == '.') {
      lex_.pos = minus;
      type = compileNumberLiteral(expected);
    } else {
      fixed(WordKind::Minus);
      type = compileOperand(expected);
      if (type != ST_Float && type != ST_Int && type != ST_Double && type != ST_Rotation &&
          type != ST_Vec3f && type != ST_Vec2f)
        lex_.fail("this value cannot be negated");
      x64::negate(type);
    }
  } else if (c == '!') {
    ++lex_.pos;
    fixed(WordKind::Not);
    if (compileOperand(ST_Bool) != ST_Bool) lex_.fail("'!' needs a bool");
    x64::notBool();
    type = ST_Bool;
  } else {
    type = compileOperand(expected);
  }
  for (;;) {
    lex_.skip();
    if (lex_.atEnd()) lex_.fail("the text ends inside an expression");
    c = lex_.peek();
    if (c == ';' || c == '{' || c == ')' || c == ']' || c == ',') return type;
    if (lastWordKind() == int(WordKind::And) || lastWordKind() == int(WordKind::Or)) return type;
    type = compileOperator(type);
  }
}

int BodyCompiler::compileOperator(int left) {
  if (left != ST_Bool && left != ST_Color3f && left != ST_Vec3f && left != ST_Float && left != ST_Int &&
      left != ST_Rotation && left != ST_Double && left != ST_Vec2f)
    lex_.fail("this value has no operators");
  char c = lex_.peek(), next = lex_.peek(1);
  ++lex_.pos;
  x64::Op compare;
  WordKind compareWord;
  if (c == '<' || c == '>') {
    bool orEqual = next == '=';
    if (orEqual) ++lex_.pos;
    compare = c == '<' ? (orEqual ? x64::Op::LessEqual : x64::Op::Less)
                       : (orEqual ? x64::Op::GreaterEqual : x64::Op::Greater);
    compareWord = c == '<' ? (orEqual ? WordKind::LessEqual : WordKind::LessThan)
                           : (orEqual ? WordKind::GreaterEqual : WordKind::GreaterThan);
  } else if ((c == '=' || c == '!') && next == '=') {
    ++lex_.pos;
    compare = c == '=' ? x64::Op::Equal : x64::Op::NotEqual;
    compareWord = c == '=' ? WordKind::Equality : WordKind::NonEquality;
  } else if (c == '+' || c == '-') {
    fixed(c == '+' ? WordKind::Add : WordKind::Sub);
    int right = compileOperand(left);
    lex_.skip();
    if (lex_.peek() == '*' || lex_.peek() == '/') right = compileProductTail(right);
    return applyAddSub(c == '+', left, right);
  } else if (c == '*') {
    fixed(WordKind::Multiply);
    return applyMultiply(left, compileOperand(left));
  } else if (c == '/') {
    bool vector = left == ST_Vec2f || left == ST_Vec3f || left == ST_Color3f;
    fixed(vector ? WordKind::VecDivide : WordKind::Divide);
    return applyDivide(left, compileOperand(left));
  } else if (c == '%') {
    fixed(WordKind::Modulo);
    if (left != ST_Int || compileOperand(left) != ST_Int) lex_.fail("'%' needs two ints");
    x64::numberOp(x64::Op::Mod, ST_Int, ST_Int, ST_Int);
    return ST_Int;
  } else if (c == '&' && next == '&') {
    ++lex_.pos;
    fixed(WordKind::And);
    return left;
  } else if (c == '|' && next == '|') {
    ++lex_.pos;
    fixed(WordKind::Or);
    return left;
  } else {
    --lex_.pos;
    lex_.fail("expected an operator");
  }
  fixed(compareWord);
  int right = compileExpression(left);
  if (right != left) lex_.fail("a comparison needs two values of the same type");
  if (left == ST_Bool)
    x64::boolCompare(compare);
  else if (isNumberType(left))
    x64::numberOp(compare, left, left, left);
  else
    lex_.fail("vectors and rotations cannot be compared");
  return ST_Bool;
}

int BodyCompiler::compileProductTail(int type) {
  for (;;) {
    lex_.skip();
    char c = lex_.peek();
    if (c == '*') {
      ++lex_.pos;
      fixed(WordKind::Multiply);
      type = applyMultiply(type, compileOperand(type));
    } else if (c == '/' && lex_.peek(1) != '/') {
      ++lex_.pos;
      bool vector = type == ST_Vec2f || type == ST_Vec3f || type == ST_Color3f;
      fixed(vector ? WordKind::VecDivide : WordKind::Divide);
      type = applyDivide(type, compileOperand(type));
    } else {
      return type;
    }
  }
}

int widen(int left, int right) {
  if (left == ST_Double || right == ST_Double) return ST_Double;
  if (left == ST_Float || right == ST_Float) return ST_Float;
  return ST_Int;
}

int BodyCompiler::applyAddSub(bool add, int left, int right) {
  if (isNumberType(left) && isNumberType(right)) {
    int result = widen(left, right);
    x64::numberOp(add ? x64::Op::Add : x64::Op::Sub, left, right, result);
    return result;
  }
  if ((left == ST_Vec3f || left == ST_Color3f) && right == ST_Vec3f) {
    x64::vectorAddSub(add, 3);
    return ST_Vec3f;
  }
  if (left == ST_Vec2f && right == ST_Vec2f) {
    x64::vectorAddSub(add, 2);
    return ST_Vec2f;
  }
  lex_.fail(add ? "these values cannot be added" : "these values cannot be subtracted");
}

int BodyCompiler::applyMultiply(int left, int right) {
  if (isNumberType(left) && isNumberType(right)) {
    int result = widen(left, right);
    x64::numberOp(x64::Op::Mul, left, right, result);
    return result;
  }
  if (left == ST_Rotation && right == ST_Rotation) {
    x64::rotationMultiply();
    return ST_Rotation;
  }
  if (left == ST_Rotation && right == ST_Vec3f) {
    x64::rotateVector();
    return ST_Vec3f;
  }
  lex_.fail("these values cannot be multiplied");
}

int BodyCompiler::applyDivide(int left, int right) {
  if (isNumberType(left) && isNumberType(right)) {
    int result = widen(left, right);
    x64::numberOp(x64::Op::Div, left, right, result);
    return result;
  }
  if ((left == ST_Vec3f || left == ST_Color3f || left == ST_Vec2f) && isNumberType(right)) {
    if (right == ST_Int) x64::intToFloat();
    if (right == ST_Double) x64::doubleToFloat();
    x64::vectorDivide(left == ST_Vec2f ? 2 : 3);
    return left == ST_Vec2f ? ST_Vec2f : ST_Vec3f;
  }
  lex_.fail("these values cannot be divided");
}

int BodyCompiler::compileNumberLiteral(int expected) {
  bool negative = false;
  if (lex_.peek() == '-') {
    negative = true;
    ++lex_.pos;
    lex_.skip();
  }
  if (lex_.peek() == '+') ++lex_.pos;
  int start = lex_.pos;
  while (isDigit(lex_.peek())) ++lex_.pos;
  if (lex_.peek() == '.') ++lex_.pos;
  while (isDigit(lex_.peek())) ++lex_.pos;
  if ((lex_.peek() == 'e' || lex_.peek() == 'E') &&
      (isDigit(lex_.peek(1)) || ((lex_.peek(1) == '+' || lex_.peek(1) == '-') && isDigit(lex_.peek(2))))) {
    lex_.pos += 2;
    while (isDigit(lex_.peek())) ++lex_.pos;
  }
  String digits = lex_.text().substring(start, unsigned(lex_.pos - start));
  double value = textToDouble(digits.text());
  if (negative) value = -value;
  if (!std::isfinite(value)) lex_.fail("the number is too large");
  if (expected == ST_Double) {
    word<W_Immediate<double>>(value);
    int pool = int(sc().constPool.size());
    int position = x64::pushDoubleConst();
    sc().constData.push_back({pool, position});
    unsigned char bytes[8];
    std::memcpy(bytes, &value, 8);
    sc().constPool.insert(sc().constPool.end(), bytes, bytes + 8);
    return ST_Double;
  }
  if (expected != ST_Float && value == std::floor(value) && value >= INT_MIN && value <= INT_MAX) {
    word<W_Immediate<int>>(int(value));
    x64::pushImm32(std::uint32_t(int(value)));
    return ST_Int;
  }
  float f = float(value);
  if (!std::isfinite(f)) lex_.fail("the number is too large for a float");
  word<W_Immediate<float>>(f);
  x64::pushImm32(std::bit_cast<std::uint32_t>(f));
  return ST_Float;
}

int BodyCompiler::compileConstructor(WordKind kind, int components, int type) {
  fixed(kind);
  lex_.require('(', "expected '(' after the constructor");
  fixed(WordKind::OpenBracket);
  for (int i = 0; i < components; ++i) {
    if (i) {
      lex_.require(',', "expected ','");
      fixed(WordKind::Comma);
    }
    int t = compileChain(ST_Float);
    if (t == ST_Int)
      x64::intToFloat();
    else if (t == ST_Double)
      x64::doubleToFloat();
    else if (t != ST_Float)
      lex_.fail("a component must be a number");
  }
  lex_.require(')', "expected ')'");
  x64::reverseWords(components);
  fixed(WordKind::CloseBracket);
  return type;
}

struct Builtin {
  const char* name;
  WordKind kind;
  int arguments;
  const void* routine;
};

const Builtin kBuiltins[] = {
    {"sqrt", WordKind::Sqrt, 1, nullptr},
    {"fabs", WordKind::Fabs, 1, nullptr},
    {"sin", WordKind::Sin, 1, reinterpret_cast<const void*>(&scriptSin)},
    {"cos", WordKind::Cos, 1, reinterpret_cast<const void*>(&scriptCos)},
    {"asin", WordKind::Asin, 1, reinterpret_cast<const void*>(&scriptAsin)},
    {"acos", WordKind::Acos, 1, reinterpret_cast<const void*>(&scriptAcos)},
    {"ceil", WordKind::Ceil, 1, reinterpret_cast<const void*>(&scriptCeil)},
    {"floor", WordKind::Floor, 1, reinterpret_cast<const void*>(&scriptFloor)},
    {"pow", WordKind::Pow, 2, reinterpret_cast<const void*>(&scriptPow)},
    {"powf", WordKind::Powf, 2, reinterpret_cast<const void*>(&scriptPow)},
    {"getTime", WordKind::GetTime, 0, nullptr},
};

bool BodyCompiler::compileBuiltin(const String& name, int& type) {
  for (const Builtin& b : kBuiltins) {
    if (!name.equals(String(b.name))) continue;
    lex_.require('(', "expected '(' after the function name");
    fixed(b.kind);
    fixed(WordKind::OpenBracket);
    int argumentType = ST_Float;
    for (int i = 0; i < b.arguments; ++i) {
      if (i) {
        lex_.require(',', "expected ','");
        fixed(WordKind::Comma);
      }
      argumentType = compileChain(ST_Float);
      bool doubleFloor = b.kind == WordKind::Floor && argumentType == ST_Double;
      if (argumentType != ST_Float && !doubleFloor) lex_.fail("this function takes float arguments");
    }
    lex_.require(')', "expected ')'");
    fixed(WordKind::CloseBracket);
    type = ST_Float;
    switch (b.kind) {
      case WordKind::Sqrt:
        x64::floatFunction1(reinterpret_cast<const void*>(&sqrtf));
        break;
      case WordKind::Fabs:
        x64::floatFunction1(reinterpret_cast<const void*>(&fabsf));
        break;
      case WordKind::GetTime:
        x64::load(x64::fixedVar(&g_frameTime), ST_Double);  // the frame's clock
        type = ST_Double;
        break;
      case WordKind::Floor:
        if (argumentType == ST_Double) {
          x64::doubleFunction1(reinterpret_cast<const void*>(&scriptFloorDouble));
          type = ST_Double;
          break;
        }
        x64::floatFunction1(b.routine);
        break;
      default:
        if (b.arguments == 2)
          x64::floatFunction2(b.routine);
        else
          x64::floatFunction1(b.routine);
    }
    return true;
  }
  return false;
}

int BodyCompiler::compileOperand(int expected) {
  lex_.skip();
  if (lex_.atEnd()) lex_.fail("the text ends inside an expression");
  char c = lex_.peek();
  if (isDigit(c) || c == '.') return compileNumberLiteral(expected);
  if (c == '(') {
    ++lex_.pos;
    fixed(WordKind::OpenBracket);
    int type = compileChain(expected);
    lex_.require(')', "expected ')'");
    fixed(WordKind::CloseBracket);
    return type;
  }
  String name = lex_.identifier();
  if (name.length() == 0) lex_.fail("expected a value");
  if (name.equals(String("true")) || name.equals(String("false"))) {
    bool value = name.equals(String("true"));
    word<W_Immediate<bool>>(value);
    x64::pushImm32(value ? 1 : 0);
    return ST_Bool;
  }
  if (name.equals(String("Rotation"))) return compileConstructor(WordKind::S_Rotation2, 4, ST_Rotation);
  if (name.equals(String("Vec2f"))) return compileConstructor(WordKind::S_Vec2f2, 2, ST_Vec2f);
  if (name.equals(String("Vec3f"))) return compileConstructor(WordKind::S_Vec3f2, 3, ST_Vec3f);
  if (name.equals(String("Color3f"))) return compileConstructor(WordKind::S_Color2, 3, ST_Color3f);
  if (name.equals(String("PI"))) {
    fixed(WordKind::PI);
    if (expected == ST_Float) {
      x64::pushImm32(std::bit_cast<std::uint32_t>(3.14159265358979f));
      return ST_Float;
    }
    double pi = 3.141592653589793;
    int pool = int(sc().constPool.size());
    sc().constData.push_back({pool, x64::pushDoubleConst()});
    unsigned char bytes[8];
    std::memcpy(bytes, &pi, 8);
    sc().constPool.insert(sc().constPool.end(), bytes, bytes + 8);
    return ST_Double;
  }
  int builtinType;
  if (compileBuiltin(name, builtinType)) return builtinType;
  if (const L_Variable* local = findLocal(name)) {
    word<W_Local>(&fn_, local->index);
    return compileRead(named(*local));
  }
  if (G_Variable* global = findGlobal(name)) {
    word<W_Global>(global);
    return compileRead(named(*global));
  }
  if (Function* callee = findFunction(name)) {
    int type = compileCall(*callee);
    if (type == ST_Void) lex_.fail("a void function has no value");
    return type;
  }
  if (Node* node = findNode(name)) {
    lex_.skip();
    if (lex_.peek() == '.') return compileFieldRead(compileFieldName(*node));
    word<W_Node>(node);
    x64::refPushNode(node);
    held();
    return ST_NodePtr;
  }
  lex_.fail("unknown name");
}

// "B.doBuild()" on a build node, or "M.morph(f, P)", "N.calc(f, P)" and
// "C.comp(f, P)" on a morpher, an interpolator or a compensator with a part
// P; false (nothing consumed) when no call follows.
bool BodyCompiler::compileNodeCall(Node& node) {
  int save = lex_.pos;
  lex_.skip();
  if (lex_.peek() != '.') return false;
  ++lex_.pos;
  lex_.skip();
  if (lex_.keyword("doBuild")) {
    lex_.require('(', "expected '(' after doBuild");
    lex_.require(')', "doBuild takes no arguments");
    auto* build = dynamic_cast<Build*>(&node);
    if (!build) lex_.fail("doBuild needs a build node");
    word<W_Field>(&node, String("doBuild()"));
    x64::callWithObject(build, reinterpret_cast<const void*>(&scriptDoBuild));
    return true;
  }
  const char* member = lex_.keyword("morph")  ? "morph"
                       : lex_.keyword("calc") ? "calc"
                       : lex_.keyword("comp") ? "comp"
                                              : nullptr;
  if (!member) {
    lex_.pos = save;
    return false;
  }
  void* object = nullptr;
  const void* routine = nullptr;
  if (std::strcmp(member, "morph") == 0) {
    object = dynamic_cast<CPMorpher*>(&node);
    routine = reinterpret_cast<const void*>(&scriptMorph);
    if (!object) lex_.fail("morph needs a CPMorpher");
  } else if (std::strcmp(member, "calc") == 0) {
    if (node.typeId() != int(NodeTypeId::NikInterpolator) || !nikInterpolatorInstalled())
      lex_.fail("calc needs a NikInterpolator");
    object = &node;
    routine = reinterpret_cast<const void*>(&scriptCalc);
  } else {
    if (node.typeId() != int(NodeTypeId::PosCompensator)) lex_.fail("comp needs a PosCompensator");
    object = &node;
    routine = reinterpret_cast<const void*>(&scriptComp);
  }
  word<W_Field>(&node, String(member));
  lex_.require('(', "expected '(' after the node call");
  fixed(WordKind::OpenBracket);
  if (compileChain(ST_Float) != ST_Float) lex_.fail("the fraction must be a float");
  lex_.require(',', "expected ',' before the part");
  fixed(WordKind::Comma);
  Node* target = findNode(lex_.identifier());
  if (!target) lex_.fail("expected the name of a part");
  auto* part = dynamic_cast<Art*>(target);
  if (!part) lex_.fail("the node call's target must be a part");
  word<W_Node>(target);
  lex_.require(')', "expected ')' after the part");
  fixed(WordKind::CloseBracket);
  x64::callNodeMember(object, part, routine);
  return true;
}

Field& BodyCompiler::compileFieldName(Node& node) {
  lex_.skip();
  if (lex_.peek() != '.') lex_.fail("a node's name is followed by '.' and a field");
  ++lex_.pos;
  String fieldName = lex_.identifier();
  int index = fieldIndexByEvent(node, fieldName);
  if (index < 0) lex_.fail("the node has no such field");
  Field* field = node.field(index);
  if (!field) lex_.fail("the node has no such field");
  word<W_Field>(&node, fieldName);
  return *field;
}

// Types of single fields that scripts read, and of list fields that take
// appends (the element's code is the list's minus 11). Node fields are read,
// never set, so a script cannot make a node its own descendant.
bool isReadableSingleField(int type) {
  return type == ST_Bool || type == ST_Float || type == ST_Int || type == ST_Double || type == ST_Color3f ||
         type == ST_Rotation || type == ST_Vec3f;
}
bool isSettableSingleField(int type) {
  return isReadableSingleField(type) || type == ST_Vec2f || type == ST_String;
}
bool isAppendableListField(int type) {
  return type == ST_M_Float || type == ST_M_Int || type == ST_M_Vec2f || type == ST_M_Vec3f ||
         type == ST_M_String;
}
bool isSettableListField(int type) {
  return (hasElementCode(type) && type != ST_M_Double) || type == ST_M_String;
}

void BodyCompiler::compileFieldWrite(Field& field) {
  int type = field.typeCode();
  lex_.skip();
  char c = lex_.peek(), next = lex_.peek(1);
  if (c == '+' && next == '=') {
    lex_.pos += 2;
    fixed(WordKind::PlusAssignment);
    if (!isAppendableListField(type)) lex_.fail("this field cannot be appended to");
    if (compileChain(type - 11) != type - 11)
      lex_.fail("the value has another type than the field's elements");
    x64::appendToField(&field, type - 11);
    return;
  }
  requireAssignment("a field takes '=' or '+='");
  if (isListType(type)) {
    if (!isSettableListField(type)) lex_.fail("this list field cannot be set by a script");
    String name = lex_.identifier();
    Named source{};
    if (G_Variable* global = findGlobal(name)) {
      word<W_Global>(global);
      source = named(*global);
    } else if (Node* node = findNode(name)) {
      Field& other = compileFieldName(*node);
      source = {x64::fixedVar(other.valuePtr()), other.typeCode()};
    } else {
      lex_.fail("a list field takes a global list or another node's list field");
    }
    if (source.type != type) lex_.fail("the list has another type than the field");
    x64::setListField(&field, source.var);
    return;
  }
  if (!isSettableSingleField(type)) lex_.fail("this field cannot be set by a script");
  if (compileChain(type) != type) lex_.fail("the value has another type than the field");
  x64::setField(&field, type);
}

int BodyCompiler::compileFieldRead(Field& field) {
  int type = field.typeCode();
  x64::Var value = x64::fixedVar(field.valuePtr());
  if (isListType(type)) {
    lex_.skip();
    if (lex_.peek() == '.' || lex_.peek() == '[') return compileListRead(value, type);
    lex_.fail("a list field is read by [index] or .length");
  }
  if (isRefType(type)) return compileRefRead({value, type});
  if (!isReadableSingleField(type)) lex_.fail("this field cannot be read by a script");
  lex_.skip();
  if (lex_.peek() == '.' && (type == ST_Vec3f || type == ST_Rotation || type == ST_Color3f))
    return compileMember(type, value);
  x64::load(value, type);
  return type;
}

int BodyCompiler::compileMember(int type, x64::Var var) {
  ++lex_.pos;
  fixed(WordKind::Dot);
  lex_.skip();
  if (type == ST_Vec3f && lex_.keyword("normalize")) {
    lex_.require('(', "expected '('");
    lex_.require(')', "expected ')'");
    fixed(WordKind::Normalize);
    x64::load(var, ST_Vec3f);
    x64::normalizeTop();
    return ST_Vec3f;
  }
  WordKind member;
  int offset = memberOffset(lex_, type, member);
  fixed(member);
  x64::load(var, ST_Float, offset, 4);
  return ST_Float;
}

int BodyCompiler::compileRead(const Named& variable) {
  int type = variable.type;
  if (isListType(type)) return compileListRead(variable.var, type);
  if (isRefType(type)) return compileRefRead(variable);
  lex_.skip();
  if (lex_.peek() == '.') {
    if (type == ST_Vec2f || type == ST_Vec3f || type == ST_Rotation || type == ST_Color3f)
      return compileMember(type, variable.var);
    lex_.fail("this value has no members");
  }
  if (valueSlotBytes(type) == 0) lex_.fail("this variable's type cannot be read");
  x64::load(variable.var, type);
  if (!hasStepCode(type)) return type;
  lex_.skip();
  char c = lex_.peek(), next = lex_.peek(1);
  if ((c == '+' && next == '+') || (c == '-' && next == '-')) {
    lex_.pos += 2;
    fixed(c == '+' ? WordKind::PlusPlus : WordKind::MinusMinus);
    (c == '+' ? postIncrements_ : postDecrements_).push_back(variable);
  }
  return type;
}

int BodyCompiler::compileIndex() {
  int type = compileChain(ST_Int);
  if (type == ST_Float)
    x64::floatToInt();
  else if (type == ST_Double)
    x64::doubleToInt();
  else if (type != ST_Int)
    lex_.fail("a list index must be a number");
  return ST_Int;
}

int BodyCompiler::compileListRead(x64::Var list, int listType) {
  char c = lex_.peek();
  if (c == '.') {
    compileLengthMember();
    x64::listAddress(list);
    x64::pushListLength();
    return ST_Int;
  }
  if (c == '[') {
    ++lex_.pos;
    fixed(WordKind::OpenSquareBracket);
    compileIndex();
    lex_.require(']', "expected ']'");
    fixed(WordKind::CloseSquareBracket);
    lex_.skip();
    if (lex_.peek() == '.') {
      int offset = compileElementMember(listType);
      x64::listAddress(list);
      x64::loadElementMember(listType - 11, offset);
      return ST_Float;
    }
    x64::listAddress(list);
    if (isRefList(listType)) {
      x64::refLoadElement(listType - 11);
      held();
      return listType - 11;
    }
    if (listType == ST_M_Bool) {
      x64::boolLoadElement();
      return ST_Bool;
    }
    if (!hasElementCode(listType)) lex_.fail("elements of this list type cannot be read");
    x64::loadElement(listType - 11);
    return listType - 11;
  }
  lex_.fail("a list is read by [index] or .length");
}

int BodyCompiler::compileCall(Function& callee) {
  word<W_Call>(&callee);
  lex_.require('(', "expected '(' after the function name");
  fixed(WordKind::OpenBracket);
  pushArguments(callee);
  lex_.require(')', "expected ')' after the arguments");
  fixed(WordKind::CloseBracket);
  fn_.calls.push_back({&callee, x64::callFunction()});
  if (callee.returnType != ST_Void) x64::setValueDepth(x64::valueDepth() + valueSlotBytes(callee.returnType));
  if (isRefType(callee.returnType)) held();  // the returned value is a temporary of this frame
  return callee.returnType;
}

void BodyCompiler::pushArguments(Function& callee) {
  int pushed = 0;
  for (int c = 0; c < callee.parameterCount; ++c) {
    if (c) {
      lex_.require(',', "expected ',' between arguments");
      fixed(WordKind::Comma);
    }
    int type = callee.locals[unsigned(c)]->parameterTypeCode();
    int bytes = parameterSlotBytes(type);
    if (isListType(type)) {
      String name = lex_.identifier();
      const L_Variable* local = findLocal(name);
      G_Variable* global = local ? nullptr : findGlobal(name);
      int argumentType = local ? local->typeCode() : global ? global->scriptType() : -1;
      if (argumentType != type) lex_.fail("a list argument must name a list of the parameter's type");
      if (local)
        word<W_Local>(&fn_, local->index);
      else
        word<W_Global>(global);
      x64::listAddress(local ? x64::localVar(local->index) : x64::fixedVar(global->valueStorage()));
      x64::pushListArgument();
    } else {
      if (compileChain(type) != type) lex_.fail("an argument has another type than its parameter");
      x64::pushArgument(bytes);
    }
    pushed += bytes;
    sc().pushedArgBytes += bytes;
    if (sc().pushedArgBytes > kMaxPushedArgumentBytes) lex_.fail("calls nested too deeply in one statement");
  }
  lex_.skip();
  if (lex_.peek() == ',') lex_.fail("more arguments than the function has parameters");
  sc().pushedArgBytes -= pushed;
}

// --- heads ---

void parseParameters(Function& fn, Lexer& lex) {
  lex.require('(', "expected '(' after the function name");
  lex.skip();
  if (lex.peek() == ')') {
    ++lex.pos;
    return;
  }
  for (;;) {
    String word = lex.identifier();
    int type = typeOfWord(word);
    if (type < 0 || type == ST_Void || type == ST_Image || type == ST_M_Image)
      lex.fail("unknown parameter type");
    lex.skip();
    if (lex.peek() == '&') {
      if (!isListType(type)) lex.fail("'&' is only for list parameters");
      ++lex.pos;
    }
    String name = lex.identifier();
    if (name.length() == 0) lex.fail("expected a parameter name");
    int index = int(fn.locals.size());
    fn.locals.push_back(std::make_unique<L_Variable>(name, index, type));
    fn.localOffsets.push_back(parameterSlotBytes(type));
    lex.skip();
    if (lex.atEnd()) lex.fail("the text ends inside the parameter list");
    if (lex.peek() == ')') {
      ++lex.pos;
      return;
    }
    if (lex.peek() != ',') lex.fail("expected ',' or ')' in the parameter list");
    ++lex.pos;
  }
}

void parseHead(Function& fn, Lexer& lex) {
  fn.locals.clear();
  fn.localOffsets.clear();
  String typeWord = lex.identifier();
  int type = typeOfWord(typeWord);
  if (type < 0 || (type != ST_Void && valueSlotBytes(type) == 0 && !isListType(type)))
    lex.fail("unknown return type");
  fn.returnType = type;
  fn.functionName = lex.identifier();
  if (fn.functionName.length() == 0) lex.fail("expected the function's name");
  parseParameters(fn, lex);
  fn.parameterCount = int(fn.locals.size());
  lex.skip();
  if (lex.atEnd() || lex.peek() != '{') lex.fail("expected '{' to open the body");
  ++lex.pos;
  lex.skipInLine();
  if (lex.peek() == '\n') ++lex.pos;
  fn.bodyStart = lex.pos;
}

void clearFunction(Function& fn) {
  fn.clearCompiled();
  fn.words.clear();
  fn.lines.clear();
  fn.calls.clear();
  fn.locals.clear();
  fn.localOffsets.clear();
  fn.frameBytes = 0;
  fn.argBytes = 0;
  fn.parameterCount = 0;
}

void resetScriptCompiler() {
  ScriptCode& code = sc();
  code.code.enableWrite();
  code.code.clear();
  code.constPool.clear();
  code.constData.clear();
  code.local2ndCompiles.clear();
  code.pushedArgBytes = 0;
  ++code.generation;
  x64::resetValueDepth();
}

// A function whose head names a NodePtr or String opens a frame of slots at
// once; any other opens one when its body turns out to need it.
bool headNeedsRefFrame(const Function& fn) {
  if (isRefType(fn.returnType)) return true;
  for (int i = 0; i < fn.parameterCount; ++i)
    if (isRefType(fn.locals[unsigned(i)]->typeCode())) return true;
  return false;
}

void compileFunctionBody(Function& fn, const std::vector<Function*>& callable, const GlobalNames& globals,
                         const NodeNames& nodes) {
  bool refFrame = headNeedsRefFrame(fn);
  const int code = codeCount();
  const std::size_t constants = sc().constData.size(), pool = sc().constPool.size();
  try {
    BodyCompiler(fn, callable, globals, nodes, refFrame).compileBody();
    return;
  } catch (const NeedsRefFrame&) {
  }
  x64::detachPending();
  sc().code.truncate(code);
  sc().constData.resize(constants);
  sc().constPool.resize(pool);
  sc().pushedArgBytes = 0;
  fn.words.clear();
  fn.lines.clear();
  fn.calls.clear();
  fn.locals.resize(unsigned(fn.parameterCount));
  fn.localOffsets.resize(unsigned(fn.parameterCount));
  fn.frameBytes = 0;
  BodyCompiler(fn, callable, globals, nodes, true).compileBody();
}

}  // namespace

bool matchKeyword(const String& text, int& pos, const char* word) {
  int n = int(std::strlen(word));
  if (pos + n > text.length() || std::strncmp(text.text() + pos, word, std::size_t(n)) != 0) return false;
  if (pos + n < text.length() && isIdentChar(text.text()[pos + n])) return false;
  pos += n;
  return true;
}

void parseFunctionHead(Function& function, const String& text, int& pos) {
  Lexer lex(text);
  lex.pos = pos;
  parseHead(function, lex);
  pos = lex.pos;
}

bool compileAllScripts(const std::vector<Function*>& functions, ScriptCompileError* error, int callableCount,
                       Node* root) {
  Function* current = nullptr;
  int failedAt = 0;
  const char* message = nullptr;
  try {
    resetScriptCompiler();
    std::vector<Function*> callable(functions.begin(),
                                    callableCount < 0 || callableCount > int(functions.size())
                                        ? functions.end()
                                        : functions.begin() + callableCount);
    for (Function* fn : functions) clearFunction(*fn);
    GlobalNames globals = globalVariableNames();
    NodeNames nodes = namedNodes(root ? root : currentScene.get());
    for (Function* fn : functions) {
      current = fn;
      int pos = 0;
      parseFunctionHead(*fn, fn->definition, pos);
    }
    for (auto it = functions.rbegin(); it != functions.rend(); ++it) {
      current = *it;
      compileFunctionBody(**it, callable, globals, nodes);
    }
    current = nullptr;
    std::vector<Function*> list(functions.begin(), functions.end());
    link(list);
    for (Function* fn : functions) {
      fn->compiled = true;
      fn->codeGeneration = sc().generation;
    }
    return true;
  } catch (const CompileFailure& failure) {
    message = failure.message;
    failedAt = failure.pos;
  } catch (const CodeBufferError& failure) {
    message = failure.what;
  } catch (...) {
    message = "the script could not be compiled";
  }
  for (Function* fn : functions) clearFunction(*fn);
  if (error) {
    error->message = message;
    error->functionName = current ? current->functionName : String();
    error->line = current ? lineOf(current->definition, failedAt) : 0;
  }
  return false;
}
