#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "builds/subdivision_build.h"
#include "model/texture_effect.h"
#include "tests/builds/build_model_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

class SubdivisionBuild : public BuildModelFixture {
 protected:
  Subdivision& addSubdivision(Art& target) {
    Subdivision& build = addBuild<Subdivision>("smooth");
    build.part.value = &target;
    return build;
  }
};

TEST_F(SubdivisionBuild, EachPassQuartersTheCubesQuadsAndAtMostSixPassesRun) {
  struct Case {
    int cycle;
    int points;
    int quads;
  };
  // cycle 0 and 1 both refine once; 9 asks for more than the six passes that run.
  for (const Case& c :
       {Case{0, 26, 24}, Case{1, 26, 24}, Case{2, 98, 96}, Case{3, 386, 384}, Case{9, 24578, 24576}}) {
    SCOPED_TRACE(c.cycle);
    Part& body = addTop("body", 0);
    Subdivision& build = addSubdivision(body);
    build.cycle.value = c.cycle;
    colours->color.value.resize(0);
    cycle();
    EXPECT_FALSE(cycleFailed());
    EXPECT_EQ(body.coord.value.count, c.points);
    EXPECT_EQ(body.triangles.count, 2 * c.quads);
    EXPECT_EQ(colours->color.value.count, 4 * c.quads);
    for (const Color3f& colour : colours->color.value) ASSERT_EQ(colour, (Color3f{1, 1, 1}));
    EXPECT_EQ(build.cycle.value, c.cycle);
    model->build.value.resize(0);
    model->skeleton.value.resize(0);
  }
  const auto lines = newLogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Subdivision smooth: cycle 9 runs 6 passes");
}

TEST_F(SubdivisionBuild, OnePassPlacesCornerEdgeAndFacePointsOfTheCube) {
  Part& body = addTop("body", 0);
  addSubdivision(body).cycle.value = 1;
  cycle();
  const M_<Vec3<float>>& p = body.coord.value;
  // Corner 0 of three quads: (F + 2R) / 3 with F and R the averages of its face and edge midpoints.
  const float c = 5.0f / 36;
  expectNear(p[0u], {-c, -c, c});
  expectNear(p[7u], {c, c, -c});
  // Face point of the first quad, then the point of its first edge, corners 1 and 0.
  expectNear(p[8u], {0, 0, 0.25f});
  expectNear(p[14u], {0, -0.1875f, 0.1875f});
  // The quads around corner 0 end in its face points and the triangles take fresh colour entries.
  const S_Triangle& first = body.triangles[0u];
  EXPECT_EQ(first.corners[0].owner, &body);
  EXPECT_EQ(first.corners[1].vertex, 0);
  EXPECT_EQ(first.corners[2].vertex, 14);
  EXPECT_EQ(first.corners[0].effectIndex + 2, first.corners[2].effectIndex);
  EXPECT_EQ(body.triangles[1u].corners[2].vertex, 8);
}

TEST_F(SubdivisionBuild, AnOpenQuadPutsItsEdgePointsAtItsCentreAndItsCornersBeyondIt) {
  Part& sheet = addTop("sheet", 0);
  Subdivision& build = addSubdivision(sheet);
  build.point.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  build.coordIndex.value = M_<int>{0, 1, 2, 3};
  build.cycle.value = 1;
  cycle();
  const M_<Vec3<float>>& p = sheet.coord.value;
  ASSERT_EQ(p.count, 9);
  expectNear(p[0u], {1.5f, 1.5f, 0});  // 3F - 2P
  expectNear(p[2u], {-0.5f, -0.5f, 0});
  for (int e = 4; e < 9; ++e) expectNear(p[unsigned(e)], {0.5f, 0.5f, 0});
}

TEST_F(SubdivisionBuild, TexturedPartsGetCoordinatesAndTheBuildListsThePartAsItsOwnUser) {
  Ptr<TextureEffect> texture = new TextureEffect();
  model->effect.set(texture.get());
  Part& body = addTop("body", 0);
  addSubdivision(body).cycle.value = 1;
  cycle();
  EXPECT_FALSE(cycleFailed());
  EXPECT_EQ(texture->texCoord.value.count, 4 * 24);
  EXPECT_EQ(body.userParts.count, 1);
}

TEST_F(SubdivisionBuild, WhatCannotBeBuiltIsReportedAndTheModelStaysUsable) {
  struct Case {
    const char* what;
    M_<int> coordIndex;
    bool withEffect;
    const char* report;
  };
  for (const Case& c : {Case{"index past the points", M_<int>{0, 1, 2, 8}, true, "M_Vec3f Exception"},
                        Case{"incomplete quad", M_<int>{0, 1, 3, 2, 5}, true, "M_Int Exception"},
                        Case{"no colour or texture", M_<int>{0, 1, 3, 2}, false,
                             "has neither a ColorEffect nor a TextureEffect to colour its corners"}}) {
    SCOPED_TRACE(c.what);
    messages = RecordingMessageSink();
    model->effect.set(c.withEffect ? colours.get() : nullptr);
    Part& body = addTop("body", 0);
    Subdivision& build = addSubdivision(body);
    build.coordIndex.value = c.coordIndex;
    cycle();
    ASSERT_TRUE(cycleFailed());
    EXPECT_NE(messages.requests()[0].text.find(c.report), std::string::npos);
    EXPECT_EQ(body.coord.value.count, 0);
    EXPECT_EQ(body.triangles.count, 0);

    // Mended, the same model builds.
    messages = RecordingMessageSink();
    model->effect.set(colours.get());
    build.coordIndex.value = M_<int>{0, 1, 3, 2};
    cycle();
    EXPECT_FALSE(cycleFailed());
    EXPECT_EQ(body.triangles.count, 2 * 4 * 4);
    model->build.value.resize(0);
    model->skeleton.value.resize(0);
  }
}

TEST_F(SubdivisionBuild, WithoutAPartNothingIsBuiltAndTheUpdateListsTheQuads) {
  Subdivision build;
  build.doBuild();
  build.coordIndex.value = M_<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
  build.update();
  ASSERT_EQ(build.polygons.count, 2);
  EXPECT_EQ(build.polygons[1u].first, 4);
  EXPECT_EQ(build.polygons[1u].count, 4);
}

}  // namespace

// The refined points, bit for bit, and the triangles' vertices and colour entries, folded into one
// FNV-1a hash. The hashes pin the refinement as it is, so that any change in the order of its
// arithmetic or of its points shows.
class SubdivisionPinned : public SubdivisionBuild {
 protected:
  static void fold(std::uint64_t& hash, std::uint32_t word) {
    for (int b = 0; b < 4; ++b) {
      hash ^= (word >> (8 * b)) & 0xffu;
      hash *= 1099511628211ull;
    }
  }

  std::uint64_t refine(const M_<Vec3<float>>& points, const M_<int>& quads, int passes) {
    Part& target = addTop("target", 0);
    Subdivision& build = addSubdivision(target);
    build.point.value = points;
    build.coordIndex.value = quads;
    build.cycle.value = passes;
    colours->color.value.resize(0);
    cycle();
    EXPECT_FALSE(cycleFailed());
    std::uint64_t hash = 14695981039346656037ull;
    for (const Vec3<float>& p : target.coord.value)
      for (float f : {p.x, p.y, p.z}) fold(hash, std::bit_cast<std::uint32_t>(f));
    for (const S_Triangle& t : target.triangles)
      for (const S_Corner& c : t.corners) {
        EXPECT_EQ(c.owner, &target);
        fold(hash, std::uint32_t(c.vertex));
        fold(hash, std::uint32_t(c.effectIndex));
      }
    fold(hash, std::uint32_t(colours->color.value.count));
    model->build.value.resize(0);
    model->skeleton.value.resize(0);
    return hash;
  }
};

TEST_F(SubdivisionPinned, RefinedPointsAndTrianglesStayExactlyTheSame) {
  // A curved 6 x 4 sheet: open borders, corners of one, two and four quads.
  M_<Vec3<float>> sheet;
  M_<int> sheetQuads;
  for (int r = 0; r <= 4; ++r)
    for (int c = 0; c <= 6; ++c)
      sheet.append({float(c), 0.7f * float(r), 0.3f * std::sin(0.9f * float(c * r))});
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) {
      const int a = r * 7 + c;
      for (int i : {a, a + 1, a + 8, a + 7}) sheetQuads.append(i);
    }
  // Three quads on one edge, one of them turned the other way, a quad naming a point twice, one
  // going over an edge and back, and a point no quad uses.
  const M_<Vec3<float>> odd{{0, 0, 0}, {1, 0, 0.1f}, {1, 1, 0}, {0, 1, -0.2f}, {1, 0, 1},
                            {1, 1, 1}, {2, 0, 0.3f}, {2, 1, 0}, {9, 9, 9},     {0.5f, 2, 0.25f}};
  const M_<int> oddQuads{0, 1, 2, 3, 1, 4, 5, 2, 2, 1, 6, 7, 3, 2, 9, 9, 7, 6, 7, 4};

  const Subdivision cube;
  EXPECT_EQ(refine(cube.point.value, cube.coordIndex.value, 3), 6089282371927379347u);
  EXPECT_EQ(refine(sheet, sheetQuads, 3), 403671323702258478u);
  EXPECT_EQ(refine(odd, oddQuads, 2), 1600819659220876209u);
}
