/*
 * Tests the lookup of the user's folders, folder creation, listing by pattern and file time
 * conversion. The FoldersTest cases run with HOME and the XDG variables pointing into a temporary
 * home, and then add folders, a user-dirs file or a variable to see which source wins. The plain
 * Folders cases need no such home and use a TempFolder or the running program's own location.
 */
#include "platform/folders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "tests/platform/folders_temp.h"

namespace {

// Points HOME and the XDG variables at a temporary home so the real one is never consulted.
class FoldersTest : public ::testing::Test {
 protected:
  // The two folder variables are removed because a value from the developer's session would take
  // precedence over the files the tests write.
  void SetUp() override {
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_DESKTOP_DIR");
  }
  TempFolder home;
};

// Folders get a trailing '/' so that one string shows name and kind. Sorting is needed because a
// directory yields its entries in no fixed order; it goes by byte value, so digits come before
// capitals and capitals before small letters.
std::vector<std::string> names(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> result;
  for (const FolderEntry& entry : entries) result.push_back(entry.name + (entry.isFolder ? "/" : ""));
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace

TEST_F(FoldersTest, DocumentsAndDesktopFallBackToHomeThenToTheirUsualFolders) {
  // The folders do not exist yet, so both answers are the home itself. Creating them below changes
  // the answers without any variable being set.
  EXPECT_EQ(documentsFolder(), home.path());
  EXPECT_EQ(desktopFolder(), home.path());
  ASSERT_TRUE(createFolder(home / "Documents"));
  ASSERT_TRUE(createFolder(home / "Desktop"));
  EXPECT_EQ(documentsFolder(), home / "Documents/");
  EXPECT_EQ(desktopFolder(), home / "Desktop/");
}

TEST_F(FoldersTest, UserDirsFileAndEnvironmentNameTheFolders) {
  ASSERT_TRUE(createFolder(home / "config"));
  home.write("config/user-dirs.dirs",
             "# written by xdg-user-dirs-update\n"
             "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
             "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  // The file's $HOME is expanded and a closing '/' added, although Schreibtisch was never created.
  EXPECT_EQ(desktopFolder(), home / "Schreibtisch/");
  EXPECT_EQ(documentsFolder(), "/srv/docs/");
  // The environment variable outranks the entry in the file, which still says /srv/docs.
  setenv("XDG_DOCUMENTS_DIR", "/data/my docs", 1);
  EXPECT_EQ(documentsFolder(), "/data/my docs/");
}

TEST_F(FoldersTest, HomeFolderEndsWithSlash) {
  EXPECT_EQ(homeFolder(), home.path());
}

TEST(Folders, ExecutableFolderHoldsTheRunningProgram) {
  const std::string folder = executableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // This ties the test to the program's file name: renaming the test binary breaks it.
  EXPECT_TRUE(fileExists(folder + "tests_platform"));
}

TEST(Folders, CreateFolderAcceptsAnExistingFolderButNotAFile) {
  TempFolder temp;
  EXPECT_TRUE(createFolder(temp / "new"));
  EXPECT_TRUE(createFolder(temp / "new"));
  EXPECT_TRUE(isFolder(temp / "new"));
  temp.write("file", "x");
  EXPECT_FALSE(createFolder(temp / "file"));
  // Only the last path component is created; a missing parent is a failure.
  EXPECT_FALSE(createFolder(temp / "missing/deeper"));
}

TEST(Folders, ListingMatchesPatternsWithoutRegardToCase) {
  TempFolder temp;
  for (const char* name : {"a.QLTX", "b.qltx", "c.wrl", "noext", "3_0.qltx", "3_1.qltx", "13_0.qltx"})
    temp.write(name, "x");
  ASSERT_TRUE(createFolder(temp / "Sub.qltx"));

  struct Case {
    const char* pattern;
    std::vector<std::string> expected;
  };
  // "3_*.qltx" must leave out 13_0.qltx, so a pattern has to match from the first character. "*.*"
  // also takes noext, which has no dot, and folders are listed like files.
  const Case cases[] = {
      {"*.qltx", {"13_0.qltx", "3_0.qltx", "3_1.qltx", "Sub.qltx/", "a.QLTX", "b.qltx"}},
      {"3_*.qltx", {"3_0.qltx", "3_1.qltx"}},
      {"?.wrl", {"c.wrl"}},
      {"*.*", {"13_0.qltx", "3_0.qltx", "3_1.qltx", "Sub.qltx/", "a.QLTX", "b.qltx", "c.wrl", "noext"}},
      {"*.lock", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(listFolder(temp.path(), c.pattern)), c.expected) << c.pattern;
  EXPECT_TRUE(listFolder(temp / "missing", "*").empty());
}

TEST(Folders, FileTimesComeInLocalTime) {
  TempFolder temp;
  temp.write("f", "x");
  // 2026-03-05 09:07:03 UTC
  const timespec times[2] = {{1772701623, 0}, {1772701623, 0}};
  // Sets access and modification time to the same known second, so the result does not depend on
  // when the test runs.
  ASSERT_EQ(utimensat(AT_FDCWD, (temp / "f").c_str(), times, 0), 0);
  setenv("TZ", "UTC", 1);
  // Makes the C library take up the changed TZ before the next conversion.
  tzset();
  const std::vector<FolderEntry> entries = listFolder(temp.path(), "f");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].lastWriteTime, fileTimeFromUnix(1772701623, 0));
  const LocalTime utc = fileTimeToLocal(entries[0].lastWriteTime);
  EXPECT_EQ((std::vector<int>{utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second}),
            (std::vector<int>{2026, 3, 5, 9, 7, 3}));
  // In a TZ value the sign is reversed: "CET-1" lies one hour ahead of UTC, so hour 9 becomes 10.
  setenv("TZ", "CET-1", 1);
  tzset();
  EXPECT_EQ(fileTimeToLocal(entries[0].lastWriteTime).hour, 10);
}

TEST(Folders, FileTimesOrderLikeTheClock) {
  // The fraction must not round up into the next second, or the two times would compare equal.
  EXPECT_LT(fileTimeFromUnix(100, 999999999), fileTimeFromUnix(101, 0));
  EXPECT_EQ(fileTimeFromUnix(0, 0), 116444736000000000u);
}
