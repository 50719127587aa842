#include "anim/pose_keying.h"

#include "anim/anim.h"
#include "anim/nik_interpolator.h"
#include "anim/part_keys.h"
#include "core/debug_log.h"
#include "model/art.h"

PoseKeying defaultPoseKeying() {
  return {
      [](Anim& anim, Art& part, Field& field) { keyPartField(&field, anim, part); },
      [](Anim& anim, Node& track) {
        if (auto* nik = dynamic_cast<NikInterpolator*>(&track)) nik->keyCurrentPairs(anim.slider.value);
      },
      [](Node& track, const Vec3<float>& point) {
        auto* nik = dynamic_cast<NikInterpolator*>(&track);
        return nik && nik->snapSelectedPoint(point);
      },
      [](Anim& anim, Art& part) { removeCompensationAtFraction(anim, &part); },
      [](Anim&, Quiltex&) { logCommandNotAvailable("computeMorphPartMatrices"); },
  };
}

PoseKeying g_poseKeying = defaultPoseKeying();
