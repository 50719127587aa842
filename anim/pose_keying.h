#pragma once

// The keying operations the pose commands record keys with: a key of a part's field at the
// animation's fraction, the current pairs of a NIK interpolator, the compensation key at the
// fraction taken away, and the control-point morph capture of a model (anim/morph_capture). The
// commands call them through g_poseKeying, which tests replace to see what was keyed.

#include "core/values.h"

class Anim;
class Art;
class Field;
class Node;
class Quiltex;

struct PoseKeying {
  // Also spelt Anim::keyPartField.
  void (*keyPartField)(Anim& anim, Art& part, Field& field);
  // Also spelt Anim::keyNikInterpolator.
  void (*keyNikInterpolator)(Anim& anim, Node& nikInterpolator);
  // The interpolator's point of the second entry of its pair selection (made even) moves to the
  // point; false when the selection holds fewer than two entries.
  bool (*snapNikPoint)(Node& nikInterpolator, const Vec3<float>& point);
  // Also spelt Anim::removeCompensationKey.
  void (*removeCompensationKey)(Anim& anim, Art& part);
  void (*computeMorphPartMatrices)(Anim& anim, Quiltex& model);
};

extern PoseKeying g_poseKeying;
// The defaults; a test that replaced g_poseKeying puts them back.
PoseKeying defaultPoseKeying();
