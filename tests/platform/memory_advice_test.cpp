/*
 * Checks that the memory hints change no contents and put up with odd ranges, and that large-page
 * blocks come aligned and fully usable.
 */
#include "platform/memory_advice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

TEST(MemoryAdvice, HintsLeaveTheContentsAndAcceptAnyRange) {
  std::vector<unsigned char> block(5u << 20);
  // A known pattern is laid down before the hints, so any page they dropped or cleared shows in
  // the final loop.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7);
  adviseLargePages(block.data(), block.size());
  adviseLargePages(block.data() + 3, 100);  // no whole large page inside
  adviseLargePages(nullptr, 0);
  prepareForWriting(block.data(), block.size());
  prepareForWriting(block.data() + 3, 100);  // no whole page inside
  prepareForWriting(nullptr, 0);
  for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7)) << i;
}

TEST(MemoryAdvice, LargePagedBlocksAreWholeAlignedLargePagesThatCanBeFilled) {
  for (std::size_t asked : {std::size_t(1), kLargePageBytes, kLargePageBytes + 1, 5 * kLargePageBytes - 3}) {
    // The argument is both input and output: it goes in as the size asked for and comes back
    // rounded up, so kLargePageBytes + 1 becomes two large pages.
    std::size_t bytes = asked;
    auto* block = static_cast<unsigned char*>(allocateLargePaged(bytes));
    ASSERT_NE(block, nullptr) << asked;
    EXPECT_GE(bytes, asked);
    EXPECT_LT(bytes - asked, kLargePageBytes) << asked;
    EXPECT_EQ(bytes % kLargePageBytes, 0u) << asked;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePageBytes, 0u) << asked;
    // Fills the rounded size, not just the part asked for, since callers may use all of it.
    std::memset(block, 0x5a, bytes);
    EXPECT_EQ(block[bytes - 1], 0x5a);
    std::free(block);
  }
}

}  // namespace
