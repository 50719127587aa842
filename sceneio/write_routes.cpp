// ROUTE statements and elements, and the DEF names that routes need.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/flat_hash.h"
#include "core/node_type_declaration.h"
#include "core/value_text.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "sceneio/export_ankle_driver.h"
#include "sceneio/export_drivers.h"
#include "sceneio/read_node.h"
#include "sceneio/write_node.h"
#include "sceneio/write_parts.h"

namespace {

const String& fieldNameOf(Node* node, int i) {
  M_<Properties>& declarations = node->properties();
  return declarations[unsigned(i)].name;
}

void appendXmlName(String& out, const String& name) {
  appendXmlEscaped(out, name.text(), name.length());
}

void writeRouteEnd(String& out, Node* node, int i) {
  out.append(node->name);
  out.appendChar('.');
  out.append(fieldNameOf(node, i));
}

void writeXmlRouteEnd(String& out, Node* node, int i, const char* separator) {
  appendXmlName(out, node->name);
  out += separator;
  appendXmlName(out, fieldNameOf(node, i));
}

void writeRoute(String& out, Node* from, int fromIndex, const S_Route& route) {
  Node* to = route.targetNode;
  const String* toField = nullptr;
  // An export writes no parts: a route into one goes to its model's export node, or is left out.
  if (g_exportingVrmlX3d && exportRouteTarget(to, route.targetIndex, to, toField) && !to) return;
  if (!toField) toField = &fieldNameOf(to, route.targetIndex);
  if (g_x3dXmlOutput) {
    out += "\n<ROUTE fromNode='";
    writeXmlRouteEnd(out, from, fromIndex, "' fromField='");
    out += "' toNode='";
    appendXmlName(out, to->name);
    out += "' toField='";
    appendXmlName(out, *toField);
    out += "'/>";
    return;
  }
  out += "\nROUTE ";
  writeRouteEnd(out, from, fromIndex);
  out += " TO ";
  out.append(to->name);
  out.appendChar('.');
  out.append(*toField);
}

void writeRoutesOf(String& out, Node* node) {
  int count = node->fieldCount();
  for (int i = 0; i < count; ++i) {
    const M_<S_Route>& routes = *node->field(i)->routes();
    for (const S_Route& route : routes) writeRoute(out, node, i, route);
  }
  writeAnkleDriverRoutes(*node, out);
}

bool hasRoutes(Node* node) {
  int count = node->fieldCount();
  for (int i = 0; i < count; ++i)
    if (node->field(i)->routes()->count > 0) return true;
  return false;
}

// The nodes below a root in writing order, reached through the node fields;
// a PROTO declaration leads to its body's nodes, never to its interface,
// whose routes are the IS links.
class NodeWalk {
 public:
  void visit(Node* node) {
    if (!node || !seen_.insert(node)) return;
    order.push_back(node);
    if (hasRoutes(node)) routed.push_back(node);
    if (node->typeId() == ProtoDeclare::classTypeId)
      return visit(static_cast<ProtoDeclare*>(node)->protoBody.value);
    int count = node->fieldCount();
    for (int i = 0; i < count; ++i) visitField(node->field(i));
  }

  std::vector<Node*> order;
  // The nodes of order that have routes, noted while each is at hand.
  std::vector<Node*> routed;

 private:
  void visitField(Field* field) {
    if (field->typeCode() == SFNode) return visit(static_cast<FD<Ptr<Node>, Single>*>(field)->value);
    if (field->typeCode() != MFNode) return;
    for (const Ptr<Node>& child : static_cast<FD<Ptr<Node>, Multiple>*>(field)->value) visit(child);
  }

  FlatHashSet<Node*> seen_;
};

}  // namespace

// A node with nothing to route is passed over now, while it is at hand, rather than when the
// routes are written.
void noteRoutesPending(Node* node) {
  if (hasRoutes(node) || isAnkleDriverExport(*node)) g_sceneText.routesPending.push_back(node);
}

void clearPendingRoutes() {
  g_sceneText.routesPending.clear();
}

int pendingRouteCount() {
  return int(g_sceneText.routesPending.size());
}

void writeRoutesSince(String& out, int mark) {
  for (size_t k = size_t(mark); k < g_sceneText.routesPending.size(); ++k) writeRoutesOf(out, g_sceneText.routesPending[k]);
  g_sceneText.routesPending.resize(size_t(mark));
}

void writeRoutes(String& out) {
  writeRoutesSince(out, 0);
  forgetWrittenNames();
}

String makeClassicRouteText(Node* from, const char* fromField, Node* to, const char* toField) {
  String text = "\nROUTE ";
  text += from->name;
  text.appendChar('.');
  text += fromField;
  text += " TO ";
  text += to->name;
  text.appendChar('.');
  text += toField;
  return text;
}

String makeXmlRouteText(Node* from, const char* fromField, Node* to, const char* toField) {
  String text = "\n<ROUTE fromNode='";
  appendXmlName(text, from->name);
  text += "' fromField='";
  text += fromField;
  text += "' toNode='";
  appendXmlName(text, to->name);
  text += "' toField='";
  text += toField;
  text += "'/>";
  return text;
}

void nameUnnamedRouteEnds(Node* root) {
  // Without a route anywhere, no node of the scene is a route end: the scene is not walked.
  if (!Field::anyRoutes()) return;
  NodeWalk walk;
  walk.visit(root);
  std::vector<Node*> unnamed;
  FlatHashSet<Node*> listed;
  auto needsName = [&](Node* node) {
    if (node && node->typeId() != Scene::classTypeId && node->name.length() == 0 && listed.insert(node))
      unnamed.push_back(node);
  };
  for (Node* node : walk.routed) {
    needsName(node);
    int count = node->fieldCount();
    for (int i = 0; i < count; ++i)
      for (const S_Route& route : *node->field(i)->routes()) needsName(route.targetNode);
  }
  // The names in use are gathered only when a route end needs one.
  if (unnamed.empty()) return;
  std::unordered_set<std::string_view> used;
  for (Node* node : walk.order)
    if (node->name.length() > 0)
      used.insert(std::string_view(node->name.text(), size_t(node->name.length())));
  int serial = 0;
  for (Node* node : unnamed) {
    std::string name;
    do name = "Routed" + std::to_string(++serial);
    while (used.count(name));
    node->name = name.c_str();
  }
}
