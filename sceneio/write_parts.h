#pragma once

// What the scene writers share among themselves: the PROTO writers that the
// node writers dispatch to, and the bookkeeping of the nodes whose routes are
// still to be written.

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"
#include "sceneio/write_node.h"
#include "sceneio/write_state.h"

class Field;
class FileForm;
class Node;
class NurbsPatch;
class Properties;
class ProtoDeclare;
class ProtoInstance;
class Quiltex;

// During an export: whether the node and its subtree stay out of the file.
bool isLeftOutOfExport(const Node& node);
// During an export: the decimals of the node's type, set before each of its
// fields (a nested node has set its own meanwhile).
void setExportPrecision(const Node& node);
// Field i of the type's interface, which holds the declared default; an index
// beyond it throws the declaration list.
const Field& declaredDefault(Node& node, int i, M_<Properties>& declarations);

// Counts the nodes being written inside one another. Deeper than the reader
// accepts, which a node that holds itself would reach, throws the node.
class NodeNesting {
 public:
  explicit NodeNesting(Node& node);
  ~NodeNesting() { --g_sceneText.nodeNesting; }
  NodeNesting(const NodeNesting&) = delete;
  NodeNesting& operator=(const NodeNesting&) = delete;
};

// The text of one value that is not a node, decided on before anything
// reaches the output. The Strings are reused, so their memory is at hand;
// a very long one is freed after use.
class FieldText {
 public:
  FieldText() {
    std::deque<String>& pool = g_sceneText.fieldTexts;
    if (g_sceneText.fieldTextDepth == pool.size()) pool.emplace_back();
    text = &pool[g_sceneText.fieldTextDepth++];
    *text = "";
  }
  ~FieldText() {
    --g_sceneText.fieldTextDepth;
    if (text->capacity() > largeText) text->release();
  }
  FieldText(const FieldText&) = delete;
  FieldText& operator=(const FieldText&) = delete;

  String* text;

 private:
  static constexpr unsigned largeText = 16u << 20;
};

// For the time of one node's write: the lists the file never holds are
// emptied (a part's coordinates too when its model's builds make them), a patch
// holds its design points in place of its weighted points, and a model's
// numbering of split copies lasts.
class NodeTextChanges {
 public:
  // modelFile: the text is a model file, with the stored mesh of models.
  explicit NodeTextChanges(Node& node, bool modelFile = false);
  ~NodeTextChanges();
  NodeTextChanges(const NodeTextChanges&) = delete;
  NodeTextChanges& operator=(const NodeTextChanges&) = delete;

 private:
  void exchangePatchPoints();

  NurbsPatch* patch_;
  // A node written in its file form (nodes/file_form.h), switched back afterwards.
  FileForm* fileForm_ = nullptr;
  // A model whose stored mesh is written with its text.
  Quiltex* model_ = nullptr;
  std::vector<std::unique_ptr<ListEmptiedForWrite>> emptied_;
};

void writeProtoDeclare(ProtoDeclare& declaration, String& out);
// A PROTO instance as a ProtoInstance element; also a node of a runtime type
// that an export writes as an instance of its PROTO.
void writeProtoInstanceX3dXml(Node& instance, String& out, int passThrough, const char* containerField);
// Whether a field of these flags is left out of the text: never saved, or left
// out of exports while one is written.
bool isSkipped(int flags);

// Whether the node was written with DEF and its name stands for it here, so
// that a USE of it names it.
bool namesWrittenNode(const Node& node);

// A node just written with DEF whose routes are not written yet.
void noteRoutesPending(Node* node);
// Forgets every pending node (a new output begins).
void clearPendingRoutes();
// The number of pending nodes; writeRoutesSince(mark) writes the routes of
// those noted after the count was mark, and forgets them.
int pendingRouteCount();
void writeRoutesSince(String& out, int mark);

// Gives the route sources and targets below root that have no DEF name a
// unique generated one.
void nameUnnamedRouteEnds(Node* root);

class Art;

// The lines right after a node's "{" that no field declaration gives: a model's stored mesh, a
// part's shown flag, split copies, colours and texture coordinates (the last three for every
// ImmediatePart, in a model or not, and for every part of a model that saves its mesh).
void writeHeadExtras(Node& node, String& out);
void writePartExtras(String& out, Art& part);
// "[", one blank and the number before each component, "]"; decimals kept to 0..9.
void writeFloatListText(const M_<Color3f>& colours, String& out, int decimals);
void writeFloatListText(const M_<Vec2<float>>& points, String& out, int decimals);
// Whether the node is a part whose coordinates its model's build list makes again.
bool keepsCoordinatesOutOfText(Node& node);
