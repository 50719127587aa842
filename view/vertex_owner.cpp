#include "view/vertex_owner.h"

#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"

namespace {

bool fillsOnlyPart(Stem& stem, const Art& part) {
  return stem.part.value.count == 1 && stem.part.value[0u].get() == &part;
}

std::optional<VertexOwner> ownerOf(Stem& stem) {
  VertexOwner owner{&stem, nullptr, stem.firstGeneratedTriangle, stem.firstGeneratedVertex};
  if (stem.source.value.count != 1) return owner;
  owner.immediateSource = dynamic_cast<ImmediatePart*>(stem.source.value[0u].get());
  if (!owner.immediateSource) return std::nullopt;
  return owner;
}

}  // namespace

std::optional<VertexOwner> findVertexOwner(Art& part, int triangle) {
  if (!part.model) return std::nullopt;
  M_<NurbsPatch*>& patches = part.model->patches;
  for (int p = patches.count - 1; p >= 0; --p) {
    M_<Ptr<Node>>& stems = patches.data[p]->stem.value;
    for (int s = stems.count - 1; s >= 0; --s) {
      Stem* stem = asStem(stems.data[s].get());
      if (!stem || !stem->store.value || stem->firstGeneratedTriangle > triangle) continue;
      if (fillsOnlyPart(*stem, part)) return ownerOf(*stem);
    }
  }
  return std::nullopt;
}
