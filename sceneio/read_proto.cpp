// PROTO declarations: the interface with its typed, defaulted and hinted
// fields, the body, the registration of the PROTO as a node type, and the
// look-up of IS links for the writers. The body of a Script node declares its
// fields with the same grammar.

#include <algorithm>
#include <memory>

#include "core/field_type_code.h"
#include "core/field_type_names.h"
#include "core/node_type_registry.h"
#include "core/scene_text.h"
#include "core/text_window.h"
#include "nodes/node_lists.h"
#include "nodes/proto_nodes.h"
#include "nodes/script_node.h"
#include "sceneio/read_node.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/text_position.h"

namespace {

struct AccessWord {
  const char* word;
  int flags;
  bool valueFollows;
};

constexpr AccessWord accessWords[] = {
    {"initializeOnly", UNREADABLE | UNWRITEABLE, true},
    {"field", UNREADABLE | UNWRITEABLE, true},
    {"inputOnly", UNREADABLE, false},
    {"eventIn", UNREADABLE, false},
    {"outputOnly", UNWRITEABLE, false},
    {"eventOut", UNWRITEABLE, false},
    {"inputOutput", 0, true},
    {"exposedField", 0, true},
};

const AccessWord* readAccessWord(const String& text, int& pos) {
  for (const AccessWord& access : accessWords)
    if (acceptKeyword(text, pos, access.word)) return &access;
  return nullptr;
}

// The type word and the field name; a new field of that type with its
// default value.
std::unique_ptr<Field> createDeclaredField(const String& text, int& pos, Properties& record,
                                           bool& isMultiple) {
  skipSceneWhitespace(text, pos);
  for (int code = 0; code < fieldTypeNameCount; ++code) {
    if (code == SFImage || code == MFImage) continue;  // image types cannot be declared
    if (!acceptKeyword(text, pos, g_fieldTypeNames[code])) continue;
    record.name = readSceneWord(text, pos);
    return std::unique_ptr<Field>(createField(code, isMultiple));
  }
  throw &record;
}

// After a declaration: the rest of its line is a comment, unless it begins
// "#Properties" and a hint block.
void readDeclarationLineEnd(const String& text, int& pos, Properties& record, Field& field, bool& beginGroup,
                            bool& endGroup) {
  int n = text.length();
  while (pos < n && isSceneSeparator(static_cast<unsigned char>(byteAt(text, pos)))) ++pos;
  if (atEnd(text, pos)) throwText(text);
  if (byteAt(text, pos) != '#') return;
  ++pos;
  if (acceptKeyword(text, pos, "Properties")) {
    skipSceneWhitespace(text, pos);
    parseFieldAttributes(text, pos, record, field, beginGroup, endGroup);
  }
  while (pos < n && byteAt(text, pos) != '\n') ++pos;
  if (atEnd(text, pos)) throwText(text);
}

bool takesPartInGroups(int typeCode, bool isMultiple, int flags) {
  int access = flags & eventFlagsMask;
  return isMultiple && typeCode != MFNode && (access == 0 || access == eventFlagsMask);
}

// After a Script field's name: "IS" and the name of the current PROTO's
// interface field, which then routes to the new field of that access.
bool readScriptFieldIs(Node* script, Field* field, int access, const String& text, int& pos) {
  int afterName = pos;
  skipSceneWhitespace(text, pos);
  if (!acceptKeyword(text, pos, "IS")) {
    pos = afterName;
    return false;
  }
  bindScriptFieldIs(script, field, access, text, pos);
  return true;
}

// One declaration: the access word, the type and the name, the value when one
// follows, the rest of the line, the element group. The field and its record
// are appended to the table and the list. script is the Script that declares
// the field, which may take "IS" in place of a value; null in an interface.
void readDeclaration(DynamicMField& fields, M_<Properties>& declarations, ElementGroupNumbering& groups,
                     Node* script, const String& text, int& pos) {
  Properties record;
  const AccessWord* access = readAccessWord(text, pos);
  if (!access) throw &fields;
  record.flags = access->flags;
  bool isMultiple = false;
  std::unique_ptr<Field> field = createDeclaredField(text, pos, record, isMultiple);
  Field* added = field.get();
  fields.addField(field.release());
  bool linked = script && readScriptFieldIs(script, added, record.flags, text, pos);
  if (!linked && access->valueFollows) added->parseValue(text, pos);
  bool beginGroup = false;
  bool endGroup = false;
  readDeclarationLineEnd(text, pos, record, *added, beginGroup, endGroup);
  record.group =
      groups.next(takesPartInGroups(added->typeCode(), isMultiple, record.flags), beginGroup, endGroup);
  declarations.append(record);
  skipSceneWhitespace(text, pos);
}

// The Script's own fields that its body may set.
bool readScriptOwnField(Script& script, const String& text, int& pos) {
  Field* own = nullptr;
  if (acceptKeyword(text, pos, "directOutput"))
    own = &script.directOutput;
  else if (acceptKeyword(text, pos, "mustEvaluate"))
    own = &script.mustEvaluate;
  else if (acceptKeyword(text, pos, "url"))
    own = &script.url;
  if (!own) return false;
  own->parseValue(text, pos);
  skipSceneWhitespace(text, pos);
  return true;
}

int interfaceFieldNamed(ProtoInterface& interface, const String& name) {
  for (int i = 0; i < interface.fieldCount(); ++i)
    if (interface.declarations[unsigned(i)].name.equals(name)) return i;
  return -1;
}

// The interface field that an event name of an exposedField names, -1 when none bears the name
// inside it. A field, eventIn or eventOut of that name has no such events; an input taken by a
// body field that receives none, or an output given by one that sends none, joins nothing.
int exposedFieldOfEventName(ProtoDeclare& declaration, const String& eventName, int bodyAccess) {
  ProtoInterface& interface = *declaration.interface();
  for (const bool input : {true, false}) {
    const String exposed = exposedNameInEvent(eventName, input);
    const int index = exposed.length() > 0 ? interfaceFieldNamed(interface, exposed) : -1;
    if (index < 0) continue;
    const String where = String("IS ") + eventName + ": " + exposed + " of PROTO " + declaration.name;
    if ((interface.declarations[unsigned(index)].flags & eventFlagsMask) != 0)
      throw SceneReadError{where + " is no exposedField, so it has no " + eventName + " event"};
    if ((bodyAccess & (input ? UNWRITEABLE : UNREADABLE)) != 0)
      throw SceneReadError{where + (input ? " gives events to a field that receives none"
                                          : " takes events from a field that sends none")};
    return index;
  }
  return -1;
}

}  // namespace

void readInterfaceDeclarations(DynamicMField& fields, M_<Properties>& declarations, const String& text,
                               int& pos) {
  if (atEnd(text, pos)) throwText(text);
  if (byteAt(text, pos) != '[') throw &fields;
  ++pos;
  skipSceneWhitespace(text, pos);
  ElementGroupNumbering groups(-1);
  for (;;) {
    if (atEnd(text, pos)) throwText(text);
    if (byteAt(text, pos) == ']') break;
    readDeclaration(fields, declarations, groups, nullptr, text, pos);
  }
  ++pos;
}

void readScriptDeclarations(DynamicMField& fields, Script& script, M_<Properties>& declarations,
                            const String& text, int& pos) {
  // The url field takes group 0, so declared groups count from 1.
  ElementGroupNumbering groups(0);
  for (;;) {
    if (atEnd(text, pos)) throwText(text);
    if (byteAt(text, pos) == '}') return;
    if (readScriptOwnField(script, text, pos)) continue;
    readDeclaration(fields, declarations, groups, &script, text, pos);
  }
}

void readScriptBodyText(Script& script, const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  readScriptDeclarations(script, script, script.declarations, text, pos);
}

void bindScriptFieldIs(Node* script, Field* field, int access, const String& text, int& pos) {
  linkToInterfaceField(script, field, access, readSceneWord(text, pos));
  skipSceneWhitespace(text, pos);
}

void linkToInterfaceField(Node* node, Field* field, int bodyAccess, const String& interfaceFieldName) {
  ProtoDeclare* declaration = reader().currentProtoDeclare;
  if (!declaration) throw SceneReadError{String("IS ") + interfaceFieldName + " stands outside a PROTO"};
  ProtoInterface* interface = declaration->interface();
  if (!interface) throw static_cast<Node*>(declaration);
  declaration->eventNamedLinks.erase(field);
  int index = interfaceFieldNamed(*interface, interfaceFieldName);
  if (index >= 0) return field->addRoute(node, interface, interface->field(index));
  index = exposedFieldOfEventName(*declaration, interfaceFieldName, bodyAccess);
  if (index < 0) return;
  field->addRoute(node, interface, interface->field(index));
  declaration->eventNamedLinks[field] = interfaceFieldName;
}

String exposedNameInEvent(const String& eventName, bool input) {
  const int n = eventName.length();
  const char* s = eventName.text();
  if (input)
    return n > 4 && std::equal(s, s + 4, "set_") ? eventName.substring(4, unsigned(n - 4)) : String();
  return n > 8 && std::equal(s + n - 8, s + n, "_changed") ? eventName.substring(0, unsigned(n - 8))
                                                           : String();
}

void readProtoInterfaceBody(ProtoInterface& interface, const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  readInterfaceDeclarations(interface, interface.declarations, text, pos);
  skipSceneWhitespace(text, pos);
}

void readProtoDeclareBodyText(ProtoDeclare& declaration, const String& text, int& pos) {
  ProtoInterface* declared = declaration.interface();
  ProtoBody* nodes = declaration.body();
  if (!declared || !nodes) throw static_cast<Node*>(&declaration);
  readProtoInterfaceBody(*declared, text, pos);
  if (atEnd(text, pos)) throwText(text);
  if (byteAt(text, pos) != '{') throw static_cast<Node*>(&declaration);
  ++pos;
  skipSceneWhitespace(text, pos);
  ProtoBodyScope scope;
  for (;;) {
    if (atEnd(text, pos)) throwText(text);
    if (byteAt(text, pos) == '}') break;
    slideTextWindow(text, pos);
    long long before = textOffset(text, pos);
    if (acceptKeyword(text, pos, "ROUTE")) {
      S_Route record;
      readRoute(text, pos, record);
    } else if (Node* node = readNode(text, pos)) {
      nodes->children.value.append(node);
    }
    skipSceneWhitespace(text, pos);
    if (textOffset(text, pos) == before) throw static_cast<Node*>(&declaration);
  }
  ++pos;
}

void registerProtoType(ProtoDeclare* declaration) {
  addProtoDeclare(declaration);
  int localId = 0;
  if (declaresLocalProtoType(declaration->name, localId)) {
    if (localId < 0) return;
  } else if (!declaresFileProtoType(declaration->name)) {
    return;
  }
  declaration->typeIndex = nodeTypeTable.count;
  appendProtoInterface(declaration->interface());
  nodeTypeNames.append(declaration->name);
  defaultContainerFields.append(String());
}

ProtoDeclare* findIsInterfaceField(const Field* field, int& index) {
  for (int d = g_protoDeclares.count - 1; d >= 0; --d) {
    ProtoDeclare* declaration = g_protoDeclares[unsigned(d)];
    ProtoInterface* interface = declaration->interface();
    if (!interface) continue;
    for (int i = 0; i < interface->fieldCount(); ++i) {
      if (!interface->field(i)->hasRoute(field)) continue;
      index = i;
      return declaration;
    }
  }
  index = -1;
  return nullptr;
}
