// The body of a part (Part, ImmediatePart): like any node body, but with the
// editor's directive lines honoured between items, no member functions, and
// the "part" list of models older than version 2.044, which mixed child parts
// with the morphers of the part before them.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/scene_text.h"
#include "core/text_window.h"
#include "model/quiltex.h"
#include "sceneio/read_body_items.h"
#include "sceneio/read_node.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/text_position.h"

namespace {

// The model this read read last.
Quiltex* modelOfThisRead() {
  return asModel(reader().currentModel);
}

bool readsOldPartLists() {
  Quiltex* model = modelOfThisRead();
  return model && double(model->version.value) < 2.044;
}

// A Morpher joins the part listed last before it; any other node must be a part.
void readOldPartList(Art& part, const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  const bool bracketed = !atEnd(text, pos) && byteAt(text, pos) == '[';
  if (bracketed) ++pos;
  skipSceneWhitespace(text, pos);
  M_<Ptr<Node>> nodes;
  readNodeStatements(nodes, text, pos, bracketed);
  M_<Ptr<Node>>& children = part.part.value;
  for (Node* node : nodes) {
    if (node->typeId() == int(NodeTypeId::Morpher)) {
      Art* last = children.count ? asPart(children.data[children.count - 1]) : nullptr;
      if (!last) throw &children;
      last->morpher.value.append(node);
      continue;
    }
    if (!asPart(node))
      throw SceneReadError{String("a part list holds a node that is neither a part nor a Morpher")};
    children.append(node);
  }
}

}  // namespace

void readPartBodyText(Art& part, const String& text, int& pos) {
  skipHashCommentLines(text, pos);
  M_<Properties>& declarations = part.properties();
  while (!atEnd(text, pos)) {
    if (byteAt(text, pos) == '}') return;
    slideTextWindow(text, pos);
    int afterWord = pos;
    if (acceptKeyword(text, afterWord, "part") && readsOldPartLists()) {
      pos = afterWord;
      readOldPartList(part, text, pos);
    } else if (!readRouteOrDeclaredField(&part, declarations, text, pos)) {
      readUnknownBodyWord(&part, text, pos);
    }
    skipHashCommentLines(text, pos);
  }
  throwText(text);
}

namespace {

// The number of values up to the list's "]", each read as an integer word.
int countLinkValues(const String& text, int pos) {
  int count = 0;
  for (;; ++count) {
    if (atEnd(text, pos)) throwText(text);
    if (byteAt(text, pos) == ']') return count;
    int before = pos;
    readSceneInt32(text, pos);
    skipSceneWhitespace(text, pos);
    // A brace or a quote is no value, and would never reach the "]".
    if (pos == before) throwText(text);
  }
}

}  // namespace

void Quiltex::readLinks(const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  links.resize(0);
  if (atEnd(text, pos) || byteAt(text, pos) != '[') return;
  ++pos;
  skipSceneWhitespace(text, pos);
  links.resize(countLinkValues(text, pos) / 4);
  for (unsigned i = 0; byteAt(text, pos) != ']'; ++i) {
    Link& link = links[i];
    link.patch = nullptr;
    link.point = readSceneInt32(text, pos);
    skipSceneWhitespace(text, pos);
    link.groupStart = readSceneInt32(text, pos);
    skipSceneWhitespace(text, pos);
    link.groupOffset = readSceneInt32(text, pos);
    skipSceneWhitespace(text, pos);
    link.t = readSceneFloat(text, pos);
    skipSceneWhitespace(text, pos);
  }
  ++pos;
}
