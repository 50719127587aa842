// The machine code of calls: arguments, script function calls and the node calls of builds and morphers.

#include "script/script_routines.h"
#include "script/x64_emit.h"

namespace x64 {

using namespace emit;

void callWithObject(void* object, const void* routine) {
  setRdi(object);
  callRoutineOrFail(routine, SE_RoutineFailed);
}

void callNodeMember(void* node, void* target, const void* routine) {
  sse(0xF3, 0x10, 0, RBX, 0);  // movss xmm0, [rbx]
  adjustValueStack(4);
  setRdi(node);
  bytes({0x48, 0xBE});  // mov rsi, target
  d64(reinterpret_cast<std::uintptr_t>(target));
  callRoutineOrFail(routine, SE_RoutineFailed);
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
  flushPending();
  settleStackPointer();  // the callee's values start at rbx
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
  flushPending();
  settleStackPointer();  // the caller finds the returned value at rbx
  out().appendByte(0xC3);
}

}  // namespace x64
