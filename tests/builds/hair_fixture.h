#pragma once

// Hair pieces for the tests: a flat 3 x 3 lock of weight 1 whose point at (u, v) is
// origin + (2 spacing u, 2 spacing v, 0), regenerated and ready to sample.

#include "core/values.h"
#include "nurbs/nurbs_patch.h"

inline Ptr<Lock> flatLock(Vec3<float> origin = {0, 0, 0}, float spacing = 1) {
  Ptr<Lock> lock = new Lock();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      lock->point.value.append({origin.x + spacing * float(x), origin.y + spacing * float(y), origin.z});
  lock->designPoint.value = lock->point.value;
  lock->weight.value = M_<float>{1, 1, 1, 1, 1, 1, 1, 1, 1};
  lock->uKnot.value = M_<float>{0, 0, 0, 1, 1, 1};
  lock->vKnot.value = M_<float>{0, 0, 0, 1, 1, 1};
  lock->dim.value = {3, 3};
  lock->uJoinEnds.value = false;
  lock->update();
  return lock;
}
