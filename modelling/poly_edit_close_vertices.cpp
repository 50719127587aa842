// Joining and handing over vertices that lie at the same place (within a small range): between the
// selected and the copied part, over all shown parts of a model, and along the edges of a model's
// patches.

#include "builds/subdivision_build.h"
#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "model/quiltex.h"
#include "modelling/other_node_commands.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/scoped_join_edits.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "render/model_mesh.h"
#include "ui/poly_edit_selection.h"

namespace {

// Brings vertices that share a place onto common ones, part against part or along patch edges. The
// commands check the selected node and the copied part, then pass both to joinCloseVertices, which
// picks the direction from flatIndex before one JoinCloseVertex build runs. Patch edges take
// another path, through the model's own joinPatchEdgeVertices. Joins change links that the mesh
// and the selection depend on, so refreshAfterCloseJoin has to follow them; it does not mark the
// scene modified, which is left to its callers.
constexpr float kPairRange = 0.001f;
constexpr float kAllPartsRange = 0.00001f;

constexpr const char* kReverseQuestion =
    "Pasting close vertices from a copied part that is higher in the scene tree to the\n"
    "selected part is not allowed in order to prevent parts from loosing triangle ownership\n\n"
    "Reverse operation by pasting vertices from the selected part to copied part instead?";

// The inputs are filled before doBuild reads them, and the named joinsApply lives to the end of
// the function, so it covers the build; an unnamed temporary would be gone before it. Part and
// source may be the same object, which joins a part's vertices among themselves.
void runJoinCloseVertex(Art& part, Art& source, float range) {
  Ptr<JoinCloseVertex> join = new JoinCloseVertex();
  join->part.value.append(&part);
  join->source.value.append(&source);
  join->joinRange.value = range;
  const ScopedJoinEdits joinsApply;
  join->doBuild();
}

// After a join of close vertices: the links, the render mesh, the poly-edit selection, the panel.
void refreshAfterCloseJoin(Quiltex& model) {
  // The links are validated before the mesh is rebuilt, so the mesh and the selection refresh work
  // from links already checked after the join.
  model.validatePartLinks();
  rebuildModelMesh(model);
  refreshPolyEditSelection();
  repaintNodePanel();
}

Quiltex* patchModel(NurbsPatch& patch) {
  return dynamic_cast<Quiltex*>(patch.model);
}

}  // namespace

// With part at flatIndex 5 and source at 2 the join runs at once. With 2 and 5 the user is asked,
// and on OK the two swap places, so 5 is again the part. Equal indices, a part joined with itself,
// pass without a question.
void joinCloseVertices(Art& part, Art& source, float range) {
  if (part.flatIndex >= source.flatIndex) return runJoinCloseVertex(part, source, range);
  // Pasting into an earlier part would take triangles away from their parts: only the reverse runs.
  const MessageAnswer answer = showMessage(kReverseQuestion, messageOkCancel | messageIconQuestion);
  if (answer == answerOk) runJoinCloseVertex(source, part, range);
}

void joinPatchEdgesOfModel(Quiltex& model) {
  // One refresh after the loop serves the whole model, instead of a mesh rebuild per patch.
  for (int p = model.patches.count - 1; p >= 0; --p) model.joinPatchEdgeVertices(*model.patches.data[p]);
  refreshAfterCloseJoin(model);
  markModified();
}

void joinCloseVerticesOfAllShownParts(Quiltex& model) {
  if (model.bnspe.value) joinPatchEdgesOfModel(model);
  M_<Art*> parts = model.flatParts;
  // Close vertices inside a part are joined first, before parts are compared with one another.
  for (int p = parts.count - 1; p >= 0; --p)
    if (parts.data[p]->show) joinCloseVertices(*parts.data[p], *parts.data[p], kAllPartsRange);
  for (int outer = parts.count - 1; outer >= 0; --outer)
    for (int inner = parts.count - 1; inner >= 0; --inner) {
      Art& a = *parts.data[outer];
      Art& b = *parts.data[inner];
      if (&a == &b || !b.show) continue;
      // The larger flatIndex is passed first, so joinCloseVertices does not stop the loop with its
      // question: parts 3 and 1 become the call (3, 1) whichever of them is the outer one.
      if (a.flatIndex > b.flatIndex)
        joinCloseVertices(a, b, kAllPartsRange);
      else
        joinCloseVertices(b, a, kAllPartsRange);
    }
  refreshAfterCloseJoin(model);
}

void pasteOwnershipToCloseVertices() {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  auto* copied = dynamic_cast<Art*>(copiedPart.get());
  if (!copied || copied->model != art->model || copied == art) return msgPartMustBeCopied();
  {
    // The block ends the join scope before the mesh rebuild below.
    const ScopedJoinEdits joinsApply;
    transferCloseVertices(*art, *copied, kPairRange);
  }
  rebuildModelMesh(*art->model);
  refreshPolyEditSelection();
  markModified();
}

void transferCloseVerticesJoin() {
  Node* node = selectedNodeIfAny();
  if (Art* art = asPart(node); art && art->model) {
    auto* copied = dynamic_cast<Art*>(copiedPart.get());
    if (!copied || copied->model != art->model) return msgPartMustBeCopied();
    raiseModelInFlag(*art->model);
    // Here the copied part takes the part argument, so the question appears when its flatIndex is
    // below the selected part's. Copied and selected may be the same part, unlike in
    // pasteOwnershipToCloseVertices.
    joinCloseVertices(*copied, *art, kPairRange);
    refreshAfterCloseJoin(*art->model);
    return markModified();
  }
  if (dynamic_cast<Subdivision*>(node)) return runOtherNodeCommand("joinCloseSubdivisionPoints");
  if (auto* patch = dynamic_cast<NurbsPatch*>(node)) {
    if (Quiltex* model = patchModel(*patch)) joinPatchEdgesOfModel(*model);
    return;
  }
  msgPartMustBeSelected();
}

void joinCloseVerticesMacro() {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  joinCloseVerticesOfAllShownParts(*art->model);
  markModified();
}

void joinPatchEdgeVertices() {
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  Quiltex* model = patch ? patchModel(*patch) : nullptr;
  if (!model) return;
  model->joinPatchEdgeVertices(*patch);
  refreshAfterCloseJoin(*model);
  markModified();
}
