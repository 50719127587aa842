/*
 * Answers questions about tool state from global tool nodes, the line stroke, the line deletion
 * state and the cage display, keeping no state of its own. The creation tool queries cast the node
 * first and give 0 or false when the cast yields null, while the setters write through the
 * addBoneTool and radialTug references. The two cage point tests share one lookup and disagree
 * only on points the display covers.
 */
#include "view/tool_seams.h"

#include "model/quiltex.h"
#include "nodes/creation_tools.h"
#include "nodes/option_tools.h"
#include "nurbs/cage_display.h"
#include "nurbs/nurbs_patch.h"
#include "view/hover_state.h"
#include "view/line_deletion_state.h"
#include "view/line_drawing_stroke.h"

int addBoneToolState() {
  const auto* tool = dynamic_cast<AddBone*>(g_creationTools.addBone.get());
  return tool ? tool->state : 0;
}
void setAddBoneToolState(int state) {
  addBoneTool().state = state;
}
M_<Vec3<float>>& addBonePoints() {
  return g_viewSelection.addBonePoints;
}
int drawNurbsLineToolState() {
  return g_lineDrawingStroke.state;
}
bool latheInProgress() {
  const auto* tool = dynamic_cast<AddLathe*>(g_creationTools.addLathe.get());
  return tool && tool->state != 0;
}
bool nurbsLineInProgress() {
  const auto* tool = dynamic_cast<AddNurbsLine*>(g_creationTools.addNurbsLine.get());
  return tool && tool->state != 0;
}
Node* animLeverNode() {
  return g_animLever.get();
}
int leverSelection() {
  return 2;
}
bool lineDeleteChosen() {
  return lineDeletion.state == 2;
}
bool isControlPointHidden(NurbsPatch& patch, int index) {
  const void* model = dynamic_cast<Quiltex*>(patch.model);
  if (!model || g_cageDisplay.model != model) return false;
  // A patch's points form a run in the model's flag list: with firstPointIndex 16, point 3 reads
  // entry 19. An entry outside the list counts as not hidden.
  const int at = patch.firstPointIndex + index;
  return at >= 0 && at < g_cageDisplay.visible.count && !g_cageDisplay.visible.data[at];
}
bool isCagePointHighlighted(NurbsPatch& patch, int index) {
  const void* model = dynamic_cast<Quiltex*>(patch.model);
  if (!model || g_cageDisplay.model != model) return false;
  const int at = patch.firstPointIndex + index;
  return at >= 0 && at < g_cageDisplay.visible.count && g_cageDisplay.visible.data[at];
}
bool radialTugActive() {
  const auto* tool = dynamic_cast<Radial_Tug*>(g_creationTools.radialTug.get());
  return tool && tool->active;
}
void setRadialTugActive(bool active) {
  radialTug().active = active;
}

Node* radialTugTool() {
  return &radialTug();
}
