#pragma once

// Copy-on-write copies of a block of memory. A snapshot holds the bytes once, in memory of its own;
// every copy made from it maps the snapshot's pages privately, so a copy costs memory only for the
// pages written to it, and what one copy writes no other copy and not the snapshot sees. A copy is
// ordinary writable memory starting at a page boundary; it is given back through
// releaseSharedCopy, never through the heap.
//
// A copy's pages that were only read are counted in the program's resident size once for every
// copy that read them, though the machine holds them once.

#include <cstddef>
#include <cstdint>
#include <memory>

class PageSnapshot {
 public:
  // A snapshot of size bytes whose first used bytes are copied from bytes (the rest reads as
  // zeros); null when the system has no room for another one.
  static std::shared_ptr<PageSnapshot> make(const void* bytes, std::size_t used, std::size_t size);

  ~PageSnapshot();
  PageSnapshot(const PageSnapshot&) = delete;
  PageSnapshot& operator=(const PageSnapshot&) = delete;

  std::size_t size() const { return size_; }
  // Whether the snapshot is size bytes long and its first used bytes equal bytes.
  bool holds(const void* bytes, std::size_t used, std::size_t size) const;
  // A private writable copy of the snapshot's bytes, or null when no more copies can be mapped
  // (the program keeps most of the system's limit on mappings for its other memory).
  void* mapCopy() const;

 private:
  PageSnapshot(int file, void* view, std::size_t size) : file_(file), view_(view), size_(size) {}

  int file_;
  void* view_;  // read-only view of the snapshot's bytes
  std::size_t size_;
};

// Whether the storage could be a copy made by PageSnapshot::mapCopy: copies start at a page
// boundary, and most other storage does not.
inline bool mayBeSharedCopy(const void* storage) {
  return storage && (reinterpret_cast<std::uintptr_t>(storage) & 4095u) == 0;
}

// Unmaps the storage when it is a copy made by PageSnapshot::mapCopy and answers whether it was.
bool releaseSharedCopy(void* storage);

// The number of copies mapped now.
std::size_t sharedCopyCount();
