// Lock files that tell a running program from one that ended without cleaning up.
//
// The owner keeps the file open with an exclusive flock for as long as it runs; the kernel drops
// that lock when the process ends for any reason. Another program probes the file with a
// non-blocking flock: a refusal means the owner still runs, a granted lock means it was left
// behind by a crash. The descriptor is close-on-exec, so a program started by the owner never
// keeps a dead owner's lock alive.
#pragma once

#include <string>

enum class LockState { missing, live, leftBehind };

class LockFile {
 public:
  LockFile() = default;
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  ~LockFile();

  // Creates the lock file exclusively with the given content and holds it. Fails when a file of
  // that name already exists (another run holds it, or one left it behind) or when this object
  // already holds a lock. The file appears under its name already locked and filled.
  bool create(const std::string& path, const std::string& content);

  // Deletes the file, then lets go of the lock (in that order, so no other program ever finds
  // it unlocked). Does nothing when no lock is held.
  void remove();

  // Lets go of the lock and leaves the file in place.
  void release();

  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Whether a lock file is held by a running program, was left behind, or does not exist.
LockState probeLock(const std::string& path);
