// The ring build's extent handles, the colour sweep's stops and the mesh edits' clues and cylinder.

#include <cmath>

#include "builds/color_sweep.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/ring_build.h"
#include "edits/mesh_edits.h"
#include "edits/place.h"
#include "edits/transfer_bcyl.h"
#include "model/quiltex.h"
#include "view/clue_nodes.h"
#include "tests/aids/aid_fixture.h"

namespace {

using BuildAids = AidFixture;

TEST_F(BuildAids, TheSelectedRingsExtentsArePlacedThroughItsFrame) {
  Ptr<RingBuild> ring = new RingBuild();
  ring->scaleX.value = M_<Vec2<float>>{{0.25f, 0.25f}, {1, 2}};
  ring->scaleZ.value = M_<Vec2<float>>{{0.25f, 0.25f}, {3, 4}};
  ring->location.value = M_<Vec3<float>>{{0, 0, 0}, {0, 5, 0}};
  ring->orientation.value = M_<Rotation>{Rotation{}, Rotation{}};
  ring->translation.value = {10, 0, 0};
  currentScene->viewScale = {2, 2, 2};
  (*ring->fieldInts())[0] = 1;
  ring->showAid();
  EXPECT_EQ(g_shownAid, g_ringHolder.get());
  EXPECT_EQ(g_ringHandle1->translation.value, (Vec3<float>{9, 5, 0}));
  EXPECT_EQ(g_ringHandle2->translation.value, (Vec3<float>{12, 5, 0}));
  EXPECT_EQ(g_ringHandle3->translation.value, (Vec3<float>{10, 5, -3}));
  EXPECT_EQ(g_ringHandle4->translation.value, (Vec3<float>{10, 5, 4}));
  EXPECT_EQ(g_ringCentre->scale.value, (Vec3<float>{0.5f, 0.5f, 0.5f}));

  // A selection beyond the rings leaves the aid as it was; a short scaleZ throws.
  g_shownAid = nullptr;
  (*ring->fieldInts())[0] = 2;
  ring->showAid();
  EXPECT_EQ(g_shownAid, nullptr);
  EXPECT_EQ(g_ringHandle1->translation.value, (Vec3<float>{9, 5, 0}));
  (*ring->fieldInts())[0] = 1;
  ring->scaleZ.value.resize(1);
  EXPECT_ANY_THROW(ring->showAid());
}

TEST_F(BuildAids, ColourStopsSitAlongTheSweepWithALineToTheLastDistance) {
  Ptr<ColorSweep> sweep = new ColorSweep();
  sweep->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  sweep->distance.value = M_<float>{1, 2};
  sweep->location.set(Vec3<float>{0, 0, 7});
  (*sweep->fieldInts())[0] = 1;
  sweep->showAid();
  EXPECT_EQ(g_shownAid, g_aidLineHolder.get());
  M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
  ASSERT_EQ(children.count, 4);
  EXPECT_EQ(children[0].get(), g_aidLineShape.get());
  const float heights[3] = {0, 1, 3};
  for (int h = 0; h < 3; ++h) {
    auto* marker = dynamic_cast<Transform*>(children[unsigned(h + 1)].get());
    EXPECT_EQ(marker->translation.value, (Vec3<float>{0, heights[h], 7})) << h;
    EXPECT_EQ(ballOf(marker), h == 1 ? g_redBall.get() : g_greenBall.get()) << h;
  }
  auto* lines = dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get());
  const M_<Vec3<float>>& points = dynamic_cast<Coordinate*>(lines->coord.value.get())->point.value;
  EXPECT_EQ(points, (M_<Vec3<float>>{{0, 0, 7}, {0, 3, 7}}));
  EXPECT_EQ(lines->coordIndex.value, (M_<int>{0, 1}));

  // As many distances as colours: the line runs from the first stop to the origin.
  sweep->distance.value = M_<float>{1, 2, 3};
  sweep->showAid();
  EXPECT_EQ(points, (M_<Vec3<float>>{{0, 0, 7}, {0, 0, 0}}));

  // No distances: no aid.
  sweep->distance.value.resize(0);
  sweep->showAid();
  EXPECT_EQ(g_shownAid, nullptr);
}

}  // namespace

namespace {

using EditAids = GizmoAidFixture;

// The joint centring and the ownership transfer hand the drawing to their clues; the cylinder
// transfer shows its cylinder in its frame with a cross at the grouping height, or nothing while it
// is not selecting.
TEST_F(EditAids, TheMeshEditsShowTheirCluesAndTheTransfersCylinder) {
  Ptr<CenterJoint> centring = new CenterJoint();
  showSelected(*centring);
  EXPECT_EQ(g_shownAid, g_centerJointClue.get());
  Ptr<TransferOwnership> ownership = new TransferOwnership();
  showSelected(*ownership);
  EXPECT_EQ(g_shownAid, g_transferOwnershipClue.get());

  Ptr<TransferBCyl> transfer = new TransferBCyl();
  transfer->height.value = 2;
  transfer->radius.value = 0.5f;
  transfer->location.value = {1, 2, 3};
  transfer->orientation.value = Rotation{1, 0, 0, 0.5f};
  showSelected(*transfer);
  EXPECT_EQ(g_shownAid, g_transferBCylClue.get());
  EXPECT_EQ(aidLinePoints().count, 0) << "grouping height 0: no cross";
  EXPECT_EQ(g_cylinderAidHolder->translation.value, (Vec3<float>{1, 2, 3}));
  EXPECT_EQ(g_cylinderAidHolder->rotation.value, (Rotation{1, 0, 0, 0.5f}));
  EXPECT_EQ(g_cylinderPreviewBuild->height.value, 2);
  EXPECT_EQ(g_cylinderPreviewBuild->radius.value, 0.5f);
  // The preview's part holds the cylinder built: every point within the radius and height.
  Art* cylinder = g_cylinderPreviewModel->flatParts.count ? g_cylinderPreviewModel->flatParts[0] : nullptr;
  ASSERT_NE(cylinder, nullptr);
  ASSERT_GT(cylinder->coord.value.count, 0);
  for (const Vec3<float>& p : cylinder->coord.value) {
    EXPECT_LE(std::hypot(p.x, p.z), 0.5f + 1e-4f);
    EXPECT_LE(std::fabs(p.y), 2 + 1e-4f);
  }

  transfer->groupingHeight.value = 0.25f;
  refreshSelectedVisualAid();
  EXPECT_EQ(aidLinePoints(), (M_<Vec3<float>>{{-0.5f, 0.25f, 0}, {0.5f, 0.25f, 0}, {0, 0.25f, -0.5f}, {0, 0.25f, 0.5f}}));
  EXPECT_EQ(aidLineIndex(), (M_<int>{0, 1, -1, 2, 3, -1}));

  transfer->in.value = false;
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, nullptr);
}

}  // namespace
