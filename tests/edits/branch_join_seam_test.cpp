/*
 * Solves the seam between a branch part and a surface and checks where every vertex ends up. The
 * fixture builds a part with one child, and each test gives the seam a surface of simple
 * transforms, whose effect can be worked out by hand, before running solveSourcePoints or join.
 * Seam vertices are fitted to the surface while the other vertices are only moved by the
 * placement. Failures are reported through the shared debug log, and join leaves its mode in a
 * global that the tests reset.
 */
#include "edits/branch_join_seam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/debug_log.h"
#include "model/art.h"
#include "nodes/deformers.h"
#include "tests/core/vector_checks.h"

namespace {

// The generators keep the order given; join looks at the first one for its lathe.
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
  Seam() {
    branch = new Part;
    child = new Part;
    branch->part.value.append(Ptr<Node>(child));
    child->parentPart = branch.get();  // as the model's part tree places it
    branch->coord.value = {{0.5f, 0, 0.25f}, {-0.3f, 0, 0.1f}, {0, 2, 0}};
    child->coord.value = {{1, 1, 1}};
    seam.name = "Elbow";
    seam.part = Ptr<Node>(branch);
    // The range is half open: vertices 0 and 1 are on the seam, and vertex 2 is only placed.
    seam.first = 0;
    seam.last = 2;
  }

  bool logged(const std::string& text) const {
    // Starts at the log length noted when the fixture was built, so lines from earlier tests
    // cannot match.
    for (int i = logStart; i < debugLogLines().count; ++i)
      if (std::string(debugLogLines()[unsigned(i)].text()).find(text) != std::string::npos) return true;
    return false;
  }

  Ptr<Part> branch, child;
  BranchJoinSeam seam;
  int logStart = debugLogLines().count;
};

TEST_F(Seam, WithIdentityPlacementAndASurfaceKeepingXAndZItConvergesAtOnce) {
  seam.surface = surfaceOf({transformOf({1, 1, 1}, {0, 2, 0})});
  seam.solveSourcePoints();
  // On the surface (raised by 2), then lifted by the vertex's own height (0).
  expectNear(branch->coord.value[0], {0.5f, 2, 0.25f});
  expectNear(branch->coord.value[1], {-0.3f, 2, 0.1f});
  expectNear(branch->coord.value[2], {0, 2, 0});
  expectNear(child->coord.value[0], {1, 1, 1});  // descendants off
}

TEST_F(Seam, TheSearchFindsThePointTheSurfaceMapsOntoEachSeamVertex) {
  // The surface maps x to 0.5x + 0.2, so for the first vertex, with x at 0.5, the search has to
  // arrive at 0.6. The vertex itself ends on the surface, at its old x.
  seam.surface = surfaceOf({transformOf({0.5f, 1, 0.5f}, {0.2f, 3, 0})});
  seam.location = {0, 1, 0};
  seam.descendants = true;
  seam.solveSourcePoints();
  // In the join's frame x and z are those of the vertex (to the search's tolerance): the surface
  // is at local height 2.
  for (int i = 0; i < 2; ++i) {
    const Vec3<float> expected = i == 0 ? Vec3<float>{0.5f, 3, 0.25f} : Vec3<float>{-0.3f, 3, 0.1f};
    EXPECT_NEAR(branch->coord.value[unsigned(i)].x, expected.x, 3e-4f);
    EXPECT_NEAR(branch->coord.value[unsigned(i)].y, expected.y, 1e-5f);
    EXPECT_NEAR(branch->coord.value[unsigned(i)].z, expected.z, 3e-4f);
  }
  expectNear(branch->coord.value[2], {0, 3, 0});
  expectNear(child->coord.value[0], {1, 2, 1});  // descendants follow the placement
}

TEST_F(Seam, DecayRaisesLowVerticesByTheSurfaceHeightAndKeepsHighOnes) {
  branch->coord.value = {{0.5f, 0, 0}, {0.5f, 1.5f, 0}};
  // A y scale of 0 flattens the surface to height 0.8 everywhere. The vertex at height 0 takes
  // that height, while the one at 1.5 lies beyond the decay of 1 and stays.
  seam.surface = surfaceOf({transformOf({1, 0, 1}, {0, 0.8f, 0})});
  seam.decay = 1;
  seam.solveSourcePoints();
  expectNear(branch->coord.value[0], {0.5f, 0.8f, 0});
  expectNear(branch->coord.value[1], {0.5f, 1.5f, 0});
}

TEST_F(Seam, SawnBlendsTheSurfaceHeightTowardsTheVertexOwn) {
  branch->coord.value = {{0.5f, 0.25f, 0}, {0.5f, 1, 0}};
  seam.surface = surfaceOf({transformOf({1, 0, 1}, {0, 2, 0})});
  seam.sawn = true;
  seam.sawnBase = 0;
  seam.sawnSpan = 1;
  seam.solveSourcePoints();
  // The vertex is a quarter of the span above the base, so it takes three quarters of the surface
  // height 2 and one quarter of its own 0.25, which is 1.5625. At the full span only its own
  // height counts.
  expectNear(branch->coord.value[0], {0.5f, 0.75f * 2 + 0.25f * 0.25f, 0});
  expectNear(branch->coord.value[1], {0.5f, 1, 0});
}

TEST_F(Seam, AVertexThatNeverConvergesIsLoggedAndTheRestIsStillPlaced) {
  // No source point can bring x to 0.5, so the search for vertex 0 has to give up by itself.
  seam.surface = surfaceOf({transformOf({0, 1, 0}, {5, 0, 0})});  // every x becomes 5
  seam.location = {0, 0, 10};
  seam.last = 1;
  seam.solveSourcePoints();
  EXPECT_TRUE(logged("Branch join Elbow: seam vertex 0 did not reach"));
  // Where the failed vertex ends is left open, but it must not become infinite or NaN.
  EXPECT_TRUE(std::isfinite(branch->coord.value[0].x));
  expectNear(branch->coord.value[1], {-0.3f, 0, 10.1f});
  expectNear(branch->coord.value[2], {0, 2, 10});
}

TEST_F(Seam, AJoinNeedsASurfaceLedByALathe) {
  seam.surface = surfaceOf({transformOf({1, 1, 1}, {0, 2, 0})});
  seam.join();
  EXPECT_TRUE(logged("Branch join Elbow: its surface is not a SurfaceGenerator led by a lathe"));
  // Without a lathe in front the part is not even placed.
  expectNear(branch->coord.value[0], {0.5f, 0, 0.25f});
  g_branchJoinMode = 0;
}

TEST_F(Seam, AJoinRunsTheSeamWithTheLathesReversedCopyAndPutsTheLatheBack) {
  Ptr<CCLathe> lathe = new CCLathe;
  lathe->curve.value = {-1.5708f, 1.5708f};
  lathe->distance.value = {1.5708f};
  seam.surface = surfaceOf({Ptr<Node>(lathe)});
  // Equal bounds make an empty range.
  seam.first = seam.last = 0;  // no seam: the part is only placed
  seam.location = {1, 0, 0};
  seam.join();
  EXPECT_EQ(g_branchJoinMode, 1);
  expectNear(branch->coord.value[2], {1, 2, 0});
  // Compares addresses: the first slot must hold the very lathe it had before, not an equal copy.
  EXPECT_EQ(static_cast<SurfaceGenerator&>(*seam.surface).generator.value[0].get(), lathe.get());
  g_branchJoinMode = 0;
}

}  // namespace
