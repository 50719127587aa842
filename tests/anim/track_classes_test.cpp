#include <gtest/gtest.h>

#include "anim/anim.h"
#include "anim/tracks.h"
#include "tests/nodes/node_class_checks.h"

namespace {

TEST(TrackClasses, FollowTheirTypeDeclarations) {
  const NodeClassCase classes[] = {
      {"PositionInterpolator", maker<PositionInterpolator>(), 1},
      {"OrientationInterpolator", maker<OrientationInterpolator>(), 1},
      {"CameraSelector", maker<CameraSelector>(), 1},
      {"Anim", maker<Anim>(), nodeDefaults},
  };
  for (const NodeClassCase& c : classes) expectClassFollowsDeclaration(c);
}

}  // namespace
