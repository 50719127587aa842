/*
 * Checks the file operations in temporary folders, reading results back through TempFolder or
 * gunzip rather than through the functions under test. The first tests cover renaming, copying and
 * deleting, the later ones whole-file writes, plain and gzip. Failures are provoked with missing
 * folders, a full device and a file size limit, and after the size limit the old content must
 * still be there.
 */
#include "platform/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <random>

#include "platform/folders.h"
#include "tests/platform/file_size_limit.h"
#include "tests/platform/folders_temp.h"

namespace {

// Both the end of the data (0) and a read error (-1) stop the loop, so a damaged file yields a
// shorter text and fails the caller's comparison.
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
  // A plain rename would silently replace the target, so both files are read back to show that
  // neither changed.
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
  // Since 7 is odd, the pattern runs through all 256 byte values, zero included, before it
  // repeats.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  temp.write("a", big);
  temp.write("b", "previous content");
  EXPECT_TRUE(copyFile(temp / "a", temp / "b"));
  EXPECT_EQ(temp.read("b"), big);
  EXPECT_FALSE(copyFile(temp / "missing", temp / "c"));
  // A failed copy must not leave an empty target behind.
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

  // Writing zero bytes over the earlier text must leave an empty file, not the old content.
  ASSERT_TRUE(writeWholeFile(temp / "plain.qltx", "", 0));
  EXPECT_EQ(temp.read("plain.qltx"), "");
}

TEST(FileOps, FailedWritesAreReported) {
  TempFolder temp;
  const std::string text(100000, 'x');
  for (auto write : {writeWholeFile, writeGzipFile}) {
    EXPECT_FALSE(write(temp / "missing/file", text.data(), text.size()));
    // The device opens normally but refuses data with "no space left", so the error comes from
    // writing, not opening. The gzip output is tiny here, so its error may surface only when
    // buffered data is flushed at the end.
    EXPECT_FALSE(write("/dev/full", text.data(), text.size())) << "a device is never replaced";
  }
}

TEST(FileOps, AFailedWholeFileWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempFolder temp;
  const std::string text(200000, 'x');
  for (bool gzip : {false, true}) {
    temp.write("house.qltx", "old model");
    // The gzip round needs noise: 200000 equal letters would pack to far less than 50000 bytes and
    // the write would succeed. The fixed seed gives the same bytes on each run.
    std::mt19937 generator(7);
    std::string random(400000, ' ');
    for (char& c : random) c = static_cast<char>(generator());  // does not compress below the limit
    {
      // The inner block lifts the limit again before the checks and before the next round writes
      // its file.
      FileSizeLimit limit(50000);
      EXPECT_FALSE(writeFileSafely(temp / "house.qltx", gzip ? random.data() : text.data(),
                                   gzip ? random.size() : text.size(), gzip));
    }
    EXPECT_TRUE(temp.read("house.qltx") == "old model");
    EXPECT_EQ(listFolder(temp.path(), "*").size(), 1u) << "only the old file remains";
  }
}

TEST(FileOps, WholeFileWritesKeepTheModeAndFollowLinks) {
  TempFolder temp;
  temp.write("real.qltx", "old");
  // Mode 0600 is narrower than what a new file usually gets, so a replacement that forgot to carry
  // the mode over would show.
  chmod((temp / "real.qltx").c_str(), 0600);
  ASSERT_EQ(symlink((temp / "real.qltx").c_str(), (temp / "link.qltx").c_str()), 0);
  ASSERT_TRUE(writeWholeFile(temp / "link.qltx", "new", 3));
  EXPECT_EQ(temp.read("real.qltx"), "new");
  struct stat status;
  // lstat describes the link itself, while the stat below follows it to the real file.
  ASSERT_EQ(lstat((temp / "link.qltx").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
  ASSERT_EQ(stat((temp / "real.qltx").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_FALSE(writeWholeFile(temp.path(), "x", 1)) << "a folder is no file";
}
