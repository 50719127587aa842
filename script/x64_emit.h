#pragma once

// What the x86-64 templates of the compiler's stages share: the code buffer
// they append to, the byte and operand encoders, the value-stack depth and the
// top value that may still be held in a register (both kept with the code, in
// ScriptCode::emitter). Only the template files
// (x64_templates.cpp and the compile_*_x64.cpp files) include it.

#include <cstdint>
#include <initializer_list>

#include "script/code_buffer.h"
#include "script/x64_templates.h"

namespace x64::emit {

enum Reg { RAX = 0, RCX = 1, RDX = 2, RBX = 3, RSP = 4, RBP = 5, RSI = 6, RDI = 7 };

// The depth, the pending top value and the register below an immediate, kept with the code they
// describe (ScriptCode::emitter).
EmitterState& emitter();

CodeBuffer& code();
// The code buffer for appending: a pending top value is written first.
CodeBuffer& out();
int here();
void bytes(std::initializer_list<unsigned char> list);
void d32(std::int32_t value);
void d64(std::uint64_t value);
void flushPending();
// Moves rbx by the bytes it has not moved yet (EmitterState::stackLag): before a call, a return, a
// jump or a jump target, where the code on either side must agree on it.
void settleStackPointer();
Pending takePending();
void depth(int delta);

// The ModRM (and SIB) of [base + disp] with reg; returns the displacement's position. The
// displacement takes one byte when it fits, except on rsp (a frame slot's, patched later: four).
int mem(int reg, int base, std::int32_t disp);

// A memory operand that is either a local's slot ([rsp + displacement], the
// displacement recorded for the frame layout) or a fixed address held in rdi.
struct Place {
  bool local;
  int index;
};
void placeMem(const Place& place, int reg, int offset);
void setRdi(const void* address);
void adjustValueStack(int delta);  // rbx += delta, emitted by settleStackPointer
// Copies bytes from [srcBase + src] to [dstBase + dst] in 8- and 4-byte moves.
void copy(int dstBase, int dst, int srcBase, int src, int n);
void copyFromPlace(const Place& place, int offset, int n);  // to [rbx + 0..n)
void copyToPlace(const Place& place, int n, int offset);    // from [rbx + 0..n)

// SSE scalar instruction: prefix (F3 single, F2 double), opcode, xmm reg, [base+disp].
void sse(unsigned char prefix, unsigned char op, int reg, int base, int disp);
void sseRR(unsigned char prefix, unsigned char op, int dst, int src);
unsigned char scalarPrefix(int type);
// xmm reg = the number at [rbx + disp] of type from, as type to (float or double).
void loadNumber(int xmm, int from, int to, int disp);
// xmm1 = the top value (of type from) as type to (float or double), from the
// pending register or from [rbx].
void topIntoXmm1(int from, int to);
// ecx = the top int, from the pending register or from [rbx].
void topIntoEcx();
// Fails the call with error unless the condition of the short jump opcode holds.
void failUnlessWith(unsigned char shortJump, int error);
void storeEaxTop();
void leaRbx(int reg, int disp);

}  // namespace x64::emit
