#include "core/string.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/editor_state.h"
#include "core/values.h"
#include "platform/memory_advice.h"

SceneWriteState g_sceneWrite;
EDITOR_STATE(g_sceneWrite)

namespace {

// Every new buffer gets this many characters beyond what the operation needs.
constexpr unsigned kSpare = 512;

// The capacity an append grows to. A fixed spare of 512 would copy a long text
// once every few hundred appended characters, making the building of a large
// file quadratic; from 1 KiB on the spare is half the needed length instead.
std::uint64_t grownCapacity(std::uint64_t needed) {
  return needed + std::max<std::uint64_t>(kSpare, needed / 2);
}
// Room for any double printed fixed-point with up to 9 decimals.
constexpr int kMaxNumberText = 330;

// Out-of-range settings still give a valid format.
int numberDecimals() {
  return std::clamp(g_numberPrecision, 0, 9);
}

// Decimal digits of an int; out has room for 12 characters.
int printIntText(char* out, int value) {
  return int(std::to_chars(out, out + 12, value).ptr - out);
}

// Prints value fixed-point (never with an exponent), as "%.*f" would, and trims
// it; returns the printed length before trimming, which is what an append
// reserves.
int printNumberText(char* out, double value, int* trimmedLength) {
  // No reader takes "inf" or "nan" back: such a value is written as 0 and
  // counted, for the writer to say where it was.
  if (!std::isfinite(value)) {
    ++g_nonFiniteNumbersWritten;
    value = 0;
  }
  const auto printed =
      std::to_chars(out, out + kMaxNumberText - 1, value, std::chars_format::fixed, numberDecimals());
  const int n = int(printed.ptr - out);
  *trimmedLength = trimNumberText(out, n);
  return n;
}

// Numbers separated by one blank, each trimmed by itself.
int printNumberRun(char* out, const double* values, int n, int* printedTotal) {
  int length = 0;
  *printedTotal = n - 1;
  for (int i = 0; i < n; ++i) {
    if (i > 0) out[length++] = ' ';
    int trimmed = 0;
    *printedTotal += printNumberText(out + length, values[i], &trimmed);
    length += trimmed;
  }
  return length;
}

// From one large page on, a text that grows (the text of a large scene being saved) moves into a
// block of whole large pages that are asked for before the text moves in. Filling it then costs a
// page fault per large page rather than one per small page: for a save of a hundred thousand nodes,
// whose tables and text all take fresh memory, those faults were a tenth of its time.
template <class Buffer>
Buffer* movedToLargePages(Buffer* buffer, std::uint64_t capacity) {
  std::size_t bytes = sizeof(Buffer) + capacity + 1;
  void* block = allocateLargePaged(bytes);
  if (!block) throw std::bad_alloc();
  std::memcpy(block, buffer, sizeof(Buffer) + buffer->length + 1);
  std::free(buffer);
  Buffer* moved = static_cast<Buffer*>(block);
  moved->capacity = std::uint32_t(std::min<std::uint64_t>(bytes - sizeof(Buffer) - 1, UINT32_MAX - sizeof(Buffer) - 1));
  moved->text = reinterpret_cast<char*>(moved + 1);
  return moved;
}

// The unshared buffer grown to the capacity for `needed` characters, its text kept; it may move.
template <class Buffer>
Buffer* grownInPlace(Buffer* buffer, std::uint64_t needed) {
  const std::uint64_t capacity = grownCapacity(needed);
  if (capacity > UINT32_MAX - sizeof(Buffer) - 1) throw std::bad_alloc();
  if (capacity >= kLargePageBytes) return movedToLargePages(buffer, capacity);
  void* block = std::realloc(buffer, sizeof(Buffer) + capacity + 1);
  if (!block) throw std::bad_alloc();
  Buffer* grown = static_cast<Buffer*>(block);
  grown->capacity = std::uint32_t(capacity);
  grown->text = reinterpret_cast<char*>(grown + 1);
  return grown;
}

template <class Buffer>
bool isUnshared(const Buffer* buffer) {
  return buffer && buffer->references == 1;
}

char lowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

}  // namespace

int trimNumberText(char* text) {
  return trimNumberText(text, int(std::strlen(text)));
}

int trimNumberText(char* text, int n) {
  text[n] = 0;
  if (std::memchr(text, '.', size_t(n))) {
    int digit = text[0] == '-' ? 1 : 0;
    if (g_compactNumbers && text[digit] == '0' && text[digit + 1] == '.') {
      std::memmove(text + digit, text + digit + 1, size_t(n - digit));
      --n;
    }
    while (n > 0 && text[n - 1] == '0') --n;
    if (n > 0 && text[n - 1] == '.') --n;
    if (n == 0 || (n == 1 && text[0] == '-')) {
      text[0] = '0';
      n = 1;
    }
    text[n] = 0;
  }
  if (n == 2 && text[0] == '-' && text[1] == '0') {
    text[0] = '0';
    text[1] = 0;
    n = 1;
  }
  return n;
}

// ---------------------------------------------------------------------------
// Buffers

// Buffers live in malloc blocks, so that an unshared one can grow by realloc: large blocks are
// then remapped rather than copied, and a long text built by appends is not copied over and over.
String::Buffer* String::newBuffer(std::uint64_t capacity) {
  if (capacity > UINT32_MAX - sizeof(Buffer) - 1) throw std::bad_alloc();
  void* block = std::malloc(sizeof(Buffer) + capacity + 1);
  if (!block) throw std::bad_alloc();
  Buffer* buffer = new (block) Buffer{1, std::uint32_t(capacity), 0, nullptr};
  buffer->text = reinterpret_cast<char*>(buffer + 1);
  buffer->text[0] = 0;
  return buffer;
}

void String::dropBuffer(Buffer* buffer) {
  if (buffer && --buffer->references == 0) std::free(buffer);
}

bool String::mustRenew(std::uint64_t needed) const {
  return !buffer_ || buffer_->references > 1 || buffer_->capacity < needed;
}

String::String(Buffer* adopted) : buffer_(adopted) {}

String String::fromBytes(const char* bytes, unsigned n) {
  Buffer* buffer = newBuffer(std::uint64_t(n) + kSpare);
  std::memcpy(buffer->text, bytes, n);
  buffer->text[n] = 0;
  buffer->length = n;
  return String(buffer);
}

// ---------------------------------------------------------------------------
// Construction, release and assignment

// A default String (every new list element, name and string field) holds no buffer until it is
// written: its text is the empty text, and most of them are never written.
String::String() : buffer_(nullptr) {}

String::String(const char* text) : buffer_(nullptr) {
  size_t n = std::strlen(text);
  buffer_ = newBuffer(n + kSpare);
  std::memcpy(buffer_->text, text, n + 1);
  buffer_->length = std::uint32_t(n);
}

String::String(const String& other) : buffer_(other.buffer_) {
  if (buffer_) ++buffer_->references;
}

String::String(String&& other) noexcept : buffer_(std::exchange(other.buffer_, nullptr)) {}

String::String(int value) {
  char digits[16];
  int n = printIntText(digits, value);
  *this = fromBytes(digits, unsigned(n));
}

String::String(float value) {
  char number[kMaxNumberText];
  int n = 0;
  printNumberText(number, value, &n);
  *this = fromBytes(number, unsigned(n));
}

void String::release() {
  dropBuffer(std::exchange(buffer_, nullptr));
}

String& String::operator=(const String& other) {
  if (other.buffer_) ++other.buffer_->references;
  dropBuffer(std::exchange(buffer_, other.buffer_));
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) dropBuffer(std::exchange(buffer_, std::exchange(other.buffer_, nullptr)));
  return *this;
}

String& String::operator=(const char* text) {
  size_t n = std::strlen(text);
  if (mustRenew(n)) {
    Buffer* fresh = newBuffer(n + kSpare);
    std::memcpy(fresh->text, text, n + 1);
    dropBuffer(std::exchange(buffer_, fresh));
  } else {
    std::memmove(buffer_->text, text, n + 1);  // the text may lie in this buffer
  }
  buffer_->length = std::uint32_t(n);
  return *this;
}

void String::assignInt(int value) {
  char digits[16];
  digits[printIntText(digits, value)] = 0;
  *this = digits;
}

void String::assignChar(char c) {
  if (!buffer_ || buffer_->references > 1 || buffer_->capacity == 0)
    dropBuffer(std::exchange(buffer_, newBuffer(kSpare + 1)));
  buffer_->text[0] = c;
  buffer_->text[1] = 0;
  buffer_->length = 1;
}

// ---------------------------------------------------------------------------
// Appending

void String::reserve(unsigned n) {
  std::uint64_t needed = std::uint64_t(length()) + n;
  if (!mustRenew(needed)) return;
  if (isUnshared(buffer_)) {
    buffer_ = grownInPlace(buffer_, needed);
    return;
  }
  Buffer* fresh = newBuffer(grownCapacity(needed));
  std::memcpy(fresh->text, text(), size_t(length()) + 1);
  fresh->length = std::uint32_t(length());
  dropBuffer(std::exchange(buffer_, fresh));
}

// The old buffer is dropped only after the bytes are copied: they may lie in
// it (a String appended to itself or to a copy of itself).
void String::appendBytes(const char* bytes, unsigned n, unsigned reserveCount) {
  unsigned own = unsigned(length());
  std::uint64_t needed = std::uint64_t(own) + reserveCount;
  // Bytes inside this buffer (a String appended to itself) must outlive the growth.
  const auto at = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p); };
  const bool bytesInBuffer =
      buffer_ && at(bytes) >= at(buffer_->text) && at(bytes) <= at(buffer_->text) + buffer_->capacity;
  if (mustRenew(needed) && isUnshared(buffer_) && !bytesInBuffer) buffer_ = grownInPlace(buffer_, needed);
  if (mustRenew(needed)) {
    Buffer* fresh = newBuffer(grownCapacity(needed));
    std::memcpy(fresh->text, text(), own);
    std::memcpy(fresh->text + own, bytes, n);
    Buffer* old = std::exchange(buffer_, fresh);
    buffer_->text[own + n] = 0;
    buffer_->length = own + n;
    dropBuffer(old);
    return;
  }
  std::memmove(buffer_->text + own, bytes, n);
  buffer_->text[own + n] = 0;
  buffer_->length = own + n;
}

String& String::operator+=(const char* text) {
  unsigned n = unsigned(std::strlen(text));
  appendBytes(text, n, n);
  return *this;
}

String& String::append(const String& other) {
  appendBytes(other.text(), unsigned(other.length()), unsigned(other.length()));
  return *this;
}

String& String::append(const char* bytes, unsigned n) {
  appendBytes(bytes, n, n);
  return *this;
}

String& String::appendChar(char c) {
  unsigned own = unsigned(length());
  if (isUnshared(buffer_) && own == buffer_->capacity) buffer_ = grownInPlace(buffer_, own);
  if (!buffer_ || buffer_->references > 1 || own == buffer_->capacity) {
    Buffer* fresh = newBuffer(grownCapacity(own));
    std::memcpy(fresh->text, text(), own);
    fresh->length = own;
    dropBuffer(std::exchange(buffer_, fresh));
  }
  buffer_->text[own] = c;
  buffer_->text[own + 1] = 0;
  buffer_->length = own + 1;
  return *this;
}

String& String::appendInt(int value) {
  char digits[16];
  int n = printIntText(digits, value);
  appendBytes(digits, unsigned(n), 20);
  return *this;
}

void String::appendNumber(double value, unsigned minimumReserve) {
  char number[kMaxNumberText];
  int n = 0;
  int printed = printNumberText(number, value, &n);
  appendBytes(number, unsigned(n), std::max(minimumReserve, unsigned(printed)));
}

String& String::appendFloat(float value) {
  appendNumber(value, 20);
  return *this;
}

String& String::appendDouble(double value) {
  appendNumber(value, 20);
  return *this;
}

String& String::appendVec3(const Vec3<float>& v) {
  const double values[3] = {v.x, v.y, v.z};
  char text[3 * kMaxNumberText];
  int printed = 0;
  int n = printNumberRun(text, values, 3, &printed);
  appendBytes(text, unsigned(n), unsigned(std::max(60, printed)));
  return *this;
}

String& String::appendDouble3(const double* xyz) {
  char text[3 * kMaxNumberText];
  int printed = 0;
  int n = printNumberRun(text, xyz, 3, &printed);
  appendBytes(text, unsigned(n), unsigned(std::max(70, printed)));
  return *this;
}

String& String::appendHex(std::int32_t value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%016llx",
                static_cast<unsigned long long>(static_cast<long long>(value)));
  appendBytes(digits, 16, 20);
  return *this;
}

String String::operator+(const String& other) const {
  unsigned own = unsigned(length());
  unsigned more = unsigned(other.length());
  Buffer* buffer = newBuffer(std::uint64_t(own) + more + kSpare);
  std::memcpy(buffer->text, text(), own);
  std::memcpy(buffer->text + own, other.text(), more);
  buffer->text[own + more] = 0;
  buffer->length = own + more;
  return String(buffer);
}

// ---------------------------------------------------------------------------
// Access and comparison

const char& String::at(unsigned i) const {
  if (i >= unsigned(length())) throw this;
  return buffer_->text[i];
}

char& String::operator[](unsigned i) {
  if (i >= unsigned(length())) throw this;
  if (buffer_->references > 1) {
    Buffer* copy = newBuffer(buffer_->capacity);
    std::memcpy(copy->text, buffer_->text, buffer_->length + 1);
    copy->length = buffer_->length;
    dropBuffer(std::exchange(buffer_, copy));
  }
  return buffer_->text[i];
}

bool String::operator==(const char* text) const {
  size_t n = size_t(length());
  if (strnlen(text, n + 1) != n) return false;
  return std::memcmp(this->text(), text, n) == 0;
}

bool String::equals(const String& other) const {
  return length() == other.length() && std::memcmp(text(), other.text(), size_t(length())) == 0;
}

// ---------------------------------------------------------------------------
// Case

String String::mappedCopy(char (*map)(char)) const {
  Buffer* buffer = newBuffer(capacity());
  unsigned n = unsigned(length());
  for (unsigned i = 0; i < n; ++i) buffer->text[i] = map(buffer_->text[i]);
  buffer->text[n] = 0;
  buffer->length = n;
  return String(buffer);
}

String String::toLower() const {
  return mappedCopy(lowerCase);
}
String String::toUpper() const {
  return mappedCopy(upperCase);
}

// ---------------------------------------------------------------------------
// Pieces and edits

String String::substring(int start, unsigned count) const {
  unsigned own = unsigned(length());
  if (unsigned(start) > own) throw this;
  return fromBytes(text() + start, std::min(count, own - unsigned(start)));
}

String String::slice(int first, int last) const {
  std::int64_t own = length();
  if (first < 0 || first > own) throw this;
  if (last == -1) return fromBytes(text() + first, unsigned(own - first));
  if (last < first - 1 || std::int64_t(last) + 1 > own) throw this;
  return fromBytes(text() + first, unsigned(last - first + 1));
}

String String::replaced(int pos, int count, String insert) const {
  unsigned own = unsigned(length());
  unsigned head = unsigned(std::clamp(pos, 0, int(own)));
  std::int64_t tailStart = std::int64_t(std::max(pos, 0)) + std::max(count, 0);
  unsigned tail = tailStart < own ? own - unsigned(tailStart) : 0;
  unsigned middle = unsigned(insert.length());
  Buffer* buffer = newBuffer(std::uint64_t(head) + middle + tail + kSpare);
  std::memcpy(buffer->text, text(), head);
  std::memcpy(buffer->text + head, insert.text(), middle);
  std::memcpy(buffer->text + head + middle, text() + (own - tail), tail);
  buffer->length = head + middle + tail;
  buffer->text[buffer->length] = 0;
  return String(buffer);
}

void String::eraseFront(unsigned count) {
  unsigned n = unsigned(length());
  if (count == 0 || n == 0) return;
  count = std::min(count, n);
  if (mustRenew(n)) {
    *this = substring(int(count));
    return;
  }
  std::memmove(buffer_->text, buffer_->text + count, n - count);
  setLength(n - count);
}

void String::eraseChar(int pos) {
  *this = replaced(pos, 1, String());
}

void String::insertChar(int pos, char c) {
  if (pos < 0) throw this;
  int old = length();
  appendChar(' ');
  pos = std::min(pos, old);
  std::memmove(buffer_->text + pos + 1, buffer_->text + pos, size_t(old - pos));
  buffer_->text[pos] = c;
}

int String::findFrom(String pattern, int start) const {
  int own = length();
  int n = pattern.length();
  if (start >= own || n == 0) return -1;
  const char* haystack = text();
  const char* needle = pattern.text();
  for (int i = std::max(start, 0); i + n <= own; ++i) {
    if (haystack[i] == needle[0] && std::memcmp(haystack + i, needle, size_t(n)) == 0) return i;
  }
  return -1;
}
