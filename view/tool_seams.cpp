#include "view/tool_seams.h"

#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/ptr.h"
#include "view/control_line_deletion.h"

namespace {
int g_addBoneState = 0;
}

int partCageClueKind = 0;

int addBoneToolState() {
  return g_addBoneState;
}
void setAddBoneToolState(int state) {
  g_addBoneState = state;
}
int drawNurbsLineToolState() {
  return 0;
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
bool isControlPointHidden(NurbsPatch&, int) {
  return false;
}
bool isCagePointHighlighted(NurbsPatch&, int) {
  return true;
}
bool radialTugActive() {
  return false;
}

Node* radialTugTool() {
  static Ptr<Node> tool = newNodeOfType(static_cast<int>(NodeTypeId::Radial_Tug));
  return tool.get();
}
