#include "script/x64_templates.h"

#include <cstring>

#include "script/x64_emit.h"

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
namespace emit {

CodeBuffer& code() {
  return g_scriptCode().code;
}
EmitterState& emitter() {
  return g_scriptCode().emitter;
}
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

void flushPending() {
  Pending pending = emitter().pending;
  if (pending == Pending::None) return;
  emitter().pending = Pending::None;
  switch (pending) {
    case Pending::Eax4:
      code().appendByte(0x89);  // mov [rbx + d], eax
      mem(RAX, RBX, 0);
      break;
    case Pending::Edx4:
      code().appendByte(0x89);  // mov [rbx + d], edx
      mem(RDX, RBX, 0);
      break;
    default:
      sse(pending == Pending::Xmm4 ? 0xF3 : 0xF2, 0x11, 0, RBX, 0);  // movss / movsd [rbx + d], xmm0
  }
}

void settleStackPointer() {
  int lag = emitter().stackLag;
  if (lag == 0) return;
  emitter().stackLag = 0;
  const unsigned char opcode[] = {0x48, 0x81, static_cast<unsigned char>(lag > 0 ? 0xC3 : 0xEB)};  // add / sub rbx
  code().appendBytes(opcode, 3);
  const std::int32_t amount = lag > 0 ? lag : -lag;
  unsigned char immediate[4];
  std::memcpy(immediate, &amount, 4);
  code().appendBytes(immediate, 4);
}

// The code buffer for appending: a pending top value is written first.
CodeBuffer& out() {
  flushPending();
  return code();
}

Pending takePending() {
  Pending pending = emitter().pending;
  emitter().pending = Pending::None;
  return pending;
}

void depth(int delta) {
  EmitterState& state = emitter();
  state.depth += delta;
  if (state.depth > state.maxDepth) state.maxDepth = state.depth;
}

// The ModRM (and SIB) of [base + disp] with reg; returns the displacement's position. A value-stack
// operand ([rbx + disp]) is displaced by the bytes rbx has not moved yet. An rsp operand (a frame
// slot, patched once the frame is laid out) keeps four bytes of displacement; any other takes one
// when it fits, which keeps the code of a line short.
int mem(int reg, int base, std::int32_t disp) {
  if (base == RBX) disp += emitter().stackLag;
  const bool shortDisp = base != RSP && disp >= -128 && disp <= 127;
  unsigned char modrm = static_cast<unsigned char>((shortDisp ? 0x40 : 0x80) | ((reg & 7) << 3) | (base & 7));
  out().appendByte(modrm);
  if (base == RSP) out().appendByte(0x24);
  int position = here();
  if (shortDisp)
    code().appendByte(static_cast<unsigned char>(disp));
  else
    d32(disp);
  return position;
}

void placeMem(const Place& place, int reg, int offset) {
  if (!place.local) {
    mem(reg, RDI, offset);
    return;
  }
  int position = mem(reg, RSP, 0);
  g_scriptCode().local2ndCompiles.push_back({place.index, g_scriptCode().pushedArgBytes + offset, position});
}

// A top value held in a register stays there: loading rdi touches none of those registers.
void setRdi(const void* address) {
  const unsigned char opcode[] = {0x48, 0xBF};
  code().appendBytes(opcode, 2);
  const auto bits = std::uint64_t(reinterpret_cast<std::uintptr_t>(address));
  unsigned char immediate[8];
  std::memcpy(immediate, &bits, 8);
  code().appendBytes(immediate, 8);
}

void adjustValueStack(int delta) {  // rbx += delta, carried in stackLag until rbx has to move
  if (delta == 0) return;
  flushPending();  // into the slot it has before the move
  emitter().stackLag += delta;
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

// Fails the call with error unless the condition of the short jump opcode holds.
void failUnlessWith(unsigned char shortJump, int error) {
  bytes({shortJump, 0x08, 0xB8});
  d32(error);
  bytes({0x41, 0xFF, 0xE7});
}

void storeEaxTop() {
  bytes({0x89});
  mem(RAX, RBX, 0);
}

void leaRbx(int reg, int disp) {
  bytes({0x48, 0x8D});
  mem(reg, RBX, disp);
}

}  // namespace emit

using namespace emit;

int valueDepth() {
  return emitter().depth;
}
int maxValueDepth() {
  return emitter().maxDepth;
}
void resetValueDepth() {
  emitter().depth = emitter().maxDepth = 0;
}
void setValueDepth(int bytes) {
  emitter().depth = bytes;
}
void flush() {
  flushPending();
  settleStackPointer();
}
int detachPending() {
  emitter().registerBelowTopEnd = -1;  // the code is cut back: its end may come there again
  return int(takePending());
}
void attachPending(int state) {
  flushPending();
  emitter().pending = Pending(state);
}
int detachStackLag() {
  int lag = emitter().stackLag;
  emitter().stackLag = 0;
  return lag;
}
void attachStackLag(int lag) {
  settleStackPointer();
  emitter().stackLag = lag;
}

void fail(int error) {
  out().appendByte(0xB8);
  d32(error);
  bytes({0x41, 0xFF, 0xE7});  // jmp r15
}

}  // namespace x64
