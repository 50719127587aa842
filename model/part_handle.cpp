// The part slot table behind PartHandle.

#include "model/part_handle.h"

#include <new>

namespace part_slots {

constinit Table g_table;

namespace {

std::uint32_t& nextFreeAfter(std::uint32_t slot) {
  return g_table.chunks[slot >> kChunkBits]->nextFree[slot & (kChunkSize - 1)];
}

Art*& partIn(std::uint32_t slot) {
  return g_table.chunks[slot >> kChunkBits]->parts[slot & (kChunkSize - 1)];
}

// A slot never handed out before; its chunk is made on first use and kept to the end.
std::uint32_t newSlot() {
  const std::uint32_t slot = g_table.used;
  if (slot >= kChunkCount * kChunkSize) throw std::bad_alloc();
  Chunk*& chunk = g_table.chunks[slot >> kChunkBits];
  if (!chunk) chunk = new Chunk();
  ++g_table.used;
  return slot;
}

}  // namespace

std::uint32_t take(Art* part) {
  const std::lock_guard<std::mutex> held(g_table.lock);
  std::uint32_t slot = g_table.firstFree;
  if (slot)
    g_table.firstFree = nextFreeAfter(slot);
  else
    slot = newSlot();
  partIn(slot) = part;
  return slot;
}

void release(std::uint32_t slot) {
  if (!slot) return;
  const std::lock_guard<std::mutex> held(g_table.lock);
  partIn(slot) = nullptr;
  nextFreeAfter(slot) = g_table.firstFree;
  g_table.firstFree = slot;
}

}  // namespace part_slots
