#include "view/tool_seams.h"

#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/ptr.h"
#include "model/quiltex.h"
#include "nurbs/cage_display.h"
#include "nurbs/nurbs_patch.h"
#include "view/control_line_deletion.h"
#include "view/line_drawing_stroke.h"

namespace {
int g_addBoneState = 0;
bool g_radialTugActive = false;
}

int addBoneToolState() {
  return g_addBoneState;
}
void setAddBoneToolState(int state) {
  g_addBoneState = state;
}
M_<Vec3<float>>& addBonePoints() {
  static M_<Vec3<float>> points;
  return points;
}
int drawNurbsLineToolState() {
  return g_lineDrawingStroke.state;
}
bool latheInProgress() {
  return false;
}
bool nurbsLineInProgress() {
  return false;
}
Node* animLeverNode() {
  return nullptr;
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
  const int at = patch.firstPointIndex + index;
  return at >= 0 && at < g_cageDisplay.visible.count && !g_cageDisplay.visible.data[at];
}
bool isCagePointHighlighted(NurbsPatch&, int) {
  return true;
}
bool radialTugActive() {
  return g_radialTugActive;
}
void setRadialTugActive(bool active) {
  g_radialTugActive = active;
}

Node* radialTugTool() {
  static Ptr<Node> tool = newNodeOfType(static_cast<int>(NodeTypeId::Radial_Tug));
  return tool.get();
}
