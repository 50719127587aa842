#include "modelling/hair_commands.h"

#include "builds/hair.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "modelling/poly_edit.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"

namespace {

Hair* hairOfParentRow(int row) {
  const int parent = sceneTreeParentRow(row);
  if (parent <= 0 || parent >= sceneTreeRows.count) return nullptr;
  return dynamic_cast<Hair*>(sceneTreeRows[unsigned(parent)].node.get());
}

void duplicateIntoLocks(Hair& hair, Strand& original) {
  Strand& copy = hair.addStrandCopy(original);
  copyStrandAttachmentsAndRefresh(hair, original, copy);
}

}  // namespace

void copyStrandAttachmentsAndRefresh(Hair& hair, Strand& from, Strand& to) {
  hair.copyStrandAttachments(from, to);
  rebuildSceneTreeList();
  refreshAfterFieldChange(false);
  if (Quiltex* model = selectedModel()) model->linkMirrorPartners();
  refreshSelectedVisualAid();
}

bool fillSelectedHairQuad() {
  auto* hair = dynamic_cast<Hair*>(selectedNodeIfAny());
  if (!hair || editModeBitSet(kAnimationModeBit)) return false;
  hair->fillQuadWithStrands();
  rebuildSceneTreeList();
  refreshAfterFieldChange(false);
  return true;
}

bool duplicateSelectedStrand() {
  Node* node = selectedNodeIfAny();
  if (auto* strand = dynamic_cast<Strand*>(node)) {
    // A strand outside a hair has no locks to share: the command does nothing there.
    if (Hair* hair = hairOfParentRow(currentScene ? currentScene->selLine.value : 0))
      duplicateIntoLocks(*hair, *strand);
    return true;
  }
  auto* hair = dynamic_cast<Hair*>(node);
  if (!hair) return false;
  const int selected = (*hair->fieldInts())[0u];
  if (selected >= 0 && selected < hair->strandCount()) duplicateIntoLocks(*hair, *hair->strandAt(selected));
  return true;
}
