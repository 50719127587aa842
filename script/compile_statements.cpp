// The statements of a function body: lines, blocks, if, loops, break, continue and return.

#include "script/body_compiler.h"
#include "script/script_entry.h"
#include "script/script_refs.h"
#include "script/x64_templates.h"

namespace script_compiler {

// The text is read in a single pass, so what is known only at its end is settled afterwards: the
// number of ref slots, the places of the locals and whether a ref frame was needed at all. In that
// last case NeedsRefFrame goes up to compileFunctionBody, which undoes the attempt and compiles
// the body again with refFrame_ set.
void BodyCompiler::compileBody() {
  sc().local2ndCompiles.clear();
  x64::resetValueDepth();
  fn_.codeOffset = codeCount();
  refSlotOf_.assign(fn_.locals.size(), -1);
  if (refFrame_) openRefFrame();
  lex_.pos = fn_.bodyStart;
  compileLines(fn_.lines, nullptr);
  // Runs only when control falls off the end of a function that owes its caller a value; a return
  // statement has left before this point.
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
    // Only ref parameters take a slot: for the parameters (int, String, NodePtr) refSlotOf_
    // becomes -1, 0, 1.
    refSlotOf_[unsigned(i)] = refSlots_++;
    x64::refInitParameter(type, refSlotOf_[unsigned(i)], i);
  }
}

// Returned NodePtr and String values do not pass through here, since refReturn leaves the frame
// itself and a second refLeave would leave it twice.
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
    // The list holds a Ptr to the line, so the reference below stays good when compileIf or
    // compileDo append a further line to the same list.
    lines.push_back(Ptr<CodeLine>(new CodeLine()));
    CodeLine& line = *lines.back();
    line.codeOffset = codeCount();
    line.firstWord = int(fn_.words.size());
    line.endWord = line.firstWord;
    compileStatement(lines, line);
    // Statements start and end with an empty value stack; captureSince counts on that for the loop
    // heads.
    if (x64::valueDepth() != 0) lex_.fail("internal error: the statement leaves values behind");
    if (x64::maxValueDepth() > kMaxStatementValueBytes) lex_.fail("the statement is too deeply nested");
    x64::resetValueDepth();
    // The first word tells a block statement from a plain one. A block statement has already set
    // codeEnd and endWord to the end of its head, and setting them here would stretch them over
    // the whole block. An empty line adds no word, so firstWord equals the word count and the test
    // stops there.
    bool block = line.firstWord < int(fn_.words.size()) && fn_.words[unsigned(line.firstWord)]->kind() >= 1 &&
                 fn_.words[unsigned(line.firstWord)]->kind() <= 5;
    if (!block) {
      line.codeEnd = codeCount();
      line.endWord = int(fn_.words.size());
    }
    // A block statement has taken its closing brace and line end already.
    if (!block) endStatement();
  }
}

// A '}' ends a statement too but stays unread, because compileLines needs it to close the block:
// in { a = 1 } no ';' is needed. The line end after ';' is optional, so a second statement on the
// same line becomes a CodeLine of its own.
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

// Emitted after the rest of the statement, which therefore works with the old values. Decrements
// come before increments whatever their order in the text.
void BodyCompiler::emitPostSteps() {
  for (const Named& v : postDecrements_) x64::step(v.var, v.type, -1);
  for (const Named& v : postIncrements_) x64::step(v.var, v.type, +1);
  postDecrements_.clear();
  postIncrements_.clear();
}

// Blocks nest statements inside statements, so the outer flag is put aside and restored. With one
// shared flag an inner statement would release temporaries on behalf of the outer one, or wipe its
// mark.
void BodyCompiler::compileStatement(Lines& lines, CodeLine& line) {
  bool outer = holds_;
  holds_ = false;
  compileStatementForm(lines, line);
  if (holds_) x64::refReleaseTemps();
  holds_ = outer;
}

// The order of the attempts decides what a word means: keywords and declarations come before
// names, and a name is sought as local, global, function and node in turn, so a local hides a
// global of the same name.
void BodyCompiler::compileStatementForm(Lines& lines, CodeLine& line) {
  postIncrements_.clear();
  postDecrements_.clear();
  lex_.skipInLine();
  char c = lex_.peek();
  if (c == '\n') return;  // an empty line
  if (c == '/' && lex_.peek(1) == '/') {
    int start = lex_.pos;
    while (!lex_.atEnd() && lex_.peek() != '\n') ++lex_.pos;
    // Trailing blanks and control characters, such as a carriage return, are cut off. The slashes
    // stay in the word, and the line end is left for endStatement.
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
  const std::string_view name = lex_.name();
  if (name.length() == 0) lex_.fail("a statement cannot start here");
  if (const L_Variable* local = findLocal(name)) {
    word<W_Local>(&fn_, local->index);
    compileWrite(named(*local));
  } else if (G_Variable* global = findGlobal(name)) {
    word<W_Global>(global);
    compileWrite(named(*global));
  } else if (Function* callee = findFunction(name)) {
    int type = compileCall(*callee);
    // An unused result has to go, or the depth check in compileLines would reject the statement.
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
  const std::string_view name = lex_.name();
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

// The brace may stand on the head's line or on a following one. One line end behind it is consumed
// as well, so that the block does not begin with an empty CodeLine.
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

// Temporaries are released as soon as the value is known, before the jump that tests it, so both
// ways out of the jump are covered. In a while or for loop the release becomes part of the
// captured condition and runs with each test.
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
  // The jump is emitted with distance 0 and patched once its target is known. With falseJump 120
  // and a target of 185, patchJump writes 185 - 120 = 65 into the four bytes starting at 116.
  int falseJump = x64::jumpIfFalse();
  line.codeEnd = codeCount();
  compileBlock(line);
  lex_.skipInLine();
  // An else may follow on a later line. If there is none, the position goes back, so that whatever
  // skip passed over is still compiled as lines.
  int save = lex_.pos;
  lex_.skip();
  if (!lex_.keyword("else")) {
    lex_.pos = save;
    x64::patchJump(falseJump, codeCount());
    return;
  }
  lines.push_back(Ptr<CodeLine>(new CodeLine()));
  CodeLine& elseLine = *lines.back();
  elseLine.codeOffset = codeCount();
  elseLine.firstWord = int(fn_.words.size());
  fixed(WordKind::Else);
  int overElse = x64::jump();
  // Patched after the jump over the else block is emitted: the false case must land behind that
  // jump, or it would skip the else block as well.
  x64::patchJump(falseJump, codeCount());
  lex_.skipInLine();
  if (lex_.keyword("if")) {
    // The nested if reuses the else line, whose words then begin with else, and appends its own
    // else lines to the same list. A long chain thus stays flat, and each overElse jump lands
    // behind the rest of the chain.
    compileIf(lines, elseLine);
  } else {
    elseLine.endWord = int(fn_.words.size());
    expectBlockOpen();
    elseLine.codeEnd = codeCount();
    compileBlock(elseLine);
  }
  x64::patchJump(overElse, codeCount());
}

// Takes the code emitted since the mark out of the buffer, so that replay can append it at another
// place. Loops need this because their heads are read before the body but run after it.
CodeSnippet BodyCompiler::captureSince(const SnippetMark& from) {
  CodeSnippet snippet;
  // A value still held in a register is not in the bytes yet. It travels with the snippet, and
  // replay hands it back to the emitter, so the jump after a condition finds it.
  snippet.pending = x64::detachPending();
  const unsigned char* data = sc().code.data();
  snippet.bytes.assign(data + from.code, data + sc().code.count());
  for (std::size_t i = from.locals; i < sc().local2ndCompiles.size(); ++i) {
    Local2ndCompile record = sc().local2ndCompiles[i];
    // Positions become relative to the snippet: with the mark at 300, a record at 312 is kept as
    // 12, and a replay starting at 450 puts it at 462.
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
  // The whole depth is stored as the change, which is right only when the capture began at depth
  // 0.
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

// Patches only the jumps added since the loop began. If an outer loop has one break waiting and
// this one added two, breaks is 1 and the list shrinks from 3 to 1, leaving the outer jump for its
// own loop.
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
  // Entry goes straight to the test, so a condition that is false at first skips the body
  // entirely.
  int toTest = x64::jump();
  bodyStart = codeCount();
  compileBlock(line);
  return toTest;
}

// The code is laid out as jump to test, body, test, jump back if true, which costs one taken jump
// a round. A continue goes to the test, a break behind the last jump.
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
  // Counted once per test, including the one that ends the loop: three rounds take 4 from the
  // budget.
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
    // Statements of the head get no line of their own; their words fall into the range of the for
    // line, and this one is thrown away.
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
  // The same mark serves twice, because the first capture cut the code and its records back to it.
  CodeSnippet increment = captureSince(start);
  lex_.require(')', "expected ')' after the for head");
  fixed(WordKind::CloseBracket);
  int bodyStart;
  int toCondition = compileLoopBody(line, bodyStart);
  int incrementStart = codeCount();
  replay(increment);
  // The first round enters here, behind the increment, while continue goes to incrementStart and
  // runs it.
  x64::patchJump(toCondition, codeCount());
  // Stands outside the condition, so that for (;;) uses up the budget too.
  x64::loopBudget();
  if (hasCondition) {
    replay(condition);
    x64::patchJump(x64::jumpIfTrue(), bodyStart);
  } else {
    x64::patchJump(x64::jump(), bodyStart);
  }
  finishLoop(breaks, continues, codeCount(), incrementStart);
}

// Here text order and code order agree, so the condition is compiled in place without a snippet.
// The body runs before the first test, and three rounds take 3 from the budget.
void BodyCompiler::compileDo(Lines& lines, CodeLine& line) {
  std::size_t breaks = breakJumps_.size(), continues = continueJumps_.size();
  ++loopDepth_;
  fixed(WordKind::Do);
  expectBlockOpen();
  line.codeEnd = codeCount();
  line.endWord = int(fn_.words.size());
  int bodyStart = codeCount();
  compileBlock(line);
  lines.push_back(Ptr<CodeLine>(new CodeLine()));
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
  finishLoop(breaks, continues, codeCount(), conditionStart);
  // compileLines leaves the end of a block statement to the statement itself, and this one ends
  // behind its condition, not with a brace.
  endStatement();
}

// The target is still unknown, so the jump waits in a list for finishLoop. The depth check ensures
// that an enclosing loop will patch it.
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
  // The value stays on the stack for the caller, but the count must return to 0 for the next
  // statement: returning an int would otherwise leave 4 and fail the check in compileLines.
  x64::setValueDepth(0);
}

}  // namespace script_compiler
