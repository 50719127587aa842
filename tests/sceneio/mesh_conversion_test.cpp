// Indexed face and triangle sets become triangle meshes: fans and ear clipping of every polygon,
// vertex copies where corners disagree on colour, the winding flags, and bad index lists refused.

#include "sceneio/mesh_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/vertex_normals.h"
#include "nodes/appearance.h"
#include "nodes/mesh.h"
#include "nodes/primitives.h"
#include "tests/render/scene_builders.h"

namespace {

std::vector<int> listOf(const M_<int>& list) {
  return std::vector<int>(list.data, list.data + list.count);
}

Ptr<Mesh> converted(Geometry& geometry, Node* appearance = nullptr) {
  auto mesh = made<Mesh>();
  M_<int> scratch;
  geometry.convertToMesh(*mesh, appearance, scratch);
  return mesh;
}

// Twice the signed area, in x and y, of each triangle of the mesh.
std::vector<double> doubleAreas(const Mesh& mesh) {
  std::vector<double> areas;
  const M_<int>& c = mesh.coordIndex.value;
  for (int t = 0; t + 2 < c.count; t += 3) {
    const auto& a = mesh.coord.value.data[c.data[t]];
    const auto& b = mesh.coord.value.data[c.data[t + 1]];
    const auto& d = mesh.coord.value.data[c.data[t + 2]];
    areas.push_back((double(b.x) - a.x) * (double(d.y) - a.y) - (double(b.y) - a.y) * (double(d.x) - a.x));
  }
  return areas;
}

bool anyTriangleCovers(const Mesh& mesh, double x, double y) {
  const M_<int>& c = mesh.coordIndex.value;
  for (int t = 0; t + 2 < c.count; t += 3) {
    const auto& a = mesh.coord.value.data[c.data[t]];
    const auto& b = mesh.coord.value.data[c.data[t + 1]];
    const auto& d = mesh.coord.value.data[c.data[t + 2]];
    auto side = [&](const Vec3<float>& p, const Vec3<float>& q) {
      return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    const double s1 = side(a, b), s2 = side(b, d), s3 = side(d, a);
    if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0)) return true;
  }
  return false;
}

// An L of six corners (counter-clockwise from +z; notch at the top right) beside a square.
Ptr<IndexedFaceSet> lShapeAndSquare() {
  auto faces = made<IndexedFaceSet>();
  faces->coord.value = coordinates({{0, 0, 0},
                                    {2, 0, 0},
                                    {2, 1, 0},
                                    {1, 1, 0},
                                    {1, 2, 0},
                                    {0, 2, 0},
                                    {3, 0, 0},
                                    {4, 0, 0},
                                    {4, 1, 0},
                                    {3, 1, 0}})
                           .get();
  faces->coordIndex.value = {0, 1, 2, 3, 4, 5, -1, 6, 7, 8, 9};
  faces->convex.value = false;
  return faces;
}

TEST(MeshConversion, AConvexQuadIsFanned) {
  auto faces = square(0, 0, 1, 1);
  Ptr<Mesh> result = converted(*faces);
  const Mesh& mesh = *result;
  EXPECT_EQ(listOf(mesh.coordIndex.value), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(mesh.normal.value.count, 4);  // computed for an uncoloured shape
}

// Fans of lists whose polygons are empty, too short, long or unterminated, long enough that the
// counting of the fans' triangles works through several runs of four entries and a remainder.
TEST(MeshConversion, FansSkipShortPolygonsAndTakeAnUnterminatedLastOne) {
  struct Case {
    std::vector<int> list;
    std::vector<int> fans;  // the corners' positions
  };
  const Case cases[] = {
      {{}, {}},
      {{4, 5}, {}},
      {{-1, -1, 4, -1, 4, 5, -1}, {}},
      {{4, 5, 6}, {0, 1, 2}},
      {{4, 5, 6, -1, -1, 7, 8, -1, 9, 10, 11, 12, 13, -1, 1}, {0, 1, 2, 8, 9, 10, 8, 10, 11, 8, 11, 12}},
      {{-1, 4, 5, 6, 7, -1, 8, -1, 9, 10, 11, 12}, {1, 2, 3, 1, 3, 4, 8, 9, 10, 8, 10, 11}},
  };
  for (const Case& c : cases) {
    M_<int> list, positions;
    for (int entry : c.list) list.append(entry);
    positions.append(99);  // whatever the list held before is replaced
    triangulateFan(list, positions);
    EXPECT_EQ(listOf(positions), c.fans) << "list of " << c.list.size();
  }
}

TEST(MeshConversion, EveryNonConvexFaceIsClippedAndTheNotchStaysUncovered) {
  auto faces = lShapeAndSquare();
  Ptr<Mesh> result = converted(*faces);
  const Mesh& mesh = *result;
  std::vector<double> areas = doubleAreas(mesh);
  ASSERT_EQ(areas.size(), 6u);  // four for the L, two for the square
  double total = 0;
  for (double a : areas) {
    EXPECT_GT(a, 0) << "winding kept";
    total += a;
  }
  EXPECT_DOUBLE_EQ(total, 2 * (3 + 1));
  EXPECT_FALSE(anyTriangleCovers(mesh, 1.5, 1.5));
  EXPECT_TRUE(anyTriangleCovers(mesh, 3.7, 0.2));
}

TEST(MeshConversion, AClockwisePolygonKeepsItsClockwiseWinding) {
  auto faces = lShapeAndSquare();
  faces->coordIndex.value = {5, 4, 3, 2, 1, 0};
  Ptr<Mesh> result = converted(*faces);
  const Mesh& mesh = *result;
  std::vector<double> areas = doubleAreas(mesh);
  ASSERT_EQ(areas.size(), 4u);
  for (double a : areas) EXPECT_LT(a, 0);
  EXPECT_FALSE(anyTriangleCovers(mesh, 1.5, 1.5));
}

TEST(MeshConversion, APolygonWithoutAnEarIsFannedWithALogLine) {
  auto faces = made<IndexedFaceSet>();
  faces->coord.value = coordinates({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}).get();
  faces->coordIndex.value = {0, 1, 2, 3, -1};
  faces->convex.value = false;
  const int logged = debugLogLines().count;
  Ptr<Mesh> result = converted(*faces);
  const Mesh& mesh = *result;
  EXPECT_EQ(listOf(mesh.coordIndex.value), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(debugLogLines().count, logged + 1);
}

TEST(MeshConversion, CornersThatDisagreeOnColourSplitTheirVertex) {
  auto faces = square(0, 0, 1, 1);
  faces->coordIndex.value = {0, 1, 2, -1, 0, 2, 3, -1};
  auto colours = made<Color>();
  colours->color.value = {{1, 0, 0}, {0, 1, 0}};
  faces->color.value = colours.get();
  faces->colorIndex.value = {0, 0, 0, -1, 0, 1, 1, -1};  // vertex 2 is red, then green
  Ptr<Mesh> result = converted(*faces);
  const Mesh& mesh = *result;
  EXPECT_EQ(listOf(mesh.rc.value), (std::vector<int>{2}));
  EXPECT_EQ(listOf(mesh.coordIndex.value), (std::vector<int>{0, 1, 2, 0, 4, 3}));
  ASSERT_EQ(mesh.color.value.count, 5);
  EXPECT_EQ(mesh.color.value.data[2], (Color3f{1, 0, 0}));
  EXPECT_EQ(mesh.color.value.data[4], (Color3f{0, 1, 0}));
}

// The back side gets a twin of every vertex, so that its normals can face the other way: the
// coordinates' twins follow the coordinates, the copies move behind them, and the copies' twins
// come last. Plain sets and coloured ones alike, whose normals are otherwise left to the renderer.
TEST(MeshConversion, CcwFalseTurnsTheTrianglesAndSolidFalseAddsTheirBacksOnVerticesOfTheirOwn) {
  auto faces = square(0, 0, 1, 1);
  faces->ccw.value = false;
  EXPECT_EQ(listOf(converted(*faces)->coordIndex.value), (std::vector<int>{0, 2, 1, 0, 3, 2}));
  faces->ccw.value = true;
  faces->solid.value = false;
  Ptr<Mesh> plain = converted(*faces);
  EXPECT_EQ(listOf(plain->coordIndex.value), (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6}));
  ASSERT_EQ(plain->coord.value.count, 8);
  ASSERT_EQ(plain->normal.value.count, 8);
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(plain->coord.value.data[4 + v], plain->coord.value.data[v]);
    EXPECT_FLOAT_EQ(plain->normal.value.data[v].z, 1) << "the front faces +z";
    EXPECT_FLOAT_EQ(plain->normal.value.data[4 + v].z, -1) << "the back the other way";
  }

  // Vertex 2 is red in the first triangle and green in the second: copy 4 carries the green.
  faces->coordIndex.value = {0, 1, 2, -1, 0, 2, 3, -1};
  auto colours = made<Color>();
  colours->color.value = {{1, 0, 0}, {0, 1, 0}};
  faces->color.value = colours.get();
  faces->colorIndex.value = {0, 0, 0, -1, 0, 1, 1, -1};
  Ptr<Mesh> coloured = converted(*faces);
  EXPECT_EQ(listOf(coloured->coordIndex.value), (std::vector<int>{0, 1, 2, 0, 8, 3, 4, 6, 5, 4, 7, 9}));
  EXPECT_EQ(listOf(coloured->rc.value), (std::vector<int>{2, 6}));
  const Color3f red{1, 0, 0}, green{0, 1, 0};
  std::vector<Color3f> perVertex(coloured->color.value.data,
                                 coloured->color.value.data + coloured->color.value.count);
  EXPECT_EQ(perVertex, (std::vector<Color3f>{red, red, red, green, red, red, red, green, green, green}));
  ASSERT_EQ(coloured->normal.value.count, 8) << "the normals are made here, from the front alone";
  EXPECT_FLOAT_EQ(coloured->normal.value.data[2].z, 1);
  EXPECT_FLOAT_EQ(coloured->normal.value.data[6].z, -1);
}

// Every vertex's normal the plain way: the unit face normals of its triangles summed in triangle
// order, made unit length.
std::vector<Vec3<float>> smoothedOneByOne(const Mesh& mesh) {
  std::vector<Vec3<float>> sums(size_t(mesh.coord.value.count));
  const M_<int>& c = mesh.coordIndex.value;
  const Vec3<float>* p = mesh.coord.value.data;
  for (int t = 0; t + 2 < c.count; t += 3) {
    const Vec3<float> face = unitTriangleNormal(p[c.data[t]], p[c.data[t + 2]], p[c.data[t + 1]]);
    for (int k = 0; k < 3; ++k) {
      Vec3<float>& sum = sums[size_t(c.data[t + k])];
      sum = {sum.x + face.x, sum.y + face.y, sum.z + face.z};
    }
  }
  for (Vec3<float>& sum : sums) sum = unitOrZero(sum);
  return sums;
}

// The normals made while a convex set is fanned are, to the bit, those of summing its triangles one
// by one, either way round: polygons of three to five corners on a bent surface, a corner named
// twice, a polygon too short to fan, and the last point in use.
TEST(MeshConversion, TheNormalsOfAFannedSetSumItsTrianglesInOrder) {
  auto faces = made<IndexedFaceSet>();
  auto points = made<Coordinate>();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) points->point.value.append({float(c), float(r), 0.3f * float((r * 7 + c * 3) % 5)});
  faces->coord.value = points.get();
  faces->coordIndex.value = {0, 1, 5, 4, -1, 1, 2, 6, -1, 2, 3, 7, 6, 5, -1, 4, 5, 9, 9, 8, -1,
                             10, 11, -1, 5, 6, 10, -1, 10, 11, 15, 14, -1, 8, 9, 13, 12};
  for (const bool ccw : {true, false}) {
    faces->ccw.value = ccw;
    Ptr<Mesh> result = converted(*faces);
    const std::vector<Vec3<float>> expected = smoothedOneByOne(*result);
    const M_<Vec3<float>>& normals = result->normal.value;
    ASSERT_EQ(normals.count, 16) << "ccw " << ccw;
    for (int v = 0; v < normals.count; ++v) {
      const Vec3<float>& made = normals.data[v];
      const Vec3<float>& plain = expected[size_t(v)];
      EXPECT_TRUE(std::memcmp(&made, &plain, sizeof made) == 0)
          << "vertex " << v << " ccw " << ccw << ": " << made.x << " " << made.y << " " << made.z << " against "
          << plain.x << " " << plain.y << " " << plain.z;
    }
    EXPECT_GT(std::abs(normals.data[15].z), 0.1f) << "the last point's normal";
    EXPECT_GT(normals.data[0].z * (ccw ? 1 : -1), 0.0f) << "the first corner's normal turns with the faces";
  }
}

// A bumpy grid of side x side cells: quads, every fifth cell as two triangles, every seventh a
// pentagon naming a corner twice.
struct GridSet {
  M_<Vec3<float>> points;
  M_<int> list;
};

GridSet bumpyGrid(int side) {
  GridSet grid;
  for (int r = 0; r <= side; ++r)
    for (int c = 0; c <= side; ++c) grid.points.append({float(c), float(r), 0.1f * float((r * c * 7 + r * 3) % 11)});
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const int a = r * (side + 1) + c, b = a + 1, d = a + side + 1, e = d + 1;
      const int cell = r * side + c;
      if (cell % 5 == 0)
        grid.list.append(a).append(b).append(e).append(-1).append(a).append(e).append(d).append(-1);
      else if (cell % 7 == 0)
        grid.list.append(a).append(b).append(b).append(e).append(d).append(-1);
      else
        grid.list.append(a).append(b).append(e).append(d).append(-1);
    }
  return grid;
}

// The grid with its points numbered in a scrambled order, so every run of polygons spans them all.
GridSet scrambled(GridSet grid) {
  const int n = grid.points.count;
  std::vector<int> number(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) number[size_t(i)] = int((int64_t(i) * 7919) % n);  // 7919 is prime
  M_<Vec3<float>> points = grid.points;
  for (int i = 0; i < n; ++i) points.data[number[size_t(i)]] = grid.points.data[i];
  grid.points = points;
  for (int& entry : grid.list)
    if (entry >= 0) entry = number[size_t(entry)];
  return grid;
}

// A fan of triangles round one centre point, which every run of polygons names.
GridSet roundOneCentre(int triangles) {
  GridSet fan;
  fan.points.append({0, 0, 1});
  for (int i = 0; i <= triangles; ++i) {
    const float angle = 6.0f * float(i) / float(triangles);
    fan.points.append({std::cos(angle), std::sin(angle), 0.2f * float(i % 3)});
  }
  for (int i = 1; i <= triangles; ++i) fan.list.append(0).append(i).append(i + 1).append(-1);
  return fan;
}

struct Fanned {
  bool named = false;
  std::vector<int> corners;
  std::vector<Vec3<float>> normals, copy;
};

Fanned fannedInChunks(const GridSet& set, bool reversed, int chunks) {
  M_<int> corners;
  M_<Vec3<float>> normals, copy;
  Fanned fanned;
  fanned.named = fanEntriesWithNormals(set.list, set.points, reversed, corners, normals, copy, chunks);
  fanned.corners = listOf(corners);
  fanned.normals.assign(normals.data, normals.data + normals.count);
  fanned.copy.assign(copy.data, copy.data + copy.count);
  return fanned;
}

bool sameBits(const std::vector<Vec3<float>>& a, const std::vector<Vec3<float>>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3<float>)) == 0;
}

// Large sets are fanned and smoothed in runs of polygons side by side; every corner and every bit
// of every normal must be what one pass makes, however many runs, including sets whose runs share
// many points (the deferred sums) or all of them, and lists that end mid-polygon or name a point
// past the end in a polygon too short to fan. Chunks 0 is the size-chosen split.
TEST(MeshConversion, FansAndNormalsMadeInRunsMatchOnePassToTheBit) {
  GridSet shortPolygonPastTheEnd = bumpyGrid(12);
  shortPolygonPastTheEnd.list.append(3).append(100000).append(-1).append(7).append(8).append(20);
  struct Case {
    const char* what;
    GridSet set;
    std::vector<int> chunks;
  };
  const Case cases[] = {
      {"grid", bumpyGrid(12), {2, 3, 7, 40}},
      {"scrambled grid", scrambled(bumpyGrid(12)), {3, 8}},
      {"round one centre", roundOneCentre(500), {2, 9}},
      {"short polygon past the end, unterminated last", shortPolygonPastTheEnd, {4}},
      {"large grid", bumpyGrid(300), {0, 13}},
      {"large scrambled grid", scrambled(bumpyGrid(300)), {0}},
  };
  for (const Case& c : cases)
    for (const bool reversed : {false, true}) {
      const Fanned onePass = fannedInChunks(c.set, reversed, 1);
      ASSERT_TRUE(onePass.named) << c.what;
      for (const int chunks : c.chunks) {
        const Fanned runs = fannedInChunks(c.set, reversed, chunks);
        const std::string where = std::string(c.what) + ", chunks " + std::to_string(chunks) +
                                  (reversed ? ", reversed" : "");
        EXPECT_TRUE(runs.named) << where;
        EXPECT_EQ(runs.corners, onePass.corners) << where;
        EXPECT_TRUE(sameBits(runs.normals, onePass.normals)) << where;
        EXPECT_TRUE(sameBits(runs.copy, std::vector<Vec3<float>>(c.set.points.begin(), c.set.points.end())))
            << where;
      }
    }
}

// A large set with a bad index in a late polygon is refused with the error of the first bad corner,
// as one pass finds it.
TEST(MeshConversion, ABadIndexLateInALargeSetIsRefusedAtTheFirstBadCorner) {
  auto faces = made<IndexedFaceSet>();
  auto points = made<Coordinate>();
  GridSet grid = bumpyGrid(300);
  points->point.value = grid.points;
  const int count = grid.points.count;
  grid.list.data[grid.list.count - 40] = count + 5;
  grid.list.data[grid.list.count - 4] = count + 1;
  faces->coordIndex.value = grid.list;
  faces->coord.value = points.get();
  Mesh mesh;
  M_<int> scratch;
  try {
    faces->convertToMesh(mesh, nullptr, scratch);
    ADD_FAILURE() << "a bad index was taken";
  } catch (const MeshConversionError& error) {
    EXPECT_NE(std::string(error.message.text()).find("index " + std::to_string(count + 5) + " "), std::string::npos)
        << error.message.text();
  }
  for (const int chunks : {1, 6}) {
    M_<int> corners;
    M_<Vec3<float>> normals, copy;
    EXPECT_FALSE(fanEntriesWithNormals(grid.list, grid.points, false, corners, normals, copy, chunks));
  }
}

TEST(MeshConversion, ATriangleSetTakesItsIndicesAsTheyStand) {
  auto triangles = made<IndexedTriangleSet>();
  triangles->coord.value = coordinates({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}).get();
  triangles->index.value = {0, 1, 2, 2, 1, 3, 0};  // a remainder is dropped
  Ptr<Mesh> result = converted(*triangles);
  const Mesh& mesh = *result;
  EXPECT_EQ(listOf(mesh.coordIndex.value), (std::vector<int>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(mesh.normal.value.count, 4);
}

TEST(MeshConversion, LineSetsAndPointSetsGiveAnEmptyMesh) {
  Mesh mesh;
  mesh.coord.value = {{1, 2, 3}};
  mesh.coordIndex.value = {0, 0, 0};
  M_<int> scratch;
  IndexedLineSet lines;
  lines.convertToMesh(mesh, nullptr, scratch);
  EXPECT_EQ(mesh.coord.value.count, 0);
  EXPECT_EQ(mesh.coordIndex.value.count, 0);
}

TEST(MeshConversion, IndexListsThatDoNotFitTheirDataAreRefused) {
  struct Case {
    const char* what;
    std::vector<int> coordIndex;
    std::vector<int> colorIndex;
    bool convex;
  };
  const Case cases[] = {
      {"coordinate past the points", {0, 1, 4, -1}, {}, true},
      {"coordinate past the points, clipped", {0, 1, 2, 3, 9, -1}, {}, false},
      {"colour index list too short", {0, 1, 2, 3, -1}, {0, 1, 0}, true},
      {"colour index past the colours", {0, 1, 2, -1}, {0, 1, 5}, true},
  };
  for (const Case& c : cases) {
    auto faces = square(0, 0, 1, 1);
    faces->coordIndex.value.resize(0);
    for (int i : c.coordIndex) faces->coordIndex.value.append(i);
    faces->convex.value = c.convex;
    if (!c.colorIndex.empty()) {
      auto colours = made<Color>();
      colours->color.value = {{1, 0, 0}, {0, 1, 0}};
      faces->color.value = colours.get();
      for (int i : c.colorIndex) faces->colorIndex.value.append(i);
    }
    Mesh mesh;
    M_<int> scratch;
    EXPECT_THROW(faces->convertToMesh(mesh, nullptr, scratch), MeshConversionError) << c.what;
  }
  auto triangles = made<IndexedTriangleSet>();
  triangles->coord.value = coordinates({{0, 0, 0}}).get();
  triangles->index.value = {0, 0, 1};
  Mesh mesh;
  M_<int> scratch;
  EXPECT_THROW(triangles->convertToMesh(mesh, nullptr, scratch), MeshConversionError);
}

}  // namespace

// A textured set without texture coordinates is mapped flat along its thinnest extent, keeping its
// proportions: the longer side spans the texture's u, the shorter side as much of v as it measures.
TEST(MeshConversion, ATexturedSetWithoutCoordinatesIsMappedAlongItsLongerSide) {
  struct Case {
    const char* what;
    float width, height;
    Vec2<float> (*expected)(const Vec3<float>& p);
  };
  const Case cases[] = {
      {"wider than tall", 2, 1,
       [](const Vec3<float>& p) {
         return Vec2<float>{p.x / 2, p.y / 2};
       }},
      {"taller than wide", 1, 2,
       [](const Vec3<float>& p) {
         return Vec2<float>{p.y / 2, p.x / 2};
       }},
  };
  auto look = made<Appearance>();
  look->texture.value = made<ImageTexture>().get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto faces = square(0, 0, c.width, c.height);
    Ptr<Mesh> result = converted(*faces, look.get());
    const Mesh& mesh = *result;
    const int vertices = mesh.coord.value.count + mesh.rc.value.count;
    ASSERT_EQ(mesh.texCoord.value.count, vertices);
    ASSERT_EQ(mesh.coordIndex.value.count, 6);
    ASSERT_EQ(mesh.normal.value.count, mesh.coord.value.count);
    EXPECT_FLOAT_EQ(mesh.normal.value.data[0].z, 1);
    for (int k = 0; k < vertices; ++k) {
      const int at = k < mesh.coord.value.count ? k : mesh.rc.value.data[k - mesh.coord.value.count];
      const Vec2<float> want = c.expected(mesh.coord.value.data[at]);
      EXPECT_NEAR(mesh.texCoord.value.data[k].x, want.x, 1e-5f) << "vertex " << k;
      EXPECT_NEAR(mesh.texCoord.value.data[k].y, want.y, 1e-5f) << "vertex " << k;
    }
  }
}
