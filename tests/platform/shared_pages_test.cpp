#include "platform/shared_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

TEST(SharedPages, CopiesStartAsTheSnapshotAndKeepTheirWritesToThemselves) {
  std::vector<unsigned char> bytes(10000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  std::shared_ptr<PageSnapshot> snapshot = PageSnapshot::make(bytes.data(), bytes.size(), 3 * bytes.size());
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->holds(bytes.data(), bytes.size(), 3 * bytes.size()));
  EXPECT_FALSE(snapshot->holds(bytes.data(), bytes.size(), 2 * bytes.size()));

  auto* first = static_cast<unsigned char*>(snapshot->mapCopy());
  auto* second = static_cast<unsigned char*>(snapshot->mapCopy());
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(mayBeSharedCopy(first));
  EXPECT_EQ(std::memcmp(first, bytes.data(), bytes.size()), 0);
  EXPECT_EQ(first[3 * bytes.size() - 1], 0);  // past the bytes given: zeros

  first[5] = 1;
  first[3 * bytes.size() - 1] = 2;
  EXPECT_EQ(second[5], bytes[5]);
  EXPECT_EQ(second[3 * bytes.size() - 1], 0);
  EXPECT_TRUE(snapshot->holds(bytes.data(), bytes.size(), 3 * bytes.size()));

  // Copies outlive their snapshot; memory of the heap is no copy.
  snapshot.reset();
  EXPECT_EQ(second[7], bytes[7]);
  std::vector<char> heap(8192);
  EXPECT_FALSE(releaseSharedCopy(heap.data()));
  EXPECT_TRUE(releaseSharedCopy(first));
  EXPECT_FALSE(releaseSharedCopy(first));
  EXPECT_TRUE(releaseSharedCopy(second));
  EXPECT_EQ(sharedCopyCount(), 0u);
}

// Each copy is a mapping of its own: past a quarter of the system's limit no more copies are made,
// leaving the rest to the program's other memory.
TEST(SharedPages, CopiesStopWellBeforeTheSystemsLimitOnMappings) {
  unsigned long limit = 65530;
  std::ifstream("/proc/sys/vm/max_map_count") >> limit;
  const char bytes[] = "shared";
  std::shared_ptr<PageSnapshot> snapshot = PageSnapshot::make(bytes, sizeof bytes, 4096);
  ASSERT_TRUE(snapshot);
  std::vector<void*> copies;
  while (void* copy = snapshot->mapCopy()) copies.push_back(copy);
  EXPECT_EQ(copies.size(), limit / 4);
  for (void* copy : copies) EXPECT_TRUE(releaseSharedCopy(copy));
  void* again = snapshot->mapCopy();
  EXPECT_NE(again, nullptr);
  releaseSharedCopy(again);
}

}  // namespace
