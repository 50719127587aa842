// Loading whole scene files and scene texts.

#include "sceneio/load_scene.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/file_urls.h"
#include "core/multi_user_joined.h"
#include "core/node_type_registry.h"
#include "core/paint_modes.h"
#include "core/global_lists.h"
#include "core/read_budget.h"
#include "core/scene_tree_fields.h"
#include "core/scene_text.h"
#include "core/text_window.h"
#include "core/unsupported_operation.h"
#include "core/version.h"
#include "model/art.h"
#include "model/load_fixups.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/linking.h"
#include "nodes/node_lists.h"
#include "nodes/proto_nodes.h"
#include "sceneio/file_text.h"
#include "sceneio/read_node.h"


namespace {

int lineAt(const String& text, int pos) {
  int end = std::clamp(pos, 0, text.length());
  const int bracketOverLineFeed = reader().bracketOverLineFeed;
  int line = 1;
  for (int i = 0; i < end; ++i)
    if (text.text()[i] == '\n' || i == bracketOverLineFeed) ++line;
  return line;
}

// The word around pos, for messages.
String wordNear(const String& text, int pos) {
  int n = text.length();
  int start = std::clamp(pos, 0, n);
  while (start > 0 && isDefNameChar(static_cast<unsigned char>(text.text()[start - 1]))) --start;
  int end = start;
  while (end < n && end - start < 40 && isDefNameChar(static_cast<unsigned char>(text.text()[end]))) ++end;
  if (end == start && start < n && !isSceneSeparator(static_cast<unsigned char>(text.text()[start]))) ++end;
  return text.substring(start, unsigned(end - start));
}

bool isReadNode(const Node* node) {
  for (const Ptr<Node>& held : reader().nodesRead)
    if (held.get() == node) return true;
  return false;
}

String nodeTypeText(const Node* node) {
  if (!isReadNode(node)) return String("a node");
  int type = const_cast<Node*>(node)->typeId();
  if (type < 0 || type >= nodeTypeNames.count) return String("a node");
  return String("a ") + nodeTypeNames[unsigned(type)] + " node";
}

// What the exception in flight says about the text at pos.
String describeCurrentException(const String& text, int pos) {
  try {
    throw;
  } catch (const SceneReadError& error) {
    return error.message;
  } catch (String*) {
    return String("the text ends inside a statement");
  } catch (int) {
    return String("unknown word \"") + wordNear(text, pos) + "\"";
  } catch (Node* node) {
    return String("unexpected text \"") + wordNear(text, pos) + "\" in " + nodeTypeText(node);
  } catch (const NumberOutOfRange&) {
    return String("the number \"") + wordNear(text, pos) + "\" is out of range";
  } catch (const FieldTypeMismatch&) {
    return String("a ROUTE or IS joins fields of different types");
  } catch (M_<Properties>*) {
    return String("unknown field or event name \"") + wordNear(text, pos) + "\"";
  } catch (Properties*) {
    return String("bad field declaration near \"") + wordNear(text, pos) + "\"";
  } catch (DynamicMField*) {
    return String("bad interface declaration near \"") + wordNear(text, pos) + "\"";
  } catch (S_Route*) {
    return String("a ROUTE target lacks its '.' and event name");
  } catch (Field*) {
    return String("a field value cannot be read");
  } catch (const UnsupportedOperation&) {
    return String("\"") + wordNear(text, pos) + "\" cannot be read by this program";
  } catch (const std::bad_alloc&) {
    return String("the file needs more memory than is available");
  } catch (const ReadMemoryExceeded& exceeded) {
    return String("the file ") + readMemoryExceededText(exceeded) + "; reading stopped";
  } catch (...) {
    return String("the text cannot be read here");
  }
}

// Whether the fault lies where the text ends: at its end, or on the ']' the loader put behind a
// file's last statement.
bool faultAtEndOfText(const String& text, int pos) {
  int rest = pos;
  skipSceneWhitespace(text, rest);
  if (rest >= text.length()) return true;
  if (rest != text.length() - 1) return false;
  // Scene whitespace never skips the text's last byte: a blank there ends the text too, as does the
  // bracket the loader closed the text with.
  const unsigned char last = static_cast<unsigned char>(text.text()[rest]);
  return last <= 0x20 || (last == ']' && reader().loaderClosedTheText);
}

// The message names the source first when there is one: "source, line n: ...", else "line n: ...".
[[noreturn]] void throwLoadError(const String& source, const String& text, int pos) {
  String message = source;
  message += source.length() > 0 ? ", line " : "line ";
  const UnfinishedNode open = unfinishedNode();
  if (open.found && faultAtEndOfText(text, pos)) {
    message.appendInt(lineAt(text, open.start));
    message += ": the text ends inside ";
    message += open.what + " that begins on this line";
    throw SceneLoadError{message};
  }
  message.appendInt(lineAt(text, pos));
  message += ": ";
  message += describeCurrentException(text, pos);
  throw SceneLoadError{message};
}

// After the statements only blanks and comments may follow: anything else
// stands behind a ']' that closes a list never opened.
void requireEndOfStatements(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (pos < text.length() && !isSceneSeparator(static_cast<unsigned char>(text.text()[pos])))
    throw SceneReadError{String("a ']' closes a list that was never opened")};
}

std::string absolutePath(const String& path) {
  char* resolved = realpath(path.text(), nullptr);
  if (!resolved) return path.text();
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// A URL of an Inline as a file path, against the folder of the file being read.
bool urlToPath(const String& url, String& path) {
  return urlToFilePath(url, folderOfFileBeingRead(), path);
}

bool isBeingRead(const std::string& path) {
  for (const std::string& open : g_filesBeingRead)
    if (open == path) return true;
  return false;
}

class FileBeingRead {
 public:
  explicit FileBeingRead(const std::string& path) { g_filesBeingRead.push_back(path); }
  ~FileBeingRead() { g_filesBeingRead.pop_back(); }
  FileBeingRead(const FileBeingRead&) = delete;
  FileBeingRead& operator=(const FileBeingRead&) = delete;
};

// The reader state that a file read replaces, kept so that a failed read can
// put it back.
struct ReaderStateCopy {
  M_<Ptr<ProtoInterface>> types = nodeTypeTable;
  M_<String> names = nodeTypeNames;
  M_<String> containerFields = defaultContainerFields;
  M_<Ptr<ProtoDeclare>> protoDeclares = g_protoDeclares;
  M_<Ptr<Function>> functions = scriptFunctions;
  M_<Ptr<Function>> memberFunctions = scriptMemberFunctions;
  M_<Ptr<G_Variable>> variables = scriptVariables;

  void restore() const {
    resizeNodeTypeTable(builtInTypeCount);
    nodeTypeTable = types;
    nodeTypeNames = names;
    defaultContainerFields = containerFields;
    setProtoDeclareList(protoDeclares);
    scriptFunctions = functions;
    scriptMemberFunctions = memberFunctions;
    scriptVariables = variables;
  }
};

void loadFirstInlineUrl(Inline& node) {
  for (const String& url : node.url.value) {
    String path;
    if (!urlToPath(url, path)) continue;
    std::string absolute = absolutePath(path);
    if (isBeingRead(absolute)) {
      appendDebugLog(path + " includes itself through Inline; not loaded");
      continue;
    }
    if (int(g_filesBeingRead.size()) > maxInlineDepth) {
      appendDebugLog(path + ": Inline files nest too deeply; not loaded");
      return;
    }
    if (loadNodesFromFile(path, node.inlineNodes)) return;
  }
}

// An Inline's file is a read of its own; the including file's PROTO
// declarations come back afterwards.
void loadInline(Inline& node) {
  M_<Ptr<ProtoDeclare>> declarations = g_protoDeclares;
  loadFirstInlineUrl(node);
  setProtoDeclareList(declarations);
}

M_<Ptr<Node>>* childrenOf(Node* node) {
  if (auto* group = dynamic_cast<Progenitor*>(node)) return &group->childrenField->value;
  Field* children = findFieldByName(node, "children");
  if (!children || children->typeCode() != MFNode) return nullptr;
  return &static_cast<FD<Ptr<Node>, Multiple>*>(children)->value;
}

// A new scene that keeps the open scene's settings and view, with no children,
// no window state and version 0. Its colours are a new scene's: the file's own Background or
// stored colours set them, else it shows none of the open scene's.
Ptr<Scene> newSceneLike(Scene* open) {
  Ptr<Scene> scene = new Scene();
  if (!open) return scene;
  scene->copyFieldValuesQuiet(*open);
  takeNewSceneColours(*scene);
  // Released, not cut: the open scene's nodes must not outlive it in the slots past the end.
  scene->children.value.releaseStorage();
  scene->fieldOfView = open->fieldOfView;
  scene->viewScale = open->viewScale;
  scene->viewOrientation = open->viewOrientation;
  scene->viewCenter = open->viewCenter;
  return scene;
}

// The models of the scene just read are decoded and rebuilt before it is opened: a value that does
// not fit fails the load with the file named. The fix-ups and what the scene tree keeps per listed
// node come out of the read's memory budget; a tree of more rows than it can number is refused.
bool fixUpSceneAfterLoad(const String& path, Scene& scene, String& error) {
  try {
    updateSceneAfterLoad(scene);
    const SceneTreeCount tree = countSceneTreeRows(scene);
    if (tree.rows > kMostSceneTreeRows) {
      error = path + ": its scene tree would list more rows than it can number; it was not opened";
      return false;
    }
    checkReadMemoryFor(tree.nodes * kSceneTreeBytesPerNode + tree.rows * kSceneTreeBytesPerRow);
    return true;
  } catch (const ModelError& failure) {
    error = path + ": " + failure.message;
  } catch (const std::bad_alloc&) {
    error = path + ": the file needs more memory than is available";
  } catch (const ReadMemoryExceeded& exceeded) {
    error = path + " " + readMemoryExceededText(exceeded) + "; it was not opened";
  } catch (...) {
    error = path + ": its models cannot be rebuilt from what it holds";
  }
  return false;
}

}  // namespace

void takeNewSceneColours(Scene& scene) {
  const Scene fresh;
  scene.backgroundColor.value = fresh.backgroundColor.value;
  scene.scene3DFontColor.value = fresh.scene3DFontColor.value;
}

bool checkSceneHeader(const String& text, int& pos, float* version) {
  const char* s = text.text();
  int n = text.length();
  bool accepted = false;
  if (n >= 5 && std::memcmp(s, "#QLTX", 5) == 0) {
    int p = 5;
    skipSceneWhitespace(text, p);
    if (p < n && s[p] == 'V') {
      ++p;
      skipSceneWhitespace(text, p);
      if (version) *version = textToFloat(s + p);
      accepted = true;
    }
  } else {
    accepted = (n >= 15 && std::memcmp(s, "#VRML V2.0 utf8", 15) == 0) ||
               (n >= 14 && std::memcmp(s, "#X3D V3.0 utf8", 14) == 0);
  }
  if (!accepted) return false;
  const char* lineFeed = static_cast<const char*>(std::memchr(s, '\n', size_t(n)));
  pos = lineFeed ? int(lineFeed - s) : n;
  return true;
}

namespace {

// The line of a fault and the text around it are known only when the file is
// held whole: a fault found in a window that is not is looked for again.
void requireWholeText(const TextWindow& window) {
  if (window.slid() || !window.readToEnd()) throw TextWindowOverrun{};
}

// The file's statements into target, read in windows, or in one when whole is
// set. False when the file cannot be opened, is empty or has no accepted
// header (the reason in error when given); a fault in its text throws
// SceneLoadError. TextWindowOverrun: the file must be read again whole.
bool readStatementsOfFile(const String& path, M_<Ptr<Node>>& target, String* error, bool whole) {
  auto fail = [&](const String& reason) {
    if (error) *error = path + " " + reason;
    return false;
  };
  target.resize(0);
  g_commentBackgroundColor = Color3f{1, 1, 1};
  g_protoDeclares.resize(0);

  ReaderContext& context = reader();
  String& text = context.text;
  ReadMemoryScope memory;
  FileTextSource source(path);
  if (!source.opened()) {
    appendDebugLog(String("Failed to open ") + path + ": it " + source.notOpenedReason());
    return fail(source.notOpenedReason());
  }
  TextWindow window(text, source, whole);
  if (text.length() == 0) {
    appendDebugLog(path + " is empty!");
    return fail("is empty");
  }
  int pos = 0;
  float version = 0;
  bool versioned = std::memcmp(text.text(), "#QLTX", std::min(5, text.length())) == 0;
  if (!checkSceneHeader(text, pos, &version))
    return fail(
        "is no scene file: its first line is not \"#VRML V2.0 utf8\", \"#X3D V3.0 utf8\" or \"#QLTX V\"");
  Scene* scene = context.sceneOfFile ? context.sceneOfFile : currentScene.get();
  if (versioned && scene) {
    scene->version.set(version);
    context.sceneBeingRead = scene;
  }

  try {
    skipHashCommentLines(text, pos);
    pos = std::max(pos - 1, 0);
    window.requireRoomAt(pos);
    if (pos >= text.length() - 1) {
      // The header line alone.
      text.appendChar(' ');
      pos = text.length() - 1;
    }
    context.bracketOverLineFeed = text.text()[pos] == '\n' ? pos : -1;
    text[unsigned(pos)] = '[';
    window.appendAtEnd("]");
    context.loaderClosedTheText = true;
    readNodeList(target, text, pos);
    requireEndOfStatements(text, pos);
    // The last ']' stands only behind the file's end: a list that ended
    // before it ended at a window's end.
    if (!window.readToEnd()) throw TextWindowOverrun{};
  } catch (const TextWindowOverrun&) {
    throw;
  } catch (const TextWindowTooLarge&) {
    throw;
  } catch (const DamagedFile&) {
    throw;
  } catch (const SceneLoadError&) {
    requireWholeText(window);
    throw;
  } catch (const ReadMemoryExceeded&) {
    // Reading the file again whole would only meet the budget again.
    throwLoadError(path, text, pos);
  } catch (...) {
    requireWholeText(window);
    throwLoadError(path, text, pos);
  }
  return true;
}

// What a file read takes over from the read it is part of (an Inline's file from the file that
// includes it, a file from the scene load): which scene is being read and which one a "#QLTX"
// header sets. A read outside any other takes nothing.
struct ReadOrigin {
  Scene* sceneBeingRead = nullptr;
  Scene* sceneOfFile = nullptr;
  // An Inline's file is read while the file that includes it is.
  bool insideAnotherFile = !g_filesBeingRead.empty();

  static ReadOrigin ofNestedRead() {
    if (!ReadScope::active()) return {};
    return {reader().sceneBeingRead, reader().sceneOfFile};
  }
  void startRead(ReadScope& scope) const {
    scope.context() = ReaderContext{};
    scope.context().sceneBeingRead = sceneBeingRead;
    scope.context().sceneOfFile = sceneOfFile;
    scope.context().insideAnotherFile = insideAnotherFile;
  }
};

}  // namespace

bool loadNodesFromFile(const String& path, M_<Ptr<Node>>& target, String* error) {
  const ReadOrigin origin = ReadOrigin::ofNestedRead();
  FileBeingRead reading(absolutePath(path));
  ReaderStateCopy before;
  ReadScope scope;
  bool read = false;
  String reason;
  const bool fileRead = readingFileText(reason, [&] {
    try {
      origin.startRead(scope);
      read = readStatementsOfFile(path, target, error, false);
    } catch (const TextWindowOverrun&) {
      before.restore();
      origin.startRead(scope);
      read = readStatementsOfFile(path, target, error, true);
    }
  });
  if (!fileRead) {
    appendDebugLog(String("Failed to open ") + path);
    if (error) *error = path + " " + reason;
    target.resize(0);
    return false;
  }
  if (!read) return false;
  if (scope.context().inlineRead) loadInlines(target);
  return true;
}

namespace {

// Reads nodes into a new scene and makes it the open one when the read succeeded; otherwise the
// reader state is put back and the open scene stays.
// source names what was read in messages (the file's path).
template <class ReadNodes>
bool replaceOpenScene(const String& source, String& error, ReadNodes readNodes) {
  // One budget for the whole open: the read, the fix-ups and the scene tree's rows.
  std::optional<ReadMemoryScope> memory;
  memory.emplace();
  ReaderStateCopy saved;
  forgetSceneProtoTypes();
  resizeScriptFunctionList(0);
  resizeScriptMemberFunctionList(0);
  resizeScriptVariableList(0);
  Ptr<Scene> scene = newSceneLike(currentScene);
  scene->wOpen.value.resize(0);
  scene->wPos.value.resize(0);
  scene->wSize.value.resize(0);
  scene->version.set(0);
  bool loaded = false;
  try {
    ReadScope reading;
    reading.context().sceneOfFile = scene;
    loaded = readNodes(scene->children.value);
  } catch (const SceneLoadError& failure) {
    error = failure.message;
  } catch (const std::bad_alloc&) {
    error = "the file needs more memory than is available";
  }
  if (!loaded) {
    saved.restore();
    return false;
  }
  M_<Ptr<Node>>& children = scene->children.value;
  Ptr<Scene> inner = children.count > 0 ? dynamic_cast<Scene*>(children[0].get()) : nullptr;
  Ptr<Scene> opened = inner ? inner : scene;
  const float versionAsRead = opened->version.value;
  if (!fixUpSceneAfterLoad(source, *opened, error)) {
    saved.restore();
    return false;
  }
  memory.reset();
  error = String();
  // The painting modes belong to the scene that was open.
  clearPaletteFaceFlags();
  if (inner) inner->mode.value &= ~(kCageFacesAsMeshModeBit | kHideMeshModeBit);
  currentScene = opened;
  g_versionOfLoadedFile = versionAsRead;
  releaseCompiledWords(saved.functions);
  releaseCompiledWords(saved.memberFunctions);
  compileSceneScripts();
  return true;
}

}  // namespace

namespace {

// A cut list keeps its slots past the count: they are emptied, so that what they held goes with
// the scene that had it rather than when a later read overwrites them.
template <class T>
void emptySlotsPastCount(M_<T>& list) {
  for (unsigned i = unsigned(list.count); i < list.capacity; ++i) list.data[i] = T{};
}

}  // namespace

void forgetSceneProtoTypes() {
  resizeNodeTypeTable(builtInTypeCount);
  emptySlotsPastCount(nodeTypeTable);
  emptySlotsPastCount(nodeTypeNames);
  emptySlotsPastCount(defaultContainerFields);
  g_protoDeclares.releaseStorage();
}

bool loadSceneFile(const String& path, String& error) {
  const bool loaded = replaceOpenScene(path, error, [&](M_<Ptr<Node>>& target) {
    try {
      return loadNodesFromFile(path, target, &error);
    } catch (const std::bad_alloc&) {
      throw SceneLoadError{path + ": the file needs more memory than is available"};
    }
  });
  if (loaded) g_walkMode = false;
  return loaded;
}

bool loadSceneText(const String& text, String& error) {
  int pos = 0;
  if (!checkSceneHeader(text, pos)) {
    error = "the text is not a scene: its first line is not a scene header";
    return false;
  }
  return replaceOpenScene(String("text"), error, [&](M_<Ptr<Node>>& target) {
    parseSceneTextInto(text, target);
    return true;
  });
}

bool loadSceneFile(const String& path) {
  String error;
  if (loadSceneFile(path, error)) return true;
  appendDebugLog(error);
  return false;
}

Ptr<Scene> parseSceneText(const String& text) {
  return parseSceneText(text, String("text"));
}

Ptr<Scene> parseSceneText(const String& text, const String& source) {
  g_commentBackgroundColor = Color3f{1, 1, 1};
  Ptr<Scene> scene = new Scene();
  scene->version.value = kProgramVersion;
  // A read of its own, also inside another: the text's scene and model are the
  // reader's only while it reads, as the caller may drop what it gets back.
  ReadScope reading(scene);
  reading.context().sceneOfFile = scene;
  ReadMemoryScope memory;
  countTextReadForBudget(std::uint64_t(text.length()));
  int pos = 0;
  try {
    readNodeStatements(scene->children.value, text, pos, true);
    requireEndOfStatements(text, pos);
  } catch (...) {
    throwLoadError(source, text, pos);
  }
  // A read without Inline nodes leaves its nodes as they are: they are not walked again.
  if (reading.context().inlineRead) loadInlines(scene->children.value);
  M_<Ptr<Node>>& children = scene->children.value;
  if (children.count > 0)
    if (auto* inner = dynamic_cast<Scene*>(children[0].get())) return inner;
  return scene;
}

void parseSceneTextInto(const String& text, M_<Ptr<Node>>& target) {
  Ptr<Scene> scene = parseSceneText(text);
  for (const Ptr<Node>& node : scene->children.value) target.append(node);
}

void loadInlines(M_<Ptr<Node>>& list) {
  for (int i = 0; i < list.count; ++i) {
    Node* node = list[unsigned(i)];
    if (!node) continue;
    if (auto* inlined = dynamic_cast<Inline*>(node)) {
      if (inlined->inlineNodes.count == 0) loadInline(*inlined);
    } else if (M_<Ptr<Node>>* children = childrenOf(node)) {
      loadInlines(*children);
    }
  }
}
