// The CCLathe's profile picture and the BendyLathe's spine and ring rows.

#include "aids/lathe_aids.h"

#include <cmath>
#include <numbers>

#include "builds/bendy_lathe.h"
#include "nodes/deformers.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

class LatheAids : public AidFixture {
 protected:
  void SetUp() override {
    AidFixture::SetUp();
    g_latheAidHolder = new Transform();
  }
  void TearDown() override {
    g_latheAidHolder = nullptr;
    AidFixture::TearDown();
  }

  // The default profile: a quarter circle of radius 1 from the axis at (0, 0) up to (1, 1).
  Ptr<CCLathe> quarterCircle(int selected) {
    Ptr<CCLathe> lathe = new CCLathe();
    lathe->curve.value = M_<float>{-kHalfPi, kHalfPi};
    lathe->distance.value = M_<float>{kHalfPi};
    (*lathe->fieldInts())[0] = selected;
    return lathe;
  }

  static M_<Vec3<float>>& aidPoints() {
    auto* lines = dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get());
    return dynamic_cast<Coordinate*>(lines->coord.value.get())->point.value;
  }
  static M_<int>& aidIndex() {
    return dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get())->coordIndex.value;
  }
  static std::vector<Transform*> groupMarkers(Transform& group) {
    std::vector<Transform*> out;
    for (int i = 1; i < group.children.value.count; ++i)
      out.push_back(dynamic_cast<Transform*>(group.children.value.data[i].get()));
    return out;
  }
};

TEST_F(LatheAids, TheDefaultProfileShowsCrossRingTickStickArcAndThreeMarkers) {
  Ptr<CCLathe> lathe = quarterCircle(0);
  lathe->showAid();
  EXPECT_EQ(g_shownAid, g_latheAidHolder.get());
  const M_<Vec3<float>>& points = aidPoints();
  // 6 cross points, 101 ring points, 4 tick points, the stick there and back, 26 arc points.
  ASSERT_EQ(points.count, 6 + 101 + 4 + 3 + 26);
  expectNear(points[1u], {0, -0.04f, 0});
  expectNear(points[111u], {0, 0, 0});
  expectNear(points[112u], {0, -0.2f, 0});
  expectNear(points[unsigned(points.count - 1)], {1, 1, 0});
  ASSERT_EQ(aidIndex().count, points.count);
  EXPECT_EQ(aidIndex()[unsigned(points.count - 1)], points.count - 1);
  expectNear({lathe->handlePoint.x, lathe->handlePoint.y, 0}, {0, -0.2f, 0});

  const std::vector<Transform*> markers = groupMarkers(*g_latheAidHolder);
  ASSERT_EQ(markers.size(), 3u);
  expectNear(markers[0]->translation.value, {0, 0, 0});
  expectNear(markers[1]->translation.value, {1, 1, 0});
  expectNear(markers[2]->translation.value, {0, -0.2f, 0});
  EXPECT_EQ(ballOf(markers[0]), g_redBall.get());
  EXPECT_EQ(ballOf(markers[1]), g_greenBall.get());
  EXPECT_EQ(ballOf(markers[2]), g_greenBall.get());
}

TEST_F(LatheAids, MarkerColoursFollowTheSelectionTheClosedEndAndTheGrabbedHandle) {
  struct Case {
    int selected;
    bool autoClose;
    int handleSelected;
    Node* vertex0;
    Node* vertex1;
    Node* handle;
  };
  const Case cases[] = {
      {0, true, 0, g_redBall.get(), g_cyanBall.get(), g_greenBall.get()},
      {1, true, 0, g_cyanBall.get(), g_redBall.get(), g_greenBall.get()},
      {1, false, 1, g_cyanBall.get(), g_redBall.get(), g_redBall.get()},
  };
  for (const Case& c : cases) {
    Ptr<CCLathe> lathe = quarterCircle(c.selected);
    lathe->autoClose.value = c.autoClose;
    lathe->handleSelected = c.handleSelected;
    lathe->showAid();
    const std::vector<Transform*> markers = groupMarkers(*g_latheAidHolder);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(ballOf(markers[0]), c.vertex0) << c.selected;
    EXPECT_EQ(ballOf(markers[1]), c.vertex1) << c.selected;
    EXPECT_EQ(ballOf(markers[2]), c.handle) << c.selected;
  }
}

// The selected arc's radius at the end points along x (a multiple of 45 degrees): a bar through the
// centre; at 30 degrees past it there is none.
TEST_F(LatheAids, TheSelectedArcGetsItsCentreRingStickAndABarOnlyAtMultiplesOf45Degrees) {
  Ptr<CCLathe> lathe = quarterCircle(1);
  lathe->showAid();
  // Cross, ring and tick; the 26 arc points; the centre, the bar there and back, the centre's ring
  // of 101 points, the stick's end and the arc's end.
  const int withBar = aidPoints().count;
  EXPECT_EQ(withBar, 111 + 26 + 1 + 3 + 101 + 2);
  expectNear({lathe->handlePoint.x, lathe->handlePoint.y, 0}, {1.2f, 1, 0});
  expectNear(aidPoints()[unsigned(withBar - 2)], {1.2f, 1, 0});
  expectNear(aidPoints()[unsigned(withBar - 1)], {1, 1, 0});
  const float ring = 1.75f * g_handleUnit;
  expectNear(aidPoints()[137u], {0, 1, 0});
  expectNear(aidPoints()[138u], {0, 1 + 2 * ring, 0});

  // A third of a turn: the end's radius points 30 degrees below x, and the arc has 17 points.
  lathe->curve.value[1u] = std::numbers::pi_v<float> / 3;
  lathe->showAid();
  EXPECT_EQ(aidPoints().count, 111 + 17 + 1 + 101 + 2) << "no bar";
}

TEST_F(LatheAids, ZoomingInHalvesTheStickCrossAndMarkers) {
  currentScene->viewScale = {2, 2, 2};
  Ptr<CCLathe> lathe = quarterCircle(0);
  lathe->showAid();
  expectNear({lathe->handlePoint.x, lathe->handlePoint.y, 0}, {0, -0.1f, 0});
  expectNear(aidPoints()[1u], {0, -0.02f, 0});
  for (Transform* marker : groupMarkers(*g_latheAidHolder))
    EXPECT_EQ(marker->scale.value, (Vec3<float>{0.5f, 0.5f, 0.5f}));
}

TEST_F(LatheAids, AnEmptyProfileDrawsOnlyCrossRingAndTick) {
  Ptr<CCLathe> lathe = new CCLathe();
  lathe->showAid();
  EXPECT_EQ(aidPoints().count, 6 + 101 + 4);
  EXPECT_EQ(g_latheAidHolder->children.value.count, 1);
}

class BendyLatheAid : public LatheAids {
 protected:
  BendyLathe& tube() {
    Part& part = addTop("tube", 0);
    Ptr<BendyLathe> lathe = new BendyLathe();
    model->build.value.append(lathe.get());
    lathe->part.set(&part);
    return *lathe;
  }
};

TEST_F(BendyLatheAid, TheSpineGetsItsMarkersAndTheRingsTheirCageRows) {
  BendyLathe& lathe = tube();
  const int n = lathe.point.value.count;
  ASSERT_GT(n, 2);
  ASSERT_EQ(lathe.patch().dim.value, (Vec2<float>{9, 21}));
  showSpineAid(lathe, 1, 0);
  EXPECT_EQ(g_shownAid, g_aidLineHolder.get());
  const std::vector<Transform*> markers = groupMarkers(*g_aidLineHolder);
  ASSERT_EQ(int(markers.size()), n);
  EXPECT_EQ(ballOf(markers[1]), g_redBall.get());
  EXPECT_EQ(ballOf(markers[0]), g_greenBall.get());
  // 1000 samples and the polygon back, then the drawn rows 0, 1, 3, ..., 19 and 20, each closed by -1.
  const M_<int>& index = aidIndex();
  EXPECT_EQ(index.count, 1000 + n + 1 + 12 * 10);
  EXPECT_EQ(index[unsigned(1000 + n)], -1);
  const M_<Vec3<float>>& points = aidPoints();
  expectNear(points[unsigned(1000 + n + 9)], lathe.patch().designPoint.value[9u]);    // row 1
  expectNear(points[unsigned(1000 + n + 18)], lathe.patch().designPoint.value[27u]);  // row 3
}

TEST_F(BendyLatheAid, ShownRingControlPointsMarkTheSelectedRingsCentreAndCorners) {
  BendyLathe& lathe = tube();
  lathe.showRingControlPoints.value = true;
  showSpineAid(lathe, 0, 2);
  const std::vector<Transform*> markers = groupMarkers(*g_aidLineHolder);
  ASSERT_EQ(markers.size(), 5u);
  EXPECT_EQ(ballOf(markers[0]), g_yellowBall.get());
  expectNear(markers[0]->translation.value, lathe.ringCentres[2u]);
  // Drawn row 2 is patch row 3; its odd columns carry the red corners.
  for (int c = 1; c < 9; c += 2) {
    EXPECT_EQ(ballOf(markers[unsigned(c / 2 + 1)]), g_redBall.get()) << c;
    expectNear(markers[unsigned(c / 2 + 1)]->translation.value,
               lathe.patch().designPoint.value[unsigned(27 + c)]);
  }
  EXPECT_ANY_THROW(showSpineAid(lathe, 0, 12)) << "a ring past the last";
}

}  // namespace
