#include "script/x64_templates.h"

#include <cstring>
#include <initializer_list>

#include "script/code_buffer.h"
#include "script/script_refs.h"
#include "script/script_routines.h"

const char* scriptErrorText(int error) {
  switch (error) {
    case SE_None:
      return "no error";
    case SE_IndexOutOfRange:
      return "list index out of range";
    case SE_DivisionByZero:
      return "integer division by zero or overflow";
    case SE_LoopBudget:
      return "loop ran too long";
    case SE_StackOverflow:
      return "calls nested too deeply";
    case SE_NoReturnValue:
      return "function ended without returning a value";
    case SE_RoutineFailed:
      return "a program routine failed";
    case SE_BadLength:
      return "list length below 0 or too large";
    default:
      return "unknown script error";
  }
}

bool isListType(int type) {
  return type >= ST_M_Bool && type <= ST_M_Vec3f;
}

int valueSlotBytes(int type) {
  switch (type) {
    case ST_Bool:
    case ST_Float:
    case ST_Int:
      return 4;
    case ST_NodePtr:
    case ST_String:
    case ST_Double:
    case ST_Vec2f:
      return 8;
    case ST_Color3f:
    case ST_Vec3f:
      return 12;
    case ST_Rotation:
      return 16;
    default:
      return 0;
  }
}

int localSlotBytes(int type) {
  if (type == ST_Bool) return 1;
  if (isListType(type)) return 8;
  return valueSlotBytes(type);
}

int parameterSlotBytes(int type) {
  if (isListType(type)) return 8;
  return valueSlotBytes(type);
}

namespace x64 {
namespace {

enum Reg { RAX = 0, RCX = 1, RDX = 2, RBX = 3, RSP = 4, RBP = 5, RSI = 6, RDI = 7 };

int g_depth = 0;
int g_maxDepth = 0;

CodeBuffer& code() {
  return g_scriptCode().code;
}
CodeBuffer& out();
int here() {
  return code().count();
}

void bytes(std::initializer_list<unsigned char> list) {
  out().appendBytes(list.begin(), int(list.size()));
}

void d32(std::int32_t value) {
  unsigned char b[4];
  std::memcpy(b, &value, 4);
  out().appendBytes(b, 4);
}

void d64(std::uint64_t value) {
  unsigned char b[8];
  std::memcpy(b, &value, 8);
  out().appendBytes(b, 8);
}

// The top value of the value stack may still be in a register: its slot is
// reserved but not yet written. Any code appended writes it first, except the
// consumers that take it from the register.
enum class Pending { None, Eax4, Xmm4, Xmm8, Edx4 };
Pending g_pending = Pending::None;
// Where an immediate pushed right after a register value was written ends:
// while the code still ends there, the value below the immediate is in that
// register as well as in its slot.
int g_registerBelowImmediateEnd = -1;
Pending g_registerBelowImmediate = Pending::None;

void flushPending() {
  Pending pending = g_pending;
  if (pending == Pending::None) return;
  g_pending = Pending::None;
  static const unsigned char storeEax[] = {0x89, 0x03};                 // mov [rbx], eax
  static const unsigned char storeSingle[] = {0xF3, 0x0F, 0x11, 0x03};  // movss [rbx], xmm0
  static const unsigned char storeDouble[] = {0xF2, 0x0F, 0x11, 0x03};  // movsd [rbx], xmm0
  static const unsigned char storeEdx[] = {0x89, 0x13};                 // mov [rbx], edx
  if (pending == Pending::Eax4)
    code().appendBytes(storeEax, 2);
  else if (pending == Pending::Edx4)
    code().appendBytes(storeEdx, 2);
  else
    code().appendBytes(pending == Pending::Xmm4 ? storeSingle : storeDouble, 4);
}

// The code buffer for appending: a pending top value is written first.
CodeBuffer& out() {
  flushPending();
  return code();
}

Pending takePending() {
  Pending pending = g_pending;
  g_pending = Pending::None;
  return pending;
}

void depth(int delta) {
  g_depth += delta;
  if (g_depth > g_maxDepth) g_maxDepth = g_depth;
}

// The ModRM (and SIB) of [base + disp32] with reg; returns the displacement's position.
int mem(int reg, int base, std::int32_t disp) {
  unsigned char modrm = static_cast<unsigned char>(0x80 | ((reg & 7) << 3) | (base & 7));
  out().appendByte(modrm);
  if (base == RSP) out().appendByte(0x24);
  int position = here();
  d32(disp);
  return position;
}

// A memory operand that is either a local's slot ([rsp + displacement], the
// displacement recorded for the frame layout) or a fixed address held in rdi.
struct Place {
  bool local;
  int index;
};

void placeMem(const Place& place, int reg, int offset) {
  if (!place.local) {
    mem(reg, RDI, offset);
    return;
  }
  int position = mem(reg, RSP, 0);
  g_scriptCode().local2ndCompiles.push_back({place.index, g_scriptCode().pushedArgBytes + offset, position});
}

void setRdi(const void* address) {
  bytes({0x48, 0xBF});
  d64(reinterpret_cast<std::uintptr_t>(address));
}

void adjustValueStack(int delta) {  // rbx += delta
  if (delta == 0) return;
  if (delta > 0) {
    bytes({0x48, 0x81, 0xC3});
    d32(delta);
  } else {
    bytes({0x48, 0x81, 0xEB});
    d32(-delta);
  }
  depth(-delta);
}

// Copies bytes from [srcBase + src] to [dstBase + dst] in 8- and 4-byte moves.
void copy(int dstBase, int dst, int srcBase, int src, int n) {
  for (int o = 0; o < n;) {
    bool wide = n - o >= 8;
    if (wide) out().appendByte(0x48);
    out().appendByte(0x8B);
    mem(RAX, srcBase, src + o);
    if (wide) out().appendByte(0x48);
    out().appendByte(0x89);
    mem(RAX, dstBase, dst + o);
    o += wide ? 8 : 4;
  }
}

void copyFromPlace(const Place& place, int offset, int n) {  // to [rbx + 0..n)
  for (int o = 0; o < n;) {
    bool wide = n - o >= 8;
    if (wide) out().appendByte(0x48);
    out().appendByte(0x8B);
    placeMem(place, RAX, offset + o);
    if (wide) out().appendByte(0x48);
    out().appendByte(0x89);
    mem(RAX, RBX, o);
    o += wide ? 8 : 4;
  }
}

void copyToPlace(const Place& place, int n, int offset) {  // from [rbx + 0..n)
  for (int o = 0; o < n;) {
    bool wide = n - o >= 8;
    if (wide) out().appendByte(0x48);
    out().appendByte(0x8B);
    mem(RAX, RBX, o);
    if (wide) out().appendByte(0x48);
    out().appendByte(0x89);
    placeMem(place, RAX, offset + o);
    o += wide ? 8 : 4;
  }
}

// SSE scalar instruction: prefix (F3 single, F2 double), opcode, xmm reg, [base+disp].
void sse(unsigned char prefix, unsigned char op, int reg, int base, int disp) {
  bytes({prefix, 0x0F, op});
  mem(reg, base, disp);
}
void sseRR(unsigned char prefix, unsigned char op, int dst, int src) {
  bytes({prefix, 0x0F, op, static_cast<unsigned char>(0xC0 | (dst << 3) | src)});
}

unsigned char scalarPrefix(int type) {
  return type == ST_Double ? 0xF2 : 0xF3;
}

// xmm reg = the number at [rbx + disp] of type from, as type to (float or double).
void loadNumber(int xmm, int from, int to, int disp) {
  unsigned char prefix = scalarPrefix(to);
  if (from == ST_Int)
    sse(prefix, 0x2A, xmm, RBX, disp);  // cvtsi2ss / cvtsi2sd from m32
  else if (from == to)
    sse(prefix, 0x10, xmm, RBX, disp);  // movss / movsd
  else
    sse(scalarPrefix(from), 0x5A, xmm, RBX, disp);  // cvtss2sd / cvtsd2ss
}

// xmm1 = the top value (of type from) as type to (float or double), from the
// pending register or from [rbx].
void topIntoXmm1(int from, int to) {
  Pending pending = takePending();
  if (pending == Pending::None) {
    loadNumber(1, from, to, 0);
    return;
  }
  if (pending == Pending::Eax4 || pending == Pending::Edx4) {
    unsigned char reg = pending == Pending::Eax4 ? 0xC8 : 0xCA;  // eax or edx into xmm1
    if (from == ST_Int) {
      bytes({scalarPrefix(to), 0x0F, 0x2A, reg});  // cvtsi2ss / cvtsi2sd xmm1, r32
      return;
    }
    bytes({0x66, 0x0F, 0x6E, reg});                        // movd xmm1, r32
    if (to == ST_Double) bytes({0xF3, 0x0F, 0x5A, 0xC9});  // cvtss2sd xmm1, xmm1
    return;
  }
  if (pending == Pending::Xmm4)
    bytes(to == ST_Double ? std::initializer_list<unsigned char>{0xF3, 0x0F, 0x5A, 0xC8}
                          // cvtss2sd xmm1, xmm0
                          : std::initializer_list<unsigned char>{0x0F, 0x28, 0xC8});  // movaps xmm1, xmm0
  else
    bytes(to == ST_Float
              ? std::initializer_list<unsigned char>{0xF2, 0x0F, 0x5A, 0xC8}    // cvtsd2ss xmm1, xmm0
              : std::initializer_list<unsigned char>{0x66, 0x0F, 0x28, 0xC8});  // movapd xmm1, xmm0
}

// ecx = the top int, from the pending register or from [rbx].
void topIntoEcx() {
  Pending pending = takePending();
  if (pending == Pending::Eax4 || pending == Pending::Edx4) {
    bytes({0x89, static_cast<unsigned char>(pending == Pending::Eax4 ? 0xC1 : 0xD1)});  // mov ecx, eax / edx
    return;
  }
  bytes({0x8B});
  mem(RCX, RBX, 0);
}

void setcc(unsigned char cc) {
  bytes({0x0F, cc, 0xC0});
}
void movzxEaxAl() {
  bytes({0x0F, 0xB6, 0xC0});
}

// Fails the call with error unless the condition of the short jump opcode holds.
void failUnlessWith(unsigned char shortJump, int error) {
  bytes({shortJump, 0x08, 0xB8});
  d32(error);
  bytes({0x41, 0xFF, 0xE7});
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

void intOp(Op op, int rightBytes) {
  topIntoEcx();
  bytes({0x8B});
  mem(RAX, RBX, rightBytes);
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

void storeEaxTop() {
  bytes({0x89});
  mem(RAX, RBX, 0);
}

void storeXmm0Top(int type) {
  sse(scalarPrefix(type), 0x11, 0, RBX, 0);
}

void leaRbx(int reg, int disp) {
  bytes({0x48, 0x8D});
  mem(reg, RBX, disp);
}

}  // namespace

int valueDepth() {
  return g_depth;
}
int maxValueDepth() {
  return g_maxDepth;
}
void resetValueDepth() {
  g_depth = g_maxDepth = 0;
}
void setValueDepth(int bytes) {
  g_depth = bytes;
}
void flush() {
  flushPending();
}
int detachPending() {
  return int(takePending());
}
void attachPending(int state) {
  flushPending();
  g_pending = Pending(state);
}

void fail(int error) {
  out().appendByte(0xB8);
  d32(error);
  bytes({0x41, 0xFF, 0xE7});  // jmp r15
}

void pushImm32(std::uint32_t bits) {
  Pending below = g_pending;
  adjustValueStack(-4);
  out().appendByte(0xBA);  // mov edx, imm32
  d32(std::int32_t(bits));
  g_pending = Pending::Edx4;
  g_registerBelowImmediate = below;
  g_registerBelowImmediateEnd = here();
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
    g_pending = Pending::Eax4;
    return;
  }
  bool leftInXmm0 = g_pending == Pending::Edx4 && here() == g_registerBelowImmediateEnd &&
                    g_registerBelowImmediate == Pending::Xmm4 && left == ST_Float && operandType == ST_Float;
  topIntoXmm1(right, operandType);
  if (!leftInXmm0) loadNumber(0, left, operandType, rightBytes);
  floatOp(op, operandType);
  adjustValueStack(rightBytes + leftBytes - resultBytes);
  if (isComparison(op))
    g_pending = Pending::Eax4;
  else
    g_pending = operandType == ST_Double ? Pending::Xmm8 : Pending::Xmm4;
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

void callRoutine(const void* routine) {
  bytes({0x48, 0x89, 0xE5});        // mov rbp, rsp
  bytes({0x48, 0x83, 0xE4, 0xF0});  // and rsp, -16
  bytes({0x48, 0xB8});              // mov rax, routine
  d64(reinterpret_cast<std::uintptr_t>(routine));
  bytes({0xFF, 0xD0});        // call rax
  bytes({0x48, 0x89, 0xEC});  // mov rsp, rbp
}

void failIfZero(int error) {
  bytes({0x85, 0xC0});  // test eax, eax
  failUnlessWith(0x75, error);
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

namespace {

void loadPlace(const Place& place, int type, int memberOffset, int n) {
  adjustValueStack(-(type == ST_Bool ? 4 : n));
  if (type == ST_Bool) {
    bytes({0x0F, 0xB6});  // movzx eax, byte
    placeMem(place, RAX, memberOffset);
    g_pending = Pending::Eax4;
    return;
  }
  if (n == 4 && type == ST_Float) {
    bytes({0xF3, 0x0F, 0x10});  // movss xmm0
    placeMem(place, 0, memberOffset);
    g_pending = Pending::Xmm4;
    return;
  }
  if (n == 4) {
    bytes({0x8B});
    placeMem(place, RAX, memberOffset);
    g_pending = Pending::Eax4;
    return;
  }
  if (type == ST_Double) {
    bytes({0xF2, 0x0F, 0x10});  // movsd xmm0
    placeMem(place, 0, memberOffset);
    g_pending = Pending::Xmm8;
    return;
  }
  copyFromPlace(place, memberOffset, n);
}

void storePlace(const Place& place, int type, int offset = 0) {
  Pending pending = takePending();
  if (pending == Pending::Eax4 || pending == Pending::Edx4) {
    bytes({static_cast<unsigned char>(type == ST_Bool ? 0x88 : 0x89)});  // mov [place], al / eax / dl / edx
    placeMem(place, pending == Pending::Eax4 ? RAX : RDX, offset);
    adjustValueStack(4);
    return;
  }
  if (pending != Pending::None) {
    bytes({static_cast<unsigned char>(pending == Pending::Xmm4 ? 0xF3 : 0xF2), 0x0F, 0x11});
    placeMem(place, 0, offset);
    adjustValueStack(pending == Pending::Xmm4 ? 4 : 8);
    return;
  }
  if (type == ST_Bool) {
    bytes({0x8B});
    mem(RAX, RBX, 0);
    bytes({0x88});
    placeMem(place, RAX, offset);
    adjustValueStack(4);
    return;
  }
  int n = valueSlotBytes(type);
  copyToPlace(place, n, offset);
  adjustValueStack(n);
}

void storePlaceConverted(const Place& place, int from, int to) {
  if (from == to) {
    storePlace(place, to);
    return;
  }
  if (to == ST_Int) {
    loadNumber(0, from, from, 0);
    bytes({scalarPrefix(from), 0x0F, 0x2D, 0xC0});  // cvtss2si / cvtsd2si eax, xmm0
    bytes({0x89});
    placeMem(place, RAX, 0);
  } else {
    loadNumber(0, from, to, 0);
    bytes({scalarPrefix(to), 0x0F, 0x11});
    placeMem(place, 0, 0);
  }
  adjustValueStack(valueSlotBytes(from));
}

void updatePlace(const Place& place, int type, bool add, int offset = 0) {
  int n = valueSlotBytes(type);
  if (type == ST_Int) {
    topIntoEcx();
    bytes({static_cast<unsigned char>(add ? 0x01 : 0x29)});
    placeMem(place, RCX, offset);
  } else if (type == ST_Float || type == ST_Double) {
    unsigned char prefix = scalarPrefix(type);
    topIntoXmm1(type, type);
    bytes({prefix, 0x0F, 0x10});
    placeMem(place, 0, offset);
    sseRR(prefix, add ? 0x58 : 0x5C, 0, 1);
    bytes({prefix, 0x0F, 0x11});
    placeMem(place, 0, offset);
  } else {
    // Vectors per component; a Rotation's angle stays.
    int components = type == ST_Vec2f ? 2 : 3;
    for (int i = 0; i < components; ++i) {
      bytes({0xF3, 0x0F, 0x10});
      placeMem(place, 0, 4 * i);
      sse(0xF3, 0x10, 1, RBX, 4 * i);
      sseRR(0xF3, add ? 0x58 : 0x5C, 0, 1);
      bytes({0xF3, 0x0F, 0x11});
      placeMem(place, 0, 4 * i);
    }
  }
  adjustValueStack(n);
}

void stepPlace(const Place& place, int type, int delta) {
  if (type == ST_Bool) {
    bytes({0xC6});
    placeMem(place, 0, 0);
    out().appendByte(delta > 0 ? 1 : 0);
    return;
  }
  if (type == ST_Int) {
    bytes({0x83});
    placeMem(place, delta > 0 ? 0 : 5, 0);
    out().appendByte(1);
    return;
  }
  unsigned char prefix = scalarPrefix(type);
  bytes({prefix, 0x0F, 0x10});
  placeMem(place, 0, 0);
  if (type == ST_Float) {
    out().appendByte(0xB8);
    d32(0x3F800000);
    bytes({0x66, 0x0F, 0x6E, 0xC8});  // movd xmm1, eax
  } else {
    bytes({0x48, 0xB8});
    d64(0x3FF0000000000000ull);
    bytes({0x66, 0x48, 0x0F, 0x6E, 0xC8});  // movq xmm1, rax
  }
  sseRR(prefix, delta > 0 ? 0x58 : 0x5C, 0, 1);
  bytes({prefix, 0x0F, 0x11});
  placeMem(place, 0, 0);
}

}  // namespace

namespace {

Place placeOf(Var var) {
  if (!var.local) setRdi(var.address);
  return {var.local, var.index};
}

}  // namespace

void load(Var var, int type, int memberOffset, int n) {
  loadPlace(placeOf(var), type, memberOffset, n < 0 ? valueSlotBytes(type) : n);
}
void store(Var var, int type, int memberOffset) {
  storePlace(placeOf(var), type, memberOffset);
}
void storeConverted(Var var, int from, int to) {
  storePlaceConverted(placeOf(var), from, to);
}
void update(Var var, int type, bool add, int memberOffset) {
  updatePlace(placeOf(var), type, add, memberOffset);
}
void step(Var var, int type, int delta) {
  stepPlace(placeOf(var), type, delta);
}

void listAddress(Var var) {
  if (!var.local) {
    setRdi(var.address);
    return;
  }
  bytes({0x48, 0x8B});
  placeMem({true, var.index}, RDI, 0);
}

void pushListLength() {
  bytes({0x8B});
  mem(RAX, RDI, 4);
  adjustValueStack(-4);
  storeEaxTop();
}

void elementAddress(int elementBytes, int indexDepth) {
  bytes({0x8B});
  mem(RCX, RBX, indexDepth);  // mov ecx, index
  bytes({0x3B});
  mem(RCX, RDI, 4);                          // cmp ecx, count
  failUnlessWith(0x72, SE_IndexOutOfRange);  // jb
  bytes({0x48, 0x8B});
  mem(RDX, RDI, 8);                                               // mov rdx, data
  bytes({0x6B, 0xC9, static_cast<unsigned char>(elementBytes)});  // imul ecx, ecx, size
  bytes({0x48, 0x01, 0xCA});                                      // add rdx, rcx
}

void loadElement(int type) {
  int n = valueSlotBytes(type);
  elementAddress(n, 0);
  adjustValueStack(4 - n);
  copy(RBX, 0, RDX, 0, n);
}

void storeElement(int type) {
  int n = valueSlotBytes(type);
  elementAddress(n, n);
  copy(RDX, 0, RBX, 0, n);
  adjustValueStack(n + 4);
}

void loadElementMember(int elementType, int offset) {
  elementAddress(valueSlotBytes(elementType), 0);
  copy(RBX, 0, RDX, offset, 4);
}

void storeElementMember(int elementType, int offset) {
  elementAddress(valueSlotBytes(elementType), 4);
  copy(RDX, offset, RBX, 0, 4);
  adjustValueStack(8);
}

void copyList(Var target, Var source, int listType) {
  listAddress(source);
  bytes({0x48, 0x89, 0xFE});  // mov rsi, rdi
  listAddress(target);
  callRoutine(scriptCopyListRoutine(listType));
  failIfZero(SE_BadLength);
}

void callWithObject(void* object, const void* routine) {
  setRdi(object);
  callRoutine(routine);
  failIfZero(SE_RoutineFailed);
}

void callNodeMember(void* node, void* target, const void* routine) {
  sse(0xF3, 0x10, 0, RBX, 0);  // movss xmm0, [rbx]
  adjustValueStack(4);
  setRdi(node);
  bytes({0x48, 0xBE});  // mov rsi, target
  d64(reinterpret_cast<std::uintptr_t>(target));
  callRoutine(routine);
  failIfZero(SE_RoutineFailed);
}

void setField(void* field, int type) {
  setRdi(field);
  leaRbx(RSI, 0);
  callRoutine(reinterpret_cast<const void*>(&scriptSetField));
  adjustValueStack(valueSlotBytes(type));
  failIfZero(SE_RoutineFailed);
}

void setListField(void* field, Var source) {
  listAddress(source);
  bytes({0x48, 0x89, 0xFE});  // mov rsi, rdi
  setRdi(field);
  callRoutine(reinterpret_cast<const void*>(&scriptSetListField));
  failIfZero(SE_RoutineFailed);
}

void appendToField(void* field, int elementType) {
  setRdi(field);
  leaRbx(RSI, 0);
  callRoutine(reinterpret_cast<const void*>(&scriptAppendToField));
  adjustValueStack(valueSlotBytes(elementType));
  failIfZero(SE_RoutineFailed);
}

void setListLength(int listType) {
  bytes({0x8B});
  mem(RSI, RBX, 0);  // mov esi, n
  callRoutine(scriptSetLengthRoutine(listType));
  adjustValueStack(4);
  failIfZero(SE_BadLength);
}

void appendToList(int listType) {
  leaRbx(RSI, 0);
  callRoutine(scriptAppendRoutine(listType));
  adjustValueStack(valueSlotBytes(listType - 11));
  failIfZero(SE_BadLength);
}

namespace {

const void* routine(auto* function) {
  return reinterpret_cast<const void*>(function);
}

bool isNode(int type) {
  return type == ST_NodePtr;
}

void movEdiImm(int value) {
  out().appendByte(0xBF);
  d32(value);
}

// The pointer in rax becomes the top value (replacing replaceBytes of the top).
void raxToTop(int replaceBytes) {
  adjustValueStack(replaceBytes - 8);
  bytes({0x48, 0x89});
  mem(RAX, RBX, 0);
}

// A null pointer answer ends the call (a String that could not be held).
void failIfNullString(int type) {
  if (isNode(type)) return;
  bytes({0x48, 0x85, 0xC0});  // test rax, rax
  failUnlessWith(0x75, SE_RoutineFailed);
}

}  // namespace

int refEnter() {
  out().appendByte(0xBF);
  int position = here();
  d32(0);
  callRoutine(routine(&scriptRefEnter));
  failIfZero(SE_RoutineFailed);
  return position;
}

void patchRefSlotCount(int position, int count) {
  code().patch32(position, count);
}

void refLeave() {
  callRoutine(routine(&scriptRefLeave));
}

void refReleaseTemps() {
  callRoutine(routine(&scriptRefReleaseTemps));
}

void refLoadLocal(int type, int slot) {
  movEdiImm(slot);
  callRoutine(isNode(type) ? routine(&scriptRefNodeLocal) : routine(&scriptRefStringLocal));
  raxToTop(0);
}

void refStoreLocal(int type, int slot) {
  bytes({0x48, 0x8B});
  mem(RSI, RBX, 0);  // mov rsi, [rbx]
  movEdiImm(slot);
  callRoutine(isNode(type) ? routine(&scriptRefSetNodeLocal) : routine(&scriptRefSetStringLocal));
  adjustValueStack(8);
}

void refInitParameter(int type, int slot, int localIndex) {
  bytes({0x48, 0x8B});
  placeMem({true, localIndex}, RSI, 0);  // mov rsi, [the parameter's slot]
  movEdiImm(slot);
  callRoutine(isNode(type) ? routine(&scriptRefSetNodeLocal) : routine(&scriptRefSetStringLocal));
}

void refPushFixed(int type, void* storage) {
  setRdi(storage);
  if (isNode(type)) bytes({0x48, 0x8B, 0x3F});  // mov rdi, [rdi]: the Ptr's node
  callRoutine(isNode(type) ? routine(&scriptRefHoldNode) : routine(&scriptRefHoldString));
  failIfNullString(type);
  raxToTop(0);
}

void refPushNode(void* node) {
  setRdi(node);
  callRoutine(routine(&scriptRefHoldNode));
  raxToTop(0);
}

void refAssignFixed(int type, void* storage) {
  bytes({0x48, 0x8B});
  mem(RSI, RBX, 0);
  setRdi(storage);
  callRoutine(isNode(type) ? routine(&scriptRefAssignNode) : routine(&scriptRefAssignString));
  adjustValueStack(8);
}

void refReturn(int type) {
  bytes({0x48, 0x8B});
  mem(RDI, RBX, 0);
  callRoutine(isNode(type) ? routine(&scriptRefReturnNode) : routine(&scriptRefReturnString));
  failIfNullString(type);
  bytes({0x48, 0x89});
  mem(RAX, RBX, 0);
}

void refLoadElement(int elementType) {
  bytes({0x8B});
  mem(RSI, RBX, 0);  // mov esi, index
  adjustValueStack(-4);
  leaRbx(RDX, 0);
  callRoutine(isNode(elementType) ? routine(&scriptRefNodeElement) : routine(&scriptRefStringElement));
  failIfZero(SE_IndexOutOfRange);
}

void refStoreElement(int elementType) {
  bytes({0x48, 0x8B});
  mem(RDX, RBX, 0);  // mov rdx, value
  bytes({0x8B});
  mem(RSI, RBX, 8);  // mov esi, index
  callRoutine(isNode(elementType) ? routine(&scriptRefSetNodeElement) : routine(&scriptRefSetStringElement));
  adjustValueStack(12);
  failIfZero(SE_IndexOutOfRange);
}

void refAppend(int elementType) {
  bytes({0x48, 0x8B});
  mem(RSI, RBX, 0);
  callRoutine(isNode(elementType) ? routine(&scriptRefAppendNode) : routine(&scriptRefAppendString));
  adjustValueStack(8);
  failIfZero(SE_BadLength);
}

void boolLoadElement() {
  bytes({0x8B});
  mem(RSI, RBX, 0);  // mov esi, index
  leaRbx(RDX, 0);
  callRoutine(routine(&scriptBoolElement));
  failIfZero(SE_IndexOutOfRange);
}

void boolStoreElement() {
  bytes({0x8B});
  mem(RDX, RBX, 0);  // mov edx, value
  bytes({0x8B});
  mem(RSI, RBX, 4);  // mov esi, index
  callRoutine(routine(&scriptSetBoolElement));
  adjustValueStack(8);
  failIfZero(SE_IndexOutOfRange);
}

void pushListArgument() {
  bytes({0x48, 0x81, 0xEC});
  d32(8);
  bytes({0x48, 0x89});
  mem(RDI, RSP, 0);
}

void pushArgument(int n) {
  bytes({0x48, 0x81, 0xEC});
  d32(n);
  copy(RSP, 0, RBX, 0, n);
  adjustValueStack(n);
}

int callFunction() {
  bytes({0x4C, 0x39, 0xEC});  // cmp rsp, r13
  failUnlessWith(0x73, SE_StackOverflow);
  bytes({0x4C, 0x39, 0xE3});  // cmp rbx, r12
  failUnlessWith(0x73, SE_StackOverflow);
  int position = here();
  bytes({0x48, 0x81, 0xEC});  // sub rsp, frameBytes
  d32(0);
  out().appendByte(0xE8);  // call entry
  d32(0);
  bytes({0x48, 0x81, 0xC4});  // add rsp, argBytes
  d32(0);
  return position;
}

void ret() {
  out().appendByte(0xC3);
}

int jump() {
  out().appendByte(0xE9);
  d32(0);
  return here();
}

namespace {
int conditionalJump(unsigned char cc) {
  Pending pending = takePending();
  if (pending == Pending::Edx4) {
    bytes({0x89, 0xD0});  // mov eax, edx
  } else if (pending != Pending::Eax4) {
    bytes({0x8B});
    mem(RAX, RBX, 0);
  }
  adjustValueStack(4);
  bytes({0x84, 0xC0, 0x0F, cc});  // test al, al; jcc rel32
  d32(0);
  return here();
}
}  // namespace

int jumpIfFalse() {
  return conditionalJump(0x84);
}
int jumpIfTrue() {
  return conditionalJump(0x85);
}

void patchJump(int afterJump, int target) {
  code().patch32(afterJump - 4, target - afterJump);
}

void loopBudget() {
  bytes({0x49, 0xFF, 0xCE});  // dec r14
  failUnlessWith(0x75, SE_LoopBudget);
}

}  // namespace x64
