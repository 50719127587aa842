#include "anim/pose_keying.h"

#include "core/debug_log.h"

PoseKeying defaultPoseKeying() {
  return {
      [](Anim&, Art&, Field&) { logCommandNotAvailable("keyPartField"); },
      [](Anim&, Node&) { logCommandNotAvailable("keyNikInterpolator"); },
      [](Node&, const Vec3<float>&) {
        logCommandNotAvailable("snapNikPoint");
        return false;
      },
      [](Anim&, Art&) { logCommandNotAvailable("removeCompensationKey"); },
      [](Anim&, Quiltex&) { logCommandNotAvailable("computeMorphPartMatrices"); },
  };
}

PoseKeying g_poseKeying = defaultPoseKeying();
