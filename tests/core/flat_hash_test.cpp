#include "core/flat_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Many keys that differ only in their low bits (aligned addresses), past several growths: every one
// is found with its own value, and a key stored twice keeps one entry with the newer value.
TEST(FlatHash, KeysSurviveGrowthAndKeepTheirLatestValue) {
  std::vector<long long> cells(5000);
  FlatHashMap<const long long*, int> map;
  for (int i = 0; i < 5000; ++i) EXPECT_TRUE(map.insertOrAssign(&cells[size_t(i)], i));
  EXPECT_FALSE(map.insertOrAssign(&cells[7], -7));
  EXPECT_FALSE(map.insert(&cells[8], -8)) << "insert leaves a present key alone";
  ASSERT_EQ(map.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    const int* value = map.find(&cells[size_t(i)]);
    ASSERT_TRUE(value) << i;
    EXPECT_EQ(*value, i == 7 ? -7 : i);
  }
  long long elsewhere = 0;
  EXPECT_FALSE(map.contains(&elsewhere));
}

TEST(FlatHash, ClearAndReleaseEmptyTheTableForTheNextPass) {
  const std::vector<std::string> names = {"a", "b", "Routed1", ""};
  FlatHashSet<std::string_view> set;
  EXPECT_FALSE(set.contains("a")) << "an empty table finds nothing";
  for (const std::string& name : names) EXPECT_TRUE(set.insert(name));
  EXPECT_FALSE(set.insert(std::string("b")));
  set.clear();
  EXPECT_EQ(set.size(), 0u);
  for (const std::string& name : names) EXPECT_FALSE(set.contains(name));
  EXPECT_TRUE(set.insert("b"));
  set.release();
  EXPECT_FALSE(set.contains("b"));
  EXPECT_TRUE(set.insert("b"));
}

}  // namespace
