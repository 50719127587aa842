/*
 * Puts a new build into a model's build list, or into the list of a group or ExitBuild's parent,
 * then brings the tree, selection and parts in line. The place is worked out from the scene tree
 * rows as they stand before the insertion, so the returned row holds only once the row list has
 * been rebuilt. The build is updated before the model's parts are rebuilt, and the part's mirror
 * is copied to the patches last.
 */
#include "modelling/build_insertion.h"

#include "builds/group_build.h"
#include "commands/edit_modes.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/node_naming.h"
#include "sceneio/scene_tree_naming.h"
#include "ui/build_list_rows.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "ui/tool_bar.h"

namespace {

// The row the new build will show in, once it is in its list.
int insertIntoBuildList(Node& build, Quiltex& model, int modelRow) {
  M_<Ptr<Node>>& modelBuilds = model.build.value;
  // A model without a row in the tree gives no place to select, so the current selection is kept.
  if (modelRow < 0) {
    modelBuilds.append(&build);
    return currentScene ? currentScene->selLine.value : 0;
  }
  const int first = firstRowAfterPartContents(modelRow);
  if (modelBuilds.count == 0) {
    modelBuilds.append(&build);
    return first;
  }
  const int last = lastSiblingBuildRow(first);
  // Goes in as the first row to search and, on success, comes back as the row of the ExitBuild.
  int exitRow = first;
  if (findActiveExitBuild(exitRow, last)) {
    // The ExitBuild need not sit in the model's own list, so the list that holds it is looked up.
    // Inserting at its element pushes it one place down, and the new build takes over its row. If
    // no such list is found, the group and end-of-list cases below apply.
    const FieldSlot slot = findChildFieldSlot(sceneTreeRows, exitRow);
    auto* list =
        slot.parent ? dynamic_cast<FD<Ptr<Node>, Multiple>*>(slot.parent->field(slot.field)) : nullptr;
    if (list && slot.element >= 0) {
      list->value.insert(slot.element, &build);
      return exitRow;
    }
  }
  const int groupRow = findOpenGroupBuild(first, last);
  auto* group = dynamic_cast<GroupBuild*>(sceneTreeRows.data[groupRow].node.get());
  if (group && !group->collapsed) {
    group->build.value.append(&build);
    return groupRow + sceneTreeSubtreeSize(groupRow) + 1;
  }
  modelBuilds.append(&build);
  // Past the last build's own rows, so that a group's children do not take the selection.
  return sceneTreeSubtreeEnd(last);
}

// A build added outside modelling mode enters it, with the mode's own tidying.
void switchToModellingMode() {
  if (!currentScene || (currentScene->mode.value & kEditModeMask) == kModellingModeBit) return;
  enterModellingMode();
}

void refreshAfterInsertion(Node& build) {
  if (dynamic_cast<NurbsPatch*>(&build)) {
    refreshAfterSceneEditKeepPanels();
  } else {
    refreshAfterSceneEdit(false);
    showSelectedNodeInPanel();
  }
  paintNodePanel();
  markModified();
}

}  // namespace

void addBuildToSelectedPart(Node& build, Quiltex& model, Art* part) {
  if (part && part->name.length() == 0) nameNewNodeUniquely(*part);
  const int selected = insertIntoBuildList(build, model, findSceneTreeItemIndex(&model));
  rebuildSceneTreeList();
  // A row past the end of the rebuilt list leaves the selection alone.
  if (currentScene && selected < sceneTreeRows.count) currentScene->selLine.set(selected);
  build.update();
  model.rebuildParts();
  refreshAfterInsertion(build);
  switchToModellingMode();
  if (part) copyPartMirrorToPatches(build, *part);
}

void copyPartMirrorToPatches(Node& build, Art& part) {
  auto* generator = dynamic_cast<Build*>(&build);
  NurbsPatch* primary = generator ? generator->primaryPatch() : nullptr;
  // A node that is not a Build, or a build without a primary patch, has nothing to copy to.
  if (!primary) return;
  const int count = generator->patchCount();
  if (count == 1) primary->mirror.value = part.mirror.value;
  Quiltex* model = part.model;
  if (!model || !model->bnspe.value) return;
  // The build's patches are taken as a run in the model's list that starts at the primary one:
  // primary at 4 and a count of 3 remesh 4, 5 and 6. If the primary is not listed, the loop below
  // does nothing.
  int first = 0;
  while (first < model->patches.count && model->patches.data[first] != primary) ++first;
  for (int i = first; i < first + count && i < model->patches.count; ++i)
    model->patches.data[i]->remeshFromStem();
}
