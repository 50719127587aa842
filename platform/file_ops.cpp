#include "platform/file_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>

bool writeToDescriptor(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

namespace {

// Writes the bytes and closes the descriptor; the close is checked too, since
// some file systems report write errors only there.
bool writeThrough(int fd, const void* data, std::size_t size) {
  if (fd < 0) return false;
  const bool written = writeToDescriptor(fd, data, size);
  return (close(fd) == 0) && written;
}

}  // namespace

bool renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a hard link also refuses an existing target.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

bool copyFile(const std::string& from, const std::string& to) {
  const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  const int target = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (target < 0) {
    close(source);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t count = read(source, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      ok = count == 0;
      break;
    }
    if (!writeToDescriptor(target, buffer, static_cast<std::size_t>(count))) {
      ok = false;
      break;
    }
  }
  close(source);
  return (close(target) == 0) && ok;
}

bool deleteFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

bool writeWholeFile(const std::string& path, const void* data, std::size_t size) {
  return writeThrough(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), data, size);
}

bool writeGzipFile(const std::string& path, const void* data, std::size_t size) {
  gzFile file = gzopen(path.c_str(), "wb");
  if (!file) return false;
  const char* bytes = static_cast<const char*>(data);
  bool ok = true;
  while (ok && size > 0) {
    const unsigned piece = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    ok = gzwrite(file, bytes, piece) == static_cast<int>(piece);
    bytes += piece;
    size -= piece;
  }
  return (gzclose(file) == Z_OK) && ok;
}
