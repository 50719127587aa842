/*
 * Passes paging hints to the kernel with madvise, whose results are ignored because the blocks
 * work the same without them.
 */
#include "platform/memory_advice.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;

}  // namespace

void prepareForWriting(const void* start, std::size_t length) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::uintptr_t kPage = 4096;
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  // The start rounds up and the end down, so no page shared with neighbouring data is touched:
  // 0x1100 with length 0x3000 gives 0x2000 to 0x4000.
  const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t last = (begin + length) & ~(kPage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)length;
#endif
}

void adviseLargePages(const void* start, std::size_t length) {
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + length) & ~(kLargePage - 1);
  if (last <= first) return;
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void* allocateLargePaged(std::size_t& bytes) {
  // Rounding up, 3 MiB to 4 MiB for example, also meets aligned_alloc's rule that the size be a
  // multiple of the alignment.
  bytes = (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  void* block = std::aligned_alloc(kLargePageBytes, bytes);
  if (block) adviseLargePages(block, bytes);
  return block;
}
