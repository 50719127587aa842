// The update of a model whose patches' control points (and nothing else) moved since its last build
// cycle: those patches reload their points from the model's shared points and their generated
// vertices move onto the new surfaces. With the meshes kept (bnspe TRUE) that is all the whole
// cycle changes for such a move, so the results are the whole cycle's, at the cost of the moved
// patches. What ties patches or parts together beyond their own points (a cage table, links, lines
// drawn into one shape, control-point animation, a pending transform or morph) and a model that
// replays its build list take the whole cycle.

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "model/moved_patch_index.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"

// ---------------------------------------------------------------------------
// The index

MovedPatchIndex::PartLists MovedPatchIndex::listsOf(const Art& part) {
  return {part.vertexPatches.data, part.vertexPatches.count, part.uvCoord.value.count, part.coord.value.count};
}

bool MovedPatchIndex::partUnchanged(const Quiltex& model, const Art* part) const {
  const auto found = parts_.find(part);
  if (found == parts_.end()) return false;
  const int at = found->second.flatIndex;
  return at < model.flatParts.count && model.flatParts.data[at] == part && found->second.lists == listsOf(*part);
}

// A Stem that meshed the patch anew put its vertices into its parts.
bool MovedPatchIndex::stemPartsUnchanged(const Quiltex& model, const NurbsPatch& patch) const {
  for (const Ptr<Node>& node : patch.stem.value) {
    const Stem* stem = asStem(node.get());
    if (!stem) continue;
    for (const Ptr<Node>& held : stem->part.value) {
      const Art* part = asPart(held.get());
      if (part && !partUnchanged(model, part)) return false;
    }
  }
  return true;
}

void MovedPatchIndex::addRuns(Art& part, int flatIndex) {
  parts_[&part] = {listsOf(part), flatIndex};
  forEachPatchVertexRun(part, [&](NurbsPatch* patch, int begin, int end) {
    if (patch) patches_[patch].runs.push_back({&part, begin, end});
  });
}

void MovedPatchIndex::addSharers(const Quiltex& model) {
  std::vector<std::vector<NurbsPatch*>> readers(size_t(model.cp.value.count));
  for (NurbsPatch* patch : model.patches) {
    PatchEntry& entry = patches_[patch];
    entry.cpIndex = patch->cpIndex.value.data;
    entry.cpIndexCount = patch->cpIndex.value.count;
    for (int index : patch->cpIndex.value) {
      std::vector<NurbsPatch*>& list = readers[size_t(index)];
      if (list.empty() || list.back() != patch) list.push_back(patch);
    }
  }
  for (const std::vector<NurbsPatch*>& list : readers) {
    if (list.size() < 2) continue;
    for (NurbsPatch* patch : list)
      for (NurbsPatch* other : list)
        if (other != patch) patches_[patch].sharers.push_back(other);
  }
  for (auto& [patch, entry] : patches_) {
    std::sort(entry.sharers.begin(), entry.sharers.end());
    entry.sharers.erase(std::unique(entry.sharers.begin(), entry.sharers.end()), entry.sharers.end());
  }
}

bool MovedPatchIndex::rebuild(Quiltex& model) {
  patches_.clear();
  parts_.clear();
  flatCount_ = patchCount_ = -1;
  for (int i = 0; i < model.flatParts.count; ++i) {
    Art& part = *model.flatParts.data[i];
    if (part.typeId() == ImmediatePart::classTypeId) continue;  // keeps its mesh
    const PartLists lists = listsOf(part);
    if (lists.coordCount != lists.uvCount || lists.patchCount < lists.uvCount) return false;
    addRuns(part, i);
  }
  const unsigned pointCount = unsigned(model.cp.value.count);
  for (NurbsPatch* patch : model.patches)
    for (int index : patch->cpIndex.value)
      if (unsigned(index) >= pointCount) return false;
  addSharers(model);
  flatData_ = model.flatParts.data;
  flatCount_ = model.flatParts.count;
  patchData_ = model.patches.data;
  patchCount_ = model.patches.count;
  sharedPointCount_ = model.cp.value.count;
  return true;
}

const MovedPatchIndex::PatchEntry* MovedPatchIndex::entryOf(const Quiltex& model, const NurbsPatch& patch) const {
  if (model.flatParts.data != flatData_ || model.flatParts.count != flatCount_ ||
      model.patches.data != patchData_ || model.patches.count != patchCount_ ||
      model.cp.value.count != sharedPointCount_)
    return nullptr;
  const auto found = patches_.find(&patch);
  if (found == patches_.end()) return nullptr;
  const PatchEntry& entry = found->second;
  if (patch.cpIndex.value.data != entry.cpIndex || patch.cpIndex.value.count != entry.cpIndexCount) return nullptr;
  for (const Run& run : entry.runs)
    if (!partUnchanged(model, run.part)) return nullptr;
  return stemPartsUnchanged(model, patch) ? &entry : nullptr;
}

// ---------------------------------------------------------------------------
// The update

namespace {

// Whether the whole cycle, for a move of control points alone, only reloads every patch from the
// shared points and evaluates every generated vertex: everything else it does then finds nothing
// to change.
bool pointMovesStayInTheirPatches(const Quiltex& model) {
  return model.bnspe.value && !model.animCPActive && !model.transformChanged && model.morphParts.count == 0 &&
         model.cageTable.count == 0 && model.links.count == 0 && model.nurbsLines.count == 0 &&
         !model.lineShape && !model.cageDisplay;
}

bool standsInModel(const Quiltex& model, const NurbsPatch* patch) {
  if (!patch || patch->model != &model) return false;
  const int index = patch->patchListIndex;
  return index >= 0 && index < model.patches.count && model.patches.data[index] == patch;
}

// The moved patches with their mirror partners and the patches that read their shared points, each
// once with its index entry.
class AffectedPatches {
 public:
  explicit AffectedPatches(Quiltex& model) : model_(model) {}

  // False when a patch is no patch of the model or the index does not hold for one.
  bool gather(const MovedPatchIndex& index, const M_<NurbsPatch*>& moved) {
    patches_.clear();
    entries_.clear();
    listed_.clear();
    for (NurbsPatch* patch : moved)
      if (!addWritten(index, patch) || (patch->mirrorPartner && !addWritten(index, patch->mirrorPartner)))
        return false;
    return true;
  }

  // Last first, as the whole cycle loads them; then each one's vertices onto its new surface.
  void update() {
    for (size_t i = patches_.size(); i-- > 0;) patches_[i]->loadPointsFromModel();
    for (size_t i = 0; i < patches_.size(); ++i)
      for (const MovedPatchIndex::Run& run : entries_[i]->runs)
        evaluatePatchVertexRun(*run.part, patches_[i], run.begin, run.end);
  }

 private:
  // A patch whose points were written, and every patch that reads one of its shared points.
  bool addWritten(const MovedPatchIndex& index, NurbsPatch* patch) {
    const MovedPatchIndex::PatchEntry* entry = add(index, patch);
    if (!entry) return false;
    for (NurbsPatch* sharer : entry->sharers)
      if (!add(index, sharer)) return false;
    return true;
  }

  const MovedPatchIndex::PatchEntry* add(const MovedPatchIndex& index, NurbsPatch* patch) {
    if (!standsInModel(model_, patch)) return nullptr;
    const MovedPatchIndex::PatchEntry* entry = index.entryOf(model_, *patch);
    if (entry && listed_.insert(patch).second) {
      patches_.push_back(patch);
      entries_.push_back(entry);
    }
    return entry;
  }

  Quiltex& model_;
  std::vector<NurbsPatch*> patches_;
  std::vector<const MovedPatchIndex::PatchEntry*> entries_;
  std::unordered_set<const NurbsPatch*> listed_;
};

}  // namespace

bool Quiltex::updateMovedPatches(const M_<NurbsPatch*>& moved) {
  if (!pointMovesStayInTheirPatches(*this)) return false;
  for (const NurbsPatch* patch : moved)
    if (!standsInModel(*this, patch)) return false;
  if (!movedPatchIndex) movedPatchIndex = std::make_unique<MovedPatchIndex>();
  AffectedPatches affected(*this);
  // An index made before the model's lists changed is made anew, once.
  if (!affected.gather(*movedPatchIndex, moved) &&
      (!movedPatchIndex->rebuild(*this) || !affected.gather(*movedPatchIndex, moved)))
    return false;
  affected.update();
  meshDirty = true;
  return true;
}
