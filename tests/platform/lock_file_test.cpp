/*
 * Checks that a lock file tells a running owner from one that crashed. Since that takes a second
 * process, the tests fork: LockHolder keeps a lock in a child until it is killed, and inChild runs
 * a function and brings back its exit code. Pipes carry results out of the children and also make
 * the parent wait until the lock has been tried.
 */
#include "platform/lock_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/folders.h"
#include "platform/spawn.h"
#include "tests/platform/folders_temp.h"

namespace {

// Runs a function in a child process and answers its exit code.
template <typename F>
int inChild(F function) {
  // The child leaves through _exit, so it runs none of the exit handlers or static destructors
  // copied from the test program. A child ended by a signal gives -1.
  const pid_t pid = fork();
  if (pid == 0) _exit(function());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child that takes the lock, reports through a pipe and then waits until it is killed.
struct LockHolder {
  explicit LockHolder(const std::string& path) {
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    pid = fork();
    if (pid == 0) {
      LockFile lock;
      const char ok = lock.create(path, "/home/a/house.qltx") ? 'y' : 'n';
      (void)!write(channel[1], &ok, 1);
      for (;;) pause();
    }
    // With its own write end closed, the parent's read returns 0 if the child dies early, instead
    // of blocking forever.
    close(channel[1]);
    char ok = 'n';
    EXPECT_EQ(read(channel[0], &ok, 1), 1);
    close(channel[0]);
    created = ok == 'y';
  }
  void crash() {
    kill(pid, SIGKILL);
    // Waiting matters: after it the child is surely gone, so a following probe cannot still find
    // it alive. Setting pid to -1 then keeps the destructor from killing a second time.
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~LockHolder() {
    if (pid > 0) crash();
  }
  pid_t pid = -1;
  bool created = false;
};

}  // namespace

TEST(LockFile, ALiveRunIsToldFromOneThatCrashed) {
  TempFolder recovery;
  const std::string path = recovery / "0_.lock";
  EXPECT_EQ(probeLock(path), LockState::missing);

  LockHolder run(path);
  ASSERT_TRUE(run.created);
  EXPECT_EQ(probeLock(path), LockState::live);
  EXPECT_EQ(recovery.read("0_.lock"), "/home/a/house.qltx");

  // A second copy can neither take the same name nor mistake the live run for a crash.
  LockFile second;
  EXPECT_FALSE(second.create(path, "other"));
  EXPECT_EQ(probeLock(path), LockState::live);
  EXPECT_EQ(probeLock(path), LockState::live) << "probing must not take the lock over";

  run.crash();
  EXPECT_EQ(probeLock(path), LockState::leftBehind);
  EXPECT_EQ(recovery.read("0_.lock"), "/home/a/house.qltx");
}

TEST(LockFile, ANormalEndRemovesTheLock) {
  TempFolder recovery;
  const std::string path = recovery / "1_.lock";
  LockFile lock;
  ASSERT_TRUE(lock.create(path, ""));
  EXPECT_TRUE(lock.held());
  EXPECT_FALSE(lock.create(recovery / "2_.lock", "")) << "one object holds one lock";
  // Asks from another process, as a second run of the program would; the state travels back as the
  // exit code.
  EXPECT_EQ(inChild([&] { return static_cast<int>(probeLock(path)); }), static_cast<int>(LockState::live));
  lock.remove();
  EXPECT_FALSE(lock.held());
  EXPECT_EQ(probeLock(path), LockState::missing);
  EXPECT_TRUE(listFolder(recovery.path(), "*").empty()) << "no staging file stays behind";
}

TEST(LockFile, AProgramStartedByTheOwnerDoesNotKeepACrashedLockAlive) {
  TempFolder recovery;
  const std::string path = recovery / "0_.lock";
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const int created = inChild([&] {
    LockFile lock;
    if (!lock.create(path, "x")) return 1;
    // The helper outlives its parent, so anything it inherited from the owner would stay open
    // while it sleeps.
    const pid_t helper = startProgram({"sleep", "30"});
    (void)!write(channel[1], &helper, sizeof helper);
    _exit(0);  // ends without releasing, as a crash would
  });
  // Must precede the read: this process still holds the write end, so if no pid was sent the read
  // would never return.
  ASSERT_EQ(created, 0);
  pid_t helper = -1;
  ASSERT_EQ(read(channel[0], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper));
  ASSERT_GT(helper, 0);
  EXPECT_EQ(probeLock(path), LockState::leftBehind);
  kill(helper, SIGKILL);
  close(channel[0]);
  close(channel[1]);
}
