/*
 * Swaps a part for one of the other type in the same place of the model and tree. Both directions
 * go through replacePart; the way to an ImmediatePart also empties the point selections, shows the
 * new part and deletes the builds that refer to it. The commands pick the parts, convert them and
 * then refresh the display.
 */
#include "commands/part_conversions.h"

#include <unordered_map>

#include "commands/panel_openers.h"
#include "commands/scene_tree_commands.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nodes/visual_aid.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/tool_bar.h"
#include "ui/window.h"
#include "ui/window_paint.h"
#include "view/control_point_selection.h"
#include "view/hover_state.h"

namespace {

// The new part takes the old one's state and place; the model numbers its parts again.
void replacePart(Art& old, Art& replacement) {
  // Redirecting the references can drop the last one to the old part, so this one keeps it alive
  // until the end. The copy comes first because the model used below is read from the replacement.
  Ptr<Node> keep = &old;
  copyArtIntoImmediatePart(old, replacement);
  if (currentScene) redirectNodeReferences(*currentScene, {{&old, &replacement}});
  if (Quiltex* model = replacement.model) {
    model->rebuildParts();
    model->rebuildVertexUserLists();
  }
}

void showInTree(Node* node) {
  // The new node needs a row before it can be selected, so the list is rebuilt first.
  rebuildSceneTreeList();
  paintWindow(sceneTreeWindow.get());
  selectSceneTreeRowOf(node);
  showNodeInNodePanel(node);
}

void refreshAfterConversion() {
  refreshAfterSceneEdit(false);
  refreshSelectedVisualAid();
  updateModeToolBar();
}

// The flat part list as it stands, so that conversions may renumber the model's own.
M_<Art*> flatPartsOf(Quiltex& model) {
  return model.flatParts;
}

}  // namespace

Part* convertImmediatePartToPart(ImmediatePart& part) {
  Ptr<Part> converted = new Part();
  replacePart(part, *converted);
  return converted.get();
}

ImmediatePart* convertPartToImmediatePart(Art& part, M_<Art*>& partList) {
  selectedVertices.resize(0);
  selectedControlPointStarts.resize(0);
  Ptr<ImmediatePart> converted = new ImmediatePart();
  replacePart(part, *converted);
  showInTree(converted.get());
  // Going from the last row up, a deletion leaves the numbers of the rows still to visit
  // unchanged. The builds are asked about the new part because replacePart has already redirected
  // their references.
  for (int row = sceneTreeRows.count - 1; row >= 0; --row) {
    auto* build = dynamic_cast<Build*>(sceneTreeRows[unsigned(row)].node.get());
    if (build && build->usesPart(converted.get(), partList)) deleteNodesAtRow(row, 1);
  }
  rebuildSceneTreeList();
  return converted.get();
}

void convertSelectedImmediatePart() {
  auto* part = dynamic_cast<ImmediatePart*>(selectedNodeIfAny());
  if (!part) return;
  Part* converted = convertImmediatePartToPart(*part);
  if (Quiltex* model = converted->model) markModelChanged(*model);
  showInTree(converted);
  updateModeToolBar();
}

void convertSelectedPart() {
  auto* part = dynamic_cast<Part*>(selectedNodeIfAny());
  if (!part) return;
  M_<Art*> list;
  list.append(part);
  // The list grows while it is worked off: if A shares a deleted build with B, converting A
  // appends B, then A leaves the front and B is next.
  while (list.count > 0) {
    if (auto* next = dynamic_cast<Part*>(list[0])) convertPartToImmediatePart(*next, list);
    list.erase(0);
  }
  refreshAfterConversion();
}

void convertAllPartsOfModel() {
  Quiltex* model = asModel(selectedNodeIfAny());
  if (!model) return;
  const M_<Art*> parts = flatPartsOf(*model);
  for (int i = parts.count - 1; i >= 0; --i)
    if (auto* part = dynamic_cast<Part*>(parts.data[i])) {
      // The parts collected here are not needed, since the loop goes through the whole part list
      // itself.
      M_<Art*> none;
      convertPartToImmediatePart(*part, none);
    }
  refreshAfterConversion();
}

void convertAllImmediatePartsOfModel() {
  Quiltex* model = selectedModel();
  if (!model) return;
  const M_<Art*> parts = flatPartsOf(*model);
  for (int i = parts.count - 1; i >= 0; --i)
    if (auto* part = dynamic_cast<ImmediatePart*>(parts.data[i])) convertImmediatePartToPart(*part);
  markModelChanged(*model);
  model->meshDirty = true;
  // convertImmediatePartToPart leaves the row list alone, so it is rebuilt here once for all
  // parts.
  rebuildSceneTreeList();
  refreshAfterConversion();
}
