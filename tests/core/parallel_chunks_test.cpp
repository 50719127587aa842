/*
 * Checks that a pass over numbered chunks runs each one exactly once, reports failures predictably
 * and may be nested, and that slices split items without gaps. Chunks may run at the same time, so
 * counters that several of them touch are atomic.
 */
#include "core/parallel_chunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(ParallelChunks, EveryChunkRunsOnceWhateverTheCount) {
  for (const int chunks : {1, 2, 3, 8, 61}) {
    std::vector<std::atomic<int>> runs(static_cast<size_t>(chunks));
    for (int pass = 0; pass < 20; ++pass) runChunks(chunks, [&](int k) { ++runs[size_t(k)]; });
    for (int k = 0; k < chunks; ++k) EXPECT_EQ(runs[size_t(k)], 20) << chunks << " chunks, chunk " << k;
  }
}

TEST(ParallelChunks, TheLowestThrowingChunkIsThrownAfterEveryChunkHasRun) {
  std::atomic<int> ran{0};
  try {
    runChunks(16, [&](int k) {
      ++ran;
      // Both chunks throw, and 5 has to win whichever of them happens to fail first.
      if (k == 5 || k == 11) throw k;
    });
    FAIL() << "no exception";
  } catch (int k) {
    EXPECT_EQ(k, 5);
  }
  EXPECT_EQ(ran, 16);
  int after = 0;
  runChunks(1, [&](int) { ++after; });
  EXPECT_EQ(after, 1);
}

TEST(ParallelChunks, AChunkMayRunAPassOfItsOwn) {
  std::vector<std::atomic<int>> inner(4 * 6);
  // Each pair has its own slot: outer 2 with inner 3 counts in slot 15 of 24.
  runChunks(4, [&](int outer) { runChunks(6, [&](int k) { ++inner[size_t(outer * 6 + k)]; }); });
  for (const std::atomic<int>& count : inner) EXPECT_EQ(count, 1);
}

TEST(ParallelChunks, SlicesCoverTheItemsInOrderWithoutGaps) {
  struct Case {
    size_t items;
    int chunks;
  };
  for (const Case c : {Case{0, 3}, Case{5, 1}, Case{10, 3}, Case{7, 7}, Case{1000003, 8}}) {
    size_t expected = 0;
    for (int k = 0; k < c.chunks; ++k) {
      const ChunkSlice slice = chunkSlice(c.items, c.chunks, k);
      EXPECT_EQ(slice.first, expected);
      // For 10 items in 3 chunks no slice may exceed 10 / 3 + 1 = 4.
      EXPECT_LE(slice.last - slice.first, c.items / size_t(c.chunks) + 1);
      expected = slice.last;
    }
    EXPECT_EQ(expected, c.items);
  }
  EXPECT_EQ(parallelChunkCount(100, 64), 1);
  EXPECT_GE(parallelChunkCount(1 << 20, 1024), 1);
  EXPECT_LE(parallelChunkCount(1 << 20, 1024), 8);
}

}  // namespace
