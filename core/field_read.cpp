// Reading field values from scene text, and the list operations that read text
// into a list or lengthen it.
//
// A value is stored directly, without Field::set, so no on-set hook runs while
// a node's fields are read; parseAppend and duplicateLast run it once each.
// Single fields refuse the list operations by throwing themselves; image
// fields have no text form.

#include <type_traits>

#include "core/field.h"
#include "core/layer_operations.h"
#include "core/list_text.h"
#include "core/node.h"
#include "core/scene_text.h"
#include "core/text_window.h"

namespace {

// Nodes read from a value outside any read of nodes (a value typed in the
// editor) are a read of their own, in today's format: nothing of that read
// outlives the value. Inside a node being read the value is part of its read.
// The scene reader keeps the reads (sceneio/scene_text_operations.cpp).
class NodeValueRead {
 public:
  explicit NodeValueRead(bool readsNodes)
      : read_(readsNodes ? layerOperation(g_layerOperations.beginNodeValueRead)() : nullptr) {}
  ~NodeValueRead() {
    if (read_) g_layerOperations.endNodeValueRead(read_);
  }
  NodeValueRead(const NodeValueRead&) = delete;
  NodeValueRead& operator=(const NodeValueRead&) = delete;

 private:
  void* read_;
};

Node* readNode(const String& text, int& pos) {
  return layerOperation(g_layerOperations.readNode)(text, pos);
}

void readRouteStatement(const String& text, int& pos) {
  layerOperation(g_layerOperations.readRouteStatement)(text, pos);
}

void readNodeStatements(M_<Ptr<Node>>& target, const String& text, int& pos, bool bracketed) {
  layerOperation(g_layerOperations.readNodeStatements)(target, text, pos, bracketed);
}

template <class T>
constexpr bool holdsNodes = std::is_same_v<T, Ptr<Node>>;

template <class T, class K>
[[noreturn]] void refuse(const FD<T, K>& field) {
  throw const_cast<FD<T, K>*>(&field);
}

[[noreturn]] void throwText(const String& text) {
  throw const_cast<String*>(&text);
}

char charAt(const String& text, int pos) {
  return text.text()[pos];
}

// A lower-case word of the script language: taken when no letter, digit or '_'
// follows it.
bool matchKeyword(const String& text, int& pos, const char* word) {
  int end = pos;
  skipIdentifierChars(text, end);
  int k = int(std::char_traits<char>::length(word));
  if (end - pos != k || std::char_traits<char>::compare(text.text() + pos, word, size_t(k)) != 0)
    return false;
  pos = end;
  return true;
}

// The single boolean also takes the lower-case words.
void readSingle(const String& text, int& pos, bool& dest) {
  skipSceneWhitespace(text, pos);
  if (acceptKeyword(text, pos, "TRUE") || matchKeyword(text, pos, "true")) {
    dest = true;
  } else if (acceptKeyword(text, pos, "FALSE") || matchKeyword(text, pos, "false")) {
    dest = false;
  } else {
    throw 0;
  }
}

void readSingle(const String& text, int& pos, Color3f& dest) {
  readSceneVec3(text, pos, dest);
}
void readSingle(const String& text, int& pos, float& dest) {
  dest = readSceneFloat(text, pos);
}
void readSingle(const String& text, int& pos, int& dest) {
  dest = readSceneInt32(text, pos);
}
void readSingle(const String& text, int& pos, Rotation& dest) {
  readSceneRotation(text, pos, dest);
}
void readSingle(const String& text, int& pos, String& dest) {
  readSceneString(text, pos, dest);
}
void readSingle(const String& text, int& pos, double& dest) {
  dest = readSceneDouble(text, pos);
}
void readSingle(const String& text, int& pos, Vec2<float>& dest) {
  readSceneVec2(text, pos, dest);
}
void readSingle(const String& text, int& pos, Vec3<float>& dest) {
  readSceneVec3(text, pos, dest);
}
void readSingle(const String& text, int& pos, Ptr<Node>& dest) {
  dest = readNode(text, pos);
}

// Node lists: nodes and ROUTE statements, one alone or a bracketed run. The
// nodes read follow those the list already holds; "NULL" appends an empty entry.
void parseNodeList(M_<Ptr<Node>>& list, const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (pos >= text.length()) throwText(text);
  bool bracketed = charAt(text, pos) == '[';
  if (bracketed) ++pos;
  // Directives such as "collapse" before the first node take effect.
  skipHashCommentLines(text, pos);
  if (pos >= text.length()) throwText(text);
  for (;;) {
    if (charAt(text, pos) == ']') {
      if (bracketed) ++pos;
      return;
    }
    slideTextWindow(text, pos);
    long long before = textOffset(text, pos);
    if (acceptKeyword(text, pos, "ROUTE")) {
      readRouteStatement(text, pos);
    } else {
      list.append(readNode(text, pos));
    }
    skipSceneWhitespace(text, pos);
    if (!bracketed) return;
    if (pos >= text.length() || textOffset(text, pos) == before) throwText(text);
  }
}

// Node statements into dest: a bracketed run, or one statement.
void readNodeStatementList(M_<Ptr<Node>>& dest, const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (pos >= text.length()) throwText(text);
  bool bracketed = charAt(text, pos) == '[';
  if (bracketed) ++pos;
  skipSceneWhitespace(text, pos);
  readNodeStatements(dest, text, pos, bracketed);
}

// The count of the text's node value: one character (the opening quote of an
// attribute text) passed over, then an optional '[' and the statements.
int countNodeStatements(const String& text, int pos) {
  skipSceneWhitespace(text, pos);
  ++pos;
  M_<Ptr<Node>> scratch;
  readNodeStatementList(scratch, text, pos);
  return scratch.count;
}

// The elements of a list text from position 0, for parseAppend.
template <class T>
M_<T> readListFromStart(const String& text) {
  M_<T> scratch;
  int pos = 0;
  if constexpr (std::is_same_v<T, Ptr<Node>>) {
    readNodeStatementList(scratch, text, pos);
  } else {
    parseListText(scratch, text, pos);
  }
  return scratch;
}

template <class T, class K>
constexpr bool isImage = std::is_same_v<T, Image>;

template <class T, class K>
constexpr bool isSingle = std::is_same_v<K, Single>;

}  // namespace

template <class T, class K>
void FieldReader<T, K>::parseValue(FD<T, K>& field, const String& text, int& pos) {
  const NodeValueRead read(holdsNodes<T>);
  if constexpr (isImage<T, K>) {
    throw UnsupportedOperation{};
  } else if constexpr (isSingle<T, K>) {
    // Read aside, so a failed read leaves the value as it was.
    T value{};
    readSingle(text, pos, value);
    field.value = value;
  } else if constexpr (std::is_same_v<T, Ptr<Node>>) {
    parseNodeList(field.value, text, pos);
  } else {
    if constexpr (std::is_same_v<T, int>) field.value.resize(0);
    parseListText(field.value, text, pos);
  }
}

template <class T, class K>
int FieldReader<T, K>::skipValue(FD<T, K>& field, const String& text, int pos) {
  if constexpr (isSingle<T, K> || isImage<T, K> || std::is_same_v<T, double>) {
    refuse(field);
  } else {
    if constexpr (holdsNodes<T>) {
      const NodeValueRead read(true);
      return countNodeStatements(text, pos);
    } else {
      M_<T> scratch;
      skipSceneWhitespace(text, pos);
      ++pos;
      parseListText(scratch, text, pos);
      return scratch.count;
    }
  }
}

template <class T, class K>
void FieldReader<T, K>::parseAppend(FD<T, K>& field, const String& text) {
  if constexpr (isSingle<T, K> || isImage<T, K> || std::is_same_v<T, double>) {
    refuse(field);
  } else {
    const NodeValueRead read(holdsNodes<T>);
    field.value.appendArray(readListFromStart<T>(text));
    field.set(field.value);
  }
}

template <class T, class K>
void FieldReader<T, K>::duplicateLast(FD<T, K>& field) {
  if constexpr (isSingle<T, K> || isImage<T, K>) {
    refuse(field);
  } else {
    if (field.value.count == 0) throw &field.value;
    field.value.append(field.value.data[field.value.count - 1]);
    field.set(field.value);
  }
}

template <class T, class K>
void FieldReader<T, K>::setLength(FD<T, K>& field, int n) {
  if constexpr (isSingle<T, K>) {
    refuse(field);
  } else {
    field.value.resize(n);
  }
}

template <class T, class K>
int FieldReader<T, K>::length(const FD<T, K>& field) {
  if constexpr (isSingle<T, K>) {
    refuse(field);
  } else {
    return field.value.count;
  }
}

#define QUILTEX_DEFINE_READERS_OF(T)      \
  template struct FieldReader<T, Single>; \
  template struct FieldReader<T, Multiple>;
FOR_EACH_FIELD_VALUE_TYPE(QUILTEX_DEFINE_READERS_OF)
#undef QUILTEX_DEFINE_READERS_OF
