#pragma once

// A hash map kept in one array (open addressing, linear probing), for tables that a pass over a
// large scene fills with one entry per node: inserting allocates nothing until the array grows, and
// the entries lie side by side, so the cost per entry stays the same however many the scene holds.
// Entries are never erased one by one; `clear` empties the table and keeps its array for the next
// pass. Keys must be cheap to copy (pointers, string views).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class FlatHashMap {
 public:
  // The value stored for key, or nullptr.
  Value* find(const Key& key) {
    if (count_ == 0) return nullptr;
    Slot& slot = slots_[slotOf(key)];
    return slot.used ? &slot.value : nullptr;
  }
  const Value* find(const Key& key) const { return const_cast<FlatHashMap*>(this)->find(key); }
  bool contains(const Key& key) const { return find(key) != nullptr; }

  // Stores value for key, replacing an earlier one; true when the key is new.
  bool insertOrAssign(const Key& key, const Value& value) {
    growIfFull();
    Slot& slot = slots_[slotOf(key)];
    const bool added = !slot.used;
    if (added) {
      slot.used = true;
      slot.key = key;
      ++count_;
    }
    slot.value = value;
    return added;
  }

  // Stores value for key unless the key is there already; true when it was added.
  bool insert(const Key& key, const Value& value = Value()) {
    growIfFull();
    Slot& slot = slots_[slotOf(key)];
    if (slot.used) return false;
    slot = Slot{key, value, true};
    ++count_;
    return true;
  }

  std::size_t size() const { return count_; }

  // Empties the table; the array stays for the next pass.
  void clear() {
    if (count_ == 0) return;
    for (Slot& slot : slots_) slot = Slot{};
    count_ = 0;
  }

  // Empties the table and gives its memory back.
  void release() {
    std::vector<Slot>().swap(slots_);
    count_ = 0;
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };

  // The slot holding key, or the empty slot where it would go. The hash is mixed so that keys that
  // differ only in high or low bits (aligned pointers) still spread over the table.
  std::size_t slotOf(const Key& key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = std::size_t((std::uint64_t(Hash{}(key)) * 0x9E3779B97F4A7C15ull) >> shift_) & mask;
    while (slots_[i].used && !Equal{}(slots_[i].key, key)) i = (i + 1) & mask;
    return i;
  }

  // At most half the slots are used, so probes stay short.
  void growIfFull() {
    if (2 * (count_ + 1) <= slots_.size()) return;
    std::vector<Slot> old;
    old.swap(slots_);
    const std::size_t capacity = old.empty() ? 64 : 2 * old.size();
    slots_.assign(capacity, Slot{});
    shift_ = 64 - log2(capacity);
    count_ = 0;
    for (const Slot& slot : old)
      if (slot.used) {
        slots_[slotOf(slot.key)] = slot;
        ++count_;
      }
  }

  static int log2(std::size_t power) {
    int bits = 0;
    while ((std::size_t(1) << bits) < power) ++bits;
    return bits;
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 58;
};

// A set in the same form.
template <class Key, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class FlatHashSet {
 public:
  // True when the key was not in the set.
  bool insert(const Key& key) { return map_.insert(key); }
  bool contains(const Key& key) const { return map_.contains(key); }
  std::size_t size() const { return map_.size(); }
  void clear() { map_.clear(); }
  void release() { map_.release(); }

 private:
  struct Nothing {};
  FlatHashMap<Key, Nothing, Hash, Equal> map_;
};
