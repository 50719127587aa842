// The mirror copy of one control point: a self-mirrored row copies a point to the other end of its
// row and leaves its middle point as it is, a partner patch takes the point of the same index,
// and a patch whose mirror switch is off changes nothing but the moved point. The weighted point,
// the design point and the model's shared point follow together.

#include "view/patch_point_mirror.h"

#include <gtest/gtest.h>

#include "tests/model/patch_model.h"

namespace {

// Rows of five points at x = -2 .. 2, two rows at height z (patches apart share no model point),
// gathered into the model's shared points.
class PatchPointMirror : public ::testing::Test, public PatchModel {
 protected:
  NurbsPatch& centredPatch(const char* name, float z = 0) {
    NurbsPatch& patch = addPatch(name, 5, 2);
    for (Vec3<float>& p : patch.designPoint.value) p = {p.x - 2, p.y, z};
    patch.weightPoints();
    return patch;
  }
  // Point i of the patch moved to p, as a drag writes it, then mirrored.
  static void moveAndMirror(NurbsPatch& patch, int i, const Vec3<float>& p) {
    patch.setControlPoint(i, p.x, p.y, p.z);
    patch.designPoint.value[unsigned(i)] = p;
    mirrorPatchPoint(i, patch);
  }
  Vec3<float> shared(NurbsPatch& patch, int i) { return model->cp.value[unsigned(patch.cpIndex.value[unsigned(i)])]; }
  void expectEverywhere(NurbsPatch& patch, int i, const Vec3<float>& want, const char* what) {
    EXPECT_EQ(patch.point.value[unsigned(i)], want) << what << ": weighted point";
    EXPECT_EQ(patch.designPoint.value[unsigned(i)], want) << what << ": design point";
    EXPECT_EQ(shared(patch, i), want) << what << ": shared point";
  }
};

TEST_F(PatchPointMirror, ASelfMirroredRowCopiesToItsOtherEndAndLeavesItsMiddle) {
  NurbsPatch& patch = centredPatch("body");
  prepare();
  patch.mirror.value = true;
  const struct {
    int moved;
    Vec3<float> to;
    int twin;
    Vec3<float> twinAt;
  } cases[] = {
      {1, {-1.5f, 0.5f, 0.25f}, 3, {1.5f, 0.5f, 0.25f}},     // first row
      {8, {1.25f, 1.5f, -1}, 6, {-1.25f, 1.5f, -1}},         // second row, from the +x side
      {7, {0.3f, 1.25f, 0.5f}, 7, {0.3f, 1.25f, 0.5f}},     // the middle point has no twin
  };
  for (const auto& c : cases) {
    moveAndMirror(patch, c.moved, c.to);
    expectEverywhere(patch, c.twin, c.twinAt, "the twin");
  }
  expectEverywhere(patch, 0, {-2, 0, 0}, "a point of neither pair");
}

TEST_F(PatchPointMirror, APartnerTakesThePointOfTheSameIndexAndAPlainPatchChangesNothingElse) {
  NurbsPatch& right = centredPatch("rbody");
  NurbsPatch& left = centredPatch("lbody", 5);
  NurbsPatch& plain = centredPatch("plain", 10);
  prepare();
  right.mirror.value = left.mirror.value = true;
  right.mirrorPartner = &left;
  left.mirrorPartner = &right;
  moveAndMirror(right, 2, {0.5f, 0.25f, 1});
  expectEverywhere(left, 2, {-0.5f, 0.25f, 1}, "the partner's point");
  expectEverywhere(right, 2, {0.5f, 0.25f, 1}, "a partnered middle point is not pinned");

  plain.mirror.value = false;
  moveAndMirror(plain, 1, {-1.5f, 0.5f, 0});
  moveAndMirror(plain, 2, {0.5f, 0, 10});
  expectEverywhere(plain, 3, {1, 0, 10}, "the mirror column of an unmirrored patch");
  expectEverywhere(plain, 2, {0.5f, 0, 10}, "its middle point");
}

}  // namespace
