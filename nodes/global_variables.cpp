/*
 * Parses, prints and exports the global variables of scripts. A declaration is read as a name,
 * then an optional '=' and a value whose reader is picked by type; while reading, it also builds a
 * normalised spelling that is kept as the initialiser. Printing uses that spelling, and the export
 * parses it again to recover the declared value. Syntax errors travel as ScriptDeclarationError up
 * to the caller that started the parse. At export a variable becomes a field of the export's
 * Script and leaves its list.
 */
#include "nodes/global_variables.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/debug_log.h"
#include "core/node_factory.h"
#include "core/scene_text.h"
#include "nodes/export_options.h"
#include "nodes/function.h"
#include "nodes/script_node.h"

namespace {

// Ends the parse by exception, so the readers need no error result; pos is the offset in the text
// that the error carries.
[[noreturn]] void refuse(const char* message, int pos) {
  throw ScriptDeclarationError{String(message), pos};
}

bool atTextEnd(const String& text, int pos) {
  return pos >= text.length();
}
// Gives '\0' outside the text on either side, so the parsers can look one or two characters ahead
// without a bounds check.
char charAt(const String& text, int pos) {
  return pos < 0 || atTextEnd(text, pos) ? '\0' : text.text()[unsigned(pos)];
}

bool isDigitChar(char c) {
  return c >= '0' && c <= '9';
}

// Blanks, control characters, commas and '#' comments: what separates the
// numbers of a list.
void skipListSeparators(const String& text, int& pos) {
  while (!atTextEnd(text, pos)) {
    char c = charAt(text, pos);
    // The comment ends at the line feed, which the next round skips as a control character.
    if (c == '#')
      while (!atTextEnd(text, pos) && charAt(text, pos) != '\n') ++pos;
    else if (static_cast<unsigned char>(c) <= ' ' || c == ',')
      ++pos;
    else
      return;
  }
}

// One number at pos (sign, digits, fraction, exponent); pos moves past it.
double readNumber(const String& text, int& pos) {
  int start = pos;
  char c = charAt(text, pos);
  if (c == '-' || c == '+') c = charAt(text, pos + 1);
  // Looks past an optional sign and point for the first digit: in "-.5" it is two characters on,
  // in ".5" one. A lone "-" or "." is refused.
  if (c == '.') c = charAt(text, pos + (charAt(text, pos) == '.' ? 1 : 2));
  if (!isDigitChar(c)) refuse("expected a number", pos);
  skipNumberChars(text, pos);
  if (pos == start) refuse("expected a number", pos);
  return textToDouble(text.text() + start);
}

float readFloatNumber(const String& text, int& pos) {
  int start = pos;
  double value = readNumber(text, pos);
  float f = float(value);
  // A value such as 1e39 fits a double but not a float, so the check follows the narrowing; the
  // error points at the number's start.
  if (!std::isfinite(f)) refuse("the number is out of range", start);
  return f;
}

// Matches whole words only: "Vec3f" is not found in "Vec3fx". pos moves only on a match, so a
// caller can try another word at the same place. Leading blanks are not skipped here.
bool matchWord(const String& text, int& pos, const char* word) {
  int n = int(std::strlen(word));
  if (pos + n > text.length() || std::strncmp(text.text() + pos, word, std::size_t(n)) != 0) return false;
  if (isIdentifierChar(static_cast<unsigned char>(charAt(text, pos + n)))) return false;
  pos += n;
  return true;
}

// Components of the constructor types, in memory order.
template <class T>
constexpr int componentCount() {
  if constexpr (std::is_same_v<T, Vec2<float>>) return 2;
  if constexpr (std::is_same_v<T, Rotation>) return 4;
  if constexpr (std::is_same_v<T, Color3f> || std::is_same_v<T, Vec3<float>>) return 3;
  // Zero marks a type without a constructor; the two initialiser tests below depend on it.
  return 0;
}

template <class T>
const char* constructorWord() {
  if constexpr (std::is_same_v<T, Vec2<float>>) return "Vec2f";
  if constexpr (std::is_same_v<T, Vec3<float>>) return "Vec3f";
  if constexpr (std::is_same_v<T, Rotation>) return "Rotation";
  return "Color3f";
}

// "Vec3f(1, 0, 0)": the keyword, '(' and the components, each followed
// directly by ',' or, the last, ')'.
template <class T>
T readConstructor(const String& text, int& pos, String& normal) {
  constexpr int n = componentCount<T>();
  if (!matchWord(text, pos, constructorWord<T>())) refuse("expected the value's constructor", pos);
  normal += constructorWord<T>();
  skipScriptWhitespace(text, pos);
  if (charAt(text, pos) != '(') refuse("expected '('", pos);
  ++pos;
  normal += "(";
  float components[n];
  for (int i = 0; i < n; ++i) {
    skipListSeparators(text, pos);
    components[i] = readFloatNumber(text, pos);
    if (i) normal += ", ";
    appendScriptNumber(normal, double(components[i]));
    // With three components, the first two must be followed by ',' and the third by ')'.
    char expected = i + 1 < n ? ',' : ')';
    if (charAt(text, pos) != expected) refuse(i + 1 < n ? "expected ','" : "expected ')'", pos);
    ++pos;
  }
  normal += ")";
  T value;
  // Relies on T being laid out as exactly n consecutive floats in constructor order.
  std::memcpy(static_cast<void*>(&value), components, sizeof components);
  return value;
}

// "(" numbers ")": the numbers as doubles; pos moves past the ')'.
std::vector<double> readNumberList(const String& text, int& pos, bool integers, String& normal) {
  skipScriptWhitespace(text, pos);
  if (charAt(text, pos) != '(') refuse("expected '('", pos);
  ++pos;
  normal += "(";
  std::vector<double> numbers;
  // Commas count as separators and are optional, so "(1 2,3)" reads as three numbers and is
  // normalised to "(1,2,3)"; "()" gives an empty list.
  for (;;) {
    skipListSeparators(text, pos);
    if (atTextEnd(text, pos)) refuse("the text ends inside the list", pos);
    if (charAt(text, pos) == ')') break;
    if (!numbers.empty()) normal += ",";
    if (integers) {
      char c = charAt(text, pos);
      if (!isDigitChar(c) && !((c == '-' || c == '+') && isDigitChar(charAt(text, pos + 1))))
        refuse("expected a number", pos);
      int value = readScriptInt(text, pos);
      normal.appendInt(value);
      numbers.push_back(value);
    } else {
      float value = readFloatNumber(text, pos);
      appendScriptNumber(normal, double(value));
      numbers.push_back(double(value));
    }
  }
  ++pos;
  normal += ")";
  return numbers;
}

// The list initialiser of a list type: "M_Float(...)", "M_Int(...)" or
// "FloatList(...)" with the components of the elements one after another.
template <class T>
void readListInitialiser(const String& text, int& pos, M_<T>& list, String& normal) {
  const char* keyword = std::is_same_v<T, float> ? "M_Float" : std::is_same_v<T, int> ? "M_Int" : "FloatList";
  if (!matchWord(text, pos, keyword)) refuse("expected the list's keyword", pos);
  normal += keyword;
  std::vector<double> numbers = readNumberList(text, pos, std::is_same_v<T, int>, normal);
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>) {
    list.resize(int(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i) list[unsigned(i)] = T(numbers[i]);
  } else {
    constexpr int k = componentCount<T>();
    // Checked before the list is resized, so a refused text leaves it alone. For Vec3f, six
    // numbers make two elements, the second from numbers 3 to 5, while seven are refused. pos is
    // already past the ')', hence the step back.
    if (numbers.size() % k != 0) refuse("the number count does not fill whole elements", pos - 1);
    list.resize(int(numbers.size() / k));
    for (std::size_t e = 0; e < numbers.size() / k; ++e) {
      float components[k];
      for (int c = 0; c < k; ++c) components[c] = float(numbers[e * k + unsigned(c)]);
      std::memcpy(static_cast<void*>(&list[unsigned(e)]), components, sizeof components);
    }
  }
}

template <class T>
constexpr bool hasSingleInitialiser() {
  return std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
         std::is_same_v<T, double> || componentCount<T>() > 0;
}
// Narrower than the single form: lists of bool and double take no initial value, although single
// ones do.
template <class T>
constexpr bool hasListInitialiser() {
  return std::is_same_v<T, int> || std::is_same_v<T, float> || componentCount<T>() > 0;
}

template <class T>
T readSingleInitialiser(const String& text, int& pos, String& normal) {
  if constexpr (std::is_same_v<T, bool>) {
    // A failed match leaves pos alone, so "false" is tried at the same place.
    bool value = matchWord(text, pos, "true");
    if (!value && !matchWord(text, pos, "false")) refuse("expected true or false", pos);
    normal += value ? "true" : "false";
    return value;
  } else if constexpr (std::is_same_v<T, int>) {
    char c = charAt(text, pos);
    if (!isDigitChar(c) && !((c == '-' || c == '+') && isDigitChar(charAt(text, pos + 1))))
      refuse("expected a whole number", pos);
    int value = readScriptInt(text, pos);
    normal.appendInt(value);
    return value;
  } else if constexpr (std::is_same_v<T, float>) {
    float value = readFloatNumber(text, pos);
    appendScriptNumber(normal, double(value));
    return value;
  } else if constexpr (std::is_same_v<T, double>) {
    int start = pos;
    double value = readNumber(text, pos);
    if (!std::isfinite(value)) refuse("the number is out of range", start);
    appendScriptNumber(normal, value);
    return value;
  } else {
    return readConstructor<T>(text, pos, normal);
  }
}

// The name and, when '=' follows, its word; true when a value may follow.
String readHead(const String& text, int& pos, bool& assigned) {
  skipScriptWhitespace(text, pos);
  int start = pos;
  skipIdentifierChars(text, pos);
  if (pos == start) refuse("the variable has no name", pos);
  String name = text.substring(start, unsigned(pos - start));
  skipScriptWhitespace(text, pos);
  // "==" is not an assignment. For "x = 5" the name is "x" and pos ends at the '5'; without '=',
  // pos stays at whatever follows the name.
  assigned = charAt(text, pos) == '=' && charAt(text, pos + 1) != '=';
  if (assigned) {
    ++pos;
    skipScriptWhitespace(text, pos);
  }
  return name;
}

// After the head of a declaration whose type has no initialiser: nothing may
// follow the '='.
void refuseValue(const String& text, int pos) {
  if (!atTextEnd(text, pos) && charAt(text, pos) != ';') refuse("this type takes no initial value", pos);
}

}  // namespace

// Expects pos at the name, with the type word already consumed. The initialiser is emptied first,
// so a non-empty one afterwards means that a value was read.
template <class T, class K, NodeTypeId Id, int Code>
void V_<T, K, Id, Code>::readDeclaration(const String& text, int& pos, bool singleNeedsValue) {
  bool assigned;
  String name = readHead(text, pos, assigned);
  this->name = name;
  this->hasAssignment = assigned;
  this->initialiser = String();
  constexpr bool list = std::is_same_v<K, Multiple>;
  constexpr bool readsValue = list ? hasListInitialiser<T>() : hasSingleInitialiser<T>();
  // Decided at compile time, so that the value readers are not instantiated for types they cannot
  // read, such as Ptr<Node>.
  if constexpr (!readsValue) {
    if (assigned) refuseValue(text, pos);
    return;
  } else {
    if (!assigned) {
      if (!list && singleNeedsValue) refuse("a variable of this type needs '=' and an initial value", pos);
      return;
    }
    if constexpr (list) {
      // A list may have '=' with nothing after it: hasAssignment stays true, the initialiser stays
      // empty and the value is not touched.
      if (atTextEnd(text, pos) || charAt(text, pos) == ';') return;
      readListInitialiser<T>(text, pos, value.value, this->initialiser);
    } else {
      value.value = readSingleInitialiser<T>(text, pos, this->initialiser);
    }
  }
}

template <class K, NodeTypeId Id, int Code>
void V_Image<K, Id, Code>::readDeclaration(const String& text, int& pos, bool) {
  bool assigned;
  this->name = readHead(text, pos, assigned);
  this->hasAssignment = assigned;
  this->initialiser = String();
  if (assigned) refuseValue(text, pos);
}

template <class T, class K, NodeTypeId Id, int Code>
Field* V_<T, K, Id, Code>::newExportField() {
  // A single node reference has no field form; exportToScript takes the null as its sign to log
  // and skip the variable.
  if constexpr (std::is_same_v<K, Single> && (std::is_same_v<T, Ptr<Node>>)) {
    return nullptr;
  } else {
    auto* field = new FD<T, K>(value.value);
    if constexpr (std::is_same_v<K, Single> && hasSingleInitialiser<T>()) {
      // The declaration's literal, not what scripts have made of it since.
      if (this->initialiser.length() > 0) {
        // If "int n = 3" was declared and a script has since set n to 7, the field gets 3. The
        // spelling built on this second read is thrown away. Lists keep their current value.
        int pos = 0;
        String normal;
        field->value = readSingleInitialiser<T>(this->initialiser, pos, normal);
      }
    }
    return field;
  }
}

// The type words printed here are all in kDeclarationWords under the same code, so the text can be
// read back as the same type.
String G_Variable::declarationText() const {
  String text = scriptTypeName(const_cast<G_Variable*>(this)->scriptType());
  text += " ";
  text += name;
  if (hasAssignment) {
    text += " = ";
    text += initialiser;
  }
  return text;
}

void G_Variable::writeVrml(String& out, int) {
  // ECMAScript output has no typed declarations; there the variables appear as fields of the
  // Script, put there by exportToScript.
  if (g_ecmaScriptOutput) return;
  out += declarationText();
  out += ";\n";
}

// Returns false, with a log line, when the type has no field form. Otherwise the new field passes
// from the unique_ptr to the Script, and a declaration with the variable's name is appended along
// with it.
bool G_Variable::exportToScript(Script& script) {
  std::unique_ptr<Field> field(newExportField());
  if (!field) {
    appendDebugLog(String("the script variable ") + name + " of type " + scriptTypeName(scriptType()) +
                   " has no field form and is not exported");
    return false;
  }
  script.addField(field.release());
  Properties declaration(name);
  declaration.flags = eventFlagsMask;  // a plain field: the only stored access a VRML97 Script takes
  script.declarations.append(declaration);
  return true;
}

void G_Variable::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  // Exporting comes before leaving the list, since the list's Ptr may be the last one to this
  // variable. Without an export Script the variable is just taken out.
  if (g_exportGlobalScript) exportToScript(*g_exportGlobalScript);
  leaveParentList(parentList, parentIndex);
}

namespace {

template <class V>
G_Variable* make() {
  return new V;
}

using Maker = G_Variable* (*)();
// Indexed by script type code, so the order must match kTypeNames in nodes/function.cpp and the
// codes in kDeclarationWords; void, code 22, has no entry.
constexpr Maker kMakers[22] = {make<V_S_Bool>,  make<V_S_Color>,    make<V_S_Float>,    make<V_S_Image>,
                               make<V_S_Int32>, make<V_S_NodePtr>,  make<V_S_Rotation>, make<V_S_String>,
                               make<V_S_Time>,  make<V_S_Vec2f>,    make<V_S_Vec3f>,    make<V_M_Bool>,
                               make<V_M_Color>, make<V_M_Float>,    make<V_M_Image>,    make<V_M_Int32>,
                               make<V_M_Node>,  make<V_M_Rotation>, make<V_M_String>,   make<V_M_Time>,
                               make<V_M_Vec2f>, make<V_M_Vec3f>};

struct DeclarationWord {
  const char* word;
  int type;
};
// The old words "Image", "Node*" and "String" read as S_Image, S_NodePtr and S_String.
const DeclarationWord kDeclarationWords[] = {
    {"bool", 0},      {"S_Bool", 0},    {"Color3f", 1},  {"S_Color3f", 1},  {"float", 2},
    {"S_Float", 2},   {"S_Image", 3},   {"Image", 3},    {"int", 4},        {"S_Int", 4},
    {"S_NodePtr", 5}, {"Node*", 5},     {"Rotation", 6}, {"S_Rotation", 6}, {"S_String", 7},
    {"String", 7},    {"double", 8},    {"S_Double", 8}, {"Vec2f", 9},      {"S_Vec2f", 9},
    {"Vec3f", 10},    {"S_Vec3f", 10},  {"M_Bool", 11},  {"M_Color3f", 12}, {"M_Float", 13},
    {"M_Image", 14},  {"M_Int", 15},    {"M_Int32", 15}, {"M_Node", 16},    {"M_Rotation", 17},
    {"M_String", 18}, {"M_Double", 19}, {"M_Vec2f", 20}, {"M_Vec3f", 21}};

}  // namespace

// Returns null for void and for the -1 that scriptTypeOfDeclarationWord gives an unknown word, so
// its result can be passed straight in. Otherwise the caller receives a new object to hold.
G_Variable* newGlobalVariable(int scriptType) {
  if (scriptType < 0 || scriptType >= 22) return nullptr;
  return kMakers[scriptType]();
}

int scriptTypeOfDeclarationWord(const String& word) {
  for (const DeclarationWord& entry : kDeclarationWords)
    if (word.equals(String(entry.word))) return entry.type;
  return -1;
}

bool rereadGlobalVariable(G_Variable& variable, const String& text, String& message) {
  // The text is parsed into a separate variable of the same type, and the real one is changed only
  // after the whole text has been accepted. A refused edit therefore leaves name, initialiser and
  // value as they were.
  Ptr<G_Variable> trial = newGlobalVariable(variable.scriptType());
  try {
    int pos = 0;
    trial->parseInitialiser(text, pos);
    skipScriptWhitespace(text, pos);
    // One closing ';' is optional; anything but whitespace after it refuses the whole edit.
    if (charAt(text, pos) == ';') ++pos;
    skipScriptWhitespace(text, pos);
    if (!atTextEnd(text, pos)) refuse("text follows the declaration", pos);
  } catch (const ScriptDeclarationError&) {
    message = "unable to decode initialization of variable";
    return false;
  }
  variable.name = trial->name;
  variable.hasAssignment = trial->hasAssignment;
  variable.initialiser = trial->initialiser;
  // Without an initial value (a list declared without one, a type that has
  // none) the variable keeps its value.
  if (variable.valueField() && trial->initialiser.length() > 0)
    variable.valueField()->assign(*trial->valueField());
  return true;
}

// Covers the same 22 classes as kMakers, in the same order; a new script type has to be added to
// both.
void registerGlobalVariableClasses() {
  registerNodeClass<V_S_Bool>();
  registerNodeClass<V_S_Color>();
  registerNodeClass<V_S_Float>();
  registerNodeClass<V_S_Image>();
  registerNodeClass<V_S_Int32>();
  registerNodeClass<V_S_NodePtr>();
  registerNodeClass<V_S_Rotation>();
  registerNodeClass<V_S_String>();
  registerNodeClass<V_S_Time>();
  registerNodeClass<V_S_Vec2f>();
  registerNodeClass<V_S_Vec3f>();
  registerNodeClass<V_M_Bool>();
  registerNodeClass<V_M_Color>();
  registerNodeClass<V_M_Float>();
  registerNodeClass<V_M_Image>();
  registerNodeClass<V_M_Int32>();
  registerNodeClass<V_M_Node>();
  registerNodeClass<V_M_Rotation>();
  registerNodeClass<V_M_String>();
  registerNodeClass<V_M_Time>();
  registerNodeClass<V_M_Vec2f>();
  registerNodeClass<V_M_Vec3f>();
}
