#pragma once

// String: the program's reference-counted byte string with copy-on-write.
//
// Copies share one text buffer; every operation that changes the text first
// makes the buffer unshared and large enough. A new buffer always gets 512
// characters of capacity beyond what the operation asks room for, so text
// built by repeated appends is written in place. The text is always followed
// by a zero byte and can be handed to C routines as it stands.
//
// A bad character index throws the String's address: String* from the
// writable access and insertChar, const String* from at, substring and slice.

#include <climits>
#include <cstdint>

template <class C>
struct Vec3;

// Number text: every float and double written as text is printed fixed-point
// with g_numberPrecision decimals (clamped to 0..9 where it is used) and then
// shortened by trimNumberText. Writers set these (g_sceneWrite, after String) before they write.

// Shortens a printed number in place: trailing fraction zeros and a bare point
// go, under g_compactNumbers the zero before the point too, and "-0" becomes
// "0". Returns the new length.
int trimNumberText(char* text);
// The same for a text of n characters, which need not be terminated yet.
int trimNumberText(char* text, int n);

class String {
 public:
  String();
  String(const char* text);
  String(const String& other);
  String(String&& other) noexcept;
  explicit String(int value);
  explicit String(float value);
  ~String() { release(); }

  // Drops this object's reference to its buffer (freeing it at count zero).
  // The String then reads as empty; the next write gives it a new buffer.
  void release();

  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  String& operator=(const char* text);
  void assignInt(int value);
  void assignChar(char c);

  // Makes the buffer unshared with room for n more characters.
  void reserve(unsigned n);
  String& operator+=(const char* text);
  String& operator+=(const String& other) { return append(other); }
  String& append(const String& other);
  // Appends n bytes as they are (zero bytes included).
  String& append(const char* bytes, unsigned n);
  // Makes room for up to n more bytes, lets fill write them in place
  // (fill(destination, n) answers how many it wrote) and appends those.
  template <class Fill>
  unsigned appendFilled(unsigned n, Fill fill) {
    reserve(n);
    unsigned written = fill(buffer_->text + buffer_->length, n);
    setLength(buffer_->length + written);
    return written;
  }
  // Drops the first count characters (all of them when count is larger),
  // keeping the buffer where it is unshared.
  void eraseFront(unsigned count);
  String& appendChar(char c);
  String& appendInt(int value);
  String& appendFloat(float value);
  String& appendDouble(double value);
  String& appendVec3(const Vec3<float>& v);
  String& appendDouble3(const double* xyz);
  // 16 lower-case hex digits of the value sign-extended to 64 bits.
  String& appendHex(std::int32_t value);
  String operator+(const String& other) const;

  // Read access without unsharing.
  const char& at(unsigned i) const;
  // Writable access; a shared buffer is first copied (same capacity).
  char& operator[](unsigned i);

  bool operator==(const char* text) const;
  bool operator!=(const char* text) const { return !(*this == text); }
  bool equals(const String& other) const;
  bool operator==(const String& other) const { return equals(other); }

  String toLower() const;
  String toUpper() const;

  // count characters from start (fewer at the end of the text); the default
  // count means to the end. A start beyond the length throws.
  String substring(int start, unsigned count = INT_MAX) const;
  // Characters first to last inclusive; last = -1 means to the end.
  String slice(int first, int last) const;
  // The first pos characters, then insert, then the text after pos + count.
  String replaced(int pos, int count, String insert) const;
  void eraseChar(int pos);
  // A new String without the count characters at pos.
  String erasedCopy(int pos, int count) const { return replaced(pos, count, String()); }
  // A position at or beyond the length appends the character.
  void insertChar(int pos, char c);
  // Position of the first occurrence of pattern at or after start, or -1.
  int findFrom(String pattern, int start) const;

  // Writes the characters as the file's whole content, gzip-compressed while
  // output is compressed (the settings' saveGZipped), through a temporary file
  // renamed over the target: false, with the old file kept, on any failure.
  // Defined with the other whole-file operations in sceneio/file_text.cpp.
  bool writeToFile(const String& path) const;
  // The same, gzip-compressed exactly when gzip is set (an export's own switch).
  bool writeToFile(const String& path, bool gzip) const;

  int length() const { return buffer_ ? int(buffer_->length) : 0; }
  const char* text() const { return buffer_ ? buffer_->text : ""; }
  unsigned capacity() const { return buffer_ ? buffer_->capacity : 0; }
  // Number of Strings holding this buffer.
  unsigned shareCount() const { return buffer_ ? buffer_->references : 0; }

 private:
  struct Buffer {
    std::uint32_t references;
    std::uint32_t capacity;
    std::uint32_t length;
    char* text;
  };

  explicit String(Buffer* adopted);
  static String fromBytes(const char* bytes, unsigned n);
  static Buffer* newBuffer(std::uint64_t capacity);
  static void dropBuffer(Buffer* buffer);
  bool mustRenew(std::uint64_t needed) const;
  void setLength(std::uint32_t n) {
    buffer_->length = n;
    buffer_->text[n] = 0;
  }
  void appendBytes(const char* bytes, unsigned n, unsigned reserveCount);
  void appendNumber(double value, unsigned minimumReserve);
  String mappedCopy(char (*map)(char)) const;

  Buffer* buffer_ = nullptr;
};

// How scene text is written (editor state: the writers set it before they write).
struct SceneWriteState {
  int numberPrecision = 6;
  bool compactNumbers = true;  // ".5" rather than "0.5"
  // Values that were not finite numbers and so were written as 0, counted from
  // the start of the run; writers compare it around a field to log the field.
  int nonFiniteNumbersWritten = 0;
  // core/value_text.h.
  String listOpen = "[";
  String listClose = "]";
  String stringQuote = "\"";
  bool x3dXmlOutput = false;
  bool exportingVrmlX3d = false;
};
extern SceneWriteState g_sceneWrite;

// The members' design names.
inline auto& g_numberPrecision = g_sceneWrite.numberPrecision;
inline auto& g_compactNumbers = g_sceneWrite.compactNumbers;
inline auto& g_nonFiniteNumbersWritten = g_sceneWrite.nonFiniteNumbersWritten;
