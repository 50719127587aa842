// FuseSurface: the pull step onto a flat patch, its handlers, the matches and the spread.

#include "nurbs/fuse_surface.h"

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/read_budget.h"
#include "model/stem.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "tests/core/vector_checks.h"

namespace {

using V3 = Vec3<float>;

// A flat 3 x 3 quadratic Bezier patch: the point at (u, v) is (4u, 4v, 0).
void makeFlat(NurbsPatch& patch) {
  // The grid points lie at 0, 2 and 4 along both axes. Even spacing makes the quadratic linear: at
  // u = 0.5, x is 0.25 * 0 + 0.5 * 2 + 0.25 * 4 = 2.
  patch.uJoinEnds.value = false;
  patch.showAll.value = true;
  patch.dim.value = {3, 3};
  // Emptied first, because the loop below appends and nine entries are wanted whatever the patch
  // held before.
  patch.designPoint.value.resize(0);
  patch.weight.value.resize(0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      patch.designPoint.value.append({2.0f * c, 2.0f * r, 0});
      patch.weight.value.append(1);
    }
  makeBezierKnots(patch.uKnot.value, 3);
  makeBezierKnots(patch.vKnot.value, 3);
  // Runs once points, weights and knots are in place, and before the patch is regenerated from
  // them.
  patch.weightPoints();
  patch.regenerate();
}

// Gives each test a fusion that pulls towards its own flat target, with a second flat patch as the
// source whose vertices are moved.
class FuseSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set-up runs before every test in the process, so the built-in types are registered only
    // while none are there.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    target = new NurbsPatch();
    source = new NurbsPatch();
    makeFlat(*target);
    makeFlat(*source);
    fusion = new FuseSurface();
    fusion->patch.value = target.get();
  }
  // One fused vertex at p, its poly-map point at uv, its height h; pulled in the patch mode.
  V3 pullOne(V3 p, Vec2<float> uv, float h) {
    // The base point, the height and the vertex are parallel lists matched by index, so each is
    // replaced by a list of one. Other settings on the fusion, such as bond and coordChange, carry
    // over between calls.
    fusion->baseCoord.value = M_<Vec2<float>>{uv};
    fusion->heights = M_<float>{h};
    M_<V3> points{p};
    fusion->fuseOntoPatch(*source, points);
    return points[0u];
  }

  Ptr<NurbsPatch> target, source;
  Ptr<FuseSurface> fusion;
};

TEST_F(FuseSurfaceTest, TheHeightAboveTheSeamDecidesHowFarTheVertexIsPulled) {
  struct Case {
    float height;
    V3 expected;
  };
  // vSpan 0.5: at the seam and at twice vSpan the vertex lands on the surface, at vSpan it stays.
  for (const Case& c : {Case{0, {2, 2, 0}}, Case{0.5f, {2, 2, 1}}, Case{1, {2, 2, 0}}, Case{0.25f, {2, 2, 0.5f}}}) {
    // The vertex starts 1 above the surface point (2, 2, 0). The share of that distance it keeps
    // is height / vSpan up to vSpan, so 0.25 / 0.5 leaves it at 0.5, and it falls back to none at
    // twice vSpan.
    SCOPED_TRACE(c.height);
    expectNear(pullOne({2, 2, 1}, {0.5f, 0.5f}, c.height), c.expected);
    EXPECT_EQ(fusion->baseCoord.value[0u], (Vec2<float>{0.5f, 0.5f})) << "every candidate lies farther";
  }
  // Height 0 would otherwise pull the vertex fully onto the surface, so staying put shows that
  // bond switches the step off.
  fusion->bond.value = false;
  expectNear(pullOne({2, 2, 1}, {0.5f, 0.5f}, 0), {2, 2, 1});
}

TEST_F(FuseSurfaceTest, ThePoint2DTakesTheFirstNearestCandidateAndTiesWithTheCurrentPointMove) {
  // A step of 0.001 in u moves the surface point by 4 * 0.001 = 0.004 in x, which puts the
  // candidate 0.501 right under the vertex at 2.004.
  fusion->coordChange.value = 0.001f;
  fusion->fieldInts()->data[0] = 0;  // the watched vertex
  pullOne({2.004f, 2, 0}, {0.5f, 0.5f}, 0);
  EXPECT_FLOAT_EQ(fusion->baseCoord.value[0u].x, 0.501f);
  EXPECT_FLOAT_EQ(fusion->baseCoord.value[0u].y, 0.5f);
  EXPECT_NEAR(fusion->diff.value, 0, 1e-4f) << "the watched vertex's best distance";
  // A value the search could not produce here, to show whether diff is written. The list has one
  // vertex, so watching index 1 must leave it alone.
  fusion->diff.value = 5;
  fusion->fieldInts()->data[0] = 1;
  pullOne({2.004f, 2, 0}, {0.5f, 0.5f}, 0);
  EXPECT_EQ(fusion->diff.value, 5) << "another vertex is watched";

  // At the corner (0, 0) the steps to -c in u and in v evaluate the corner itself (the parameters
  // are held at the knot range's start): both as near as the current point, the first is taken,
  // and it moves.
  pullOne({-1, -1, 0}, {0, 0}, 0.5f);
  // The stored coordinate may leave the knot range: only the evaluation is held to the start, not
  // the base point itself.
  EXPECT_EQ(fusion->baseCoord.value[0u], (Vec2<float>{-0.001f, 0}));
}

// The base list holds numOf groups of qty points, and the handlers keep its length at the product.
// Assigning through set runs a handler, while writing value does not. The steps build on each
// other, so their order matters.
TEST_F(FuseSurfaceTest, QtyAndNumOfKeepTheBaseListInShape) {
  FuseSurface& f = *fusion;
  f.qty.set(1);
  EXPECT_EQ(f.baseCoord.value, (M_<Vec2<float>>{{0.5f, 0.5f}})) << "from 0 on an empty list";
  f.baseCoord.value[0u] = {0.1f, 0.2f};
  // Growing by one copies the last point, so the new point starts where its neighbour is.
  f.qty.set(2);
  EXPECT_EQ(f.baseCoord.value, (M_<Vec2<float>>{{0.1f, 0.2f}, {0.1f, 0.2f}}));
  f.numOf.set(2);
  EXPECT_EQ(f.numOf.value, 2);
  EXPECT_EQ(f.baseCoord.value.count, 4) << "the last group repeated";
  f.qty.set(3);
  EXPECT_EQ(f.qty.value, 2) << "ignored while numOf is 2";
  f.numOf.set(1);
  EXPECT_EQ(f.baseCoord.value.count, 2);
  // Going from one group to none cannot leave numOf at 0: it returns to 1 and qty takes the 0
  // instead.
  f.numOf.set(0);
  EXPECT_EQ(f.baseCoord.value.count, 0) << "the last group goes: the list empties";
  EXPECT_EQ(f.numOf.value, 1);
  EXPECT_EQ(f.qty.value, 0);
  f.numOf.set(5);
  EXPECT_EQ(f.numOf.value, 1) << "ignored while qty is below 1";
  f.qty.set(-1);
  EXPECT_EQ(f.qty.value, 0);
  // A jump from 0 to 3 fills with (0, 0), unlike the step from 0 to 1 above, which starts at the
  // middle of the patch.
  f.qty.set(3);
  EXPECT_EQ(f.baseCoord.value, (M_<Vec2<float>>{{0, 0}, {0, 0}, {0, 0}}));
  f.qty.set(-7);
  EXPECT_EQ(f.qty.value, 3) << "a negative size is ignored";
  EXPECT_EQ(f.baseCoord.value.count, 3);
  f.numOf.set(3);
  EXPECT_EQ(f.baseCoord.value.count, 9) << "any other count resizes to qty per group";

  f.spread.set(false);
  EXPECT_TRUE(f.spread.value) << "a request, whatever the value";
}

TEST_F(FuseSurfaceTest, SizesBeyondAListOrTheReadBudgetAreRefusedWithAMessage) {
  RecordingMessageSink messages;
  // Puts the global sink and budget back even when an ASSERT leaves the test early. It is declared
  // after messages and so destroyed before it, which means the global never points to a dead sink.
  // The old budget is read here, before it is lowered below.
  struct Restored {
    MessageSink* sink;
    std::uint64_t budget = g_readMemoryBudget;
    ~Restored() {
      setMessageSink(sink);
      g_readMemoryBudget = budget;
    }
  } restored{setMessageSink(&messages)};
  g_readMemoryBudget = std::uint64_t(1) << 20;
  FuseSurface& f = *fusion;
  f.name = "rim";
  f.qty.set(1000);
  ASSERT_EQ(f.baseCoord.value.count, 1000);
  const struct {
    const char* name;
    int numOf;
    int qty;
  } cases[] = {
      {"a product past the int range", 3000000, 0},
      {"8 MB of points over a 1 MB budget", 1000, 0},
      {"a qty over the budget", 1, 200000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = messages.requests().size();
    if (c.qty)
      f.qty.set(c.qty);
    else
      f.numOf.set(c.numOf);
    // A refusal must leave the two counts and the list as they were, or the list would no longer
    // match their product.
    EXPECT_EQ(f.numOf.value, 1);
    EXPECT_EQ(f.qty.value, 1000);
    EXPECT_EQ(f.baseCoord.value.count, 1000);
    ASSERT_EQ(messages.requests().size(), before + 1);
    EXPECT_NE(messages.requests().back().text.find("FuseSurface rim: numOf"), std::string::npos)
        << messages.requests().back().text;
  }
  f.numOf.set(100);  // 800 KB: within the budget
  EXPECT_EQ(f.baseCoord.value.count, 100000);
}

TEST_F(FuseSurfaceTest, ThePolyMapDrawingsAreExclusive) {
  Ptr<FuseSurface> other = new FuseSurface();
  other->polyMapAid.value = true;
  sceneTreeRows.resize(0);
  sceneTreeRows.append(SceneTreeListItem{});
  // The other fusion is reached through this global list, so it needs a row there before the
  // switch is set.
  sceneTreeRows.edit(0).node = other.get();
  // Written to value directly, so the handler does not run and both drawings are on before the
  // call under test.
  fusion->polyMapAidMirror.value = true;
  fusion->polyMapAid.set(true);
  EXPECT_TRUE(fusion->polyMapAid.value);
  EXPECT_FALSE(fusion->polyMapAidMirror.value);
  EXPECT_FALSE(other->polyMapAid.value);
  fusion->polyMapAidMirror.set(true);
  EXPECT_FALSE(fusion->polyMapAid.value);
  // The list outlives the test, so it is emptied before the other fusion is released.
  sceneTreeRows.releaseStorage();
}

TEST_F(FuseSurfaceTest, MatchesAreStrictAndSnapWritesTheBasePointsBack) {
  Ptr<Stem> stem = new Stem();
  // Against base point (0.5, 0.5) and range 0.25, the first point is exactly 0.25 away in x and
  // fails the strict test. The second coincides, and the third is 0.1 away in both directions.
  stem->coord.value = M_<Vec2<float>>{{0.75f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.4f}};
  fusion->baseCoord.value = M_<Vec2<float>>{{0.5f, 0.5f}, {0.9f, 0.9f}};
  fusion->range.value = 0.25f;
  fusion->buildMatches(*stem);
  EXPECT_EQ(fusion->srcMatch.value, (M_<int>{1, 2})) << "0.25 away in x is no match";
  // The two lists are read in pairs: entry i says which stem point goes with which base point.
  // Both matches share base point 0.
  EXPECT_EQ(fusion->dstMatch.value, (M_<int>{0, 0}));
  fusion->writeMatchesBack(*stem);
  EXPECT_EQ(stem->coord.value[2u], (Vec2<float>{0.5f, 0.5f}));
  EXPECT_EQ(stem->coord.value[0u], (Vec2<float>{0.75f, 0.5f}));

  stem->coord.value.resize(0);
  fusion->buildMatches(*stem);
  EXPECT_EQ(fusion->srcMatch.value.count, 2) << "nothing to match against: the lists stay";
}

TEST_F(FuseSurfaceTest, TheSpreadTakesTheGridPointNearestEachVertex) {
  // The result list must be sized to the vertices by the caller.
  M_<Vec2<float>> uv;
  uv.resize(2);
  nearestGridUV(*target, 100, M_<V3>{{1, 1, 0}, {3, 0.5f, 0.2f}}, uv);
  EXPECT_EQ(uv[0u], (Vec2<float>{0.25f, 0.25f}));
  EXPECT_NEAR(uv[1u].x, 0.75f, 1e-6f);
  // The true v, 0.125, falls between the grid values 0.12 and 0.13, hence the wide tolerance.
  EXPECT_NEAR(uv[1u].y, 0.125f, 0.01f);
  uv.resize(1);
  nearestGridUV(*target, 0, M_<V3>{{1, 1, 0}}, uv);  // held to one point: the origin
  EXPECT_EQ(uv[0u], (Vec2<float>{0, 0}));
}

TEST_F(FuseSurfaceTest, TheEvolveSearchNeverRaisesTheSummedDistance) {
  // Two vertices 0.1 above the first row's middle; the search may lift the row's middle point.
  fusion->qty.value = 2;
  fusion->positions = M_<V3>{{0.5f, 0, 0}, {0.5f, 0.1f, 0}};
  const M_<V3> vertices{{2, 0, 0.1f}, {2, 0.4f, 0.1f}};
  // Both vertices are 0.1 from the surface, so the summed distance before the search is 0.2; the
  // search needs it as the bound to beat.
  const float start = 0.2f;
  // At u = 0.5, v = 0 the surface rises by half the lift of the middle point. A step of 0.5 would
  // overshoot to 0.25, farther off than before, while 0.05 raises it to 0.025 and helps.
  for (float step : {0.5f, 0.05f, 0.001f}) {
    SCOPED_TRACE(step);
    fusion->pointChange.value = step;
    fusion->evolveControlPoints(*target, vertices, start);
    EXPECT_LE(fusion->sumDiff.value, start);
    EXPECT_FLOAT_EQ(fusion->averageDiff.value, fusion->sumDiff.value / 2);
  }
  EXPECT_LT(fusion->sumDiff.value, start) << "lifting the point brings the surface nearer";
}

}  // namespace
