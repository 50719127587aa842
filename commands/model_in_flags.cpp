/*
 * Raises and lowers the in flags of models and of the builds below them. setModelIn is the gate
 * for one model: it changes the flag and carries it into the build list, and the functions for the
 * selected model go through it. setJoinBuildsIn and setBuildsInFromSelection instead walk
 * sceneTreeRows, write the nodes' own fields, then mark models changed and repaint.
 */
#include "commands/model_in_flags.h"

#include "builds/color_sweep.h"
#include "builds/group_build.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/change_path.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "model/texture_mapper.h"
#include "nodes/generator.h"
#include "nodes/visual_aid.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/window.h"
#include "ui/window_paint.h"

namespace {

void setInField(Node* node, bool value) {
  // The field is looked up by name and type, so a node without a single bool field of that name is
  // skipped.
  if (auto* in = typedField<bool, Single>(node, "in")) in->set(value);
}

bool isJoinBuild(const Node& node) {
  const auto type = NodeTypeId(node.typeId());
  return type == NodeTypeId::JoinVertex || type == NodeTypeId::TransferBCyl;
}

// The builds whose selection keeps the model's joins out of the cycle.
bool lowersModelIn(Node* node) {
  return dynamic_cast<Generator*>(node) || dynamic_cast<ColorSweep*>(node) ||
         dynamic_cast<TextureMapper*>(node) || dynamic_cast<GroupBuild*>(node) || dynamic_cast<Effect*>(node);
}

void repaintTreeAndPanel() {
  paintWindow(sceneTreeWindow.get());
  paintNodePanel();
}

}  // namespace

void setModelIn(Quiltex& model, bool value) {
  if (model.animCPActive || !model.autoIn.value || model.in.value == value) return;
  model.in.value = value;
  setInFlagInBuildList(model.build.value, value);
}

void setSelectedModelIn(bool value) {
  if (Quiltex* model = selectedModel()) setModelIn(*model, value);
}

void releaseSelectedModelInFlag() {
  Quiltex* model = selectedModel();
  if (!model) return;
  if (lowersModelIn(selectedNodeIfAny())) return setModelIn(*model, false);
  // Cleared directly so that setModelIn sees a difference; with in already TRUE it would return
  // before reaching the build list.
  model->in.value = false;
  setModelIn(*model, true);
}

void setJoinBuildsIn(bool value) {
  for (int row = sceneTreeRows.count - 1; row >= 0; --row) {
    Node* node = sceneTreeRows.data[row].node.get();
    if (node && isJoinBuild(*node)) setInField(node, value);
  }
  // A second pass, so every join has its new flag before the first model is marked changed.
  if (value)
    for (int row = sceneTreeRows.count - 1; row >= 0; --row)
      if (Quiltex* model = asModel(sceneTreeRows.data[row].node.get())) {
        markModelChanged(*model);
        model->meshDirty = true;
      }
  refreshSelectedVisualAid();
  repaintTreeAndPanel();
}

void setBuildsInFromSelection(bool value) {
  if (!currentScene) return;
  const int selected = currentScene->selLine.value;
  // Starts as the selected row and comes back from the call as the row of the enclosing model.
  int modelRow = selected;
  Quiltex* model = enclosingModelOfRow(modelRow);
  if (!model) return;
  const int modelDepth = sceneTreeRows[unsigned(modelRow)].depth;
  // The first row no deeper than the model ends its subtree. With the model at depth 1 and row 6
  // selected, rows from 6 on are visited while their depth is 2 or more.
  for (int row = selected; row < sceneTreeRows.count && sceneTreeRows.data[row].depth > modelDepth; ++row) {
    Node* node = sceneTreeRows.data[row].node.get();
    if (node && (isJoinBuild(*node) || node->typeId() == int(NodeTypeId::FuseSurface)))
      setInField(node, value);
  }
  markModelChanged(*model);
  refreshSelectedVisualAid();
  repaintTreeAndPanel();
}

void fastBuild() {
  setBuildsInFromSelection(false);
}

void fullBuild() {
  setBuildsInFromSelection(true);
}
