// Node bodies: field values, IS links to a PROTO interface, ROUTE statements,
// member functions; and the statement lists of files and MFNode values.

#include "core/debug_log.h"
#include "core/node_type_registry.h"
#include "core/scene_text.h"
#include "core/text_window.h"
#include "nodes/proto_nodes.h"
#include "sceneio/read_body_items.h"
#include "sceneio/read_node.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/script_declarations.h"
#include "sceneio/text_position.h"

namespace {

// The index of the field an event name designates, directly or through its
// "set_" and "_changed" forms; -1 for none.
int eventIndexOf(Node* node, const String& eventName) {
  M_<Properties>& declarations = node->properties();
  int count = std::min(declarations.count, node->fieldCount());
  return findEventIndex(
      count, [&](int i) -> const String& { return declarations[unsigned(i)].name; }, eventName);
}

// The same; an unknown name throws the declaration list.
int findEvent(Node* node, const String& eventName) {
  int index = eventIndexOf(node, eventName);
  if (index < 0) throw &node->properties();
  return index;
}

// An output that the program's own node type lacks while the file's PROTO of that type name
// declares it: an exported ankle driver's hipOut, read back as the program's own driver. Its
// route is passed over with a log line.
bool isOutputOnlyOfFileProto(Node* node, const String& eventName) {
  const int type = node->typeId();
  if (type < 0 || type >= builtInTypeCount || eventIndexOf(node, eventName) >= 0) return false;
  const String& typeName = nodeTypeNames[unsigned(type)];
  if (!protoInScopeOfRead(typeName)) return false;
  appendDebugLog(String("ROUTE from ") + node->name + "." + eventName + " passed over: " + typeName +
                 " has no such output here, only the file's PROTO of that name");
  return true;
}

// Tries the declared field names in order; reads the value of the first that
// matches.
bool readDeclaredField(Node* node, M_<Properties>& declarations, const String& text, int& pos) {
  int count = node->fieldCount();
  for (int i = 0; i < count; ++i) {
    if (!acceptKeyword(text, pos, declarations[unsigned(i)].name.text())) continue;
    readFieldValueOrIs(text, pos, node, i);
    return true;
  }
  return false;
}

}  // namespace

bool readRouteOrDeclaredField(Node* node, M_<Properties>& declarations, const String& text, int& pos) {
  if (acceptKeyword(text, pos, "ROUTE")) {
    S_Route record;
    readRoute(text, pos, record);
    return true;
  }
  return readDeclaredField(node, declarations, text, pos);
}

void readUnknownBodyWord(Node* node, const String& text, int& pos) {
  readObsoleteField(text, pos, node);
}

void readNodeBodyText(Node& node, const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  M_<Properties>& declarations = node.properties();
  while (!atEnd(text, pos)) {
    if (byteAt(text, pos) == '}') return;
    slideTextWindow(text, pos);
    if (readRouteOrDeclaredField(&node, declarations, text, pos)) {
    } else if (acceptKeyword(text, pos, "void")) {
      skipScriptWhitespace(text, pos);
      readNodeMemberFunction(node, text, pos);
    } else {
      readUnknownBodyWord(&node, text, pos);
    }
    skipSceneWhitespace(text, pos);
  }
  throwText(text);
}

void readFieldValueOrIs(const String& text, int& pos, Node* node, int fieldIndex) {
  skipHashCommentLines(text, pos);
  Field* field = node->field(fieldIndex);
  if (!acceptKeyword(text, pos, "IS")) {
    // A node list given in a body replaces what the field held (a PROTO
    // instance's copied default among them), as every other value does.
    if (field->typeCode() == MFNode) static_cast<FD<Ptr<Node>, Multiple>*>(field)->value.resize(0);
    field->parseValue(text, pos);
    return;
  }
  const M_<Properties>& declarations = node->properties();
  const int access = fieldIndex < declarations.count ? declarations[unsigned(fieldIndex)].flags : 0;
  linkToInterfaceField(node, field, access, readSceneWord(text, pos));
}

S_Route& readRoute(const String& text, int& pos, S_Route& record) {
  Ptr<Node> source = lookupDefNode(text, pos);
  if (atEnd(text, pos)) throwText(text);
  if (byteAt(text, pos) != '.') throw source.get();
  ++pos;
  skipSceneWhitespace(text, pos);
  const String sourceEvent = readSceneWord(text, pos);
  const bool passedOver = isOutputOnlyOfFileProto(source, sourceEvent);
  const int sourceIndex = passedOver ? -1 : findEvent(source, sourceEvent);
  skipSceneWhitespace(text, pos);
  if (!acceptKeyword(text, pos, "TO")) throw source.get();
  skipSceneWhitespace(text, pos);

  Ptr<Node> target = lookupDefNode(text, pos);
  record.targetNode = target;
  skipSceneWhitespace(text, pos);
  if (atEnd(text, pos)) throwText(text);
  if (byteAt(text, pos) != '.') throw &record;
  ++pos;
  skipSceneWhitespace(text, pos);
  record.targetIndex = findEvent(target, readSceneWord(text, pos));
  record.targetField = target->field(record.targetIndex);
  if (passedOver) return record;
  source->field(sourceIndex)->addRouteRecord(record);
  return record;
}

void readRouteStatement(const String& text, int& pos) {
  S_Route record;
  readRoute(text, pos, record);
}

void readNodeList(M_<Ptr<Node>>& target, const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  if (atEnd(text, pos)) throwText(text);
  bool bracketed = byteAt(text, pos) == '[';
  if (bracketed) ++pos;
  skipSceneWhitespace(text, pos);
  readNodeStatements(target, text, pos, bracketed);
}

void readNodeStatements(M_<Ptr<Node>>& target, const String& text, int& pos, bool bracketed) {
  skipSceneWhitespace(text, pos);
  while (pos < text.length() - 1) {
    if (byteAt(text, pos) == ']') break;
    slideTextWindow(text, pos);
    long long before = textOffset(text, pos);
    if (acceptKeyword(text, pos, "ROUTE")) {
      S_Route record;
      readRoute(text, pos, record);
      skipHashCommentLines(text, pos);
      if (!bracketed) return;
    } else if (acceptKeyword(text, pos, "PROFILE")) {
      skipSceneWhitespace(text, pos);
      skipToTokenEnd(text, pos);
      skipSceneWhitespace(text, pos);
    } else if (acceptKeyword(text, pos, "META") || acceptKeyword(text, pos, "COMPONENT")) {
      skipToNextLine(text, pos);
    } else {
      Node* node = readNode(text, pos);
      if (node) target.append(node);
      skipHashCommentLines(text, pos);
      if (!bracketed) return;
    }
    if (textOffset(text, pos) == before) throwText(text);
  }
  if (bracketed && pos < text.length()) ++pos;
}
