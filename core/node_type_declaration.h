#pragma once

#include <cstddef>

#include "core/array.h"
#include "core/field_type_code.h"
#include "core/node_type_ids.h"
#include "core/string.h"

// Static declarations of the built-in node types: for every type its name, default containerField,
// icon cell and one entry per field. The registry turns each declaration into the type's interface
// at start-up; the declarations themselves are constant data, built without allocation.

// The flag word of a declared field. UNREADABLE and UNWRITEABLE together mark a plain field
// (initializeOnly), UNREADABLE alone an eventIn, UNWRITEABLE alone an eventOut, neither an exposedField.
enum FieldFlags : int {
  DO_NOT_OUTPUT = 1 << 0,  // left out when the scene is exported
  DO_NOT_SAVE = 1 << 1,    // never written
  BLOCK_USE = 1 << 2,      // insertion menus offer no USE reference
  BLOCK_NEW = 1 << 3,      // insertion menus offer no new node nor a copy
  SAME_AS_LAST = 1 << 4,   // a new group element copies the field's last element
  DISABLE = 1 << 5,        // hidden from the scene tree and the control panel
  DISABLE_LEN = 1 << 6,    // the user cannot change the element count
  UNREADABLE = 1 << 7,
  UNWRITEABLE = 1 << 8,
  NO_LABEL = 1 << 9,        // no name label in the control panel
  NO_VALUE_TEXT = 1 << 10,  // no value text in the control panel
  FIXED_WIDTH = 1 << 11,    // the editor keeps its width when the panel is resized
  SOURCE_PARTS = 1 << 12,   // lists the parts an edit reads
  TARGET_PARTS = 1 << 13,   // lists the parts an edit changes
  AXIS3F = 1 << 14,         // the current MFVec3f element is edited as an axis direction
  PUSH = 1 << 15,           // an SFBool shown as a push button carrying the field name
  PUSH_LEFT = 1 << 16,      // like PUSH, placed at the panel's left edge
};

constexpr int fieldFlagCount = 17;
constexpr int eventFlagsMask = UNREADABLE | UNWRITEABLE;

// One declared field. The declaration text holds the field name, for a field that is not an event
// its default value in scene-text syntax, and optionally attributes in braces.
struct FieldDeclarationEntry {
  int typeCode;
  const char* declaration;
  int flags;
  const NodeTypeId* promptNodes;  // the types the user interface offers for the field; null when none
  int promptNodeCount;
  const char* tip;  // tool tip, null when none
};

struct NodeTypeDeclaration {
  const char* typeName;
  const char* containerField;  // null (or empty) when the type has no default containerField
  int iconWidth;
  int iconHeight;
  int iconX;  // top-left corner of the type's picture in the icon sheet
  int iconY;
  const FieldDeclarationEntry* entries;  // in field order; null when the type declares no field
  int fieldCount;
};

// Builds a declaration whose field count is the length of its entry table.
template <std::size_t count>
constexpr NodeTypeDeclaration declareNodeType(const char* typeName, const char* containerField, int iconWidth,
                                              int iconHeight, int iconX, int iconY,
                                              const FieldDeclarationEntry (&entries)[count]) {
  return {typeName, containerField, iconWidth, iconHeight, iconX, iconY, entries, static_cast<int>(count)};
}

// A declaration of a type without fields.
constexpr NodeTypeDeclaration declareNodeType(const char* typeName, const char* containerField, int iconWidth,
                                              int iconHeight, int iconX, int iconY) {
  return {typeName, containerField, iconWidth, iconHeight, iconX, iconY, nullptr, 0};
}

constexpr int nodeTypeDeclarationCount = 280;

// The built-in declarations indexed by type id.
extern const NodeTypeDeclaration* const g_nodeTypeDeclarations[nodeTypeDeclarationCount];

// Prompt-node lists shared by many fields.
constexpr int g_sceneChildPromptNodesCount = 89;
constexpr int g_buildPromptNodesCount = 48;
constexpr int g_animationPromptNodesCount = 29;
constexpr int g_generatorPromptNodesCount = 23;
constexpr int g_geometryPromptNodesCount = 13;
extern const NodeTypeId g_sceneChildPromptNodes[g_sceneChildPromptNodesCount];
extern const NodeTypeId g_buildPromptNodes[g_buildPromptNodesCount];
extern const NodeTypeId g_animationPromptNodes[g_animationPromptNodesCount];
extern const NodeTypeId g_generatorPromptNodes[g_generatorPromptNodesCount];
extern const NodeTypeId g_geometryPromptNodes[g_geometryPromptNodesCount];

// The hints of one declared field that the reader, the writers, the scene tree and the control panels
// use. One record per field of a type's interface; copies share the texts and copy the prompt list.
class Properties {
 public:
  int flags = 0;         // FieldFlags
  M_<int> promptNode;    // type ids
  int group = -1;        // element group of an MF field, -1 for none
  int startAtIndex = 0;  // element k of the field belongs to element k + startAtIndex of its group
  int initElLen = 1;     // number of elements in initElVal
  int incElLen = 1;      // number of elements in incElVal
  double rangeFrom = -2147483647.0;  // the default means no lower bound
  double rangeTo = 2147483647.0;     // the default means no upper bound
  String tip;                        // empty when the field has none
  String name;
  String initElVal;  // appended when the group gains an element while the field is empty
  String incElVal;   // appended when the group gains an element while the field is not empty

  Properties() = default;
  explicit Properties(const String& fieldName) : name(fieldName) {}
};

// The attribute keywords that may follow a declaration in braces, with what each sets.
enum class FieldAttribute {
  PromptNode,    // quoted type names, appended to promptNode
  Tip,           // quoted text
  Flag,          // TRUE or FALSE: sets or clears the keyword's flag bit
  BeginGroup,    // TRUE or FALSE: the field opens a new element group
  EndGroup,      // TRUE or FALSE: the group closes after the field
  StartAtIndex,  // integer
  InitElLen,     // integer
  IncElLen,      // integer
  RangeFrom,     // number
  RangeTo,       // number
  InitElVal,     // quoted value text of the field's type
  IncElVal,      // quoted value text of the field's type
};

struct FieldAttributeKeyword {
  const char* keyword;
  FieldAttribute attribute;
  int flag;  // the flag bit of a Flag attribute, else 0
};

constexpr FieldAttributeKeyword fieldAttributeKeywords[] = {
    {"promptNode", FieldAttribute::PromptNode, 0},
    {"tip", FieldAttribute::Tip, 0},
    {"push", FieldAttribute::Flag, PUSH},
    {"doNotOutput", FieldAttribute::Flag, DO_NOT_OUTPUT},
    {"doNotSave", FieldAttribute::Flag, DO_NOT_SAVE},
    {"blockUse", FieldAttribute::Flag, BLOCK_USE},
    {"blockNew", FieldAttribute::Flag, BLOCK_NEW},
    {"beginGroup", FieldAttribute::BeginGroup, 0},
    {"sameAsLast", FieldAttribute::Flag, SAME_AS_LAST},
    {"axis", FieldAttribute::Flag, AXIS3F},
    {"startAtIndex", FieldAttribute::StartAtIndex, 0},
    {"endGroup", FieldAttribute::EndGroup, 0},
    {"disable", FieldAttribute::Flag, DISABLE},
    {"disableLen", FieldAttribute::Flag, DISABLE_LEN},
    {"initElLen", FieldAttribute::InitElLen, 0},
    {"incElLen", FieldAttribute::IncElLen, 0},
    {"rangeFrom", FieldAttribute::RangeFrom, 0},
    {"rangeTo", FieldAttribute::RangeTo, 0},
    {"initElVal", FieldAttribute::InitElVal, 0},
    {"incElVal", FieldAttribute::IncElVal, 0},
};
