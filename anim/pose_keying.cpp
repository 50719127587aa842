#include "anim/pose_keying.h"

#include "anim/part_keys.h"
#include "core/debug_log.h"
#include "model/art.h"

PoseKeying defaultPoseKeying() {
  return {
      [](Anim& anim, Art& part, Field& field) { keyPartField(&field, anim, part); },
      [](Anim&, Node&) { logCommandNotAvailable("keyNikInterpolator"); },
      [](Node&, const Vec3<float>&) {
        logCommandNotAvailable("snapNikPoint");
        return false;
      },
      [](Anim& anim, Art& part) { removeCompensationAtFraction(anim, &part); },
      [](Anim&, Quiltex&) { logCommandNotAvailable("computeMorphPartMatrices"); },
  };
}

PoseKeying g_poseKeying = defaultPoseKeying();
