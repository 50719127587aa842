#include "model/morph_queue.h"

#include "model/change_path.h"
#include "model/quiltex.h"

void queueMorph(Quiltex& model, CPMorpher* morpher, Art* part) {
  model.morphParts.append(CPMorpherPart{morpher, part});
  model.morphPending = true;
  model.retessellatePending = true;
  // With animated control points the morphs are played by the build cycle.
  if (model.animCP.value) markModelChanged(model);
}
