/*
 * Translates the point lists of morphers from owned positions to model indices and back. The two
 * passes must run in that order around a regrouping, as each overwrites cpIndex in place and
 * nothing records which numbering it holds.
 */
#include "anim/morph_point_renumbering.h"

#include <unordered_set>

#include "anim/anim.h"
#include "anim/morph_lines.h"
#include "core/global_lists.h"
#include "model/art.h"
#include "model/ownership_groups.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nurbs/nurbs_patch.h"

namespace {

// Visits each morpher played on a part of the model once, with the part, animations last first.
template <class Visit>
void forEachMorphOfModel(Quiltex& model, Visit visit) {
  // A morpher reached by two lines must be converted once: a second pass would read the new
  // indices as positions.
  std::unordered_set<CPMorpher*> seen;
  for (int a = animList.count - 1; a >= 0; --a)
    if (Anim* anim = animList.data[a])
      forEachMorphLine(*anim, [&](CPMorpher& morpher, Art& part) {
        if (part.model == &model && seen.insert(&morpher).second) visit(morpher, part);
      });
}

int modelIndexOf(const Art& part, Quiltex& model, int position) {
  if (position < 0 || position >= part.allottedPoints.count) return -1;
  const ControlPoint& owned = part.allottedPoints.data[position];
  auto* patch = dynamic_cast<NurbsPatch*>(owned.node);
  if (!patch || patch->model != static_cast<PatchOwner*>(&model) || owned.index < 0 ||
      owned.index >= patch->point.value.count)
    return -1;
  // Point 3 of a patch whose first index is 10 becomes 13.
  return patch->firstPointIndex + owned.index;
}

}  // namespace

void morphPointsToModelIndices(Quiltex& model) {
  forEachMorphOfModel(model, [&](CPMorpher& morpher, Art& part) {
    for (int& index : morpher.cpIndex.value) index = modelIndexOf(part, model, index);
  });
}

void morphPointsToOwnedPositions(Quiltex& model, const M_<CPContigElement>& elements) {
  forEachMorphOfModel(model, [&](CPMorpher& morpher, Art& part) {
    for (int j = morpher.cpIndex.value.count - 1; j >= 0; --j) {
      const int m = morpher.cpIndex.value.data[j];
      // The -1 left by the first pass fails here, so such points are removed.
      if (m >= 0 && m < elements.count && elements.data[m].owner == &part)
        morpher.cpIndex.value.data[j] = elements.data[m].group;
      else
        morpher.removePoint(j);
    }
    // Regrouping can reorder positions, so 4, 1 becomes 1, 4.
    morpher.sortPoints();
  });
}
