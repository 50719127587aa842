/*
 * Fills the table of keying operations with captureless lambdas, which convert to its plain
 * function pointers. Entries are matched by position, so their order must follow PoseKeying's
 * members.
 */
#include "anim/pose_keying.h"

#include "anim/anim.h"
#include "anim/morph_capture.h"
#include "anim/nik_interpolator.h"
#include "anim/part_keys.h"
#include "model/art.h"

PoseKeying defaultPoseKeying() {
  return {
      [](Anim& anim, Art& part, Field& field) { keyPartField(&field, anim, part); },
      [](Anim& anim, Node& track) {
        if (auto* nik = dynamic_cast<NikInterpolator*>(&track)) nik->keyCurrentPairs(anim.slider.value);
      },
      [](Node& track, const Vec3<float>& point) {
        // A node of another class answers false, like a selection that is too short.
        auto* nik = dynamic_cast<NikInterpolator*>(&track);
        return nik && nik->snapSelectedPoint(point);
      },
      [](Anim& anim, Art& part) { removeCompensationAtFraction(anim, &part); },
      [](Anim& anim, Quiltex& model) { computeMorphPartMatrices(anim, model); },
  };
}

PoseKeying g_poseKeying = defaultPoseKeying();
