#include "ui/scene_tree_edits.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/editor_state.h"
#include "core/field.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "sceneio/copy_through_text.h"
#include "sceneio/load_scene.h"
#include "sceneio/node_naming.h"
#include "ui/message_window.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

using NodeList = FD<Ptr<Node>, Multiple>;
using NodeValue = FD<Ptr<Node>, Single>;

// The copies made by the paste in progress, by original: a node repeated inside what is copied
// becomes one copy with USEs of it.
struct PasteCopies {
  std::unordered_map<const Node*, Node*> byOriginal;
};
PasteCopies g_pasteCopies;
EDITOR_STATE(g_pasteCopies)

Node* rowNode(int row) {
  return sceneTreeRows[unsigned(row)].node.get();
}

void consumeCopiedRows() {
  copiedCount = 0;
  copiedRowSpan = 0;
}

// The full (non-repeat) row of the node at the row.
int fullRowOf(int row) {
  return sceneTreeRows[unsigned(row)].repeat ? findSceneTreeItemIndex(rowNode(row)) : row;
}

// The copied siblings from the copied row on: each sibling starts where the previous one's rows
// end, so a sibling's children are never taken for siblings.
M_<Ptr<Node>> copiedNodes(int count) {
  M_<Ptr<Node>> nodes;
  int cursor = copiedRow;
  for (int s = 0; s < count && cursor < sceneTreeRows.count; ++s) {
    nodes.append(rowNode(cursor));
    cursor = sceneTreeSubtreeEnd(cursor);
  }
  return nodes;
}

using NodeSet = std::unordered_set<const Node*>;

NodeSet nodeSetOf(const M_<Ptr<Node>>& nodes) {
  NodeSet set;
  for (const Ptr<Node>& node : nodes) set.insert(node.get());
  return set;
}

// Whether the node or a node above it is one of the given nodes. A node has one parent per row
// that lists it, so the walk goes up through every USE of every node it meets.
bool ancestryMeets(const Node* node, const NodeSet& nodes) {
  std::unordered_multimap<const Node*, const Node*> parents;
  for (int r = 1; r < sceneTreeRows.count; ++r)
    parents.emplace(rowNode(r), rowNode(sceneTreeRows.data[r].parentRow));
  std::vector<const Node*> pending{node};
  NodeSet seen{node};
  while (!pending.empty()) {
    const Node* next = pending.back();
    pending.pop_back();
    if (nodes.count(next)) return true;
    const auto [first, last] = parents.equal_range(next);
    for (auto it = first; it != last; ++it)
      if (seen.insert(it->second).second) pending.push_back(it->second);
  }
  return false;
}

// The nodes that copies of the copied rows keep instead of copying: the USEs inside them of nodes
// outside them (a model is copied through its text and keeps none).
NodeSet nodesKeptByCopies(int count) {
  NodeSet own, kept;
  int cursor = copiedRow;
  for (int s = 0; s < count && cursor < sceneTreeRows.count; ++s) {
    const int full = fullRowOf(cursor);
    const int end = sceneTreeSubtreeEnd(full);
    for (int r = full; r < end;) {
      Node* node = rowNode(r);
      if (sceneTreeRows.data[r].repeat) {
        if (!own.count(node)) kept.insert(node);
        ++r;
        continue;
      }
      own.insert(node);
      r = asModel(node) ? sceneTreeSubtreeEnd(r) : r + 1;
    }
    cursor = sceneTreeSubtreeEnd(cursor);
  }
  return kept;
}

// Placing nodes into the destination makes a cycle when the destination is one of them or lies
// below one of them, along any path of the scene.
bool refuseCycle(const Node* destination, const NodeSet& placed) {
  if (!ancestryMeets(destination, placed)) return false;
  showMessage(0x30, "A node cannot be placed inside itself.");
  return true;
}

bool copiedRowsValid() {
  return copiedRow > 0 && copiedRow < sceneTreeRows.count;
}

// The destination of a placement at a row: the parent's field that holds the row's node.
struct Destination {
  Node* owner = nullptr;
  Field* field = nullptr;
  int element = -1;
};

Destination destinationOfRow(int row) {
  const int parentRow = sceneTreeParentRow(row);
  const ChildFieldSlot slot = findChildFieldSlot(parentRow, row);
  Node* owner = rowNode(parentRow);
  return {owner, owner->field(slot.field), slot.element};
}

Destination destinationOfField(int fieldIndex) {
  Node* owner = rowNode(currentScene->selLine.value);
  return {owner, walkedField(owner, fieldIndex), -1};
}

// The list with the nodes placed by kind at the element; replacing takes out the selected elements.
M_<Ptr<Node>> placedList(const M_<Ptr<Node>>& list, int element, Placement kind, const M_<Ptr<Node>>& nodes) {
  M_<Ptr<Node>> result = list;
  int at = kind == Placement::before ? element : element + 1;
  int replaced = 0;
  if (kind == Placement::replace) {
    replaced = std::min(multiSelectCount, list.count - element);
    at = element + replaced;
  }
  for (int i = 0; i < nodes.count; ++i) result.insert(at + i, nodes.data[i]);
  if (replaced) result.eraseRange(element, replaced);
  return result;
}

// Places nodes at the destination: into a list by kind, or the first node into a single field.
void placeNodes(const Destination& to, Placement kind, const M_<Ptr<Node>>& nodes) {
  if (!to.field || nodes.count == 0) return;
  if (to.field->typeCode() == MFNode) {
    auto* list = static_cast<NodeList*>(to.field);
    list->set(to.element < 0 ? placedList(list->value, list->value.count - 1, Placement::after, nodes)
                             : placedList(list->value, to.element, kind, nodes));
  } else {
    static_cast<NodeValue*>(to.field)->set(nodes.data[0]);
  }
  if (to.owner) markModelOfEditedField(*to.owner, *to.field);
}

Ptr<Node> copyOfRows(int& cursor);

// Copies the value of a walked node field from the rows at the cursor.
void copyWalkedField(Field& source, Field& destination, int& cursor) {
  if (source.typeCode() == MFNode) {
    M_<Ptr<Node>> copies;
    for (const Ptr<Node>& element : static_cast<NodeList&>(source).value)
      if (element) copies.append(copyOfRows(cursor));
    static_cast<NodeList&>(destination).value = copies;
  } else if (static_cast<NodeValue&>(source).value) {
    static_cast<NodeValue&>(destination).value = copyOfRows(cursor);
  }
}

// A model is copied through its scene text, which carries its mesh and build list.
Ptr<Node> copyOfModel(Quiltex& model) {
  Ptr<Node> copy = copyThroughSceneText(model);
  if (!copy) throw &model;
  copy->name = String();
  copy->update();
  return copy;
}

Ptr<Node> copyOfRows(int& cursor) {
  Node* original = rowNode(cursor);
  if (sceneTreeRows.data[cursor].repeat) {
    ++cursor;
    auto copied = g_pasteCopies.byOriginal.find(original);
    if (copied == g_pasteCopies.byOriginal.end()) return original;
    if (copied->second->name.length() == 0) nameNewNodeUniquely(*copied->second);
    return copied->second;
  }
  if (auto* model = asModel(original)) {
    cursor = sceneTreeSubtreeEnd(cursor);
    Ptr<Node> copy = copyOfModel(*model);
    g_pasteCopies.byOriginal[original] = copy.get();
    return copy;
  }
  Ptr<Node> copy = newNodeOfType(original->typeId());
  g_pasteCopies.byOriginal[original] = copy.get();
  ++cursor;
  for (int i = 0; i < original->fieldCount(); ++i) {
    Field* source = original->field(i);
    if (walkedField(original, i))
      copyWalkedField(*source, *copy->field(i), cursor);
    else
      copyFieldValue(*source, *copy->field(i));
  }
  copy->collapsed = original->collapsed;
  copy->update();
  return copy;
}

// count copies of the copied siblings.
M_<Ptr<Node>> copiesOfCopiedRows(int count) {
  g_pasteCopies.byOriginal.clear();
  M_<Ptr<Node>> copies;
  int cursor = copiedRow;
  for (int s = 0; s < count && cursor < sceneTreeRows.count; ++s) {
    const int full = fullRowOf(cursor);
    int fullCursor = full;
    copies.append(copyOfRows(fullCursor));
    cursor = sceneTreeSubtreeEnd(cursor);
  }
  g_pasteCopies.byOriginal.clear();
  return copies;
}

bool isGroupingList(const Destination& to) {
  return to.field && to.field->typeCode() == MFNode;
}

void nameForUse(M_<Ptr<Node>>& nodes) {
  for (Ptr<Node>& node : nodes)
    if (node->name.length() == 0) nameNewNodeUniquely(*node);
}

// ---- moves

// Takes the moved nodes from their place: count elements of a list, or a single field's value.
struct Source {
  Node* owner = nullptr;
  Field* field = nullptr;
  int element = -1;
  int count = 0;
};

Source sourceOfMove() {
  const Destination from = destinationOfRow(copiedRow);
  Source source{from.owner, from.field, from.element, 1};
  if (from.field->typeCode() == MFNode) {
    const int elements = static_cast<NodeList*>(from.field)->value.count;
    source.count = std::min(copiedCount, elements - from.element);
  }
  return source;
}

M_<Ptr<Node>> movedNodes(const Source& from) {
  M_<Ptr<Node>> nodes;
  if (from.field->typeCode() == MFNode) {
    const M_<Ptr<Node>>& list = static_cast<NodeList*>(from.field)->value;
    for (int i = 0; i < from.count; ++i) nodes.append(list.data[from.element + i]);
  } else if (Node* node = static_cast<NodeValue*>(from.field)->value.get()) {
    nodes.append(node);
  }
  return nodes;
}

void takeFromSource(const Source& from, int count) {
  if (from.field->typeCode() == MFNode) {
    auto* list = static_cast<NodeList*>(from.field);
    M_<Ptr<Node>> rest = list->value;
    rest.eraseRange(from.element, count);
    list->set(rest);
  } else {
    static_cast<NodeValue*>(from.field)->set(Ptr<Node>());
  }
}

// A move within one list: the moved range leaves and enters at the place by kind. Moving a range
// onto its own place, or replacing elements that are themselves moved, changes nothing.
void moveWithinList(NodeList& list, const Source& from, const Destination& to, Placement kind) {
  const int start = from.element, end = from.element + from.count;
  int at = kind == Placement::before ? to.element : to.element + 1;
  int replaced = 0;
  if (kind == Placement::replace) {
    replaced = std::min(multiSelectCount, list.value.count - to.element);
    if (to.element < end && to.element + replaced > start) return;
    at = to.element + replaced;
  } else if (at >= start && at <= end) {
    return;
  }
  M_<Ptr<Node>> moved;
  for (int i = start; i < end; ++i) moved.append(list.value.data[i]);
  M_<Ptr<Node>> result = list.value;
  result.eraseRange(start, from.count);
  int replaceAt = to.element;
  if (at > start) at -= from.count;
  if (replaceAt > start) replaceAt -= from.count;
  for (int i = 0; i < moved.count; ++i) result.insert(at + i, moved.data[i]);
  if (replaced) result.eraseRange(replaceAt, replaced);
  list.set(result);
}

void moveNodes(const Destination& to, Placement kind) {
  if (!copiedRowsValid() || !to.field) return;
  const Source from = sourceOfMove();
  if (from.count <= 0) return;
  const M_<Ptr<Node>> nodes = movedNodes(from);
  if (nodes.count == 0 || refuseCycle(to.owner, nodeSetOf(nodes))) return;
  if (from.field == to.field && to.element >= 0) {
    moveWithinList(*static_cast<NodeList*>(to.field), from, to, kind);
  } else if (to.field->typeCode() == MFNode) {
    takeFromSource(from, nodes.count);
    Destination target = to;
    if (from.field == to.field && to.element < 0) target.element = -1;
    placeNodes(target, kind, nodes);
  } else {
    takeFromSource(from, 1);
    static_cast<NodeValue*>(to.field)->set(nodes.data[0]);
  }
  consumeCopiedRows();
  rebuildSceneTreeList();
  for (int r = sceneTreeRows.count - 1; r >= 0; --r)
    if (Quiltex* model = asModel(rowNode(r)); model && !sceneTreeRows.data[r].repeat) {
      model->rebuildBuildLists();
      model->purgeStaleLinks();
      model->removeInvalidCageRuns();
    }
  refreshAfterSceneEdit(true);
}

// ---- flattening

struct RouteIndex {
  std::unordered_set<const Node*> listed;
  std::unordered_set<const Node*> routedTo;
};

RouteIndex indexRoutes() {
  RouteIndex index;
  for (Node* node : sceneTreeNodes()) {
    index.listed.insert(node);
    if (node->typeId() == int(NodeTypeId::ProtoInterface)) continue;
    for (int i = 0; i < node->fieldCount(); ++i)
      for (const S_Route& route : *node->field(i)->routes()) index.routedTo.insert(route.targetNode);
  }
  return index;
}

bool routesToListedNode(Node& node, const RouteIndex& index) {
  for (int i = 0; i < node.fieldCount(); ++i)
    for (const S_Route& route : *node.field(i)->routes())
      if (index.listed.count(route.targetNode)) return true;
  return false;
}

bool hasDefaultTransform(const Transform& t) {
  const Vec3<float> zero{0, 0, 0};
  return t.translation.value == zero && t.center.value == zero && t.rotation.value.angle == 0 &&
         t.scaleOrientation.value.angle == 0 && t.scale.value == Vec3<float>{1, 1, 1} &&
         t.bboxCenter.value == zero && t.bboxSize.value == Vec3<float>{-1, -1, -1};
}

// One pass over the children, last to first; true when it changed the list.
bool flattenPass(M_<Ptr<Node>>& children, const RouteIndex& index) {
  bool changed = false;
  for (int i = children.count - 1; i >= 0; --i) {
    Ptr<Node> child = children.data[i];
    if (!child) continue;
    const M_<Ptr<Node>>* spliced = nullptr;
    if (child->typeId() == int(NodeTypeId::Group)) {
      spliced = &static_cast<Group*>(child.get())->children.value;
    } else if (child->typeId() == int(NodeTypeId::Transform)) {
      auto* transform = static_cast<Transform*>(child.get());
      if (transform->children.value.count == 0) {
        children.erase(i);
        changed = true;
        continue;
      }
      if (hasDefaultTransform(*transform) && !index.routedTo.count(transform) &&
          !routesToListedNode(*transform, index))
        spliced = &transform->children.value;
    }
    if (!spliced) continue;
    const M_<Ptr<Node>> grandChildren = *spliced;
    children.erase(i);
    for (int k = 0; k < grandChildren.count; ++k) children.insert(i + k, grandChildren.data[k]);
    changed = true;
  }
  return changed;
}

}  // namespace

void copySelectedRows() {
  if (!currentScene) return;
  copiedRow = currentScene->selLine.value;
  copiedCount = multiSelectCount;
  copiedRowSpan = multiSelectRows;
}

Ptr<Node> newNodeOfChosenType(int typeId) {
  String text;
  if (typeId == int(NodeTypeId::ProtoDeclare))
    text = "PROTO protoDeclare[]{}";
  else
    text = String(nodeTypeNames[unsigned(typeId)].text()) + " {}";
  M_<Ptr<Node>> nodes;
  parseSceneTextInto(text, nodes);
  if (nodes.count == 0) throw &nodeTypeNames;
  return nodes.data[0];
}

void placeNewNodeAtRow(int row, int typeId, Placement kind) {
  if (row <= 0) return;
  M_<Ptr<Node>> nodes;
  nodes.append(newNodeOfChosenType(typeId));
  const int saved = multiSelectCount;
  if (kind == Placement::replace) multiSelectCount = 1;
  placeNodes(destinationOfRow(row), kind, nodes);
  multiSelectCount = saved;
  refreshAfterSceneEdit(false);
}

void setFieldToNewNode(Node* node, int fieldIndex, int typeId) {
  M_<Ptr<Node>> nodes;
  nodes.append(newNodeOfChosenType(typeId));
  placeNodes({node, walkedField(node, fieldIndex), -1}, Placement::after, nodes);
  refreshAfterSceneEdit(false);
}

Ptr<Node> copyNodeFromRows(int& cursor) {
  g_pasteCopies.byOriginal.clear();
  Ptr<Node> copy = copyOfRows(cursor);
  g_pasteCopies.byOriginal.clear();
  return copy;
}

namespace {

// Copies of the copied rows at the destination: as many as were copied into a list (none after
// the first paste), one into a single field.
void placeCopies(const Destination& to, Placement kind) {
  if (!copiedRowsValid()) return;
  const int count = isGroupingList(to) ? copiedCount : 1;
  if (count <= 0 || refuseCycle(to.owner, nodesKeptByCopies(count))) return;
  placeNodes(to, kind, copiesOfCopiedRows(count));
  consumeCopiedRows();
  refreshAfterSceneEdit(false);
}

// The copied nodes themselves at the destination, named first when unnamed.
void placeUses(const Destination& to, Placement kind) {
  if (!copiedRowsValid()) return;
  const int count = isGroupingList(to) ? copiedCount : 1;
  if (count <= 0) return;
  M_<Ptr<Node>> nodes = copiedNodes(count);
  if (refuseCycle(to.owner, nodeSetOf(nodes))) return;
  nameForUse(nodes);
  placeNodes(to, kind, nodes);
  consumeCopiedRows();
  refreshAfterSceneEdit(false);
}

}  // namespace

void placeCopiesAtRow(int row, Placement kind) {
  if (row > 0 && copiedRowsValid()) placeCopies(destinationOfRow(row), kind);
}

void setFieldToCopy(int fieldIndex) {
  if (copiedRowsValid()) placeCopies(destinationOfField(fieldIndex), Placement::after);
}

void placeUseAtRow(int row, Placement kind) {
  if (row > 0 && copiedRowsValid()) placeUses(destinationOfRow(row), kind);
}

void setFieldToUse(int fieldIndex) {
  if (copiedRowsValid()) placeUses(destinationOfField(fieldIndex), Placement::after);
}

void moveNodesToRow(int row, Placement kind) {
  if (row <= 0) return;
  moveNodes(destinationOfRow(row), kind);
}

void setFieldToMove(int fieldIndex) {
  moveNodes(destinationOfField(fieldIndex), Placement::after);
}

void insertNodeAt(M_<Ptr<Node>>& list, int position, Node* node) {
  list.insert(position, node);
}

void insertNodeAfter(M_<Ptr<Node>>& list, int position, Node* node) {
  list.insert(position + 1, node);
}

bool flattenRedundantGroups(AGroup& group) {
  const RouteIndex index = indexRoutes();
  bool changedAny = false;
  M_<Ptr<Node>> children = group.childrenField->value;
  while (flattenPass(children, index)) changedAny = true;
  if (changedAny) group.childrenField->set(children);
  for (const Ptr<Node>& child : group.childrenField->value)
    if (auto* inner = dynamic_cast<AGroup*>(child.get())) changedAny |= flattenRedundantGroups(*inner);
  return changedAny;
}
