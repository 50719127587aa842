#include "platform/file_ops.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/folders.h"
#include "tests/platform/folders_temp.h"

namespace {

std::string gunzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  std::string text;
  char buffer[4096];
  int count;
  while ((count = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(count));
  gzclose(file);
  return text;
}

}  // namespace

TEST(FileOps, RenameRefusesAnExistingTarget) {
  TempFolder temp;
  temp.write("house.qltx", "new");
  temp.write("house00.qltx", "old");
  EXPECT_FALSE(renameNoReplace(temp / "house.qltx", temp / "house00.qltx"));
  EXPECT_EQ(temp.read("house.qltx"), "new");
  EXPECT_EQ(temp.read("house00.qltx"), "old");

  EXPECT_TRUE(renameNoReplace(temp / "house.qltx", temp / "house01.qltx"));
  EXPECT_FALSE(fileExists(temp / "house.qltx"));
  EXPECT_EQ(temp.read("house01.qltx"), "new");
  EXPECT_FALSE(renameNoReplace(temp / "missing", temp / "other"));
}

TEST(FileOps, CopyReplacesTheTargetAndReportsAMissingSource) {
  TempFolder temp;
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  temp.write("a", big);
  temp.write("b", "previous content");
  EXPECT_TRUE(copyFile(temp / "a", temp / "b"));
  EXPECT_EQ(temp.read("b"), big);
  EXPECT_FALSE(copyFile(temp / "missing", temp / "c"));
  EXPECT_FALSE(fileExists(temp / "c"));
  EXPECT_FALSE(copyFile(temp / "a", temp / "no/such/folder"));
}

TEST(FileOps, DeleteReportsWhetherAFileWent) {
  TempFolder temp;
  temp.write("a", "x");
  EXPECT_TRUE(deleteFile(temp / "a"));
  EXPECT_FALSE(deleteFile(temp / "a"));
}

TEST(FileOps, WholeFileWritesPlainAndGzip) {
  TempFolder temp;
  const std::string text = "#VRML V2.0 utf8\nTransform { }\n";
  ASSERT_TRUE(writeWholeFile(temp / "plain.qltx", text.data(), text.size()));
  EXPECT_EQ(temp.read("plain.qltx"), text);

  ASSERT_TRUE(writeGzipFile(temp / "packed.qltx", text.data(), text.size()));
  const std::string packed = temp.read("packed.qltx");
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8b);
  EXPECT_EQ(gunzip(temp / "packed.qltx"), text);

  ASSERT_TRUE(writeWholeFile(temp / "plain.qltx", "", 0));
  EXPECT_EQ(temp.read("plain.qltx"), "");
}

TEST(FileOps, FailedWritesAreReported) {
  TempFolder temp;
  const std::string text(100000, 'x');
  for (auto write : {writeWholeFile, writeGzipFile}) {
    EXPECT_FALSE(write(temp / "missing/file", text.data(), text.size()));
    EXPECT_FALSE(write("/dev/full", text.data(), text.size())) << "a full disk must not count as saved";
  }
}
