// Expressions: operands, literals, constructors, built-in functions and operators.

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/program_state.h"
#include "core/scene_text.h"
#include "script/body_compiler.h"
#include "script/script_entry.h"
#include "script/script_routines.h"
#include "script/x64_templates.h"

namespace script_compiler {

// Joins expressions with && and || strictly from left to right and with equal rank: a || b && c is
// compiled as (a || b) && c. The operator is emitted after both operands, so the right one is
// evaluated whatever the left one gives.
int BodyCompiler::compileChain(int expected) {
  int type = compileExpression(expected);
  while (lastWordKind() == int(WordKind::And) || lastWordKind() == int(WordKind::Or)) {
    // The operator has to be noted now, because compiling the right operand changes the last word
    // and may itself end on another && or ||.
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

// Compiles one operand and then applies operators from left to right until a closing character or
// a && or ||. The expected type is only a hint, mainly for literals; the real type is returned and
// the caller must check it.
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
      // The minus is read as part of the literal, so -2147483648 still fits an int; read without
      // its sign, 2147483648 would be out of range.
      lex_.pos = minus;
      type = compileNumberLiteral(expected);
    } else {
      fixed(WordKind::Minus);
      // The minus takes a single operand, so -a * b is (-a) * b.
      type = compileOperand(expected);
      if (type != ST_Float && type != ST_Int && type != ST_Double && type != ST_Rotation &&
          type != ST_Vec3f && type != ST_Vec2f)
        lex_.fail("this value cannot be negated");
      x64::negate(type);
    }
  } else if (c == '!') {
    ++lex_.pos;
    fixed(WordKind::Not);
    // The '!' takes a single operand as well: !a == b compares the negated a with b.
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
    // The closing character is left in place for the caller, which checks that it is the one it
    // needs.
    if (c == ';' || c == '{' || c == ')' || c == ']' || c == ',') return type;
    // compileOperator has already consumed the && or ||, so the expression ends here and
    // compileChain compiles the right side.
    if (lastWordKind() == int(WordKind::And) || lastWordKind() == int(WordKind::Or)) return type;
    type = compileOperator(type);
  }
}

// Consumes one operator, and its right operand except after && and ||, and returns the result's
// type. The left value is already on the value stack.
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
    // The left type is the hint for the right side: with a float x, the 1 in x + 1 becomes a
    // float. With an int on the left, 1.5 still becomes a float and the sum is widened.
    int right = compileOperand(left);
    lex_.skip();
    // Products to the right must be finished before the sum: for a + b * c, b is on the stack and
    // the tail turns it into b * c before the addition is emitted.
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
    // Nothing is emitted yet. The recorded word is the signal that makes compileExpression stop
    // and compileChain go on.
    return left;
  } else if (c == '|' && next == '|') {
    ++lex_.pos;
    fixed(WordKind::Or);
    return left;
  } else {
    // Steps back so that the failure is raised at the unknown character and not behind it.
    --lex_.pos;
    lex_.fail("expected an operator");
  }
  fixed(compareWord);
  // The right side is a whole expression, so a < b + 1 compares a with the sum. In a < b && c this
  // call also consumes the &&; the comparison is then emitted, and the outer compileExpression
  // stops because the last word is still the &&.
  int right = compileExpression(left);
  // Nothing is widened here: with an int n, n < 2.5 fails, while with a float x, x < 3 passes
  // because the hint makes the literal a float.
  if (right != left) lex_.fail("a comparison needs two values of the same type");
  if (left == ST_Bool)
    x64::boolCompare(compare);
  else if (isNumberType(left))
    x64::numberOp(compare, left, left, left);
  else
    lex_.fail("vectors and rotations cannot be compared");
  return ST_Bool;
}

// Gathers the products and quotients that follow the right operand of a sum, from left to right: b
// * c / d becomes (b * c) / d. The operand's value must be on top of the stack.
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

namespace {

// The wider of two number types, in the order int, float, double: an int with a double gives a
// double, and two ints stay an int.
int widen(int left, int right) {
  if (left == ST_Double || right == ST_Double) return ST_Double;
  if (left == ST_Float || right == ST_Float) return ST_Float;
  return ST_Int;
}

}  // namespace

int BodyCompiler::applyAddSub(bool add, int left, int right) {
  if (isNumberType(left) && isNumberType(right)) {
    int result = widen(left, right);
    x64::numberOp(add ? x64::Op::Add : x64::Op::Sub, left, right, result);
    return result;
  }
  // A Color3f is accepted only on the left, and the result is a Vec3f, so it cannot initialise a
  // Color3f variable.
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
  // The rotation must stand on the left; a vector times a rotation matches no case and fails.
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
    // The divisor is on top of the stack and must become a float before vectorDivide is emitted,
    // since the components are floats.
    if (right == ST_Int) x64::intToFloat();
    if (right == ST_Double) x64::doubleToFloat();
    x64::vectorDivide(left == ST_Vec2f ? 2 : 3);
    return left == ST_Vec2f ? ST_Vec2f : ST_Vec3f;
  }
  lex_.fail("these values cannot be divided");
}

// Reads an optionally signed number and picks its type from both the hint and the value. Without a
// double or float hint, a whole number in int range becomes an int even when written as 2.0 or
// 1e3.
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
  // The 'e' belongs to the number only if a digit follows, directly or after a sign; otherwise it
  // is left for the next word.
  if ((lex_.peek() == 'e' || lex_.peek() == 'E') &&
      (isDigit(lex_.peek(1)) || ((lex_.peek(1) == '+' || lex_.peek(1) == '-') && isDigit(lex_.peek(2))))) {
    // Skips the 'e' together with the sign or first digit just tested, and the loop takes the
    // remaining digits.
    lex_.pos += 2;
    while (isDigit(lex_.peek())) ++lex_.pos;
  }
  String digits = lex_.text().substring(start, unsigned(lex_.pos - start));
  double value = textToDouble(digits.text());
  if (negative) value = -value;
  if (!std::isfinite(value)) lex_.fail("the number is too large");
  if (expected == ST_Double) {
    word<W_Immediate<double>>(value);
    // The offset must be taken before the bytes are appended. constData pairs it with the position
    // in the code that refers to it: a first double gets offset 0, a second one 8.
    int pool = int(sc().constPool.size());
    int position = x64::pushDoubleConst();
    sc().constData.push_back({pool, position});
    unsigned char bytes[8];
    std::memcpy(bytes, &value, 8);
    sc().constPool.insert(sc().constPool.end(), bytes, bytes + 8);
    return ST_Double;
  }
  const bool whole = value == std::floor(value);
  const bool fitsInt = value >= INT_MIN && value <= INT_MAX;
  // An int wanted: a whole number beyond the int range would wrap when stored.
  if (expected == ST_Int && whole && !fitsInt) lex_.fail("the number is out of range for an int");
  // The range test has to come before the cast, because converting a double outside the int range
  // is undefined in C++. A larger whole number goes on to become a float unless an int was wanted.
  if (expected != ST_Float && whole && fitsInt) {
    word<W_Immediate<int>>(int(value));
    x64::pushImm32(std::uint32_t(int(value)));
    return ST_Int;
  }
  float f = float(value);
  // A second check is needed because 1e39 is finite as a double but not as a float.
  if (!std::isfinite(f)) lex_.fail("the number is too large for a float");
  word<W_Immediate<float>>(f);
  x64::pushImm32(std::bit_cast<std::uint32_t>(f));
  return ST_Float;
}

// Compiles the components in the order written and joins them into one value of the given type.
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
    // Each component is converted while it is still on top of the stack; after the next one is
    // pushed, it would be out of reach.
    if (t == ST_Int)
      x64::intToFloat();
    else if (t == ST_Double)
      x64::doubleToFloat();
    else if (t != ST_Float)
      lex_.fail("a component must be a number");
  }
  lex_.require(')', "expected ')'");
  // The last component was pushed last and lies at the lowest address. For Vec3f(1, 2, 3) memory
  // holds 3, 2, 1, and reversing the words puts the first component first.
  x64::reverseWords(components);
  fixed(WordKind::CloseBracket);
  return type;
}

struct Builtin {
  const char* name;
  WordKind kind;
  int arguments;
  // Null where compileBuiltin chooses the code itself in its switch.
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

// Returns false without consuming or emitting anything when the name is no built-in, so
// compileOperand can try its other meanings; type is then left unset.
bool BodyCompiler::compileBuiltin(std::string_view name, int& type) {
  for (const Builtin& b : kBuiltins) {
    if (!(name == b.name)) continue;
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
      // floor is the one function that also takes a double, and it then returns a double. For the
      // others sqrt(2) works, because the hint makes the literal a float, but an int or double
      // variable is refused.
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
        // The variable's address goes into the code, not its present value, so the time is read
        // when the script runs.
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

// Compiles a single value without the operators after it. A name is tried as a literal word,
// constructor, PI, built-in, local, global, function and node, in that order, so a local named sin
// is never reached.
int BodyCompiler::compileOperand(int expected) {
  lex_.skip();
  if (lex_.atEnd()) lex_.fail("the text ends inside an expression");
  char c = lex_.peek();
  if (isDigit(c) || c == '.') return compileNumberLiteral(expected);
  if (c == '(') {
    ++lex_.pos;
    fixed(WordKind::OpenBracket);
    // Brackets start a new chain, which is how a script overrides the left-to-right order. The
    // closing bracket becomes the last word, so an && inside cannot end the expression outside.
    int type = compileChain(expected);
    lex_.require(')', "expected ')'");
    fixed(WordKind::CloseBracket);
    return type;
  }
  const std::string_view name = lex_.name();
  if (name.length() == 0) lex_.fail("expected a value");
  if (name == "true" || name == "false") {
    bool value = name == "true";
    word<W_Immediate<bool>>(value);
    // A bool takes a full 32-bit word on the value stack, like an int or a float.
    x64::pushImm32(value ? 1 : 0);
    return ST_Bool;
  }
  if (name == "Rotation") return compileConstructor(WordKind::S_Rotation2, 4, ST_Rotation);
  if (name == "Vec2f") return compileConstructor(WordKind::S_Vec2f2, 2, ST_Vec2f);
  if (name == "Vec3f") return compileConstructor(WordKind::S_Vec3f2, 3, ST_Vec3f);
  if (name == "Color3f") return compileConstructor(WordKind::S_Color2, 3, ST_Color3f);
  if (name == "PI") {
    fixed(WordKind::PI);
    // PI is a float only where a float is wanted; with any other hint, int included, it is a
    // double kept in the constant pool.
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
    // The check follows the call because compileCall accepts void functions too; here a value is
    // needed.
    if (type == ST_Void) lex_.fail("a void function has no value");
    return type;
  }
  if (Node* node = findNode(name)) {
    lex_.skip();
    // A dot after a node's name reads one of its fields; without it the node itself is the value,
    // as a NodePtr.
    if (lex_.peek() == '.') return compileFieldRead(compileFieldName(*node));
    word<W_Node>(node);
    x64::refPushNode(node);
    // The pushed node is a reference, so it is registered just as compileCall does for a returned
    // one.
    held();
    return ST_NodePtr;
  }
  lex_.fail("unknown name");
}

}  // namespace script_compiler
