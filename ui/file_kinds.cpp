/*
 * Tells from the end of a name which kind of file it is, and orders a list of File nodes in place.
 * The kind filters share one length test and one case-blind suffix test, and keep no state between
 * calls. Both sorts run the same bubble sort and differ only in the comparison they hand it.
 */
#include "ui/file_kinds.h"

#include <cstring>

#include "ui/file_node.h"

namespace {

// A bare four-character ending such as ".png" is left out, while ".qltx" alone has five characters
// and passes.
constexpr std::size_t kShortestListedName = 5;

char foldUpper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool listable(const char* name) {
  return std::strlen(name) >= kShortestListedName;
}

// Whether a must come after b by name; a prefix never moves.
bool namesOutOfOrder(const String& a, const String& b) {
  const int shorter = a.length() < b.length() ? a.length() : b.length();
  for (int i = 0; i < shorter; ++i) {
    // The cast gives the same order whether plain char is signed or not: byte 0xC3 counts as -61
    // and comes before 'A' (65).
    const auto ca = static_cast<signed char>(foldUpper(a.text()[i]));
    const auto cb = static_cast<signed char>(foldUpper(b.text()[i]));
    if (ca != cb) return ca > cb;
  }
  return false;
}

// The cast is unchecked, so the lists to sort must hold File nodes only.
const File& asFile(const Ptr<Node>& node) {
  return static_cast<const File&>(*node);
}

// A bubble sort: a pair is swapped only when it is out of order, so equal entries keep their order.
template <class OutOfOrder>
void bubbleSort(M_<Ptr<Node>>& files, OutOfOrder outOfOrder) {
  // Ends after a pass without a swap, so outOfOrder must answer false for equal entries or they
  // would swap forever.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < files.count; ++i) {
      const File& a = asFile(files.data[i]);
      const File& b = asFile(files.data[i + 1]);
      const bool folderAfterFile = a.isFile && !b.isFile;
      // A folder behind a file swaps whatever the comparison says; a file behind a folder stays.
      // outOfOrder decides only between two files or two folders.
      if (!folderAfterFile && (a.isFile != b.isFile || !outOfOrder(a, b))) continue;
      Ptr<Node> held = files.data[i];
      files.data[i] = files.data[i + 1];
      files.data[i + 1] = held;
      swapped = true;
    }
  }
}

}  // namespace

bool nameEndsWith(const char* name, const char* extension) {
  const std::size_t n = std::strlen(name), e = std::strlen(extension);
  // Without this, n - e would wrap around, as both are unsigned.
  if (e > n) return false;
  for (std::size_t i = 0; i < e; ++i)
    if (foldUpper(name[n - e + i]) != foldUpper(extension[i])) return false;
  return true;
}

std::uint8_t vrmlFileKind(const char* name) {
  if (!listable(name)) return notListed;
  // Only the end is compared, so "a.wrl.gz" needs its own entry; ".wrl" does not match it.
  for (const char* extension : {".wrl", ".wrz", ".wrl.gz", ".x3dv", ".x3dvz", ".x3dv.gz"})
    if (nameEndsWith(name, extension)) return vrmlFile;
  return notListed;
}

std::uint8_t modelFileKind(const char* name) {
  if (!listable(name)) return notListed;
  if (nameEndsWith(name, ".bvh")) return bvhFile;
  if (nameEndsWith(name, ".qltx")) return modelFile;
  return vrmlFileKind(name);
}

std::uint8_t waveFileKind(const char* name) {
  return listable(name) && nameEndsWith(name, ".wav") ? waveFile : notListed;
}

std::uint8_t pngFileKind(const char* name) {
  return listable(name) && nameEndsWith(name, ".png") ? pngFile : notListed;
}

std::uint8_t bvhFileKind(const char* name) {
  return listable(name) && nameEndsWith(name, ".bvh") ? bvhFile : notListed;
}

std::uint8_t qltxOnlyKind(const char* name) {
  return listable(name) && nameEndsWith(name, ".qltx") ? modelFile : notListed;
}

void sortFilesByName(M_<Ptr<Node>>& files) {
  bubbleSort(files, [](const File& a, const File& b) { return namesOutOfOrder(a.name, b.name); });
}

void sortFilesByDate(M_<Ptr<Node>>& files) {
  bubbleSort(files, [](const File& a, const File& b) { return a.lastWriteTime > b.lastWriteTime; });
}
