#pragma once

// The words of compiled script code: one per token the compiler recognised.
// Each prints itself as script text or, while g_ecmaScriptOutput is set, as
// ECMAScript, and gives its syntax colour.

#include "core/ptr.h"
#include "core/string.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"

// Whether the line's first word is an if, else, for, while or do: the line opens a block, whose
// statements are its child lines.
bool codeLineOpensBlock(const Function& function, const CodeLine& line);

// Word classes, as Word::kind() answers them.
enum class WordKind : int {
  None = 0,
  If = 1,
  Else,
  For,
  While,
  Do,
  Comment,
  // operators and punctuation
  Assignment,
  PlusAssignment,
  MinusAssignment,
  Minus,
  Not,
  Sub,
  Add,
  Divide,
  VecDivide,
  Modulo,
  Multiply,
  MinusMinus,
  PlusPlus,
  LessThan,
  LessEqual,
  GreaterThan,
  GreaterEqual,
  Equality,
  NonEquality,
  And,
  Or,
  OpenBracket,
  CloseBracket,
  OpenSquareBracket,
  CloseSquareBracket,
  Comma,
  ForSemicolon,
  Dot,
  NoOutputDot,
  // keywords
  Break,
  Continue,
  ReturnVal,
  // members
  X,
  Y,
  Z,
  Angle,
  Length,
  R,
  G,
  B,
  // calls
  Sin,
  Cos,
  Asin,
  Acos,
  Sqrt,
  Fabs,
  Ceil,
  Floor,
  Pow,
  Powf,
  GetTime,
  Normalize,
  // constructors
  S_Color2,
  S_Rotation2,
  S_Vec2f2,
  S_Vec3f2,
  PI,
  FixedCount,  // words above carry no data
  // words with data
  Local,
  Global,
  Call,
  ConstructLocal,
  ImmediateBool,
  ImmediateInt,
  ImmediateFloat,
  ImmediateDouble,
  Field,
  Node,
};

// Text and colour of a word without data: plain text, ECMAScript text.
struct FixedWordText {
  WordKind kind;
  const char* className;
  const char* plain;
  const char* ecma;
  int colour;
};
const FixedWordText& fixedWordText(WordKind kind);

class FixedWord : public Word {
 public:
  explicit FixedWord(WordKind kind) : kind_(kind) {}
  void writeText(String& out) const override;
  int syntaxColour() const override;
  int kind() const override { return int(kind_); }

 private:
  WordKind kind_;
};

class W_Comment : public Word {
 public:
  explicit W_Comment(const String& text) : text(text) {}
  void writeText(String& out) const override { out += text; }
  int syntaxColour() const override { return 0x808080; }
  int kind() const override { return int(WordKind::Comment); }
  String text;
};

class W_Local : public Word {
 public:
  W_Local(const Function* function, int localIndex) : function(function), localIndex(localIndex) {}
  void writeText(String& out) const override;
  int syntaxColour() const override { return 0x900090; }
  int kind() const override { return int(WordKind::Local); }
  const L_Variable& variable() const;
  const Function* function;
  int localIndex;
};

// A global script variable. The word holds the variable, whose value the
// compiled code addresses, for as long as the code exists.
class W_Global : public Word {
 public:
  explicit W_Global(G_Variable* variable) : variable(variable) {}
  void writeText(String& out) const override { out += variable->name; }
  int syntaxColour() const override { return 0xc00000; }
  int kind() const override { return int(WordKind::Global); }
  Ptr<G_Variable> variable;
};

// A field of a named node: "Name.field" (nothing in ECMAScript's own words
// differs). The word holds the node, whose field the compiled code addresses.
class W_Field : public Word {
 public:
  W_Field(Node* node, const String& fieldName) : node(node), fieldName(fieldName) {}
  // In a VRML/X3D export's ECMAScript a part's field (or a Morpher's weight) is the input of its
  // model's export node that drives it.
  void writeText(String& out) const override;
  int syntaxColour() const override { return 0x008040; }
  int kind() const override { return int(WordKind::Field); }
  Ptr<Node> node;
  String fieldName;
};

// A named node as a whole: the target of a node call ("M.morph(f, Part)").
// The word holds the node, whose address the compiled code passes.
class W_Node : public Word {
 public:
  explicit W_Node(Node* node) : node(node) {}
  void writeText(String& out) const override { out += node->name; }
  int syntaxColour() const override { return 0x008040; }
  int kind() const override { return int(WordKind::Node); }
  Ptr<Node> node;
};

// A call of a user function. It keeps the callee's name as it was when the
// call was compiled, so it never refers to a function that has gone.
class W_Call : public Word {
 public:
  explicit W_Call(const Function* callee) : calleeName(callee->functionName) {}
  void writeText(String& out) const override { out += calleeName; }
  int syntaxColour() const override { return 0xff8000; }
  int kind() const override { return int(WordKind::Call); }
  String calleeName;
};

// The type word of a local declaration: "float " in script text, nothing in ECMAScript.
class W_ConstructLocal : public Word {
 public:
  explicit W_ConstructLocal(int type) : type(type) {}
  void writeText(String& out) const override;
  int syntaxColour() const override { return 0x0000ff; }
  int kind() const override { return int(WordKind::ConstructLocal); }
  int type;
};

template <class T>
class W_Immediate : public Word {
 public:
  explicit W_Immediate(T value) : value(value) {}
  void writeText(String& out) const override;
  int syntaxColour() const override;
  int kind() const override;
  T value;
};

// While an export prepares its copy, every part field a script function's words write gets its
// model's export driver, as a route into it would (the prepareScriptFieldTargets hook).
void prepareExportFieldWordTargets();
