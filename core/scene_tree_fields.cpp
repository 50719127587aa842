/*
 * Counts what the scene tree would list by walking the scene with an explicit stack, so deep
 * nesting does not use up the call stack. Each popped node counts as a row. Only its first visit
 * goes on to its fields, which also ends the walk when nodes contain each other.
 */
#include "core/scene_tree_fields.h"

#include <unordered_set>
#include <vector>

#include "core/field.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/read_budget.h"

bool isSceneTreeField(Node& node, int i) {
  return isSceneTreeField(node, i, *node.field(i));
}

bool isSceneTreeField(Node& node, int i, const Field& field) {
  const int code = field.typeCode();
  if (code != SFNode && code != MFNode) return false;
  return !(node.propertiesAt(i).flags & DISABLE);
}

SceneTreeCount countSceneTreeRows(Node& root) {
  std::uint64_t rows = 0;
  std::unordered_set<const Node*> listed;
  std::vector<Node*> pending{&root};
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    ++rows;
    // A node can be pushed twice before its first pop: a root holding a childless A twice gives 3
    // rows and 2 nodes.
    if (!listed.insert(node).second) continue;
    countNodeMadeForRead();
    for (int i = 0; i < node->fieldCount(); ++i) {
      if (!isSceneTreeField(*node, i)) continue;
      Field* field = node->field(i);
      if (field->typeCode() == SFNode) {
        if (Node* child = static_cast<FD<Ptr<Node>, Single>*>(field)->value.get()) pending.push_back(child);
        continue;
      }
      // A child listed before is one row without children: counted here, never pushed.
      for (const Ptr<Node>& child : static_cast<FD<Ptr<Node>, Multiple>*>(field)->value) {
        if (!child) continue;
        if (listed.contains(child.get()))
          ++rows;
        else
          pending.push_back(child.get());
      }
    }
  }
  return {rows, std::uint64_t(listed.size())};
}
