// The part slot table behind PartHandle.

#include "model/part_handle.h"

#include <mutex>
#include <new>

namespace part_slots {

namespace {

Chunk g_firstChunk;

// The slots no part holds, and the end of the slots handed out so far. Slot 0 is never handed out.
struct FreeSlots {
  std::mutex lock;
  std::uint32_t firstFree = 0;
  std::uint32_t used = 1;
};
FreeSlots g_freeSlots;

std::uint32_t& nextFreeAfter(std::uint32_t slot) {
  return g_chunks[slot >> kChunkBits]->nextFree[slot & (kChunkSize - 1)];
}

Art*& partIn(std::uint32_t slot) {
  return g_chunks[slot >> kChunkBits]->parts[slot & (kChunkSize - 1)];
}

// A slot never handed out before; its chunk is made on first use.
std::uint32_t newSlot() {
  const std::uint32_t slot = g_freeSlots.used;
  if (slot >= kChunkCount * kChunkSize) throw std::bad_alloc();
  Chunk*& chunk = g_chunks[slot >> kChunkBits];
  if (!chunk) chunk = new Chunk();
  ++g_freeSlots.used;
  return slot;
}

}  // namespace

// Never freed and never reset: handles in live triangles read through it until the program ends.
Chunk* g_chunks[kChunkCount] = {&g_firstChunk};

std::uint32_t take(Art* part) {
  const std::lock_guard<std::mutex> held(g_freeSlots.lock);
  std::uint32_t slot = g_freeSlots.firstFree;
  if (slot)
    g_freeSlots.firstFree = nextFreeAfter(slot);
  else
    slot = newSlot();
  partIn(slot) = part;
  return slot;
}

void release(std::uint32_t slot) {
  if (!slot) return;
  const std::lock_guard<std::mutex> held(g_freeSlots.lock);
  partIn(slot) = nullptr;
  nextFreeAfter(slot) = g_freeSlots.firstFree;
  g_freeSlots.firstFree = slot;
}

}  // namespace part_slots
