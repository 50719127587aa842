#include "commands/vrml_model_conversion.h"

#include <utility>
#include <vector>

#include "commands/selection_state.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "model/transform_matrices.h"
#include "nodes/appearance.h"
#include "nodes/grouping.h"
#include "nodes/shape.h"
#include "sceneio/import_shape.h"
#include "sceneio/mesh_conversion.h"
#include "script/node_references.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

using NodeList = M_<Ptr<Node>>;

// What one conversion gathers: the nodes that stand beside the model, and each converted node with
// the part that takes its place.
struct Conversion {
  Quiltex& model;
  NodeList leftovers;
  std::vector<std::pair<Ptr<Node>, Ptr<Art>>> replaced;
};

Ptr<ImmediatePart> newPart() {
  Ptr<ImmediatePart> part = new ImmediatePart();
  part->mirror.value = false;
  return part;
}

// A new part under the parent, taking the node's place in scripts and routes.
ImmediatePart& addChildPart(Conversion& conversion, Art& parent, Node& replacing) {
  Ptr<ImmediatePart> part = newPart();
  parent.part.value.append(part.get());
  conversion.model.rebuildParts();
  conversion.replaced.emplace_back(&replacing, part.get());
  return *part;
}

// The Transform's matrix for row vectors, the VRML order: T(-c) SO^-1 S SO R T(c) T(t).
Matrix transformOf(const Transform& t) {
  Matrix m = product(translationMatrix(-t.center.value), rotationMatrix(t.scaleOrientation.value.inverse()));
  m = product(m, scaleMatrix(t.scale.value));
  m = product(m, rotationMatrix(t.scaleOrientation.value));
  m = product(m, rotationMatrix(t.rotation.value));
  m = product(m, translationMatrix(t.center.value));
  return product(m, translationMatrix(t.translation.value));
}

NodeList* childrenOf(Node& group) {
  if (auto* transform = dynamic_cast<Transform*>(&group)) return &transform->children.value;
  if (auto* plain = dynamic_cast<Group*>(&group)) return &plain->children.value;
  return nullptr;
}

bool isGrouping(Node& node) {
  return dynamic_cast<Transform*>(&node) || dynamic_cast<Group*>(&node);
}

void importShape(Shape& shape, Art& part, const Matrix& m) {
  importShapeIntoPart(shape, part);
  Matrix::transformPoints(m, part.coord.value);
}

void convertGroupToParts(Conversion& conversion, Art& part, Node& group, Vec3<float> centre, Matrix m) {
  if (auto* transform = dynamic_cast<Transform*>(&group)) {
    m = product(transformOf(*transform), m);
    part.pivotPoint.value = transform->center.value - centre;
    centre = transform->center.value;
  }
  if (group.name.length()) part.name = group.name;
  NodeList* children = childrenOf(group);
  if (!children) return;
  bool shapeTaken = false;
  const NodeList held = *children;
  for (const Ptr<Node>& child : held) {
    if (!child) continue;
    if (isGrouping(*child)) {
      convertGroupToParts(conversion, addChildPart(conversion, part, *child), *child, centre, m);
    } else if (auto* shape = dynamic_cast<Shape*>(child.get()); shape && !shapeTaken) {
      shapeTaken = true;
      if (shape->name.length()) part.name = shape->name;
      importShape(*shape, part, m);
    } else if (shape) {
      ImmediatePart& next = addChildPart(conversion, part, *shape);
      if (shape->name.length()) next.name = shape->name;
      importShape(*shape, next, m);
    } else {
      conversion.leftovers.append(child);
    }
  }
}

// The selected row's node replaced in its parent's field: in a list by the nodes, in a single field by
// the first of them. False when the row has no parent field.
bool replaceSelectedRow(const NodeList& nodes) {
  const int row = currentScene->selLine.value;
  if (row <= 0 || row >= sceneTreeRows.count) return false;
  const int parentRow = sceneTreeParentRow(row);
  const ChildFieldSlot slot = findChildFieldSlot(parentRow, row);
  Field* field = walkedField(sceneTreeRows[unsigned(parentRow)].node.get(), slot.field);
  if (!field) return false;
  if (field->typeCode() == SFNode) {
    static_cast<FD<Ptr<Node>, Single>*>(field)->set(nodes.data[0]);
    return true;
  }
  auto* list = static_cast<FD<Ptr<Node>, Multiple>*>(field);
  NodeList replaced = list->value;
  replaced.erase(slot.element);
  for (int i = 0; i < nodes.count; ++i) replaced.insert(slot.element + i, nodes.data[i]);
  list->set(replaced);
  return true;
}

}  // namespace

Node* makeEffectForSelection() {
  const int row = currentScene ? currentScene->selLine.value : -1;
  if (row >= 0 && row < sceneTreeRows.count) {
    const int depth = sceneTreeRows[unsigned(row)].depth;
    for (int r = row + 1; r < sceneTreeRows.count && sceneTreeRows[unsigned(r)].depth > depth; ++r) {
      auto* texture = dynamic_cast<ImageTexture*>(sceneTreeRows[unsigned(r)].node.get());
      if (!texture || texture->url.value.count == 0) continue;
      auto* effect = new TextureEffect();
      effect->url.value = texture->url.value[0];
      return effect;
    }
  }
  return new ColorEffect();
}

Quiltex* convertGroupToModel() {
  Node* selected = selectedNodeIfAny();
  if (!selected || !(isGrouping(*selected) || dynamic_cast<Shape*>(selected))) return nullptr;
  Ptr<Node> keep = selected;
  Ptr<Quiltex> model = new Quiltex();
  model->effect.set(makeEffectForSelection());
  Ptr<ImmediatePart> root = newPart();
  model->skeleton.value.append(root.get());
  model->rebuildParts();
  Ptr<Node> group = selected;
  if (dynamic_cast<Shape*>(selected)) {
    Ptr<Group> alone = new Group();
    alone->children.value.append(selected);
    group = alone.get();
  }
  Conversion conversion{*model, {}, {}};
  try {
    convertGroupToParts(conversion, *root, *group, {0, 0, 0}, Matrix{});
  } catch (const MeshConversionError& error) {
    // A shape whose geometry does not convert leaves the scene as it was.
    refuseCommand((String("The tree was not converted: ") + error.message).text());
    return nullptr;
  }
  if (root->coord.value.count == 0) model->skeleton.set(root->part.value);
  model->rebuildParts();
  NodeList placed{model.get()};
  placed.appendArray(conversion.leftovers);
  if (!replaceSelectedRow(placed)) return nullptr;
  rebuildSceneTreeList();
  for (auto& [old, part] : conversion.replaced) replaceNodeReferences(*part, *old);
  model->runBuildCycle();
  model->meshDirty = true;
  selectSceneTreeRowOf(model.get());
  refreshAfterSceneEdit(false);
  return model.get();
}

void convertGroupToModelCommand() {
  convertGroupToModel();
}
