#pragma once

// Names to values for one read or write of scene text, where a file may give
// a hundred thousand names. The entries (where a name's bytes lie in the
// table's own byte store, and its value) are kept in the order the names came,
// so entering a new name appends to memory just written. Beside them, an array
// of slots (open addressing, linear probing) of eight bytes each: the top half
// of the name's hash and the number of its entry. A probe reads an entry and
// its bytes only when the hashes agree, growing moves the slots without
// reading an entry or hashing a name again, and a name costs no allocation of
// its own, so a name costs the same however many came before it; the slots
// stay small, so a large table keeps its probes within the caches as long as
// it can. The table copies the names it keeps: a node renamed later does not
// change its key. Entries are never removed; a caller that must forget a name
// sets its value back to Value{}.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "platform/memory_advice.h"

// The blocks of a table: from one large page on they come in large pages, so that a table of a
// hundred thousand names takes its fresh memory in a few page faults rather than one per small page.
template <class T>
struct TableStorage {
  using value_type = T;
  TableStorage() = default;
  template <class U>
  explicit TableStorage(const TableStorage<U>&) {}
  T* allocate(std::size_t n) {
    std::size_t bytes = n * sizeof(T);
    void* block = bytes >= kLargePageBytes ? allocateLargePaged(bytes) : std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t) { std::free(block); }
  bool operator==(const TableStorage&) const { return true; }
};

template <class Value>
class NameTable {
 public:
  // The value kept for name, or nullptr when the name was never entered.
  Value* find(std::string_view name) {
    if (entries_.empty()) return nullptr;
    const std::uint64_t slot = slots_.get()[slotOf(name, nameTag(name))];
    return slot ? &entries_[entryOf(slot)].value : nullptr;
  }
  const Value* find(std::string_view name) const { return const_cast<NameTable*>(this)->find(name); }

  // The value kept for name, entered with Value{} when the name is new. The reference holds until
  // the next name is entered.
  Value& entry(std::string_view name) {
    growIfFull();
    const std::uint32_t tag = nameTag(name);
    std::uint64_t& slot = slots_.get()[slotOf(name, tag)];
    if (!slot) {
      entries_.push_back(Entry{std::uint32_t(bytes_.size()), std::uint32_t(name.size()), Value{}});
      bytes_.insert(bytes_.end(), name.begin(), name.end());
      slot = std::uint64_t(tag) << 32 | std::uint64_t(entries_.size());
    }
    return entries_[entryOf(slot)].value;
  }

  // Starts loading the slot where name's probe begins, for a name about to be entered or found
  // while other work goes on: in a large table that slot is seldom in the caches.
  void prefetch(std::string_view name) const {
    if (capacity_) __builtin_prefetch(slots_.get() + firstSlot(nameTag(name)));
  }

  std::size_t size() const { return entries_.size(); }

  // Forgets every name and gives the memory back.
  void release() {
    slots_.reset();
    capacity_ = 0;
    Entries().swap(entries_);
    Bytes().swap(bytes_);
  }

 private:
  struct Entry {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    Value value{};
  };

  // A slot: the name's tag in the top 32 bits, its entry's number plus one in the low 32 (0: the
  // slot is free).
  static std::size_t entryOf(std::uint64_t slot) { return std::size_t(std::uint32_t(slot)) - 1; }
  static std::uint32_t slotTag(std::uint64_t slot) { return std::uint32_t(slot >> 32); }

  // The top half of the name's hash, mixed so that names that differ in a few bytes spread over
  // the whole table.
  static std::uint32_t nameTag(std::string_view name) {
    return std::uint32_t((std::hash<std::string_view>{}(name) * 0x9E3779B97F4A7C15ull) >> 32);
  }

  bool holds(std::uint64_t slot, std::string_view name, std::uint32_t tag) const {
    if (slotTag(slot) != tag) return false;
    const Entry& entry = entries_[entryOf(slot)];
    return entry.length == name.size() &&
           std::memcmp(bytes_.data() + entry.offset, name.data(), name.size()) == 0;
  }

  // The slot of name, or the free slot where it would go.
  std::size_t slotOf(std::string_view name, std::uint32_t tag) const {
    const std::size_t mask = capacity_ - 1;
    const std::uint64_t* slots = slots_.get();
    std::size_t i = firstSlot(tag);
    while (slots[i] && !holds(slots[i], name, tag)) i = (i + 1) & mask;
    return i;
  }

  std::size_t firstSlot(std::uint32_t tag) const { return std::size_t(tag >> shift_); }

  struct FreeStorage {
    void operator()(std::uint64_t* slots) const { TableStorage<std::uint64_t>().deallocate(slots, 0); }
  };
  using Slots = std::unique_ptr<std::uint64_t, FreeStorage>;

  // Fresh slots, all free. Their pages are mapped in one call: they are all written at once, and
  // a fault per page of a large table would cost more than its names.
  static Slots freeSlots(std::size_t capacity) {
    const std::size_t bytes = capacity * sizeof(std::uint64_t);
    Slots slots(TableStorage<std::uint64_t>().allocate(capacity));
    prepareForWriting(slots.get(), bytes);
    std::memset(slots.get(), 0, bytes);
    return slots;
  }

  // At most half the slots are used, so probes stay short. The old slots move in their order, which
  // is their order in the new table too (a slot's first place is the top bits of its tag).
  void growIfFull() {
    if (2 * (entries_.size() + 1) <= capacity_) return;
    const std::size_t oldCapacity = capacity_;
    Slots old = std::move(slots_);
    capacity_ = oldCapacity ? 2 * oldCapacity : 64;
    slots_ = freeSlots(capacity_);
    shift_ = 32 - log2(capacity_);
    const std::size_t mask = capacity_ - 1;
    std::uint64_t* slots = slots_.get();
    for (std::size_t k = 0; k < oldCapacity; ++k) {
      const std::uint64_t slot = old.get()[k];
      if (!slot) continue;
      std::size_t i = firstSlot(slotTag(slot));
      while (slots[i]) i = (i + 1) & mask;
      slots[i] = slot;
    }
  }

  static int log2(std::size_t power) {
    int bits = 0;
    while ((std::size_t(1) << bits) < power) ++bits;
    return bits;
  }

  using Entries = std::vector<Entry, TableStorage<Entry>>;
  using Bytes = std::vector<char, TableStorage<char>>;

  Slots slots_;
  std::size_t capacity_ = 0;
  Entries entries_;
  Bytes bytes_;
  int shift_ = 26;
};
