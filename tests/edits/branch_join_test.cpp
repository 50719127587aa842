/*
 * Runs the branch joins for the different axis directions and checks how they fit the ring of a
 * branch to a surface. The first fixture drives the negative y join, partly by setting the ring
 * range itself and calling solveSourcePoints. The second runs doBuild on the other directions,
 * which works out the ring from numOf and backward, solves the ring vertices and places the rest
 * of the part. Its main test deforms the solved vertices again and expects them back at their
 * start on the two axes across the branch. Both fixtures read the shared debug log to see whether
 * a search converged.
 */
#include "edits/branch_join.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/debug_log.h"
#include "model/art.h"
#include "nodes/deformers.h"
#include "tests/core/vector_checks.h"

namespace {

// The order of the generators matters, since the negative y join needs a lathe in front.
Ptr<Node> surfaceOf(std::initializer_list<Ptr<Node>> generators) {
  Ptr<SurfaceGenerator> surface = new SurfaceGenerator;
  for (const Ptr<Node>& g : generators) surface->generator.value.append(g);
  return Ptr<Node>(surface);
}

Ptr<Node> transformOf(Vec3<float> scale, Vec3<float> translation) {
  Ptr<SurfaceTransform> t = new SurfaceTransform;
  t->scale.set(scale);
  t->translation.set(translation);
  return Ptr<Node>(t);
}

class Seam : public testing::Test {
 protected:
  // Builds a branch of three vertices with a child of one, so that a test can tell the ring, the
  // rest of the part and the descendants apart.
  Seam() {
    branch = new Part;
    child = new Part;
    branch->part.value.append(Ptr<Node>(child));
    child->parentPart = branch.get();  // as the model's part tree places it
    branch->coord.value = {{0.5f, 0, 0.25f}, {-0.3f, 0, 0.1f}, {0, 2, 0}};
    child->coord.value = {{1, 1, 1}};
    seam.name = "Elbow";
    seam.part.value = {Ptr<Node>(branch)};
    // Tests that call solveSourcePoints directly need the range set here; doBuild works it out
    // from numOf instead. The end is exclusive, so vertex 2 is outside the ring.
    seam.ringBegin = 0;
    seam.ringEnd = 2;
  }

  bool logged(const std::string& text) const {
    // Only lines added since the fixture was built are searched, because the log outlives each
    // test.
    for (int i = logStart; i < debugLogLines().count; ++i)
      if (std::string(debugLogLines()[unsigned(i)].text()).find(text) != std::string::npos) return true;
    return false;
  }

  Ptr<Part> branch, child;
  BranchJoinNegY seam;
  int logStart = debugLogLines().count;
};

TEST_F(Seam, WithIdentityPlacementAndASurfaceKeepingXAndZItConvergesAtOnce) {
  seam.surface.value = surfaceOf({transformOf({1, 1, 1}, {0, 2, 0})});
  seam.solveSourcePoints();
  // On the surface (raised by 2), then lifted by the vertex's own height (0).
  expectNear(branch->coord.value[0], {0.5f, 2, 0.25f});
  expectNear(branch->coord.value[1], {-0.3f, 2, 0.1f});
  expectNear(branch->coord.value[2], {0, 2, 0});
  expectNear(child->coord.value[0], {1, 1, 1});  // descendants off
}

TEST_F(Seam, TheSearchFindsThePointTheSurfaceMapsOntoEachSeamVertex) {
  // The surface halves x and adds 0.2, so reaching x = -0.3 for the second vertex takes a source x
  // of -1. In z, 0.1 needs 0.2.
  seam.surface.value = surfaceOf({transformOf({0.5f, 1, 0.5f}, {0.2f, 3, 0})});
  seam.location.value = {0, 1, 0};
  seam.descendants.value = true;
  seam.solveSourcePoints();
  // In the join's frame x and z are those of the vertex (to the search's tolerance): the surface
  // is at local height 2.
  for (int i = 0; i < 2; ++i) {
    const Vec3<float> expected = i == 0 ? Vec3<float>{0.5f, 3, 0.25f} : Vec3<float>{-0.3f, 3, 0.1f};
    // The search stops within a tolerance, so x and z get a wider margin than the height.
    EXPECT_NEAR(branch->coord.value[unsigned(i)].x, expected.x, 3e-4f);
    EXPECT_NEAR(branch->coord.value[unsigned(i)].y, expected.y, 1e-5f);
    EXPECT_NEAR(branch->coord.value[unsigned(i)].z, expected.z, 3e-4f);
  }
  expectNear(branch->coord.value[2], {0, 3, 0});
  expectNear(child->coord.value[0], {1, 2, 1});  // descendants follow the placement
}

TEST_F(Seam, DecayRaisesLowVerticesByTheSurfaceHeightAndKeepsHighOnes) {
  branch->coord.value = {{0.5f, 0, 0}, {0.5f, 1.5f, 0}};
  // The surface is flat at height 0.8. The first vertex, at height 0, is raised to it; the second,
  // at 1.5, is above the decay of 1 and keeps its height.
  seam.surface.value = surfaceOf({transformOf({1, 0, 1}, {0, 0.8f, 0})});
  seam.decay.value = 1;
  seam.solveSourcePoints();
  expectNear(branch->coord.value[0], {0.5f, 0.8f, 0});
  expectNear(branch->coord.value[1], {0.5f, 1.5f, 0});
}

TEST_F(Seam, SawnBlendsTheSurfaceHeightTowardsTheVertexOwn) {
  branch->coord.value = {{0.5f, 0.25f, 0}, {0.5f, 1, 0}};
  seam.surface.value = surfaceOf({transformOf({1, 0, 1}, {0, 2, 0})});
  seam.sawn.value = true;
  // The blend runs from height 0 over a span of 1, so a vertex at 0.25 is a quarter of the way
  // towards keeping its own height.
  seam.ringReference = 0;
  seam.ringSpan = 1;
  seam.solveSourcePoints();
  // This comes to 1.5625.
  expectNear(branch->coord.value[0], {0.5f, 0.75f * 2 + 0.25f * 0.25f, 0});
  expectNear(branch->coord.value[1], {0.5f, 1, 0});
}

TEST_F(Seam, AVertexThatNeverConvergesIsLoggedAndTheRestIsStillPlaced) {
  // With x scaled by 0 no source point reaches 0.5.
  seam.surface.value = surfaceOf({transformOf({0, 1, 0}, {5, 0, 0})});  // every x becomes 5
  seam.location.value = {0, 0, 10};
  // Only vertex 0 is left in the ring, so vertex 1 is moved by the location alone, from z 0.1 to
  // 10.1.
  seam.ringEnd = 1;
  seam.solveSourcePoints();
  EXPECT_TRUE(logged("Branch join Elbow: seam vertex 0 did not reach"));
  EXPECT_TRUE(std::isfinite(branch->coord.value[0].x));
  expectNear(branch->coord.value[1], {-0.3f, 0, 10.1f});
  expectNear(branch->coord.value[2], {0, 2, 10});
}

TEST_F(Seam, WithoutALatheLeadingTheSurfaceTheNegYJoinDoesNothing) {
  seam.surface.value = surfaceOf({transformOf({1, 1, 1}, {0, 2, 0})});
  seam.location.value = {1, 0, 0};
  seam.doBuild();
  // The mode is set even though the join then stops.
  EXPECT_EQ(g_branchJoinMode, 1);
  expectNear(branch->coord.value[0], {0.5f, 0, 0.25f});
  // A placement would have moved this vertex to x = 1.
  expectNear(branch->coord.value[2], {0, 2, 0});
  // The mode is a global and outlives the join, so it is cleared for the tests that follow.
  g_branchJoinMode = 0;
}

TEST_F(Seam, AJoinRunsTheSeamWithTheLathesReversedCopyAndPutsTheLatheBack) {
  Ptr<CCLathe> lathe = new CCLathe;
  lathe->curve.value = {-1.5708f, 1.5708f};
  lathe->distance.value = {1.5708f};
  seam.surface.value = surfaceOf({Ptr<Node>(lathe)});
  // The ring is vertex 0 alone. Vertex 2 lies outside it and shows the plain placement, from (0,
  // 2, 0) to (1, 2, 0).
  seam.numOf.value = 1;
  seam.location.value = {1, 0, 0};
  seam.doBuild();
  EXPECT_EQ(g_branchJoinMode, 1);
  expectNear(branch->coord.value[2], {1, 2, 0});
  // The original lathe object must be back in the first slot once the build is done.
  EXPECT_EQ(static_cast<SurfaceGenerator&>(*seam.surface.value).generator.value[0].get(), lathe.get());
  g_branchJoinMode = 0;
}

}  // namespace

namespace {

// Sends one point through the surface's generators in order, each working on the result of the one
// before. The node must really be a SurfaceGenerator, because the static_cast does not check it,
// while a member that is no Generator makes the dynamic_cast throw.
Vec3<float> deformedBy(Node& surface, Vec3<float> p) {
  M_<Vec3<float>> one{p};
  for (const Ptr<Node>& g : static_cast<SurfaceGenerator&>(surface).generator.value)
    dynamic_cast<Generator&>(*g).apply(one, 0);
  return one.data[0];
}

float axisOf(const Vec3<float>& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// A rotation about y by a quarter turn that takes +x to sign * z.
Rotation quarterAboutYTakingXTo(float sign) {
  // Asks the matrix itself which way a positive quarter turn goes, rather than assuming it. It
  // takes +x to -z, so a sign of 1 returns the negative angle and a sign of -1 the positive one.
  Matrix m;
  m.setRotation(0, 1, 0, 1.5707963f);
  return {0, 1, 0, transformedPoint(m, {1, 0, 0}).z * sign > 0 ? 1.5707963f : -1.5707963f};
}

class BranchJoins : public testing::Test {
 protected:
  BranchJoins() {
    branch = new Part;
    child = new Part;
    branch->part.value.append(Ptr<Node>(child));
    // The link to the parent is set by hand, as appending to the part list is done on the plain
    // value here.
    child->parentPart = branch.get();
    child->coord.value = {{1, 1, 1}};
  }
  bool logged(const std::string& text) const {
    for (int i = logStart; i < debugLogLines().count; ++i)
      if (std::string(debugLogLines()[unsigned(i)].text()).find(text) != std::string::npos) return true;
    return false;
  }
  Ptr<Part> branch, child;
  int logStart = debugLogLines().count;
};

// Gives the join the name that the log checks look for, and leaves numOf, location and the
// switches at their defaults for the test to change.
template <class Join>
Ptr<BranchJoin> joinOf(Part& branch, Ptr<Node> surface) {
  Ptr<BranchJoin> join = new Join;
  join->name = "J";
  join->part.value = {&branch};
  join->surface.value = surface;
  return join;
}

// Each case names the branch's own axis and the two axes across it, on which the ring has to meet
// its start. The turn of the surface differs by direction, so each join is tested with a surface
// facing its way.
TEST_F(BranchJoins, TheSolvedRingDeformedAndPlacedMeetsItsStartOnTheResidualAxes) {
  const struct {
    Ptr<BranchJoin> join;
    int axis, first, second;
    Rotation surfaceTurn;
  } cases[] = {
      {new BranchJoinNegX, 0, 2, 1, quarterAboutYTakingXTo(-1)},
      {new BranchJoinPosX, 0, 2, 1, quarterAboutYTakingXTo(1)},
      {new BranchJoinPosY, 1, 0, 2, Rotation{}},
      {new BranchJoinNegZ, 2, 0, 1, Rotation{}},
      {new BranchJoinPosZ, 2, 0, 1, Rotation{0, 1, 0, 3.14159265f}},
  };
  for (const auto& c : cases) {
    // Three ring vertices on the branch's base (axis coordinate 0), one vertex along the axis.
    M_<Vec3<float>> start;
    for (Vec3<float> p :
         {Vec3<float>{0.3f, 0.2f, -0.1f}, Vec3<float>{-0.2f, 0.4f, 0.25f}, Vec3<float>{0.1f, -0.3f, 0.35f}}) {
      // The same three points serve all cases; clearing the coordinate along the axis puts them on
      // the base of the branch.
      Vec3<float> onBase = p;
      (c.axis == 0 ? onBase.x : c.axis == 1 ? onBase.y : onBase.z) = 0;
      start.append(onBase);
    }
    Vec3<float> tip{0, 0, 0};
    (c.axis == 0 ? tip.x : c.axis == 1 ? tip.y : tip.z) = 1;
    start.append(tip);
    // The build rewrites the coordinates in place, so every case starts from a fresh copy while
    // start keeps the originals.
    branch->coord.value = start;
    Ptr<SurfaceTransform> surface = new SurfaceTransform;
    surface->scale.set({0.75f, 0.75f, 0.75f});
    surface->rotation.set(c.surfaceTurn);
    surface->translation.set({0.1f, 0.2f, 0.3f});
    Ptr<SurfaceGenerator> generators = new SurfaceGenerator;
    generators->generator.value = {Ptr<Node>(surface)};
    Ptr<BranchJoin> join = c.join;
    join->name = "J";
    join->part.value = {branch.get()};
    join->surface.value = generators.get();
    join->numOf.value = 3;
    join->location.value = {0.5f, 0.25f, -0.3f};
    join->doBuild();
    const std::string type = "type " + std::to_string(join->typeId());
    for (int i = 0; i < 3; ++i) {
      // The ring now holds source points, so the surface and then the location are applied here to
      // get back to the start. For the positive y join and the first vertex, 0.75x + 0.1 + 0.5 =
      // 0.3 gives a source x of -0.4.
      Vec3<float> p = deformedBy(*generators, branch->coord.value[unsigned(i)]);
      p = {p.x + 0.5f, p.y + 0.25f, p.z - 0.3f};
      // Only the two axes across the branch are compared, because the search does not promise the
      // coordinate along it.
      EXPECT_NEAR(axisOf(p, c.first), axisOf(start.data[i], c.first), 1e-3f) << type << " vertex " << i;
      EXPECT_NEAR(axisOf(p, c.second), axisOf(start.data[i], c.second), 1e-3f) << type << " vertex " << i;
    }
    // The tip is outside the ring and moves by the location only.
    expectNear(branch->coord.value[3], {tip.x + 0.5f, tip.y + 0.25f, tip.z - 0.3f});
    EXPECT_EQ(join->ringEnd, 3);
    EXPECT_FALSE(logged("did not converge")) << type;
  }
  expectNear(child->coord.value[0], {1, 1, 1});  // descendants off
}

TEST_F(BranchJoins, TheRingIsTheFirstOrTheLastVertices) {
  // A numOf of -1 takes every vertex, and 20 is cut to the ten there are. Counting backward takes
  // the last vertices and refers to the final one: 3 gives 7 up to but not including 10, with
  // reference 9 and span 9 - 7 = 2.
  const struct {
    int numOf;
    bool backward;
    int begin, end;
    float reference, span;
  } cases[] = {
      {-1, false, 0, 10, 0, 9}, {3, true, 7, 10, 9, 2}, {4, false, 0, 4, 0, 3}, {20, true, 0, 10, 9, 9}};
  for (const auto& c : cases) {
    branch->coord.value.resize(0);
    // Each z equals its index, so the reference and span, which are coordinates along the axis,
    // can be read as vertex numbers.
    for (int i = 0; i < 10; ++i) branch->coord.value.append({0, 0, float(i)});
    Ptr<BranchJoin> join = joinOf<BranchJoinNegZ>(*branch, Ptr<Node>(new SurfaceGenerator));
    // A surface needs some generator to run, and a transform left at its defaults gives the search
    // an easy target.
    Ptr<SurfaceTransform> still = new SurfaceTransform;
    static_cast<SurfaceGenerator&>(*join->surface.value).generator.value = {Ptr<Node>(still)};
    join->numOf.value = c.numOf;
    join->backward.value = c.backward;
    join->doBuild();
    EXPECT_EQ(join->ringBegin, c.begin);
    EXPECT_EQ(join->ringEnd, c.end);
    EXPECT_EQ(join->ringReference, c.reference);
    EXPECT_EQ(join->ringSpan, c.span);
  }
}

// All three vertices have x and z at 0, so only the height along the branch changes, and each case
// shows one way of forming it.
TEST_F(BranchJoins, TheTransitionsBlendTheRingAlongTheAxis) {
  // PosY over a surface that only lifts: the solve keeps every vertex; the placement lifts by 1.
  const struct {
    bool sawn;
    float decay;
    float y0, y1, y2;
  } cases[] = {
      // Every vertex is in the ring (numOf -1), the reference is vertex 0, the span 1.
      {true, 0, 0, 1, 0},                               // (1 - t) (O.y - 1) + t O.y, then placed
      {false, 1, 0, 1 + 0.5f - 0.29289322f * 0.5f, 0},  // -1 lies at the decay: not blended
      {false, 0, 0, 1, -2},                             // raised by the start height
  };
  for (const auto& c : cases) {
    // In the sawn case vertex 1 has t = 0.5, so 0.5 * (0.5 - 1) + 0.5 * 0.5 = 0, and the placement
    // makes it 1. With neither sawn nor decay, a height y becomes (y - 1) + y + 1, twice its
    // start: 0.5 gives 1 and -1 gives -2.
    branch->coord.value = {{0, 0, 0}, {0, 0.5f, 0}, {0, -1, 0}};
    Ptr<SurfaceTransform> lift = new SurfaceTransform;
    lift->translation.set({0, 2, 0});
    Ptr<SurfaceGenerator> generators = new SurfaceGenerator;
    generators->generator.value = {Ptr<Node>(lift)};
    Ptr<BranchJoin> join = joinOf<BranchJoinPosY>(*branch, generators.get());
    join->location.value = {0, 1, 0};
    join->sawn.value = c.sawn;
    join->decay.value = c.decay;
    join->doBuild();
    EXPECT_NEAR(branch->coord.value[0].y, c.y0, 1e-5f) << c.sawn << " " << c.decay;
    EXPECT_NEAR(branch->coord.value[1].y, c.y1, 1e-5f) << c.sawn << " " << c.decay;
    EXPECT_NEAR(branch->coord.value[2].y, c.y2, 1e-5f) << c.sawn << " " << c.decay;
  }
}

TEST_F(BranchJoins, ANonConvergingVertexKeepsItsEstimateAndTheRestIsPlaced) {
  // The first vertex is the whole ring; the second is there to show that placing goes on after a
  // failed search.
  branch->coord.value = {{0.5f, 0.5f, 0}, {1, 1, 3}};
  Ptr<SurfaceTransform> flat = new SurfaceTransform;
  flat->scale.set({0, 1, 1});  // x never reaches its start
  Ptr<SurfaceGenerator> generators = new SurfaceGenerator;
  generators->generator.value = {Ptr<Node>(flat)};
  Ptr<BranchJoin> join = joinOf<BranchJoinNegZ>(*branch, generators.get());
  join->numOf.value = 1;
  join->descendants.value = true;
  join->location.value = {0, 0, 1};
  join->doBuild();
  EXPECT_TRUE(logged("Branch join J: ring vertex 0 did not converge"));
  // The last estimate is kept, whatever it is, as long as it is a finite number.
  EXPECT_TRUE(std::isfinite(branch->coord.value[0].x));
  expectNear(branch->coord.value[1], {1, 1, 4});
  // With descendants on, the child moves by the same location, from z 1 to 2.
  expectNear(child->coord.value[0], {1, 1, 2});
}

TEST_F(BranchJoins, AnotherSurfaceOnlyPlacesThePartAndUpdateKeepsOnePart) {
  branch->coord.value = {{1, 0, 0}};
  // The surface is a bare transform and not a SurfaceGenerator, so there is nothing to solve
  // against and the ring vertex is just moved.
  Ptr<BranchJoin> join = joinOf<BranchJoinPosX>(*branch, Ptr<Node>(new SurfaceTransform));
  join->location.value = {0, 2, 0};
  join->doBuild();
  expectNear(branch->coord.value[0], {1, 2, 0});
  // The child stays, as descendants are off by default.
  expectNear(child->coord.value[0], {1, 1, 1});
  join->numOf.value = 0;  // no ring: nothing
  join->doBuild();
  // A second placement would have raised the vertex to y = 4.
  expectNear(branch->coord.value[0], {1, 2, 0});

  // With two parts listed, update cuts the list to one and turns descendants on.
  join->part.value = {branch.get(), child.get()};
  join->update();
  EXPECT_EQ(join->part.value.count, 1);
  EXPECT_TRUE(join->descendants.value);
}

}  // namespace
