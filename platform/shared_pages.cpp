#include "platform/shared_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// Every snapshot keeps a file open; past this many, copies are made the ordinary way.
constexpr int kMaxSnapshots = 64;

// The ledger of the snapshots and mapped copies alive, with the system's limit read once. Listed
// as a ledger, never reset: it follows the snapshots and copies themselves, which outlive any editing
// and give their mappings back through it.
struct SharedPageLedger {
  std::atomic<int> snapshots{0};
  std::mutex copiesLock;
  // The copies mapped, by address, with their lengths in bytes. Made on first use and never
  // destroyed: arrays freed during exit still look their storage up in it.
  std::unordered_map<void*, std::size_t>* copies = nullptr;
  std::once_flag limitRead;
  std::size_t copyLimit = 0;
};
constinit SharedPageLedger g_sharedPages;
std::atomic<int>& g_snapshotCount = g_sharedPages.snapshots;
std::mutex& g_copiesLock = g_sharedPages.copiesLock;

// Called with g_copiesLock held.
std::unordered_map<void*, std::size_t>& mappedCopies() {
  if (!g_sharedPages.copies) g_sharedPages.copies = new std::unordered_map<void*, std::size_t>;
  return *g_sharedPages.copies;
}

// Each copy is one mapping, and the system limits the mappings of a process (heap blocks, thread
// stacks and libraries count too): copies take at most a quarter of the limit.
std::size_t maxCopies() {
  std::call_once(g_sharedPages.limitRead, [] {
    unsigned long maps = 65530;
    if (std::FILE* file = std::fopen("/proc/sys/vm/max_map_count", "r")) {
      if (std::fscanf(file, "%lu", &maps) != 1) maps = 65530;
      std::fclose(file);
    }
    g_sharedPages.copyLimit = std::size_t(maps / 4);
  });
  return g_sharedPages.copyLimit;
}

bool writeWhole(int file, const void* bytes, std::size_t size) {
  const char* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = ::write(file, at, size);
    if (written <= 0) return false;
    at += written;
    size -= std::size_t(written);
  }
  return true;
}

}  // namespace

std::shared_ptr<PageSnapshot> PageSnapshot::make(const void* bytes, std::size_t used, std::size_t size) {
  if (used > size || size == 0) return nullptr;
  if (g_snapshotCount.fetch_add(1) >= kMaxSnapshots) {
    g_snapshotCount.fetch_sub(1);
    return nullptr;
  }
  const int file = ::memfd_create("shared-copy", MFD_CLOEXEC);
  void* view = MAP_FAILED;
  if (file >= 0 && ::ftruncate(file, off_t(size)) == 0 && writeWhole(file, bytes, used))
    view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file, 0);
  if (view == MAP_FAILED) {
    if (file >= 0) ::close(file);
    g_snapshotCount.fetch_sub(1);
    return nullptr;
  }
  return std::shared_ptr<PageSnapshot>(new PageSnapshot(file, view, size));
}

PageSnapshot::~PageSnapshot() {
  ::munmap(view_, size_);
  ::close(file_);
  g_snapshotCount.fetch_sub(1);
}

bool PageSnapshot::holds(const void* bytes, std::size_t used, std::size_t size) const {
  return size == size_ && used <= size && std::memcmp(view_, bytes, used) == 0;
}

void* PageSnapshot::mapCopy() const {
  const std::lock_guard<std::mutex> hold(g_copiesLock);
  if (mappedCopies().size() >= maxCopies()) return nullptr;
  void* copy = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE, file_, 0);
  if (copy == MAP_FAILED) return nullptr;
  try {
    mappedCopies().emplace(copy, size_);
  } catch (...) {
    ::munmap(copy, size_);
    return nullptr;
  }
  return copy;
}

bool releaseSharedCopy(void* storage) {
  std::size_t size = 0;
  {
    const std::lock_guard<std::mutex> hold(g_copiesLock);
    auto found = mappedCopies().find(storage);
    if (found == mappedCopies().end()) return false;
    size = found->second;
    mappedCopies().erase(found);
  }
  ::munmap(storage, size);
  return true;
}

std::size_t sharedCopyCount() {
  const std::lock_guard<std::mutex> hold(g_copiesLock);
  return mappedCopies().size();
}
