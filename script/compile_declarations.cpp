// Declarations: the type words, a body's local declarations and a function's head.

#include "script/body_compiler.h"
#include "script/x64_templates.h"

namespace script_compiler {

// The row number is the type code that typeOfWord returns, so the rows must keep the order of the
// ST_ values: "float" in row 2 must match ST_Float. The second column holds another accepted
// spelling or null.
const char* const kParameterWords[][2] = {
    {"bool", nullptr},      {"Color3f", nullptr},    {"float", nullptr},    {"Image", nullptr},
    {"int", nullptr},       {"NodePtr", nullptr},    {"Rotation", nullptr}, {"String", nullptr},
    {"double", nullptr},    {"Vec2f", nullptr},      {"Vec3f", nullptr},    {"M_Bool", "M_bool"},
    {"M_Color3f", nullptr}, {"M_Float", "M_float"},  {"M_Image", nullptr},  {"M_Int", nullptr},
    {"M_Node", nullptr},    {"M_Rotation", nullptr}, {"M_String", nullptr}, {"M_Double", nullptr},
    {"M_Vec2f", nullptr},   {"M_Vec3f", nullptr},    {"void", nullptr}};

int typeOfWord(const String& word) {
  // The bound must equal the number of rows in the table. Both "M_Bool" and "M_bool" give 11, and
  // a word found in no row gives -1.
  for (int t = 0; t < 23; ++t)
    if (word == kParameterWords[t][0] || (kParameterWords[t][1] && word == kParameterWords[t][1])) return t;
  return -1;
}

// Declaration type words: the word's type and the local's type.
struct DeclarationWord {
  const char* word;
  // This type is only recorded with the declaration's word; the variable itself gets localType.
  // The two differ for the M_ words, so M_Float declares a plain ST_Float local.
  int wordType;
  // A value of -1 marks a word that is recognised but cannot declare a local.
  int localType;
  // Set for the number types, whose initial value may be of another number type and is converted
  // when stored.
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

// Returns false with the position unchanged when the text is no declaration, so the statement can
// be compiled as something else. Otherwise it adds the local to the function and emits the code
// that stores its initial value.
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
    // refSlotOf_ runs parallel to the function's locals, so a local that is no reference still
    // needs an entry, which is -1.
    refSlotOf_.push_back(isRefType(d.localType) ? refSlots_++ : -1);
    word<W_ConstructLocal>(d.wordType);
    // The word is recorded before the local exists, so index must be the place that the push_back
    // below fills.
    word<W_Local>(&fn_, index);
    String name = lex_.identifier();
    if (name.length() == 0) lex_.fail("expected a name after the type");
    fn_.locals.push_back(std::make_unique<L_Variable>(name, index, d.localType));
    int size = localSlotBytes(d.localType);
    // The entry is the local's size in bytes, as it is for parameters in parseParameters. Only
    // locals of the body add to frameBytes here.
    fn_.localOffsets.push_back(size);
    fn_.frameBytes += size;
    lex_.skip();
    if (lex_.atEnd()) lex_.fail("the text ends too early");
    // An initial value is compulsory. The second test keeps "int a == 3" from being taken as an
    // assignment.
    if (lex_.peek() != '=' || lex_.peek(1) == '=') lex_.fail("a declaration needs '=' and an initial value");
    ++lex_.pos;
    fixed(WordKind::Assignment);
    int type = compileChain(d.localType);
    // The declared type is only a hint to compileChain, so the result can differ: "int i = 2.5"
    // yields a float, which is converted while it is stored.
    if (d.converts && isNumberType(type)) {
      x64::storeConverted(x64::localVar(index), type, d.localType);
      return true;
    }
    if (type != d.localType) lex_.fail("the initial value has another type than the variable");
    if (isRefType(type)) {
      usesRefs_ = true;
      // References are stored through their own slot number, not the local's index. The last entry
      // is still this local's, because compiling an expression declares nothing.
      x64::refStoreLocal(type, refSlotOf_.back());
      return true;
    }
    x64::store(x64::localVar(index), type);
    return true;
  }
  return false;
}

namespace {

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
    // A stray comma, as in "f(int a,)", ends here too, because an empty word has no type code.
    if (type < 0 || type == ST_Void || type == ST_Image || type == ST_M_Image)
      lex.fail("unknown parameter type");
    lex.skip();
    if (lex.peek() == '&') {
      // The '&' is optional and changes nothing in the stored type: pushArguments passes a list by
      // its address either way.
      if (!isListType(type)) lex.fail("'&' is only for list parameters");
      ++lex.pos;
    }
    String name = lex.identifier();
    if (name.length() == 0) lex.fail("expected a parameter name");
    int index = int(fn.locals.size());
    // Parameters are the first entries of locals, numbered from 0 in the order written, and
    // pushArguments relies on this to find a parameter's type by its argument's position.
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

}  // namespace

void parseHead(Function& fn, Lexer& lex) {
  fn.locals.clear();
  fn.localOffsets.clear();
  String typeWord = lex.identifier();
  int type = typeOfWord(typeWord);
  // Besides void and the list types, a return type must take up room on the value stack.
  if (type < 0 || (type != ST_Void && valueSlotBytes(type) == 0 && !isListType(type)))
    lex.fail("unknown return type");
  fn.returnType = type;
  fn.functionName = lex.identifier();
  if (fn.functionName.length() == 0) lex.fail("expected the function's name");
  parseParameters(fn, lex);
  // This must be taken before the body is compiled, since compileDeclaration appends its locals to
  // the same vector.
  fn.parameterCount = int(fn.locals.size());
  lex.skip();
  if (lex.atEnd() || lex.peek() != '{') lex.fail("expected '{' to open the body");
  ++lex.pos;
  lex.skipInLine();
  // Only one line break is skipped, so bodyStart is the beginning of the first line after the
  // brace, or the first text on the brace's own line.
  if (lex.peek() == '\n') ++lex.pos;
  fn.bodyStart = lex.pos;
}

}  // namespace script_compiler
