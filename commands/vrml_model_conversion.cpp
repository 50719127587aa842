/*
 * Turns scene nodes into a Quiltex model built of ImmediatePart nodes, in two ways. A Transform,
 * Group or Shape tree is walked recursively with its transforms multiplied into the points; a
 * humanoid first gets its whole skin in one part, whose vertices are then dealt out to the joints'
 * parts. Both walks record replaced nodes in a shared Conversion. The model is built apart from
 * the scene, so a geometry error leaves the scene as it was, and placeConvertedModel comes last to
 * swap the model in and redirect references.
 */
#include "commands/vrml_model_conversion.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "commands/selection_state.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "model/transform_matrices.h"
#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/hanim.h"
#include "nodes/indexed_geometry.h"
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
  // Not owned here: the converting function holds the model in a Ptr until the scene takes it.
  Quiltex& model;
  NodeList leftovers;
  // The counted pointers keep the old nodes alive after they leave the scene, until
  // placeConvertedModel has redirected their references.
  std::vector<std::pair<Ptr<Node>, Ptr<Art>>> replaced;
};

Ptr<ImmediatePart> newPart() {
  Ptr<ImmediatePart> part = new ImmediatePart();
  part->mirror.value = false;
  return part;
}

// A new part under the parent, taking the node's place in scripts and routes.
ImmediatePart& addChildPart(Conversion& conversion, Art& parent, Node& replacing) {
  // The reference handed back stays valid after this local Ptr goes, since the parent's list and
  // the replaced record both hold the part.
  Ptr<ImmediatePart> part = newPart();
  parent.part.value.append(part.get());
  conversion.model.rebuildParts();
  conversion.replaced.emplace_back(&replacing, part.get());
  return *part;
}

// The Transform's matrix for row vectors, the VRML order: T(-c) SO^-1 S SO R T(c) T(t).
Matrix transformOf(const Transform& t) {
  // With row vectors the leftmost factor acts first. For centre (1,0,0), scale 2 and no rotation,
  // the point (2,0,0) goes to (1,0,0), is scaled to (2,0,0) and returns to (3,0,0), before the
  // translation is added.
  Matrix m = product(translationMatrix(-t.center.value), rotationMatrix(t.scaleOrientation.value.inverse()));
  m = product(m, scaleMatrix(t.scale.value));
  m = product(m, rotationMatrix(t.scaleOrientation.value));
  m = product(m, rotationMatrix(t.rotation.value));
  m = product(m, translationMatrix(t.center.value));
  return product(m, translationMatrix(t.translation.value));
}

// Answers the node's live list, or null for a node that is no grouping; the walks copy the list
// before going through it.
NodeList* childrenOf(Node& group) {
  if (auto* transform = dynamic_cast<Transform*>(&group)) return &transform->children.value;
  if (auto* plain = dynamic_cast<Group*>(&group)) return &plain->children.value;
  return nullptr;
}

bool isGrouping(Node& node) {
  return dynamic_cast<Transform*>(&node) || dynamic_cast<Group*>(&node);
}

// The matrix is applied to the part's whole coordinate list, which fits because
// convertGroupToParts puts at most one shape into a part.
void importShape(Shape& shape, Art& part, const Matrix& m) {
  importShapeIntoPart(shape, part);
  Matrix::transformPoints(m, part.coord.value);
}

// Recurses with the product of the transforms so far and the nearest Transform's centre. The
// transforms go into the points and not into the parts' own fields, so a part receives just a
// pivot, a name and geometry.
void convertGroupToParts(Conversion& conversion, Art& part, Node& group, Vec3<float> centre, Matrix m) {
  if (auto* transform = dynamic_cast<Transform*>(&group)) {
    // The inner transform stands left so that it acts first: an inner translation of (1,0,0) under
    // an outer scale of 2 takes the origin to (2,0,0).
    m = product(transformOf(*transform), m);
    // Pivots are stored relative to the enclosing centre: centre x 5 under centre x 3 gives 2. A
    // plain Group passes the enclosing centre on unchanged.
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
      // The first Shape fills the group's own part, and its name, if it has one, wins over the
      // group's. Further Shapes each get a child part.
      shapeTaken = true;
      if (shape->name.length()) part.name = shape->name;
      importShape(*shape, part, m);
    } else if (shape) {
      ImmediatePart& next = addChildPart(conversion, part, *shape);
      if (shape->name.length()) next.name = shape->name;
      importShape(*shape, next, m);
    } else {
      // Leftovers from every depth end up in one flat list, in the order the walk meets them.
      conversion.leftovers.append(child);
    }
  }
}

// The selected row's node replaced in its parent's field: in a list by the nodes, in a single field by
// the first of them. False when the row has no parent field.
bool replaceSelectedRow(const NodeList& nodes) {
  // Row 0 has no parent row to hold it, so it is refused together with an unset or outdated
  // selection.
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
  // The edit is made on a copy and handed over through set. With A S B, element 1 and nodes M L,
  // erasing gives A B and the inserts give A M B, then A M L B.
  NodeList replaced = list->value;
  replaced.erase(slot.element);
  for (int i = 0; i < nodes.count; ++i) replaced.insert(slot.element + i, nodes.data[i]);
  list->set(replaced);
  return true;
}

// Runs the conversion's steps; a geometry that does not convert is told, and nothing is placed.
template <class Steps>
bool convertedOrRefused(const char* what, Steps steps) {
  // Just the two conversion errors are turned into messages; another exception passes through to
  // the caller.
  try {
    steps();
    return true;
  } catch (const MeshConversionError& error) {
    refuseCommand((String("The ") + what + " was not converted: " + error.message).text());
  } catch (const ModelError& error) {
    refuseCommand((String("The ") + what + " was not converted: " + error.message).text());
  }
  return false;
}

// The model, followed by the nodes left beside it, in the selected row's place; script words and
// routes that named a converted node name its part.
Quiltex* placeConvertedModel(Conversion& conversion) {
  Quiltex& model = conversion.model;
  model.rebuildParts();
  NodeList placed{&model};
  placed.appendArray(conversion.leftovers);
  // A failed replacement returns before references, modified flags or the tree list are touched.
  if (!replaceSelectedRow(placed)) return nullptr;
  // The rows must be rebuilt before the model's row can be selected below, since the old rows
  // still describe the replaced node.
  rebuildSceneTreeList();
  for (auto& [old, part] : conversion.replaced) replaceNodeReferences(*part, *old);
  markModelChanged(model);
  model.meshDirty = true;
  markModified();
  selectSceneTreeRowOf(&model);
  refreshAfterSceneEdit(false);
  return &model;
}

}  // namespace

Node* makeEffectForSelection() {
  const int row = currentScene ? currentScene->selLine.value : -1;
  if (row >= 0 && row < sceneTreeRows.count) {
    const int depth = sceneTreeRows[unsigned(row)].depth;
    // A subtree is the run of following rows that lie deeper than the selected one. For depths 2 3
    // 4 3 2 with the first row selected, the next three rows are searched.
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
  // Keeps the selected node alive once its parent's field has let go of it.
  Ptr<Node> keep = selected;
  Ptr<Quiltex> model = new Quiltex();
  model->effect.set(makeEffectForSelection());
  Ptr<ImmediatePart> root = newPart();
  model->skeleton.value.append(root.get());
  model->rebuildParts();
  Ptr<Node> group = selected;
  if (dynamic_cast<Shape*>(selected)) {
    // A lone Shape is wrapped in a temporary Group, so the same walk serves it and it lands in the
    // root part as the group's first Shape.
    Ptr<Group> alone = new Group();
    alone->children.value.append(selected);
    group = alone.get();
  }
  Conversion conversion{*model, {}, {}};
  if (!convertedOrRefused("tree", [&] { convertGroupToParts(conversion, *root, *group, {0, 0, 0}, Matrix{}); }))
    return nullptr;
  // A root that received no points is left out and its child parts become the top level.
  // placeConvertedModel rebuilds the part list afterwards, which takes in this change.
  if (root->coord.value.count == 0) model->skeleton.set(root->part.value);
  return placeConvertedModel(conversion);
}

void convertGroupToModelCommand() {
  convertGroupToModel();
}

// ---------------------------------------------------------------------------------------------
// Humanoids

namespace {

// The humanoid's skin shapes merged into one face set on a copy (the scene's shapes stay as they are):
// the first IndexedFaceSet's appearance, colours and texture coordinates, every face set's index lists
// appended, each list closed with -1 before the next; the humanoid's skin coordinates.
Ptr<Shape> mergedSkin(HAnimHumanoid& humanoid) {
  // Index lists are joined without an offset because the merged set takes the humanoid's single
  // skinCoord, which they are all read against.
  Ptr<IndexedFaceSet> merged;
  Ptr<Shape> shape = new Shape();
  auto close = [](M_<int>& list) {
    if (list.count == 0 || list.data[list.count - 1] != -1) list.append(-1);
  };
  for (const Ptr<Node>& node : humanoid.skin.value) {
    auto* skin = dynamic_cast<Shape*>(node.get());
    auto* faces = skin ? dynamic_cast<IndexedFaceSet*>(skin->geometry.value.get()) : nullptr;
    if (!faces) continue;
    if (!merged) {
      merged = new IndexedFaceSet();
      merged->color.value = faces->color.value;
      merged->texCoord.value = faces->texCoord.value;
      merged->colorPerVertex.value = faces->colorPerVertex.value;
      merged->solid.value = faces->solid.value;
      shape->appearance.value = skin->appearance.value;
    } else {
      close(merged->coordIndex.value);
      close(merged->texCoordIndex.value);
      close(merged->colorIndex.value);
      // Brings the colour list to the coordinate list's length, padding with 0 or cutting, so the
      // next face set's colour entries begin at the same position as its coordinate entries.
      merged->colorIndex.value.resize(merged->coordIndex.value.count);
    }
    merged->coordIndex.value.appendArray(faces->coordIndex.value);
    merged->texCoordIndex.value.appendArray(faces->texCoordIndex.value);
    merged->colorIndex.value.appendArray(faces->colorIndex.value);
  }
  // Without a face set the shape has no geometry; the caller tests for that and leaves the skin
  // part empty.
  if (!merged) return shape;
  merged->coord.value = humanoid.skinCoord.value;
  shape->geometry.value = merged.get();
  return shape;
}

struct JointTree {
  // Joints in the order they are visited, parent before children. Entry k has to correspond to
  // flatParts[k], because the weights are dealt out by that index.
  std::vector<HAnimJoint*> joints;
  // Children that are not joints, each with the part they hang under, held back until the skin has
  // been distributed.
  std::vector<std::pair<Art*, Ptr<Node>>> hanging;
};

// Falls back to the node's own name when the joint's name field is empty. Spaces become
// underscores: "l hip" gives "l_hip".
String partNameOf(const HAnimJoint& joint) {
  if (joint.name.value.length() == 0) return joint.Node::name;
  String name = joint.name.value;
  for (int i = 0; i < name.length(); ++i)
    if (name[unsigned(i)] == ' ') name[unsigned(i)] = '_';
  return name;
}

void convertJointTree(Conversion& conversion, Art& part, HAnimJoint& joint, JointTree& tree) {
  part.name = partNameOf(joint);
  tree.joints.push_back(&joint);
  for (const Ptr<Node>& child : M_<Ptr<Node>>(joint.children.value)) {
    if (auto* next = dynamic_cast<HAnimJoint*>(child.get())) {
      ImmediatePart& nextPart = addChildPart(conversion, part, *next);
      // The centre is stored as it stands here; makePivotsRelative turns it into an offset from
      // the parent once the whole tree exists.
      nextPart.pivotPoint.value = next->center.value;
      convertJointTree(conversion, nextPart, *next, tree);
    } else if (child) {
      tree.hanging.emplace_back(&part, child);
    }
  }
}

// How far past its coordinate a two-sided skin's part holds the coordinate's back-side twin: the
// skin's coordinate count, or 0 for a one-sided skin.
int backTwinOffset(const Shape& skin) {
  // A two-sided skin with 100 points answers 100, so the twin of coordinate 7 is vertex 107.
  // Missing geometry or coordinates answer 0.
  const auto* faces = dynamic_cast<const IndexedFaceSet*>(skin.geometry.value.get());
  const auto* points = faces ? dynamic_cast<const Coordinate*>(faces->coord.value.get()) : nullptr;
  return points && !faces->solid.value ? points->point.value.count : 0;
}

// Each skin vertex to the part of the last joint (and its last entry) that lists its skin coordinate:
// vertex v of the skin part is skin coordinate v, and a back-side twin goes with its coordinate.
void distributeSkinWeights(Quiltex& model, const JointTree& tree, Art& skin, int twinOffset) {
  struct Owner {
    // -1 marks a vertex that no joint lists; it stays in the skin part.
    int joint = -1;
    float weight = 1;
  };
  std::vector<Owner> owners(size_t(skin.coord.value.count));
  for (size_t k = 0; k < tree.joints.size(); ++k) {
    const HAnimJoint& joint = *tree.joints[k];
    for (int e = 0; e < joint.skinCoordIndex.value.count; ++e) {
      const int v = joint.skinCoordIndex.value.data[e];
      if (v < 0 || size_t(v) >= owners.size()) continue;
      const float w = e < joint.skinCoordWeight.value.count ? joint.skinCoordWeight.value.data[e] : 1;
      // A later entry overwrites an earlier one: if joint 2 lists a coordinate with weight 0.3 and
      // joint 5 with 0.8, joint 5 gets it with 0.8. Out-of-range coordinates are skipped, and an
      // entry without a weight counts as 1.
      owners[size_t(v)] = {int(k), w};
    }
  }
  const size_t twins = size_t(twinOffset);
  for (size_t v = twins; v < 2 * twins && v < owners.size(); ++v) owners[v] = owners[v - twins];
  model.updatePartWorldCentres();
  model.updateWorldMatrices(Matrix{});
  model.updateInverseWorldMatrices(Matrix{});
  // Runs from the last vertex down, so that vertices leaving the skin do not shift the ones still
  // to be looked up in owners.
  for (int v = int(owners.size()) - 1; v >= 0; --v) {
    const Owner& owner = owners[size_t(v)];
    // Joint 0 is the root joint, whose part is the skin part itself, so its vertices are already
    // in place.
    if (owner.joint <= 0 || owner.joint >= model.flatParts.count) continue;
    Art& part = *model.flatParts[unsigned(owner.joint)];
    TransferVertex::transferSingleVertex(skin, part, v);
    part.weight.value.append(owner.weight);
    // Each moved vertex adds one weight and one run of length 1, the layout mergeWeightRuns needs
    // for its sort.
    part.coordGroup.value.append(1);
  }
}

// Unlike convertGroupToParts, this keeps a Transform's scale, rotation and translation on the
// part. A Group adds no part of its own, so its children join the list it was called with; other
// kinds of node get no part.
void convertTransformTreeToParts(Conversion& conversion, Node& node, NodeList& parts) {
  auto add = [&](Node& replacing) -> ImmediatePart& {
    Ptr<ImmediatePart> part = newPart();
    parts.append(part.get());
    conversion.model.rebuildParts();
    conversion.replaced.emplace_back(&replacing, part.get());
    return *part;
  };
  if (auto* shape = dynamic_cast<Shape*>(&node)) return importShapeIntoPart(*shape, add(*shape));
  if (auto* transform = dynamic_cast<Transform*>(&node)) {
    ImmediatePart& part = add(*transform);
    part.scale.value = transform->scale.value;
    part.rotation.value = transform->rotation.value;
    part.translation.value = transform->translation.value;
    part.pivotPoint.value = transform->center.value;
    const NodeList children = transform->children.value;
    // A Transform whose single child is a Shape becomes one part holding both the transform and
    // the geometry, instead of a part with a child part.
    auto* only = children.count == 1 ? dynamic_cast<Shape*>(children.data[0].get()) : nullptr;
    if (only) return importShapeIntoPart(*only, part);
    for (const Ptr<Node>& child : children)
      if (child) convertTransformTreeToParts(conversion, *child, part.part.value);
    return;
  }
  if (NodeList* children = childrenOf(node)) {
    const NodeList held = *children;
    for (const Ptr<Node>& child : held)
      if (child) convertTransformTreeToParts(conversion, *child, parts);
  }
}

void makePivotsRelative(const NodeList& parts, const Vec3<float>& parentPivot) {
  for (int i = parts.count - 1; i >= 0; --i) {
    Art* part = asPart(parts.data[i].get());
    if (!part) continue;
    // The children go first because they need this part's pivot while it is still absolute. Nested
    // pivots at x 1, 3 and 6 become 1, 2 and 3.
    makePivotsRelative(part->part.value, part->pivotPoint.value);
    part->pivotPoint.value = part->pivotPoint.value - parentPivot;
  }
}

// The run lengths need no swap, since they are all 1 while the sort is going on.
void swapRuns(Art& part, int i) {
  part.swapVertices(i, i + 1);
  std::swap(part.weight.value.data[i], part.weight.value.data[i + 1]);
}

}  // namespace

void mergeWeightRuns(Art& part) {
  M_<float>& weights = part.weight.value;
  M_<int>& runs = part.coordGroup.value;
  // Rounds to the nearest tenth: 0.34 gives floor(3.9) / 10 = 0.3. Weights of the same tenth
  // become identical floats, which the exact comparisons below depend on.
  for (float& w : weights) w = std::floor(w * 10 + 0.5f) / 10;
  // Every run here is one vertex, vertex i carrying weight i.
  const int sorted = std::min({weights.count, runs.count, part.coord.value.count});
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < sorted; ++i)
      if (weights.data[i] > weights.data[i + 1]) {
        swapRuns(part, i);
        swapped = true;
      }
  }
  // After a merge i stays put, so the next weight is compared with the same run. Weights 0.3 0.3
  // 0.5 with runs 1 1 1 become 0.3 0.5 with runs 2 1.
  for (int i = 1; i < weights.count && i < runs.count;) {
    if (weights.data[i] != weights.data[i - 1]) {
      ++i;
      continue;
    }
    runs.data[i - 1] += runs.data[i];
    weights.erase(i);
    runs.erase(i);
  }
  // Weights 0.5 1 with runs 2 3 become 0.5 with run 2, and the last three vertices, now outside
  // any run, take the default weight.
  if (weights.count > 0 && weights.data[weights.count - 1] == 1.0f) {
    weights.erase(weights.count - 1);
    if (runs.count > weights.count) runs.erase(runs.count - 1);
  }
}

Quiltex* convertHumanoidToModel() {
  auto* humanoid = dynamic_cast<HAnimHumanoid*>(selectedNodeIfAny());
  if (!humanoid || humanoid->skeleton.value.count == 0) return nullptr;
  auto* root = dynamic_cast<HAnimJoint*>(humanoid->skeleton.value.data[0].get());
  if (!root) return nullptr;
  Ptr<Node> keep = humanoid;
  Ptr<Quiltex> model = new Quiltex();
  model->effect.set(makeEffectForSelection());
  // This part serves twice: it receives the whole skin and then stays as the root joint's part.
  Ptr<ImmediatePart> skin = newPart();
  model->skeleton.value.append(skin.get());
  model->rebuildParts();
  Conversion conversion{*model, {}, {}};
  JointTree tree;
  const bool converted = convertedOrRefused("humanoid", [&] {
    Ptr<Shape> merged = mergedSkin(*humanoid);
    if (merged->geometry.value) importShapeIntoPart(*merged, *skin);
    skin->pivotPoint.value = root->center.value;
    convertJointTree(conversion, *skin, *root, tree);
    // Brings flatParts in line with the joint tree before the weights are dealt out by index.
    model->rebuildParts();
    distributeSkinWeights(*model, tree, *skin, backTwinOffset(*merged));
    for (int i = model->flatParts.count - 1; i >= 0; --i) mergeWeightRuns(*model->flatParts[unsigned(i)]);
    model->rebuildParts();
    // Hanging geometry waits until now because extra parts would shift flatParts away from the
    // joint numbering. It still comes before makePivotsRelative, as its pivots are absolute too.
    for (auto& [part, node] : tree.hanging) convertTransformTreeToParts(conversion, *node, part->part.value);
    model->rebuildParts();
    makePivotsRelative(model->skeleton.value, {0, 0, 0});
  });
  if (!converted) return nullptr;
  return placeConvertedModel(conversion);
}

void convertHumanoidToModelCommand() {
  convertHumanoidToModel();
}
