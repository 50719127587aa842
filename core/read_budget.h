#pragma once

// The memory a scene read may take. A small compressed file can hold text that makes millions of
// nodes; a read that grows the program by more than the budget stops with ReadMemoryExceeded
// instead of taking the machine's memory. The growth is measured as the text is read in and as
// nodes are made, against the program's size when the outermost read began.

#include <cstdint>

// The budget in bytes; 0 (the default) takes a quarter of the machine's physical memory.
extern std::uint64_t g_readMemoryBudget;

struct ReadMemoryExceeded {
  std::uint64_t budget;  // bytes
};

// The budget in force: g_readMemoryBudget, or its default.
std::uint64_t readMemoryBudget();

// Marks a read from its start to its end; reads nested in it (Inlines) share its start.
class ReadMemoryScope {
 public:
  ReadMemoryScope();
  ~ReadMemoryScope();
  ReadMemoryScope(const ReadMemoryScope&) = delete;
  ReadMemoryScope& operator=(const ReadMemoryScope&) = delete;
};

// Throws ReadMemoryExceeded when the program grew past the budget since the read began. Outside
// a read it does nothing.
void checkReadMemory();

// Counts a node made by the reader; every few thousand nodes the memory is checked.
void countNodeMadeForRead();
