// Importing a second file into the open scene: unique names, binding by name, placement at the
// selected row, pivot points, and the refresh after an import.

#include "sceneio/import_scene.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/field_type_code.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "nodes/viewpoint_view.h"
#include "nodes/visual_aid.h"
#include "platform/message_box.h"
#include "sceneio/file_text.h"
#include "sceneio/import_shape.h"
#include "sceneio/load_scene.h"
#include "sceneio/merge_builds.h"
#include "sceneio/scene_tree_naming.h"
#include "sceneio/scene_tree_script_edit.h"

namespace {

using NameSet = std::unordered_set<std::string>;

// Every node field slot under root, depth first in field order. visit(node, field, element) is
// told each occurrence, and whether it is the node's first (its DEF site); the walk goes into a
// node at its first occurrence only.
template <class Visit>
void walkNodeSlots(Node* node, std::unordered_set<Node*>& seen, Visit& visit) {
  for (int f = 0; f < node->fieldCount(); ++f) {
    Field* field = node->field(f);
    if (field->typeCode() == SFNode) {
      auto* single = dynamic_cast<FD<Ptr<Node>, Single>*>(field);
      Node* child = single ? single->value.get() : nullptr;
      if (!child) continue;
      const bool first = seen.insert(child).second;
      visit(*single, -1, first);
      if (first) walkNodeSlots(child, seen, visit);
    } else if (field->typeCode() == MFNode) {
      auto* list = dynamic_cast<FD<Ptr<Node>, Multiple>*>(field);
      if (!list) continue;
      for (int e = 0; e < list->value.count; ++e) {
        Node* child = list->value.data[e].get();
        if (!child) continue;
        const bool first = seen.insert(child).second;
        visit(*list, e, first);
        if (first) walkNodeSlots(child, seen, visit);
      }
    }
  }
}

template <class Visit>
void forEachSlot(Node* root, Visit visit) {
  std::unordered_set<Node*> seen{root};
  walkNodeSlots(root, seen, visit);
}

Node* nodeInSlot(Field& field, int element) {
  if (element < 0) return static_cast<FD<Ptr<Node>, Single>&>(field).value.get();
  return static_cast<FD<Ptr<Node>, Multiple>&>(field).value.data[element].get();
}

// The named nodes under root, each once, in walk order.
void collectNamedNodes(Node* root, M_<Ptr<Node>>& named) {
  forEachSlot(root, [&](Field& field, int element, bool first) {
    Node* node = nodeInSlot(field, element);
    if (first && node->name.length()) named.append(node);
  });
}

NameSet namesOf(const M_<Ptr<Node>>& nodes) {
  NameSet names;
  for (int i = 0; i < nodes.count; ++i) names.insert(nodes.data[i]->name.text());
  return names;
}

void makeUniqueDefName(Node& node, NameSet& used) {
  for (int n = 2;; ++n) {
    String candidate = node.name + String(n);
    if (used.insert(candidate.text()).second) {
      node.name = candidate;
      return;
    }
  }
}

bool keepsItsName(const Node& node) {
  const int id = node.typeId();
  return dynamic_cast<const Art*>(&node) || id == int(NodeTypeId::Quiltex) ||
         id == int(NodeTypeId::Viewpoint) || id == int(NodeTypeId::PovLight);
}

// Renames the imported named nodes whose names the scene already has, the last first; with
// skipBound, the nodes that bind by name keep theirs.
void makeNamesUnique(const M_<Ptr<Node>>& imported, NameSet& used, bool skipBound) {
  for (int i = imported.count - 1; i >= 0; --i) {
    Node& node = *imported.data[i];
    if (skipBound && keepsItsName(node)) continue;
    if (!used.insert(node.name.text()).second) makeUniqueDefName(node, used);
  }
}

// Every USE under root of an imported node whose name a scene node carries is pointed at the
// scene's node.
void bindByName(Node* root, const M_<Ptr<Node>>& sceneNamed) {
  std::unordered_map<std::string, Node*> byName;
  for (int i = 0; i < sceneNamed.count; ++i)
    byName[sceneNamed.data[i]->name.text()] = sceneNamed.data[i].get();
  forEachSlot(root, [&](Field& field, int element, bool first) {
    Node* node = nodeInSlot(field, element);
    if (first || !node->name.length()) return;
    auto match = byName.find(node->name.text());
    if (match == byName.end() || match->second == node) return;
    if (element < 0)
      static_cast<FD<Ptr<Node>, Single>&>(field).set(Ptr<Node>(match->second));
    else
      static_cast<FD<Ptr<Node>, Multiple>&>(field).value.data[element] = match->second;
  });
}

}  // namespace

void extractAnimNodes(M_<Ptr<Node>>& list, M_<Ptr<Node>>& anims) {
  for (int i = 0; i < list.count; ++i) {
    Ptr<Node> node = list.data[i];
    if (!node) continue;
    if (node->typeId() == int(NodeTypeId::Anim)) {
      anims.append(node);
      list.data[i] = newNodeOfType(int(NodeTypeId::NullNode));
    }
    Node* group = node.get();
    if (auto* declaration = dynamic_cast<ProtoDeclare*>(group)) group = declaration->body();
    if (auto* progenitor = dynamic_cast<Progenitor*>(group)) extractAnimNodes(progenitor->childrenField->value, anims);
  }
}

namespace {

bool endsWithBvh(const String& path) {
  const int n = path.length();
  return n >= 5 && path.substring(n - 4).toLower() == ".bvh";
}

// The script functions and variables that reading the file adds to the program's lists. They are
// taken out again at once, so that a failed or partial import leaves the lists as they were, and
// only those the merge moved into the scene go back.
class FileScripts {
 public:
  FileScripts()
      : functions_(scriptFunctions.count),
        members_(scriptMemberFunctions.count),
        variables_(scriptVariables.count) {}

  void takeRead() {
    takeAppended(scriptFunctions, functions_, readFunctions_);
    takeAppended(scriptMemberFunctions, members_, readMembers_);
    takeAppended(scriptVariables, variables_, readVariables_);
  }

  // Compiles the file's functions against the file's own nodes, so that their words hold those
  // nodes and print under the names the merge gives them. The compile replaces the open scene's
  // code: the scene's scripts are compiled again at the end of the import, or by restoreSceneCode.
  void compileAgainst(Scene& file) {
    std::vector<Node*> functions;
    for (const Ptr<Function>& function : readFunctions_) functions.push_back(function.get());
    for (const Ptr<Function>& function : readMembers_) functions.push_back(function.get());
    if (functions.empty()) return;
    const int kept = scriptVariables.count;
    for (const Ptr<G_Variable>& variable : readVariables_) scriptVariables.append(variable);
    replacedSceneCode_ = true;
    if (!compileScriptsUnder(&file, functions.data(), int(functions.size()), readFunctions_.count))
      appendDebugLog(
          "the imported scripts do not compile on their own: they keep the names they were read with");
    scriptVariables.resize(kept);
  }

  // After a failed merge: the open scene's scripts compiled again when the file's compile replaced
  // their code.
  void restoreSceneCode() {
    if (replacedSceneCode_) compileSceneScripts();
  }

  void keepMerged() {
    std::unordered_set<Node*> inScene;
    forEachSlot(currentScene.get(), [&](Field& field, int element, bool first) {
      if (first) inScene.insert(nodeInSlot(field, element));
    });
    keepIn(readFunctions_, inScene, scriptFunctions);
    keepIn(readMembers_, inScene, scriptMemberFunctions);
    keepIn(readVariables_, inScene, scriptVariables);
  }

 private:
  template <class T>
  static void takeAppended(M_<Ptr<T>>& list, int kept, M_<Ptr<T>>& taken) {
    for (int i = kept; i < list.count; ++i) taken.append(list.data[i]);
    if (list.count > kept) list.resize(kept);
  }
  template <class T>
  static void keepIn(const M_<Ptr<T>>& read, const std::unordered_set<Node*>& inScene, M_<Ptr<T>>& list) {
    for (const Ptr<T>& node : read)
      if (inScene.count(node.get())) list.append(node);
  }

  int functions_, members_, variables_;
  bool replacedSceneCode_ = false;
  M_<Ptr<Function>> readFunctions_, readMembers_;
  M_<Ptr<G_Variable>> readVariables_;
};

// The file as a scene of its own, updated as a loaded scene is; null, with a message, when it
// could not be read. The script functions and variables read are taken into scripts.
Ptr<Scene> loadImportFile(const String& path, FileScripts& scripts) {
  String text, error;
  const bool motion = endsWithBvh(path);
  if (!motion && !readWholeFile(path, text, error)) {
    showImportFailure(path, error);
    return nullptr;
  }
  if (!motion && !text.length()) {
    showImportFailure(path, "the file is empty");
    return nullptr;
  }
  Ptr<Scene> scene;
  try {
    // The failure message names the file: the fault's own text starts at its line.
    scene = motion ? readBvhFileIntoScene(path, error) : parseSceneText(text, String());
    if (scene) updateSceneAfterLoad(*scene);
  } catch (const SceneLoadError& failure) {
    error = failure.message;
  } catch (const ModelError& failure) {
    error = failure.message;
  }
  scripts.takeRead();
  if (!scene || error.length()) {
    showImportFailure(path, error.length() ? error : String("the file could not be read"));
    return nullptr;
  }
  scripts.compileAgainst(*scene);
  return scene;
}

Quiltex* selectedQuiltex() {
  if (!currentScene) return nullptr;
  const int row = currentScene->selLine.value;
  if (row < 0 || row >= sceneTreeRows.count) return nullptr;
  return dynamic_cast<Quiltex*>(sceneTreeRows.data[row].node.get());
}

void takePivotPoints(Scene& imported, bool distancesOnly) {
  Quiltex* model = selectedQuiltex();
  if (!model) return;
  std::unordered_map<std::string, M_<Art*>> fileParts;
  forEachSlot(&imported, [&](Field& field, int element, bool first) {
    auto* part = dynamic_cast<Art*>(nodeInSlot(field, element));
    if (first && part && part->name.length()) fileParts[part->name.text()].append(part);
  });
  for (int i = model->flatParts.count - 1; i >= 0; --i) {
    Art* part = model->flatParts.data[i];
    if (!part->show) continue;
    auto match = fileParts.find(part->name.text());
    if (match == fileParts.end()) continue;
    for (Art* source : match->second) {
      Vec3<float> pivot = source->pivotPoint.value;
      if (distancesOnly) {
        const float imported = pivot.length();
        const float current = part->pivotPoint.value.length();
        if (!(imported > 0.0001f && current > 0.0001f)) continue;
        const float k = imported / current;
        const Vec3<float> p = part->pivotPoint.value;
        pivot = {p.x * k, p.y * k, p.z * k};
      }
      part->pivotPoint.set(pivot);
    }
  }
}

// A part's world matrix from its model's scale, rotation and translation down the part chain: each
// part scales and rotates, then moves by its translation plus its pivot point.
Matrix partWorldMatrix(const Art& part) {
  Matrix parent;
  if (part.parentPart)
    parent = partWorldMatrix(*part.parentPart);
  else if (part.model)
    parent =
        transformMatrix(part.model->scale.value, part.model->rotation.value, part.model->translation.value);
  Matrix local = product(scaleMatrix(part.scale.value), rotationMatrix(part.rotation.value));
  local = product(local, translationMatrix(part.translation.value + part.pivotPoint.value));
  return product(local, parent);
}

Vec3<float> worldPosition(const Art& part) {
  Vec3<float> position;
  Matrix::transformPoint(position, partWorldMatrix(part), 0, 0, 0);
  return position;
}

bool isZero(const Vec3<float>& v) {
  return v.x == 0 && v.y == 0 && v.z == 0;
}

void resetPartRotationsUnder(Node* root) {
  forEachSlot(root, [](Field& field, int element, bool first) {
    if (auto* model = dynamic_cast<Quiltex*>(nodeInSlot(field, element)); first && model)
      model->resetPartRotations();
  });
}

// Turns each parent part of the file's skeleton so that the bone to its child points where the bone
// of the scene's part of the same name points (a shown parent there); the file's model whose parts
// matched last has its transform compiled into its parts.
void alignImportedSkeleton(Scene& imported) {
  std::unordered_map<std::string, M_<Art*>> sceneParts;
  forEachSlot(currentScene.get(), [&](Field& field, int element, bool first) {
    auto* part = dynamic_cast<Art*>(nodeInSlot(field, element));
    if (first && part && part->parentPart && part->parentPart->show && part->name.length())
      sceneParts[part->name.text()].append(part);
  });
  Quiltex* matched = nullptr;
  forEachSlot(&imported, [&](Field& field, int element, bool first) {
    auto* part = dynamic_cast<Art*>(nodeInSlot(field, element));
    if (!first || !part || !part->parentPart || !part->name.length()) return;
    auto namesake = sceneParts.find(part->name.text());
    if (namesake == sceneParts.end()) return;
    for (Art* counterpart : namesake->second) {
      const Vec3<float> a = worldPosition(*part) - worldPosition(*part->parentPart);
      const Vec3<float> b = worldPosition(*counterpart) - worldPosition(*counterpart->parentPart);
      if (!isZero(a) && !isZero(b)) part->parentPart->rotation.value = Rotation::fromTo(a, b);
      matched = part->model;
    }
  });
  if (matched) matched->compileScaleRotation(&imported);
}

// The nodes mode 0 or 1 merges, named for the open scene.
void takeMergedNodes(Scene& imported, int mode, M_<Ptr<Node>>& merged) {
  M_<Ptr<Node>> sceneNamed, importedNamed;
  collectNamedNodes(currentScene.get(), sceneNamed);
  collectNamedNodes(&imported, importedNamed);
  NameSet used = namesOf(sceneNamed);
  if (mode == mergeAlignedAnimations) {
    resetPartRotationsUnder(currentScene.get());
    resetPartRotationsUnder(&imported);
    alignImportedSkeleton(imported);
    extractAnimNodes(imported.children.value, merged);
    return;
  }
  if (mode == mergeAnimations) {
    makeNamesUnique(importedNamed, used, true);
    bindByName(&imported, sceneNamed);
    extractAnimNodes(imported.children.value, merged);
    return;
  }
  makeNamesUnique(importedNamed, used, false);
  merged = imported.children.value;
}

void relinkAllMirrorPartners() {
  forEachSlot(currentScene.get(), [](Field& field, int element, bool first) {
    if (auto* model = dynamic_cast<Quiltex*>(nodeInSlot(field, element)); first && model)
      model->linkMirrorPartners();
  });
}

// Rebuilds the selected model with its in flags on once, when it asks for that (autoIn), and
// leaves them off.
void rebuildSelectedModelIn() {
  Quiltex* model = selectedQuiltex();
  const bool autoIn = model && model->autoIn.value && !model->animCPActive;
  if (autoIn && !model->in.value) {
    model->in.value = true;
    setInFlagInBuildList(model->build.value, true);
  }
  if (currentScene) currentScene->rebuildModels();
  if (autoIn && model->in.value) {
    model->in.value = false;
    setInFlagInBuildList(model->build.value, false);
  }
}

// Starts the control-point animation of every model that asks for it and is not running it.
void startControlPointAnimations() {
  forEachSlot(currentScene.get(), [](Field& field, int element, bool first) {
    auto* model = dynamic_cast<Quiltex*>(nodeInSlot(field, element));
    if (first && model && model->animCP.value && !model->animCPActive) model->animCP.set(true);
  });
}

// The home and animation bits of the scene's edit mode.

bool inHomeOrAnimationMode() {
  return currentScene && (currentScene->mode.value & (kHomeModeBit | kAnimationModeBit)) != 0;
}

// The scene after a merge: routes and script lines that reach nodes left out go, the scripts are
// printed under the merged names and compiled as one, and the selected model is rebuilt.
void refreshAfterImport(FileScripts& scripts, bool startAnimations) {
  rebuildSceneTree();
  removeRoutesToUnlistedNodes();
  scripts.keepMerged();
  clearCodeLinesNamingMissingNodes();
  relinkAllMirrorPartners();
  printScriptsIntoText();
  compileSceneScripts();
  rebuildSceneTree();
  markModified();
  refreshWindowTitle();
  multiSelectCount = multiSelectRows = 1;
  rebuildSelectedModelIn();
  if (startAnimations && inHomeOrAnimationMode()) startControlPointAnimations();
  refreshSelectedVisualAid();
}

// The first model of the imported scene, its builds grouped on its first part; null, with a message,
// when the file has none.
Quiltex* fileModelOf(Scene& imported, const String& path) {
  Quiltex* found = nullptr;
  forEachSlot(&imported, [&](Field& field, int element, bool first) {
    if (auto* model = dynamic_cast<Quiltex*>(nodeInSlot(field, element)); first && model && !found)
      found = model;
  });
  if (!found) {
    showImportFailure(path, "the file holds no model whose builds could be merged");
    return nullptr;
  }
  groupFileModelBuilds(*found);
  return found;
}

// The file model's builds, named for the open scene and bound to the target's parts, after the
// target has taken the file's links, cage table and part geometry.
void takeMergedBuilds(Scene& imported, Quiltex& file, Quiltex& target, M_<Ptr<Node>>& merged) {
  M_<Ptr<Node>> added;
  mergeLinksAndParts(target, file, added);
  rebuildSceneTree();
  M_<Ptr<Node>> sceneNamed, importedNamed;
  collectNamedNodes(currentScene.get(), sceneNamed);
  mergePartGeometry(target, file);
  collectNamedNodes(&imported, importedNamed);
  NameSet used = namesOf(sceneNamed);
  makeNamesUnique(importedNamed, used, true);
  bindByName(&imported, sceneNamed);
  merged = file.build.value;
}

// Mode 2 needs a model to merge into.
bool refuseWithoutTarget(const String& path, int mode, Quiltex* targetModel) {
  if (mode != mergeBuilds || targetModel) return false;
  showImportFailure(path, "no model is selected to merge the builds into");
  return true;
}

// Mode 2: the builds into the list that put places, then the target model finished.
template <class Put>
bool mergeBuildsOfFile(Scene& imported, const String& path, Quiltex& target, FileScripts& scripts, Put put) {
  Quiltex* file = fileModelOf(imported, path);
  if (!file) {
    scripts.restoreSceneCode();
    return false;
  }
  M_<Ptr<Node>> merged;
  try {
    takeMergedBuilds(imported, *file, target, merged);
    put(merged);
    finishMergedModel(target, *file);
  } catch (const ModelError& failure) {
    scripts.restoreSceneCode();
    showImportFailure(path, failure.message);
    return false;
  }
  return true;
}

void insertAtSelection(M_<Ptr<Node>>& nodes, int placement) {
  if (placement != placeBefore && placement != placeInstead && placement != placeAfter) return;
  const int row = currentScene->selLine.value;
  if (row < 0 || row >= sceneTreeRows.count) sceneTreeRows.throwOutside();
  const FieldSlot slot = findChildFieldSlot(sceneTreeRows, row);
  auto* list = slot.parent ? dynamic_cast<FD<Ptr<Node>, Multiple>*>(slot.parent->field(slot.field)) : nullptr;
  if (!list || slot.element < 0) {
    for (int i = 0; i < nodes.count; ++i) currentScene->children.value.append(nodes.data[i]);
    return;
  }
  M_<Ptr<Node>> value;
  const int at = slot.element + (placement == placeAfter ? 1 : 0);
  // A replacing import takes the place of every selected sibling, never past the list's end.
  const int skip = placement == placeInstead ? std::clamp(multiSelectCount, 1, list->value.count - at) : 0;
  for (int i = 0; i < at; ++i) value.append(list->value.data[i]);
  for (int i = 0; i < nodes.count; ++i) value.append(nodes.data[i]);
  for (int i = at + skip; i < list->value.count; ++i) value.append(list->value.data[i]);
  list->set(value);
}

}  // namespace

bool importSceneFile(const String& path, M_<Ptr<Node>>& target, Quiltex* targetModel, int mode) {
  if (refuseWithoutTarget(path, mode, targetModel) || !currentScene) return false;
  FileScripts scripts;
  Ptr<Scene> imported = loadImportFile(path, scripts);
  if (!imported) return false;
  if (mode == mergeBuilds) {
    auto append = [&](M_<Ptr<Node>>& builds) { target.appendArray(builds); };
    if (!mergeBuildsOfFile(*imported, path, *targetModel, scripts, append)) return false;
  } else if (mode == mergePivotPoints || mode == mergePivotDistances) {
    takePivotPoints(*imported, mode == mergePivotDistances);
  } else {
    M_<Ptr<Node>> merged;
    takeMergedNodes(*imported, mode, merged);
    for (int i = 0; i < merged.count; ++i) target.append(merged.data[i]);
  }
  refreshAfterImport(scripts, true);
  return true;
}

bool importSceneFileAtSelection(const String& path, int placement, Quiltex* targetModel, int mode) {
  if (refuseWithoutTarget(path, mode, targetModel) || !currentScene) return false;
  // A selected row outside the rows is a program error: found before anything changes.
  const bool places = placement == placeBefore || placement == placeInstead || placement == placeAfter;
  const int row = currentScene->selLine.value;
  if (places && (row < 0 || row >= sceneTreeRows.count)) sceneTreeRows.throwOutside();
  FileScripts scripts;
  Ptr<Scene> imported = loadImportFile(path, scripts);
  if (!imported) return false;
  if (mode == mergeBuilds) {
    auto insert = [&](M_<Ptr<Node>>& builds) { insertAtSelection(builds, placement); };
    if (!mergeBuildsOfFile(*imported, path, *targetModel, scripts, insert)) return false;
    refreshAfterImport(scripts, false);
    return true;
  }
  M_<Ptr<Node>> merged;
  takeMergedNodes(*imported, mode == mergeAnimations ? mode : mergeAllNodes, merged);
  insertAtSelection(merged, placement);
  refreshAfterImport(scripts, false);
  return true;
}

void collectNodesUnder(Node* root, M_<Ptr<Node>>& nodes) {
  forEachSlot(root, [&](Field& field, int element, bool first) {
    if (first) nodes.append(nodeInSlot(field, element));
  });
}

void makeNamesUniqueBeside(Node* root, Node* scene) {
  M_<Ptr<Node>> sceneNamed, rootNamed;
  if (scene) collectNamedNodes(scene, sceneNamed);
  collectNamedNodes(root, rootNamed);
  NameSet used = namesOf(sceneNamed);
  makeNamesUnique(rootNamed, used, false);
}
