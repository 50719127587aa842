#pragma once

// Names to values for one read or write of scene text, where a file may give
// a hundred thousand names: one array of slots (open addressing, linear
// probing), each keeping its name's hash beside where the name's bytes lie in
// the table's own byte store. A probe reads a name's bytes only when the
// hashes agree, growing moves the slots without hashing a name again, and a
// name costs no allocation of its own, so a name costs the same however many
// came before it. The table copies the names it keeps: a node renamed later
// does not change its key. Entries are never removed; a caller that must
// forget a name sets its value back to Value{}.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "platform/memory_advice.h"

template <class Value>
class NameTable {
 public:
  // The value kept for name, or nullptr when the name was never entered.
  Value* find(std::string_view name) {
    if (count_ == 0) return nullptr;
    Slot& slot = slots_.get()[slotOf(name, hashOf(name))];
    return slot.length ? &slot.value : nullptr;
  }
  const Value* find(std::string_view name) const { return const_cast<NameTable*>(this)->find(name); }

  // The value kept for name, entered with Value{} when the name is new. The reference holds until
  // the next name is entered.
  Value& entry(std::string_view name) {
    growIfFull();
    const std::uint64_t hash = hashOf(name);
    Slot& slot = slots_.get()[slotOf(name, hash)];
    if (!slot.length) {
      slot.hash = hash;
      slot.offset = std::uint32_t(bytes_.size());
      slot.length = std::uint32_t(name.size());
      bytes_.insert(bytes_.end(), name.begin(), name.end());
      ++count_;
    }
    return slot.value;
  }

  std::size_t size() const { return count_; }

  // Forgets every name and gives the memory back.
  void release() {
    slots_.reset();
    capacity_ = 0;
    std::vector<char>().swap(bytes_);
    count_ = 0;
  }

 private:
  // length 0: the slot is free (an empty name is never entered).
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    Value value{};
  };

  static std::uint64_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

  bool holds(const Slot& slot, std::string_view name, std::uint64_t hash) const {
    return slot.hash == hash && slot.length == name.size() &&
           std::memcmp(bytes_.data() + slot.offset, name.data(), name.size()) == 0;
  }

  // The slot of name, or the free slot where it would go.
  std::size_t slotOf(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = capacity_ - 1;
    const Slot* slots = slots_.get();
    std::size_t i = firstSlot(hash);
    while (slots[i].length && !holds(slots[i], name, hash)) i = (i + 1) & mask;
    return i;
  }

  std::size_t firstSlot(std::uint64_t hash) const {
    return std::size_t((hash * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  struct FreeStorage {
    void operator()(Slot* slots) const { ::operator delete(slots); }
  };
  using Slots = std::unique_ptr<Slot, FreeStorage>;

  // Fresh slots, all free. Their pages are mapped in one call: they are all written at once, and
  // a fault per page of a large table would cost more than its names.
  static Slots freeSlots(std::size_t capacity) {
    const std::size_t bytes = capacity * sizeof(Slot);
    Slots slots(static_cast<Slot*>(::operator new(bytes)));
    prepareForWriting(slots.get(), bytes);
    std::uninitialized_fill_n(slots.get(), capacity, Slot{});
    return slots;
  }

  // At most half the slots are used, so probes stay short. The old slots move in their order, which
  // is their order in the new table too (a slot's first place is the top bits of its hash).
  void growIfFull() {
    if (2 * (count_ + 1) <= capacity_) return;
    const std::size_t oldCapacity = capacity_;
    Slots old = std::move(slots_);
    capacity_ = oldCapacity ? 2 * oldCapacity : 64;
    slots_ = freeSlots(capacity_);
    shift_ = 64 - log2(capacity_);
    const std::size_t mask = capacity_ - 1;
    Slot* slots = slots_.get();
    for (std::size_t k = 0; k < oldCapacity; ++k) {
      const Slot& slot = old.get()[k];
      if (!slot.length) continue;
      std::size_t i = firstSlot(slot.hash);
      while (slots[i].length) i = (i + 1) & mask;
      slots[i] = slot;
    }
  }

  static int log2(std::size_t power) {
    int bits = 0;
    while ((std::size_t(1) << bits) < power) ++bits;
    return bits;
  }

  Slots slots_;
  std::size_t capacity_ = 0;
  std::vector<char> bytes_;
  std::size_t count_ = 0;
  int shift_ = 58;
};
