#pragma once

// The one buffer that holds the machine code of every compiled script
// function, with its constant pool and the fixup lists that are resolved when
// a body ends or at link.
//
// The block comes from the system's page allocator. It is read-write while a
// compile appends to it and execute-read afterwards, never both at once. A
// growth takes a new block, copies the code and gives the old one back, so no
// absolute address inside the buffer is written before link.

#include <cstddef>
#include <cstdint>
#include <vector>

class Function;
class String;

// Thrown by the buffer for a page request or protection change that the
// system refused, and for a patch outside the code in use.
struct CodeBufferError {
  const char* what;
};

// The system's page calls, replaceable so that tests can make them fail.
struct PageAllocator {
  void* (*map)(std::size_t bytes) = nullptr;  // read-write pages, or null
  void (*unmap)(void* block, std::size_t bytes) = nullptr;
  bool (*protect)(void* block, std::size_t bytes, bool executable) = nullptr;
};
PageAllocator& pageAllocator();
void resetPageAllocator();

// A constant's offset in the pool and the code position of its 64-bit address.
struct ConstData {
  int poolOffset;
  int position;
};
// A call of a program routine waiting for its stub (link): the routine, the script error its answer 0
// ends the call with (0: the answer is not checked) and the call's 32-bit displacement position.
struct RoutineCall {
  const void* routine;
  int error;
  int position;
};
// A local access waiting for the frame layout: the local, the bytes pushed on
// the machine stack (plus a member offset) and the 32-bit displacement's position.
struct Local2ndCompile {
  int localIndex;
  int pushedBytes;
  int position;
};

class CodeBuffer {
 public:
  CodeBuffer() = default;
  CodeBuffer(const CodeBuffer&) = delete;
  CodeBuffer& operator=(const CodeBuffer&) = delete;
  ~CodeBuffer();

  unsigned capacity() const { return capacity_; }
  int count() const { return count_; }
  const unsigned char* data() const { return data_; }
  bool writable() const { return writable_; }

  void appendByte(unsigned char b);
  void appendBytes(const unsigned char* bytes, int n);
  void patch32(int position, std::int32_t value);
  void patch64(int position, std::uint64_t value);
  std::int32_t read32(int position) const;
  // Empties the code; the block is kept.
  void clear() { count_ = 0; }
  // Drops the code from n on.
  void truncate(int n) {
    if (n >= 0 && n < count_) count_ = n;
  }

  // The whole block read-write / the code in use execute-read. A refusal is
  // logged ("enableWrite() failed", "protect() failed") and thrown.
  void enableWrite();
  void protect();

  // Exchanges the blocks and their states with another buffer.
  void swap(CodeBuffer& other) noexcept;

 private:
  void reserveFor(int bytes);

  unsigned capacity_ = 0;
  int count_ = 0;
  unsigned char* data_ = nullptr;
  bool writable_ = false;
};

namespace x64::emit {
// The top value of the value stack may still be in a register: its slot is
// reserved but not yet written. Any code appended writes it first, except the
// consumers that take it from the register.
enum class Pending { None, Eax4, Xmm4, Xmm8, Edx4 };
}  // namespace x64::emit

// What the x86-64 templates track while they append to the code (script/x64_emit.h).
struct EmitterState {
  // The compile-time value-stack depth and the deepest it reached.
  int depth = 0;
  int maxDepth = 0;
  x64::emit::Pending pending = x64::emit::Pending::None;
  // Where a push that leaves the register of the value below it alone (an immediate into edx, an
  // int or bool read into eax) ends: while the code still ends there, the value below the top is in
  // that register as well as in its slot.
  int registerBelowTopEnd = -1;
  x64::emit::Pending registerBelowTop = x64::emit::Pending::None;
  // Bytes rbx still has to move to point at the top value: pushes and pops inside a statement only
  // change this count and the displacements of value-stack operands, and rbx itself moves once where
  // its value counts (calls, returns, jumps and jump targets). Each push and pop moving rbx made one
  // long chain of dependent adds through every loop iteration.
  int stackLag = 0;
};

// The program's script code and the fixups of the compile in progress.
struct ScriptCode {
  CodeBuffer code;
  EmitterState emitter;
  std::vector<unsigned char> constPool;
  std::vector<ConstData> constData;
  std::vector<Local2ndCompile> local2ndCompiles;
  std::vector<RoutineCall> routineCalls;
  int pushedArgBytes = 0;
  // Counts compiles: a function's entry is valid only for the one it came from.
  int generation = 0;
};
ScriptCode& g_scriptCode();

// Exchanges the program's script code with a spare one: a compile between two calls (an export's
// copy of the scene) writes only the spare, so the open scene's compiled functions, their entries and
// the generation they belong to stand unchanged once the code is swapped back.
void swapInSpareScriptCode();

// Turns the local sizes into displacements (the last local just above the
// 8-byte return address), sets argBytes, and patches the pending local accesses.
void resolveLocals(Function& function);
// Appends the routine stubs and the constant pool, sets every entry, resolves calls and constants,
// and makes the code executable.
void link(std::vector<Function*>& functions);
