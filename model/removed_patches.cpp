/*
 * Drops a model's leftovers of removed patches, which must already be off its patch list.
 */
#include "model/removed_patches.h"

#include "model/quiltex.h"

void forgetRemovedPatches(Quiltex& model) {
  model.purgeStaleLinks();
  model.removeInvalidCageRuns();
  M_<Art*> changed;
  model.dropControlPointsOfRemovedPatches(changed);
}
