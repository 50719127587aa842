#include "nodes/creation_tools.h"

#include <numbers>

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "nodes/option_tools.h"

CreationToolNodes g_creationTools;
EDITOR_STATE(g_creationTools)

namespace {

// A slot holds its own tool class, which no class derives from: the type id tells it without a search
// of the class tree (the lathe's aid asks on every drag step).
template <class Tool>
Tool& toolIn(Ptr<Node>& global) {
  if (!global || global->typeId() != Tool::classTypeId) global = new Tool();
  return static_cast<Tool&>(*global);
}

void endTool(Node* tool, const char* name) {
  runOptionAction(tool, OptionAction::endCreationTool, name);
  closeWindowShowingNode(tool);
}

}  // namespace

RadicalPatch::RadicalPatch() = default;

Radial_Tug::Radial_Tug() {
  setFields(&radius);
}

void Radial_Tug::radiusChanged() {
  if (radius.value <= kSmallestRadius) radius.value = kSmallestRadius;
  repaintControlPanels();
  refreshSelectedVisualAid();
}

AddLathe::AddLathe() {
  setFields(&done);
  constexpr float pi = std::numbers::pi_v<float>;
  handlePoints = M_<Vec3<float>>{{0, -0.5f, 0}, {0, 0.5f, 0}, {-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0, 0.5f}};
  // Each turn takes a handle's +y (the lathe's axis) onto its own direction.
  handleOrientations =
      M_<Rotation>{{0, 0, 1, pi}, {0, 0, 1, 0}, {0, 0, 1, pi / 2}, {0, 0, 1, -pi / 2}, {1, 0, 0, -pi / 2}, {1, 0, 0, pi / 2}};
}

void AddLathe::donePressed(const bool&) {
  state = 0;
  endTool(this, "done");
}

void AddLathe::dragHandle(float x, float y, float z) {
  if (auto* aid = dynamic_cast<VisualAid*>(lathe.get())) aid->dragHandle(x, y, z);
}

AddNurbsLine::AddNurbsLine() {
  setFields(&palette, &done, &control_points);
}

void AddNurbsLine::palettePressed(const bool&) {
  runOptionAction(this, OptionAction::openToolPalette, "palette");
}

void AddNurbsLine::donePressed(const bool&) {
  state = 0;
  endTool(this, "done");
  refreshSelectedVisualAid();
}

void AddNurbsLine::update() {
  if (line) line->update();
}

AddBone::AddBone() {
  setFields(&done);
}

void AddBone::donePressed(const bool&) {
  state = 0;
  endTool(this, "done");
  if (g_editorHooks.setViewCursor) g_editorHooks.setViewCursor(kEditCursor);
}

RadicalPatch& radicalPatchTool() {
  return toolIn<RadicalPatch>(g_creationTools.radicalPatch);
}
Radial_Tug& radialTug() {
  return toolIn<Radial_Tug>(g_creationTools.radialTug);
}
AddLathe& addLatheTool() {
  return toolIn<AddLathe>(g_creationTools.addLathe);
}
AddNurbsLine& addNurbsLineTool() {
  return toolIn<AddNurbsLine>(g_creationTools.addNurbsLine);
}
AddBone& addBoneTool() {
  return toolIn<AddBone>(g_creationTools.addBone);
}

// Tools nothing made yet are idle already; the reset makes none (it also runs at shut-down).
void resetCreationTools() {
  if (auto* lathe = dynamic_cast<AddLathe*>(g_creationTools.addLathe.get())) {
    lathe->state = 0;
    lathe->lathe = Ptr<Node>();
  }
  if (auto* line = dynamic_cast<AddNurbsLine*>(g_creationTools.addNurbsLine.get())) {
    line->state = 0;
    line->model = nullptr;
    line->line = Ptr<Node>();
  }
  if (auto* bone = dynamic_cast<AddBone*>(g_creationTools.addBone.get())) bone->state = 0;
}
