/*
 * Reads a file through zlib in pieces of 1 MiB and appends them to one String. expectedLength
 * first looks at the file through a separate handle, so the text can be reserved in one go; its
 * answer affects only that reservation, never how much is read. Each failure leaves the text
 * empty.
 */
#include "app/whole_file.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/debug_log.h"
#include "platform/memory_advice.h"

namespace {

constexpr unsigned chunkSize = 1u << 20;

// The length the file will unpack to, as far as it can be known before
// reading: a plain file's size, or the length a gzip file records in its last
// four bytes (modulo 4 GiB; only a hint).
std::uint64_t expectedLength(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  unsigned char head[2] = {};
  std::uint64_t length = 0;
  bool gzip = std::fread(head, 1, 2, file) == 2 && head[0] == 0x1F && head[1] == 0x8B;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long size = std::ftell(file);
    length = size > 0 ? std::uint64_t(size) : 0;
    unsigned char tail[4];
    // A gzip file has at least a 10-byte header and an 8-byte trailer, hence 18. The length is
    // stored low byte first: 00 00 10 00 gives 0x100000, or 1,048,576.
    if (gzip && size >= 18 && std::fseek(file, -4, SEEK_END) == 0 && std::fread(tail, 1, 4, file) == 4)
      length = tail[0] | unsigned(tail[1]) << 8 | unsigned(tail[2]) << 16 | std::uint64_t(tail[3]) << 24;
  }
  std::fclose(file);
  return length;
}

struct GzCloser {
  void operator()(gzFile_s* file) const { gzclose(file); }
};

}  // namespace

bool readWholeFile(const String& path, String& text, String& error) {
  text = "";
  std::unique_ptr<gzFile_s, GzCloser> file(gzopen(path.text(), "rb"));
  if (!file) {
    error = "cannot be opened";
    return false;
  }
  gzbuffer(file.get(), chunkSize);
  std::uint64_t expected = expectedLength(path.text());
  // A hint at or above the limit is not reserved; the reading loop still runs and checks the real
  // length.
  if (expected < maxWholeFileLength) {
    text.reserve(unsigned(expected) + 2);
    adviseLargePages(text.text(), text.capacity());
  }
  std::unique_ptr<char[]> chunk(new char[chunkSize]);
  for (;;) {
    int n = gzread(file.get(), chunk.get(), chunkSize);
    if (n < 0) {
      int code = 0;
      error = String("is damaged: ") + gzerror(file.get(), &code);
      text = "";
      return false;
    }
    if (n == 0) break;
    // The sum is made in 64 bits, so it cannot wrap before the comparison.
    if (std::uint64_t(text.length()) + unsigned(n) > maxWholeFileLength) {
      error = "is too large";
      text = "";
      return false;
    }
    text.append(chunk.get(), unsigned(n));
  }
  // gzread can also return 0 when a compressed stream stops early; only the error code tells that
  // from a proper end.
  int code = Z_OK;
  const char* message = gzerror(file.get(), &code);
  if (code != Z_OK) {
    error = String("is damaged: ") + message;
    text = "";
    return false;
  }
  return true;
}

String readWholeFile(const String& path) {
  String text;
  String error;
  if (readWholeFile(path, text, error)) return text;
  appendDebugLog(String("Failed to open ") + path);
  return String();
}
