#include "script/script_entry.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "core/editor_state.h"
#include "nodes/function.h"
#include "script/code_buffer.h"
#include "script/script_refs.h"
#include "script/x64_templates.h"

ScriptRunLimits g_scriptRunLimits;
EDITOR_STATE(g_scriptRunLimits)

namespace {

// The trampoline's view of one call; the field offsets are used by the assembly below.
struct ScriptFrame {
  std::uint64_t entry;       // 0
  std::uint64_t args;        // 8
  std::uint64_t paramBytes;  // 16
  std::uint64_t frameBytes;  // 24
  std::uint64_t valueTop;    // 32
  std::uint64_t valueLimit;  // 40
  std::uint64_t stackTop;    // 48
  std::uint64_t stackLimit;  // 56
  std::uint64_t budget;      // 64
  std::uint64_t savedRsp;    // 72
  std::uint64_t resultRbx;   // 80
  std::uint64_t mxcsr;       // 88
};
static_assert(sizeof(ScriptFrame) == 96);

// A region of read-write pages with an inaccessible guard page below it.
struct GuardedRegion {
  unsigned char* base = nullptr;  // first usable byte
  std::size_t size = 0;

  bool ensure(std::size_t bytes) {
    if (base) return true;
    constexpr std::size_t guard = 4096;
    void* block = mmap(nullptr, bytes + guard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return false;
    if (mprotect(block, guard, PROT_NONE) != 0) {
      munmap(block, bytes + guard);
      return false;
    }
    base = static_cast<unsigned char*>(block) + guard;
    size = bytes;
    return true;
  }
  unsigned char* top() const { return base + size; }
};

// The value stack and the machine stack script calls run on: mapped at the first call and kept for
// the program's life (program wiring; a call leaves nothing on them).
struct ScriptStacks {
  GuardedRegion values;
  GuardedRegion machine;
};
ScriptStacks g_scriptStacks;

// Whether a script call runs now: a call made from inside one is refused.
struct ScriptCallState {
  bool running = false;
};
ScriptCallState g_scriptCall;
EDITOR_STATE(g_scriptCall)

constexpr std::size_t kValueStackBytes = 256 * 1024;
constexpr std::size_t kMachineStackBytes = 1024 * 1024;
// Room a call must leave below it: one statement's values, or one frame,
// argument pushes and the program routines' own use of the stack.
constexpr std::size_t kValueStackMargin = 2 * kMaxStatementValueBytes;
constexpr std::size_t kMachineStackMargin = 64 * 1024;

}  // namespace

extern "C" int scriptTrampoline(ScriptFrame* frame);

// rdi: the frame. Saves the callee-saved registers and MXCSR, switches to the
// script stacks, copies the arguments, reserves the frame and calls the entry.
// The error exit (r15 in generated code) takes eax as the error; the normal
// return gives 0. Both restore the program's stack from the frame.
asm(R"(
  .text
  .p2align 4
  .globl scriptTrampoline
  .type scriptTrampoline, @function
scriptTrampoline:
  .intel_syntax noprefix
  push rbp
  push rbx
  push r12
  push r13
  push r14
  push r15
  sub rsp, 8
  stmxcsr [rsp]
  mov [rip + scriptActiveFrame], rdi
  mov [rdi + 72], rsp
  ldmxcsr [rdi + 88]
  mov rbx, [rdi + 32]
  mov r12, [rdi + 40]
  mov r13, [rdi + 56]
  mov r14, [rdi + 64]
  lea r15, [rip + scriptErrorExit]
  mov rax, rdi
  mov rsp, [rax + 48]
  mov rcx, [rax + 16]
  sub rsp, rcx
  mov rsi, [rax + 8]
  mov rdi, rsp
  cld
  rep movsb
  sub rsp, [rax + 24]
  call [rax]
  xor eax, eax
scriptErrorExit:
  mov rdi, [rip + scriptActiveFrame]
  mov [rdi + 80], rbx
  mov [rdi + 64], r14
  mov rsp, [rdi + 72]
  ldmxcsr [rsp]
  add rsp, 8
  pop r15
  pop r14
  pop r13
  pop r12
  pop rbx
  pop rbp
  ret
  .att_syntax prefix
  .size scriptTrampoline, .-scriptTrampoline
  .bss
  .p2align 3
scriptActiveFrame:
  .zero 8
  .text
)");

namespace {

// The bytes the call left on the value stack and, for a NodePtr or String
// function, the value they point to (taken before the call's slots go).
void takeResult(const Function& function, const ScriptFrame& frame, ScriptCallResult& result) {
  auto* end = reinterpret_cast<const unsigned char*>(frame.resultRbx);
  if (end < g_scriptStacks.values.base || end > g_scriptStacks.values.top()) {
    result.error = SE_RoutineFailed;
    return;
  }
  result.value.assign(end, static_cast<const unsigned char*>(g_scriptStacks.values.top()));
  if (result.value.size() != sizeof(void*)) return;
  void* pointer;
  std::memcpy(&pointer, result.value.data(), sizeof pointer);
  if (function.returnType == ST_NodePtr) result.node = static_cast<Node*>(pointer);
  if (function.returnType == ST_String && pointer) result.text = *static_cast<const String*>(pointer);
}

}  // namespace

ScriptCallResult callScriptFunction(Function& function, const void* args, int argBytes) {
  ScriptCallResult result;
  result.error = SE_RoutineFailed;
  int paramBytes = function.argBytes - function.frameBytes;
  if (!function.compiled || !function.entry || function.codeGeneration != g_scriptCode().generation ||
      g_scriptCode().code.writable() || g_scriptCall.running || argBytes != paramBytes)
    return result;
  if (!g_scriptStacks.values.ensure(kValueStackBytes) || !g_scriptStacks.machine.ensure(kMachineStackBytes)) return result;
  // The caller's pushes put the first parameter highest: reverse the slots. A handler's few
  // parameters fit the buffer on the stack, so the frame's calls allocate nothing.
  unsigned char nearSlots[256];
  std::vector<unsigned char> farSlots;
  unsigned char* slots = nearSlots;
  if (std::size_t(paramBytes) + 1 > sizeof nearSlots) {
    farSlots.resize(std::size_t(paramBytes) + 1);
    slots = farSlots.data();
  }
  const auto* source = static_cast<const unsigned char*>(args);
  int slotEnd = paramBytes;
  for (int i = 0; i < function.parameterCount; ++i) {
    int bytes = parameterSlotBytes(function.locals[unsigned(i)]->parameterTypeCode());
    slotEnd -= bytes;
    std::memcpy(slots + slotEnd, source, std::size_t(bytes));
    source += bytes;
  }
  ScriptFrame frame{};
  frame.entry = reinterpret_cast<std::uintptr_t>(function.entry);
  frame.args = reinterpret_cast<std::uintptr_t>(slots);
  frame.paramBytes = std::uint64_t(paramBytes);
  frame.frameBytes = std::uint64_t(function.frameBytes);
  frame.valueTop = reinterpret_cast<std::uintptr_t>(g_scriptStacks.values.top());
  frame.valueLimit = reinterpret_cast<std::uintptr_t>(g_scriptStacks.values.base + kValueStackMargin);
  frame.stackTop = reinterpret_cast<std::uintptr_t>(g_scriptStacks.machine.top() - 16);
  frame.stackLimit = reinterpret_cast<std::uintptr_t>(g_scriptStacks.machine.base + kMachineStackMargin);
  frame.budget = std::uint64_t(g_scriptLoopBudget > 0 ? g_scriptLoopBudget : 1);
  frame.mxcsr = 0x1F80;  // every exception masked, round to nearest even
  if (!openScriptRefs()) return result;
  g_scriptCall.running = true;
  result.error = scriptTrampoline(&frame);
  g_scriptCall.running = false;
  if (!result.error) takeResult(function, frame, result);
  releaseScriptRefs();
  return result;
}
