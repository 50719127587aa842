#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_ops.h"

LockFile::~LockFile() {
  release();
}

bool LockFile::create(const std::string& path, const std::string& content) {
  if (held()) return false;
  // Lock and fill a private file first, then move it to its name without replacing anything,
  // so a scan never sees the lock empty or unlocked.
  const std::string staging = path + ".staging" + std::to_string(getpid());
  const int fd = open(staging.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ready =
      flock(fd, LOCK_EX | LOCK_NB) == 0 && writeToDescriptor(fd, content.data(), content.size());
  if (!ready || !renameNoReplace(staging, path)) {
    unlink(staging.c_str());
    close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

void LockFile::remove() {
  if (!held()) return;
  unlink(path_.c_str());
  release();
}

void LockFile::release() {
  if (!held()) return;
  close(fd_);
  fd_ = -1;
  path_.clear();
}

LockState probeLock(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? LockState::missing : LockState::live;
  const bool free = flock(fd, LOCK_SH | LOCK_NB) == 0;
  close(fd);  // also drops the probing lock
  return free ? LockState::leftBehind : LockState::live;
}
