/*
 * Joins the content of an imported model into a model of the open scene, matching parts by name.
 * The calls build on each other: mergeLinksAndParts gives the target a part for each named part
 * the builds act on, mergePartGeometry then appends vertices, effect entries and triangles to the
 * namesakes, and finishMergedModel renews the derived lists once the builds are in the target.
 * groupFileModelBuilds works on the file model alone, before that. Parts without a name are never
 * matched, so their geometry stays behind.
 */
#include "sceneio/merge_builds.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/debug_log.h"
#include "core/field_type_code.h"
#include "core/node_factory.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "model/art.h"
#include "model/effect.h"
#include "model/ownership_groups.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"

namespace {

Field* fieldNamed(Node& node, const char* name) {
  for (int i = 0; i < node.fieldCount(); ++i)
    if (node.propertiesAt(i).name == name) return node.field(i);
  return nullptr;
}

FD<Ptr<Node>, Single>* singleNodeField(Node& node, const char* name) {
  Field* field = fieldNamed(node, name);
  return field && field->typeCode() == SFNode ? dynamic_cast<FD<Ptr<Node>, Single>*>(field) : nullptr;
}

FD<Ptr<Node>, Multiple>* nodeListField(Node& node, const char* name) {
  Field* field = fieldNamed(node, name);
  return field && field->typeCode() == MFNode ? dynamic_cast<FD<Ptr<Node>, Multiple>*>(field) : nullptr;
}

// GroupBuild is listed too: it has a part of its own besides the nested builds, which collectParts
// follows separately.
bool actsOnOnePart(int typeId) {
  switch (NodeTypeId(typeId)) {
    case NodeTypeId::SphereBuild:
    case NodeTypeId::CylinderBuild:
    case NodeTypeId::ConeBuild:
    case NodeTypeId::TorusBuild:
    case NodeTypeId::BoxBuild:
    case NodeTypeId::RectangleBuild:
    case NodeTypeId::NurbsLathe:
    case NodeTypeId::BendyLathe:
    case NodeTypeId::Hair:
    case NodeTypeId::GroupBuild:
      return true;
    default:
      return false;
  }
}

void addPart(Node* node, M_<Art*>& parts, std::unordered_set<Art*>& seen) {
  auto* part = dynamic_cast<Art*>(node);
  if (part && seen.insert(part).second) parts.append(part);
}

// Parts come out in the order they are first met. The whole recursion shares seen, so a part used
// by one build and again inside a nested GroupBuild is appended once, at its first place.
void collectParts(const M_<Ptr<Node>>& builds, M_<Art*>& parts, std::unordered_set<Art*>& seen) {
  for (const Ptr<Node>& build : builds) {
    if (!build) continue;
    const int id = build->typeId();
    if (actsOnOnePart(id))
      if (auto* part = singleNodeField(*build, "part")) addPart(part->value.get(), parts, seen);
    if (id == int(NodeTypeId::GroupBuild))
      if (auto* nested = nodeListField(*build, "build")) collectParts(nested->value, parts, seen);
    if (auto* patch = dynamic_cast<NurbsPatch*>(build.get()))
      for (const Ptr<Node>& node : patch->stem.value)
        if (auto* stem = dynamic_cast<Stem*>(node.get()))
          for (const Ptr<Node>& part : stem->part.value) addPart(part.get(), parts, seen);
  }
}

// Searches from the end, so of several top-level parts with one name the last is taken. Parts
// nested deeper are not looked at.
Art* topPartNamed(Quiltex& model, const String& name) {
  for (int i = model.skeleton.value.count - 1; i >= 0; --i) {
    auto* part = dynamic_cast<Art*>(model.skeleton.value.data[i].get());
    if (part && part->name == name) return part;
  }
  return nullptr;
}

// emplace keeps an entry already there, so of several parts with one name the first in flatParts
// stands for it.
std::unordered_map<std::string, Art*> flatPartsByName(Quiltex& model) {
  std::unordered_map<std::string, Art*> byName;
  for (Art* part : model.flatParts)
    if (part->name.length()) byName.emplace(part->name.text(), part);
  return byName;
}

Effect* ownEffect(Art& part) {
  return dynamic_cast<Effect*>(part.effect.value.get());
}

// Where the file part's corners go: the target part of each file part's name, with the target's
// vertex and entry counts from before the merge.
struct CornerTarget {
  Art* part = nullptr;
  int vertexBase = 0;
  int entryBase = 0;
};

// The owner must still be the file's part when it is looked up, so a corner can be moved only
// once. With a vertexBase of 10 and an entryBase of 4, vertex 3 becomes 13 and effectIndex 2
// becomes 6; a negative effectIndex stays as it is.
bool moveCorner(S_Corner& corner, const std::unordered_map<Art*, CornerTarget>& targets) {
  auto target = targets.find(corner.owner);
  if (target == targets.end()) return false;
  corner.owner = target->second.part;
  corner.vertex += target->second.vertexBase;
  if (corner.effectIndex >= 0) corner.effectIndex += target->second.entryBase;
  return true;
}

void appendTriangles(Art& to, const Art& from, const std::unordered_map<Art*, CornerTarget>& targets) {
  int dropped = 0;
  // The loop changes a copy, so a triangle that fails at its second corner, after the first was
  // moved, leaves the file's part untouched.
  for (S_Triangle triangle : from.triangles) {
    bool kept = true;
    for (S_Corner& corner : triangle.corners) kept = kept && moveCorner(corner, targets);
    if (kept)
      to.triangles.append(triangle);
    else
      ++dropped;
  }
  if (dropped)
    appendDebugLog(String("imported part ") + from.name + ": " + String(dropped) +
                   " triangles dropped, their corners are on parts the model has no namesake of");
}

}  // namespace

void groupFileModelBuilds(Quiltex& file) {
  M_<Ptr<Node>>& builds = file.build.value;
  bool ungrouped = false;
  for (const Ptr<Node>& build : builds)
    ungrouped = ungrouped || (build && build->typeId() != int(NodeTypeId::GroupBuild));
  auto* first = file.skeleton.value.count ? dynamic_cast<Art*>(file.skeleton.value.data[0].get()) : nullptr;
  if (!ungrouped || !first || !first->name.length()) return;
  Ptr<Node> group = newNodeOfType(int(NodeTypeId::GroupBuild));
  auto* part = singleNodeField(*group, "part");
  auto* list = nodeListField(*group, "build");
  if (!part || !list) return;
  part->value = first;
  // builds refers to file.build.value itself, so the group must take the list before the last line
  // puts the new one in its place.
  list->value = builds;
  M_<Ptr<Node>> grouped;
  grouped.append(group);
  file.build.value = grouped;
}

void collectBuildParts(const M_<Ptr<Node>>& builds, M_<Art*>& parts) {
  std::unordered_set<Art*> seen;
  collectParts(builds, parts, seen);
}

void mergeLinksAndParts(Quiltex& target, Quiltex& file, M_<Ptr<Node>>& added) {
  // Taken before the cage table grows: with 20 rows in the target, a link's groupStart of 5
  // becomes 25, where its row lies after the append below.
  const int cageBase = target.cageTable.count;
  for (Link link : file.links) {
    link.groupStart += cageBase;
    target.links.append(link);
  }
  target.cageTable.appendArray(file.cageTable);
  M_<Art*> parts;
  collectBuildParts(file.build.value, parts);
  for (Art* part : parts) {
    // A new namesake joins the skeleton at once, so a second file part of the same name finds it
    // here and adds no other.
    if (!part->name.length() || topPartNamed(target, part->name)) continue;
    Ptr<Part> namesake = new Part();
    namesake->name = part->name;
    target.skeleton.value.append(namesake.get());
    added.append(namesake.get());
  }
  target.rebuildParts();
}

void mergePartGeometry(Quiltex& target, Quiltex& file) {
  const auto targetParts = flatPartsByName(target);
  // Every base is recorded before anything is appended, because a triangle of one part can have
  // corners on another, whose counts may already have grown when the triangle is moved.
  std::unordered_map<Art*, CornerTarget> corners;
  for (Art* part : file.flatParts) {
    auto namesake = targetParts.find(part->name.text());
    if (!part->name.length() || namesake == targetParts.end()) continue;
    Art* to = namesake->second;
    Effect* effect = ownEffect(*to);
    corners[part] = {to, to->coord.value.count, effect ? effect->entryCount() : 0};
  }
  const auto fileParts = flatPartsByName(file);
  for (int i = target.flatParts.count - 1; i >= 0; --i) {
    Art& to = *target.flatParts.data[i];
    auto source = fileParts.find(to.name.text());
    if (!to.name.length() || source == fileParts.end()) continue;
    Art& from = *source->second;
    to.coord.value.appendArray(from.coord.value);
    to.uvCoord.value.appendArray(from.uvCoord.value);
    to.vertexPatches.appendArray(from.vertexPatches);
    Effect* toEffect = ownEffect(to);
    Effect* fromEffect = ownEffect(from);
    if (toEffect && fromEffect && toEffect->typeId() == fromEffect->typeId())
      toEffect->appendEntries(*fromEffect);
    appendTriangles(to, from, corners);
  }
}

void mergeModelFixup(Quiltex& target, Quiltex&) {
  target.rebuildBuildLists();
}

void finishMergedModel(Quiltex& target, Quiltex& file) {
  mergeModelFixup(target, file);
  mergeOwnershipByWeight(target, file);
  target.rebuildVertexUserLists();
  target.gatherControlPoints();
  target.unifyCageRunIndices();
  target.removeUnusedControlPoints();
  target.validatePartLinks();
}
