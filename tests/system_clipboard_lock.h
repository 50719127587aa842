// The system clipboard is one per display, and the test runs share a display: the whole-binary runs
// and the ctest jobs go at once. A test that sets the clipboard and reads it back holds this lock for
// its length, so another run cannot take the selection between the two (or own it while busy, which
// makes a read wait out its timeout and come back empty).
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class SystemClipboardLock {
 public:
  SystemClipboardLock() {
    const char* display = std::getenv("DISPLAY");
    std::string path = "/tmp/quiltex-test-clipboard-" + std::to_string(getuid()) + "-" +
                       std::string(display ? display : "none") + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~SystemClipboardLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  SystemClipboardLock(const SystemClipboardLock&) = delete;
  SystemClipboardLock& operator=(const SystemClipboardLock&) = delete;

 private:
  int fd_ = -1;
};
