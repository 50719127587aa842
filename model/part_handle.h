#pragma once

// PartHandle: a 32-bit name of a live part, used where a part is named millions of times (a triangle
// corner's owner): half the bytes of a pointer, so every walk over triangles reads fewer.
//
// Every part takes a slot of the part slot table when it is made and gives it back when it goes; a
// slot given back is handed to the next part made. Slot 0 is no part. A handle reads and writes as an
// Art*: it converts to one, has ->, is assigned from one, and compares with a part, nullptr or another
// handle by identity. Comparisons use the slot numbers alone; only a conversion reads the table.
//
// The table's chunks are allocated once and never moved or freed, so reading needs no lock (parts are
// made and destroyed under a lock); a handle whose part has gone reads as null until its slot is
// handed out again.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>

class Art;

namespace part_slots {

inline constexpr unsigned kChunkBits = 12;
inline constexpr unsigned kChunkSize = 1u << kChunkBits;
// 2^24 slots: far more live parts than memory holds.
inline constexpr unsigned kChunkCount = 4096;

struct Chunk {
  Art* parts[kChunkSize] = {};
  // For a free slot, the next free one (0 ends the list).
  std::uint32_t nextFree[kChunkSize] = {};
};

struct Table {
  // Null until a slot in the chunk is first taken; the first chunk is there from the start, and its
  // slot 0 stays null.
  Chunk* chunks[kChunkCount] = {&first};
  Chunk first;
  // Held while a slot is taken or released.
  std::mutex lock;
  // The head of the free slots' list (0 when none), and the end of the slots handed out so far.
  std::uint32_t firstFree = 0;
  std::uint32_t used = 1;
};

// Never reset: handles in live triangles read through it as long as their parts live.
extern Table g_table;

// The part in a slot that has been handed out (null once it is free again).
inline Art* partAt(std::uint32_t slot) {
  return g_table.chunks[slot >> kChunkBits]->parts[slot & (kChunkSize - 1)];
}

// A free slot now naming part (never 0); throws std::bad_alloc when every slot is taken.
std::uint32_t take(Art* part);
// The slot names no part from now on and goes to the next part made.
void release(std::uint32_t slot);

}  // namespace part_slots

class PartHandle {
 public:
  PartHandle() = default;
  PartHandle(std::nullptr_t) {}
  // Anything that reads as a part pointer. A template so that this header needs no complete Art: the
  // slot is read where a part is named.
  template <class P>
    requires std::is_convertible_v<const P&, Art*>
  PartHandle(const P& part) : slot_(slotOf<Art>(part)) {}

  Art* get() const { return part_slots::partAt(slot_); }
  operator Art*() const { return get(); }
  Art* operator->() const { return get(); }
  Art& operator*() const { return *get(); }
  explicit operator bool() const { return slot_ != 0; }
  std::uint32_t slot() const { return slot_; }

  friend bool operator==(PartHandle a, PartHandle b) { return a.slot_ == b.slot_; }
  friend bool operator==(PartHandle a, std::nullptr_t) { return a.slot_ == 0; }
  template <class P>
    requires(std::is_convertible_v<const P&, const Art*> && !std::is_same_v<P, PartHandle>)
  friend bool operator==(PartHandle a, const P& part) {
    return a.slot_ == slotOf<const Art>(part);
  }

 private:
  template <class A>
  static std::uint32_t slotOf(A* part) {
    return part ? part->partSlot() : 0;
  }

  std::uint32_t slot_ = 0;
};
