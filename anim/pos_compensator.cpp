/*
 * Registers the compensator with the part's model when the fraction lies in a moment range;
 * without a match, currentCompensator and matchedRange keep their earlier values.
 */
#include "anim/pos_compensator.h"

#include "model/quiltex.h"

void PosCompensator::comp(float fraction, Art& target) {
  lastFraction = fraction;
  part = &target;
  Quiltex* model = target.model;
  if (!model || model->flatParts.count == 0) throw this;
  firstPart = model->flatParts.data[0];
  for (int i = 0; i < moment.value.count; ++i) {
    const Vec2<float> range = moment.value.data[i];
    if (!(range.x <= fraction && fraction < range.y)) continue;
    model->currentCompensator = this;
    matchedRange = i;
  }
}
