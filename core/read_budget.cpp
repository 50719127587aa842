#include "core/read_budget.h"

#include <algorithm>

#include "platform/memory_info.h"

namespace {

// Reading the program's size costs a system call, so nodes are checked in batches; a batch of
// nodes is far smaller than any budget.
constexpr unsigned kNodesPerCheck = 4096;

}  // namespace

std::uint64_t readMemoryBudget() {
  if (g_readMemoryBudget) return g_readMemoryBudget;
  const std::uint64_t physical = physicalMemoryBytes();
  return physical ? physical / 4 : std::uint64_t(1) << 31;
}

std::uint64_t readMemoryBudgetForText(std::uint64_t textBytes) {
  const std::uint64_t perText = std::min(textBytes, UINT64_MAX / 2 / kReadMemoryPerTextByte);
  return std::min(readMemoryBudget(), kReadMemoryBase + kReadMemoryPerTextByte * perText);
}

String readMemoryExceededText(const ReadMemoryExceeded& exceeded) {
  String text("needs more memory than a read may take (");
  text.appendInt(int(std::min<std::uint64_t>(exceeded.budget >> 20, INT32_MAX)));
  return text + " MB; the setting " + kReadMemorySetting + " of the setup file sets the most)";
}

ReadMemoryScope::ReadMemoryScope() {
  if (g_sceneRead.readDepth++ > 0) return;
  g_sceneRead.residentAtStart = residentMemoryBytes();
  g_sceneRead.textBytesRead = 0;
  g_sceneRead.nodesSinceCheck = 0;
}

ReadMemoryScope::~ReadMemoryScope() {
  --g_sceneRead.readDepth;
}

void countTextReadForBudget(std::uint64_t bytes) {
  if (g_sceneRead.readDepth > 0) g_sceneRead.textBytesRead += bytes;
}

void checkReadMemory() {
  checkReadMemoryFor(0);
}

void checkReadMemoryFor(std::uint64_t bytes) {
  if (g_sceneRead.readDepth == 0) return;
  const std::uint64_t resident = residentMemoryBytes();
  const std::uint64_t budget = readMemoryBudgetForText(g_sceneRead.textBytesRead);
  const std::uint64_t grown = resident > g_sceneRead.residentAtStart ? resident - g_sceneRead.residentAtStart : 0;
  // Between two checks a batch of nodes is made and the list they go into may double: the read
  // stops a sixteenth short of the budget, so that what comes before the next check stays within it.
  const std::uint64_t usable = budget - budget / 16;
  if (bytes > usable || grown > usable - bytes) throw ReadMemoryExceeded{budget};
}

void countNodeMadeForRead() {
  if (++g_sceneRead.nodesSinceCheck < kNodesPerCheck) return;
  g_sceneRead.nodesSinceCheck = 0;
  checkReadMemory();
}
