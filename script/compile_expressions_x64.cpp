// The machine code of expressions: values, conversions, arithmetic, comparisons and the routines of built-in
// functions.

#include <bit>
#include <cstdint>
#include <cstring>

#include "script/script_routines.h"
#include "script/x64_emit.h"

namespace x64 {

using namespace emit;

namespace {

void setcc(unsigned char cc) {
  bytes({0x0F, cc, 0xC0});
}
void movzxEaxAl() {
  bytes({0x0F, 0xB6, 0xC0});
}

unsigned char intCompare(Op op) {
  switch (op) {
    case Op::Less:
      return 0x9C;
    case Op::LessEqual:
      return 0x9E;
    case Op::Greater:
      return 0x9F;
    case Op::GreaterEqual:
      return 0x9D;
    case Op::Equal:
      return 0x94;
    default:
      return 0x95;
  }
}

unsigned char unsignedCompare(Op op) {
  switch (op) {
    case Op::Less:
      return 0x92;
    case Op::LessEqual:
      return 0x96;
    case Op::Greater:
      return 0x97;
    case Op::GreaterEqual:
      return 0x93;
    case Op::Equal:
      return 0x94;
    default:
      return 0x95;
  }
}

bool isComparison(Op op) {
  return op >= Op::Less;
}

// Whether the value below the top is still in reg as well (EmitterState::registerBelowTop).
bool belowTopStillIn(Pending reg) {
  return emitter().registerBelowTop == reg && here() == emitter().registerBelowTopEnd;
}

// The int literal just pushed (mov edx, imm32 the last code emitted), when the top value is one.
bool immediateOnTop(std::int32_t& value) {
  if (emitter().pending != Pending::Edx4 || here() != emitter().registerBelowTopEnd) return false;
  std::memcpy(&value, code().data() + here() - 4, 4);
  return true;
}

// left % 2^shift for the literal divisor 2^shift (1 <= shift <= 30) without idiv, the sign the
// dividend's as idiv gives it: ((left + bias) & (2^shift - 1)) - bias, bias 2^shift - 1 for a
// negative left and 0 otherwise. Loops indexing a list by i % 64 take one division each otherwise.
void intModPowerOfTwo(int shift, int rightBytes) {
  const bool leftInEax = belowTopStillIn(Pending::Eax4);
  takePending();  // the divisor, known
  if (!leftInEax) {
    bytes({0x8B});
    mem(RAX, RBX, rightBytes);  // mov eax, left
  }
  bytes({0x89, 0xC1, 0xC1, 0xF9, 0x1F});                                // mov ecx, eax; sar ecx, 31
  bytes({0xC1, 0xE9, static_cast<unsigned char>(32 - shift)});         // shr ecx, 32 - shift
  bytes({0x01, 0xC8, 0x25});                                            // add eax, ecx; and eax, imm32
  d32(std::int32_t((1u << shift) - 1));
  bytes({0x29, 0xC8});                                                  // sub eax, ecx
}

void intOp(Op op, int rightBytes) {
  std::int32_t divisor = 0;
  if (op == Op::Mod && immediateOnTop(divisor) && divisor >= 2 && divisor <= (1 << 30) &&
      (divisor & (divisor - 1)) == 0)
    return intModPowerOfTwo(std::countr_zero(unsigned(divisor)), rightBytes);
  const bool leftInEax = emitter().pending == Pending::Edx4 && belowTopStillIn(Pending::Eax4);
  topIntoEcx();
  if (!leftInEax) {
    bytes({0x8B});
    mem(RAX, RBX, rightBytes);
  }
  switch (op) {
    case Op::Add:
      bytes({0x01, 0xC8});
      break;
    case Op::Sub:
      bytes({0x29, 0xC8});
      break;
    case Op::Mul:
      bytes({0x0F, 0xAF, 0xC1});
      break;
    case Op::Div:
    case Op::Mod:
      bytes({0x85, 0xC9});                      // test ecx, ecx
      failUnlessWith(0x75, SE_DivisionByZero);  // jnz
      bytes({0x83, 0xF9, 0xFF, 0x75, 0x0F});    // cmp ecx, -1; jne over
      bytes({0x3D, 0x00, 0x00, 0x00, 0x80});    // cmp eax, INT_MIN
      failUnlessWith(0x75, SE_DivisionByZero);
      bytes({0x99, 0xF7, 0xF9});  // cdq; idiv ecx
      if (op == Op::Mod) bytes({0x89, 0xD0});
      break;
    default:
      bytes({0x39, 0xC8});
      setcc(intCompare(op));
      movzxEaxAl();
  }
}

void floatOp(Op op, int type) {
  unsigned char prefix = scalarPrefix(type);
  auto ucomis = [&](int a, int b) {
    if (type == ST_Double) out().appendByte(0x66);
    bytes({0x0F, 0x2E, static_cast<unsigned char>(0xC0 | (a << 3) | b)});
  };
  switch (op) {
    case Op::Add:
      sseRR(prefix, 0x58, 0, 1);
      return;
    case Op::Sub:
      sseRR(prefix, 0x5C, 0, 1);
      return;
    case Op::Mul:
      sseRR(prefix, 0x59, 0, 1);
      return;
    case Op::Div:
      sseRR(prefix, 0x5E, 0, 1);
      return;
    case Op::Greater:
      ucomis(0, 1);
      setcc(0x97);
      break;
    case Op::GreaterEqual:
      ucomis(0, 1);
      setcc(0x93);
      break;
    case Op::Less:
      ucomis(1, 0);
      setcc(0x97);
      break;
    case Op::LessEqual:
      ucomis(1, 0);
      setcc(0x93);
      break;
    case Op::Equal:
      ucomis(0, 1);
      bytes({0x0F, 0x94, 0xC0, 0x0F, 0x9B, 0xC1, 0x20, 0xC8});  // sete al; setnp cl; and al, cl
      break;
    default:
      ucomis(0, 1);
      bytes({0x0F, 0x95, 0xC0, 0x0F, 0x9A, 0xC1, 0x08, 0xC8});  // setne al; setp cl; or al, cl
  }
  movzxEaxAl();
}

void storeXmm0Top(int type) {
  sse(scalarPrefix(type), 0x11, 0, RBX, 0);
}

}  // namespace

void pushImm32(std::uint32_t bits) {
  Pending below = emitter().pending;
  adjustValueStack(-4);
  out().appendByte(0xBA);  // mov edx, imm32
  d32(std::int32_t(bits));
  emitter().pending = Pending::Edx4;
  emitter().registerBelowTop = below;
  emitter().registerBelowTopEnd = here();
}

int pushDoubleConst() {
  bytes({0x48, 0xA1});  // mov rax, [moffs64]
  int position = here();
  d64(0);
  adjustValueStack(-8);
  bytes({0x48, 0x89});
  mem(RAX, RBX, 0);
  return position;
}

void dropValue(int n) {
  adjustValueStack(n);
}

void intToFloat() {
  loadNumber(0, ST_Int, ST_Float, 0);
  storeXmm0Top(ST_Float);
}

void doubleToFloat() {
  loadNumber(0, ST_Double, ST_Float, 0);
  adjustValueStack(4);
  storeXmm0Top(ST_Float);
}

void floatToInt() {
  loadNumber(0, ST_Float, ST_Float, 0);
  bytes({0xF3, 0x0F, 0x2D, 0xC0});  // cvtss2si eax, xmm0
  storeEaxTop();
}

void doubleToInt() {
  loadNumber(0, ST_Double, ST_Double, 0);
  bytes({0xF2, 0x0F, 0x2D, 0xC0});
  adjustValueStack(4);
  storeEaxTop();
}

void reverseWords(int n) {
  for (int i = 0; i < n / 2; ++i) {
    int j = n - 1 - i;
    bytes({0x8B});
    mem(RAX, RBX, 4 * i);
    bytes({0x8B});
    mem(RCX, RBX, 4 * j);
    bytes({0x89});
    mem(RCX, RBX, 4 * i);
    bytes({0x89});
    mem(RAX, RBX, 4 * j);
  }
}

void numberOp(Op op, int left, int right, int result) {
  int leftBytes = valueSlotBytes(left);
  int rightBytes = valueSlotBytes(right);
  int operandType = result;
  if (isComparison(op)) operandType = left;
  int resultBytes = isComparison(op) ? 4 : valueSlotBytes(result);
  if (operandType == ST_Int) {
    intOp(op, rightBytes);
    adjustValueStack(rightBytes + leftBytes - resultBytes);
    emitter().pending = Pending::Eax4;
    return;
  }
  // An immediate in edx or an int read into eax on top leaves a float left operand in xmm0.
  const Pending top = emitter().pending;
  bool leftInXmm0 = (top == Pending::Edx4 || top == Pending::Eax4) && belowTopStillIn(Pending::Xmm4) &&
                    left == ST_Float && operandType == ST_Float;
  topIntoXmm1(right, operandType);
  if (!leftInXmm0) loadNumber(0, left, operandType, rightBytes);
  floatOp(op, operandType);
  adjustValueStack(rightBytes + leftBytes - resultBytes);
  if (isComparison(op))
    emitter().pending = Pending::Eax4;
  else
    emitter().pending = operandType == ST_Double ? Pending::Xmm8 : Pending::Xmm4;
}

void boolCompare(Op op) {
  bytes({0x0F, 0xB6});
  mem(RAX, RBX, 4);
  bytes({0x0F, 0xB6});
  mem(RCX, RBX, 0);
  bytes({0x39, 0xC8});
  setcc(unsignedCompare(op));
  movzxEaxAl();
  adjustValueStack(4);
  storeEaxTop();
}

void andBool() {
  bytes({0x8B});
  mem(RAX, RBX, 0);
  adjustValueStack(4);
  bytes({0x21});
  mem(RAX, RBX, 0);
}

void orBool() {
  bytes({0x8B});
  mem(RAX, RBX, 0);
  adjustValueStack(4);
  bytes({0x09});
  mem(RAX, RBX, 0);
}

void notBool() {
  bytes({0x80});
  mem(7, RBX, 0);  // cmp byte [rbx], 0
  out().appendByte(0x00);
  setcc(0x94);
  movzxEaxAl();
  storeEaxTop();
}

void negate(int type) {
  if (type == ST_Int) {
    bytes({0xF7});
    mem(3, RBX, 0);  // neg dword [rbx]
    return;
  }
  if (type == ST_Rotation) {
    rotationInverse();
    return;
  }
  int words = type == ST_Float ? 1 : type == ST_Vec2f ? 2 : 3;
  if (type == ST_Double) {
    bytes({0x81});
    mem(6, RBX, 4);  // xor dword [rbx + 4], sign
    d32(std::int32_t(0x80000000u));
    return;
  }
  for (int i = 0; i < words; ++i) {
    bytes({0x81});
    mem(6, RBX, 4 * i);
    d32(std::int32_t(0x80000000u));
  }
}

void vectorAddSub(bool add, int components) {
  int n = 4 * components;
  for (int i = 0; i < components; ++i) {
    sse(0xF3, 0x10, 0, RBX, n + 4 * i);
    sse(0xF3, 0x10, 1, RBX, 4 * i);
    sseRR(0xF3, add ? 0x58 : 0x5C, 0, 1);
    sse(0xF3, 0x11, 0, RBX, n + 4 * i);
  }
  adjustValueStack(n);
}

void vectorDivide(int components) {
  sse(0xF3, 0x10, 1, RBX, 0);
  for (int i = 0; i < components; ++i) {
    sse(0xF3, 0x10, 0, RBX, 4 + 4 * i);
    sseRR(0xF3, 0x5E, 0, 1);
    sse(0xF3, 0x11, 0, RBX, 4 + 4 * i);
  }
  adjustValueStack(4);
}

void callRoutineOrFail(const void* routine, int error) {
  out().appendByte(0xE8);  // call rel32, to the routine's stub (link)
  g_scriptCode().routineCalls.push_back({routine, error, here()});
  d32(0);
}

void callRoutine(const void* routine) {
  callRoutineOrFail(routine, SE_None);
}

void rotationMultiply() {
  leaRbx(RDI, 16);
  leaRbx(RSI, 0);
  callRoutine(reinterpret_cast<const void*>(&scriptRotationMultiply));
  adjustValueStack(16);
}

void rotateVector() {
  leaRbx(RDI, 12);
  leaRbx(RSI, 0);
  leaRbx(RDX, 16);
  callRoutine(reinterpret_cast<const void*>(&scriptRotateVector));
  adjustValueStack(16);
}

void rotationInverse() {
  leaRbx(RDI, 0);
  callRoutine(reinterpret_cast<const void*>(&scriptRotationInverse));
}

void normalizeTop() {
  leaRbx(RDI, 0);
  callRoutine(reinterpret_cast<const void*>(&scriptNormalizeVec3));
}

void floatFunction1(const void* routine) {
  sse(0xF3, 0x10, 0, RBX, 0);
  callRoutine(routine);
  sse(0xF3, 0x11, 0, RBX, 0);
}

void floatFunction2(const void* routine) {
  sse(0xF3, 0x10, 0, RBX, 4);
  sse(0xF3, 0x10, 1, RBX, 0);
  callRoutine(routine);
  adjustValueStack(4);
  sse(0xF3, 0x11, 0, RBX, 0);
}

void doubleFunction1(const void* routine) {
  sse(0xF2, 0x10, 0, RBX, 0);
  callRoutine(routine);
  sse(0xF2, 0x11, 0, RBX, 0);
}

}  // namespace x64
