#include "core/read_budget.h"

#include "platform/memory_info.h"

std::uint64_t g_readMemoryBudget = 0;

namespace {

int g_readDepth = 0;
std::uint64_t g_residentAtStart = 0;
unsigned g_nodesSinceCheck = 0;

// Reading the program's size costs a system call, so nodes are checked in batches; a batch of
// nodes is far smaller than any budget.
constexpr unsigned kNodesPerCheck = 4096;

}  // namespace

std::uint64_t readMemoryBudget() {
  if (g_readMemoryBudget) return g_readMemoryBudget;
  const std::uint64_t physical = physicalMemoryBytes();
  return physical ? physical / 4 : std::uint64_t(1) << 31;
}

ReadMemoryScope::ReadMemoryScope() {
  if (g_readDepth++ > 0) return;
  g_residentAtStart = residentMemoryBytes();
  g_nodesSinceCheck = 0;
}

ReadMemoryScope::~ReadMemoryScope() {
  --g_readDepth;
}

void checkReadMemory() {
  if (g_readDepth == 0) return;
  const std::uint64_t resident = residentMemoryBytes();
  const std::uint64_t budget = readMemoryBudget();
  if (resident > g_residentAtStart && resident - g_residentAtStart > budget) throw ReadMemoryExceeded{budget};
}

void countNodeMadeForRead() {
  if (++g_nodesSinceCheck < kNodesPerCheck) return;
  g_nodesSinceCheck = 0;
  checkReadMemory();
}
