// PROTO declarations: the interface with its typed, defaulted and hinted
// fields, the body, the registration of the PROTO as a node type, and the
// look-up of IS links for the writers.

#include <memory>

#include "core/node_type_registry.h"
#include "core/scene_text.h"
#include "nodes/proto_nodes.h"
#include "sceneio/read_node.h"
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

struct DeclaredType {
  const char* word;
  int typeCode;
};

// Image types cannot be declared.
constexpr DeclaredType declaredTypes[] = {
    {"MFBool", MFBool},     {"MFColor", MFColor},       {"MFFloat", MFFloat},   {"MFInt32", MFInt32},
    {"MFNode", MFNode},     {"MFRotation", MFRotation}, {"MFString", MFString}, {"MFTime", MFTime},
    {"MFVec2f", MFVec2f},   {"MFVec3f", MFVec3f},       {"SFBool", SFBool},     {"SFColor", SFColor},
    {"SFFloat", SFFloat},   {"SFInt32", SFInt32},       {"SFNode", SFNode},     {"SFRotation", SFRotation},
    {"SFString", SFString}, {"SFTime", SFTime},         {"SFVec2f", SFVec2f},   {"SFVec3f", SFVec3f},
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
  for (const DeclaredType& type : declaredTypes) {
    if (!acceptKeyword(text, pos, type.word)) continue;
    record.name = readSceneWord(text, pos);
    return std::unique_ptr<Field>(createField(type.typeCode, isMultiple));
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
    Properties record;
    const AccessWord* access = readAccessWord(text, pos);
    if (!access) throw &fields;
    record.flags = access->flags;
    bool isMultiple = false;
    std::unique_ptr<Field> field = createDeclaredField(text, pos, record, isMultiple);
    if (access->valueFollows) field->parseValue(text, pos);
    Field* added = field.release();
    fields.addField(added);
    bool beginGroup = false;
    bool endGroup = false;
    readDeclarationLineEnd(text, pos, record, *added, beginGroup, endGroup);
    record.group =
        groups.next(takesPartInGroups(added->typeCode(), isMultiple, record.flags), beginGroup, endGroup);
    declarations.append(record);
    skipSceneWhitespace(text, pos);
  }
  ++pos;
}

void readProtoInterfaceBody(ProtoInterface& interface, const String& text, int& pos) {
  skipSceneWhitespace(text, pos);
  readInterfaceDeclarations(interface, interface.declarations, text, pos);
  skipSceneWhitespace(text, pos);
}

void ProtoDeclare::readBody(const String& text, int& pos) {
  ProtoInterface* declared = interface();
  auto* body = static_cast<ProtoBody*>(protoBody.value.get());
  if (!declared || !body || body->typeId() != ProtoBody::typeIdOfClass) throw static_cast<Node*>(this);
  readProtoInterfaceBody(*declared, text, pos);
  if (atEnd(text, pos)) throwText(text);
  if (byteAt(text, pos) != '{') throw static_cast<Node*>(this);
  ++pos;
  skipSceneWhitespace(text, pos);
  for (;;) {
    if (atEnd(text, pos)) throwText(text);
    if (byteAt(text, pos) == '}') break;
    int before = pos;
    if (acceptKeyword(text, pos, "ROUTE")) {
      S_Route record;
      readRoute(text, pos, record);
    } else if (Node* node = readNode(text, pos)) {
      body->children.value.append(node);
    }
    skipSceneWhitespace(text, pos);
    if (pos == before) throw static_cast<Node*>(this);
  }
  ++pos;
}

void registerProtoType(ProtoDeclare* declaration) {
  addProtoDeclare(declaration);
  if (isFileProtoName(declaration->name)) return;
  declaration->typeIndex = nodeTypeTable.count;
  nodeTypeTable.append(declaration->interface());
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
