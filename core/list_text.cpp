#include "core/list_text.h"

#include <cstdint>
#include <new>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/editor_state.h"
#include "core/scene_text.h"
#include "core/text_window.h"
#include "platform/memory_advice.h"

namespace {

void readElement(const String& text, int& pos, bool& dest) {
  dest = readSceneBool(text, pos);
}
void readElement(const String& text, int& pos, int& dest) {
  dest = readSceneInt32(text, pos);
}
void readElement(const String& text, int& pos, float& dest) {
  dest = readSceneFloat(text, pos);
}
void readElement(const String& text, int& pos, double& dest) {
  dest = readSceneDouble(text, pos);
}
void readElement(const String& text, int& pos, Color3f& dest) {
  readSceneVec3(text, pos, dest);
}
void readElement(const String& text, int& pos, Vec3<float>& dest) {
  readSceneVec3(text, pos, dest);
}
void readElement(const String& text, int& pos, Rotation& dest) {
  readSceneRotation(text, pos, dest);
}
void readElement(const String& text, int& pos, Vec2<float>& dest) {
  readSceneVec2(text, pos, dest);
}
void readElement(const String& text, int& pos, String& dest) {
  readSceneString(text, pos, dest);
}

// How many words the counting pass skips for one element; a number reader
// consumes exactly its word, so skipping words passes over what the filling
// pass reads. Zero: the counting pass reads the element itself (integers,
// whose hex form ends at the digits, and quoted strings).
template <class T>
constexpr int wordsPerElement = 0;
template <>
constexpr int wordsPerElement<bool> = 1;
template <>
constexpr int wordsPerElement<float> = 1;
template <>
constexpr int wordsPerElement<double> = 1;
template <>
constexpr int wordsPerElement<Vec2<float>> = 2;
template <>
constexpr int wordsPerElement<Vec3<float>> = 3;
template <>
constexpr int wordsPerElement<Color3f> = 3;
template <>
constexpr int wordsPerElement<Rotation> = 4;

template <class T>
void passElement(const String& text, int& pos) {
  if constexpr (wordsPerElement<T> == 0) {
    T scratch;
    readElement(text, pos, scratch);
  } else {
    for (int i = 0; i < wordsPerElement<T>; ++i) {
      skipSceneWhitespace(text, pos);
      skipNameChars(text, pos);
    }
  }
}

[[noreturn]] void throwText(const String& text) {
  throw const_cast<String*>(&text);
}

char charAt(const String& text, int pos) {
  return text.text()[pos];
}

// The number of elements before the ']' of a bracketed list whose first
// element starts at pos.
template <class T>
int countElements(const String& text, int pos) {
  int n = text.length();
  int count = 0;
  for (;; ++count) {
    if (pos >= n) throwText(text);
    if (charAt(text, pos) == ']') return count;
    int before = pos;
    passElement<T>(text, pos);
    skipSceneWhitespace(text, pos);
    if (pos == before) throwText(text);
  }
}

// Number elements advance exactly as the counting pass does and throw nothing
// but the text, so one pass reads them with the same results and failures.
template <class T>
constexpr bool readInOnePass = !std::is_same_v<T, bool> && !std::is_same_v<T, String>;

// The elements of the list being read, kept from list to list so that their
// pages stay mapped; a run beyond this many bytes is let go after its list.
constexpr size_t kKeptRunBytes = 4u << 20;

// One run per element type read in one pass.
struct ElementRuns {
  std::tuple<std::vector<int>, std::vector<float>, std::vector<double>, std::vector<Vec2<float>>,
             std::vector<Vec3<float>>, std::vector<Color3f>, std::vector<Rotation>>
      runs;
};
ElementRuns g_elementRuns;
EDITOR_STATE(g_elementRuns)

template <class T>
std::vector<T>& elementRun() {
  return std::get<std::vector<T>>(g_elementRuns.runs);
}

// dest = n elements, exactly as the copy assignment of an array sized by
// resize(n) leaves it: storage of 2n slots when dest holds less, else its own.
template <class T>
void assignElements(M_<T>& dest, const T* elements, size_t n) {
  if (n == 0) {
    dest.count = 0;
    return;
  }
  const std::uint64_t slots = 2 * std::uint64_t(n);
  if (slots * sizeof(T) > UINT32_MAX) throw std::bad_alloc();
  if (dest.capacity < slots) {
    T* fresh = M_<T>::newStorage(unsigned(slots));
    prepareForWriting(fresh, n * sizeof(T));
    M_<T>::freeStorage(dest.data);
    dest.data = fresh;
    dest.capacity = unsigned(slots);
  }
  dest.count = int(n);
  std::copy(elements, elements + n, dest.data);
}

// From the first element of a bracketed list to behind its ']'.
template <class T>
void readBracketedInOnePass(M_<T>& dest, const String& text, int& pos) {
  std::vector<T>& run = elementRun<T>();
  run.clear();
  for (;;) {
    slideTextWindow(text, pos);
    if (pos >= text.length()) throwText(text);
    if (charAt(text, pos) == ']') break;
    const int before = pos;
    run.emplace_back();
    readElement(text, pos, run.back());
    skipSceneWhitespace(text, pos);
    if (pos == before) throwText(text);
  }
  assignElements(dest, run.data(), run.size());
  if (run.capacity() * sizeof(T) > kKeptRunBytes) std::vector<T>().swap(run);
  ++pos;
}

template <class T>
void parseList(M_<T>& dest, const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (pos >= text.length()) throwText(text);
  M_<T> scratch;
  if (charAt(text, pos) != '[') {
    T element;
    readElement(text, pos, element);
    scratch.append(element);
    dest = scratch;
    return;
  }
  ++pos;
  skipSceneWhitespace(text, pos);
  if constexpr (readInOnePass<T>) {
    readBracketedInOnePass(dest, text, pos);
  } else {
    scratch.resize(countElements<T>(text, pos));
    for (T& element : scratch) {
      readElement(text, pos, element);
      skipSceneWhitespace(text, pos);
    }
    dest = scratch;
    ++pos;
  }
}

}  // namespace

void parseListText(M_<bool>& dest, const String& text, int& pos) {
  parseList(dest, text, pos);
}
void parseListText(M_<int>& dest, const String& text, int& pos) {
  parseList(dest, text, pos);
}
void parseListText(M_<float>& dest, const String& text, int& pos) {
  parseList(dest, text, pos);
}
void parseListText(M_<double>& dest, const String& text, int& pos) {
  parseList(dest, text, pos);
}
void parseListText(M_<Color3f>& dest, const String& text, int& pos) {
  parseList(dest, text, pos);
}
void parseListText(M_<Vec3<float>>& dest, const String& text, int& pos) {
  parseList(dest, text, pos);
}
void parseListText(M_<Rotation>& dest, const String& text, int& pos) {
  parseList(dest, text, pos);
}
void parseListText(M_<Vec2<float>>& dest, const String& text, int& pos) {
  parseList(dest, text, pos);
}
void parseListText(M_<String>& dest, const String& text, int& pos) {
  parseList(dest, text, pos);
}
