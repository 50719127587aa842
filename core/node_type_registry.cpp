/*
 * Turns the static node type declarations into live interfaces, each a list of field objects and a
 * list of Properties records with matching indices. registerNodeTypes walks the declarations in id
 * order and calls buildTypeInterface, which reads each declaration text from left to right: name,
 * default value, then attributes in braces. PROTO interfaces are appended behind the built-in
 * ones, so registration has to come first, and a reset cuts them off again. Bad text or a bad
 * index ends in a throw, mostly of a pointer to the object concerned.
 */
#include "core/node_type_registry.h"

#include "core/editor_state.h"
#include "core/layer_operations.h"
#include "core/scene_text.h"

NodeTypeRegistry g_nodeTypes;

namespace {
// The registry's editor state is its PROTO types: a reset keeps the built-in ones.
[[gnu::constructor]] void registerProtoTypesReset() {
  // The counter is zeroed after the resize, since cutting off PROTO types raises it. The lambda
  // reads builtInTypeCount when a reset runs, not when it is registered, so it sees the count that
  // registerNodeTypes stored.
  editor_state::registerReset([] {
    resizeNodeTypeTable(builtInTypeCount);
    g_nodeTypes.typeTableCuts = 0;
  });
}
}  // namespace

void appendProtoInterface(ProtoInterface* node) {
  // Only the type table grows here. nodeTypeNames and defaultContainerFields share its index, so a
  // caller that wants entries there for the new id has to add them itself.
  nodeTypeTable.append(node);
}

// ---- field tables and type interfaces ----------------------------------------------------------

void DynamicMField::addField(Field* field) {
  fields_.emplace_back(field);
}

Field* DynamicMField::fieldAt(int i) const {
  // The unsigned comparison covers both ends: -1 becomes 4294967295 and fails like an index past
  // the end. The const_cast makes the thrown type DynamicMField*, as a handler for that type would
  // not catch a pointer to const.
  if (unsigned(i) >= unsigned(fields_.size())) throw const_cast<DynamicMField*>(this);
  return fields_[i].get();
}

ProtoInterface::ProtoInterface() {
  groupElementIndices.resize(groupCount);
}

int ProtoInterface::fieldInt(int& group) {
  const M_<int>& indices = groupElementIndices;
  if (unsigned(group) >= unsigned(indices.count)) throw &indices;
  return indices.data[group];
}

void ProtoInterface::setFieldInt(int& group, int& value) {
  if (unsigned(group) >= unsigned(groupElementIndices.count)) throw &groupElementIndices;
  groupElementIndices.data[group] = value;
}

Field* createField(int typeCode, bool& isMultiple) {
  // This holds only while the list type codes are numbered from MFBool upwards and the single ones
  // below it. It is set before the switch, so it has a value even when the code is then refused.
  isMultiple = typeCode >= MFBool;
  switch (typeCode) {
    case SFBool:
      return new FD<bool, Single>(false);
    case SFColor:
      return new FD<Color3f, Single>(Color3f{1, 1, 1});
    case SFFloat:
      return new FD<float, Single>(0.0f);
    case SFInt32:
      return new FD<int, Single>(0);
    case SFNode:
      return new FD<Ptr<Node>, Single>();
    case SFRotation:
      return new FD<Rotation, Single>(Rotation{0, 0, 1, 0});
    case SFString:
      return new FD<String, Single>();
    case SFTime:
      return new FD<double, Single>(0.0);
    case SFVec2f:
      return new FD<Vec2<float>, Single>();
    case SFVec3f:
      return new FD<Vec3<float>, Single>();
    case MFBool:
      return new FD<bool, Multiple>();
    case MFColor:
      return new FD<Color3f, Multiple>();
    case MFFloat:
      return new FD<float, Multiple>();
    case MFInt32:
      return new FD<int, Multiple>();
    case MFNode:
      return new FD<Ptr<Node>, Multiple>();
    case MFRotation:
      return new FD<Rotation, Multiple>();
    case MFString:
      return new FD<String, Multiple>();
    case MFTime:
      return new FD<double, Multiple>();
    case MFVec2f:
      return new FD<Vec2<float>, Multiple>();
    case MFVec3f:
      return new FD<Vec3<float>, Multiple>();
    default:
      throw typeCode;
  }
}

namespace {

bool isEvent(int flags) {
  // Exactly one of the two flags makes an event. set_fraction with UNREADABLE alone is one; the
  // timeLine field of Anim carries both flags, counts as no event, and so has its default 0
  // parsed.
  return bool(flags & UNREADABLE) != bool(flags & UNWRITEABLE);
}

}  // namespace

// Appends one field and one Properties record per entry, so index i means the same declaration in
// both lists if they start at equal length. The numbering object is local, so the groups of each
// type start at 0. The event test uses the flags of the entry, not those changed by attributes in
// the text.
void buildTypeInterface(const NodeTypeDeclaration& declaration, DynamicMField& fields,
                        M_<Properties>& declarations, String& scratch) {
  ElementGroupNumbering groups;
  for (int i = 0; i < declaration.fieldCount; ++i) {
    const FieldDeclarationEntry& entry = declaration.entries[i];
    Properties properties;
    properties.flags = entry.flags;
    for (int p = 0; p < entry.promptNodeCount; ++p) properties.promptNode.append(int(entry.promptNodes[p]));
    if (entry.tip) properties.tip = entry.tip;

    scratch = entry.declaration;
    int pos = 0;
    properties.name = readNameWord(scratch, pos);
    bool isMultiple = false;
    Field* field = createField(entry.typeCode, isMultiple);
    // The table owns the field from here on, so the field is not lost if reading its value or
    // attributes throws.
    fields.addField(field);
    // An event's text has no value after the name; its field keeps the value createField gave it.
    if (!isEvent(entry.flags)) field->parseValue(scratch, pos);

    skipSceneWhitespace(scratch, pos);
    bool beginGroup = false;
    bool endGroup = false;
    if (pos < scratch.length()) parseFieldAttributes(scratch, pos, properties, *field, beginGroup, endGroup);
    bool takesPart = isMultiple && !isEvent(entry.flags) && entry.typeCode != MFNode;
    properties.group = groups.next(takesPart, beginGroup, endGroup);
    declarations.append(properties);
  }
}

void registerNodeTypes() {
  nodeTypeNames.resize(0);
  for (const NodeTypeDeclaration* declaration : g_nodeTypeDeclarations)
    nodeTypeNames.append(declaration->typeName);
  nodeTypeTable.resize(nodeTypeDeclarationCount);
  defaultContainerFields.resize(nodeTypeDeclarationCount);
  String scratch;
  for (int id = 0; id < nodeTypeDeclarationCount; ++id) {
    const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[id];
    ProtoInterface* interface = new ProtoInterface;
    // The table takes its reference before the interface is filled, so the object has an owner if
    // a declaration fails to parse.
    nodeTypeTable[id] = interface;
    defaultContainerFields[id] = declaration.containerField ? declaration.containerField : "";
    buildTypeInterface(declaration, *interface, interface->declarations, scratch);
  }
  builtInTypeCount = nodeTypeTable.count;
}

void resizeNodeTypeTable(int count) {
  // Compared before the resize, while the old count is still there. Going from 283 to 280 types
  // counts as one cut; growing or keeping the size counts as none.
  if (count < nodeTypeTable.count) ++g_nodeTypes.typeTableCuts;
  nodeTypeTable.resize(count);
  nodeTypeNames.resize(count);
  defaultContainerFields.resize(count);
}

int nodeTypeTableCuts() {
  return g_nodeTypes.typeTableCuts;
}

// ---- field attributes ---------------------------------------------------------------------------

namespace {

const FieldAttributeKeyword* acceptAttributeKeyword(const String& text, int& pos) {
  for (const FieldAttributeKeyword& keyword : fieldAttributeKeywords) {
    if (acceptKeyword(text, pos, keyword.keyword)) return &keyword;
  }
  return nullptr;
}

// The built-in type whose name stands at the position, followed by a delimiter; the first in type-id
// order. PROTO types are not offered as prompt nodes.
int acceptBuiltInTypeName(const String& text, int& pos) {
  for (int id = 0; id < nodeTypeDeclarationCount; ++id) {
    if (acceptKeyword(text, pos, g_nodeTypeDeclarations[id]->typeName)) return id;
  }
  return -1;
}

// Reads '"', then type names separated by separators, then '"'.
void readPromptNodes(const String& text, int& pos, Properties& properties) {
  skipSceneWhitespace(text, pos);
  ++pos;  // the opening quote
  for (;;) {
    skipSceneWhitespace(text, pos);
    if (pos >= text.length()) throw const_cast<String*>(&text);
    if (text.at(pos) == '"') break;
    int id = acceptBuiltInTypeName(text, pos);
    if (id < 0) throw &properties;
    properties.promptNode.append(id);
  }
  ++pos;
}

// A quoted value text of the field's type: its element count, as the field reads it, and the text.
String readElementValue(const String& text, int& pos, Field& field, int& elementCount) {
  elementCount = field.skipValue(text, pos);
  return readQuotedString(text, pos);
}

}  // namespace

void parseFieldAttributes(const String& text, int& pos, Properties& properties, Field& field,
                          bool& beginGroup, bool& endGroup) {
  if (pos >= text.length() || text.at(pos) != '{') throw &properties;
  ++pos;
  for (;;) {
    skipSceneWhitespace(text, pos);
    if (pos >= text.length()) throw const_cast<String*>(&text);
    if (text.at(pos) == '}') return;
    const FieldAttributeKeyword* keyword = acceptAttributeKeyword(text, pos);
    if (!keyword) throw &properties;
    switch (keyword->attribute) {
      case FieldAttribute::PromptNode:
        readPromptNodes(text, pos, properties);
        break;
      case FieldAttribute::Tip:
        properties.tip = readQuotedString(text, pos);
        break;
      case FieldAttribute::Flag:
        // Both values act: FALSE clears a bit that the entry's own flags had set.
        if (readSceneBool(text, pos)) {
          properties.flags |= keyword->flag;
        } else {
          properties.flags &= ~keyword->flag;
        }
        break;
      case FieldAttribute::BeginGroup:
        beginGroup = readSceneBool(text, pos);
        break;
      case FieldAttribute::EndGroup:
        endGroup = readSceneBool(text, pos);
        break;
      case FieldAttribute::StartAtIndex:
        properties.startAtIndex = readSceneInt32(text, pos);
        break;
      case FieldAttribute::InitElLen:
        properties.initElLen = readSceneInt32(text, pos);
        break;
      case FieldAttribute::IncElLen:
        properties.incElLen = readSceneInt32(text, pos);
        break;
      case FieldAttribute::RangeFrom:
        properties.rangeFrom = readSceneFloat(text, pos);
        break;
      case FieldAttribute::RangeTo:
        properties.rangeTo = readSceneFloat(text, pos);
        break;
      case FieldAttribute::InitElVal:
        // The call also writes initElLen, so of initElLen and initElVal in the same braces the
        // later one decides the length.
        properties.initElVal = readElementValue(text, pos, field, properties.initElLen);
        break;
      case FieldAttribute::IncElVal:
        properties.incElVal = readElementValue(text, pos, field, properties.incElLen);
        break;
    }
  }
}

int findEvent(const M_<Properties>& declarations, const String& name) {
  int index = findEventIndex(
      declarations.count, [&](int i) -> const String& { return declarations.data[i].name; }, name);
  if (index < 0) throw const_cast<M_<Properties>*>(&declarations);
  return index;
}

// For RingBuild, scaleX begins group 0, scaleZ and orientation join it, location closes it and is
// still numbered 0, and ownership begins group 1. Three lists with no group attribute, as in
// CPMorpher, get 0, 1 and 2. A field that takes no part returns before its group attributes are
// looked at.
int ElementGroupNumbering::next(bool takesPart, bool beginGroup, bool endGroup) {
  if (!takesPart) return -1;
  if (!open_ || beginGroup) ++counter_;
  if (beginGroup) open_ = true;
  int group = counter_;
  if (endGroup) open_ = false;
  return group;
}

// The C++ export writes the declaration lines (sceneio/cpp_export.cpp).
void ProtoInterface::writeCpp(String& out, int startNewDefList) {
  layerOperation(g_layerOperations.writeProtoInterfaceCpp)(*this, out, startNewDefList);
}
