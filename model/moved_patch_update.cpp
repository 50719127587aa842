// The update of a model whose patches' control points (and nothing else) moved since its last build
// cycle: those patches reload their points from the model's shared points and their generated
// vertices move onto the new surfaces. With the meshes kept (bnspe TRUE) that is all the whole
// cycle changes for such a move, so the results are the whole cycle's, at the cost of the moved
// patches. What ties patches or parts together beyond their own points (a cage table, links, lines
// drawn into one shape, control-point animation, a pending transform or morph) and a model that
// replays its build list take the whole cycle.

#include <algorithm>
#include <vector>

#include "model/patch_vertex_runs.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

// ---------------------------------------------------------------------------
// The index of the patches' vertex runs

PatchVertexRuns::PartLists PatchVertexRuns::listsOf(const Art& part) {
  return {&part, part.vertexPatches.data, part.vertexPatches.count, part.uvCoord.value.count,
          part.coord.value.count};
}

bool PatchVertexRuns::fits(const Quiltex& model) const {
  if (model.flatParts.data != flatData_ || model.flatParts.count != flatCount_) return false;
  for (const PartLists& lists : parts_) {
    const PartLists now = listsOf(*lists.part);
    if (now.patches != lists.patches || now.patchCount != lists.patchCount || now.uvCount != lists.uvCount ||
        now.coordCount != lists.coordCount)
      return false;
  }
  return true;
}

bool PatchVertexRuns::rebuild(Quiltex& model) {
  runs_.clear();
  parts_.clear();
  flatData_ = model.flatParts.data;
  flatCount_ = model.flatParts.count;
  for (Art* part : model.flatParts) {
    if (part->typeId() == ImmediatePart::classTypeId) continue;  // keeps its mesh
    const PartLists lists = listsOf(*part);
    // The whole cycle sizes the coordinates to uvCoord, or throws the short patch list.
    if (lists.coordCount != lists.uvCount || lists.patchCount < lists.uvCount) {
      flatCount_ = -1;
      return false;
    }
    parts_.push_back(lists);
    forEachPatchVertexRun(*part, [&](NurbsPatch* patch, int begin, int end) {
      if (patch) runs_[patch].push_back({part, begin, end});
    });
  }
  return true;
}

const std::vector<PatchVertexRuns::Run>* PatchVertexRuns::runsOf(const NurbsPatch* patch) const {
  const auto found = runs_.find(patch);
  return found == runs_.end() ? nullptr : &found->second;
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

// The moved patches with their mirror partners, sorted; false when one is no patch of the model.
bool movedWithPartners(const Quiltex& model, const M_<NurbsPatch*>& moved, std::vector<NurbsPatch*>& out) {
  for (NurbsPatch* patch : moved) {
    if (!standsInModel(model, patch)) return false;
    out.push_back(patch);
    if (!patch->mirrorPartner) continue;
    if (!standsInModel(model, patch->mirrorPartner)) return false;
    out.push_back(patch->mirrorPartner);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

// Every other patch of the model that reads one of the shared points of the patches, appended to
// them. A point shared only with patches already listed adds nothing.
void addPatchesSharingPoints(const Quiltex& model, std::vector<NurbsPatch*>& patches) {
  std::vector<int> shared;
  for (const NurbsPatch* patch : patches)
    shared.insert(shared.end(), patch->cpIndex.value.begin(), patch->cpIndex.value.end());
  if (shared.empty()) return;
  std::sort(shared.begin(), shared.end());
  shared.erase(std::unique(shared.begin(), shared.end()), shared.end());
  const int lowest = shared.front(), highest = shared.back();
  const size_t listed = patches.size();
  for (NurbsPatch* other : model.patches) {
    if (std::binary_search(patches.begin(), patches.begin() + ptrdiff_t(listed), other)) continue;
    for (int index : other->cpIndex.value) {
      if (index < lowest || index > highest || !std::binary_search(shared.begin(), shared.end(), index))
        continue;
      patches.push_back(other);
      break;
    }
  }
}

}  // namespace

bool Quiltex::updateMovedPatches(const M_<NurbsPatch*>& moved) {
  if (!pointMovesStayInTheirPatches(*this)) return false;
  std::vector<NurbsPatch*> affected;
  if (!movedWithPartners(*this, moved, affected)) return false;
  addPatchesSharingPoints(*this, affected);
  if (!vertexRuns) vertexRuns = std::make_unique<PatchVertexRuns>();
  if (!vertexRuns->fits(*this) && !vertexRuns->rebuild(*this)) return false;
  // Last first, as the whole cycle loads them; a bad shared index throws as it does there.
  for (auto patch = affected.rbegin(); patch != affected.rend(); ++patch) (*patch)->loadPointsFromModel();
  for (NurbsPatch* patch : affected)
    if (const std::vector<PatchVertexRuns::Run>* runs = vertexRuns->runsOf(patch))
      for (const PatchVertexRuns::Run& run : *runs) evaluatePatchVertexRun(*run.part, patch, run.begin, run.end);
  meshDirty = true;
  return true;
}
