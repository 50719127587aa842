#include "platform/file_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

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

// The file a whole-file write replaces, with the permission bits it keeps: a missing file is
// created with 0644, an existing regular file keeps its mode, a link is followed to its file.
struct WriteTarget {
  std::string path;
  mode_t mode = 0644;
};

bool findWriteTarget(const std::string& path, WriteTarget& target) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    target.path = path;
    return errno == ENOENT;
  }
  if (!S_ISREG(status.st_mode)) return false;
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return false;
  target.path = real;
  std::free(real);
  target.mode = status.st_mode & 07777;
  return true;
}

// A temporary file beside the target that takes the target's place only when committed; dropped
// without commit, it is deleted and the target stays as it was.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::string& path) {
    if (!findWriteTarget(path, target_)) return;
    const std::size_t slash = target_.path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    temp_ = target_.path.substr(0, nameStart) + "." + target_.path.substr(nameStart) + ".XXXXXX";
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) return;
    if (fchmod(fd_, target_.mode) != 0) discard();
  }
  ~ReplacementFile() { discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool opened() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }

  // Flushes the bytes to disk, closes and renames over the target; with replace unset the rename
  // fails when the target exists.
  bool commit(bool replace = true) {
    if (!opened()) return false;
    const bool flushed = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    const bool renamed = replace ? rename(temp_.c_str(), target_.path.c_str()) == 0
                                 : renameNoReplace(temp_, target_.path);
    if (!flushed || !closed || !renamed) {
      unlink(temp_.c_str());
      return false;
    }
    return true;
  }

  void discard() {
    if (!opened()) return;
    close(fd_);
    fd_ = -1;
    unlink(temp_.c_str());
  }

 private:
  WriteTarget target_;
  std::string temp_;
  int fd_ = -1;
};

// gzclose closes the descriptor it was given, so zlib gets a copy and the file stays open
// for the flush to disk.
bool writeGzipToDescriptor(int fd, const void* data, std::size_t size) {
  const int copy = dup(fd);
  if (copy < 0) return false;
  gzFile file = gzdopen(copy, "wb");
  if (!file) {
    close(copy);
    return false;
  }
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
  ReplacementFile target(to);
  char buffer[65536];
  bool ok = target.opened();
  while (ok) {
    const ssize_t count = read(source, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      ok = count == 0;
      break;
    }
    ok = writeToDescriptor(target.descriptor(), buffer, static_cast<std::size_t>(count));
  }
  close(source);
  return ok && target.commit();
}

bool deleteFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

bool writeFileSafely(const std::string& path, const void* data, std::size_t size, bool gzip) {
  ReplacementFile target(path);
  if (!target.opened()) return false;
  const bool written = gzip ? writeGzipToDescriptor(target.descriptor(), data, size)
                            : writeToDescriptor(target.descriptor(), data, size);
  return written && target.commit();
}

bool writeNewFile(const std::string& path, const void* data, std::size_t size) {
  ReplacementFile target(path);
  return target.opened() && writeToDescriptor(target.descriptor(), data, size) && target.commit(false);
}

bool writeWholeFile(const std::string& path, const void* data, std::size_t size) {
  return writeFileSafely(path, data, size, false);
}

bool writeGzipFile(const std::string& path, const void* data, std::size_t size) {
  return writeFileSafely(path, data, size, true);
}
