// Generating and deleting the triangles of selected patches, deleting selected patches with their
// twins, moving them into a GroupBuild or a Hair's locks, and detaching one control point.

#include "modelling/patch_membership_commands.h"

#include <gtest/gtest.h>

#include "builds/group_build.h"
#include "builds/hair.h"
#include "core/control_point.h"
#include "modelling/patch_helpers.h"
#include "tests/modelling/patch_scene.h"

namespace {

// The selected points live in a global list that selectPoint only appends to. One patch can
// therefore be named several times, and a test that selects in two rounds has to empty the list in
// between.
class PatchMembership : public PatchSceneTest {
 protected:
  static void selectPoint(NurbsPatch& patch, int index) { selectedControlPoints.append(ControlPoint{&patch, index}); }
  // Compares addresses, so another node with the same name or contents does not count as listed.
  static bool listed(const M_<Ptr<Node>>& list, const Node* node) {
    for (const Ptr<Node>& each : list)
      if (each.get() == node) return true;
    return false;
  }
};

TEST_F(PatchMembership, CtrlF4GivesThePatchesOfTheSelectedPointsTheirTrianglesAndDeleteTakesThemAway) {
  Part& part = addTop("body", 0);
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  addStem(a, part, 2, 2);
  addStem(b, part, 2, 2);
  open();
  model->bnspe.value = true;
  select(a);
  // Two points name the same patch, so b reaches the command twice.
  selectPoint(b, 4);
  selectPoint(b, 5);
  generatePoliesForSelectedPatches();
  EXPECT_EQ(selectedControlPoints.count, 0) << "the selection is emptied";
  const int both = part.triangles.count;
  EXPECT_GT(both, 0);

  // The first command emptied the point selection, so only the selected row tells the deletion
  // which patch to take.
  select(b);
  deletePolysForSelectedPatches();
  EXPECT_LT(part.triangles.count, both);
  EXPECT_TRUE(model->meshDirty);
}

TEST_F(PatchMembership, DeletingWithOneTwinSelectedDeletesBothHalves) {
  NurbsPatch& right = addPatch("r_arm", 3, 3);
  NurbsPatch& left = addPatch("l_arm", 3, 3);
  NurbsPatch& other = addPatch("body", 3, 3);
  right.mirror.value = left.mirror.value = true;
  open();
  model->linkMirrorPartners();
  ASSERT_EQ(right.mirrorPartner, &left);
  // The selected row names a patch that must survive: while points are selected, the deletion goes
  // by their patches. Both points lie on the right half, and the left one goes only because it is
  // the partner.
  select(other);
  selectPoint(right, 0);
  selectPoint(right, 1);
  deleteSelectedPatches();
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 1);
  EXPECT_EQ(model->patches.data[0], &other);
  EXPECT_EQ(selectedControlPoints.count, 0);
}

TEST_F(PatchMembership, AddingToAGroupKeepsItsPatchesAndAppendsTheOthersInPatchOrder) {
  NurbsPatch& p = addPatch("p", 3, 3);
  NurbsPatch& q = addPatch("q", 3, 3);
  NurbsPatch& s = addPatch("s", 3, 3);
  Ptr<GroupBuild> group = new GroupBuild();
  model->build.value.append(group.get());
  open();
  // q joins the group first; then p, s and q again are added by their points.
  selectPoint(q, 0);
  select(*group);
  addSelectedPatches();
  selectedControlPoints.resize(0);
  selectPoint(s, 0);
  selectPoint(q, 1);
  selectPoint(p, 2);
  select(*group);
  addSelectedPatches();
  // The points were picked in the order s, q, p, yet p precedes s because additions follow the
  // model's patch order. q keeps its first place and is not entered a second time.
  ASSERT_EQ(group->build.value.count, 3);
  EXPECT_EQ(group->build.value.data[0].get(), &q);
  EXPECT_EQ(group->build.value.data[1].get(), &p);
  EXPECT_EQ(group->build.value.data[2].get(), &s);
  // The patches are moved, not copied, so the model's own list must no longer name them.
  EXPECT_FALSE(listed(model->build.value, &p));
  EXPECT_FALSE(listed(model->build.value, &s));
}

TEST_F(PatchMembership, AddingToAHairMakesOneLockPerPatch) {
  NurbsPatch& p = addPatch("p", 3, 3, [](int c, int r) { return float(c + r); });
  NurbsPatch& q = addPatch("q", 3, 3);
  Ptr<Hair> hair = new Hair();
  model->build.value.append(hair.get());
  open();
  // Two points on p and one on q must still give two locks, not three.
  selectPoint(p, 0);
  selectPoint(p, 4);
  selectPoint(q, 8);
  select(*hair);
  addSelectedPatches();
  ASSERT_EQ(hair->lock.value.count, 2);
  auto* lock = dynamic_cast<Lock*>(hair->lock.value.data[0].get());
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->dim.value.x, 3);
  EXPECT_EQ(lock->point.value.count, 9);
  // Index 8 in a 3 x 3 net is column 2, row 2, where the height is 2 + 2 = 4. This shows that the
  // lock took over the patch's shape as well as its size.
  EXPECT_FLOAT_EQ(lock->point.value[8u].z, 4);
  EXPECT_FALSE(listed(model->build.value, &p));
  EXPECT_FALSE(listed(model->build.value, &q));
}

// A point shared with another patch gets an entry of its own at the same place; a point no other
// patch shares ends with as many entries as before (one added, one dropped).
TEST_F(PatchMembership, DetachingAPointGivesItAControlPointOfItsOwn) {
  NurbsPatch& a = addPatch("a", 3, 3, [](int c, int r) { return float(c * r); });
  NurbsPatch& b = addPatch("b", 3, 3);
  open();
  b.cpIndex.value[0u] = a.cpIndex.value[8u];  // welded
  // Welding leaves b's former entry without a user. It is removed before counting, since otherwise
  // the detach could drop it and hide the entry it adds.
  model->removeUnusedControlPoints();
  const int count = model->cp.value.count;
  const Vec3<float> at = a.point.value[8u];
  detachControlPoint(8, a);
  EXPECT_EQ(model->cp.value.count, count + 1);
  EXPECT_NE(a.cpIndex.value[8u], b.cpIndex.value[0u]);
  // Read through a's new index from the model's table, to show that the fresh entry holds the old
  // position and not just a new number.
  const Vec3<float> now = model->cp.value[unsigned(a.cpIndex.value[8u])];
  EXPECT_FLOAT_EQ(now.z, at.z);

  detachControlPoint(4, b);
  EXPECT_EQ(model->cp.value.count, count + 1) << "an unshared point";
}

}  // namespace
