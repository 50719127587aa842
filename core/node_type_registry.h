#pragma once

// The node-type registry: one ProtoInterface per type id, holding a field object set to the declared
// default and the Properties record of every field. The built-in types come first (type ids 0 to 279,
// made from the static declarations at start-up); the PROTO types of the open scene follow.

#include <memory>
#include <vector>

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/ptr.h"
#include "core/string.h"
#include "platform/shared_pages.h"

// A field table made at run time, used where a node's fields are not fixed by its class (type
// interfaces, PROTO instances, scripts). It owns the fields it holds.
class DynamicMField {
 public:
  // Appends a field; the table takes ownership.
  void addField(Field* field);
  int count() const { return int(fields_.size()); }
  // Entry i; an index outside the table throws the table.
  Field* fieldAt(int i) const;

 private:
  std::vector<std::unique_ptr<Field>> fields_;
};

// The interface of a node type: the declared defaults as field values, and the declared hints.
class ProtoInterface : public Node, public DynamicMField {
 public:
  static constexpr int classTypeId = int(NodeTypeId::ProtoInterface);
  static constexpr int groupCount = 20;

  ProtoInterface();

  M_<Properties>& properties() override { return declarations; }
  Field* field(int i) override { return fieldAt(i); }
  // The group element index list; an index outside it, group -1 included, throws the list.
  int fieldInt(int& group) override;
  void setFieldInt(int& group, int& value) override;
  M_<int>* fieldInts() override { return &groupElementIndices; }
  int fieldCount() const override { return count(); }
  int typeId() const override { return classTypeId; }
  // The interface as the built-in registry's declaration lines, one BIField line per field
  // (sceneio/cpp_export.cpp); the prompt-node arrays and tip texts go to their own texts there.
  void writeCpp(String& out, int startNewDefList) override;

  M_<int> groupElementIndices;
  M_<Properties> declarations;
  // Snapshots of long list defaults, by field index, that the instances of the type map
  // copy-on-write instead of copying (nodes/proto_nodes.cpp); one whose bytes no longer match its
  // default is made again.
  std::vector<std::shared_ptr<PageSnapshot>> sharedDefaults;
};

// The registry, indexed by type id. The built-in types are program wiring, made once by
// registerNodeTypes; the PROTO types a scene declares follow them, and resetEditorState cuts the
// table back to the built-in ones.
struct NodeTypeRegistry {
  M_<Ptr<ProtoInterface>> nodeTypeTable;
  M_<String> nodeTypeNames;
  M_<String> defaultContainerFields;  // "" where the type has none
  int builtInTypeCount = 0;           // the built-in types, 280 after registration
  int typeTableCuts = 0;
};
extern NodeTypeRegistry g_nodeTypes;

// The members' design names.
inline auto& nodeTypeTable = g_nodeTypes.nodeTypeTable;

// Appends a counted reference to the interface to the registry (the scene reader does so for each
// PROTO it declares).
void appendProtoInterface(ProtoInterface* node);
inline auto& nodeTypeNames = g_nodeTypes.nodeTypeNames;
inline auto& defaultContainerFields = g_nodeTypes.defaultContainerFields;
inline auto& builtInTypeCount = g_nodeTypes.builtInTypeCount;

// Builds the interface of every built-in type; called once at start-up, before any scene is read.
void registerNodeTypes();

// Fills a field table and its Properties list from a declaration. scratch holds each declaration text
// while it is read.
void buildTypeInterface(const NodeTypeDeclaration& declaration, DynamicMField& fields,
                        M_<Properties>& declarations, String& scratch);

// A new field of the type code with its type's new value; isMultiple tells whether it is a list field.
// SFImage, MFImage and codes outside the field types have no field class: they throw the code.
Field* createField(int typeCode, bool& isMultiple);

// Cuts the table (and the names and containerFields with it) back to count types.
void resizeNodeTypeTable(int count);
// How often the table was cut back: an index of its names starts again when this moved, as the ids
// past the cut may since name other types.
int nodeTypeTableCuts();

// Reads the attributes in braces that follow a field declaration, from the '{' at pos up to the '}',
// where pos is left. beginGroup and endGroup report those two attributes. The text is only read.
// Throws the Properties record when no '{' stands at pos, for an unknown keyword and for a prompt node
// that names no built-in type; the text (String*) when it ends before '}'; the int 0 for a boolean
// value other than TRUE or FALSE.
void parseFieldAttributes(const String& text, int& pos, Properties& properties, Field& field,
                          bool& beginGroup, bool& endGroup);

// The index of the declared field that an event name designates, also through its "set_" and
// "_changed" forms; the later of two equal names wins. A name that designates no field throws the list.
int findEvent(const M_<Properties>& declarations, const String& name);

// Numbers the element groups of a declaration list in field order. A list field that is not an event
// and not MFNode takes part: outside a group it starts a group of its own, or opens one with beginGroup;
// inside one it joins, unless beginGroup starts the next. endGroup closes the open group.
class ElementGroupNumbering {
 public:
  explicit ElementGroupNumbering(int counterStart = -1) : counter_(counterStart) {}
  // The group of the next field, -1 when it takes no part.
  int next(bool takesPart, bool beginGroup, bool endGroup);

 private:
  int counter_;
  bool open_ = false;
};
