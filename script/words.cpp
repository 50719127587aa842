/*
 * Gives the words of compiled script code their text and syntax colour, as plain script or as
 * ECMAScript. Words without data share one table indexed by WordKind; words with data, such as
 * locals, fields and literals, build their text from what they hold. The language is read from
 * g_ecmaScriptOutput at the moment of writing, so one compiled word list serves both. For a
 * VRML/X3D export, a separate pass over the functions' words prepares the targets that field words
 * can then name instead of their own node.
 */
#include "script/words.h"

#include <cstdio>

#include "core/field_by_name.h"
#include "core/value_text.h"
#include "nodes/node_lists.h"
#include "sceneio/export_drivers.h"
#include "script/x64_templates.h"

namespace {

// Some classes of words with data repeat these values as literals: W_Call has 0xff8000 like kCall,
// W_ConstructLocal 0x0000ff like kType. Change both places if the colours are to stay equal.
constexpr int kOperator = 0x4080c0;
constexpr int kKeyword = 0x0000b0;
constexpr int kMember = 0x400080;
constexpr int kCall = 0xff8000;
constexpr int kType = 0x0000ff;

// Row n must belong to the WordKind whose value is n, because the lookup goes by position and does
// not compare the kind member: If has the value 1 and is row 1, after None. A new fixed kind needs
// its row at the same place as in the enum.
const FixedWordText kFixedWords[] = {
    {WordKind::None, "", "", "", 0},
    {WordKind::If, "W_If", "if", "if", kKeyword},
    {WordKind::Else, "W_Else", "else ", "else ", kKeyword},
    {WordKind::For, "W_For", "for", "for", kKeyword},
    {WordKind::While, "W_While", "while", "while", kKeyword},
    {WordKind::Do, "W_Do", "do", "do", kKeyword},
    {WordKind::Comment, "W_Comment", "", "", 0x808080},
    {WordKind::Assignment, "W_Assignment", " = ", " = ", kOperator},
    {WordKind::PlusAssignment, "W_PlusAssignment", " += ", " += ", kOperator},
    {WordKind::MinusAssignment, "W_MinusAssignment", " -= ", " -= ", kOperator},
    {WordKind::Minus, "W_Minus", "-", "-", kOperator},
    {WordKind::Not, "W_Not", "!", "!", kOperator},
    {WordKind::Sub, "W_Sub", " - ", " - ", kOperator},
    {WordKind::Add, "W_Add", " + ", " + ", kOperator},
    {WordKind::Divide, "W_Divide", " / ", " / ", kOperator},
    {WordKind::VecDivide, "W_VecDivide", " / ", " / ", kOperator},
    {WordKind::Modulo, "W_Modulo", " % ", " % ", kOperator},
    {WordKind::Multiply, "W_Multiply", " * ", " * ", kOperator},
    {WordKind::MinusMinus, "W_MinusMinus", "--", "--", kOperator},
    {WordKind::PlusPlus, "W_PlusPlus", "++", "++", kOperator},
    {WordKind::LessThan, "W_LessThan", " < ", " < ", kOperator},
    {WordKind::LessEqual, "W_LessEqual", " <= ", " <= ", kOperator},
    {WordKind::GreaterThan, "W_GreaterThan", " > ", " > ", kOperator},
    {WordKind::GreaterEqual, "W_GreaterEqual", " >= ", " >= ", kOperator},
    {WordKind::Equality, "W_Equality", " == ", " == ", kOperator},
    {WordKind::NonEquality, "W_NonEquality", " != ", " != ", kOperator},
    {WordKind::And, "W_And", " && ", " && ", kOperator},
    {WordKind::Or, "W_Or", " || ", " || ", kOperator},
    {WordKind::OpenBracket, "W_OpenBracket", "(", "(", kOperator},
    {WordKind::CloseBracket, "W_CloseBracket", ")", ")", kOperator},
    {WordKind::OpenSquareBracket, "W_OpenSquareBracket", "[", "[", kOperator},
    {WordKind::CloseSquareBracket, "W_CloseSquareBracket", "]", "]", kOperator},
    {WordKind::Comma, "W_Comma", ", ", ", ", kOperator},
    {WordKind::ForSemicolon, "W_ForSemicolon", "; ", "; ", kOperator},
    {WordKind::Dot, "W_Dot", ".", ".", kOperator},
    {WordKind::NoOutputDot, "W_NoOutputDot", ".", "", kOperator},
    {WordKind::Break, "W_Break", "break", "break", kKeyword},
    {WordKind::Continue, "W_Continue", "continue", "continue", kKeyword},
    {WordKind::ReturnVal, "W_ReturnVal", "return ", "return ", kKeyword},
    {WordKind::X, "W_X", "x", "x", kMember},
    {WordKind::Y, "W_Y", "y", "y", kMember},
    {WordKind::Z, "W_Z", "z", "z", kMember},
    {WordKind::Angle, "W_Angle", "angle", "angle", kMember},
    {WordKind::Length, "W_Length", "length", "length", kMember},
    {WordKind::R, "W_R", "r", "r", kMember},
    {WordKind::G, "W_G", "g", "g", kMember},
    {WordKind::B, "W_B", "b", "b", kMember},
    {WordKind::Sin, "W_Sin", "sin", "Math.sin", kCall},
    {WordKind::Cos, "W_Cos", "cos", "Math.cos", kCall},
    {WordKind::Asin, "W_Asin", "asin", "Math.asin", kCall},
    {WordKind::Acos, "W_Acos", "acos", "Math.acos", kCall},
    {WordKind::Sqrt, "W_Sqrt", "sqrt", "Math.sqrt", kCall},
    {WordKind::Fabs, "W_Fabs", "fabs", "Math.abs", kCall},
    {WordKind::Ceil, "W_Ceil", "ceil", "Math.ceil", kCall},
    {WordKind::Floor, "W_Floor", "floor", "Math.floor", kCall},
    {WordKind::Pow, "W_Pow", "pow", "Math.pow", kCall},
    {WordKind::Powf, "W_Powf", "powf", "Math.pow", kCall},
    {WordKind::GetTime, "W_GetTime", "getTime", "Browser.getTime", kCall},
    {WordKind::Normalize, "W_Normalize", "normalize()", "normalize()", kCall},
    {WordKind::S_Color2, "W_S_Color2", "Color3f", "new SFColor", kType},
    {WordKind::S_Rotation2, "W_S_Rotation2", "Rotation", "new SFRotation", kType},
    {WordKind::S_Vec2f2, "W_S_Vec2f2", "Vec2f", "new SFVec2f", kType},
    {WordKind::S_Vec3f2, "W_S_Vec3f2", "Vec3f", "new SFVec3f", kType},
    {WordKind::PI, "W_PI", "PI", "Math.PI", 0x808000},
};
// Catches a missing or extra row, but not rows in the wrong order.
static_assert(sizeof(kFixedWords) / sizeof(kFixedWords[0]) == std::size_t(WordKind::FixedCount));

}  // namespace

// FixedCount and the kinds after it, such as Local, have no row and get the None row, so the
// reference is valid for any argument.
const FixedWordText& fixedWordText(WordKind kind) {
  int index = int(kind);
  if (index < 0 || index >= int(WordKind::FixedCount)) return kFixedWords[0];
  return kFixedWords[index];
}

namespace {

// The result is -1 when the node has no field of that name; both callers go on only with an index
// of 0 or more.
int fieldIndexNamed(Node& node, const String& name) {
  Field* field = findFieldByName(&node, name.text());
  return field ? node.fieldIndex(field) : -1;
}

}  // namespace

void W_Field::writeText(String& out) const {
  // Both flags are needed: ECMAScript written outside a VRML/X3D export keeps the node's own name
  // and field.
  if (g_ecmaScriptOutput && g_exportingVrmlX3d && node) {
    Node* exported = nullptr;
    const String* exportedField = nullptr;
    const int index = fieldIndexNamed(*node, fieldName);
    if (index >= 0 && exportRouteTarget(node.get(), index, exported, exportedField) && exported && exportedField) {
      out += exported->name;
      out += ".";
      out += *exportedField;
      return;
    }
  }
  out += node->name;
  out += ".";
  out += fieldName;
}

// Takes every field word without telling reads from writes, so a field that a script only reads is
// prepared as well.
void prepareExportFieldWordTargets() {
  for (const M_<Ptr<Function>>* list : {&scriptFunctions, &scriptMemberFunctions})
    for (int f = list->count - 1; f >= 0; --f) {
      Function* function = list->data[f].get();
      if (!function) continue;
      // The test comes before the decrement, so the unsigned index never wraps inside the loop:
      // with 3 words w is 2, 1, 0, and an empty list is skipped.
      for (std::size_t w = function->words.size(); w-- > 0;) {
        // The unchecked cast below relies on this test of kind().
        if (function->words[w]->kind() != int(WordKind::Field)) continue;
        const auto& word = static_cast<const W_Field&>(*function->words[w]);
        const int index = word.node ? fieldIndexNamed(*word.node, word.fieldName) : -1;
        if (index >= 0) prepareExportTarget(*word.node, index);
      }
    }
}

void FixedWord::writeText(String& out) const {
  const FixedWordText& text = fixedWordText(kind_);
  out += g_ecmaScriptOutput ? text.ecma : text.plain;
}

int FixedWord::syntaxColour() const {
  return fixedWordText(kind_).colour;
}

const L_Variable& W_Local::variable() const {
  // The thrown value is a pointer to the function's locals, so a handler has to catch that pointer
  // type; one for std::exception misses it. With 3 locals, indexes 0 to 2 pass, while -1 and 3
  // throw.
  if (localIndex < 0 || localIndex >= int(function->locals.size())) throw &function->locals;
  return *function->locals[unsigned(localIndex)];
}

void W_Local::writeText(String& out) const {
  out += variable().name;
}

void W_ConstructLocal::writeText(String& out) const {
  if (g_ecmaScriptOutput) return;
  out += functionTypeName(type);
  out += " ";
}

// The class template has no general body for these three members, so each value type defines its
// own set. The immediate kinds lie after FixedCount, which is why their colours are given here and
// not in the table.
template <>
void W_Immediate<bool>::writeText(String& out) const {
  out += value ? "true" : "false";
}
template <>
int W_Immediate<bool>::syntaxColour() const {
  return 0x808000;
}
template <>
int W_Immediate<bool>::kind() const {
  return int(WordKind::ImmediateBool);
}

template <>
void W_Immediate<int>::writeText(String& out) const {
  out.appendInt(value);
}
template <>
int W_Immediate<int>::syntaxColour() const {
  return 0x00c0c0;
}
template <>
int W_Immediate<int>::kind() const {
  return int(WordKind::ImmediateInt);
}

template <>
void W_Immediate<float>::writeText(String& out) const {
  // Widening to double is exact, so 0.1f reaches the formatter as about 0.10000000149 and not as
  // 0.1.
  appendScriptNumber(out, double(value));
}
template <>
int W_Immediate<float>::syntaxColour() const {
  return 0x808000;
}
template <>
int W_Immediate<float>::kind() const {
  return int(WordKind::ImmediateFloat);
}

template <>
void W_Immediate<double>::writeText(String& out) const {
  appendScriptNumber(out, value);
}
template <>
int W_Immediate<double>::syntaxColour() const {
  return 0xff00ff;
}
template <>
int W_Immediate<double>::kind() const {
  return int(WordKind::ImmediateDouble);
}
