/*
 * Passes a posed model to the change path only while animCPActive is set.
 */
#include "model/model_posing.h"

#include "model/change_path.h"
#include "model/quiltex.h"

void markModelPosed(Quiltex& model) {
  if (model.animCPActive) markModelChanged(model);
}
