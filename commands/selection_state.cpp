#include "commands/selection_state.h"

#include <utility>

#include "core/control_point.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/patch_edge_match.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nodes/creation_tools.h"
#include "platform/message_box.h"
#include "render/renderer.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/drag.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/window_stack.h"
#include "view/control_line_deletion.h"
#include "view/edit_drag_state.h"
#include "view/line_drawing_stroke.h"
#include "view/node_selection.h"
#include "view/tool_seams.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"

ArmedTools armedTools;
EDITOR_STATE(armedTools)

// The delete-line (select-ring) tool is armed while its own state is not 0: a click that deletes or
// selects the chosen lines ends it, and the next undo then goes back past that click.
bool ArmedTools::any() const {
  return insertControlLine || lineDeletion.state != 0 || mergePick.state != 0 || nurbsLineClicks || drawnStroke ||
         addBoneArmed != 0 || sphereStep != 0 || boxStep != 0;
}

void refuseCommand(const char* text) {
  showMessage(text, messageOk | messageIconInformation);
}

void msgPartMustBeSelected() {
  refuseCommand("A Part node must be selected for this command");
}
void msgWhitePartMustBeSelected() {
  refuseCommand("A *white* Part node must be selected for this command");
}
void msgImmediatePartMustBeSelected() {
  refuseCommand("An immediate *blue* Part node must be selected for this command");
}
void msgPartMustBeCopied() {
  refuseCommand("A Part node must be copied (Ctrl+C or R) for this command");
}
void msgPartOrToolNodeMustBeSelected() {
  refuseCommand(
      "A Part, TransferOwnership, TransferBCyl or CenterJoint node must be selected for this command");
}
void msgCenterJointWithoutPart() {
  refuseCommand("The CenterJoint you have selected does not reference a part node");
}
void msgPartOrModelMustBeSelected() {
  refuseCommand("A Part node or a Quiltex node must be selected for this command");
}

namespace {

Node* rowNode(int row) {
  return sceneTreeRows[unsigned(row)].node.get();
}

int selectedRow() {
  return currentScene ? currentScene->selLine.value : -1;
}

bool rowExists(int row) {
  return row >= 0 && row < sceneTreeRows.count;
}

int firstRowOf(const Node* node) {
  for (int row = 0; row < sceneTreeRows.count; ++row)
    if (rowNode(row) == node) return row;
  return -1;
}

int lastRowOf(const Node* node) {
  for (int row = sceneTreeRows.count - 1; row >= 0; --row)
    if (rowNode(row) == node) return row;
  return -1;
}

// The row of the model that encloses the row (the row itself for a model), -1 when none does.
int enclosingModelRow(int row) {
  for (int guard = 0; rowExists(row) && guard <= sceneTreeRows.count; ++guard) {
    if (dynamic_cast<Quiltex*>(rowNode(row))) return row;
    if (row == 0) return -1;
    row = sceneTreeRows[unsigned(row)].parentRow;
  }
  return -1;
}

void selectRow(int row) {
  currentScene->selLine.set(row);
}

void selectRowShowInPanel(int row) {
  selectNodeShowInPanel(rowNode(row), sceneTreeWindow.get());
  selectRow(row);
}

bool qualifiesForModelling(Node* node) {
  auto* build = dynamic_cast<Build*>(node);
  return build && build->primaryPatch();
}

int firstQualifyingRowOf(const Node* node) {
  for (int row = 0; row < sceneTreeRows.count; ++row)
    if (rowNode(row) == node && qualifiesForModelling(rowNode(row))) return row;
  return -1;
}

// The first row after the model's row, within its subtree, that holds a build with a patch.
int firstQualifyingRowBelow(int modelRow) {
  const int depth = sceneTreeRows[unsigned(modelRow)].depth;
  for (int row = modelRow + 1; row < sceneTreeRows.count && sceneTreeRows[unsigned(row)].depth > depth; ++row)
    if (qualifiesForModelling(rowNode(row))) return row;
  return -1;
}

bool rowBelongsToModel(int row, int modelRow) {
  return enclosingModelRow(row) == modelRow;
}

// The edited build when it still qualifies and lies in the model's subtree.
int rememberedBuildRowInModel(int modelRow) {
  if (!editedBuild || !qualifiesForModelling(editedBuild.get())) return -1;
  const int row = firstRowOf(editedBuild.get());
  return row >= 0 && rowBelongsToModel(row, modelRow) ? row : -1;
}

int firstQualifyingRow() {
  for (int row = 0; row < sceneTreeRows.count; ++row)
    if (qualifiesForModelling(rowNode(row))) return row;
  return -1;
}

Quiltex* selectedArtModel() {
  auto* art = dynamic_cast<Art*>(selectedNodeIfAny());
  return art ? art->model : nullptr;
}

}  // namespace

void selectArtForMeshEditing() {
  if (!currentScene) return;
  if (auto* art = dynamic_cast<Art*>(selectedNodeIfAny())) editedArt = art;
  if (editedArt) {
    const int row = firstRowOf(editedArt.get());
    if (row >= 0) return selectRowShowInPanel(row);
    editedArt = Ptr<Node>();
  }
  Quiltex* model = selectedTargetModel();
  if (model && model->flatParts.count > 0) {
    editedArt = model->flatParts[0u];
    const int row = lastRowOf(editedArt.get());
    if (row >= 0) return selectRowShowInPanel(row);
  }
  if (editedBuild) {
    const int row = firstRowOf(editedBuild.get());
    if (row >= 0) return selectRowShowInPanel(row);
  }
  editedArt = Ptr<Node>();
  for (int row = 0; row < sceneTreeRows.count; ++row) {
    if (!dynamic_cast<Art*>(rowNode(row))) continue;
    editedArt = rowNode(row);
    return selectRowShowInPanel(row);
  }
}

void selectBuildForModelling() {
  if (!currentScene) return;
  Node* selected = selectedNodeIfAny();
  if (qualifiesForModelling(selected)) {
    editedBuild = selected;
    return;
  }
  const int modelRow = enclosingModelRow(selectedRow());
  if (modelRow >= 1) {
    const int remembered = rememberedBuildRowInModel(modelRow);
    if (remembered >= 0) return selectRow(remembered);
    const int first = firstQualifyingRowBelow(modelRow);
    if (first >= 0) {
      editedBuild = rowNode(first);
      return selectRowShowInPanel(first);
    }
  }
  int row = editedBuild ? firstQualifyingRowOf(editedBuild.get()) : -1;
  if (row < 0) row = firstQualifyingRow();
  if (row < 0) {
    editedBuild = Ptr<Node>();
    return;
  }
  editedBuild = rowNode(row);
  selectRowShowInPanel(row);
}

void updateSelectedPartModel() {
  Quiltex* model = selectedArtModel();
  if (!model) return;
  markModelChanged(*model);
  model->meshDirty = true;
  paintNodePanel();
  markModified();
}

void updateSelectedModelDropSelection() {
  Quiltex* model = selectedArtModel();
  if (!model) return;
  clearControlPointSelection();
  markModelChanged(*model);
  model->meshDirty = true;
  paintControlPanels();
}

void markAllModelsChanged() {
  for (int row = sceneTreeRows.count - 1; row >= 0; --row)
    if (auto* model = dynamic_cast<Quiltex*>(rowNode(row))) model->meshDirty = true;
}

namespace {

// A creation tool put away takes its panel with it, as its done button does: a "done" left on show
// would promise what the view's clicks no longer make, and the panel's buttons would reach for the
// lathe or line the tool has let go of (after an undo, a node of the scene that was replaced).
void closePanelsOfRunningCreationTools() {
  if (armedTools.addBoneArmed != 0 || addBoneToolState() != 0) closePanelShowingNode(g_creationTools.addBone.get());
  if (latheInProgress()) closePanelShowingNode(g_creationTools.addLathe.get());
  if (armedTools.nurbsLineClicks || nurbsLineInProgress()) closePanelShowingNode(g_creationTools.addNurbsLine.get());
  // The freehand line tool's node belongs to the modelling commands: its panel is known by its type.
  if (armedTools.drawnStroke || drawNurbsLineToolState() != 0)
    closePanelShowingNodeOfType(int(NodeTypeId::DrawNurbsLine));
}

}  // namespace

bool clearEditState() {
  g_currentDrag = nullptr;
  dragTarget = Ptr<Node>();
  g_rubberBand.selectArmed = false;
  g_rubberBand.unselectArmed = false;
  g_rubberBand.inProgress = false;
  editDragState.clearPending();
  cutInsertTool.cutMode = false;
  g_rowColumnPreviewRunning = false;
  const bool toolRunning =
      lineDeletion.state != 0 || latheInProgress() || nurbsLineInProgress() || addBoneToolState() != 0;
  lineDeletion = LineDeletion();
  closePanelsOfRunningCreationTools();
  resetCreationTools();
  g_lineDrawingStroke.state = 0;
  g_creationToolRunning = false;
  if (!toolRunning && !armedTools.any()) return false;
  // The tool's cursor (its drawing or click cursor) goes with it.
  chooseViewCursor(kPlainViewCursor);
  if (!armedTools.any()) return true;
  armedTools = ArmedTools();
  mergePick.end();
  return true;
}

void clearSelectionUnlessVertexSelected(Art* part, int selectedVertex) {
  for (int i = 0; i < selectedVertices.count; ++i) {
    const S_VertexIndex& entry = selectedVertices[unsigned(i)];
    if (entry.part == part && entry.vertexIndex == selectedVertex) return;
  }
  clearControlPointSelection();
}

