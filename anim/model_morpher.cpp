#include "anim/model_morpher.h"

#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"

namespace {

ModelSequence* asSequence(Node* node) {
  return dynamic_cast<ModelSequence*>(node);
}

const SceneTreeListItem* rowAt(int row) {
  return row >= 0 && row < sceneTreeRows.count ? &sceneTreeRows.data[row] : nullptr;
}

}  // namespace

ModelMorpher::ModelMorpher() : morphModel(new Quiltex) {
  setFields(&sequence);
}

ModelMorpher::~ModelMorpher() {
  for (Node* node : sequence.value)
    if (ModelSequence* each = asSequence(node); each && each->owner == this) each->owner = nullptr;
}

void ModelMorpher::update() {
  for (Node* node : sequence.value)
    if (ModelSequence* each = asSequence(node)) each->owner = this;
}

Quiltex* ModelMorpher::selectedSequenceModel() {
  if (!currentScene) return nullptr;
  int row = currentScene->selLine.value;
  const SceneTreeListItem* item = rowAt(row);
  while (item && !asModel(item->node.get())) {
    if (item->parentRow >= row) return nullptr;
    row = item->parentRow;
    item = rowAt(row);
  }
  if (!item) return nullptr;
  const SceneTreeListItem* sequenceRow = rowAt(item->parentRow);
  if (!sequenceRow || !asSequence(sequenceRow->node.get())) return nullptr;
  const SceneTreeListItem* morpherRow = rowAt(sequenceRow->parentRow);
  if (!morpherRow || morpherRow->node.get() != this) return nullptr;
  return asModel(item->node.get());
}
