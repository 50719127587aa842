#include "script/code_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "core/debug_log.h"
#include "core/string.h"
#include "nodes/function.h"

namespace {

void* systemMap(std::size_t bytes) {
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

void systemUnmap(void* block, std::size_t bytes) {
  munmap(block, bytes);
}

bool systemProtect(void* block, std::size_t bytes, bool executable) {
  return mprotect(block, bytes, executable ? PROT_READ | PROT_EXEC : PROT_READ | PROT_WRITE) == 0;
}

constexpr std::size_t kPage = 4096;

std::size_t roundToPages(std::size_t bytes) {
  return (bytes + kPage - 1) / kPage * kPage;
}

}  // namespace

// Program wiring: the system's calls unless a test replaced them (resetPageAllocator puts them back).
constinit PageAllocator g_pageAllocator{systemMap, systemUnmap, systemProtect};

PageAllocator& pageAllocator() {
  return g_pageAllocator;
}

void resetPageAllocator() {
  pageAllocator() = PageAllocator{systemMap, systemUnmap, systemProtect};
}

CodeBuffer::~CodeBuffer() {
  if (data_) pageAllocator().unmap(data_, capacity_);
}

void CodeBuffer::reserveFor(int bytes) {
  std::size_t need = std::size_t(count_) + std::size_t(bytes);
  if (need <= capacity_) return;
  if (need > (1u << 30)) throw CodeBufferError{"script code too large"};
  std::size_t size = roundToPages(2 * need);
  auto* block = static_cast<unsigned char*>(pageAllocator().map(size));
  if (!block) {
    appendDebugLog("script code buffer: no memory for a larger block");
    throw CodeBufferError{"no memory for the script code"};
  }
  if (count_) std::memcpy(block, data_, std::size_t(count_));
  if (data_) pageAllocator().unmap(data_, capacity_);
  data_ = block;
  capacity_ = unsigned(size);
  writable_ = true;
}

void CodeBuffer::appendByte(unsigned char b) {
  appendBytes(&b, 1);
}

void CodeBuffer::appendBytes(const unsigned char* bytes, int n) {
  if (n <= 0) return;
  if (data_ && !writable_) throw CodeBufferError{"script code is not writable"};
  reserveFor(n);
  std::memcpy(data_ + count_, bytes, std::size_t(n));
  count_ += n;
}

void CodeBuffer::patch32(int position, std::int32_t value) {
  if (position < 0 || position + 4 > count_) throw CodeBufferError{"patch outside the script code"};
  if (!writable_) throw CodeBufferError{"script code is not writable"};
  std::memcpy(data_ + position, &value, 4);
}

void CodeBuffer::patch64(int position, std::uint64_t value) {
  if (position < 0 || position + 8 > count_) throw CodeBufferError{"patch outside the script code"};
  if (!writable_) throw CodeBufferError{"script code is not writable"};
  std::memcpy(data_ + position, &value, 8);
}

std::int32_t CodeBuffer::read32(int position) const {
  if (position < 0 || position + 4 > count_) throw CodeBufferError{"read outside the script code"};
  std::int32_t value;
  std::memcpy(&value, data_ + position, 4);
  return value;
}

void CodeBuffer::enableWrite() {
  if (capacity_ == 0 || writable_) return;
  if (!pageAllocator().protect(data_, capacity_, false)) {
    appendDebugLog("enableWrite() failed");
    throw CodeBufferError{"enableWrite() failed"};
  }
  writable_ = true;
}

void CodeBuffer::protect() {
  if (count_ == 0) return;
  if (!pageAllocator().protect(data_, capacity_, true)) {
    appendDebugLog("protect() failed");
    throw CodeBufferError{"protect() failed"};
  }
  writable_ = false;
}

namespace {

// The program's script code and the spare an export's compile writes (swapInSpareScriptCode).
// A ledger, not reset: the compiled functions of the open scene keep their entries into these
// pages and the generation they were compiled for, so freeing the pages or starting the generation
// over could let a stale entry pass as current.
struct ScriptCodePages {
  ScriptCode live;
  ScriptCode spare;
};
constinit ScriptCodePages g_scriptCodePages;

}  // namespace

ScriptCode& g_scriptCode() {
  return g_scriptCodePages.live;
}

void CodeBuffer::swap(CodeBuffer& other) noexcept {
  std::swap(capacity_, other.capacity_);
  std::swap(count_, other.count_);
  std::swap(data_, other.data_);
  std::swap(writable_, other.writable_);
}

void swapInSpareScriptCode() {
  ScriptCode& live = g_scriptCodePages.live;
  ScriptCode& spare = g_scriptCodePages.spare;
  live.code.swap(spare.code);
  std::swap(live.constPool, spare.constPool);
  std::swap(live.constData, spare.constData);
  std::swap(live.local2ndCompiles, spare.local2ndCompiles);
  std::swap(live.routineCalls, spare.routineCalls);
  std::swap(live.pushedArgBytes, spare.pushedArgBytes);
  std::swap(live.emitter, spare.emitter);
  std::swap(live.generation, spare.generation);
}

void resolveLocals(Function& function) {
  ScriptCode& sc = g_scriptCode();
  int offset = 8;  // the return address
  for (int i = int(function.localOffsets.size()) - 1; i >= 0; --i) {
    int size = function.localOffsets[unsigned(i)];
    function.localOffsets[unsigned(i)] = offset;
    offset += size;
  }
  function.argBytes = offset - 8;
  for (auto it = sc.local2ndCompiles.rbegin(); it != sc.local2ndCompiles.rend(); ++it) {
    if (it->localIndex < 0 || it->localIndex >= int(function.localOffsets.size()))
      throw CodeBufferError{"local outside the function's locals"};
    sc.code.patch32(it->position, function.localOffsets[unsigned(it->localIndex)] + it->pushedBytes);
  }
  sc.local2ndCompiles.clear();
}

namespace {

// The stub of a routine: aligns rsp, calls the routine by its absolute address and returns to the
// call site; with an error, an answer of 0 in eax ends the script call with it (through r15) instead.
// One stub serves every call of the routine, so a call site takes five bytes.
void appendRoutineStub(CodeBuffer& code, const void* routine, int error) {
  auto append = [&code](std::initializer_list<unsigned char> bytes) {
    code.appendBytes(bytes.begin(), int(bytes.size()));
  };
  auto append32 = [&code](std::uint32_t value) {
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    code.appendBytes(bytes, 4);
  };
  append({0x48, 0x89, 0xE5});        // mov rbp, rsp
  append({0x48, 0x83, 0xE4, 0xF0});  // and rsp, -16
  append({0x48, 0xB8});              // mov rax, routine
  const auto address = std::uint64_t(reinterpret_cast<std::uintptr_t>(routine));
  append32(std::uint32_t(address));
  append32(std::uint32_t(address >> 32));
  append({0xFF, 0xD0});        // call rax
  append({0x48, 0x89, 0xEC});  // mov rsp, rbp
  if (error) {
    append({0x85, 0xC0, 0x75, 0x08});  // test eax, eax; jnz to the ret
    append({0xB8});                    // mov eax, error
    append32(std::uint32_t(error));
    append({0x41, 0xFF, 0xE7});  // jmp r15
  }
  append({0xC3});  // ret
}

// Appends a stub for each routine (with its error) the code calls and points the calls at it.
void appendRoutineStubs(ScriptCode& sc) {
  struct Stub {
    const void* routine;
    int error;
    int offset;
  };
  std::vector<Stub> stubs;
  for (const RoutineCall& call : sc.routineCalls) {
    auto stub = std::find_if(stubs.begin(), stubs.end(), [&](const Stub& s) {
      return s.routine == call.routine && s.error == call.error;
    });
    if (stub == stubs.end()) {
      stubs.push_back({call.routine, call.error, sc.code.count()});
      appendRoutineStub(sc.code, call.routine, call.error);
      stub = stubs.end() - 1;
    }
    sc.code.patch32(call.position, stub->offset - (call.position + 4));
  }
}

}  // namespace

void link(std::vector<Function*>& functions) {
  ScriptCode& sc = g_scriptCode();
  appendRoutineStubs(sc);
  const int constantBase = sc.code.count();
  sc.code.appendBytes(sc.constPool.data(), int(sc.constPool.size()));
  // From here on the block does not move.
  auto base = reinterpret_cast<std::uintptr_t>(sc.code.data());
  for (Function* function : functions)
    function->entry = reinterpret_cast<void*>(base + unsigned(function->codeOffset));
  for (auto f = functions.rbegin(); f != functions.rend(); ++f) {
    for (auto call = (*f)->calls.rbegin(); call != (*f)->calls.rend(); ++call) {
      const Function& callee = *call->callee;
      int p = call->position;
      // sub rsp, frameBytes; call rel32; add rsp, argBytes
      sc.code.patch32(p + 3, callee.frameBytes);
      auto target = reinterpret_cast<std::intptr_t>(callee.entry);
      sc.code.patch32(p + 8, std::int32_t(target - std::intptr_t(base + unsigned(p) + 12)));
      sc.code.patch32(p + 15, callee.argBytes);
    }
  }
  for (auto c = sc.constData.rbegin(); c != sc.constData.rend(); ++c)
    sc.code.patch64(c->position, base + unsigned(constantBase) + unsigned(c->poolOffset));
  sc.code.protect();
}
