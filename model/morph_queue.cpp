#include "model/morph_queue.h"

#include "model/quiltex.h"

void queueMorph(Quiltex& model, CPMorpher* morpher, Art* part) {
  model.morphParts.append(CPMorpherPart{morpher, part});
  model.morphPending = true;
  model.retessellatePending = true;
}
