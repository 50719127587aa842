/*
 * Checks where the program puts its folders and that its debug log copes with folders that cannot
 * be made. The paths are first tested as a plain function of the documents folder. The fixture
 * tests then work on the global g_dataFolders, which locateDataFolders fills from
 * XDG_DOCUMENTS_DIR and createDataFolders makes on disk, in that order. A log line goes to the
 * file and to the list behind debugLogLines, so the tests can tell a failed write from a lost
 * line.
 */
#include "app/data_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/debug_log.h"
#include "platform/folders.h"
#include "tests/app/shell_folders.h"

namespace {

// A file that cannot be opened gives an empty list, because the first getline fails. A newline at
// the end of the file adds no empty entry, so the sizes checked below are counts of written lines.
std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

using DataFoldersTest = ShellFolders;

}  // namespace

TEST(DataFolders, PathsUnderTheDocumentsFolder) {
  // Both spellings must give the same paths, with a single slash before Quiltex3d.
  for (const char* documents : {"/home/a/Documents", "/home/a/Documents/"}) {
    const DataFolders folders = dataFoldersUnder(documents);
    EXPECT_STREQ(folders.program.text(), "/home/a/Documents/Quiltex3d/");
    EXPECT_STREQ(folders.data.text(), "/home/a/Documents/Quiltex3d/Application Data For Quiltex3d/");
    EXPECT_STREQ(folders.recovery.text(), "/home/a/Documents/Quiltex3d/Application Data For Quiltex3d/Recover/");
    EXPECT_STREQ(folders.cache.text(),
                 "/home/a/Documents/Quiltex3d/Application Data For Quiltex3d/For Robot Demos Only/Cache/");
    EXPECT_STREQ(folders.setupFile.text(),
                 "/home/a/Documents/Quiltex3d/Application Data For Quiltex3d/quiltex3dSetup.qltx");
    EXPECT_STREQ(folders.debugLog.text(), "/home/a/Documents/Quiltex3d/Application Data For Quiltex3d/debugLog.txt");
    EXPECT_STREQ(folders.screenshot.text(), "/home/a/Documents/Quiltex3d/Screenshot/");
  }
  // An empty documents folder still gets its slash, so the path starts at the root and is not
  // relative.
  EXPECT_STREQ(dataFoldersUnder("").program.text(), "/Quiltex3d/");
}

TEST_F(DataFoldersTest, FoldersAreMadeUnderTheDocumentsFolderAndTheLogGrowsOverRuns) {
  const DataFolders& folders = g_dataFolders;
  EXPECT_STREQ(folders.program.text(), (documents.path() + "Quiltex3d/").c_str());
  for (const String* folder : {&folders.program, &folders.data, &folders.recovery, &folders.screenshot,
                               &folders.demo, &folders.cache})
    EXPECT_TRUE(isFolder(folder->text())) << folder->text();
  EXPECT_STREQ(g_currentFolder.text(), folders.program.text());

  // A run writes nine lines: six from logRunStart, one event and two from logRunEnd. Two runs that
  // append give 18; a start that emptied the file would leave 9.
  for (const char* event : {"first run", "second run"}) {
    logRunStart();
    appendDebugLog(event);
    logRunEnd();
  }
  const std::vector<std::string> lines = fileLines(folders.debugLog.text());
  ASSERT_EQ(lines.size(), 18u);
  for (int run = 0; run < 2; ++run) {
    // Points at entry 0 or 9, the first line of the run. The size assertion above has to stop the
    // test first, or a short log would be read past its end.
    const std::string* line = &lines[size_t(run) * 9];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(line[i], "");
    EXPECT_EQ(line[3], "Quiltex3d 3.007");
    for (int i : {4, 5, 7}) EXPECT_EQ(line[i].rfind("GMT: ", 0), 0u) << line[i];
    // The time differs on each run, so just the length is compared: 22 characters, two of them the
    // spaces between date and time.
    EXPECT_EQ(line[4].size(), std::string("GMT: 14/12/2026  23:15").size());
    EXPECT_EQ(line[6], run == 0 ? "first run" : "second run");
    EXPECT_EQ(line[8], "end");
  }
}

// A documents folder that does not exist yet is made, with the folders above it, readable by the
// user alone; one that cannot be made is named once on standard error and the run goes on.
TEST_F(DataFoldersTest, AMissingDocumentsFolderIsMadeOrNamedOnceOnStandardError) {
  const std::string missing = documents / "not yet/Documents";
  setenv("XDG_DOCUMENTS_DIR", missing.c_str(), 1);
  locateDataFolders();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(createDataFolders());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(isFolder(g_dataFolders.cache.text()));
  struct stat made {};
  ASSERT_EQ(stat(missing.c_str(), &made), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(made.st_mode & 0777, 0700u);
  logRunStart();
  EXPECT_EQ(fileLines(g_dataFolders.debugLog.text()).size(), 6u) << "the log is written";

  documents.write("a file", "x");
  // A regular file stands where a parent folder is needed, so making the folders fails whatever
  // rights the user has.
  setenv("XDG_DOCUMENTS_DIR", (documents / "a file/Documents").c_str(), 1);
  locateDataFolders();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(createDataFolders());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(documents / "a file/Documents/Quiltex3d/"), std::string::npos) << said;
  logRunStart();
  // The last of the lines logRunStart adds is a time line, so finding it at the end of the list
  // shows the start was recorded without a file.
  EXPECT_EQ(std::string(debugLogLines()[debugLogLines().count - 1].text()).rfind("GMT: ", 0), 0u)
      << "kept in memory";
}

TEST_F(DataFoldersTest, ALogLineThatCannotBeWrittenIsDropped) {
  setDebugLogFile("/proc/no such folder/debugLog.txt");
  appendDebugLog("kept in memory only");
  EXPECT_STREQ(debugLogLines()[debugLogLines().count - 1].text(), "kept in memory only");
}

TEST(DebugPrint, GoesToStandardErrorCutTo127Characters) {
  const std::string longText(200, 'q');
  testing::internal::CaptureStderr();
  debugPrint("%s", longText.c_str());
  debugPrint("%s", "");
  debugPrint("tablet %d", 7);
  // 127 of the 200 characters remain, a newline follows each printed message, and the empty
  // message prints nothing, not even a newline.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(127, 'q') + "\ntablet 7\n");
}
