#include "sceneio/name_table.h"

#include <gtest/gtest.h>

#include <string>

// Enough names for the slots to grow many times over: every name keeps its own value through the
// moves, names that share a prefix or a length stay apart, and a name never entered is not found.
TEST(NameTable, EveryNameKeepsItsValueAsTheTableGrows) {
  NameTable<int> table;
  EXPECT_EQ(table.find("N0"), nullptr);
  // Enough names for the slots and entries to outgrow a large page and move into large-page blocks.
  constexpr int count = 150000;
  for (int i = 0; i < count; ++i) table.entry("N" + std::to_string(i)) = i + 1;
  table.entry("N") = -1;
  EXPECT_EQ(table.size(), std::size_t(count + 1));
  for (int i = 0; i < count; ++i) {
    const int* found = table.find("N" + std::to_string(i));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i + 1) << i;
  }
  EXPECT_EQ(*table.find("N"), -1);
  for (const char* absent : {"N150000", "N-1", "n0", "N00", ""})
    EXPECT_EQ(table.find(absent), nullptr) << absent;
  // Entering a name again gives back its entry.
  EXPECT_EQ(table.entry("N7"), 8);
  EXPECT_EQ(table.size(), std::size_t(count + 1));
}

TEST(NameTable, KeepsItsOwnCopyOfANameAndForgetsAllOnRelease) {
  NameTable<const char*> table;
  std::string name = "Wheel";
  table.entry(name) = "first";
  name[0] = 'H';
  ASSERT_NE(table.find("Wheel"), nullptr);
  EXPECT_STREQ(*table.find("Wheel"), "first");
  EXPECT_EQ(table.find("Wheel" + std::string(1, '\0')), nullptr);
  EXPECT_EQ(table.find(name), nullptr);
  table.release();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find("Wheel"), nullptr);
  table.entry("Wheel") = "again";
  EXPECT_STREQ(*table.find("Wheel"), "again");
}
