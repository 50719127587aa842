/*
 * Exercises crash recovery from both sides: the run that writes snapshots and the next run that
 * finds them. Opening a session takes a numbered lock and writes a first snapshot, later snapshots
 * follow changes once a delay on g_clock has passed, and a normal close removes them all. A lock
 * file nobody holds marks a crashed run, which is offered in a question window whose Yes, No and
 * Cancel actions decide what becomes of its files. The tests share the program's globals for
 * scene, clock, prefix and owner path, so the fixture sets them up and clears them around each
 * test.
 */
#include "app/recovery.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "app/current_file.h"
#include "app/main_window_proc.h"
#include "app/question.h"
#include "nodes/grouping.h"
#include "platform/file_ops.h"
#include "platform/folders.h"
#include "platform/lock_file.h"
#include "platform/sound.h"
#include "sceneio/file_text.h"
#include "sceneio/load_scene.h"
#include "tests/app/shell_folders.h"
#include "tests/ui/ui_fixture.h"
#include "ui/message_window.h"
#include "ui/question_window.h"

namespace {

// Kept outside the fixture so that the start-up hook, a lambda that captures nothing, can count
// its calls here.
int startUpFilesOpened = 0;

class Recovery : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    settingsNode = new Settings;
    currentScene = new Scene;
    g_currentFilePath = "/home/a/models/house.qltx";
    startUpFilesOpened = 0;
    g_openStartUpFile = [] { ++startUpFilesOpened; };
    resetUserInterface();
    previousSound_ = setSoundSink(&silence_);
  }
  // The session is closed even when a test stopped half way, so its lock does not stay held into
  // the next test. The previous sound sink must go back before silence_ is destroyed with the
  // fixture.
  void TearDown() override {
    closeRecoverySession();
    g_openStartUpFile = nullptr;
    resetUserInterface();
    setSoundSink(previousSound_);
    g_currentFilePath = "";
    g_backupOwnerPath = "";
    ShellFolders::TearDown();
  }

  // What a run that crashed leaves: its lock, no longer held, and its snapshots.
  void leaveCrashedRun(int run, const std::string& owner, std::initializer_list<int> snapshots) {
    // Run 0 gets the prefix "0_", hence the lock "0_.lock" and snapshots such as "0_3.qltx".
    const std::string prefix = std::to_string(run) + "_";
    LockFile lock;
    // A failed assertion here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(lock.create(recovery(prefix + ".lock"), owner));
    // Releasing gives up the hold but leaves the file, whose text is the owner's path that the
    // question later names.
    lock.release();
    for (int k : snapshots)
      std::ofstream(recovery(prefix + std::to_string(k) + ".qltx")) << "#VRML V2.0 utf8\nScene{}\n";
  }

  // The open recovery question's text, answered with the action of one of its buttons.
  static std::string answer(QuestionAction action) {
    QuestionWin* question = openQuestion();
    if (!question) return "";
    // The text is copied first because the action closes the window. Afterwards the old pointer is
    // only compared, not followed, since another question may legitimately have opened in its
    // place. With no question open the result is an empty string.
    const std::string text = question->text.text();
    action();
    EXPECT_FALSE(openQuestion() && openQuestion() == question) << "the answer closes the question";
    return text;
  }
  RecordingSoundSink silence_;
  SoundSink* previousSound_ = nullptr;

  std::vector<std::string> recoveryFiles() const {
    std::vector<std::string> names;
    for (const FolderEntry& entry : listFolder(g_dataFolders.recovery.text(), "*"))
      names.push_back(entry.name);
    // Sorting makes the result independent of the folder's listing order. A dot sorts before
    // digits, so "0_.lock" comes ahead of "0_0.qltx" in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string fileText(const std::string& path) const {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Recovery, ARunHoldsItsLockAndSnapshotsAndANormalCloseLeavesNothing) {
  ASSERT_TRUE(openRecoverySession(false));
  EXPECT_STREQ(g_sessionPrefix.text(), "0_");
  EXPECT_EQ(recoveryFiles(), (Names{"0_.lock", "0_0.qltx"}));
  EXPECT_EQ(fileText(recovery("0_.lock")), "/home/a/models/house.qltx");
  EXPECT_EQ(probeLock(recovery("0_.lock")), LockState::live);

  // Two changes at clock 10 write nothing yet; at 10.5 they are saved together as the single
  // snapshot 0_1.qltx.
  g_clock = 10;
  markModified();
  markModified();
  takeDueRecoverySnapshot();
  EXPECT_EQ(recoveryFiles().size(), 2u) << "the backup delay has not passed";
  g_clock = 10.5;
  takeDueRecoverySnapshot();
  EXPECT_EQ(recoveryFiles(), (Names{"0_.lock", "0_0.qltx", "0_1.qltx"}));
  EXPECT_EQ(g_redoTop, 1);
  EXPECT_FALSE(g_changedSinceSnapshot);
  String error;
  EXPECT_TRUE(loadSceneFile(recovery("0_1.qltx").c_str(), error)) << error.text();

  closeRecoverySession();
  // The close deletes the lock and both snapshots, and resets the change count that the two marks
  // had raised.
  EXPECT_EQ(recoveryFiles(), Names{});
  EXPECT_EQ(g_changeCount, 0);
}

TEST_F(Recovery, ASnapshotOfAnOpenedFileCopiesItUnlessTheSceneWasRecovered) {
  const std::string opened = documents / "opened.qltx";
  // This text has no "Scene{" in it, so an equal first snapshot can only be a copy of the file,
  // while finding "Scene{" in the second one shows that it was written from the scene.
  std::ofstream(opened) << "#VRML V2.0 utf8\n# the file as opened\n";
  settingsNode->file.value.append(String(opened.c_str()));
  g_savedChangeCount = 4;
  ASSERT_TRUE(openRecoverySession(true));
  EXPECT_EQ(fileText(recovery("0_0.qltx")), fileText(opened));
  EXPECT_EQ(g_savedChangeCount, 0);

  g_savedChangeCount = -1;  // opened from a backup: the snapshot comes from the scene
  g_changeCount = 1;
  ASSERT_TRUE(saveRecoverySnapshot(true));
  EXPECT_NE(readWholeFile(String(recovery("0_1.qltx").c_str())).findFrom("Scene{", 0), -1);
}

TEST_F(Recovery, ALiveRunIsNeitherTakenNorOffered) {
  LockFile otherRun;
  // The other run's lock stays held for the whole test, so number 0 is taken and this session
  // becomes run 1.
  ASSERT_TRUE(otherRun.create(recovery("0_.lock"), "/m/other.qltx"));
  ASSERT_TRUE(openRecoverySession(false));
  EXPECT_STREQ(g_sessionPrefix.text(), "1_");
  std::ofstream(recovery("notes.lock")) << "not a run";
  EXPECT_FALSE(offerRecovery());
  EXPECT_TRUE(messages.requests().empty());
  otherRun.remove();
}

TEST_F(Recovery, ALeftOverRunIsOfferedWithItsCountAndEachAnswerDoesItsPart) {
  // The order matters: the enumerators index the actions array below.
  enum Choice { yes, no, cancel };
  struct Case {
    Choice answer;
    bool filesStay;
    int startUpFiles;
  };
  // Cancel keeps the files and opens the start-up file, No deletes them and opens it, and Yes
  // keeps them and shows the file dialog instead.
  for (const Case& c : {Case{cancel, true, 1}, Case{no, false, 1}, Case{yes, true, 0}}) {
    SCOPED_TRACE(c.answer);
    leaveCrashedRun(0, "/m/house.qltx", {0, 1, 2, 3, 4});
    ASSERT_TRUE(openRecoverySession(false));
    EXPECT_STREQ(g_sessionPrefix.text(), "1_");
    g_shellRun.startUpFilePending = true;
    startUpFilesOpened = 0;
    ASSERT_TRUE(offerRecovery());
    EXPECT_EQ(startUpFilesOpened, 0) << "the start-up waits for the answer";
    EXPECT_TRUE(messages.requests().empty()) << "asked in the question window, not a message box";
    const QuestionAction actions[] = {g_questionYes, g_questionNo, g_questionCancel};
    EXPECT_EQ(answer(actions[c.answer]), "5 backups detected for house.qltx, recover ?");
    // Yes logs one more line after the question, so there the question is the last line but one.
    EXPECT_STREQ(debugLogLines()[debugLogLines().count - (c.answer == yes ? 2 : 1)].text(),
                 "5 backups detected for house.qltx, recover ?");
    EXPECT_EQ(fileExists(recovery("0_.lock")), c.filesStay);
    EXPECT_EQ(fileExists(recovery("0_4.qltx")), c.filesStay);
    EXPECT_EQ(startUpFilesOpened, c.startUpFiles);
    if (c.answer == yes) {
      const FileDialogRequest& dialog = lastFileDialogRequest();
      EXPECT_STREQ(dialog.caption.text(), "Recover File from Cache");
      EXPECT_STREQ(dialog.buttonWord.text(), "open");
      EXPECT_STREQ(dialog.namePattern.text(), "0_*.qltx");
      EXPECT_STREQ(dialog.folder.text(), g_dataFolders.recovery.text());
      EXPECT_TRUE(dialog.sortByDate);
      EXPECT_FALSE(g_shellRun.startUpFilePending);
      EXPECT_STREQ(g_backupOwnerPath.text(), "/m/house.qltx") << "the recovered scene is saved there";
    } else {
      EXPECT_STREQ(g_backupOwnerPath.text(), "");
    }
    // Each round must start from an empty folder, or the next one would not get the prefix "1_"
    // and a count of 5. The close removes run 1, and the loop removes what the answer left of run
    // 0.
    closeRecoverySession();
    for (const FolderEntry& entry : listFolder(g_dataFolders.recovery.text(), "*"))
      deleteFile(recovery(entry.name));
  }
}

TEST_F(Recovery, NumberingGapsCountUpToTheFirstGapAndNoDeletesTheWholeRun) {
  // Snapshots 0, 1 and 3 count as 2 because counting stops at the missing 2. Number 1 is free
  // between the two crashed runs, so this session takes it.
  leaveCrashedRun(0, "/m/house.qltx", {0, 1, 3});
  leaveCrashedRun(2, "/m/barn.qltx", {0});
  ASSERT_TRUE(openRecoverySession(false));
  EXPECT_STREQ(g_sessionPrefix.text(), "1_");
  ASSERT_TRUE(offerRecovery());
  Names asked = {answer(g_questionNo)};
  asked.push_back(answer(g_questionCancel));
  EXPECT_FALSE(openQuestion()) << "No offers the next left-over run, and no more";
  // Which run is offered first is not fixed. The unsorted copy remembers which one got No, and the
  // sorted list is compared with the expected texts.
  const Names answered = asked;
  std::sort(asked.begin(), asked.end());
  const Names expected = {"1 backups detected for barn.qltx, recover ?",
                          "2 backups detected for house.qltx, recover ?"};
  EXPECT_EQ(asked, expected);
  const bool houseDeleted = answered[0] == expected[1];
  // Snapshot 3 lies beyond the gap and was not counted, yet discarding the run must delete it as
  // well.
  EXPECT_EQ(fileExists(recovery("0_3.qltx")), !houseDeleted) << "a run that is discarded goes whole";
  EXPECT_EQ(fileExists(recovery("2_0.qltx")), houseDeleted);
  EXPECT_EQ(startUpFilesOpened, 1);
}

TEST_F(Recovery, WithoutALockTheRunKeepsNoSnapshots) {
  // The lock cannot be created in a folder that does not exist, so the session fails to open and a
  // later snapshot is refused.
  g_dataFolders.recovery = String((documents / "no such folder/").c_str());
  EXPECT_FALSE(openRecoverySession(false));
  EXPECT_STREQ(debugLogLines()[debugLogLines().count - 1].text(),
               "no recovery lock could be made: this run keeps no recovery snapshots");
  EXPECT_FALSE(saveRecoverySnapshot(false));
}

// A run killed while it writes snapshots leaves only whole files, which the
// next run offers and loads.
TEST_F(Recovery, ARunKilledWhileWritingSnapshotsLeavesWholeFiles) {
  // Thousands of parts make each write long enough for the kill to have a good chance of landing
  // inside one.
  for (int i = 0; i < 3000; ++i) {
    Ptr<Transform> part = new Transform;
    part->translation.value = Vec3<float>{float(i), 0.5f, -float(i)};
    currentScene->children.value.append(Ptr<Node>(part.get()));
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit ends the child without running the test program's exit handlers. As no byte was sent,
    // the parent's read then returns 0.
    if (!openRecoverySession(false)) _exit(1);
    // Two whole snapshots first, however slow the machine; the kill then lands in a later write.
    for (int written = 0;; ++written) {
      if (written == 2 && write(ready[1], "r", 1) != 1) _exit(1);
      markModified();
      g_changedSinceSnapshot = false;
      saveRecoverySnapshot(false);
    }
  }
  close(ready[1]);  // a child that ends early closes the pipe instead of leaving the read waiting
  char signal = 0;
  const ssize_t started = read(ready[0], &signal, 1);
  close(ready[0]);
  if (started == 1) usleep(100000);
  // SIGKILL gives the child no chance to clean up: its files stay, while the system drops its hold
  // on the lock.
  kill(child, SIGKILL);
  int status = 0;
  // The child is reaped before any assertion can leave the test, and before the lock is probed, so
  // its hold is surely gone by then.
  waitpid(child, &status, 0);
  ASSERT_EQ(started, 1) << "the child could not open its recovery run";
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_EQ(probeLock(recovery("0_.lock")), LockState::leftBehind);
  ASSERT_TRUE(openRecoverySession(false));
  EXPECT_STREQ(g_sessionPrefix.text(), "1_");
  ASSERT_TRUE(offerRecovery());
  const std::string asked = answer(g_questionCancel);
  // countBackups works on this prefix, so it is pointed at the killed run to get a count to
  // compare with the question's.
  g_backupPrefix = "0_*.qltx";
  const int count = countBackups();
  EXPECT_GE(count, 2);
  EXPECT_EQ(asked, std::to_string(count) + " backups detected for house.qltx, recover ?");
  for (const FolderEntry& entry : listFolder(g_dataFolders.recovery.text(), "0_*.qltx")) {
    SCOPED_TRACE(entry.name);
    String error;
    ASSERT_TRUE(loadSceneFile(recovery(entry.name).c_str(), error)) << error.text();
    // A snapshot cut short would fail to load or lack parts; each one must bring back all 3000.
    EXPECT_EQ(currentScene->children.value.count, 3000);
  }
  deleteBackups();
  EXPECT_EQ(recoveryFiles(), (Names{"1_.lock", "1_0.qltx"})) << "the killed write's temporary file went too";
}
