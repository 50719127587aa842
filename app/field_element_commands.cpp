#include "app/field_element_commands.h"

#include <algorithm>

#include "anim/key_lists.h"
#include "app/context_menus.h"
#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/field.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"

namespace {

// The node whose row was copied last; none while nothing is copied.
Node* copiedNode() {
  if (copiedRow <= 0 || copiedRow >= sceneTreeRows.count) return nullptr;
  return sceneTreeClipboardNode();
}

// The group's element index of the node, through its list (an index outside throws the list); false
// for a node that keeps no element indices.
bool groupElement(Node& node, int group, int& element) {
  M_<int>* elements = node.fieldInts();
  if (!elements) return false;
  element = (*elements)[unsigned(group)];
  return true;
}

void setGroupElement(Node& node, int group, int element) {
  (*node.fieldInts())[unsigned(group)] = element;
}

// Calls visit(field index, startAtIndex) for every field of the group, in declaration order.
template <class Visit>
void forEachGroupField(Node& node, int group, Visit visit) {
  for (int i = 0; i < node.fieldCount(); ++i) {
    const Properties& properties = node.propertiesAt(i);
    if (properties.group == group) visit(i, properties.startAtIndex);
  }
}

bool inside(int index, int count) {
  return index >= 0 && index < count;
}

// Lowers the element index onto the last element of a list of that length, not below 0.
void clampOntoLast(int& element, int length, int startAtIndex) {
  if (element >= length + startAtIndex) element = std::max(length + startAtIndex - 1, 0);
}

void refuseOutsideElement() {
  refuseCommand("The element lies outside a field of its group: nothing was changed");
}

void refreshAfterElementEdit() {
  layOutOpenPanels();
  refreshAfterFieldChange(false);
}

// Whether element e of every list field of the group lies inside its list.
bool elementInsideGroup(Node& node, int group, int element) {
  bool fits = true;
  forEachGroupField(node, group, [&](int i, int start) {
    Field& field = *node.field(i);
    if (isElementListField(field) && !inside(element - start, field.length())) fits = false;
  });
  return fits;
}

// Whether every list field of the group can take the paste: the copied element inside the source
// list, the destination place inside (or, inserting, just after) the destination list.
bool pasteFitsGroup(Node& source, Node& destination, int group, int copied, int place, bool replace) {
  bool fits = true;
  forEachGroupField(destination, group, [&](int i, int start) {
    Field& to = *destination.field(i);
    if (!isElementListField(to)) return;
    Field& from = *source.field(i);
    const int d = place - start;
    const bool placeFits = replace ? inside(d, to.length()) : inside(d, to.length() + 1);
    if (from.typeCode() != to.typeCode() || !inside(copied - start, from.length()) || !placeFits) fits = false;
  });
  return fits;
}

}  // namespace

bool canPasteElementInto(const Node& node) {
  Node* copied = copiedNode();
  return copied && copied->typeId() == node.typeId();
}

void deleteElement() {
  Node* node = fieldMenuNode();
  const int group = currentFieldGroup;
  int current = 0;
  if (!node || !groupElement(*node, group, current)) return;
  if (!elementInsideGroup(*node, group, current)) return refuseOutsideElement();
  int next = current;
  forEachGroupField(*node, group, [&](int i, int start) {
    Field& field = *node->field(i);
    eraseListElement(field, current - start);
    clampOntoLast(next, field.length(), start);
  });
  setGroupElement(*node, group, next);
  refreshAfterElementEdit();
}

void pasteElement(bool move, bool replace, bool after) {
  Node* destination = fieldMenuNode();
  Node* source = copiedNode();
  const int group = currentFieldGroup;
  if (!destination) return;
  if (!source || !canPasteElementInto(*destination))
    return refuseCommand("Copy a node of this type (Ctrl C) to paste one of its elements");
  int s0 = 0, d0 = 0;
  if (!groupElement(*source, group, s0) || !groupElement(*destination, group, d0)) return;
  const int copied = copiedFieldGroups[unsigned(group)];
  if (!pasteFitsGroup(*source, *destination, group, copied, d0 + (after ? 1 : 0), replace))
    return refuseOutsideElement();
  forEachGroupField(*destination, group, [&](int i, int start) {
    Field& to = *destination->field(i);
    Field& from = *source->field(i);
    if (isElementListField(to)) {
      int si = copied - start;
      transferListElement(replace, from, to, d0 + (after ? 1 : 0) - start, move, si);
    }
    clampOntoLast(s0, from.length(), start);
    clampOntoLast(d0, to.length(), start);
  });
  setGroupElement(*source, group, s0);
  setGroupElement(*destination, group, d0);
  refreshAfterElementEdit();
}
