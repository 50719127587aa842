#pragma once

// What one read of scene text knows while it reads: the text, the nodes read
// and their DEF names, the scene and model being read, the PROTO being
// declared, the nodes still open and the PROTO bodies' own names.
//
// A read owns its context for as long as it runs (a ReadScope) and nothing of
// it outlives the read: an Inline file is a read of its own inside the
// including one, and the including read's context is back when it ends, also
// when it failed.

#include <string>
#include <unordered_map>
#include <vector>

#include "core/array.h"
#include "core/node.h"
#include "core/ptr.h"
#include "core/scene.h"
#include "core/string.h"
#include "sceneio/name_table.h"

class ProtoDeclare;

// The innermost node that a failed read left open, and where its statement began.
struct UnfinishedNode {
  bool found = false;
  String what;    // "a Shape node", "PROTO Leg"
  int start = 0;  // in the text read
};

struct OpenNode {
  Node* node;
  int start;  // where its statement begins in the text
};

struct ReaderContext {
  // The text being read (a window of it for a file read in windows), with the
  // brackets a file loader adds.
  String text;
  // Every node read, holding it until the read hands it over; USE and ROUTE
  // look names up in defNames, which holds the named ones, the last of a name
  // winning (null: the name stands for no node).
  M_<Ptr<Node>> nodesRead;
  NameTable<Node*> defNames;
  // Its version steers the defaults of older files.
  Scene* sceneBeingRead = nullptr;
  // The version read without a scene being read.
  float versionWithoutScene = 0;
  // The model node read last: parts and VertexBank morphers read after it
  // belong to it.
  Node* currentModel = nullptr;
  // The PROTO declaration most recently started; IS binds against its interface.
  ProtoDeclare* currentProtoDeclare = nullptr;
  std::vector<OpenNode> nodesInProgress;
  UnfinishedNode unfinished;
  // The names of the PROTOs that each PROTO body being read declares, innermost last.
  std::vector<std::unordered_map<std::string, int>> protoBodyScopes;
  // A name defined inside a PROTO body stands for its node only until the body ends: each such
  // definition notes what the name stood for before (null: nothing), and the end of the body
  // puts those back, newest first.
  std::vector<std::pair<std::string, Node*>> namesBeforeBodyDefinitions;
  std::vector<size_t> bodyDefinitionMarks;
  // The type ids of the PROTOs this read declares outside any body: its own names come before
  // the types that earlier reads left in the type table.
  NameTable<int> protoTypesOfRead;
  // Set while an Inline's file is read: its PROTO types are its own and no later read falls back
  // on them.
  bool insideAnotherFile = false;
  // The scene whose version a "#QLTX" header sets: the one being loaded.
  Scene* sceneOfFile = nullptr;
  // Where a file loader put its '[' over a line feed (-1 when it did not), so
  // that line numbers still count that line.
  int bracketOverLineFeed = -1;
  // Whether the text ends in a ']' that a file loader put there.
  bool loaderClosedTheText = false;
  // An Inline node was read: the files of the read's Inline nodes are loaded when it ends.
  bool inlineRead = false;

  double version() const {
    return sceneBeingRead ? double(sceneBeingRead->version.value) : double(versionWithoutScene);
  }
};

// The context of the innermost read in progress. Outside any read: an empty
// context that holds nothing for long (nodes read there without a ReadScope
// are the caller's to take at once).
ReaderContext& reader();

// One read: a new context for its time, the previous one back at its end.
class ReadScope {
 public:
  explicit ReadScope(Scene* sceneBeingRead = nullptr, float versionWithoutScene = 0);
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

  ReaderContext& context() { return context_; }
  // Whether a read is in progress.
  static bool active();

 private:
  ReaderContext context_;
  ReaderContext* outer_;
};
