#pragma once

// Files' text: gzip-compressed or plain, told apart by zlib's reader itself.

#include <cstdint>

#include "core/read_budget.h"
#include "core/string.h"
#include "core/text_window.h"

struct gzFile_s;

// The longest text a file may unpack to; a longer one is refused rather than
// read without bound.
constexpr unsigned maxWholeFileLength = kMaxWindowLength;

// A file whose compressed stream is damaged or cut short; reason reads
// "is damaged: " and zlib's account.
struct DamagedFile {
  String reason;
};

// A file's bytes, unpacked when they are gzip-compressed.
class FileTextSource : public TextSource {
 public:
  explicit FileTextSource(const String& path);
  ~FileTextSource() override;
  bool opened() const { return file_ != nullptr; }
  // Why the file was not opened: "is a folder" or "cannot be opened".
  const char* notOpenedReason() const { return isFolder_ ? "is a folder" : "cannot be opened"; }
  // Throws DamagedFile.
  unsigned readInto(char* destination, unsigned n) override;
  // A plain file's size, or the length a gzip file records in its last four
  // bytes (modulo 4 GiB).
  std::uint64_t lengthHint() const override { return lengthHint_; }

 private:
  gzFile_s* file_ = nullptr;
  std::uint64_t lengthHint_ = 0;
  bool isFolder_ = false;
};

// Runs read, which reads a file's text: false, with the reason in error ("is
// damaged: ...", "is too large", "needs more memory than a read may take"), when the file
// turns out damaged or too long.
template <class Read>
bool readingFileText(String& error, Read read) {
  try {
    read();
    return true;
  } catch (const DamagedFile& damage) {
    error = damage.reason;
  } catch (const TextWindowTooLarge&) {
    error = "is too large";
  } catch (const ReadMemoryExceeded& exceeded) {
    error = readMemoryExceededText(exceeded);
  }
  return false;
}

// Reads the whole file into text. On failure answers false with the reason in
// error ("cannot be opened", a damaged gzip stream, a text too long).
bool readWholeFile(const String& path, String& text, String& error);

// The whole file, or an empty text when it cannot be read (the reason goes to
// the debug log). An empty path reads as an empty text and logs nothing.
String readWholeFile(const String& path);
