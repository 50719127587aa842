/*
 * Marks models for rebuilding by walking the node tree through groups and PROTO bodies. There are
 * two walks: rebuildModelsBelow starts at one node, obeys rebuildModelsOnHook for the models it
 * meets and also enters morphers; rebuildAllModelsIn takes a list and marks models whatever that
 * switch says.
 */
#include "model/change_path.h"
#include "ui/model_rebuilds.h"

#include "anim/model_morpher.h"
#include "anim/model_sequence.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"

namespace {

void rebuildModel(Quiltex& model) {
  markModelChanged(model);
  model.meshDirty = true;
}

// The nodes a walk passes on to: a grouping node's children or a PROTO declaration's body; none for
// any other node.
const M_<Ptr<Node>>* nodesBelow(Node& node) {
  if (auto* group = dynamic_cast<AGroup*>(&node)) return &group->childrenField->value;
  // A declaration without a body falls through to null, like a node with nothing below.
  if (auto* declaration = dynamic_cast<ProtoDeclare*>(&node))
    if (ProtoBody* body = declaration->body()) return &body->children.value;
  return nullptr;
}

void rebuildSequenceModels(ModelMorpher& morpher) {
  const M_<Ptr<Node>>& sequences = morpher.sequence.value;
  for (int s = sequences.count - 1; s >= 0; --s) {
    auto* sequence = dynamic_cast<ModelSequence*>(sequences.data[s].get());
    // Skips null entries as well as other node types, since the cast gives null for both.
    if (!sequence) continue;
    const M_<Ptr<Node>>& models = sequence->model.value;
    for (int m = models.count - 1; m >= 0; --m)
      if (Quiltex* model = asModel(models.data[m].get())) rebuildModel(*model);
  }
}

}  // namespace

void rebuildModelsBelow(Node& node) {
  if (Quiltex* model = asModel(&node)) {
    // The walk ends at a model even when the switch is off.
    if (rebuildModelsOnHook) rebuildModel(*model);
    return;
  }
  if (auto* morpher = dynamic_cast<ModelMorpher*>(&node)) {
    // The models of a morpher's sequences are marked without asking rebuildModelsOnHook.
    rebuildSequenceModels(*morpher);
    return;
  }
  if (const M_<Ptr<Node>>* below = nodesBelow(node))
    for (const Ptr<Node>& child : *below)
      if (child) rebuildModelsBelow(*child);
}

void rebuildAllModelsIn(const M_<Ptr<Node>>& list) {
  for (const Ptr<Node>& node : list) {
    if (!node) continue;
    if (Quiltex* model = asModel(node.get()))
      rebuildModel(*model);
    else if (const M_<Ptr<Node>>* below = nodesBelow(*node))
      rebuildAllModelsIn(*below);
  }
}
