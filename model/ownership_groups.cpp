/*
 * Splits each part's allotted control points into consecutive groups sized by coordGroup, plus a
 * remainder group, and merges an imported model's groups by weight. Groups are numbered through
 * all parts in flat order, so a model-wide number is the part's start plus the local index.
 * ControlPointOwnership keeps one element per control point: readCurrentGroups writes group
 * numbers into the elements, and rebuildOwnedLists turns them back into the parts' lists.
 * mapOwnedPositions uses the same elements for another purpose and overwrites the group numbers.
 */
#include "model/ownership_groups.h"

#include <string>
#include <unordered_map>

#include "core/control_point.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

// The extra one is the remainder group, which has no size of its own and exists even when
// coordGroup is empty.
int ownershipGroupCount(const Art& part) {
  return part.coordGroup.value.count + 1;
}

int firstGroupOf(const M_<Art*>& parts, const Art* part, int& base) {
  int total = 0;
  base = -1;
  for (const Art* each : parts) {
    if (each == part) base = total;
    total += ownershipGroupCount(*each);
  }
  // A part that is not in the list gets the number just past the last group. For parts with 2 and
  // 0 sizes the bases are 0 and 3 and the total is 4.
  if (base < 0) base = total;
  return total;
}

int groupOffsets(const M_<Art*>& parts, M_<int>& offsets) {
  offsets.resize(parts.count);
  int total = 0;
  for (int i = 0; i < parts.count; ++i) {
    offsets.data[i] = total;
    total += ownershipGroupCount(*parts.data[i]);
  }
  return total;
}

// Besides returning the vertex total, this overwrites firstVertex of every flat part.
int vertexOffsets(Quiltex& model) {
  int total = 0;
  for (Art* part : model.flatParts) {
    part->firstVertex = total;
    total += part->vertexCount();
  }
  return total;
}

// Reports the first fault in flat order, or an empty String if there is none. More weights than
// groups are accepted.
String ownershipGroupFault(const Quiltex& model) {
  for (const Art* part : model.flatParts) {
    if (part->weight.value.count < part->coordGroup.value.count)
      return String("part ") + part->displayName() + " has fewer weights than ownership groups";
    for (int size : part->coordGroup.value)
      if (size < 0) return String("part ") + part->displayName() + " has an ownership group of negative size";
  }
  return String();
}

String ownedControlPointFault(const Quiltex& model) {
  for (const Art* part : model.flatParts)
    for (const ControlPoint& owned : part->allottedPoints) {
      // The cast also gives null for a null node, so an empty entry is reported like a node of
      // another type.
      auto* patch = dynamic_cast<NurbsPatch*>(owned.node);
      if (!patch || patch->model != &model || owned.index < 0 || owned.index >= patch->point.value.count)
        return String("part ") + part->displayName() + " owns a control point that is not in the model";
    }
  return String();
}

// ---- the model-wide control-point ownership

namespace {

// Visits each owned control point of the part with the index of its group: the coordGroup sizes in
// order, then the remainder group (index coordGroup length) for every point left.
template <class Visit>
void forEachOwnedPointGroup(const Art& part, Visit visit) {
  const M_<int>& sizes = part.coordGroup.value;
  // Here left counts the points group h still takes. Sizes 2, 0, 1 with five points give groups 0,
  // 0, 2, 3, 3: the empty group is stepped over and the last two points fall to the remainder.
  int h = 0, left = sizes.count ? sizes.data[0] : 0;
  for (const ControlPoint& owned : part.allottedPoints) {
    while (h < sizes.count && left <= 0) left = ++h < sizes.count ? sizes.data[h] : 0;
    if (h < sizes.count) --left;
    visit(owned, h);
  }
}

}  // namespace

// The model's patch list, patchPointCount and each firstPointIndex must be current, as they decide
// where a point's element lies. Elements start with group -1, which means owned by no group.
ControlPointOwnership::ControlPointOwnership(Quiltex& m) : model(m) {
  elements.resize(model.patchPointCount);
  for (NurbsPatch* patch : model.patches)
    for (int i = 0; i < patch->point.value.count; ++i)
      if (CPContigElement* element = elementOf(*patch, i)) *element = {patch, nullptr, -1};
  groups.resize(groupOffsets(model.flatParts, partGroupStarts));
  for (int p = 0; p < model.flatParts.count; ++p) {
    Art* part = model.flatParts.data[p];
    for (int h = 0; h < ownershipGroupCount(*part); ++h) groups.data[partGroupStarts.data[p] + h].part = part;
  }
}

// Null for a patch of another model, whose firstPointIndex counts in that model's own numbering,
// and for an index outside the patch's points.
CPContigElement* ControlPointOwnership::elementOf(const NurbsPatch& patch, int index) {
  const int i = patch.firstPointIndex + index;
  if (patch.model != &model || index < 0 || index >= patch.point.value.count || i >= elements.count) return nullptr;
  return &elements.data[i];
}

void ControlPointOwnership::readCurrentGroups() {
  for (int p = 0; p < model.flatParts.count; ++p) {
    const int base = partGroupStarts.data[p];
    // Parts are read in flat order, so a point that two parts own ends in the group of the later
    // one.
    forEachOwnedPointGroup(*model.flatParts.data[p], [&](const ControlPoint& owned, int h) {
      auto* patch = dynamic_cast<NurbsPatch*>(owned.node);
      if (CPContigElement* element = patch ? elementOf(*patch, owned.index) : nullptr) element->group = base + h;
    });
  }
}

// Members are gathered in element order, so within a group the points come out in model order,
// whatever their order was before. Elements with group -1 enter no list, so their points lose
// their owner.
void ControlPointOwnership::rebuildOwnedLists() {
  for (CPOwnerGroup& group : groups) group.members.resize(0);
  for (int i = 0; i < elements.count; ++i)
    if (elements.data[i].group >= 0) groups[unsigned(elements.data[i].group)].members.append(i);
  for (Art* part : model.flatParts)
    for (int& size : part->coordGroup.value) size = 0;
  for (int p = 0; p < model.flatParts.count; ++p) {
    Art& part = *model.flatParts.data[p];
    part.allottedPoints.resize(0);
    M_<int>& sizes = part.coordGroup.value;
    // Appending group by group keeps allottedPoints in step with the sizes, which is what
    // forEachOwnedPointGroup relies on to find the groups again.
    for (int h = 0; h < ownershipGroupCount(part); ++h) {
      const CPOwnerGroup& group = groups.data[partGroupStarts.data[p] + h];
      if (h < sizes.count) sizes.data[h] = group.members.count;
      for (int m : group.members) {
        NurbsPatch* patch = elements.data[m].patch;
        // The reverse of elementOf: element 20 of a patch that starts at 16 is its point 4.
        part.allottedPoints.append(ControlPoint{patch, m - patch->firstPointIndex});
      }
    }
  }
}

// Here group receives the point's position in its owner's allottedPoints, not a group number, so
// the groups must be read again before rebuildOwnedLists. Parts run last to first, so the
// first-listed owner of a shared point wins.
void ControlPointOwnership::mapOwnedPositions() {
  for (CPContigElement& element : elements) element.owner = nullptr, element.group = -1;
  for (int p = model.flatParts.count - 1; p >= 0; --p) {
    Art* part = model.flatParts.data[p];
    for (int j = 0; j < part->allottedPoints.count; ++j) {
      const ControlPoint& owned = part->allottedPoints.data[j];
      auto* patch = dynamic_cast<NurbsPatch*>(owned.node);
      if (CPContigElement* element = patch ? elementOf(*patch, owned.index) : nullptr) *element = {patch, part, j};
    }
  }
}

// ---- the merge of an imported model's ownership

namespace {

std::string nameOf(const Art& part) {
  return std::string(part.name.text(), size_t(part.name.length()));
}

// The last-listed part of each DEF name.
std::unordered_map<std::string, Art*> lastPartsByName(const M_<Art*>& parts) {
  std::unordered_map<std::string, Art*> byName;
  for (Art* part : parts)
    if (part->name.length() > 0) byName[nameOf(*part)] = part;
  return byName;
}

Art* namesake(const std::unordered_map<std::string, Art*>& byName, const Art& part) {
  if (part.name.length() == 0) return nullptr;
  auto found = byName.find(nameOf(part));
  return found == byName.end() ? nullptr : found->second;
}

// An imported weight the part lacks becomes an empty group before the first larger weight.
void insertWeightLevel(Art& part, float w) {
  // Weights are taken to ascend. Into 0.25 and 1, the weight 0.5 goes in at index 1 with size 0,
  // so the points already owned keep their groups. A weight above all present ones adds nothing.
  M_<float>& weights = part.weight.value;
  for (int i = 0; i < weights.count; ++i) {
    if (weights.data[i] == w) return;
    if (w < weights.data[i]) {
      weights.insert(i, w);
      part.coordGroup.value.insert(i, 0);
      return;
    }
  }
}

int indexOfWeight(const Art& part, float w) {
  for (int k = 0; k < part.weight.value.count; ++k)
    if (part.weight.value.data[k] == w) return k;
  // An unmatched weight gives the weight count, which is the remainder group when the part has as
  // many weights as sizes.
  return part.weight.value.count;
}

// The imported part's owned points join the groups of the target part that carry their weights.
void carryOwnedPoints(ControlPointOwnership& ownership, const Art& from, const Art& to) {
  const int base = ownership.partGroupStarts[unsigned(to.flatIndex)];
  forEachOwnedPointGroup(from, [&](const ControlPoint& owned, int j) {
    const bool weighed = j < from.coordGroup.value.count && j < from.weight.value.count;
    const int k = weighed ? indexOfWeight(to, from.weight.value.data[j]) : to.weight.value.count;
    auto* patch = dynamic_cast<NurbsPatch*>(owned.node);
    // Only points whose patch already belongs to the target model are carried; for others
    // elementOf returns null.
    if (CPContigElement* element = patch ? ownership.elementOf(*patch, owned.index) : nullptr)
      element->group = base + k;
  });
}

}  // namespace

void mergeOwnershipByWeight(Quiltex& model, Quiltex& imported) {
  model.rebuildParts();
  const std::unordered_map<std::string, Art*> byName = lastPartsByName(model.flatParts);
  for (int p = imported.flatParts.count - 1; p >= 0; --p) {
    const Art& from = *imported.flatParts.data[p];
    if (Art* to = namesake(byName, from))
      for (float w : from.weight.value) insertWeightLevel(*to, w);
  }
  model.rebuildBuildLists();
  // Built after the weight levels are inserted, because its group numbering is laid out from the
  // coordGroup lengths at this moment.
  ControlPointOwnership ownership(model);
  // The model's own groups are read first, so an imported assignment replaces them where both own
  // a point, and points the import does not mention stay where they were.
  ownership.readCurrentGroups();
  for (const Art* from : imported.flatParts)
    if (const Art* to = namesake(byName, *from)) carryOwnedPoints(ownership, *from, *to);
  ownership.rebuildOwnedLists();
}
