/*
 * Checks the track and animation node classes against their declared node types. Each row of one
 * table pairs a type name with a maker for its class and a third expected value, and a single loop
 * passes the rows to the shared checker. Covering another class takes one more row and its header.
 */
#include <gtest/gtest.h>

#include "anim/accelerators.h"
#include "anim/anim.h"
#include "anim/drivers.h"
#include "anim/model_sequence.h"
#include "anim/path_tracks.h"
#include "anim/tracks.h"
#include "tests/nodes/node_class_checks.h"

namespace {

// A plain test, without the fixture that registers the program's node types.
TEST(TrackClasses, FollowTheirTypeDeclarations) {
  const NodeClassCase classes[] = {
      {"PositionInterpolator", maker<PositionInterpolator>(), 1},
      {"OrientationInterpolator", maker<OrientationInterpolator>(), 1},
      {"CameraSelector", maker<CameraSelector>(), 1},
      {"Anim", maker<Anim>(), nodeDefaults},
      {"FloatAccelerator", maker<FloatAccelerator>(), 1},
      {"PosAccelerator", maker<PosAccelerator>(), 1},
      {"AnimByAnkle", maker<AnimByAnkle>(), throwsItself},
      {"AnimByWrist", maker<AnimByWrist>(), throwsItself},
      {"RotFilter", maker<RotFilter>(), throwsItself},
      {"RotMult", maker<RotMult>(), throwsItself},
      {"CCPath", maker<CCPath>(), 1},
      {"NurbsTrack", maker<NurbsTrack>(), 3},
      {"ModelSequence", maker<ModelSequence>(), 1},
  };
  for (const NodeClassCase& c : classes) expectClassFollowsDeclaration(c);
}

}  // namespace
