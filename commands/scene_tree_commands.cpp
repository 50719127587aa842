/*
 * Carries out the scene tree's commands on the selected row: changing the selected span, hiding
 * parts, setting track flags, moving the view and deleting nodes. The rows in sceneTreeRows are a
 * flat picture of the tree, so a row number holds only until rebuildSceneTreeList runs. Deleting
 * is the longest path: deleteNode settles the partner and the parent to select, deleteNodesAtRow
 * finds the parent's field, and the field helpers check for use elsewhere before they clear
 * geometry and remove. The show and track commands write to the nodes and then repaint.
 */
#include "commands/scene_tree_commands.h"

#include <algorithm>
#include <unordered_set>

#include "commands/model_in_flags.h"
#include "commands/patch_removal.h"
#include "commands/selection_state.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/build.h"
#include "nodes/grouping.h"
#include "nodes/viewpoint.h"
#include "nodes/viewpoint_view.h"
#include "nurbs/nurbs_patch.h"
#include "render/model_mesh.h"
#include "render/renderer.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/window.h"
#include "ui/window_paint.h"
#include "view/node_selection.h"

namespace {

using NodeList = FD<Ptr<Node>, Multiple>;

constexpr const char* kUsedElsewhere =
    "Can not delete Part/s, USEd elsewhere.\nMust delete all references first before Part/s can be deleted";

int selectedRowIndex() {
  return currentScene ? currentScene->selLine.value : -1;
}

Node* nodeAtRow(int row) {
  return sceneTreeRows[unsigned(row)].node.get();
}

void repaintTree() {
  paintWindow(sceneTreeWindow.get());
}

// Visits the part's children, last first, depth first.
template <class Visit>
void forEachDescendantPart(Art& part, Visit visit) {
  for (int i = part.part.value.count - 1; i >= 0; --i)
    if (auto* child = dynamic_cast<Art*>(part.part.value.data[i].get())) {
      visit(*child);
      forEachDescendantPart(*child, visit);
    }
}

void setTrack(FD<bool, Single>& track, bool value) {
  track.set(value);
}

void setModelPartsTrack(Quiltex& model, bool value) {
  for (int i = model.flatParts.count - 1; i >= 0; --i) setTrack(model.flatParts.data[i]->track, value);
}

// Every model and Viewpoint row loses its track; parts keep theirs.
void clearModelAndViewpointTracks() {
  for (int row = sceneTreeRows.count - 1; row >= 0; --row) {
    Node* node = nodeAtRow(row);
    if (Quiltex* model = asModel(node))
      setTrack(model->track, false);
    else if (auto* viewpoint = dynamic_cast<Viewpoint*>(node))
      setTrack(viewpoint->track, false);
  }
}

void afterPartsShownChanged(Art& part) {
  if (part.model) rebuildModelMesh(*part.model);
  markModified();
  repaintTree();
}

// The nodes that some row shows through USE, collected in one pass of the rows.
std::unordered_set<const Node*> nodesShownThroughUse() {
  std::unordered_set<const Node*> shown;
  for (const SceneTreeListItem& row : sceneTreeRows)
    if (row.repeat) shown.insert(row.node.get());
  return shown;
}

// One shown descendant is enough to hold back the whole subtree: if A contains B and some row
// shows B through USE, A counts as shown as well.
bool partOrDescendantShown(Art& part, const std::unordered_set<const Node*>& shown) {
  if (shown.count(&part)) return true;
  for (const Ptr<Node>& child : part.part.value)
    if (auto* childPart = dynamic_cast<Art*>(child.get());
        childPart && partOrDescendantShown(*childPart, shown))
      return true;
  return false;
}

bool deletable(Node* node, int row, const std::unordered_set<const Node*>& shown) {
  auto* part = dynamic_cast<Art*>(node);
  // A repeat row is only a reference, so taking it away leaves the part in its other place; the
  // check matters just for the row that holds the part itself.
  if (!part || sceneTreeRows[unsigned(row)].repeat) return true;
  if (!partOrDescendantShown(*part, shown)) return true;
  refuseCommand(kUsedElsewhere);
  return false;
}

// The part and its subtree lose their geometry, children first.
void clearPartGeometry(Art& part) {
  for (const Ptr<Node>& child : part.part.value)
    if (auto* childPart = dynamic_cast<Art*>(child.get())) clearPartGeometry(*childPart);
  part.clearGeometry();
}

void clearGeometryIfShownHere(Node* node, int row) {
  auto* part = dynamic_cast<Art*>(node);
  // Geometry behind a repeat row still belongs to the row that holds the part itself, so it is
  // left alone.
  if (part && !sceneTreeRows[unsigned(row)].repeat) clearPartGeometry(*part);
}

// The row after the node's subtree.
int nextSiblingRow(int row) {
  return sceneTreeSubtreeEnd(row);
}

// Checks the whole span before touching anything, then clears geometry, then shortens the list.
// With 5 children, element 1 and count 2, children 1 and 2 go while 0, 3 and 4 stay.
void deleteFromList(NodeList& list, int element, int row, int count) {
  if (element + count > list.value.count) throw &list.value;
  const auto shown = nodesShownThroughUse();
  int at = row;
  for (int i = 0; i < count; ++i) {
    if (!deletable(list.value[unsigned(element + i)], at, shown)) return;
    // Elements and rows advance at different rates: a node at row 10 with three rows below it puts
    // its next sibling at row 14, though the element index rises by one.
    at = nextSiblingRow(at);
  }
  at = row;
  for (int i = 0; i < count; ++i) {
    clearGeometryIfShownHere(list.value[unsigned(element + i)], at);
    at = nextSiblingRow(at);
  }
  M_<Ptr<Node>> kept = list.value;
  kept.eraseRange(element, count);
  list.set(kept);
}

void deleteFromSingle(FD<Ptr<Node>, Single>& field, int row, int count) {
  Node* node = field.value.get();
  const auto shown = nodesShownThroughUse();
  for (int i = 0; i < count; ++i)
    if (!deletable(node, row, shown)) return;
  clearGeometryIfShownHere(node, row);
  // The raw pointer in node may be dead after this, as the field could have held the last
  // reference.
  field.value.release();
}

// The partner that goes with a single deleted node, selecting the earlier one of the pair.
struct Partner {
  Ptr<Node> node;
  // Set for a mirror build so that deleteNode can drop it again when the model is not a patch
  // model.
  bool isBuild = false;
};

int patchOrder(Quiltex& model, Build& build) {
  NurbsPatch* patch = build.primaryPatch();
  for (int i = 0; i < model.patches.count; ++i)
    if (model.patches.data[i] == patch) return i;
  return -1;
}

void removePatchMeshOf(Quiltex& model, Build& build, bool first) {
  NurbsPatch* patch = build.primaryPatch();
  if (!patch) return;
  if (!first) return model.removePatchMesh(*patch);
  // The edge vertices are handed over while the patch's triangles still exist; only then are its
  // own and its seam triangles deleted.
  model.handOverPatchEdgeVertices(*patch);
  model.deletePatchTriangles(*patch);
  model.deleteSeamTriangles(*patch);
}

Partner buildPartner(Quiltex* model, Build& build) {
  Partner partner;
  Build* mirror = build.mirrorPartner();
  if (!mirror || !build.primaryPatch()) return partner;
  partner.isBuild = true;
  partner.node = mirror;
  // With the mirror's patch at 2 and this build's at 5, the mirror is selected and this build
  // becomes the partner. deleteNode reads the selected row afterwards, so the selection and the
  // partner must name two different nodes.
  if (model && patchOrder(*model, *mirror) < patchOrder(*model, build)) {
    selectBuildShowInPanel(mirror, sceneTreeWindow.get());
    partner.node = &build;
  }
  if (model && model->bnspe.value) {
    removePatchMeshOf(*model, build, true);
    removePatchMeshOf(*model, *mirror, false);
  }
  return partner;
}

Partner partPartner(Art& part) {
  Partner partner;
  Art* twin = part.mirrorPartner;
  if (!twin) return partner;
  partner.node = twin;
  // Here the higher flatIndex is selected: a part at 3 with its twin at 7 makes the twin the
  // selected node and the part the partner.
  if (part.flatIndex < twin->flatIndex) {
    selectPartShowInPanel(twin, sceneTreeWindow.get());
    partner.node = &part;
  }
  return partner;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The span

void shrinkTreeSelection() {
  int visible = 0;
  if (multiSelectCount < 2 || !currentScene || !sceneTreeRowOfItem(visible, selectedRowIndex())) return;
  --multiSelectCount;
  multiSelectRowSpan(multiSelectRows, multiSelectCount);
  SceneTree* tree = sceneTreeWindow.get();
  // A span of 30 rows starting at visible row 10, in a window of 20 rows, scrolls to 39, the
  // span's last row.
  if (tree && multiSelectRows > tree->rowsPerPage) currentScene->scroll.set(visible + multiSelectRows - 1);
  if (tree) scrollSceneTree(0, *tree);
}

void extendTreeSelection() {
  int visible = 0;
  if (!currentScene || !sceneTreeRowOfItem(visible, selectedRowIndex())) return;
  SceneTree* tree = sceneTreeWindow.get();
  if (tree) tree->textCell.active = false;
  ++multiSelectCount;
  multiSelectRowSpan(multiSelectRows, multiSelectCount);
  if (!tree) return;
  // Take a row height of 20, a span of 5 rows at visible row 30 and a scroll of 10: end is 25 * 20
  // + 35 = 535. In a window 500 high the overshoot of 35 gives 35 / 20 + 1 = 2 rows to scroll.
  const int end = (multiSelectRows + visible - currentScene->scroll.value) * kSceneTreeRowHeight + 35;
  scrollSceneTree(end > tree->height ? (end - tree->height) / kSceneTreeRowHeight + 1 : 0, *tree);
}

// ---------------------------------------------------------------------------------------------
// Shown parts

void toggleArtShown() {
  auto* part = dynamic_cast<Art*>(selectedNodeIfAny());
  if (!part) return;
  part->show = !part->show;
  afterPartsShownChanged(*part);
}

void toggleArtShownWithDescendants() {
  auto* part = dynamic_cast<Art*>(selectedNodeIfAny());
  if (!part) return;
  // The new value comes from the selected part alone, so children that differed from it end up the
  // same rather than being flipped one by one.
  const bool shown = !part->show;
  part->show = shown;
  forEachDescendantPart(*part, [shown](Art& child) { child.show = shown; });
  afterPartsShownChanged(*part);
}

// ---------------------------------------------------------------------------------------------
// Tracks

void toggleTrack() {
  Node* node = selectedNodeIfAny();
  if (auto* part = dynamic_cast<Art*>(node)) {
    setTrack(part->track, !part->track.value);
    paintNodePanel();
  } else if (Quiltex* model = asModel(node)) {
    setTrack(model->track, !model->track.value);
  } else if (auto* viewpoint = dynamic_cast<Viewpoint*>(node)) {
    setTrack(viewpoint->track, !viewpoint->track.value);
  }
  repaintTree();
}

void toggleTrackWithDescendants() {
  Node* node = selectedNodeIfAny();
  if (auto* part = dynamic_cast<Art*>(node)) {
    const bool value = !part->track.value;
    setTrack(part->track, value);
    forEachDescendantPart(*part, [value](Art& child) { setTrack(child.track, value); });
    paintNodePanel();
  } else if (Quiltex* model = asModel(node)) {
    const bool value = !model->track.value;
    setTrack(model->track, value);
    setModelPartsTrack(*model, value);
  }
  repaintTree();
}

void selectTrackExclusive() {
  Node* node = selectedNodeIfAny();
  clearModelAndViewpointTracks();
  if (auto* part = dynamic_cast<Art*>(node)) {
    if (part->model) {
      setTrack(part->model->track, true);
      // The model's parts are cleared before the selected part is set below; the other way round
      // would wipe the flag just set.
      setModelPartsTrack(*part->model, false);
    }
    setTrack(part->track, true);
  } else if (Quiltex* model = asModel(node)) {
    setTrack(model->track, true);
  } else if (auto* viewpoint = dynamic_cast<Viewpoint*>(node)) {
    setTrack(viewpoint->track, true);
  }
  repaintTree();
}

void selectModelTracks() {
  auto* part = dynamic_cast<Art*>(selectedNodeIfAny());
  if (!part || !part->model) return;
  setTrack(part->model->track, true);
  setModelPartsTrack(*part->model, true);
  repaintTree();
}

void selectModelTracksExclusive() {
  // Tested before the clearing, so the command leaves the tracks alone when the selection is not a
  // part.
  if (!dynamic_cast<Art*>(selectedNodeIfAny())) return;
  clearModelAndViewpointTracks();
  selectModelTracks();
}

void selectAllSceneTracks() {
  for (int row = sceneTreeRows.count - 1; row >= 0; --row) {
    Node* node = nodeAtRow(row);
    if (Quiltex* model = asModel(node))
      setTrack(model->track, true);
    else if (auto* part = dynamic_cast<Art*>(node))
      setTrack(part->track, true);
    else if (auto* viewpoint = dynamic_cast<Viewpoint*>(node))
      setTrack(viewpoint->track, true);
  }
  repaintTree();
}

// ---------------------------------------------------------------------------------------------
// View

void beamToTransform() {
  auto* transform = dynamic_cast<Transform*>(selectedNodeIfAny());
  if (!transform || !currentScene) return;
  // The Viewpoint only carries the position and is not added to the scene here. A translation of
  // (1, 2, 3) with an eye distance of 10 puts the eye at (1, 2, 13).
  Ptr<Viewpoint> temporary = new Viewpoint();
  const Vec3<float> at = transform->translation.value;
  temporary->position.value = Vec3<float>{at.x, at.y, at.z + g_eyeDistance};
  applyViewpoint(*currentScene, *temporary);
}

// ---------------------------------------------------------------------------------------------
// Deleting

bool confirmNodeDeletable(Node* node, int row) {
  return deletable(node, row, nodesShownThroughUse());
}

void deleteNodesAtRow(int row, int count) {
  Node* node = nodeAtRow(row);
  if (!node || node->typeId() == int(NodeTypeId::Scene)) return;
  const int parentRow = sceneTreeParentRow(row);
  Ptr<Node> parent = nodeAtRow(parentRow);
  if (Stem* stem = asStem(parent.get()); stem && stem->sync.value) stem->sync.set(false);
  const ChildFieldSlot slot = findChildFieldSlot(parentRow, row);
  Field* field = parent->field(slot.field);
  // The type code is what makes the cast valid: a node list is handled by element, and a field of
  // another type is taken as holding a single node.
  if (field->typeCode() == MFNode)
    return deleteFromList(*static_cast<NodeList*>(field), slot.element, row, count);
  deleteFromSingle(*static_cast<FD<Ptr<Node>, Single>*>(field), row, count);
}

void deleteNode() {
  if (!currentScene) return;
  const int row = currentScene->selLine.value;
  Node* selected = nodeAtRow(row);
  Quiltex* model = selectedTargetModel();
  const int count = multiSelectCount;
  Ptr<Node> parentPartToSelect;
  if (dynamic_cast<Art*>(selected)) {
    Node* parent = nodeAtRow(row == 0 ? 0 : sceneTreeParentRow(row));
    if (dynamic_cast<Art*>(parent)) parentPartToSelect = parent;
  }
  Partner partner;
  if (count == 1) {
    if (auto* build = dynamic_cast<Build*>(selected))
      partner = buildPartner(model, *build);
    else if (auto* part = dynamic_cast<Art*>(selected))
      partner = partPartner(*part);
  }
  M_<Ptr<Node>> keep;
  // The storage of keep is released only after finishPatchRemoval, so whatever is put in it
  // outlives both deletions.
  beginPatchRemoval(model, keep);
  // The row is read again instead of reusing the earlier value, because finding the partner may
  // have selected the other node of the pair.
  deleteNodesAtRow(currentScene->selLine.value, count);
  // A mirror build goes along only from a patch model.
  if (partner.isBuild && !(model && model->bnspe.value)) partner.node.release();
  if (partner.node) {
    // The first deletion shifted the rows, so the list is made anew before the partner's row is
    // looked up. A result of 0 or less deletes nothing.
    rebuildSceneTreeList();
    const int partnerRow = sceneTreeRowOf(partner.node.get());
    if (partnerRow > 0) deleteNodesAtRow(partnerRow, 1);
  }
  rebuildSceneTreeList();
  finishPatchRemoval(model);
  keep.releaseStorage();
  if (parentPartToSelect) {
    const int parentRow = sceneTreeRowOf(parentPartToSelect.get());
    if (parentRow > 0) currentScene->selLine.set(parentRow);
  }
  refreshAfterSceneEdit(false);
  releaseSelectedModelInFlag();
}
