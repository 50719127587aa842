#include "app/global_objects.h"

#include <deque>
#include <vector>

#include "app/option_nodes.h"
#include "core/node_factory.h"
#include "core/program_state.h"
#include "core/transform_cp.h"
#include "app/recent_files.h"
#include "modelling/mesh_tool_options.h"
#include "ui/dialog_nodes.h"

namespace {

struct GlobalNodes {
  NodeTypeId type;
  int count;
};

// The option and dialog nodes of the commands, in the order they are made.
const GlobalNodes kCommandNodes[] = {
    {NodeTypeId::TimelineFilter, 1}, {NodeTypeId::OpenNetFile, 1},        {NodeTypeId::Thinner, 1},
    {NodeTypeId::StretchCurve, 1},   {NodeTypeId::TransformCP, 1},        {NodeTypeId::AnimLever, 1},
    {NodeTypeId::TransformObj, 1},   {NodeTypeId::PasteOptions, 1},       {NodeTypeId::DeleteOptions, 1},
    {NodeTypeId::Extrude, 1},        {NodeTypeId::insertComplete, 1}, {NodeTypeId::cutComplete, 1},        {NodeTypeId::ConvertToPatch, 1},
    {NodeTypeId::ReduceCapturedPoses, 1}, {NodeTypeId::CenterJoint, 1},  {NodeTypeId::Stem, 1},
    {NodeTypeId::Duplicate, 1},      {NodeTypeId::InsideOutPart, 1},      {NodeTypeId::FloorHeight, 1},
    {NodeTypeId::QuestionMessage3Button, 1}, {NodeTypeId::Message1Button, 1}, {NodeTypeId::RecentFiles, 1},
    {NodeTypeId::RingletGenerator, 1}, {NodeTypeId::InsertLock, 1},       {NodeTypeId::Region, 1},
    {NodeTypeId::Seed, 1},
};

// The tool, scratch and gizmo nodes of the 3D view, the renderer and the aids.
const GlobalNodes kViewNodes[] = {
    {NodeTypeId::Demo, 1},          {NodeTypeId::BezierLathe, 1},    {NodeTypeId::DelPoly, 1},
    {NodeTypeId::Anim, 1},          {NodeTypeId::Transform, 10},     {NodeTypeId::Shape, 11},
    {NodeTypeId::IndexedLineSet, 4}, {NodeTypeId::Coordinate, 3},    {NodeTypeId::Color, 3},
    {NodeTypeId::Material, 3},      {NodeTypeId::Group, 1},          {NodeTypeId::Appearance, 1},
    {NodeTypeId::Quiltex, 4},       {NodeTypeId::ImmediatePart, 2},  {NodeTypeId::CylinderBuild, 1},
    {NodeTypeId::AddLathe, 1},      {NodeTypeId::AddNurbsLine, 1},   {NodeTypeId::DrawNurbsLine, 1},
    {NodeTypeId::AddBone, 1},       {NodeTypeId::Radial_Tug, 1},     {NodeTypeId::RadicalPatch, 1},
};

struct MadeNode {
  NodeTypeId type;
  Ptr<Node>* slot;  // the global that holds it
};

std::vector<MadeNode>& madeNodes() {
  static std::vector<MadeNode> made;
  return made;
}

// Nodes of the table that have no global of their own are held here; a deque,
// so the slots stay where they are as more are made.
std::deque<Ptr<Node>>& heldNodes() {
  static std::deque<Ptr<Node>> held;
  return held;
}

Ptr<Node>* slotOfOwnGlobal(NodeTypeId type) {
  if (type == NodeTypeId::TransformCP) return &g_transformCP;
  if (type == NodeTypeId::AnimLever) return &g_animLever;
  if (type == NodeTypeId::QuestionMessage3Button) return &g_questionMessage;
  if (type == NodeTypeId::Message1Button) return &g_message;
  if (type == NodeTypeId::RecentFiles) return &g_recentFiles;
  return optionNodeSlot(int(type));
}

void makeGlobalNode(NodeTypeId type) {
  Ptr<Node>* slot = slotOfOwnGlobal(type);
  if (!slot) {
    if (!nodeClassMaker(int(type))) return;
    heldNodes().emplace_back();
    slot = &heldNodes().back();
  }
  *slot = newNodeOfType(int(type));
  setInstanceValues(**slot);
  madeNodes().push_back({type, slot});
}

}  // namespace

void createGlobalObjects() {
  currentScene = new Scene;
  for (const GlobalNodes& entry : kCommandNodes)
    for (int i = 0; i < entry.count; ++i) makeGlobalNode(entry.type);
  for (const GlobalNodes& entry : kViewNodes)
    for (int i = 0; i < entry.count; ++i) makeGlobalNode(entry.type);
}

void releaseGlobalObjects() {
  std::vector<MadeNode>& made = madeNodes();
  while (!made.empty()) {
    made.back().slot->release();
    made.pop_back();
  }
  heldNodes().clear();
  currentScene.release();
}

Node* globalObject(NodeTypeId type, int index) {
  for (const MadeNode& node : madeNodes()) {
    if (node.type != type) continue;
    if (index-- == 0) return node.slot->get();
  }
  return nullptr;
}
