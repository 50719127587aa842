// The sine and radial tugs' outlines, lines and markers.

#include <algorithm>
#include <cmath>

#include "effects/tugs.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

using TugAids = AidFixture;

M_<Vec3<float>>& aidPoints() {
  auto* lines = dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get());
  return dynamic_cast<Coordinate*>(lines->coord.value.get())->point.value;
}

M_<int>& aidIndex() {
  return dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get())->coordIndex.value;
}

// The lists run in parallel, one entry per tug. Slot 0 of fieldInts selects tug 1, the one whose
// outline is drawn.
Ptr<SineTug> twoTugs() {
  Ptr<SineTug> tug = new SineTug();
  tug->location.value = M_<Vec3<float>>{{0, 0, 0}, {1, 2, 3}};
  tug->orientation.value = M_<Rotation>{Rotation{}, Rotation{0, 0, 1, 1.5707964f}};
  tug->radius.value = M_<float>{1, 0.5f};
  tug->distance.value = M_<float>{0.1f, 0.2f};
  tug->decay.value = M_<float>{1, 0.25f};
  tug->xScale.value = M_<float>{1, 2};
  (*tug->fieldInts())[0] = 1;
  return tug;
}

TEST_F(TugAids, ASineTugShowsItsOutlineHandleLineDecayOutlineAndAMarkerPerTug) {
  currentScene->viewScale = {2, 2, 2};
  Ptr<SineTug> tug = twoTugs();
  tug->showAid();
  EXPECT_EQ(g_shownAid, g_aidLineHolder.get());
  const M_<Vec3<float>>& points = aidPoints();
  ASSERT_EQ(points.count, 2002);
  // Tug 1 is turned a quarter round z: its local x (twice the radius wide) runs along y.
  expectNear(points[0u], {1, 3, 3});
  expectNear(points[999u], points[0u]);
  expectNear(points[1000u], {1, 2, 3});
  // The handle stands 8 times the distance along local y: 0.2 * 8 = 1.6. The quarter turn carries
  // local y to -x, hence 1 - 1.6.
  expectNear(points[1001u], {1 - 1.6f, 2, 3});
  // The decay outline is the outline moved by the decay, 0.25, away from the handle: local -y,
  // which the turn makes +x.
  expectNear(points[1002u], {1.25f, 3, 3});
  float wideY = 0, wideX = 0;
  for (int i = 0; i < 1000; ++i) {
    // The half width along y is radius times xScale, 0.5 * 2 = 1; along x it is the bare radius,
    // 0.5.
    wideY = std::max(wideY, std::fabs(points[unsigned(i)].y - 2));
    wideX = std::max(wideX, std::fabs(points[unsigned(i)].x - 1));
  }
  EXPECT_NEAR(wideY, 1, 1e-4f);
  EXPECT_NEAR(wideX, 0.5f, 1e-4f);

  const M_<int>& index = aidIndex();
  // 2002 indices and a -1 after each of the first two runs; the last run has none.
  ASSERT_EQ(index.count, 2004);
  EXPECT_EQ(index[1000u], -1);
  EXPECT_EQ(index[1001u], 1000);
  EXPECT_EQ(index[1002u], 1001);
  EXPECT_EQ(index[1003u], -1);
  EXPECT_EQ(index[2003u], 2001);

  // The markers start at child 1. Both tugs get one at their handle's end, here 0.1 * 8 = 0.8 for
  // tug 0, and only the selected tug's is red.
  M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
  ASSERT_EQ(children.count, 3);
  auto* first = dynamic_cast<Transform*>(children[1u].get());
  auto* second = dynamic_cast<Transform*>(children[2u].get());
  expectNear(first->translation.value, {0, 0.8f, 0});
  expectNear(second->translation.value, {1 - 1.6f, 2, 3});
  EXPECT_EQ(ballOf(first), g_greenBall.get());
  EXPECT_EQ(ballOf(second), g_redBall.get());
  EXPECT_EQ(second->scale.value, (Vec3<float>{0.5f, 0.5f, 0.5f}));
}

TEST_F(TugAids, WithNoDecayTheDecayOutlineLiesOnTheOutline) {
  Ptr<SineTug> tug = twoTugs();
  // The offset between the outlines is the decay itself, so at 0 point 1002 + i must equal point
  // i.
  tug->decay.value[1u] = 0;
  tug->showAid();
  for (int i = 0; i < 1000; i += 111) expectNear(aidPoints()[unsigned(1002 + i)], aidPoints()[unsigned(i)]);
}

TEST_F(TugAids, ARadialTugShowsACircleFacingTheViewerAndItsDisplacement) {
  Ptr<RadialTug> tug = new RadialTug();
  tug->location.value = M_<Vec3<float>>{{1, 1, 1}};
  tug->displacement.value = M_<Vec3<float>>{{0, 0, 0}};
  tug->radius.value = M_<float>{0.5f};
  tug->slope.value = M_<float>{1};
  tug->showAid();
  EXPECT_EQ(g_shownAid, g_aidLineHolder.get());
  const M_<Vec3<float>>& points = aidPoints();
  // 1000 circle points and the two ends of the displacement line, which coincide here because the
  // displacement is zero.
  ASSERT_EQ(points.count, 1002);
  expectNear(points[0u], {1.5f, 1, 1});
  for (int i = 0; i < 1000; i += 97) EXPECT_NEAR(points[unsigned(i)].z, 1, 1e-6f) << "in the view plane";
  expectNear(points[1001u], points[1000u]);
  // 1000 indices, a -1, then the line's two.
  EXPECT_EQ(aidIndex().count, 1003);
  EXPECT_EQ(aidIndex()[1002u], 1001);
}

TEST_F(TugAids, TugsWithoutEntriesLeaveTheAidAndAShortListThrows) {
  g_shownAid = g_cageHolder.get();
  Ptr<SineTug> none = new SineTug();
  none->showAid();
  Ptr<RadialTug> noRadial = new RadialTug();
  noRadial->showAid();
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
  Ptr<SineTug> tug = twoTugs();
  // Location still lists two tugs, so the selected tug 1 has no xScale entry.
  tug->xScale.value.resize(1);
  EXPECT_ANY_THROW(tug->showAid());
}

}  // namespace
