#include "sceneio/read_node.h"

#include "core/node.h"
#include "core/scene_text.h"
#include "core/unsupported_operation.h"

// Until the scene reader knows the node types, only "NULL" stands for a node;
// any other node text, and every ROUTE statement, is refused.
Ptr<Node> readNode(const String& text, int& pos) {
  skipHashCommentLines(text, pos);
  skipSceneWhitespace(text, pos);
  if (acceptKeyword(text, pos, "NULL")) return Ptr<Node>();
  throw const_cast<String*>(&text);
}

void readRouteStatement(const String&, int&) {
  throw UnsupportedOperation{};
}

void readNodeStatements(M_<Ptr<Node>>& dest, const String& text, int& pos, bool bracketed) {
  int n = text.length();
  do {
    skipSceneWhitespace(text, pos);
    if (pos >= n) throw const_cast<String*>(&text);
    if (bracketed && text.text()[pos] == ']') {
      ++pos;
      return;
    }
    if (acceptKeyword(text, pos, "ROUTE")) {
      readRouteStatement(text, pos);
    } else {
      dest.append(readNode(text, pos));
    }
  } while (bracketed);
}
