/*
 * Checks the patch samplers against surfaces whose points and normals are known in closed form: a
 * bilinear patch, a quarter cylinder, a sphere octant and flat grids. The fixtures fill the lists
 * inherited from TestPatch, then bring the derived data up to date with weightPoints and
 * regeneratePatchNet before anything is sampled. A list is sampled in place: an entry goes in with
 * u and v in x and y and comes out as the surface point, while a skipped entry keeps its input,
 * which is how the tests recognise it. The later tests damage or falsify parts of a net to show
 * which data a sampler reads, and the ring tests write rows of points around a path on one patch
 * into another.
 */
#include "nurbs/patch_sampling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nurbs/point_math.h"
#include "test_patch.h"

namespace {

using V3 = Vec3<float>;

// The cosine of 45 degrees: as the middle weight between two end weights of 1 it makes a rational
// quadratic an exact quarter circle.
const float kHalfRoot2 = 0.70710678f;

// The tolerance is absolute and holds for each coordinate separately.
void expectNear(const V3& p, const V3& e, float tolerance = 1e-5f) {
  EXPECT_NEAR(p.x, e.x, tolerance);
  EXPECT_NEAR(p.y, e.y, tolerance);
  EXPECT_NEAR(p.z, e.z, tolerance);
}

// A bilinear patch over the corners (0,0,0), (2,0,1), (0,3,2), (2,3,7).
struct Bilinear : TestPatch {
  Bilinear() {
    dim = {2, 2};
    order = {2, 2};
    // Points run along u first, so the second corner is (u, v) = (1, 0) and the third is (0, 1). A
    // flat parallelogram would end at (2,3,3); the 7 twists the patch, so its normal changes from
    // place to place.
    const V3 corners[] = {{0, 0, 0}, {2, 0, 1}, {0, 3, 2}, {2, 3, 7}};
    for (const V3& c : corners) designPoints.append(c), weights.append(1.0f);
    makeBezierKnots(uKnot, 2);
    makeBezierKnots(vKnot, 2);
    // Both calls work through net on the lists filled above, so they come after the points,
    // weights and knots.
    weightPoints(net);
    regeneratePatchNet(net);
  }
  // The four corner weights sum to 1. At (0.5, 0.5) each is 0.25, which gives the mean of the
  // corners, (1, 1.5, 2.5).
  V3 closedForm(float u, float v) const {
    const V3 corners[] = {{0, 0, 0}, {2, 0, 1}, {0, 3, 2}, {2, 3, 7}};
    return plus(plus(scaled(corners[0], (1 - u) * (1 - v)), scaled(corners[1], u * (1 - v))),
                plus(scaled(corners[2], (1 - u) * v), scaled(corners[3], u * v)));
  }
  // dS/du x dS/dv, normalised.
  V3 normalClosedForm(float u, float v) const {
    // The u tangent blends the edge at v = 0, (2,0,1), with the edge at v = 1, (2,0,5). The v
    // tangent does the same with (0,3,2) and (0,3,6). At (0, 0) their cross product is (-3,-4,6)
    // before it is normalised.
    const V3 su = plus(scaled(V3{2, 0, 1}, 1 - v), scaled(minus(V3{2, 3, 7}, V3{0, 3, 2}), v));
    const V3 sv = plus(scaled(V3{0, 3, 2}, 1 - u), scaled(minus(V3{2, 3, 7}, V3{2, 0, 1}), u));
    V3 n;
    V3::normalize(n, cross(su, sv));
    return n;
  }
};

// A quarter cylinder of radius 1: a rational quadratic quarter circle in u, a line along z in v.
struct QuarterCylinder : TestPatch {
  QuarterCylinder() {
    dim = {3, 2};
    order = {3, 2};
    const V3 design[] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
    // i % 3 == 1 picks the middle column of both rows. At u = 0.5 the basis is 0.25, 0.5, 0.25, so
    // x is (0.25 + 0.5 * 0.7071) / (0.5 + 0.5 * 0.7071) = 0.6036 / 0.8536 = 0.7071. y comes out
    // the same, and the radius is 1. With equal weights the curve would be a parabola.
    for (int i = 0; i < 6; ++i)
      designPoints.append(design[i]), weights.append(i % 3 == 1 ? kHalfRoot2 : 1.0f);
    makeBezierKnots(uKnot, 3);
    makeBezierKnots(vKnot, 2);
    weightPoints(net);
    regeneratePatchNet(net);
  }
};

// An eighth of the unit sphere: a rational quarter circle (the meridian, from the equator up to
// the pole) swept by a rational quarter circle about z. The last row collapses onto the pole.
struct SphereOctant : TestPatch {
  SphereOctant() {
    dim = {3, 3};
    order = {3, 3};
    // Read in pairs, these are the meridian's control points (1,0), (1,1), (0,1). The last radius
    // of 0 puts three design points on (0,0,1), so the u tangent vanishes along v = 1 and a plain
    // cross product of tangents gives no normal there.
    const float radius[] = {1, 1, 0}, height[] = {0, 1, 1};
    const Vec2<float> around[] = {{1, 0}, {1, 1}, {0, 1}};
    const float w[] = {1, kHalfRoot2, 1};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        designPoints.append(V3{radius[r] * around[c].x, radius[r] * around[c].y, height[r]});
        // The product of the two curves' weights keeps both directions circular: 1 at the corners,
        // 0.7071 at the edge middles and 0.5 in the centre.
        weights.append(w[r] * w[c]);
      }
    makeBezierKnots(uKnot, 3);
    makeBezierKnots(vKnot, 3);
    weightPoints(net);
    regeneratePatchNet(net);
  }
};

// A bicubic rational patch of three spans each way with uneven weights, sampled on a grid.
struct WavyBicubic : TestPatch {
  WavyBicubic() {
    makeGrid(7, 7, [](int c, int r) { return std::sin(0.7f * c) * std::cos(0.5f * r); });
    order = {4, 4};
    // With 7 columns the cycle 1, 1.25, 1.5 shifts by one from row to row: row 1 starts at i = 7
    // with 1.25. The weights therefore vary in both directions. makeGrid weighted the points with
    // 1, so weightPoints has to run again below.
    for (int i = 0; i < weights.count; ++i) weights[unsigned(i)] = 1.0f + 0.25f * float(i % 3);
    makeCubicBezierSplineKnots(uKnot, 7);
    makeCubicBezierSplineKnots(vKnot, 7);
    weightPoints(net);
    regeneratePatchNet(net);
  }
};

M_<V3> uvList(std::initializer_list<V3> entries) {
  M_<V3> list;
  for (const V3& e : entries) list.append(e);
  return list;
}

TEST(PatchSampling, BilinearPatchPointsAndNormalsMatchTheClosedForm) {
  Bilinear patch;
  ASSERT_EQ(patch.fault, SplineFault::none);
  for (float u : {0.0f, 0.3f, 0.5f, 1.0f})
    for (float v : {0.0f, 0.25f, 0.9f, 1.0f}) {
      // The 42 must not show in the result: the sampled z has to replace it.
      M_<V3> list = uvList({{u, v, 42}});
      const SampleReport report = evaluateUVList(patch.net, list, 0);
      EXPECT_EQ(report.refusal, SplineFault::none);
      expectNear(list[0u], patch.closedForm(u, v));
      expectNear(normalAtUV(patch.net, u, v), patch.normalClosedForm(u, v), 2e-3f);
    }
}

TEST(PatchSampling, CylinderPointsKeepTheRadiusAndNormalsPointOutward) {
  QuarterCylinder patch;
  for (float u : {0.0f, 0.2f, 0.6f, 1.0f})
    for (float v : {0.0f, 0.5f, 1.0f}) {
      M_<V3> points = uvList({{u, v, 0}});
      M_<V3> normals;
      evaluateUVListWithNormals(patch.net, points, normals, 0, nullptr);
      const V3 p = points[0u];
      EXPECT_NEAR(std::hypot(p.x, p.y), 1.0f, 2e-6f);
      EXPECT_NEAR(p.z, 2 * v, 1e-6f);
      // On a cylinder of radius 1 about z, the outward unit normal is the point itself without its
      // z. The sign is that of dS/du x dS/dv: at u = 0 the tangents run along +y and +z, and y x z
      // = +x.
      expectNear(normals[0u], V3{p.x, p.y, 0}, 2e-3f);
    }
}

TEST(PatchSampling, SphereNormalsAreRadialAndThePoleKeepsItsNormal) {
  SphereOctant patch;
  ASSERT_EQ(patch.fault, SplineFault::none);
  M_<V3> points;
  // The row r = 10 holds eleven entries with different u at v = 1, all of which must give the pole
  // and its normal.
  for (int r = 0; r <= 10; ++r)
    for (int c = 0; c <= 10; ++c) points.append(V3{0.1f * c, 0.1f * r, 0});
  M_<V3> normals;
  evaluateUVListWithNormals(patch.net, points, normals, 0, nullptr);
  for (int i = 0; i < points.count; ++i) {
    const V3 p = points[unsigned(i)], n = normals[unsigned(i)];
    EXPECT_NEAR(p.length(), 1.0f, 2e-6f) << i;
    // Within a hundredth of a degree of the radius everywhere, the pole included.
    EXPECT_LT(cross(n, scaled(p, 1 / p.length())).length(), 1.7e-4f) << i;
    // The cross product above is also small for an inward or a zero normal; a positive dot product
    // rules out both.
    EXPECT_GT(n.x * p.x + n.y * p.y + n.z * p.z, 0) << i;
  }
}

TEST(PatchSampling, NormalsMatchThePlaneAndThePointsAreTheKernelsBitForBit) {
  TestPatch flat;
  flat.makeGrid(5, 5);
  makeQuadraticBezierSplineKnots(flat.uKnot, 5);
  makeQuadraticBezierSplineKnots(flat.vKnot, 5);
  regeneratePatchNet(flat.net);
  WavyBicubic wavy;
  // The cast gives both elements the type TestPatch*, without which the braced list has no single
  // element type to deduce.
  for (TestPatch* patch : {&flat, static_cast<TestPatch*>(&wavy)}) {
    ASSERT_EQ(patch->fault, SplineFault::none);
    M_<V3> points, kernelPoints;
    for (int r = 0; r <= 20; ++r)
      for (int c = 0; c <= 20; ++c) points.append(V3{c / 20.0f, r / 20.0f, 0});
    points.append(V3{1.25f, 0.5f, 0});  // wraps
    // Both samplers overwrite their list, so the second needs its own copy of the uv entries,
    // taken before the first call.
    kernelPoints = points;
    M_<V3> normals;
    evaluateUVListWithNormals(patch->net, points, normals, 0, nullptr);
    evaluateUVList(patch->net, kernelPoints, 0);
    for (int i = 0; i < points.count; ++i) EXPECT_EQ(points[unsigned(i)], kernelPoints[unsigned(i)]) << i;
    if (patch == &flat)
      for (int i = 0; i < normals.count; ++i) expectNear(normals[unsigned(i)], V3{0, 0, 1}, 1e-6f);
  }
}

TEST(PatchSampling, WrapOnceAndSkipOutsideTheDomain) {
  Bilinear patch;
  M_<V3> list =
      uvList({{1.3f, 0.5f, 0}, {2.5f, 0.5f, 0}, {0.5f, 1.2f, 0}, {-0.1f, 0.5f, 0}, {0.2f, 0.2f, 0}});
  // Sampling starts at index 1, so the first entry stays as it is although its u could be wrapped.
  evaluateUVList(patch.net, list, 1);
  EXPECT_EQ(list[0u], (V3{1.3f, 0.5f, 0}));  // before `first`
  EXPECT_EQ(list[1u], (V3{2.5f, 0.5f, 0}));  // one wrap only: 1.5 lies outside
  // Past 1, v is not wrapped as u is; the entry is skipped.
  EXPECT_EQ(list[2u], (V3{0.5f, 1.2f, 0}));
  // A u below 0 is skipped too, not wrapped up to 0.9.
  EXPECT_EQ(list[3u], (V3{-0.1f, 0.5f, 0}));
  expectNear(list[4u], patch.closedForm(0.2f, 0.2f));
  // The same entry as before, now at or above `first`: 1.3 wraps to 0.3.
  list = uvList({{1.3f, 0.5f, 0}});
  evaluateUVList(patch.net, list, 0);
  expectNear(list[0u], patch.closedForm(0.3f, 0.5f));
  // Outside the domain the answer is the fixed normal (0,0,1), which this twisted patch does not
  // have at that height of v.
  EXPECT_EQ(normalAtUV(patch.net, -0.1f, 0.5f), (V3{0, 0, 1}));
}

// Long lists are sampled in batches: each entry from `first` up, inside the domain, on its borders,
// wrapped or outside, gets the point and normal it gets sampled alone; the entries below `first`
// keep theirs.
TEST(PatchSampling, EachEntryOfALongListIsSampledAsItIsAlone) {
  WavyBicubic patch;
  M_<V3> list;
  // 13 and 11 have no common factor, so the first 143 entries are distinct pairs. They include u =
  // 1, v = 1 and, at i = 142, the corner (1, 1). The z of 7 marks entries that were not sampled.
  for (int i = 0; i < 150; ++i) list.append(V3{float(i % 13) / 12, float(i % 11) / 10, 7});
  list.append(V3{1.4f, 0.5f, 7});
  list.append(V3{0.5f, 1.2f, 7});
  // The list is overwritten by the call, so the inputs are kept for sampling them one by one
  // below.
  const M_<V3> uv = list;
  M_<V3> normals;
  constexpr int kFirst = 3;
  evaluateUVListWithNormals(patch.net, list, normals, kFirst, nullptr);
  for (int i = 0; i < list.count; ++i) {
    M_<V3> alone = {uv[unsigned(i)]}, aloneNormal;
    if (i < kFirst) {
      EXPECT_EQ(list[unsigned(i)], alone[0u]) << i;
      continue;
    }
    evaluateUVListWithNormals(patch.net, alone, aloneNormal, 0, nullptr);
    EXPECT_EQ(list[unsigned(i)], alone[0u]) << i;
    EXPECT_EQ(normals[unsigned(i)], aloneNormal[0u]) << i;
  }
}

TEST(PatchSampling, BordersUseTheLastColumnAndRowCurves) {
  Bilinear patch;
  // A cache that no longer matches the points shows which rule evaluated a position.
  patch.lastColumnPoints[0u] = {10, 0, 0};
  // The cache holds one point per row. The real last column is (2,0,1), (2,3,7), so an x of 10 can
  // come only from here.
  patch.lastColumnPoints[1u] = {10, 4, 0};
  M_<V3> list = uvList({{1, 0.5f, 0}, {1, 1, 0}, {0.5f, 1, 0}});
  evaluateUVList(patch.net, list, 0);
  // Halfway between the two cached points; the current points would give (2, 1.5, 4).
  expectNear(list[0u], V3{10, 2, 0});
  expectNear(list[1u], V3{10, 4, 0});  // (1, 1) takes the column rule
  // On the last row with u below 1 the false column has no effect: the result is (1, 3, 4.5), from
  // the real points.
  expectNear(list[2u], patch.closedForm(0.5f, 1));

  // generate takes its own copy of the last column from the current points.
  list = uvList({{1, 0.5f, 0}});
  generateUVList(patch.net, list, 0, nullptr);
  expectNear(list[0u], patch.closedForm(1, 0.5f));
}

TEST(PatchSampling, NormalAtTheFarCornerKeepsItsOrientation) {
  TestPatch flat;
  flat.makeGrid(3, 3);
  makeQuadraticBezierSplineKnots(flat.uKnot, 3);
  makeQuadraticBezierSplineKnots(flat.vKnot, 3);
  regeneratePatchNet(flat.net);
  // The inner position is the reference for the three border positions: both parameters at 1, then
  // one at a time. If just one tangent were taken backwards at a border, the cross product would
  // flip to (0,0,-1).
  expectNear(normalAtUV(flat.net, 0.5f, 0.5f), V3{0, 0, 1});
  expectNear(normalAtUV(flat.net, 1, 1), V3{0, 0, 1});
  expectNear(normalAtUV(flat.net, 1, 0.3f), V3{0, 0, 1});
  expectNear(normalAtUV(flat.net, 0.3f, 1), V3{0, 0, 1});
}

TEST(PatchSampling, TransformsMoveThePointsButNeverTheNormals) {
  QuarterCylinder patch;
  Matrix shift;  // identity, then a translation and a scale of x by 2
  shift.m[0] = 2;
  shift.m[12] = 1, shift.m[13] = 2, shift.m[14] = 3;
  M_<V3> points = uvList({{0, 0, 0}, {1, 1, 0}});
  M_<V3> normals;
  evaluateUVListWithNormals(patch.net, points, normals, 0, &shift);
  // The patch point (1,0,0) becomes (2 * 1 + 1, 0 + 2, 0 + 3). The other corner, (0,1,2), becomes
  // (1, 3, 5).
  expectNear(points[0u], V3{3, 2, 3});
  expectNear(points[1u], V3{1, 3, 5});
  // Had the normal been moved like a point, it would read (3,2,3).
  expectNear(normals[0u], V3{1, 0, 0}, 2e-3f);
  expectNear(normals[1u], V3{0, 1, 0}, 2e-3f);

  M_<V3> list = uvList({{0, 0, 0}});
  generateUVList(patch.net, list, 0, &shift);
  expectNear(list[0u], V3{3, 2, 3});
}

TEST(PatchSampling, RefusedNetsAreLeftAloneAndReported) {
  // Each case spoils one thing in an otherwise valid net and names the fault expected for it. A
  // Bilinear has four points and four knots each way, so a size of 3 is one short; its last column
  // has two entries, so 1 is too few. The lambdas capture nothing, which lets them convert to the
  // plain function pointer.
  struct Case {
    const char* name;
    void (*spoil)(TestPatch&);
    SplineFault refusal;
  } cases[] = {
      {"degree past the knots", [](TestPatch& p) { p.uDegree = 7; }, SplineFault::orderAbovePoints},
      {"degree past the scratch arrays", [](TestPatch& p) { p.vDegree = 20; }, SplineFault::orderOutOfRange},
      {"short knots", [](TestPatch& p) { p.uKnot.resize(3); }, SplineFault::tooFewKnots},
      {"zero weight", [](TestPatch& p) { p.weights[1u] = 0; }, SplineFault::weightNotPositive},
      {"missing points", [](TestPatch& p) { p.points.resize(3); }, SplineFault::pointCountMismatch},
      {"stale cache", [](TestPatch& p) { p.lastColumnPoints.resize(1); }, SplineFault::pointCountMismatch},
  };
  for (const Case& c : cases) {
    // A fresh patch per case keeps one case's damage from hiding the next one's.
    Bilinear patch;
    c.spoil(patch);
    M_<V3> points = uvList({{0.5f, 0.5f, 0}});
    M_<V3> normals;
    EXPECT_EQ(evaluateUVList(patch.net, points, 0).refusal, c.refusal) << c.name;
    EXPECT_EQ(generateUVList(patch.net, points, 0, nullptr).refusal, c.refusal) << c.name;
    EXPECT_EQ(evaluateUVListWithNormals(patch.net, points, normals, 0, nullptr).refusal, c.refusal) << c.name;
    EXPECT_EQ(points[0u], (V3{0.5f, 0.5f, 0})) << c.name;
    // normalAtUV returns no report, so a refusal shows as the default normal. The true normal here
    // runs along (-9,-8,6).
    EXPECT_EQ(normalAtUV(patch.net, 0.5f, 0.5f), (V3{0, 0, 1})) << c.name;
  }
}

TEST(PatchSampling, NonFiniteResultsAreSkippedAndCounted) {
  Bilinear patch;
  // This writes to the weighted list directly. weightPoints must not follow, because it would
  // rebuild the entry from the finite design point.
  patch.points[3u] = {INFINITY, 0, 0};
  regeneratePatchNet(patch.net);
  // Even where the infinite point's basis function is 0 the sum is not a number.
  M_<V3> points = uvList({{0.5f, 0.5f, 0}, {0, 0, 0}, {2, 2, 0}});
  M_<V3> normals;
  const SampleReport report = evaluateUVListWithNormals(patch.net, points, normals, 0, nullptr);
  // The first two entries count. At (0, 0) the last point contributes 0 times infinity, which is
  // not a number. The third entry is outside the domain in v and is skipped without being counted.
  EXPECT_EQ(report.notFinite, 2);
  EXPECT_EQ(points[0u], (V3{0.5f, 0.5f, 0}));
  EXPECT_EQ(normals[0u], (V3{0, 0, 0}));
  EXPECT_EQ(points[1u], (V3{0, 0, 0}));
  // The skipped entries still hold their uv, so the same list serves for this call and the next.
  EXPECT_EQ(evaluateUVList(patch.net, points, 0).notFinite, 2);
  EXPECT_EQ(generateUVList(patch.net, points, 0, nullptr).notFinite, 2);
}

}  // namespace

namespace {

// A curved surface, a path of uv positions on it, and a target grid of four rows of five points
// that receives the rings.
struct RingFixture {
  TestPatch surface, target;
  M_<Vec2<float>> path;
  RingFixture(int pathLength) {
    surface.makeGrid(3, 3, [](int c, int r) { return 0.5f * c * r; });
    makeQuadraticBezierSplineKnots(surface.uKnot, 3);
    makeQuadraticBezierSplineKnots(surface.vKnot, 3);
    regeneratePatchNet(surface.net);
    target.makeGrid(5, 4);
    // u climbs by 0.2 from 0.2 at a constant v of 0.3. With six entries, index 4 is at u = 1 and
    // index 5, at 1.2, lies past the border.
    for (int i = 0; i < pathLength; ++i) path.append({0.2f + 0.2f * i, 0.3f});
  }
  V3 surfacePoint(const Vec2<float>& uv) {
    M_<V3> list = uvList({{uv.x, uv.y, 0}});
    evaluateUVList(surface.net, list, 0);
    return list[0u];
  }
};

TEST(RingRows, ClosedRingsAroundThePathAndAPoleAtTheEnd) {
  RingFixture f(6);
  int next = 1;
  // `next` is the path index to read from and is moved on by one for each row written: rows 0 to 3
  // use entries 1 to 4, so it ends at 5.
  const SampleReport report = ringRowsOnSurface(f.surface.net, next, f.path, f.target.net);
  EXPECT_EQ(report.refusal, SplineFault::none);
  EXPECT_EQ(next, 5);
  for (int r = 0; r < 3; ++r) {
    const V3 centre = f.surfacePoint(f.path[unsigned(r + 1)]);
    for (int c = 0; c < 5; ++c) {
      const V3 p = f.target.design(r, c);
      // Each ring point lies 0.001 from the path point its row belongs to.
      EXPECT_NEAR(minus(p, centre).length(), 0.001f, 1e-6f) << r << "," << c;
      EXPECT_EQ(f.target.weighted(r, c), p);  // weight 1, weighted again
    }
    // The last column repeats the first to close the ring, so five columns give at most four
    // distinct points.
    expectNear(f.target.design(r, 4), f.target.design(r, 0), 1e-7f);
  }
  const V3 pole = f.surfacePoint(f.path[4u]);
  // The comparison is exact: the whole last row is the one sampled path point, not a very small
  // ring.
  for (int c = 0; c < 5; ++c) EXPECT_EQ(f.target.design(3, c), pole);
}

TEST(RingRows, AShortPathLeavesTheLaterRowsAlone) {
  RingFixture f(2);
  int next = 0;
  ringRowsOnSurface(f.surface.net, next, f.path, f.target.net);
  // Two entries serve two rows. Rows 2 and 3 still hold the (c, r, 0) points that makeGrid put
  // there.
  EXPECT_EQ(next, 2);
  EXPECT_EQ(f.target.design(2, 1), (V3{1, 2, 0}));
  EXPECT_EQ(f.target.design(3, 4), (V3{4, 3, 0}));
}

}  // namespace
