// Normals, the geometry built from a model's parts, the export split and
// vertex-group order, segmenting parts with their own effects, and compacting.

#include "model/mesh_computations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"
#include "nodes/shape.h"
#include "tests/model/model_fixture.h"

namespace {

using V = Vec3<float>;

// Builds a geometry holding both a Coordinate node and an empty Normal node, the two that
// normalsOf and pointsOf cast to. Without them computeNormals would leave the geometry alone, as
// the bare set further down shows. Called with no points, it gives an empty Coordinate for
// buildFromParts to fill.
template <class Geometry>
Ptr<Geometry> withData(M_<V> points = {}) {
  Ptr<Geometry> geometry = new Geometry();
  Ptr<Coordinate> coordinate = new Coordinate();
  coordinate->point.value = points;
  geometry->coord.value = coordinate.get();
  geometry->normal.value = new Normal();
  return geometry;
}

// The cast is unchecked, so the geometry must hold a Normal node, as one from withData does. The
// result refers to the live list, so a call after a recomputation sees the new values.
const M_<V>& normalsOf(VertexGeometry& geometry) {
  return static_cast<Normal&>(*geometry.normal.value).vector.value;
}

const M_<V>& pointsOf(VertexGeometry& geometry) {
  return static_cast<Coordinate&>(*geometry.coord.value).point.value;
}

// The unit square in z = 0 and a fifth point.
const M_<V> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};

TEST(GeometryNormals, AFlatQuadFacesUpEverywhereInBothGeometries) {
  Ptr<IndexedFaceSet> faces = withData<IndexedFaceSet>(square);
  // Each -1 closes a face. The first two triangles run counterclockwise seen from +z. The third
  // names point 4 three times, so it has no area and no direction to give, and its normal must
  // come out as zero.
  faces->coordIndex.value = {0, 1, 2, -1, 0, 2, 3, -1, 4, 4, 4, -1};
  computeNormals(*faces);
  ASSERT_EQ(normalsOf(*faces).count, 5);
  for (int i = 0; i < 4; ++i) expectNear(normalsOf(*faces)[unsigned(i)], {0, 0, 1});
  expectNear(normalsOf(*faces)[4], {0, 0, 0});  // used only by a degenerate triangle

  Ptr<IndexedTriangleSet> triangles = withData<IndexedTriangleSet>(square);
  // A triangle set has no -1 separators; every three indices form one triangle. The winding is
  // reversed here: for 0, 2, 1 the edges (1,1,0) and (1,0,0) have the cross product (0,0,-1), so
  // the normals point down.
  triangles->index.value = {0, 2, 1, 0, 3, 2};
  computeNormals(*triangles);
  for (int i = 0; i < 4; ++i) expectNear(normalsOf(*triangles)[unsigned(i)], {0, 0, -1});

  // A corner past the points stops the computation; a geometry without data is left alone.
  faces->coordIndex.value = {0, 1, 7, -1};
  EXPECT_THROW(computeNormals(*faces), ModelError);
  Ptr<IndexedFaceSet> bare = new IndexedFaceSet();
  bare->coordIndex.value = {0, 1, 2, -1};
  EXPECT_NO_THROW(computeNormals(*bare));
}

TEST(PartNormals, NormalsFromAFirstVertexKeepTheEarlierOnesPlusWhatIsAdded) {
  Part part;
  part.coord.value = square;
  ModelFixture::addOwnTriangle(part, 0, 1, 2);
  part.computeOwnNormals();
  expectNear(part.normal.value[0], {0, 0, 1});
  ModelFixture::addOwnTriangle(part, 0, 3, 4);
  // Pins the earlier normal to an exact value, so the sums below depend only on what the second
  // triangle adds.
  part.normal.value[0] = {0, 0, 1};
  part.updateNormalsFrom(3, 1);
  EXPECT_EQ(part.normal.value[1], (V{0, 0, 1}));  // below F, untouched by the new face
  // Below F the new face's normal is added without normalising again.
  const float h = std::sqrt(0.5f);
  // The new face 0, 3, 4 has edges (0,1,0) and (5,5,5), whose cross product (5,0,-5) normalises to
  // (h,0,-h). Vertex 0 keeps its (0,0,1) and gains that, giving (h,0,1-h), which is not of unit
  // length. Vertices 3 and 4 lie at or past the first vertex 3 and hold the face normal alone.
  expectNear(part.normal.value[0], {h, 0, 1 - h});
  expectNear(part.normal.value[3], {h, 0, -h});
  expectNear(part.normal.value[4], {h, 0, -h});
}

// ---------------------------------------------------------------------------

// Parent (3 vertices) with a child (3 vertices) moved by 10 along x; the
// parent's second triangle bridges into the child.
struct TwoParts : ModelFixture {
  TwoParts() {
    parent.coord.value = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    child.coord.value = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    child.translation.value = {10, 0, 0};
    addOwnTriangle(parent, 0, 1, 2);
    // The bridge belongs to the parent's triangle list although its middle corner is the child's
    // vertex 0. Tests rely on this: the triangle follows the parent when parts are left out or
    // segmented.
    addTriangle(parent, &parent, 1, &child, 0, &parent, 2);
    addOwnTriangle(child, 0, 1, 2);
    model->rebuildParts();
    model->rebuildVertexUserLists();
  }
  // The order of these two members matters: members are initialised in declaration order, and the
  // child is created from the parent. Both exist before the constructor body fills them.
  Part& parent = addTop("parent", 0);
  Part& child = addChild(parent, "child", 0);
};

TEST(BuildFromParts, PointsInWorldSpaceIndicesAcrossPartsAndNormalsHandedBack) {
  TwoParts f;
  Ptr<IndexedFaceSet> faces = withData<IndexedFaceSet>();
  buildFromParts(*faces, f.model->flatParts);
  ASSERT_EQ(pointsOf(*faces).count, 6);
  EXPECT_EQ(pointsOf(*faces)[3], (V{10, 0, 0}));
  // Corner indices are the owning part's firstVertex plus the local vertex. The parent starts at 0
  // and the child at 3, so the bridge with parent 1, child 0, parent 2 becomes 1, 3, 2, and the
  // child's own triangle becomes 3, 4, 5.
  EXPECT_EQ(faces->coordIndex.value, (M_<int>{0, 1, 2, -1, 1, 3, 2, -1, 3, 4, 5, -1}));
  EXPECT_EQ(f.child.firstVertex, 3);
  EXPECT_EQ(f.child.vertexEnd, 3);  // the count the build records
  EXPECT_EQ(f.child.vertexScratch, (M_<int>{-1, -1, -1}));
  ASSERT_EQ(f.parent.normal.value.count, 3);
  expectNear(f.parent.normal.value[0], {0, 0, 1});
  // Vertex 2 of the child is used only by the child's own triangle, whose edges along y and z give
  // +x. Vertex 0 would not do for this check, since the bridge adds its upward normal there.
  expectNear(f.child.normal.value[2], {1, 0, 0});

  Ptr<IndexedTriangleSet> triangles = withData<IndexedTriangleSet>();
  buildFromParts(*triangles, f.model->flatParts);
  EXPECT_EQ(triangles->index.value, (M_<int>{0, 1, 2, 1, 3, 2, 3, 4, 5}));
}

// Built from the parent alone, the parent's triangle that bridges into the child is left out with
// one log line, and the export walks that follow the build skip it too.
TEST(BuildFromParts, ATriangleBridgingToAPartOutsideTheListIsLeftOutWithOneLogLine) {
  TwoParts f;
  Ptr<ColorEffect> colours = new ColorEffect();
  colours->color.value = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  f.model->effect.set(colours.get());
  f.model->rebuildParts();
  // Each corner gets the colour of its own number, so in the one built triangle every vertex
  // carries a single colour. splitAndGroup then has nothing to split and must leave the indices as
  // they are.
  for (S_Triangle& triangle : f.parent.triangles)
    for (int k = 0; k < 3; ++k) triangle.corners[k].effectIndex = k;
  // The list is narrowed after rebuildParts, so the build gathers the parent alone while the
  // parent's triangle list still names the child.
  f.model->flatParts = {&f.parent};
  Ptr<IndexedFaceSet> faces = withData<IndexedFaceSet>();
  buildFromParts(*faces, f.model->flatParts);
  EXPECT_EQ(faces->coordIndex.value, (M_<int>{0, 1, 2, -1}));
  const std::vector<std::string> log = f.newLogLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("part parent: 1 triangle with a corner of part child"), std::string::npos) << log[0];
  // The parent still owns two triangles; only the one that was built is counted. A walk that used
  // the full triangle count would run past the four entries in coordIndex.
  EXPECT_EQ(builtTriangleCount(f.parent), 1);

  EXPECT_NO_THROW(splitAndGroup(*faces, *f.model));
  EXPECT_EQ(faces->coordIndex.value, (M_<int>{0, 1, 2, -1}));
}

TEST(BuildFromParts, BadCornersAndMissingDataAreReported) {
  TwoParts f;
  Ptr<IndexedFaceSet> faces = withData<IndexedFaceSet>();
  // The child has vertices 0 to 2, so 3 is the first one past its end. Unlike a corner of a part
  // outside the list, which is skipped and logged, a bad vertex stops the build.
  f.child.triangles[0].corners[1].vertex = 3;
  EXPECT_THROW(buildFromParts(*faces, f.model->flatParts), ModelError);
  Ptr<IndexedFaceSet> bare = new IndexedFaceSet();
  EXPECT_THROW(buildFromParts(*bare, f.model->flatParts), ModelError);
}

TEST(BuildFromParts, WithSurfaceNormalsImmediatePartsKeepTheirOwnNormals) {
  ModelFixture f;
  Ptr<ImmediatePart> stored = new ImmediatePart();
  stored->coord.value = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  ModelFixture::addOwnTriangle(*stored, 0, 1, 2);
  f.model->skeleton.value.append(stored.get());
  f.model->surfaceNormals.value = true;
  f.model->rebuildParts();
  Ptr<IndexedFaceSet> faces = withData<IndexedFaceSet>();
  buildFromParts(*faces, f.model->flatParts);
  // The part was given no normals by hand, so this value has to be computed from its triangle:
  // edges along y and z give +x, even with surfaceNormals switched on.
  expectNear(stored->normal.value[0], {1, 0, 0});
  EXPECT_EQ(normalsOf(*faces).count, 3);
}

// ---------------------------------------------------------------------------

const M_<V> unitTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// A model part with its own vertices and triangles.
class TestPart : public Part {
 public:
  // Gives all three corners the same owner, which may be another part or null. Tests that need
  // mixed owners overwrite single corners afterwards.
  void addTriangle(Art* owner, int a, int b, int c) {
    S_Triangle t;
    t.corners[0] = {owner, a, 0};
    t.corners[1] = {owner, b, 0};
    t.corners[2] = {owner, c, 0};
    triangles.append(t);
  }
};

TEST(MeshBuildFromParts, GathersPartsIntoOneMeshAndHandsNormalsBack) {
  TestPart first, second;
  first.coord.value = unitTriangle;
  first.addTriangle(&first, 0, 1, 2);
  second.coord.value = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {3, 3, 3}};
  // There is no model here to work out world matrices, so the test sets the matrix directly.
  second.worldMatrix.setTranslation(10, 0, 0);
  second.addTriangle(&second, 0, 1, 2);
  // A leftover list of the wrong length, as an earlier build might leave. The build must bring it
  // to one entry per vertex and set each to -1.
  second.vertexScratch = {4};

  Mesh mesh;
  M_<Art*> parts = {&first, &second};
  buildFromParts(mesh, parts);

  ASSERT_EQ(mesh.coord.value.count, 7);
  EXPECT_EQ(mesh.coord.value[1], (V{1, 0, 0}));   // identity matrix keeps positions
  EXPECT_EQ(mesh.coord.value[4], (V{10, 0, 1}));  // translated by the world matrix
  // The second part's triangle is shifted by its firstVertex 3. Its fourth vertex belongs to no
  // triangle, so it counts among the seven points but appears in no index, and its normal stays
  // zero.
  EXPECT_EQ(mesh.coordIndex.value, (M_<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(first.firstVertex, 0);
  EXPECT_EQ(second.firstVertex, 3);
  EXPECT_EQ(second.vertexEnd, 4);
  EXPECT_EQ(second.vertexScratch, (M_<int>{-1, -1, -1, -1}));
  EXPECT_EQ(second.vertexTexCoords.count, 4);
  EXPECT_EQ(second.vertexColors.count, 4);

  ASSERT_EQ(first.normal.value.count, 3);
  ASSERT_EQ(second.normal.value.count, 4);
  for (const V& n : first.normal.value) expectNear(n, {0, 0, 1});
  expectNear(second.normal.value[0], {-1, 0, 0});
  expectNear(second.normal.value[3], {0, 0, 0});
}

TEST(MeshBuildFromParts, CornersMaySharePartsOfTheList) {
  TestPart first, second;
  first.coord.value = unitTriangle;
  second.coord.value = {{0, 0, 1}};
  // A triangle of the second part joins two of the first part's vertices.
  second.addTriangle(&first, 0, 1, 0);
  // Adds a triangle on vertex 0 of the second part three times. It has no area, yet the build
  // keeps it as 3, 3, 3: triangles are left out for their owners, not for their shape.
  second.addTriangle(&second, 0, 0, 0);
  second.triangles[0].corners[1] = {&first, 1, 0};
  // Together with the line above, this makes the first triangle run over first 0, first 1 and
  // second 0. With the second part starting at 3, it is built as 0, 1, 3.
  second.triangles[0].corners[2] = {&second, 0, 0};

  Mesh mesh;
  M_<Art*> parts = {&first, &second};
  buildFromParts(mesh, parts);
  EXPECT_EQ(mesh.coordIndex.value, (M_<int>{0, 1, 3, 3, 3, 3}));
}

// A triangle with a corner of a part outside the list, or of no part, is left out with one log line;
// a corner naming no vertex of its part stops the build.
TEST(MeshBuildFromParts, TrianglesOutsideTheGatheredPartsAreLeftOutAndBadVerticesReported) {
  struct Case {
    const char* what;
    bool outsider;  // the corner's owner is a part outside the list
    bool noOwner;
    int vertex;
    bool leftOut;  // else reported
  };
  const Case cases[] = {
      {"a part outside the list", true, false, 0, true},
      {"a triangle never filled in", false, true, 0, true},
      {"a vertex past the part's coordinates", false, false, 3, false},
      {"a negative vertex", false, false, -1, false},
  };
  for (const Case& c : cases) {
    TestPart inList, outside;
    inList.name = "inList";
    inList.coord.value = unitTriangle;
    outside.coord.value = unitTriangle;
    // Were this number trusted, the outsider's corners would become indices from 1000 on.
    // Membership in the list has to decide, and the check at the end of the loop shows that the
    // build does not write to a part it was not given.
    outside.firstVertex = 1000;  // stale first vertex from an earlier build
    inList.addTriangle(&inList, 0, 1, 2);
    Art* owner = c.noOwner ? nullptr : c.outsider ? static_cast<Art*>(&outside) : &inList;
    inList.addTriangle(owner, c.vertex, 1, 2);

    Mesh mesh;
    M_<Art*> parts = {&inList};
    // The log also holds lines from before this case, so the new line is found by its position
    // from here.
    const int logStart = debugLogLines().count;
    if (c.leftOut) {
      buildFromParts(mesh, parts);
      EXPECT_EQ(mesh.coordIndex.value, (M_<int>{0, 1, 2})) << c.what;
      ASSERT_EQ(debugLogLines().count, logStart + 1) << c.what;
      EXPECT_NE(std::string(debugLogLines()[unsigned(logStart)].text()).find("part inList: 1 triangle"),
                std::string::npos)
          << c.what;
    } else {
      EXPECT_THROW(buildFromParts(mesh, parts), ModelError) << c.what;
    }
    EXPECT_EQ(outside.firstVertex, 1000) << c.what;
  }
}

TEST(MeshBuildFromParts, AnEmptyListGivesAnEmptyMesh) {
  Mesh mesh;
  // The mesh starts out filled, so the zero counts below prove that an empty list clears old
  // contents rather than leaving them in place.
  mesh.coord.value = unitTriangle;
  mesh.coordIndex.value = {0, 1, 2};
  mesh.normal.value = unitTriangle;
  M_<Art*> parts;
  buildFromParts(mesh, parts);
  EXPECT_EQ(mesh.coord.value.count, 0);
  EXPECT_EQ(mesh.coordIndex.value.count, 0);
  EXPECT_EQ(mesh.normal.value.count, 0);
}

TEST(SplitAndGroup, AVertexWithTwoColoursIsSplitIntoItsGroupAndEntriesFollowTheGroupOrder) {
  ModelFixture f;
  Part& part = f.addTop("part", 5);
  ModelFixture::addOwnTriangle(part, 0, 1, 2);
  ModelFixture::addOwnTriangle(part, 0, 3, 4);
  part.coordGroup.value = {2, 2};
  // The groups take vertices in order: 0 and 1 form the first, 2 and 3 the second, and vertex 4 is
  // left outside both.
  part.groupSizes = {2, 2};
  Ptr<ColorEffect> colours = new ColorEffect();
  f.model->effect.set(colours.get());
  // Setting the effect has already given it one colour for each of the five vertices, so the
  // appended red has index 5.
  colours->color.value.append({1, 0, 0});
  part.triangles[1].corners[0].effectIndex = 5;  // vertex 0 also carries red

  Ptr<IndexedFaceSet> faces = withData<IndexedFaceSet>();
  buildFromParts(*faces, f.model->flatParts);
  splitAndGroup(*faces, *f.model);

  EXPECT_EQ(part.coord.value.count, 6);
  EXPECT_EQ(part.coord.value[5], part.coord.value[0]);
  // Lists the vertex each copy was made from. Copy 5 stands for vertex 0 in its second colour, so
  // it has the same position but its own colour.
  EXPECT_EQ(part.splitSources, (M_<int>{0}));
  EXPECT_EQ(part.vertexColors[5], (Color3f{1, 0, 0}));
  // The copy 5 joins its source's group, which grows to three: 0, 1, 5, then 2, 3, then the
  // ungrouped 4. These lengths are the 3, 2, 1 of extraGroups.
  EXPECT_EQ(part.groupOrder, (M_<int>{0, 1, 5, 2, 3, 4}));
  EXPECT_EQ(part.extraGroups, (M_<int>{3, 2, 1}));
  // Entries are places in groupOrder, not vertex numbers. The first triangle 0, 1, 2 maps to 0, 1,
  // 3. The second uses the copy, so 5, 3, 4 maps to 2, 4, 5.
  EXPECT_EQ(faces->coordIndex.value, (M_<int>{0, 1, 3, -1, 2, 4, 5, -1}));
}

TEST(SplitAndGroup, ColourIndicesOutsideTheEffectAreReported) {
  ModelFixture f;
  Part& part = f.addTop("part", 3);
  ModelFixture::addOwnTriangle(part, 0, 1, 2);
  Ptr<ColorEffect> colours = new ColorEffect();
  f.model->effect.set(colours.get());
  // The effect has one colour per vertex, 0 to 2, so 3 is the first index outside it.
  part.triangles[0].corners[2].effectIndex = 3;
  Ptr<IndexedFaceSet> faces = withData<IndexedFaceSet>();
  buildFromParts(*faces, f.model->flatParts);
  EXPECT_THROW(splitAndGroup(*faces, *f.model), ModelError);
}

TEST(SplitAndGroup, GroupsThatHoldMoreThanThePartAreReported) {
  Part part;
  part.coord.value.resize(3);
  // A build normally records this count; it is set by hand because orderVertexGroups is called
  // directly. Groups of 2 and 2 claim four vertices where there are three.
  part.vertexEnd = 3;
  part.groupSizes = {2, 2};
  EXPECT_THROW(part.orderVertexGroups(), ModelError);
}

// ---------------------------------------------------------------------------

TEST(SegmentAndCompact, APartWithItsOwnEffectMovesItsTrianglesIntoAShapeOfItsOwn) {
  TwoParts f;
  Ptr<ColorEffect> own = new ColorEffect();
  f.child.effect.value = own.get();
  Ptr<IndexedFaceSet> faces = withData<IndexedFaceSet>();
  buildFromParts(*faces, f.model->flatParts);

  M_<Ptr<Node>> shapes;
  int offset = 0;
  // Only the parent is a top part, so segmentPart must reach the child through it. The offset is
  // carried along the index list and ends at 12: three triangles of four entries each, counting
  // those moved out.
  f.model->forEachTopPart([&](Art& part) { segmentPart(*faces, part, shapes, offset, nullptr, false); });
  EXPECT_EQ(offset, 12);
  ASSERT_EQ(shapes.count, 1);
  auto& shape = static_cast<Shape&>(*shapes[0]);
  auto& ownFaces = static_cast<IndexedFaceSet&>(*shape.geometry.value);
  EXPECT_EQ(ownFaces.coordIndex.value, (M_<int>{3, 4, 5, -1}));
  // The new shape shares the coordinates instead of copying them, which is why its indices can
  // stay 3, 4, 5 rather than start again at 0.
  EXPECT_EQ(ownFaces.coord.value.get(), faces->coord.value.get());
  EXPECT_FLOAT_EQ(ownFaces.creaseAngle.value, 3.14f);
  EXPECT_EQ(own->exportShape.get(), shapes[0].get());
  // The child's run began at entry 8. Its first entry now holds -4, a skip over four entries
  // including itself. The list keeps its length, so offsets of other parts stay valid until
  // compact removes the run.
  EXPECT_EQ(faces->coordIndex.value[8], -4);

  compact(*faces);
  EXPECT_EQ(faces->coordIndex.value, (M_<int>{0, 1, 2, -1, 1, 3, 2, -1}));
}

TEST(SegmentAndCompact, SkipEntriesRemoveTheirRunsFromEveryIndexList) {
  Ptr<IndexedFaceSet> faces = new IndexedFaceSet();
  // The -8 at entry 4 covers entries 4 to 11, so the next face starts at entry 12. A lone -1 still
  // ends a face. The colour list has no skip mark of its own; the same positions are cut from it
  // to keep both lists in step.
  faces->coordIndex.value = {0, 1, 2, -1, -8, 9, 9, 9, 9, 9, 9, 9, 3, 4, 5, -1};
  faces->colorIndex.value = {10, 11, 12, -1, 0, 0, 0, 0, 0, 0, 0, 0, 13, 14, 15, -1};
  compact(*faces);
  EXPECT_EQ(faces->coordIndex.value, (M_<int>{0, 1, 2, -1, 3, 4, 5, -1}));
  EXPECT_EQ(faces->colorIndex.value, (M_<int>{10, 11, 12, -1, 13, 14, 15, -1}));

  Ptr<IndexedTriangleSet> triangles = new IndexedTriangleSet();
  triangles->index.value = {-3, 7, 7, 0, 1, 2};  // the skip entry counts itself
  compact(*triangles);
  EXPECT_EQ(triangles->index.value, (M_<int>{0, 1, 2}));

  // The skip at entry 4 would reach entry 12 of a list with seven entries. The next case is a face
  // that the list ends before any -1 closes.
  faces->coordIndex.value = {0, 1, 2, -1, -8, 1, 2};
  EXPECT_THROW(compact(*faces), ModelError);
  faces->coordIndex.value = {0, 1};
  EXPECT_THROW(compact(*faces), ModelError);
}

TEST(IndexUnification, AColourSharedByTwoVerticesIsCopiedOncePerVertex) {
  Ptr<IndexedFaceSet> faces = new IndexedFaceSet();
  Ptr<Color> colours = new Color();
  colours->color.value = {{1, 0, 0}, {0, 1, 0}};
  faces->color.value = colours.get();
  faces->coordIndex.value = {0, 1, 2, -1, 2, 3, 1, -1};
  faces->colorIndex.value = {0, 0, 1, -1, 1, 0, 0, -1};
  // Afterwards no colour entry serves two different vertices, so a colour can be looked up by
  // vertex. The two original colours stay in place and the copies follow as entries 2 and 3.
  splitColorsPerVertex(*faces);
  // Vertex 0 claims red and vertex 2 green; vertices 1 and 3 get a red copy each, reused by vertex 1.
  EXPECT_EQ(faces->colorIndex.value, (M_<int>{0, 2, 1, -1, 1, 3, 2, -1}));
  ASSERT_EQ(colours->color.value.count, 4);
  EXPECT_EQ(colours->color.value[3], (Color3f{1, 0, 0}));
  EXPECT_FALSE(isUniformColor(colours->color.value));
  EXPECT_TRUE(isUniformColor(M_<Color3f>{{1, 0, 0}, {1, 0, 0}}));
  EXPECT_TRUE(isUniformColor(M_<Color3f>{}));

  // The list holds four colours by now, so 9 names none of them.
  faces->colorIndex.value = {0, 0, 9, -1, 1, 0, 0, -1};
  EXPECT_THROW(splitColorsPerVertex(*faces), ModelError);
  Ptr<IndexedFaceSet> bare = new IndexedFaceSet();
  // A set without texture coordinates throws a Node pointer, not a ModelError, so a handler for
  // ModelError alone would not catch it.
  EXPECT_THROW(splitTexCoordsPerVertex(*bare), Node*);
}

}  // namespace
