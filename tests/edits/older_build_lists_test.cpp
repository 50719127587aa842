// Models of an older layout: parts read out of the render mesh and older removal lists renumbered;
// and the geometry helpers that live with the edits.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "edits/branch_join.h"
#include "edits/geometry_helpers.h"
#include "effects/tugs.h"
#include "model/stem.h"
#include "nodes/deformers.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "tests/edits/edit_fixture.h"

namespace {

// The renumbering as first written: each entry, from the last, grows by one for every earlier entry
// (nearest first) at or below its current value.
M_<int> renumberedOneByOne(M_<int> list) {
  // Running k downwards means every earlier entry still holds its recorded value when entry k is
  // compared with it. For {3, 3, 0} the last entry stays 0 and the middle one meets the first 3,
  // giving {3, 4, 0}.
  for (int k = list.count - 1; k >= 0; --k)
    for (int j = k - 1; j >= 0; --j)
      if (list.data[j] <= list.data[k]) ++list.data[k];
  return list;
}

TEST(RemovalLists, EachEntryBecomesAnIndexBeforeAnyRemoval) {
  // Removing index 3 twice in turn takes out the entries first numbered 3 and 4, because the first
  // removal closes the gap.
  M_<int> list{3, 3};
  renumberRemovalList(list);
  EXPECT_EQ(list, (M_<int>{3, 4}));

  // The fixed seed repeats the same lists on every run. They hold 0 to 11 entries between -5 and
  // 9, so empty lists, negative values and duplicates can all occur.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    M_<int> recorded;
    const int n = int(random() % 12);
    for (int i = 0; i < n; ++i) recorded.append(int(random() % 15) - 5);
    M_<int> fast = recorded;
    renumberRemovalList(fast);
    EXPECT_EQ(fast, renumberedOneByOne(recorded));
  }
}

// Sets up a render mesh and two parts with only their ranges in it, from which readPartsFromMesh()
// fills the parts. Point i lies at x = i and has red i / 10, so an expected value shows which mesh
// entry it came from.
class OlderModel : public EditFixture {
 protected:
  // a: mesh vertices 0..3 and faces 0..1; b: vertices 4..6 and face 2, which also uses a's vertex 3.
  OlderModel() : a(addTop("a", 0)), b(addChild(a, "b", 0)) {
    Ptr<Coordinate> points = new Coordinate();
    for (int i = 0; i < 7; ++i) points->point.value.append({float(i), 0, 0});
    Ptr<Color> colours = new Color();
    for (int i = 0; i < 7; ++i) colours->color.value.append({float(i) / 10, 0, 0});
    model->renderMesh->coord.value = points.get();
    model->renderMesh->color.value = colours.get();
    // Each face takes four entries, three vertices and a closing -1, so face f starts at entry 4 *
    // f.
    model->renderMesh->coordIndex.value = M_<int>{0, 1, 2, -1, 1, 3, 2, -1, 4, 5, 3, -1};
    model->rebuildParts();
    setRanges(a, 0, 4, 0, 2);
    setRanges(b, 4, 7, 2, 3);
  }

  // The ranges are half-open: 4 and 7 mean mesh vertices 4, 5 and 6.
  static void setRanges(Art& part, int firstVertex, int vertexEnd, int firstTriangle, int triangleEnd) {
    part.firstVertex = firstVertex;
    part.vertexEnd = vertexEnd;
    part.firstTriangle = firstTriangle;
    part.triangleEnd = triangleEnd;
  }

  Part& a;
  Part& b;
};

TEST_F(OlderModel, PartsTakeTheirVerticesColoursAndFacesFromTheMesh) {
  model->readPartsFromMesh();
  EXPECT_EQ(a.coord.value.count, 4);
  EXPECT_EQ(b.coord.value, (M_<Vec3<float>>{{4, 0, 0}, {5, 0, 0}, {6, 0, 0}}));
  EXPECT_EQ(b.vertexColors.count, 3);
  EXPECT_FLOAT_EQ(b.vertexColors[0u].r, 0.4f);
  ASSERT_EQ(b.triangles.count, 1);
  // Face 2 lies in b's triangle range and stays in b's list, but mesh vertex 3 lies in a's vertex
  // range. The corner therefore names a as owner, with 3 - 0 = 3 as local index, and a must list b
  // among its users.
  EXPECT_EQ(b.triangles[0u].corners[2].owner, &a);
  EXPECT_EQ(b.triangles[0u].corners[2].vertex, 3);
  EXPECT_TRUE(listsUser(a, &b));
  EXPECT_TRUE(listsUser(a, &a));
}

TEST_F(OlderModel, AFaceOnAVertexNoPartHoldsIsReportedNotRead) {
  // Entry 9 is the second corner of face 2, and 40 is beyond the seven points. The ranges set next
  // end past the mesh as well: vertex end 9 against seven points, then triangle end 9 against
  // three faces.
  model->renderMesh->coordIndex.value.data[9] = 40;
  EXPECT_THROW(model->readPartsFromMesh(), ModelError);
  setRanges(b, 4, 9, 2, 3);
  EXPECT_THROW(model->readPartsFromMesh(), ModelError);
  setRanges(b, 4, 7, 2, 9);
  EXPECT_THROW(model->readPartsFromMesh(), ModelError);
}

TEST_F(OlderModel, OlderRemovalListsAreRenumbered) {
  Ptr<DelPoly> deletion = new DelPoly();
  deletion->poly.value = M_<int>{3, 3, 0};
  Ptr<JoinVertex> within = new JoinVertex();
  within->part.value = &a;
  within->srcCoord.value = M_<int>{1, 1};
  within->dstCoord.value = M_<int>{2, 2};
  Ptr<JoinVertex> across = new JoinVertex();
  across->part.value = &a;
  across->source.value = &b;
  across->srcCoord.value = M_<int>{1, 1};
  across->dstCoord.value = M_<int>{2, 2};
  Ptr<Stem> stem = new Stem();
  stem->orientation.value = {1, 0, 0, 1.5712f};
  model->build.value = M_<Ptr<Node>>{deletion.get(), within.get(), across.get(), stem.get()};
  model->readPartsFromMesh();
  // Renumbering {3, 3, 0} gives {3, 4, 0}, and the list ends up in ascending order.
  EXPECT_EQ(deletion->poly.value, (M_<int>{0, 3, 4}));
  EXPECT_EQ(within->srcCoord.value, (M_<int>{1, 2}));
  // Inside one part the removed sources also shift the destinations: once vertex 1 is gone, a
  // recorded 2 means the vertex first numbered 3. With a separate source part, as below, the
  // destination part loses nothing and its indices stay.
  EXPECT_EQ(within->dstCoord.value, (M_<int>{2, 3}));
  EXPECT_EQ(across->srcCoord.value, (M_<int>{1, 2}));
  EXPECT_EQ(across->dstCoord.value, (M_<int>{2, 2}));
  EXPECT_EQ(stem->orientation.value, (Rotation{1, 0, 0, 1.5707963f}));
  EXPECT_EQ(newLogLines().size(), 1u);
}

// A SineTug of two tugs keeps the summed pulls of its last apply; an older Stem's or BranchJoin's
// surface has them cleared, and a tug that is no direct entry of the surface's list keeps them.
TEST_F(OlderModel, TheSineTugsOfOlderStemsAndBranchJoinsHaveTheirPullsCleared) {
  // Both tugs sit at the origin with radius 1 and no turn, so (0, .5, 0) is pulled along y by 1 +
  // 2 = 3 while (5, 0, 0) is out of reach.
  auto pulledTug = [] {
    Ptr<SineTug> tug = new SineTug();
    tug->location.value = M_<Vec3<float>>{{0, 0, 0}, {0, 0, 0}};
    tug->orientation.value = M_<Rotation>{{0, 0, 1, 0}, {0, 0, 1, 0}};
    tug->radius.value = M_<float>{1, 1};
    tug->distance.value = M_<float>{1, 2};
    tug->update();
    M_<Vec3<float>> points{{0, 0.5f, 0}, {5, 0, 0}};
    tug->apply(points, 0);
    return tug;
  };
  auto surfaceOf = [](std::initializer_list<Node*> generators) {
    Ptr<SurfaceGenerator> surface = new SurfaceGenerator();
    for (Node* generator : generators) surface->generator.value.append(generator);
    return surface;
  };
  Ptr<SineTug> stemTug = pulledTug(), otherStemTug = pulledTug(), joinTug = pulledTug(), nested = pulledTug();
  ASSERT_EQ(stemTug->keptPulls(), (M_<Vec3<float>>{{0, 3, 0}, {0, 0, 0}}));
  Ptr<Stem> stem = new Stem();
  stem->surface.value = surfaceOf({stemTug.get(), new RadialTug(), otherStemTug.get()}).get();
  Ptr<BranchJoinPosY> join = new BranchJoinPosY();
  join->surface.value = surfaceOf({joinTug.get(), surfaceOf({nested.get()}).get()}).get();
  model->build.value = M_<Ptr<Node>>{stem.get(), join.get()};
  model->readPartsFromMesh();
  for (SineTug* tug : {stemTug.get(), otherStemTug.get(), joinTug.get()})
    EXPECT_EQ(tug->keptPulls(), (M_<Vec3<float>>{{0, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(nested->keptPulls(), (M_<Vec3<float>>{{0, 3, 0}, {0, 0, 0}}));
}

TEST_F(OlderModel, AModelWithoutMeshPointsKeepsItsParts) {
  // The ranges still claim seven vertices, but an empty point list makes the read leave the parts
  // alone instead of throwing.
  model->renderMesh->coord.value = new Coordinate();
  a.coord.value.append({9, 9, 9});
  model->readPartsFromMesh();
  EXPECT_EQ(a.coord.value.count, 1);
}

// ---------------------------------------------------------------------------
// Geometry helpers

TEST(GeometryHelpers, RotationsAndBends) {
  M_<Vec3<float>> points{{1, 0, 0}};
  rotatePointsAboutZ(points, 0);
  EXPECT_EQ(points[0u], (Vec3<float>{1, 0, 0}));
  rotatePointsAboutZ(points, std::numbers::pi_v<float> / 2);
  expectNear(points[0u], {0, 1, 0});
  rotatePointsAboutY(points, 0.3f);
  expectNear(points[0u], {0, 1, 0});

  // from == to: the list turns about the horizontal line at height from.
  M_<Vec3<float>> bent{{0, 2, 0}, {1, 1, 0}};
  // Measured from height 1, (0, 1) turns by a quarter to (-1, 0) and (1, 0) to (0, 1); adding the
  // height back gives the two points expected.
  bendPoints(bent, M_<float>{2, 1}, 1, 1, std::numbers::pi_v<float> / 2, 0);
  expectNear(bent[0u], {-1, 1, 0});
  expectNear(bent[1u], {0, 2, 0});

  // Points below from stay; a bend by zero leaves the list straight.
  M_<Vec3<float>> column{{0, -1, 0}, {0, 0.5f, 0}};
  bendPoints(column, M_<float>{-1, 0.5f}, 0, 1, 0, 0);
  expectNear(column[1u], {0, 0.5f, 0});
  bendPoints(column, M_<float>{-1, 0.5f}, 0, 1, 1, 0);
  expectNear(column[0u], {0, -1, 0});
  EXPECT_NE(column[1u].x, 0);
  // One height for two points is refused: the list needs an entry for each point.
  EXPECT_THROW(bendPoints(column, M_<float>{0}, 0, 1, 1, 0), const M_<float>*);
}

TEST(GeometryHelpers, FillColorListPaintsEveryEntry) {
  Ptr<Color> colours = new Color();
  colours->color.value = M_<Color3f>{{0, 0, 0}, {1, 1, 1}};
  fillColorList(*colours, {0.5f, 0.25f, 0});
  EXPECT_EQ(colours->color.value[1u], (Color3f{0.5f, 0.25f, 0}));
  Ptr<Coordinate> none = new Coordinate();
  fillColorList(*none, {1, 0, 0});
}

TEST(GeometryHelpers, TheNthRouteIsCountedAcrossFieldsInOrder) {
  Ptr<Coordinate> source = new Coordinate();
  Ptr<Coordinate> first = new Coordinate();
  Ptr<Coordinate> second = new Coordinate();
  EXPECT_THROW(source->removeRouteAt(0), Node*);
  source->point.addRouteRecord({first.get(), 0, &first->point});
  source->point.addRouteRecord({second.get(), 0, &second->point});
  source->point.addRouteRecord({first.get(), 0, &first->point});
  // Removing the middle of three moves the last down to index 1, and index 2 no longer exists.
  source->removeRouteAt(1);
  ASSERT_EQ(source->point.routes()->count, 2);
  EXPECT_EQ(source->point.routes()->data[1].targetNode, first.get());
  EXPECT_THROW(source->removeRouteAt(2), Node*);
  source->removeRouteAt(0);
  source->removeRouteAt(0);
  EXPECT_EQ(source->point.routes()->count, 0);
  // The targets forgot the source: either may go first.
  second.release();
  source.release();
  first.release();
}

TEST(GeometryHelpers, APrototypesInterfaceIsFoundBehindANodeField) {
  FD<Ptr<Node>, Single> field;
  // An empty field and one holding an ordinary node both give nullptr, so a caller has to test the
  // result.
  EXPECT_EQ(protoInterfaceOfField(field), nullptr);
  field.value = new Coordinate();
  EXPECT_EQ(protoInterfaceOfField(field), nullptr);
}

}  // namespace
