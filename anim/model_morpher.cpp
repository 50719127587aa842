/*
 * Keeps a working model for sequences to blend into and finds which of their own models is
 * selected in the scene tree. update() claims the sequences, then replaces the working model with
 * a rebuilt copy of the first sequence's first model; a change to a sequence's model list leads
 * back to it. Between updates, setting a sequence's frame writes vertices straight into the
 * working model. A sequence refers back through a plain pointer, which the destructor has to
 * clear.
 */
#include "anim/model_morpher.h"

#include <optional>

#include "anim/model_sequence.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/layer_operations.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/change_path.h"
#include "sceneio/copy_through_text.h"

namespace {

ModelSequence* asSequence(Node* node) {
  return dynamic_cast<ModelSequence*>(node);
}

std::optional<SceneTreeListItem> rowAt(int row) {
  // A parent row outside the list, such as -1, gives no row, which is how the climb in
  // selectedSequenceModel() ends at the top.
  if (row < 0 || row >= sceneTreeRows.count) return std::nullopt;
  return sceneTreeRows.data[row];
}

// The nested build list of a GroupBuild or SCGroupBuild; none for other builds.
M_<Ptr<Node>>* nestedBuilds(Node& build) {
  const int type = build.typeId();
  if (type != int(NodeTypeId::GroupBuild) && type != int(NodeTypeId::SCGroupBuild)) return nullptr;
  constexpr int kBuildListField = 3;
  // The list is found by field number, so the cast matters: if field 3 is no node list, the build
  // counts as having no nested builds.
  auto* list = dynamic_cast<FD<Ptr<Node>, Multiple>*>(build.field(kBuildListField));
  return list ? &list->value : nullptr;
}

// The model's scene text read back as a new model; none when the text gives no model.
Ptr<Quiltex> copyThroughText(Quiltex& model) {
  Ptr<Node> copy = copyThroughSceneText(model);
  return Ptr<Quiltex>(asModel(copy.get()));
}

}  // namespace

// Starts with an empty model, and update() swaps in only a copy that is not null, so blendTarget()
// has a model from the start.
ModelMorpher::ModelMorpher() : morphModel(new Quiltex) {
  setFields(&sequence);
}

// Picks go to the sequences' own models; the working model is not visited.
void ModelMorpher::pickTraverse(const PickData& pick) {
  M_<Ptr<Node>>& sequences = sequence.value;
  for (int i = sequences.count - 1; i >= 0; --i) {
    auto* list = dynamic_cast<ModelSequence*>(sequences.data[i].get());
    if (!list) continue;
    for (int m = list->model.value.count - 1; m >= 0; --m)
      if (Node* model = list->model.value.data[m].get()) model->pickTraverse(pick);
  }
}

ModelMorpher::~ModelMorpher() {
  // Another morpher that lists the same sequence may have claimed it since, so only links to this
  // node are cut. A link left behind would dangle, and the sequence's next frame would call
  // through it.
  for (Node* node : sequence.value)
    if (ModelSequence* each = asSequence(node); each && each->owner == this) each->owner = nullptr;
}

void updateBuildsRecursive(M_<Ptr<Node>>& builds) {
  for (int i = 0; i < builds.count; ++i) {
    Node* build = builds.data[i].get();
    if (!build) continue;
    build->update();
    // Looked up after the group's own update, so the nested list is walked as that update left it.
    if (M_<Ptr<Node>>* nested = nestedBuilds(*build)) updateBuildsRecursive(*nested);
  }
}

void ModelMorpher::update() {
  // Comes before the early returns, so the sequences get their owner even when there is no model
  // to copy yet.
  for (Node* node : sequence.value)
    if (ModelSequence* each = asSequence(node)) each->owner = this;
  ModelSequence* first = sequence.value.count > 0 ? asSequence(sequence.value.data[0].get()) : nullptr;
  if (!first || first->model.value.count == 0) return;
  Quiltex* source = asModel(first->model.value.data[0].get());
  if (!source) {
    appendDebugLog(String("ModelMorpher ") + name + ": the first model of its first sequence is no model");
    return;
  }
  // The source is brought up to date before its text is taken, because the copy is made from it.
  // modelDirty starts at 1, so the first copy always follows an update of the source.
  if (source->meshDirty || modelDirty) source->update();
  modelDirty = 0;
  Ptr<Quiltex> copy = copyThroughText(*source);
  if (!copy) return;
  // Any blend in the old working model goes with it: the new one holds the source's shape until a
  // frame is set again. Pointers from blendTarget() must not be kept across this.
  morphModel = copy;
  morphModel->update();
  updateBuildsRecursive(morphModel->build.value);
  markModelChanged(*morphModel);
  flushModelChanges(*morphModel);
}

Quiltex* ModelMorpher::selectedSequenceModel() {
  if (!currentScene) return nullptr;
  int row = currentScene->selLine.value;
  std::optional<SceneTreeListItem> item = rowAt(row);
  while (item && !asModel(item->node.get())) {
    // Each step must go to a lower row, so the climb ends even if parent rows form a loop.
    if (item->parentRow >= row) return nullptr;
    row = item->parentRow;
    item = rowAt(row);
  }
  if (!item) return nullptr;
  const std::optional<SceneTreeListItem> sequenceRow = rowAt(item->parentRow);
  // Only the nearest model counts. With the morpher in row 0, a sequence in 1, its model in 2 and
  // a part of it in 5, selecting row 5 climbs to 2, and rows 1 and 0 then confirm the path.
  if (!sequenceRow || !asSequence(sequenceRow->node.get())) return nullptr;
  const std::optional<SceneTreeListItem> morpherRow = rowAt(sequenceRow->parentRow);
  if (!morpherRow || morpherRow->node.get() != this) return nullptr;
  return asModel(item->node.get());
}

// The renderer draws the model shown (render/morph_drawing.cpp).
void ModelMorpher::render(Matrix world, Vec3<float> scale) {
  layerOperation(g_layerOperations.renderModelMorpher)(*this, world, scale);
}
