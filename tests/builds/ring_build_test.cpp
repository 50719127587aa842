/*
 * Checks how RingBuild stacks rings of vertices into a part's mesh and joins neighbouring rings
 * with bands of triangles. Tests describe the rings through parallel lists of widths, turns and
 * locations, run a build cycle, and compare vertex and triangle counts or single positions with
 * values worked out by hand. When several parts share the rings, the tests also follow which part
 * owns the vertices and which holds the joining triangles.
 */
#include "builds/ring_build.h"

#include <gtest/gtest.h>

#include <string>

#include "model/texture_effect.h"
#include "tests/builds/build_model_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

class RingBuilds : public BuildModelFixture {
 protected:
  // Rings at heights 0, 1, 2 ... with the given half-widths (the same along x and z).
  RingBuild& addRings(std::initializer_list<Art*> parts, std::initializer_list<float> widths,
                      int staves = 16) {
    // Ownership stays empty here, which gives all rings to the first part; tests that share rings
    // between parts set it themselves.
    RingBuild& build = addBuild<RingBuild>("rings");
    for (Art* target : parts) build.part.value.append(target);
    float y = 0;
    for (float w : widths) {
      // The pair is the half-width on the negative side, then on the positive side.
      build.scaleX.value.append({w, w});
      build.scaleZ.value.append({w, w});
      build.orientation.value.append(Rotation{});
      build.location.value.append({0, y++, 0});
    }
    build.staves.value = staves;
    return build;
  }

  // The owner must match as well as the index, because a triangle stored in one part can name a
  // vertex of another.
  static bool usesVertex(const S_Triangle& t, const Art* owner, int vertex) {
    for (const S_Corner& c : t.corners)
      if (c.owner == owner && c.vertex == vertex) return true;
    return false;
  }
};

TEST_F(RingBuilds, PointsAtBothEndsAreJoinedByFans) {
  Part& body = addTop("body", 0);
  addRings({&body}, {0, 0.25f, 0});
  cycle();
  EXPECT_FALSE(cycleFailed());
  // A ring of zero width collapses to one vertex, so the three rings give 1 + 16 + 1.
  ASSERT_EQ(body.coord.value.count, 1 + 16 + 1);
  expectNear(body.coord.value[0u], {0, 0, 0});
  expectNear(body.coord.value[1u], {0, 1, -0.25f});
  expectNear(body.coord.value[17u], {0, 2, 0});
  EXPECT_EQ(colours->color.value.count, 18);
  // A band ending in a point needs one triangle per stave, not two: 16 at the bottom and 16 at the
  // top.
  ASSERT_EQ(body.triangles.count, 32);
  for (int t = 0; t < 16; ++t) EXPECT_TRUE(usesVertex(body.triangles[unsigned(t)], &body, 0));
  for (int t = 16; t < 32; ++t) EXPECT_TRUE(usesVertex(body.triangles[unsigned(t)], &body, 17));
  for (const S_Triangle& t : body.triangles)
    for (const S_Corner& c : t.corners) EXPECT_EQ(c.effectIndex, c.vertex);
}

TEST_F(RingBuilds, EachSideOfARingHasItsOwnHalfWidth) {
  struct Case {
    int position;
    Vec3<float> vertex;
  };
  Part& body = addTop("body", 0);
  RingBuild& build = addRings({&body}, {1});
  build.scaleX.value[0u] = {0.1f, 0.3f};
  build.scaleZ.value[0u] = {0.2f, 0.4f};
  cycle();
  ASSERT_EQ(body.coord.value.count, 16);
  // A ring starts at -z and runs through -x, +z and +x, so with 16 staves the quarter points are
  // 0, 4, 8 and 12.
  for (const Case& c :
       {Case{0, {0, 0, -0.2f}}, Case{4, {-0.1f, 0, 0}}, Case{8, {0, 0, 0.4f}}, Case{12, {0.3f, 0, 0}}}) {
    SCOPED_TRACE(c.position);
    expectNear(body.coord.value[unsigned(c.position)], c.vertex);
  }
}

TEST_F(RingBuilds, ARingIsTurnedThenPlacedThenTakenThroughTheBuildTransform) {
  Part& body = addTop("body", 0);
  RingBuild& build = addRings({&body}, {1}, 4);
  build.orientation.value[0u] = Rotation{0, 0, 1, 1.5707963f};  // -z stays, -x turns to -y
  build.location.value[0u] = {1, 0, 0};
  build.scale.value = {2, 2, 2};
  build.translation.value = {0, 0, 5};
  cycle();
  ASSERT_EQ(body.coord.value.count, 4);
  // Vertex 0 starts as (0, 0, -1), is unchanged by the turn, moves to (1, 0, -1), doubles to (2,
  // 0, -2) and ends at z = -2 + 5 = 3.
  expectNear(body.coord.value[0u], {2, 0, 3});
  // Vertex 1 goes from (-1, 0, 0) to (0, -1, 0), then (1, -1, 0), (2, -2, 0) and (2, -2, 5).
  expectNear(body.coord.value[1u], {2, -2, 5});
}

TEST_F(RingBuilds, OwnershipSpreadsTheRingsAndTheEarlierPartHoldsTheJoin) {
  struct Case {
    const char* what;
    M_<int> ownership;
    bool secondPartFirst;
    int firstVertices, secondVertices, firstTriangles, secondTriangles;
  };
  // Four rings of 4: bands of 8 triangles between rings 0-1, 1-2 and 2-3.
  for (const Case& c : {Case{"two then the rest", M_<int>{2, 3}, false, 8, 8, 16, 8},
                        Case{"the second part earlier", M_<int>{2, 3}, true, 8, 8, 8, 16},
                        Case{"no ownership", M_<int>{}, false, 16, 0, 24, 0}}) {
    SCOPED_TRACE(c.what);
    Part& first = addTop("first", 0);
    Part& second = addTop("second", 0);
    // Only the skeleton order changes; the build still lists first before second. The 8 triangles
    // of the middle band therefore follow the skeleton, not the build's part list.
    if (c.secondPartFirst) std::swap(model->skeleton.value[0u], model->skeleton.value[1u]);
    addRings({&first, &second}, {1, 1, 1, 1}, 4).ownership.value = c.ownership;
    cycle();
    EXPECT_FALSE(cycleFailed());
    EXPECT_EQ(first.coord.value.count, c.firstVertices);
    EXPECT_EQ(second.coord.value.count, c.secondVertices);
    EXPECT_EQ(first.triangles.count, c.firstTriangles);
    EXPECT_EQ(second.triangles.count, c.secondTriangles);
    // Emptying both lists keeps this case's build and parts out of the next case's cycle.
    model->build.value.resize(0);
    model->skeleton.value.resize(0);
  }
}

TEST_F(RingBuilds, TheJoinAcrossTwoPartsNamesTheRingsOfBoth) {
  Part& first = addTop("first", 0);
  Part& second = addTop("second", 0);
  addRings({&first, &second}, {1, 1}, 4).ownership.value = M_<int>{1, 1};
  cycle();
  // Two rings of 4 make one band of 8 triangles, and it lies wholly in the earlier part.
  ASSERT_EQ(first.triangles.count, 8);
  bool namesFirst = false, namesSecond = false;
  for (const S_Triangle& t : first.triangles)
    for (const S_Corner& c : t.corners) {
      namesFirst |= c.owner == &first;
      namesSecond |= c.owner == &second;
    }
  EXPECT_TRUE(namesFirst && namesSecond);
  EXPECT_EQ(second.userParts.count, 1);
}

TEST_F(RingBuilds, WhatCannotBeBuiltIsReported) {
  struct Case {
    const char* what;
    bool texture;
    int locations;
    const char* report;
  };
  for (const Case& c : {Case{"a location short", false, 1, "M_Vec3f Exception"},
                        Case{"no colours", true, 2, ": part body has no ColorEffect to colour its rings"}}) {
    SCOPED_TRACE(c.what);
    // A fresh sink makes requests()[0] the first message of this case.
    messages = RecordingMessageSink();
    Ptr<TextureEffect> texture = new TextureEffect();
    model->effect.set(c.texture ? static_cast<Node*>(texture.get()) : colours.get());
    Part& body = addTop("body", 0);
    addRings({&body}, {1, 1}).location.value.resize(c.locations);
    cycle();
    ASSERT_TRUE(cycleFailed());
    EXPECT_NE(messages.requests()[0].text.find(c.report), std::string::npos);
    model->build.value.resize(0);
    model->skeleton.value.resize(0);
  }
}

TEST_F(RingBuilds, StavesAreClampedWhenBuilding) {
  Part& body = addTop("body", 0);
  RingBuild& build = addRings({&body}, {1, 1}, 5000);
  cycle();
  // Two rings of the 1024 staves allowed; the field itself keeps the 5000 it was given.
  EXPECT_EQ(body.coord.value.count, 2 * RingBuild::kMaxStaves);
  EXPECT_EQ(build.staves.value, 5000);
  EXPECT_EQ(newLogLines().back(), "RingBuild rings: staves 5000 builds 1024");
}

}  // namespace
