// The machine code of statements: jumps and the loop budget.

#include "script/x64_emit.h"

namespace x64 {

using namespace emit;

// Every jump leaves rbx at the top value, as every jump target expects it (codeCount settles it).
int jump() {
  flushPending();
  settleStackPointer();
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
  settleStackPointer();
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
