// The tracks' aids: a NurbsTrack's sampled pieces with its key values back and their markers, and a
// NikInterpolator's chains by side.

#include "aids/curve_aids.h"
#include "anim/nik_interpolator.h"
#include "anim/path_tracks.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

using TrackAids = GizmoAidFixture;

// Two curved pieces of three values sharing value 2.
Ptr<NurbsTrack> twoPieceTrack() {
  // Neighbouring pieces share an end value, so dim {3, 3} needs 3 + 3 - 1 = 5 key values. Slot 1
  // of fieldInts is the selected value, 3, whose marker is expected red.
  Ptr<NurbsTrack> track = new NurbsTrack;
  track->key.value = M_<float>{0, 0.5f, 1};
  track->keyValue.value = M_<Vec3<float>>{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, -1, 0}, {4, 0, 1}};
  track->dim.value = M_<int>{3, 3};
  track->update();
  (*track->fieldInts())[1u] = 3;
  return track;
}

TEST_F(TrackAids, ATrackDrawsAThousandSamplesAPieceAndItsValuesBackWithMarkers) {
  currentScene->viewScale = {2, 2, 2};
  Ptr<NurbsTrack> track = twoPieceTrack();
  showSelected(*track);
  ASSERT_EQ(g_shownAid, g_aidLineHolder.get());
  const M_<Vec3<float>>& points = aidLinePoints();
  // Two pieces of 1000 samples come first, then the five key values.
  ASSERT_EQ(points.count, 2000 + 5);
  EXPECT_EQ(points[0u], (Vec3<float>{0, 0, 0}));
  // Each piece is sampled at both of its ends, so sample 999 is exactly the shared value 2.
  EXPECT_EQ(points[999u], (Vec3<float>{2, 0, 0}));
  EXPECT_EQ(points[1999u], (Vec3<float>{4, 0, 1}));
  // Half way along the first piece the values weigh 1/4, 1/2 and 1/4: x = 0.5 * 1 + 0.25 * 2 = 1
  // and y = 0.5 * 1 = 0.5. Sample 500 of 0 to 999 is slightly past the middle, hence the
  // tolerance.
  EXPECT_NEAR(points[500u].x, 1, 0.01f);
  EXPECT_NEAR(points[500u].y, 0.5f, 0.01f);
  // The values run from last to first, so the line goes on from the curve's end at value 4 and
  // returns to the start. One -1 after the 2005 indices ends the whole run.
  EXPECT_EQ(points[2000u], (Vec3<float>{4, 0, 1}));
  EXPECT_EQ(points[2004u], (Vec3<float>{0, 0, 0}));
  ASSERT_EQ(aidLineIndex().count, 2006);
  EXPECT_EQ(aidLineIndex()[2005u], -1);
  const std::vector<Transform*> markers = markersOf(*g_aidLineHolder);
  ASSERT_EQ(markers.size(), 5u);
  EXPECT_EQ(markers[3]->translation.value, (Vec3<float>{3, -1, 0}));
  for (size_t j = 0; j < 5; ++j) EXPECT_EQ(ballOf(markers[j]), j == 3 ? g_redBall.get() : g_greenBall.get());
  EXPECT_EQ(markers[0]->scale.value, (Vec3<float>{0.5f, 0.5f, 0.5f}));
}

TEST_F(TrackAids, ADimRetypedToTheSameLengthDrawsTheNewPieces) {
  Ptr<NurbsTrack> track = twoPieceTrack();
  showSelected(*track);
  // The list still has two entries and update() is not called again, so the refresh itself must
  // pick up the new pieces; comparing lengths alone would miss the change. The total still fits: 4
  // + 2 - 1 = 5 values.
  track->dim.value = M_<int>{4, 2};  // a curve of values 0..3, then the line from 3 to 4
  refreshSelectedVisualAid();
  const M_<Vec3<float>>& points = aidLinePoints();
  // The curve gives 1000 samples, the straight piece only its two ends, and the five values
  // follow.
  ASSERT_EQ(points.count, 1000 + 2 + 5);
  EXPECT_NEAR(points[499u].x, 1.5f, 0.01f);  // the middle knot's point: half way from value 1 to 2
  EXPECT_NEAR(points[499u].y, 0.5f, 0.01f);
  EXPECT_EQ(points[999u], (Vec3<float>{3, -1, 0}));
  EXPECT_EQ(points[1001u], (Vec3<float>{4, 0, 1}));
}

TEST_F(TrackAids, StraightPiecesDrawTheirEndsAndShortSelectionsOrEmptyTracksShowNothing) {
  Ptr<NurbsTrack> track = twoPieceTrack();
  track->keyValue.value.resize(2);
  track->dim.value = M_<int>{2};
  track->update();
  showSelected(*track);
  // Two ends of the straight piece, then the two values back.
  EXPECT_EQ(aidLinePoints().count, 2 + 2);
  (*track->fieldInts()).resize(1);
  // The selected value is read from slot 1, which a list of one entry lacks.
  EXPECT_ANY_THROW(refreshSelectedVisualAid());
  (*track->fieldInts()).resize(3);
  track->keyValue.value.resize(0);
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, nullptr);
}

class NikAids : public GizmoAidFixture {
 protected:
  // Four pairs at one key: the long chain along x, the short one above it.
  Ptr<NikInterpolator> boundTrack() {
    // One key with four pairs of a long and a short value makes 8 key values. The seven knots are
    // the 4 points plus 3, for a quadratic curve. Selected value 5 belongs to pair 5 / 2 = 2,
    // whose marker turns red.
    Ptr<NikInterpolator> track = new NikInterpolator;
    track->model = model.get();
    track->key.value = M_<float>{0};
    track->keyValue.value.resize(8);
    for (int k = 0; k < 4; ++k) {
      track->longPolygon.append({float(k), 0, 0});
      track->shortPolygon.append({float(k), 1, 0});
      track->workingPolygon.append({float(k), 0.5f, 0});
    }
    track->weight.value = M_<float>{1, 1, 1, 1};
    track->knot.value = M_<float>{0, 0, 0, 1, 2, 2, 2};
    (*track->fieldInts())[1u] = 5;
    return track;
  }
};

TEST_F(NikAids, EveryChainIsACurveOf301PointsAndTheGrabbedPairIsRed) {
  Ptr<NikInterpolator> track = boundTrack();
  track->calcLongOnly.value = false;
  showSelected(*track);
  ASSERT_EQ(g_shownAid, g_aidLineHolder.get());
  const M_<Vec3<float>>& points = aidLinePoints();
  // The grabbed side's four polygon points come first, then the long, short and working curves,
  // starting at points 4, 305 and 606. Each run has its own -1 in the index list: 4 + 1 entries,
  // then 301 + 1 per curve.
  ASSERT_EQ(points.count, 4 + 3 * 301);
  EXPECT_EQ(aidLineIndex().count, 5 + 3 * 302);
  EXPECT_EQ(points[4u], (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(points[4u + 300u], (Vec3<float>{3, 0, 0}));
  EXPECT_EQ(points[4u + 301u], (Vec3<float>{0, 1, 0}));
  // Point 150 is the middle of the working curve's 301, at knot 1, half way between its points 1
  // and 2.
  EXPECT_NEAR(points[4u + 602u + 150u].x, 1.5f, 0.05f);
  EXPECT_NEAR(points[4u + 602u + 150u].y, 0.5f, 1e-5f);
  const std::vector<Transform*> markers = markersOf(*g_aidLineHolder);
  ASSERT_EQ(markers.size(), 4u);
  for (size_t j = 0; j < 4; ++j) EXPECT_EQ(ballOf(markers[j]), j == 2 ? g_redBall.get() : g_greenBall.get());
}

TEST_F(NikAids, TheLongOnlyFitShowsTheDerivedCurveAndTheGrabbedSidesPolygon) {
  Ptr<NikInterpolator> track = boundTrack();
  track->calcLongOnly.value = true;
  showSelected(*track);
  EXPECT_EQ(aidLinePoints().count, 4 + 301);
  EXPECT_EQ(aidLinePoints()[0u], (Vec3<float>{0, 0, 0}));
  // Grabbing the short side swaps the leading polygon to the short points, at y = 1, and adds a
  // second curve.
  track->selectShortFlag = 1;
  refreshSelectedVisualAid();
  EXPECT_EQ(aidLinePoints().count, 4 + 2 * 301);
  EXPECT_EQ(aidLinePoints()[0u], (Vec3<float>{0, 1, 0}));

  // A track without a model returns early and leaves whatever aid is on screen, unlike an empty
  // NurbsTrack, which clears it.
  track->model = nullptr;
  g_shownAid = g_cageHolder.get();
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
}

TEST_F(NikAids, TwoPointChainsAreStraightSegments) {
  Ptr<NikInterpolator> track = boundTrack();
  for (M_<Vec3<float>>* chain : {&track->longPolygon, &track->shortPolygon, &track->workingPolygon})
    chain->resize(2);
  track->knot.value = M_<float>{0, 0, 0, 1, 1, 1};
  showSelected(*track);
  EXPECT_EQ(aidLinePoints().count, 2 + 3 * 2);
  // After the 2 polygon points and two segments of 2 points, the working segment is points 6 and
  // 7.
  EXPECT_EQ(aidLinePoints()[7u], (Vec3<float>{1, 0.5f, 0}));
}

}  // namespace
