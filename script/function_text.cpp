// Script lines as text: the words in order in script text; in ECMAScript,
// vector and rotation arithmetic that the script language writes with
// operators becomes method calls of the VRML ECMAScript objects.

#include "model/art.h"
#include "nodes/function.h"
#include "script/words.h"
#include "script/x64_templates.h"

namespace {

// A line that names a word the function does not hold: its compiled form is damaged.
[[noreturn]] void throwMissingWord(const Function& function, int i) {
  throw ModelError{String("the script function ") + function.functionName + " cannot be written: its line names word " +
                   String(i) + " of " + String(int(function.words.size()))};
}

// One line being written as ECMAScript: the current word and bracket depth.
class EcmaLine {
 public:
  EcmaLine(const Function& function, const CodeLine& line, String& out)
      : index(line.firstWord), fn_(function), line_(line), end_(line.endWord), out_(&out) {}

  void writeWord();

  int index;
  int depth = 0;

 private:
  const Word& word(int i) const {
    if (i < 0 || i >= int(fn_.words.size())) throwMissingWord(fn_, i);
    return *fn_.words[unsigned(i)];
  }
  int kindAt(int i) const { return i < end_ ? word(i).kind() : -1; }
  bool is(int i, WordKind kind) const { return kindAt(i) == int(kind); }
  // The type of the variable a Local or Global word names, else -1.
  int variableType(int i) const {
    if (is(i, WordKind::Local)) return static_cast<const W_Local&>(word(i)).variable().typeCode();
    if (is(i, WordKind::Global)) return static_cast<const W_Global&>(word(i)).variable->scriptType();
    return -1;
  }
  void text(int i) { word(i).writeText(*out_); }

  void copyToCloseBracket();
  void copyToCloseSquareBracket();
  bool isWholeVectorOperand(int i) const;
  bool writeOperandIndex();
  void writeConstructor(const char* name, WordKind kind);
  int operandType(int i) const;
  int bracketType(int open) const;
  bool writeRotationOperand();
  bool groupsOperands(int open) const;
  void writeBracket();
  void writeRotationProducts();
  void writeRotationListProducts();
  void writeVec3fSum();
  void writeVectorAdd();

  // An operand of a rotation product or a vector sum that ECMAScript cannot take as it stands.
  [[noreturn]] void refusePrint() const;

  const Function& fn_;
  const CodeLine& line_;
  int end_;
  String* out_;
};

void EcmaLine::refusePrint() const {
  // The line's script text is printed from its words for the message alone: the compile keeps no
  // copy.
  String lineText;
  g_ecmaScriptOutput = false;
  for (int i = line_.firstWord; i < line_.endWord && i < int(fn_.words.size()); ++i)
    fn_.words[unsigned(i)]->writeText(lineText);
  g_ecmaScriptOutput = true;
  throw ModelError{String("the script function ") + fn_.functionName +
                   " cannot be written as ECMAScript: in \"" + lineText +
                   "\" an operand of * or + is neither a variable nor a constructor"};
}

void EcmaLine::copyToCloseBracket() {
  int remembered = depth;
  while (index < end_) {
    const int at = index;
    int kind = kindAt(index);
    writeWord();
    if (index != at && kind == int(WordKind::OpenBracket)) {  // a grouped product, closed
      if (depth == remembered) return;
      ++index;
      continue;
    }
    if (kind == int(WordKind::OpenBracket)) ++depth;
    if (kind == int(WordKind::CloseBracket) && --depth == remembered) return;
    ++index;
  }
}

void EcmaLine::copyToCloseSquareBracket() {
  int remembered = depth++;
  while (index < end_) {
    int kind = kindAt(index);
    writeWord();
    if (kind == int(WordKind::OpenSquareBracket)) ++depth;
    if (kind == int(WordKind::CloseSquareBracket) && --depth == remembered) return;
    ++index;
  }
}

bool EcmaLine::isWholeVectorOperand(int i) const {
  if (i + 2 >= int(fn_.words.size())) return true;
  if (word(i + 1).kind() != int(WordKind::Dot)) return true;
  int member = word(i + 2).kind();
  return member != int(WordKind::X) && member != int(WordKind::Y) && member != int(WordKind::Z);
}

// After a list operand at index: its "[index]" if one follows; whether the element is used whole.
bool EcmaLine::writeOperandIndex() {
  if (!is(index + 1, WordKind::OpenSquareBracket)) return true;
  ++index;
  text(index);
  ++index;
  copyToCloseSquareBracket();
  return isWholeVectorOperand(index);
}

void EcmaLine::writeConstructor(const char* name, WordKind kind) {
  *out_ += name;
  ++index;
  copyToCloseBracket();
  if (kind == WordKind::S_Rotation2) writeRotationProducts();
  if (kind == WordKind::S_Vec3f2) writeVec3fSum();
}

// The operand after a '*' that follows a Rotation: false when it is written
// as it stands (a variable of another type).
bool EcmaLine::writeRotationOperand() {
  int operand = index + 2;
  if (is(operand, WordKind::S_Rotation2) || is(operand, WordKind::S_Vec3f2)) {
    bool rotation = is(operand, WordKind::S_Rotation2);
    *out_ += rotation ? ".multiply(" : ".multVec(";
    index = operand;
    *out_ += rotation ? "new SFRotation" : "new SFVec3f";
    ++index;
    copyToCloseBracket();
    *out_ += ")";
    return true;
  }
  if (is(operand, WordKind::OpenBracket)) {
    const int type = bracketType(operand);
    if (type < 0) refusePrint();
    *out_ += type == ST_Rotation ? ".multiply(" : ".multVec(";
    index = operand;
    writeBracket();
    *out_ += ")";
    return type == ST_Rotation;
  }
  int type = variableType(operand);
  if (type < 0) refusePrint();
  if ((type == ST_M_Rotation || type == ST_M_Vec3f) && is(operand + 1, WordKind::OpenSquareBracket)) {
    *out_ += type == ST_M_Rotation ? ".multiply(" : ".multVec(";
    index = operand;
    text(index);
    writeOperandIndex();
    *out_ += ")";
    return type == ST_M_Rotation;
  }
  if (type != ST_Rotation && type != ST_Vec3f) return false;
  *out_ += type == ST_Rotation ? ".multiply(" : ".multVec(";
  index = operand;
  text(index);
  *out_ += ")";
  return type == ST_Rotation;
}

// The Rotation or Vec3f an operand word stands for (a variable used whole, a list element, a
// constructor), else -1.
int EcmaLine::operandType(int i) const {
  if (is(i, WordKind::S_Rotation2)) return ST_Rotation;
  if (is(i, WordKind::S_Vec3f2)) return ST_Vec3f;
  if (is(i + 1, WordKind::Dot)) return -1;
  const int type = variableType(i);
  if (type == ST_Rotation || type == ST_Vec3f) return type;
  if (is(i + 1, WordKind::OpenSquareBracket)) {
    if (type == ST_M_Rotation) return ST_Rotation;
    if (type == ST_M_Vec3f) return ST_Vec3f;
  }
  return -1;
}

// The type of the bracketed operand opening at the word: a rotation applied to a vector is a
// vector, so any Vec3f among its own operands (or in a bracket it groups) makes it a Vec3f, else
// any Rotation makes it a Rotation; -1 when neither takes part.
int EcmaLine::bracketType(int open) const {
  int type = -1;
  int depth = 0;
  for (int i = open; i < end_; ++i) {
    const int kind = kindAt(i);
    if (kind == int(WordKind::CloseBracket) || kind == int(WordKind::CloseSquareBracket)) {
      if (--depth == 0) return type;
      continue;
    }
    int found = -1;
    if (kind == int(WordKind::OpenBracket) || kind == int(WordKind::OpenSquareBracket)) {
      if (depth == 1 && groupsOperands(i)) found = bracketType(i);
      ++depth;
    } else if (depth == 1) {
      found = operandType(i);
    }
    if (found == ST_Vec3f || (found == ST_Rotation && type < 0)) type = found;
  }
  return -1;
}

// Whether the bracket opening at the word groups operands (it follows an operator, another
// bracket or nothing) rather than holding a call's or constructor's arguments.
bool EcmaLine::groupsOperands(int open) const {
  if (!is(open, WordKind::OpenBracket)) return false;
  if (open == line_.firstWord) return true;
  const int before = kindAt(open - 1);
  return before == int(WordKind::OpenBracket) ||
         (before >= int(WordKind::Assignment) && before <= int(WordKind::Or));
}

// The bracket at index and what it holds, converted as a line is; index ends on its closing word.
void EcmaLine::writeBracket() {
  text(index);
  const int remembered = depth++;
  for (++index; index < end_; ++index) {
    const int at = index;
    const int kind = kindAt(index);
    writeWord();
    if (index != at) continue;  // the word took its own brackets
    if (kind == int(WordKind::OpenBracket)) ++depth;
    if (kind == int(WordKind::CloseBracket) && --depth == remembered) return;
  }
}

void EcmaLine::writeRotationProducts() {
  while (is(index + 1, WordKind::Multiply))
    if (!writeRotationOperand()) return;
}

void EcmaLine::writeRotationListProducts() {
  if (!is(index + 1, WordKind::OpenSquareBracket)) return;
  ++index;
  text(index);
  ++index;
  copyToCloseSquareBracket();
  if (!is(index + 1, WordKind::Multiply)) return;
  int operand = index + 2;
  int type = variableType(operand);
  if (type == ST_M_Rotation || type == ST_M_Vec3f) {
    *out_ += type == ST_M_Rotation ? ".multiply(" : ".multVec(";
    index = operand;
    text(index);
    writeOperandIndex();
    *out_ += ")";
    return;
  }
  if (writeRotationOperand()) writeRotationProducts();
}

void EcmaLine::writeVec3fSum() {
  if (!is(index + 1, WordKind::Add)) return;
  int operand = index + 2;
  if (is(operand, WordKind::S_Vec3f2)) {
    *out_ += ".add(";
    index = operand;
    *out_ += "new SFVec3f";
    ++index;
    copyToCloseBracket();
    *out_ += ")";
    return;
  }
  int type = variableType(operand);
  if (type < 0) refusePrint();
  if (type != ST_Vec3f) return;
  *out_ += ".add(";
  index = operand;
  text(index);
  *out_ += ")";
}

// '+' before a Vec3f variable or a Vec3f list element.
void EcmaLine::writeVectorAdd() {
  String operand;
  String* out = out_;
  out_ = &operand;
  ++index;
  text(index);
  bool whole = variableType(index) == ST_M_Vec3f ? writeOperandIndex()
                                                 : index + 1 >= end_ || isWholeVectorOperand(index);
  out_ = out;
  if (whole) {
    *out_ += ".add(";
    *out_ += operand;
    *out_ += ")";
  } else {
    *out_ += " + ";
    *out_ += operand;
  }
}

void EcmaLine::writeWord() {
  int kind = kindAt(index);
  int next = variableType(index + 1);
  switch (WordKind(kind)) {
    case WordKind::Minus:
      if (is(index + 1, WordKind::Local) && (next == ST_Rotation || next == ST_Vec3f)) {
        ++index;
        text(index);
        *out_ += next == ST_Rotation ? ".inverse()" : ".negate()";
        return;
      }
      break;
    case WordKind::VecDivide:
      *out_ += ".divide(";
      ++index;
      text(index);
      ++index;
      copyToCloseBracket();
      *out_ += ")";
      return;
    case WordKind::PlusAssignment:
      if (index > 0 && word(index - 1).kind() == int(WordKind::Global) &&
          isListType(variableType(index - 1))) {
        *out_ += "[";
        text(index - 1);
        *out_ += ".length] = ";
        return;
      }
      break;
    case WordKind::Add:
      if (next == ST_Vec3f || next == ST_M_Vec3f) {
        writeVectorAdd();
        return;
      }
      break;
    case WordKind::OpenBracket:
      if (groupsOperands(index) && bracketType(index) == ST_Rotation) {
        writeBracket();
        writeRotationProducts();
        return;
      }
      break;
    case WordKind::S_Rotation2:
      writeConstructor("new SFRotation", WordKind::S_Rotation2);
      return;
    case WordKind::S_Vec3f2:
      writeConstructor("new SFVec3f", WordKind::S_Vec3f2);
      return;
    case WordKind::Local:
    case WordKind::Global:
      if (variableType(index) == ST_Rotation) {
        text(index);
        writeRotationProducts();
        return;
      }
      if (variableType(index) == ST_M_Rotation) {
        text(index);
        writeRotationListProducts();
        return;
      }
      break;
    default:
      break;
  }
  text(index);
}

bool isCommentLine(const Function& function, const CodeLine& line) {
  return line.endWord == line.firstWord + 1 &&
         function.words[unsigned(line.firstWord)]->kind() == int(WordKind::Comment);
}

}  // namespace

bool codeLineOpensBlock(const Function& function, const CodeLine& line) {
  if (line.firstWord >= line.endWord || line.firstWord >= int(function.words.size())) return false;
  const int kind = function.words[unsigned(line.firstWord)]->kind();
  return kind >= int(WordKind::If) && kind <= int(WordKind::Do);
}

void Function::writeCodeLine(const CodeLine& line, String& out) const {
  if (&line == g_editedScriptNode && !g_ecmaScriptOutput) return writeRetypedLine(line, out);
  if (g_ecmaScriptOutput) {
    EcmaLine ecma(*this, line, out);
    for (; ecma.index < line.endWord; ++ecma.index) ecma.writeWord();
  } else {
    for (int i = line.firstWord; i < line.endWord; ++i) {
      if (i < 0 || i >= int(words.size())) throwMissingWord(*this, i);
      words[unsigned(i)]->writeText(out);
    }
  }
  if (line.firstWord >= line.endWord)
    out += "\n";
  else if (!line.lines.empty())
    ;
  else if (codeLineOpensBlock(*this, line) && !line.closesDo)
    out += "{}\n";
  else if (isCommentLine(*this, line))
    out += "\n";  // a comment line ends with its line feed alone, so it reads back unchanged
  else
    out += ";\n";
  writeBlockLines(line, out);
}

void Function::writeRetypedLine(const CodeLine& line, String& out) const {
  out += g_scriptRowEdit.text;
  if (line.lines.empty()) out += ";\n";
  writeBlockLines(line, out);
}

void Function::writeBlockLines(const CodeLine& line, String& out) const {
  if (line.lines.empty()) return;
  out += "{\n";
  for (const auto& child : line.lines) writeCodeLine(*child, out);
  out += "}\n";
}
