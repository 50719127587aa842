#include "anim/morph_point_pruning.h"

#include "anim/morph_lines.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nurbs/nurbs_patch.h"

namespace {

// Whether control-point reference d of the part still names a point of a patch of the model.
bool namesLivePoint(const Art& part, Quiltex& model, int d) {
  if (d < 0 || d >= part.allottedPoints.count) return false;
  const ControlPoint& reference = part.allottedPoints.data[d];
  auto* patch = dynamic_cast<NurbsPatch*>(reference.node);
  return patch && patch->model == static_cast<PatchOwner*>(&model) && reference.index >= 0 &&
         reference.index < patch->point.value.count;
}

}  // namespace

void pruneStaleMorphPoints(Anim& anim, Quiltex& model) {
  forEachMorphLine(anim, [&](CPMorpher& morpher, Art& part) {
    if (part.model != &model) return;
    // Each stale point leaves with its value in every key, so the lists stay in step.
    for (int i = morpher.cpIndex.value.count - 1; i >= 0; --i)
      if (!namesLivePoint(part, model, morpher.cpIndex.value.data[i])) morpher.removePoint(i);
  });
}
