// The pass that brings a scene just read into working order: every node's update, the parts of
// old files that kept a mesh turned into ImmediateParts, every model rebuilt and stamped with the
// program's version. It runs on the new scene before that replaces the open one, so a failure
// leaves the open scene as it was.

#include "model/change_path.h"
#include "model/load_fixups.h"

#include <unordered_map>
#include <unordered_set>

#include "core/debug_log.h"
#include "core/field.h"
#include "core/global_lists.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "core/read_budget.h"
#include "core/scene.h"
#include "core/selection.h"
#include "core/version.h"
#include "model/file_index_checks.h"
#include "model/quiltex.h"

namespace {

constexpr double kImmediatePartVersion = 2.1169;


template <class Visit>
void forEachNodeField(Node& node, Visit visit) {
  for (int i = 0; i < node.fieldCount(); ++i) {
    Field* field = node.field(i);
    if (!field) continue;
    if (field->typeCode() == SFNode) {
      visit(static_cast<FD<Ptr<Node>, Single>*>(field)->value);
    } else if (field->typeCode() == MFNode) {
      for (Ptr<Node>& entry : static_cast<FD<Ptr<Node>, Multiple>*>(field)->value) visit(entry);
    }
  }
}

// Calls visit for every node reached from the root through node fields, each once, depth first, in
// the order the scene tree first lists them. A node met again (a USE, a list shared by many PROTO
// instances) is passed over.
template <class Visit>
void visitReachedNodes(Node& root, Visit visit) {
  std::unordered_set<const Node*> seen;
  M_<Node*> stack;
  stack.append(&root);
  while (stack.count > 0) {
    Node* node = stack.data[stack.count - 1];
    stack.resize(stack.count - 1);
    if (!seen.insert(node).second) continue;
    visit(*node);
    const int childrenStart = stack.count;
    forEachNodeField(*node, [&](Ptr<Node>& child) {
      if (child && !seen.contains(child.get())) stack.append(child.get());
    });
    // Pushed in order, popped in reverse: reverse them so the first child is visited first.
    for (int a = childrenStart, b = stack.count - 1; a < b; ++a, --b) std::swap(stack.data[a], stack.data[b]);
  }
}

// The nodes reached from the root, each once: the passes below work on each node once, so the list
// grows with the nodes, not with the references to them. Counted against the read's memory budget
// as it grows.
M_<Node*> treeNodes(Node& root) {
  M_<Node*> nodes;
  visitReachedNodes(root, [&](Node& node) {
    nodes.append(&node);
    countNodeMadeForRead();
  });
  return nodes;
}

// A model whose stored mesh does not fit fails the load; any other node that cannot update from
// what it read is logged and keeps its values, as it did before the pass ran.
void updateReadNode(Node& node) {
  const bool model = asModel(&node) != nullptr;
  try {
    node.update();
  } catch (const ModelError& error) {
    if (model) throw;
    appendDebugLog(nodeLabel(node) + ": " + error.message);
  } catch (...) {
    if (model) throw ModelError{nodeLabel(node) + ": a value read from the file does not fit"};
    appendDebugLog(nodeLabel(node) + ": its update failed on the values read");
  }
}

// A surface patch, which may have points in its model's cage (lines, strands and locks have not).
bool isSurfacePatch(const Node* node) {
  const int type = node->typeId();
  return type == int(NodeTypeId::NurbsPatch) || type == int(NodeTypeId::ColorPatch);
}

// The surface patches reached from the model through node fields (its builds' among them).
void collectPatchesOf(Quiltex& model, std::unordered_set<const Node*>& patches) {
  visitReachedNodes(model, [&](Node& node) {
    if (isSurfacePatch(&node)) patches.insert(&node);
  });
}

// Children update before their parents, but a model's surface patches wait for the model: its
// update reads the cage table, which tells which border points of each patch the cage ties. A
// patch regenerated before that ties them as a loose patch would, and the model then shares the
// moved points, so the model read back would differ from the one saved.
void updateEveryNode(const M_<Node*>& nodes) {
  std::unordered_set<const Node*> modelPatches;
  for (Node* node : nodes)
    if (Quiltex* model = asModel(node)) collectPatchesOf(*model, modelPatches);
  for (int i = nodes.count - 1; i >= 0; --i)
    if (!modelPatches.contains(nodes.data[i])) updateReadNode(*nodes.data[i]);
  for (int i = nodes.count - 1; i >= 0; --i)
    if (modelPatches.contains(nodes.data[i])) updateReadNode(*nodes.data[i]);
}

bool keepsAMesh(Node* node) {
  if (!node || node->typeId() != int(NodeTypeId::Part)) return false;
  auto* part = static_cast<Art*>(node);
  return part->vertexCount() > 0 || part->triangles.count > 0;
}

template <class T>
void redirect(T*& entry, const std::unordered_map<Node*, Node*>& replacements) {
  auto found = replacements.find(entry);
  if (found != replacements.end()) entry = static_cast<T*>(found->second);
}

void redirect(PartHandle& entry, const std::unordered_map<Node*, Node*>& replacements) {
  Art* part = entry;
  redirect(part, replacements);
  entry = part;
}

// A part copied before a later part was replaced still names the old one in its corners and users.
void redirectPartsOfReplacements(const M_<Ptr<Node>>& made,
                                 const std::unordered_map<Node*, Node*>& replacements) {
  for (Node* node : made) {
    auto& part = *static_cast<Art*>(node);
    for (S_Triangle& triangle : part.triangles)
      for (S_Corner& corner : triangle.corners) redirect(corner.owner, replacements);
    for (Art*& user : part.userParts) redirect(user, replacements);
  }
}

// Parts with a mesh, of files from before ImmediateParts kept it, become ImmediateParts.
void convertOldMeshParts(Node& root, const M_<Node*>& nodes) {
  std::unordered_map<Node*, Node*> replacements;
  // The old parts stay alive until every reference has left them.
  M_<Ptr<Node>> sources;
  M_<Ptr<Node>> made;
  std::unordered_set<Quiltex*> models;
  for (Node* node : nodes) {
    if (!keepsAMesh(node)) continue;
    auto* source = static_cast<Art*>(node);
    Ptr<ImmediatePart> target = new ImmediatePart();
    copyArtIntoImmediatePart(*source, *target);
    replacements[source] = target.get();
    sources.append(source);
    made.append(target.get());
    if (source->model) models.insert(source->model);
  }
  if (replacements.empty()) return;
  redirectNodeReferences(root, replacements);
  redirectPartsOfReplacements(made, replacements);
  for (Quiltex* model : models) {
    model->rebuildParts();
    model->rebuildVertexUserLists();
  }
}

void rebuildModel(Quiltex& model) {
  model.version.set(kProgramVersion);
  M_<Rotation> rotations;
  for (Art* part : model.flatParts) rotations.append(part->rotation.value);
  const M_<Art*> parts = model.flatParts;
  markModelChanged(model);
  flushModelChanges(model);
  if (model.autoIn.value) {
    setInFlagInBuildList(model.build.value, false);
    model.in.set(false);
  }
  for (int i = parts.count - 1; i >= 0; --i) parts.data[i]->rotation.set(rotations.data[i]);
  try {
    model.validatePartLinks();
  } catch (const ModelError& error) {
    appendDebugLog(String("model ") + model.name + ": " + error.message);
  }
}

}  // namespace

void copyArtIntoImmediatePart(Art& source, Art& target) {
  target.name = source.name;
  target.copyFieldValuesQuiet(source);
  for (int i = 0; i < source.fieldCount(); ++i)
    for (const S_Route& route : *source.field(i)->routes()) target.field(i)->addRouteRecord(route);
  target.vertexColors = source.vertexColors;
  target.vertexTexCoords = source.vertexTexCoords;
  target.effectiveEffect = source.effectiveEffect;
  target.show = source.show;
  target.firstVertex = source.firstVertex;
  target.vertexEnd = source.vertexEnd;
  target.firstTriangle = source.firstTriangle;
  target.triangleEnd = source.triangleEnd;
  target.firstOldFace = source.firstOldFace;
  target.oldFaceEnd = source.oldFaceEnd;
  target.flatIndex = source.flatIndex;
  target.renderMesh = source.renderMesh;
  target.groupSizes = source.groupSizes;
  target.extraGroups = source.extraGroups;
  target.groupOrder = source.groupOrder;
  target.vertexScratch = source.vertexScratch;
  target.worldMatrix = source.worldMatrix;
  target.inverseWorldMatrix = source.inverseWorldMatrix;
  target.blendMatrix = source.blendMatrix;
  target.model = source.model;
  if (source.model)
    for (int i = source.model->flatParts.count - 1; i >= 0; --i) {
      Art& part = *source.model->flatParts.data[i];
      for (S_Triangle& triangle : part.triangles)
        for (S_Corner& corner : triangle.corners)
          if (corner.owner == &source) corner.owner = &target;
      for (Art*& user : part.userParts)
        if (user == &source) user = &target;
    }
  target.userParts = source.userParts;
  target.triangles = source.triangles;
}

void redirectNodeReferences(Node& root, const std::unordered_map<Node*, Node*>& replacements) {
  M_<Node*> nodes = treeNodes(root);
  // The replacements are not in the tree yet, but their fields copied the old nodes' references.
  for (const auto& [old, replacement] : replacements) nodes.append(replacement);
  for (Node* each : nodes) {
    Node& node = *each;
    forEachNodeField(node, [&](Ptr<Node>& child) {
      auto found = replacements.find(child.get());
      if (found != replacements.end()) child = found->second;
    });
    for (int i = 0; i < node.fieldCount(); ++i) {
      Field* field = node.field(i);
      M_<Node*> targets;
      for (const S_Route& route : *field->routes())
        if (replacements.contains(route.targetNode)) targets.append(route.targetNode);
      for (Node* old : targets) field->retargetRoutes(old, replacements.at(old));
    }
  }
}

void updateSceneAfterLoad(Scene& scene) {
  const M_<Node*> nodes = treeNodes(scene);
  updateEveryNode(nodes);
  if (double(scene.version.value) < kImmediatePartVersion) convertOldMeshParts(scene, nodes);
  const M_<Node*> current = treeNodes(scene);
  for (Node* node : current) checkIndexListsOfFile(*node);
  for (Node* node : current)
    if (Quiltex* model = asModel(node)) rebuildModel(*model);
  scene.version.set(kProgramVersion);
}

void relinkMirrorPartsOfAllModels() {
  selectedControlPoints.resize(0);
  for (int i = sceneTreeRows.count - 1; i >= 0; --i)
    if (Quiltex* model = asModel(sceneTreeRows.data[i].node.get())) model->linkMirrorPartners();
}
