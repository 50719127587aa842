/*
 * Reads files through zlib, which unpacks gzip data and passes plain bytes through unchanged. A
 * FileTextSource opens the file and takes a length hint up front; readWholeFile has a TextWindow
 * pull the text from it, and damage thrown by readInto comes back as false with a reason. Writing
 * goes through writeFileSafely.
 */
#include "sceneio/file_text.h"

#include <zlib.h>

#include <cstdio>

#include "core/debug_log.h"
#include "nodes/settings.h"
#include "platform/file_ops.h"
#include "platform/folders.h"

namespace {

constexpr unsigned kZlibBufferSize = 1u << 20;

std::uint64_t unpackedLengthHint(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  unsigned char head[2] = {};
  std::uint64_t length = 0;
  bool gzip = std::fread(head, 1, 2, file) == 2 && head[0] == 0x1F && head[1] == 0x8B;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long size = std::ftell(file);
    length = size > 0 ? std::uint64_t(size) : 0;
    unsigned char tail[4];
    // A gzip header takes 10 bytes and the trailer 8, hence 18; the trailer's last four bytes hold
    // the length, low byte first, so 0, 0, 1, 0 gives 65536.
    if (gzip && size >= 18 && std::fseek(file, -4, SEEK_END) == 0 && std::fread(tail, 1, 4, file) == 4)
      length = tail[0] | unsigned(tail[1]) << 8 | unsigned(tail[2]) << 16 | std::uint64_t(tail[3]) << 24;
  }
  std::fclose(file);
  return length;
}

[[noreturn]] void throwDamaged(gzFile file) {
  int code = 0;
  throw DamagedFile{String("is damaged: ") + gzerror(file, &code)};
}

}  // namespace

FileTextSource::FileTextSource(const String& path) : isFolder_(isFolder(path.text())) {
  // A folder opens for reading on this system and then fails as a damaged stream.
  if (isFolder_) return;
  file_ = gzopen(path.text(), "rb");
  if (!file_) return;
  // zlib takes a new buffer size only before the first read.
  gzbuffer(file_, kZlibBufferSize);
  lengthHint_ = unpackedLengthHint(path.text());
}

FileTextSource::~FileTextSource() {
  if (file_) gzclose(file_);
}

unsigned FileTextSource::readInto(char* destination, unsigned n) {
  int got = gzread(file_, destination, n);
  if (got < 0) throwDamaged(file_);
  // Zero bytes mean either the end of the file or a stream cut short; zlib's error code tells them
  // apart.
  if (got == 0) {
    int code = Z_OK;
    gzerror(file_, &code);
    if (code != Z_OK) throwDamaged(file_);
  }
  return unsigned(got);
}

bool readWholeFile(const String& path, String& text, String& error) {
  text = "";
  FileTextSource source(path);
  if (!source.opened()) {
    error = source.notOpenedReason();
    return false;
  }
  // On failure text is emptied, so the caller never gets a partial read.
  if (readingFileText(error, [&] { TextWindow whole(text, source, true); })) return true;
  text = "";
  return false;
}

String readWholeFile(const String& path) {
  if (path.length() == 0) return String();
  String text;
  String error;
  if (readWholeFile(path, text, error)) return text;
  appendDebugLog(String("Failed to open ") + path);
  return String();
}

bool String::writeToFile(const String& path) const {
  return writeToFile(path, compressOutput());
}

bool String::writeToFile(const String& path, bool gzip) const {
  return writeFileSafely(path.text(), text(), size_t(length()), gzip);
}
