// C++ expressions of node values for the C++ export.

#include "core/node.h"
#include "core/node_values.h"
#include "core/value_cpp.h"

void appendCppNodeName(String& out, const Node& node) {
  if (node.name.length() > 0) {
    appendCppIdentifier(out, node.name);
  } else {
    appendCppObjectName(out, &node);
  }
}

void appendCppNodeExpression(String& out, const Node* node) {
  if (!node) {
    out.appendChar('0');
    return;
  }
  appendCppNodeName(out, *node);
}

void appendCppNodeAssignment(String& out, const String& target, Node* node, int passThrough) {
  // Whatever writeCpp emits for the node goes ahead of the assignment, whose right side refers to
  // the node by name.
  if (node) node->writeCpp(out, passThrough);
  out.append(target);
  out.appendChar('=');
  appendCppNodeExpression(out, node);
}

void appendCppNodeListAssignment(String& out, const String& target, const M_<Ptr<Node>>& list,
                                 int passThrough) {
  bool first = true;
  for (Node* node : list) {
    // Null entries are dropped, and first tracks written entries rather than positions: for null,
    // A, null, B one separator appears, between A and B, and none follows the last.
    if (!node) continue;
    if (!first) out += ";\n";
    first = false;
    node->writeCpp(out, passThrough);
    out.append(target);
    out += "+=";
    appendCppNodeName(out, *node);
  }
}
