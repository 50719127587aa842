/*
 * Makes the program's global nodes from two tables, finds them by type and index, and releases
 * them. A node lives in one of three places: a tool global of its own class, a Ptr slot belonging
 * to another module, or the deque here when it has neither. Each node made is recorded in one list
 * in creation order. That list drives both the lookup and the release, which walks it from the
 * end. The scene is made before the nodes and released after them.
 */
#include "app/global_objects.h"

#include <deque>
#include <vector>

#include "app/option_nodes.h"
#include "core/editor_state.h"
#include "core/node_factory.h"
#include "core/program_state.h"
#include "nodes/option_tools.h"
#include "app/recent_files.h"
#include "builds/hair.h"
#include "modelling/drawn_line_tool.h"
#include "modelling/mesh_tool_options.h"
#include "modelling/patch_duplication.h"
#include "nodes/creation_tools.h"
#include "ui/dialog_nodes.h"

namespace {

// One table row: how many nodes of the type to make, one after another.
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

// The slot is kept as an address, so the Ptr it points to has to stay in place until
// releaseGlobalObjects has run.
struct MadeNode {
  NodeTypeId type;
  Ptr<Node>* slot;  // the global that holds it; null for the tools' own typed globals
};

struct GlobalObjects {
  std::vector<MadeNode> made;
  // Nodes of the table that have no global of their own are held here; a deque,
  // so the slots stay where they are as more are made.
  std::deque<Ptr<Node>> held;
};
GlobalObjects g_globalObjects;
EDITOR_STATE(g_globalObjects)

std::vector<MadeNode>& madeNodes() {
  return g_globalObjects.made;
}

std::deque<Ptr<Node>>& heldNodes() {
  return g_globalObjects.held;
}

// These five types must match the branches of storeInToolGlobal and toolGlobal. A type added only
// here would be recorded, but no global would keep its node and the lookup would give null.
bool isToolType(NodeTypeId type) {
  return type == NodeTypeId::TransformCP || type == NodeTypeId::AnimLever || type == NodeTypeId::TransformObj ||
         type == NodeTypeId::Extrude || type == NodeTypeId::ConvertToPatch;
}

// The tools' globals hold their classes; a slot of null in madeNodes stands for them.
void storeInToolGlobal(NodeTypeId type, Node* node) {
  // Casting null gives null, which is how releaseGlobalObjects empties these globals. A node of
  // another class is stored as null too.
  if (type == NodeTypeId::TransformCP) g_transformCP = dynamic_cast<TransformCP*>(node);
  if (type == NodeTypeId::AnimLever) g_animLever = dynamic_cast<AnimLever*>(node);
  if (type == NodeTypeId::TransformObj) g_transformObj = dynamic_cast<TransformObj*>(node);
  if (type == NodeTypeId::Extrude) g_extrude = dynamic_cast<Extrude*>(node);
  if (type == NodeTypeId::ConvertToPatch) g_convertToPatch = dynamic_cast<ConvertToPatch*>(node);
}

Node* toolGlobal(NodeTypeId type) {
  if (type == NodeTypeId::TransformCP) return g_transformCP.get();
  if (type == NodeTypeId::AnimLever) return g_animLever.get();
  if (type == NodeTypeId::TransformObj) return g_transformObj.get();
  if (type == NodeTypeId::Extrude) return g_extrude.get();
  if (type == NodeTypeId::ConvertToPatch) return g_convertToPatch.get();
  return nullptr;
}

// Null means that the type has no global, and makeGlobalNode then holds the node itself. A slot
// has room for one node, so a type made several times needs null here; otherwise each new node
// would replace the one before.
Ptr<Node>* slotOfOwnGlobal(NodeTypeId type) {
  if (type == NodeTypeId::QuestionMessage3Button) return &g_questionMessage;
  if (type == NodeTypeId::Message1Button) return &g_message;
  if (type == NodeTypeId::RecentFiles) return &g_recentFiles;
  if (type == NodeTypeId::DrawNurbsLine) return &g_drawNurbsLine;
  if (type == NodeTypeId::AddLathe) return &g_creationTools.addLathe;
  if (type == NodeTypeId::AddNurbsLine) return &g_creationTools.addNurbsLine;
  if (type == NodeTypeId::AddBone) return &g_creationTools.addBone;
  if (type == NodeTypeId::Radial_Tug) return &g_creationTools.radialTug;
  if (type == NodeTypeId::RadicalPatch) return &g_creationTools.radicalPatch;
  if (type == NodeTypeId::Duplicate) return &g_duplicateOptions;
  if (type == NodeTypeId::InsideOutPart) return &insideOutPartSlot();
  if (type == NodeTypeId::Region) return &hairEditing().regionTool;
  return optionNodeSlot(int(type));
}

void makeGlobalNode(NodeTypeId type) {
  if (isToolType(type)) {
    // A type without a class maker is skipped and not recorded, so globalObject answers null for
    // it.
    if (!nodeClassMaker(int(type))) return;
    // The local Ptr keeps the node alive while its values are set, until the tool's global takes
    // its own reference.
    Ptr<Node> made = newNodeOfType(int(type));
    if (made) setInstanceValues(*made);
    storeInToolGlobal(type, made.get());
    return madeNodes().push_back({type, nullptr});
  }
  Ptr<Node>* slot = slotOfOwnGlobal(type);
  if (!slot) {
    if (!nodeClassMaker(int(type))) return;
    // An empty Ptr is added first, so that its final address can be recorded and then filled like
    // any other slot.
    heldNodes().emplace_back();
    slot = &heldNodes().back();
  }
  *slot = newNodeOfType(int(type));
  setInstanceValues(**slot);
  madeNodes().push_back({type, slot});
}

}  // namespace

// The command nodes come before the view nodes, and within a table the rows run from top to
// bottom. Changing the rows therefore changes the release order as well.
void createGlobalObjects() {
  currentScene = new Scene;
  for (const GlobalNodes& entry : kCommandNodes)
    for (int i = 0; i < entry.count; ++i) makeGlobalNode(entry.type);
  for (const GlobalNodes& entry : kViewNodes)
    for (int i = 0; i < entry.count; ++i) makeGlobalNode(entry.type);
}

void releaseGlobalObjects() {
  std::vector<MadeNode>& made = madeNodes();
  // Goes from the last node made to the first. A null slot marks a tool, whose typed global is
  // emptied instead.
  while (!made.empty()) {
    if (made.back().slot)
      made.back().slot->release();
    else
      storeInToolGlobal(made.back().type, nullptr);
    made.pop_back();
  }
  // Cleared only after the loop, because recorded slots point into this deque.
  heldNodes().clear();
  currentScene.release();
}

// Counts the index down over the records of the type: with 11 Shape nodes made, index 10 gives the
// last and index 11 gives null. The slot or tool global is read at the time of the call, so a node
// that has since replaced the first one is returned.
Node* globalObject(NodeTypeId type, int index) {
  for (const MadeNode& node : madeNodes()) {
    if (node.type != type) continue;
    if (index-- == 0) return node.slot ? node.slot->get() : toolGlobal(type);
  }
  return nullptr;
}
