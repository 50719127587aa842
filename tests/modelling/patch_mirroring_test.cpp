/*
 * Tests mirroring in x at three levels: commands that act on the selected points or the selected
 * group, functions that work on one pair of patches or one Bezier patch, and the mirroring of a
 * Part's allotted points. A point exists both in its patch and in the model's shared table, so
 * several tests check which of the two a function writes. The mirror flag and partner links are
 * mostly set by hand after open(), and the heights differ by column to expose a wrong source.
 */
#include "modelling/patch_mirroring.h"

#include <gtest/gtest.h>

#include "builds/box_rectangle_builds.h"
#include "builds/group_build.h"
#include "effects/bezier_patch.h"
#include "tests/modelling/patch_scene.h"

namespace {

using PatchMirroringTest = PatchSceneTest;

// Heights that differ by column, so a point copied from a wrong column shows in z.
float skewed(int c, int) {
  return float(c);
}

TEST_F(PatchMirroringTest, MirrorControlPointsCopiesEachSelectedPointToItsMirrorPlace) {
  struct Case {
    const char* name;
    int width;
    int selected;  // index in a row of the patch
    bool twin;
    int receiving;  // index that changes; -1 for none
  };
  // Without a twin, the receiving column is width - 1 - column: in five columns 1 goes to 3, in
  // four 0 goes to 3. Column 2 of five is its own mirror, so nothing may change. With a twin,
  // column 1 of three lands in the twin's column 1.
  const Case cases[] = {
      {"twin", 3, 1, true, 1},
      {"odd width, outer column", 5, 1, false, 3},
      {"odd width, middle column", 5, 2, false, -1},
      {"even width", 4, 0, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = new Quiltex();
    NurbsPatch& patch = addPatch("rP", c.width, 2, skewed);
    NurbsPatch* twin = c.twin ? &addPatch("lP", c.width, 2) : nullptr;
    open();
    patch.mirror.value = true;
    // The link has to run both ways and both halves carry the flag.
    if (twin) patch.mirrorPartner = twin, twin->mirrorPartner = &patch, twin->mirror.value = true;
    NurbsPatch& receiver = twin ? *twin : patch;
    const M_<Vec3<float>> before = receiver.point.value;
    const int picked = c.width + c.selected;  // row 1
    const Vec3<float> source = patch.point.value[unsigned(picked)];
    selectedControlPoints.append({&patch, picked});
    select(patch);
    mirrorControlPointsCommand();
    for (int i = 0; i < receiver.point.value.count; ++i) {
      const Vec3<float> now = receiver.point.value.data[i];
      // Only this one point may differ from the copy taken before the command. For width 5 and
      // column 1 the picked index is 5 + 1 = 6 and the receiving one 5 + 3 = 8. Both the patch's
      // point and the shared one must have x negated.
      if (c.receiving >= 0 && i == c.width + c.receiving) {
        EXPECT_EQ(now.x, -source.x);
        EXPECT_EQ(now.z, source.z);
        EXPECT_EQ(model->cp.value[unsigned(receiver.cpIndex.value.data[i])].x, -source.x);
      } else {
        EXPECT_EQ(now, before.data[i]) << i;
      }
    }
    // The list still names a patch of this round's model, which the next round replaces.
    selectedControlPoints.resize(0);
  }
}

TEST_F(PatchMirroringTest, PointsOfUnmirroredPatchesAreLeftAlone) {
  NurbsPatch& plain = addPatch("plain", 3, 2, skewed);
  NurbsPatch& mirrored = addPatch("mirrored", 3, 2, skewed);
  open();
  mirrored.mirror.value = true;
  const M_<Vec3<float>> plainBefore = plain.point.value;
  // Points of both patches are selected, but the mirror flag decides for each patch. In the
  // flagged one, column 0 of three goes to column 2.
  selectedControlPoints.append({&plain, 0});
  selectedControlPoints.append({&mirrored, 0});
  select(plain);
  mirrorControlPointsCommand();
  EXPECT_EQ(plain.point.value, plainBefore);
  EXPECT_EQ(mirrored.point.value[2u].x, -mirrored.point.value[0u].x);
}

TEST_F(PatchMirroringTest, BezierRowsTakeTheirLeftHalfFromTheRightHalf) {
  Ptr<BezierPatch> bezier = new BezierPatch();
  bezier->dim.value = M_<Vec2<float>>{Vec2<float>{3, 2}};
  bezier->point.value = M_<Vec3<float>>{{0, 0, 0}, {1, 9, 9}, {2, 1, 1}, {0, 1, 0}, {1, 8, 8}, {3, 2, 2}};
  mirrorBezierPatchRows(*bezier);
  // In the first row the right point (2, 1, 1) gives the left one (-2, 1, 1). The middle point
  // keeps its x of 1 but takes the outer points' y and z, so (1, 9, 9) becomes (1, 1, 1).
  const M_<Vec3<float>> expected{{-2, 1, 1}, {1, 1, 1}, {2, 1, 1}, {-3, 2, 2}, {1, 2, 2}, {3, 2, 2}};
  EXPECT_EQ(bezier->point.value, expected);

  bezier->dim.value = M_<Vec2<float>>{Vec2<float>{2, 1}};
  bezier->point.value = M_<Vec3<float>>{{7, 0, 0}, {4, 5, 6}};
  mirrorBezierPatchRows(*bezier);
  EXPECT_EQ(bezier->point.value[0u], (Vec3<float>{-4, 5, 6}));

  // Without a dimension there is no row width to work with, and the call must throw.
  bezier->dim.value.resize(0);
  EXPECT_ANY_THROW(mirrorBezierPatchRows(*bezier));
}

TEST_F(PatchMirroringTest, MirrorPatchesReachesTheBuildsOfNestedGroups) {
  Ptr<GroupBuild> outer = new GroupBuild();
  Ptr<GroupBuild> inner = new GroupBuild();
  Ptr<NurbsPatch> a = new NurbsPatch();
  Ptr<NurbsPatch> b = new NurbsPatch();
  outer->build.value.append(a.get());
  outer->build.value.append(inner.get());
  inner->build.value.append(b.get());
  model->build.value.append(outer.get());
  open();
  // Only the outer group is selected; b sits one group deeper, so the flag reaches it only if the
  // command descends.
  select(*outer);
  mirrorPatchesCommand();
  EXPECT_TRUE(a->mirror.value);
  EXPECT_TRUE(b->mirror.value);
  unmirrorPatchesCommand();
  EXPECT_FALSE(a->mirror.value);
  EXPECT_FALSE(b->mirror.value);
  select(*a);
  mirrorPatchesCommand();  // not a group: nothing
  EXPECT_FALSE(a->mirror.value);
}

TEST_F(PatchMirroringTest, UpdateMirrorPatchMovesTheSharedPointsTheTwinNames) {
  NurbsPatch& source = addPatch("rP", 3, 2, skewed);
  NurbsPatch& twin = addPatch("lP", 3, 2);
  open();
  updateMirrorPatch(source, twin);
  // The twin uses the same index as its source, with no reversal of columns: point i takes the
  // negated x of point i.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(twin.point.value.data[i].x, -source.point.value.data[i].x);
    EXPECT_EQ(model->cp.value[unsigned(twin.cpIndex.value.data[i])].x, -source.point.value.data[i].x);
  }
}

TEST_F(PatchMirroringTest, MirrorPointsInXTouchesNoSharedPoint) {
  NurbsPatch& source = addPatch("rP", 3, 2, skewed);
  NurbsPatch& target = addPatch("lP", 3, 2);
  open();
  // A whole copy of the shared table, to prove that this function changes only the target's own
  // points, unlike updateMirrorPatch, which also moves the shared ones.
  const M_<Vec3<float>> shared = model->cp.value;
  mirrorPointsInX(target, source);
  EXPECT_EQ(target.point.value[2u].x, -source.point.value[2u].x);
  EXPECT_EQ(model->cp.value, shared);
}

TEST_F(PatchMirroringTest, MorphedPointsOnTheFlaggedSideAreMirrored) {
  Part& part = addTop("body", 0);
  NurbsPatch& patch = addPatch("p", 3, 1, skewed);
  open();
  patch.mirror.value = true;
  const M_<Vec3<float>> start{{5, 1, 0}, {0.5f, 2, 0}, {-1, 3, 0}};
  patch.point.value = start;
  patch.designPoint.value = start;
  // Point 0 is left out of the allotted points on purpose of the check: its x of 5 lies on the
  // first call's side, and column 2 would change if points outside the list were mirrored too.
  part.allottedPoints.append({&patch, 1});  // the middle column has no mirror
  part.allottedPoints.append({&patch, 2});
  mirrorMorphedPoints(part, true);  // only x > 0: the middle point, which stays
  EXPECT_EQ(patch.point.value, start);
  mirrorMorphedPoints(part, false);  // x <= 0: point 2 goes to column 0
  EXPECT_EQ(patch.point.value[0u], (Vec3<float>{1, 3, 0}));
  // The design point has to follow the point, or the two would disagree about the patch's shape.
  EXPECT_EQ(patch.designPoint.value[0u], (Vec3<float>{1, 3, 0}));
  EXPECT_EQ(patch.point.value[2u], start[2u]);
}

}  // namespace
