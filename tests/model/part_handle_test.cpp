// The 32-bit part handle of triangle corners: it reads, compares and is assigned as a part pointer,
// and the slot of a part that goes is handed to the next part made.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <unordered_set>
#include <vector>

#include "model/art.h"

namespace {

TEST(PartHandle, ReadsAndComparesAsThePartPointer) {
  Ptr<Part> a = new Part(), b = new Part();
  a->coord.value.append({1, 2, 3});
  S_Corner corner{a.get(), 0, -1};
  const S_Corner unset;

  Art* read = corner.owner;
  EXPECT_EQ(read, a.get());
  EXPECT_EQ(&*corner.owner, a.get());
  EXPECT_EQ(corner.owner->coord.value.count, 1);
  EXPECT_EQ(static_cast<Art*>(unset.owner), nullptr);

  const Art* constA = a.get();
  EXPECT_TRUE(corner.owner == a.get());
  EXPECT_TRUE(a.get() == corner.owner);
  EXPECT_TRUE(corner.owner == constA);
  EXPECT_TRUE(corner.owner == PartHandle(a.get()));
  EXPECT_TRUE(corner.owner != b.get());
  EXPECT_TRUE(corner.owner != unset.owner);
  EXPECT_TRUE(corner.owner != nullptr);
  EXPECT_TRUE(unset.owner == nullptr);
  EXPECT_TRUE(unset.owner == static_cast<Art*>(nullptr));
  EXPECT_TRUE(corner.owner && !unset.owner);

  corner.owner = b.get();
  EXPECT_EQ(static_cast<Art*>(corner.owner), b.get());
  corner.owner = nullptr;
  EXPECT_TRUE(corner.owner == unset.owner);
}

TEST(PartHandle, AGonePartsSlotReadsNullUntilTheNextPartTakesIt) {
  Ptr<Part> gone = new Part();
  const PartHandle stale = gone.get();
  const std::uint32_t slot = stale.slot();
  ASSERT_NE(slot, 0u);
  gone = nullptr;
  EXPECT_EQ(stale.get(), nullptr);

  Ptr<Part> next = new Part();
  EXPECT_EQ(next->partSlot(), slot);
  EXPECT_EQ(stale.get(), next.get());
}

// More live parts than one chunk of the table holds: every one has a slot of its own that reads back.
TEST(PartHandle, LivePartsNeverShareASlot) {
  std::vector<Ptr<Part>> parts;
  std::unordered_set<std::uint32_t> slots;
  for (unsigned i = 0; i <= part_slots::kChunkSize; ++i) {
    parts.push_back(new Part());
    slots.insert(parts.back()->partSlot());
  }
  EXPECT_EQ(slots.size(), parts.size());
  EXPECT_EQ(slots.count(0), 0u);
  for (const Ptr<Part>& part : parts) EXPECT_EQ(part_slots::partAt(part->partSlot()), part.get());
}

// Slots taken and released on several threads at once stay distinct and read back their parts.
TEST(PartHandle, SlotsTakenOnSeveralThreadsStayDistinct) {
  constexpr int kThreads = 4, kEach = 3000;
  // Stand-in addresses, never read through.
  static char places[kThreads][kEach];
  std::vector<std::vector<std::uint32_t>> taken(kThreads);
  std::vector<int> misread(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) taken[t].push_back(part_slots::take(reinterpret_cast<Art*>(&places[t][i])));
      for (int i = 0; i < kEach; ++i)
        misread[t] += part_slots::partAt(taken[t][i]) != reinterpret_cast<Art*>(&places[t][i]);
    });
  for (std::thread& thread : threads) thread.join();
  std::unordered_set<std::uint32_t> all;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(misread[t], 0);
    all.insert(taken[t].begin(), taken[t].end());
  }
  EXPECT_EQ(all.size(), size_t(kThreads * kEach));
  for (const std::vector<std::uint32_t>& slots : taken)
    for (const std::uint32_t slot : slots) part_slots::release(slot);
}

}  // namespace
