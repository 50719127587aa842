#include "platform/memory_advice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MemoryAdvice, HintsLeaveTheContentsAndAcceptAnyRange) {
  std::vector<unsigned char> block(5u << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7);
  adviseLargePages(block.data(), block.size());
  adviseLargePages(block.data() + 3, 100);  // no whole large page inside
  adviseLargePages(nullptr, 0);
  prepareForWriting(block.data(), block.size());
  prepareForWriting(block.data() + 3, 100);  // no whole page inside
  prepareForWriting(nullptr, 0);
  for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7)) << i;
}

}  // namespace
