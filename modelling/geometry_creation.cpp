#include "modelling/geometry_creation.h"

#include "builds/bendy_lathe.h"
#include "builds/bezier_lathe_build.h"
#include "builds/box_rectangle_builds.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/sphere_torus_builds.h"
#include "commands/selection_state.h"
#include "core/editor_hooks.h"
#include "core/field_by_name.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "model/texture_mapper.h"
#include "modelling/build_insertion.h"
#include "modelling/patch_commands.h"
#include "nurbs/nurbs_patch.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/window_stack.h"

namespace {

bool isPartBuildingType(int id) {
  switch (NodeTypeId(id)) {
    case NodeTypeId::SphereBuild:
    case NodeTypeId::CylinderBuild:
    case NodeTypeId::ConeBuild:
    case NodeTypeId::TorusBuild:
    case NodeTypeId::BoxBuild:
    case NodeTypeId::RectangleBuild:
    case NodeTypeId::NurbsLathe:
    case NodeTypeId::BezierLatheBuild:
    case NodeTypeId::BendyLathe:
      return true;
    default:
      return false;
  }
}

Art* firstPartOfFirstStem(NurbsPatch& patch) {
  if (patch.stem.value.count == 0) return nullptr;
  auto* stem = dynamic_cast<Stem*>(patch.stem.value.data[0].get());
  if (!stem || stem->part.value.count == 0) return nullptr;
  return dynamic_cast<Art*>(stem->part.value.data[0].get());
}

void bringNodePanelForward() {
  if (nodeControlPanel) bringWindowToFront(nodeControlPanel.get());
}

void setPart(Node& build, Art& part) {
  if (auto* field = typedField<Ptr<Node>, Single>(&build, "part")) field->set(Ptr<Node>(&part));
}

// Ties the build to the part, textures it like the part and adds it to the part's model.
void addBuildForPart(const Ptr<Node>& build, Art& part) {
  bringNodePanelForward();
  setPart(*build, part);
  setTextureMapper(*build, newTextureMapperFor(part));
  if (Quiltex* model = modelOfPart(part)) addBuildToSelectedPart(*build, *model, &part);
}

template <class B>
void addNewBuildForSelectedPart() {
  Art* part = takeCreationTarget(selectedCreationTarget());
  if (part) addBuildForPart(Ptr<Node>(new B()), *part);
}

void setBezierLatheStart(BezierLatheBuild& lathe) {
  const Vec2<float> profile[] = {{0.25f, 0}, {0.5f, 0.1f},  {0.5f, 0.5f},  {0, 0.3f},
                                 {0, 0.75f}, {0.15f, 0.7f}, {0.34f, 0.8f}, {0.25f, 1}};
  M_<bool> fix;
  M_<Vec2<float>> points;
  for (const Vec2<float>& p : profile) {
    points.append(p);
    fix.append(false);
  }
  fix.data[0] = fix.data[fix.count - 1] = true;
  lathe.fix.value = fix;
  lathe.point.set(points);
}

}  // namespace

Quiltex* modelOfPart(Art& part) {
  if (part.model) return part.model;
  int row = findSceneTreeItemIndex(&part);
  return row >= 1 ? enclosingModelOfRow(row) : nullptr;
}

Art* partOfBuild(Node* node) {
  if (!node) return nullptr;
  if (isPartBuildingType(node->typeId())) {
    auto* field = typedField<Ptr<Node>, Single>(node, "part");
    return field ? dynamic_cast<Art*>(field->value.get()) : nullptr;
  }
  if (auto* patch = dynamic_cast<NurbsPatch*>(node)) return firstPartOfFirstStem(*patch);
  return nullptr;
}

Art* selectedCreationTarget() {
  Node* node = selectedNode();
  if (auto* part = dynamic_cast<Art*>(node)) return part;
  return partOfBuild(node);
}

Art* takeCreationTarget(Art* part) {
  closeRecentFilesWindow();
  if (!part) {
    msgWhitePartMustBeSelected();
    return nullptr;
  }
  clearEditState();
  editedArt = part;
  selectArtForMeshEditing();
  return part;
}

Node* newTextureMapperFor(const Art& part) {
  if (!dynamic_cast<TextureEffect*>(part.effect.value.get())) return nullptr;
  return new TextureMapper();
}

void setTextureMapper(Node& build, Node* mapper) {
  if (!mapper) return;
  Ptr<Node> held(mapper);
  if (auto* single = typedField<Ptr<Node>, Single>(&build, "textureMapper")) return single->set(held);
  if (auto* list = typedField<Ptr<Node>, Multiple>(&build, "textureMapper")) list->set(M_<Ptr<Node>>{held});
}

void buildCylinderForSelPart() {
  addNewBuildForSelectedPart<CylinderBuild>();
}

void buildConeForSelPart() {
  addNewBuildForSelectedPart<ConeBuild>();
}

void buildTorusForSelPart() {
  addNewBuildForSelectedPart<TorusBuild>();
}

void newRectangle() {
  addNewBuildForSelectedPart<RectangleBuild>();
}

void buildBendyLatheForSelPart() {
  Art* part = takeCreationTarget(selectedCreationTarget());
  if (!part) return;
  Ptr<BendyLathe> lathe = new BendyLathe();
  lathe->bands.value = 25;
  addBuildForPart(lathe, *part);
}

void buildBezierLatheForSelPart() {
  Art* part = takeCreationTarget(dynamic_cast<Art*>(selectedNode()));
  if (!part) return;
  Ptr<BezierLatheBuild> lathe = new BezierLatheBuild();
  setBezierLatheStart(*lathe);
  addBuildForPart(lathe, *part);
}

void addHairNodeForSelPart() {
  showNotReadyMessage();
}
