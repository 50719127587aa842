// Handing vertices to the copied part (the selected vertex, or all vertices of the selected part)
// and running the build cycles on demand: F9 rebuilds every model of the scene, Alt R puts every part
// of every model back to its rest rotation.

#include "commands/key_dispatch.h"
#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "modelling/other_node_commands.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/scoped_join_edits.h"
#include "nodes/proto_declare.h"
#include "nodes/visual_aid.h"
#include "nodes/proto_nodes.h"
#include "nurbs/nurbs_patch.h"
#include "render/model_mesh.h"
#include "ui/poly_edit_selection.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

// Every model under the node: the children of grouping nodes and, when asked, the bodies of PROTO
// declarations, depth first.
template <class Visit>
void forEachModelUnder(Node* node, bool protoBodies, Visit visit) {
  if (!node) return;
  if (auto* model = dynamic_cast<Quiltex*>(node)) return visit(*model);
  if (auto* declaration = dynamic_cast<ProtoDeclare*>(node)) {
    if (protoBodies) forEachModelUnder(declaration->body(), protoBodies, visit);
    return;
  }
  auto* group = dynamic_cast<Progenitor*>(node);
  if (!group || !group->childrenField) return;
  M_<Ptr<Node>>& children = group->childrenField->value;
  for (int i = 0; i < children.count; ++i) forEachModelUnder(children.data[i].get(), protoBodies, visit);
}

// Where a vertex handed from part to copied lands: before copied's own vertices when part comes
// first in the flat order (the transfer keeps the ownership rule that way), else after them.
bool transferPrepends(const Art& part, const Art& copied) {
  return part.flatIndex < copied.flatIndex && copied.vertexCount() > 0;
}

void selectCopiedPartAtVertex(Art& copied, int vertex) {
  selectSceneTreeRowOf(&copied);
  if (copied.model) copied.model->selectedVertex = vertex;
  refreshPolyEditSelection();
  showSelectedNodeInPanel();
}

void rebuildAfterTransfer(Quiltex& model) {
  model.rebuildParts();
  model.recomputeWorldMatrices();
  rebuildModelMesh(model);
}

}  // namespace

void pasteOwnershipToVertex() {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  auto* copied = dynamic_cast<Art*>(copiedPart.get());
  if (!copied || copied->model != art->model) return msgPartMustBeCopied();
  Quiltex& model = *art->model;
  if (model.selectedVertex < 0 || model.selectedVertex >= art->vertexCount() || copied == art) return;
  raiseModelInFlag(model);
  markModified();
  model.recomputeWorldMatrices();
  const bool prepends = transferPrepends(*art, *copied);
  {
    const ScopedJoinEdits joinsApply;
    TransferVertex::transferSingleVertex(*art, *copied, model.selectedVertex);
  }
  rebuildAfterTransfer(model);
  // The selection follows the vertex just handed over.
  selectCopiedPartAtVertex(*copied, prepends ? 0 : copied->vertexCount() - 1);
}

void pasteOwnershipToPart() {
  auto* copied = dynamic_cast<Art*>(copiedPart.get());
  Art* art = selectedArt();
  if (!copied || !art || !art->model || copied == art || copied->model != art->model) return;
  Quiltex& model = *art->model;
  markModified();
  model.recomputeWorldMatrices();
  {
    // Taken from the end when they land before copied's own vertices, so they keep their order.
    const bool prepends = transferPrepends(*art, *copied);
    const ScopedJoinEdits joinsApply;
    for (int n = art->vertexCount(); n > 0; --n)
      TransferVertex::transferSingleVertex(*art, *copied, prepends ? n - 1 : 0);
  }
  rebuildAfterTransfer(model);
  selectCopiedPartAtVertex(*copied, copied->vertexCount());
  repaintControlPanels();
}

void runAllModelBuildCycles() {
  if (!currentScene) return;
  forEachModelUnder(currentScene.get(), true, [](Quiltex& model) {
    markModelChanged(model);
    flushModelChanges(model);
    rebuildModelMesh(model);
  });
}

void doBuild() {
  Node* node = selectedNodeIfAny();
  runAllModelBuildCycles();
  refreshPolyEditSelection();
  repaintControlPanels();
  if (dynamic_cast<NurbsPatch*>(node)) refreshSelectedVisualAid();
}

void resetRotationsOrRegion() {
  if (chatWindowOpen()) return;
  if (dynamic_cast<Lock*>(selectedNodeIfAny())) return runOtherNodeCommand("toggleRegionMode");
  if (!currentScene) return;
  forEachModelUnder(currentScene.get(), false, [](Quiltex& model) { model.resetPartRotations(); });
  repaintControlPanels();
}
