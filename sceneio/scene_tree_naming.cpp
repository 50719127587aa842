// Naming, re-pointing and unDEFining nodes from the scene tree.

#include "sceneio/scene_tree_naming.h"

#include <string>

#include "core/editor_hooks.h"
#include "core/field_type_code.h"
#include "core/modified.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/proto_declare.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "sceneio/read_node.h"
#include "sceneio/scene_tree_script_edit.h"

namespace {

// Tested byte by byte, so a character that takes several bytes in UTF-8 yields one underscore for
// each of its bytes.
bool mayNotBeInName(unsigned char c) {
  if (c <= 32 || c >= 127) return true;
  for (char banned : std::string("'\"#,.[\\]{}"))
    if (c == static_cast<unsigned char>(banned)) return true;
  return false;
}

void refuse(const String& message) {
  showMessage(message.text(), messageOk | messageIconExclamation);
}

// The row of the first node other than node that carries name, or -1.
int rowNamed(const SceneTreeRowList& rows, const Node* node, const String& name) {
  for (int r = 0; r < rows.count; ++r) {
    // Rows may hold no node, and one node may stand in several rows. Comparing pointers keeps a
    // node's own repeat rows from counting as a name clash.
    const Node* other = rows.data[r].node.get();
    if (other && other != node && other->name == name) return r;
  }
  return -1;
}

// Re-points the selected repeat row to the node of namedRow; answers the cell's text.
String repointUse(const SceneTreeRowList& rows, int row, int namedRow, const String& typed) {
  Node* node = rows.data[row].node.get();
  Node* named = rows.data[namedRow].node.get();
  if (node->typeId() == int(NodeTypeId::Scene)) return node->name;
  // The slot has to be known before the type check, because what may stand here depends on the
  // parent's field and not on the node being replaced. A row without a slot is refused like a
  // wrong type.
  const FieldSlot slot = findChildFieldSlot(rows, row);
  const bool allowed =
      slot.parent && nodeTypeAllowedInField(slot.parent->propertiesAt(slot.field),
                                            slot.parent->field(slot.field)->typeCode(), named->typeId());
  if (!allowed) {
    refuse(String("Won't USE ") + typed + " because this type of node can not be used for this field!");
    return node->name;
  }
  // Taken before the store and the rebuild, so the answer does not depend on the row list
  // afterwards.
  const String name = named->name;
  storeInFieldSlot(slot, named);
  markModified();
  rebuildSceneTree();
  repaintTopWindow();
  return name;
}

// The refusal of taking node's name away, or an empty text when nothing stands in the way.
String unDefineRefusal(const SceneTreeRowList& rows, int row) {
  Node* node = rows.data[row].node.get();
  for (int r = 0; r < rows.count; ++r) {
    Node* other = rows.data[r].node.get();
    if (!other || other->typeId() == int(NodeTypeId::ProtoInterface)) continue;
    // The same node in a second row is a USE, which needs the name to refer to. This also refuses
    // a blank typed over a repeat row, since the node's other row is found.
    if (other == node && r != row)
      return String("Won't set ") + node->name +
             " to blank name (unDEFine) because this node is USEd! (referenced by some other node)";
    // The edited row itself is not skipped here, so a route from the node to itself refuses as
    // well.
    if (other->hasRouteTo(node))
      return String("Won't set node ") + node->name +
             " to blank name (unDEFine) because this node has a field ROUTEd to it by " + other->name;
    if (node->hasRouteTo(other))
      return String("Won't set ") + node->name +
             " to blank name (unDEFine) because this node has a field ROUTEd to " + other->name;
  }
  return String();
}

// lArm gives its mirror partner rArm and rArm gives lArm; a name whose second character is a
// lower-case letter (lower, rope) leaves the partner alone.
void renameMirrorPartner(Node* node, const String& name) {
  Node* partner = nullptr;
  if (auto* part = dynamic_cast<Art*>(node)) partner = part->mirrorPartner;
  if (auto* patch = dynamic_cast<NurbsPatch*>(node)) partner = patch->mirrorPartner;
  // Any second character below 'a' counts as a side prefix, not just capitals: l_arm gives r_arm
  // and l1 gives r1.
  if (!partner || name.length() < 2 || name.at(1) >= 'a') return;
  const char side = name.at(0);
  if (side != 'l' && side != 'r') return;
  String mirrored = name;
  mirrored[0] = side == 'l' ? 'r' : 'l';
  partner->name = mirrored;
}

Quiltex* modelOfNamed(Node* node) {
  if (auto* part = dynamic_cast<Art*>(node)) return part->model;
  if (auto* patch = dynamic_cast<NurbsPatch*>(node)) return dynamic_cast<Quiltex*>(patch->model);
  return nullptr;
}

// The partner is renamed while the node still points to it, and both carry their new names by the
// time the model links its partners again. For a declared PROTO the type name table follows the
// node's name.
void rename(Node* node, const String& name) {
  renameMirrorPartner(node, name);
  node->name = name;
  if (Quiltex* model = modelOfNamed(node)) model->linkMirrorPartners();
  if (auto* proto = dynamic_cast<ProtoDeclare*>(node))
    if (proto->typeIndex > 0 && proto->typeIndex < nodeTypeNames.count)
      nodeTypeNames.data[proto->typeIndex] = name;
  // Has to come after the new name is set: compiled functions are printed back into text from
  // their words, and that text is what gets compiled.
  recompileAllScripts();
}

// Decides between three outcomes. A name held by another node re-points a repeat row and is
// refused on a first row. A name nobody holds renames the node, which on a repeat row changes the
// shared node and so all its rows. An empty name is taken only if no use or route stands in the
// way.
String applyName(const SceneTreeRowList& rows, int row, const String& typed) {
  Node* node = rows.data[row].node.get();
  const String name = sanitizeDefName(typed);
  if (name.length()) {
    const int namedRow = rowNamed(rows, node, name);
    if (namedRow >= 0 && !rows.data[row].repeat) {
      refuse(String("Won't DEFine node as ") + name +
             " because a node DEFined with this name already exists!\nAll DEFined names must be different");
      return node->name;
    }
    if (namedRow >= 0) return repointUse(rows, row, namedRow, typed);
  } else {
    const String refusal = unDefineRefusal(rows, row);
    if (refusal.length()) {
      refuse(refusal);
      return node->name;
    }
  }
  markModified();
  rename(node, name);
  repaintNodePanel();
  rebuildSceneTree();
  refreshWindowTitle();
  return name;
}

}  // namespace

// For example "2.5 x" becomes "_2_5_x" and "-a" becomes "_-a", as a minus sign is barred only from
// the front. Empty text stays empty, which applyName takes as unDEFine.
String sanitizeDefName(const String& text) {
  String name;
  if (text.length()) {
    const char first = text.at(0);
    if ((first >= '0' && first <= '9') || first == '-' || first == '+') name.appendChar('_');
  }
  for (int i = 0; i < text.length(); ++i) {
    const auto c = static_cast<unsigned char>(text.at(unsigned(i)));
    name.appendChar(mayNotBeInName(c) ? '_' : char(c));
  }
  return name;
}

bool nodeTypeAllowedInField(const Properties& field, int fieldTypeCode, int typeId) {
  if (field.flags & BLOCK_USE) return false;
  if (fieldTypeCode != SFNode && fieldTypeCode != MFNode) return false;
  // Type ids must match exactly, and an empty prompt list admits no node.
  for (int i = 0; i < field.promptNode.count; ++i)
    if (field.promptNode.data[i] == typeId) return true;
  return false;
}

String endSceneTreeEdit(const String& text) {
  int blanks = 0;
  while (blanks < text.length() && text.at(unsigned(blanks)) == ' ') ++blanks;
  const String typed = text.substring(blanks);
  const int row = currentScene ? currentScene->selLine.value : 0;
  // Without an open scene the row is 0, so an empty row list ends here too.
  if (row < 0 || row >= sceneTreeRows.count) sceneTreeRows.throwOutside();
  Node* node = sceneTreeRows.data[row].node.get();
  // Must precede the name handling, which would turn the blanks and brackets of script text into
  // underscores.
  if (isScriptRowNode(node)) return endScriptRowEdit(sceneTreeRows, row, typed);
  // Compared before sanitizing. Unchanged text, including a blank over an unnamed node, leaves the
  // scene unmarked as modified and skips the recompile.
  if (typed == node->name) {
    rebuildSceneTree();
    return node->name;
  }
  return applyName(sceneTreeRows, row, typed);
}

void storeInFieldSlot(const FieldSlot& slot, Node* node) {
  Field* field = slot.parent->field(slot.field);
  if (slot.element < 0) {
    dynamic_cast<FD<Ptr<Node>, Single>&>(*field).set(Ptr<Node>(node));
    return;
  }
  auto& list = dynamic_cast<FD<Ptr<Node>, Multiple>&>(*field);
  // The element is replaced in a local list and the whole list handed to set, so this takes the
  // same path as an SFNode store.
  M_<Ptr<Node>> value = list.value;
  value.data[slot.element] = node;
  list.set(value);
}

FieldSlot findChildFieldSlot(const SceneTreeRowList& rows, int row) {
  const SceneTreeListItem& item = rows.data[row];
  FieldSlot slot;
  if (row == 0 || item.parentRow < 0 || item.parentRow >= rows.count) return slot;
  slot.parent = rows.data[item.parentRow].node.get();
  // Counts the rows of this node under the same parent that come before this one; the field scan
  // then passes over as many matches. With the node at elements 0 and 2, its second row has
  // earlier = 1: element 0 lowers it to 0 and element 2 is answered. This relies on the rows
  // following the order of fields and elements.
  int earlier = 0;
  for (int r = item.parentRow + 1; r < row; ++r)
    if (rows.data[r].parentRow == item.parentRow && rows.data[r].node.get() == item.node.get()) ++earlier;
  for (int f = 0; f < slot.parent->fieldCount(); ++f) {
    Field* field = slot.parent->field(f);
    if (field->typeCode() == SFNode) {
      auto* single = dynamic_cast<FD<Ptr<Node>, Single>*>(field);
      // The count must be tested last: the && lowers it only when the node matches.
      if (single && single->value.get() == item.node.get() && earlier-- == 0) return {slot.parent, f, -1};
    } else if (field->typeCode() == MFNode) {
      auto* list = dynamic_cast<FD<Ptr<Node>, Multiple>*>(field);
      if (!list) continue;
      for (int e = 0; e < list->value.count; ++e)
        if (list->value.data[e].get() == item.node.get() && earlier-- == 0) return {slot.parent, f, e};
    }
  }
  // A fresh slot rather than the local one, whose parent is already set: callers take a null
  // parent to mean that nothing was found.
  return {};
}
