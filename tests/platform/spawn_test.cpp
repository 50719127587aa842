/*
 * Starts real programs through the spawn functions and judges them by what can be seen from
 * outside: the files they create, their exit statuses and the entries the kernel shows for them
 * under /proc. Process ids from successful starts go on to waitForProgram, which yields the exit
 * status. Two further tests start nothing and check how a command setting is split and which
 * encoder is chosen.
 */
#include "platform/spawn.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/folders.h"
#include "tests/platform/folders_temp.h"

TEST(Spawn, ArgumentsArriveUnchangedAndNoShellRuns) {
  TempFolder temp;
  // Each name would be split, expanded or run by a shell; `touch` must create exactly these.
  const std::vector<std::string> names = {"a b  c", "quote \"x\" 'y'", "$(touch evil); `id` *",
                                          "semi;colon&amp|pipe"};
  std::vector<std::string> argv{"touch"};
  for (const std::string& name : names) argv.push_back(temp / name);
  const pid_t pid = startProgram(argv);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waitForProgram(pid), 0);

  std::vector<std::string> created;
  for (const FolderEntry& entry : listFolder(temp.path(), "*")) created.push_back(entry.name);
  // Both lists are sorted, so the comparison does not depend on the order in which listFolder
  // returns the entries.
  std::sort(created.begin(), created.end());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(created, expected);
}

TEST(Spawn, ExitStatusAndMissingPrograms) {
  EXPECT_EQ(waitForProgram(startProgram({"false"})), 1);
  EXPECT_EQ(waitForProgram(startProgram({"true"})), 0);
  // A program that cannot be found is reported by the start itself as -1, not by a later exit
  // status; an empty argument list gives the same answer.
  EXPECT_EQ(startProgram({"quiltex-no-such-program"}), -1);
  EXPECT_EQ(startProgram({}), -1);
  EXPECT_FALSE(launchProgram({"quiltex-no-such-program", "x"}));
  EXPECT_TRUE(launchProgram({"true"}));
}

TEST(Spawn, StartedProgramsGetDefaultSignalsAndNoInput) {
  // An ignored signal stays ignored across exec, so the child would inherit this setting unless
  // startProgram resets it.
  signal(SIGPIPE, SIG_IGN);
  const pid_t pid = startProgram({"sleep", "30"});
  ASSERT_GT(pid, 0);
  const std::string process = "/proc/" + std::to_string(pid);
  std::ifstream status(process + "/status");
  std::string line, ignored;
  while (std::getline(status, line))
    if (line.rfind("SigIgn:", 0) == 0) ignored = line.substr(7);
  // readlink adds no terminator; the zeroed buffer and the byte held back keep the path a valid C
  // string.
  char input[256] = {};
  const ssize_t length = readlink((process + "/fd/0").c_str(), input, sizeof input - 1);
  // The child is ended and reaped before the assertions, so a failing one cannot leave it running.
  kill(pid, SIGKILL);
  waitForProgram(pid);
  ASSERT_FALSE(ignored.empty());
  // SigIgn is a hexadecimal mask in which signal n is bit n - 1: SIGPIPE is 13 on Linux, so its
  // bit is 0x1000.
  const unsigned long long mask = std::stoull(ignored, nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << "a broken pipe must end the program as usual";
  ASSERT_GT(length, 0);
  EXPECT_STREQ(input, "/dev/null");
}

TEST(Spawn, CommandSettingsSplitIntoWords) {
  struct Case {
    const char* command;
    std::vector<std::string> words;
  };
  // Blank text gives no words, while a quoted empty string gives one empty word.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"firefox", {"firefox"}},
      {"\"/opt/my browser/run\" --new-window", {"/opt/my browser/run", "--new-window"}},
      {"a   b\tc", {"a", "b", "c"}},
      {"\"\"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandWords(c.command), c.words) << c.command;
}

TEST(Spawn, TheEncoderIsFoundOnThePathWhenNoneLiesBesideTheProgram) {
  const std::string beside = executableFolder() + "ffmpeg/ffmpeg";
  EXPECT_EQ(encoderProgram(), fileExists(beside) ? beside : "ffmpeg");
}
