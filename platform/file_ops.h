// File operations whose failure must be visible: renames that never replace, copies, deletions
// and whole-file writes, plain or gzip-compressed. Every function answers false on any failure,
// including a failed write or close.
//
// Whole-file writes and copies never write into the target itself: the bytes go to a temporary
// file in the target's folder, which is flushed to disk and renamed over the target only when
// every write and the close succeeded. A failure, or a crash at any moment, leaves either the old
// file or the new one whole, never a mixture; a failure removes the temporary file.
#pragma once

#include <cstddef>
#include <string>

// Renames a file, failing (and changing nothing) when the target exists.
bool renameNoReplace(const std::string& from, const std::string& to);

// Copies a file's bytes, replacing the target when it exists.
bool copyFile(const std::string& from, const std::string& to);

// The file's whole content, written uncompressed or gzip-compressed (default level). A target that
// exists but is no regular file (a device, a folder) is refused; a symbolic link is followed, so
// the file it names is replaced.
bool writeFileSafely(const std::string& path, const void* data, std::size_t size, bool gzip);

// The same uncompressed, for a file that must not exist yet: fails, changing nothing, when it does.
bool writeNewFile(const std::string& path, const void* data, std::size_t size);

bool deleteFile(const std::string& path);

// Writes every byte to an open descriptor, retrying short and interrupted writes.
bool writeToDescriptor(int fd, const void* data, std::size_t size);

// Writes the bytes as the file's whole content, creating or truncating it.
bool writeWholeFile(const std::string& path, const void* data, std::size_t size);

// The same, compressed with gzip at the default level.
bool writeGzipFile(const std::string& path, const void* data, std::size_t size);
