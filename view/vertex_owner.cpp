#include "view/vertex_owner.h"

#include <algorithm>

#include "core/global_lists.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/polymap.h"
#include "nurbs/nurbs_patch.h"

namespace {

bool fillsOnlyPart(Stem& stem, const Art& part) {
  return stem.part.value.count == 1 && stem.part.value[0u].get() == &part;
}

// A Stem owner, or none when its single source is no ImmediatePart.
std::optional<VertexOwner> ownerOf(Build& build, NurbsPatch& patch, Stem& stem) {
  VertexOwner owner;
  owner.build = &build;
  owner.stem = &stem;
  owner.patch = &patch;
  owner.firstTriangle = stem.firstGeneratedTriangle;
  owner.firstVertex = stem.firstGeneratedVertex;
  if (stem.source.value.count != 1) return owner;
  owner.immediateSource = dynamic_cast<ImmediatePart*>(stem.source.value[0u].get());
  if (!owner.immediateSource) return std::nullopt;
  return owner;
}

// The last Stem of the patch's stem list that stores its map, fills the part alone and started at or
// before the triangle; null when none does.
Stem* owningStem(NurbsPatch& patch, const Art& part, int triangle) {
  M_<Ptr<Node>>& stems = patch.stem.value;
  for (int s = stems.count - 1; s >= 0; --s) {
    Stem* stem = asStem(stems.data[s].get());
    if (stem && stem->store.value && stem->firstGeneratedTriangle <= triangle && fillsOnlyPart(*stem, part))
      return stem;
  }
  return nullptr;
}

// The patches the build generates: its primary patch and those that follow it in the model's patch
// list; the primary patch alone when the list does not hold it where its number says.
int generatedPatchSpan(Build& build, NurbsPatch& primary, const Quiltex* model) {
  const int index = primary.patchListIndex;
  const bool listed =
      model && index >= 0 && index < model->patches.count && model->patches.data[index] == &primary;
  if (!listed) return 1;
  const int count = build.patchCount();
  return count < 1 ? 1 : std::min(count, model->patches.count - index);
}

NurbsPatch& generatedPatch(NurbsPatch& primary, const Quiltex* model, int k) {
  return k == 0 ? primary : *model->patches.data[primary.patchListIndex + k];
}

std::optional<VertexOwner> ownerInRow(Build& build, Art& part, int triangle, bool& found) {
  NurbsPatch* primary = build.primaryPatch();
  if (!primary) {
    auto* map = dynamic_cast<Polymap*>(&build);
    found = map && map->part.value.get() == &part && map->firstTriangle <= triangle;
    if (!found) return std::nullopt;
    VertexOwner owner;
    owner.build = map;
    owner.polymap = map;
    owner.firstTriangle = map->firstTriangle;
    owner.firstVertex = map->firstVertex;
    return owner;
  }
  const Quiltex* model = dynamic_cast<const Quiltex*>(primary->model);
  const int span = generatedPatchSpan(build, *primary, model);
  for (int k = span - 1; k >= 0; --k) {
    NurbsPatch& patch = generatedPatch(*primary, model, k);
    if (Stem* stem = owningStem(patch, part, triangle)) {
      found = true;
      return ownerOf(build, patch, *stem);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<VertexOwner> findVertexOwner(Art& part, int triangle) {
  for (int row = sceneTreeRows.count - 1; row >= 0; --row) {
    auto* build = dynamic_cast<Build*>(sceneTreeRows.data[row].node.get());
    if (!build) continue;
    bool found = false;
    std::optional<VertexOwner> owner = ownerInRow(*build, part, triangle, found);
    if (found) return owner;
  }
  return std::nullopt;
}

std::optional<VertexOwner> findStemOwner(Art& part, int triangle) {
  std::optional<VertexOwner> owner = findVertexOwner(part, triangle);
  if (owner && !owner->stem) return std::nullopt;
  return owner;
}
