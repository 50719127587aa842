// The coordinate effects' aids: the elliptic-arc path with its markers and direction arrow in the
// effect's frame, the bend path's sampling, and the tube of the circular-arc chains.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "aids/bend_path.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/deformers.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

// Tangent angles are in radians from the +x axis, so a quarter turn heads along +y.
constexpr float kQuarter = std::numbers::pi_v<float> / 2;

using CoordinateEffectAids = GizmoAidFixture;

// Two pieces of path with one tangent per point. The middle point is the selected one, and its
// tangent alone differs by 0.3, so an arrow that took its angle from a neighbour would be noticed.
Ptr<ECScale> threePointScale() {
  Ptr<ECScale> scale = new ECScale;
  scale->location.set({1, 2, 3});
  scale->tangent.value = M_<float>{kQuarter, kQuarter + 0.3f, kQuarter};
  scale->point.set({{0, 0}, {0.5f, 1}, {0, 2}});
  (*scale->fieldInts())[0u] = 1;
  return scale;
}

TEST_F(CoordinateEffectAids, AnEffectPathShowsMarkersAndTheArrowOnTheSelectedPointInItsFrame) {
  currentScene->viewScale = {2, 2, 2};
  Ptr<ECScale> scale = threePointScale();
  showSelected(*scale);
  ASSERT_EQ(g_shownAid, g_arrowHolder.get());
  EXPECT_EQ(g_arrowHolder->translation.value, (Vec3<float>{1, 2, 3}));
  // 65 is 32 samples for each of the two pieces plus the closing point, which therefore lies at
  // index 64.
  ASSERT_EQ(aidLinePoints().count, 65);
  EXPECT_EQ(aidLinePoints()[64u], (Vec3<float>{0, 2, 0}));
  EXPECT_EQ(aidLineIndex().count, 65);
  EXPECT_EQ(g_arrowHolder->children.value[1u].get(), g_directionArrow.get());
  // Child 1 is the arrow, so the markers are looked up from child 2 on.
  const std::vector<Transform*> markers = markersOf(*g_arrowHolder, 2);
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_EQ(markers[1]->translation.value, (Vec3<float>{0.5f, 1, 0}));
  EXPECT_EQ(ballOf(markers[1]), g_redBall.get());
  EXPECT_EQ(ballOf(markers[2]), g_greenBall.get());
  // Scale 0.5 is 1 / viewScale, which cancels the view's factor of 2 and keeps markers and arrow
  // the same size on the screen.
  EXPECT_EQ(markers[0]->scale.value, (Vec3<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(g_directionArrow->translation.value, (Vec3<float>{0.5f, 1, 0}));
  EXPECT_EQ(g_directionArrow->rotation.value, (Rotation{0, 0, 1, kQuarter + 0.3f}));
  EXPECT_EQ(g_directionArrow->scale.value, (Vec3<float>{0.5f, 0.5f, 0.5f}));

  // The markers of the last refresh are reused; a shorter curve drops the surplus.
  Transform* first = markers[0];
  // Three tangents stay for two points: surplus tangents are accepted, and the selected index 1 is
  // still in range.
  scale->point.set({{0, 0}, {0, 1}});
  refreshSelectedVisualAid();
  ASSERT_EQ(markersOf(*g_arrowHolder, 2).size(), 2u);
  // The pointers are compared, so an equal but newly made marker would fail.
  EXPECT_EQ(markersOf(*g_arrowHolder, 2)[0], first);
}

TEST_F(CoordinateEffectAids, AnEffectWithoutPointsKeepsThePreviousAidAndBadSelectionsThrow) {
  // The cage holder stands in as the previous aid, so any assignment to the shown aid becomes
  // visible.
  g_shownAid = g_cageHolder.get();
  Ptr<ECTwist> twist = new ECTwist;
  showSelected(*twist);
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
  Ptr<ECScale> scale = threePointScale();
  // One tangent for three points leaves the selected point 1 without one; the throw has to come
  // before the shown aid is replaced.
  scale->tangent.value.resize(1);
  EXPECT_ANY_THROW(scale->showAid());
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
}

// The lathe curves are drawn in their part's frame; the bend in its own.
TEST_F(CoordinateEffectAids, LatheCurvesHaveNoFrameAndTheBendKeepsItsLocation) {
  Ptr<ECLathe> lathe = new ECLathe;
  lathe->tangent.value = M_<float>{kQuarter, kQuarter};
  lathe->point.set({{1, 0}, {1, 1}});
  (*lathe->fieldInts())[0u] = 0;
  // A stale offset from an earlier aid: the lathe has to reset it to zero, not merely leave it
  // alone.
  g_arrowHolder->translation.value = {5, 5, 5};
  showSelected(*lathe);
  EXPECT_EQ(g_arrowHolder->translation.value, (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(aidLinePoints().count, 33);

  Ptr<ECBend> bend = new ECBend;
  bend->location.set({0, 4, 0});
  bend->tangent.value = M_<float>{kQuarter, kQuarter};
  bend->yAngle.value = M_<float>{0};
  bend->point.set({{0, 0}, {0, 1}});
  showSelected(*bend);
  EXPECT_EQ(g_arrowHolder->translation.value, (Vec3<float>{0, 4, 0}));
  // Samples are even in angle, not in length: number 16 of 32 is at 45 degrees, so y is sin(45°) =
  // 0.7071 instead of 0.5, and x stays 0 on the straight chord.
  expectNear(aidLinePoints()[16u], {0, 0.7071068f, 0});
}

// A chord straight ahead of its start with b its length: a quarter ellipse; beyond b the angle stays
// a quarter turn; a negative a bends to the other side.
TEST(BendPath, AnArcFollowsItsStartDirectionAndItsSemiAxes) {
  Vec3<float> out[32];
  sampleBendArc(0, 0, kQuarter, 0, 2, 1, 2, out);
  EXPECT_EQ(out[0], (Vec3<float>{0, 0, 0}));
  expectNear(out[16], {std::cos(kQuarter / 2) - 1, 2 * std::sin(kQuarter / 2), 0});
  // The last of the 32 samples is at 31/32 of the turn; an arc leaves out its own end, which the
  // next piece or the path's closing point supplies.
  expectNear(out[31], {std::cos(31 * kQuarter / 32) - 1, 2 * std::sin(31 * kQuarter / 32), 0});
  Vec3<float> far[32];
  sampleBendArc(0, 0, kQuarter, 0, 5, 1, 2, far);
  expectNear(far[16], out[16]);
  Vec3<float> other[32];
  sampleBendArc(0, 0, kQuarter, 0, 2, -1, 2, other);
  EXPECT_NEAR(other[16].x, -out[16].x, 1e-6f);
  // Heading along +x from (1, 1): the start direction becomes the local y axis.
  sampleBendArc(1, 1, 0, 3, 1, 1, 2, out);
  // Local y maps to +x and local x to -y: at 45 degrees the local point (-0.293, 1.414) lands on
  // (2.414, 1.293).
  expectNear(out[16], {1 + 2 * std::sin(kQuarter / 2), 1 - (std::cos(kQuarter / 2) - 1), 0});
}

TEST(BendPath, APathHas32SamplesAPieceAndEndsOnItsLastPoint) {
  Ptr<ECScale> one = new ECScale;
  one->tangent.value = M_<float>{0};
  one->point.set({{0.5f, 0.25f}});
  M_<Vec3<float>> path;
  sampleBendPath(*one, path);
  EXPECT_EQ(path, (M_<Vec3<float>>{{0.5f, 0.25f, 0}}));
  Ptr<ECScale> three = threePointScale();
  // The path still holds the single sample from before; the count of 65 shows that it is refilled,
  // not appended to.
  sampleBendPath(*three, path);
  ASSERT_EQ(path.count, 65);
  EXPECT_EQ(path[0u], (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(path[64u], (Vec3<float>{0, 2, 0}));
  Ptr<ECScale> none = new ECScale;
  // Sampling throws without points, whereas showing such an effect quietly keeps the previous aid.
  EXPECT_ANY_THROW(sampleBendPath(*none, path));
}

// The tube part's vertices: their mean x and their extent along y.
struct TubeShape {
  // The bounds start inverted, so the first vertex replaces both; with no vertices they stay that
  // way.
  float meanX = 0, low = 1e9f, high = -1e9f;
};
TubeShape tubeShape() {
  TubeShape shape;
  const M_<Vec3<float>>& v = g_tubePart->coord.value;
  for (int i = 0; i < v.count; ++i) {
    shape.meanX += v.data[i].x / float(v.count);
    shape.low = std::min(shape.low, v.data[i].y);
    shape.high = std::max(shape.high, v.data[i].y);
  }
  return shape;
}

// The selection counts segments from 1: with 3, the tube takes the third distance, 3, and starts
// at the sum of those before it, 1 + 2 = 3 along y. The curve and yAngle lists are taken over
// whole.
TEST_F(CoordinateEffectAids, ABendShowsItsSelectedSegmentAsATubeOfConstantScreenWidth) {
  Ptr<CCBend> bend = new CCBend;
  bend->location.set({0, 0, 1});
  bend->distance.value = M_<float>{1, 2, 3};
  bend->curve.value = M_<float>{0, 0.1f, 0.2f, 0.3f};
  bend->yAngle.value = M_<float>{0.5f, 0, 0};
  (*bend->fieldInts())[0u] = 3;
  currentScene->viewScale = {2, 2, 2};
  showSelected(*bend);
  ASSERT_EQ(g_shownAid, g_tubeModel.get());
  EXPECT_EQ(g_tubeLathe->distance.value, (M_<float>{3}));
  EXPECT_EQ(g_tubeTransformA->translation.value, (Vec3<float>{0, 3, 0}));
  EXPECT_EQ(g_tubeBend->yAngle.value, (M_<float>{0.5f, 0, 0}));
  EXPECT_EQ(g_tubeBend->curve.value, bend->curve.value);
  // The radius is 0.025 / viewScale: 0.0125 at scale 2 and 0.05 at scale 0.5.
  EXPECT_FLOAT_EQ(g_tubeLathe->baseRad.value, 0.0125f);
  EXPECT_EQ(g_tubeTransformB->translation.value, (Vec3<float>{0, 0, 1}));
  EXPECT_GT(g_tubePart->coord.value.count, 0);

  currentScene->viewScale = {0.5f, 0.5f, 0.5f};
  // Selections 0 and 1 both show the first segment, of length 1 with nothing before it.
  for (int selected : {0, 1}) {
    (*bend->fieldInts())[0u] = selected;
    refreshSelectedVisualAid();
    EXPECT_EQ(g_tubeLathe->distance.value, (M_<float>{1})) << selected;
    EXPECT_EQ(g_tubeTransformA->translation.value, (Vec3<float>{0, 0, 0})) << selected;
    EXPECT_FLOAT_EQ(g_tubeLathe->baseRad.value, 0.05f);
  }
  (*bend->fieldInts())[0u] = 4;
  // Selection 4 is past the three segments.
  EXPECT_ANY_THROW(bend->showAid());
  g_shownAid = g_cageHolder.get();
  // The selection is still 4, yet nothing throws: an effect without distances returns before its
  // selection is checked.
  bend->distance.value.resize(0);
  bend->showAid();
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
}

// The CCScale's and CCTranslate's tubes stand baseRad along x from their location, with no turns.
TEST_F(CoordinateEffectAids, TheScaleAndTranslateTubesStandBaseRadAlongX) {
  Ptr<CCScale> scale = new CCScale;
  scale->baseRad.value = 1;
  scale->distance.value = M_<float>{0.5f};
  scale->curve.value = M_<float>{0, 0};
  // Two stale angles, as a bend shown earlier could leave; the scale must replace them with a
  // single zero.
  g_tubeBend->yAngle.value = M_<float>{7, 7};
  showSelected(*scale);
  ASSERT_EQ(g_shownAid, g_tubeModel.get());
  EXPECT_EQ(g_tubeTransformB->translation.value, (Vec3<float>{1, 0, 0}));
  EXPECT_EQ(g_tubeBend->yAngle.value, (M_<float>{0}));
  const TubeShape shape = tubeShape();
  // The vertices already include the placement, so their mean x is the tube's axis at baseRad 1
  // and their y extent is the segment's length 0.5.
  EXPECT_NEAR(shape.meanX, 1, 0.05f);
  EXPECT_NEAR(shape.high - shape.low, 0.5f, 0.05f);

  Ptr<CCTranslate> translate = new CCTranslate;
  translate->baseRad.value = 0.25f;
  translate->location.set({0, 1, 0});
  translate->distance.value = M_<float>{1};
  translate->curve.value = M_<float>{0, 0};
  showSelected(*translate);
  // baseRad is added to the location's x: (0, 1, 0) becomes (0.25, 1, 0).
  EXPECT_EQ(g_tubeTransformB->translation.value, (Vec3<float>{0.25f, 1, 0}));
}

}  // namespace
