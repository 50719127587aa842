// The fuse and conversion aids: a FuseSurface's ring of fuse points with spokes to their centre, and
// a PolyToNurbs's two arrows with the index match it records.

#include "edits/structure_nodes.h"
#include "model/art.h"
#include "model/stem.h"
#include "nurbs/fuse_surface.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

// Reads the result from the line set that the shared overlay shape holds. Both helpers look it up
// anew on each call, so they also work after a refresh has replaced the geometry.
class FuseAids : public GizmoAidFixture {
 protected:
  M_<Vec3<float>>& overlayPoints() {
    auto* lines = dynamic_cast<IndexedLineSet*>(g_partClueLineShape->geometry.value.get());
    return dynamic_cast<Coordinate*>(lines->coord.value.get())->point.value;
  }
  M_<int>& overlayIndex() {
    return dynamic_cast<IndexedLineSet*>(g_partClueLineShape->geometry.value.get())->coordIndex.value;
  }
  // Three base coordinates are given, so qty may be 0 to 3. The tests go past that on purpose.
  Ptr<FuseSurface> fuseOnto(NurbsPatch& patch, int qty) {
    Ptr<FuseSurface> fuse = new FuseSurface;
    fuse->baseCoord.value = M_<Vec2<float>>{{0.2f, 0.5f}, {0.5f, 0.25f}, {0.8f, 0.5f}};
    fuse->qty.value = qty;
    fuse->polyMapAid.value = true;
    fuse->sourcePatch = &patch;
    fuse->sourceStem = stem.get();
    return fuse;
  }
  Ptr<Stem> stem = new Stem;
};

TEST_F(FuseAids, TheFusePointsOnThePatchCloseIntoAPolygonWithSpokesToTheirCentre) {
  NurbsPatch& patch = patchRow("p", 3, 3);
  prepare();
  Ptr<FuseSurface> fuse = fuseOnto(patch, 2);
  showSelected(*fuse);
  ASSERT_EQ(g_shownAid, g_partClueLineShape.get());
  const M_<Vec3<float>>& points = overlayPoints();
  // Two leading points that no line uses, then the qty fuse points, then one copy of the centre
  // for each spoke.
  ASSERT_EQ(points.count, 2 + 2 + 2);
  const Vec3<float> centre{(points[2u].x + points[3u].x) / 2, (points[2u].y + points[3u].y) / 2,
                           (points[2u].z + points[3u].z) / 2};
  expectNear(points[4u], centre);
  expectNear(points[5u], centre);
  EXPECT_NE(points[2u], points[3u]);
  // A -1 ends a line. 2, 3, 2 is the polygon closed back to its first point, and 2, 4 and 3, 5 are
  // the spokes.
  EXPECT_EQ(overlayIndex(), (M_<int>{2, 3, 2, -1, 2, 4, -1, 3, 5, -1}));

  // No fuse points: neither polygon nor spokes.
  fuse->qty.value = 0;
  refreshSelectedVisualAid();
  EXPECT_EQ(overlayPoints().count, 2);
  EXPECT_EQ(overlayIndex().count, 0);
  // One more than the three base coordinates, so the refresh throws instead of reading past the
  // list.
  fuse->qty.value = 4;
  EXPECT_ANY_THROW(refreshSelectedVisualAid());
  fuse->polyMapAid.value = false;
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, nullptr);
}

// With an immediate part selected the flat poly-map points are drawn, mirrored in x on request; a
// selected part (immediate or not) keeps its own aid, whose clue would draw the ring with it.
TEST_F(FuseAids, APartSelectedSeesTheFlatPointsAndKeepsItsAid) {
  NurbsPatch& patch = patchRow("p", 3, 3);
  Ptr<FuseSurface> fuse = fuseOnto(patch, 1);
  fuse->polyMapAidMirror.value = true;
  Ptr<ImmediatePart> immediate = new ImmediatePart;
  addRow(immediate.get(), 1);
  select(immediate.get());
  // Stands for the aid the selected part already shows. showAid may fill the overlay's points but
  // must not replace this.
  g_shownAid = g_cageHolder.get();
  fuse->showAid();
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
  ASSERT_EQ(overlayPoints().count, 4);
  // The mirror turns x into 1 - x, so the first base coordinate (0.2, 0.5) becomes (0.8, 0.5) in
  // the plane z = 0. With a single point the centre is that same point.
  expectNear(overlayPoints()[2u], {0.8f, 0.5f, 0});
  expectNear(overlayPoints()[3u], {0.8f, 0.5f, 0});
}

class PolyToNurbsAids : public FuseAids {
 protected:
  // The mimic patch's first stem generates `generated` from a source; original is the source part.
  Ptr<PolyToNurbs> conversion(const M_<Vec3<float>>& mesh, const M_<Vec3<float>>& source) {
    Ptr<PolyToNurbs> node = new PolyToNurbs;
    mimic = new NurbsPatch;
    mimic->stem.value.append(Ptr<Node>(stem.get()));
    generated = new Part;
    generated->coord.value = mesh;
    original = new Part;
    original->coord.value = source;
    // The node reaches the generated mesh through the mimic's first stem, and the original has to
    // be linked both here as the stem's source and on the node.
    stem->part.value = M_<Ptr<Node>>{Ptr<Node>(generated.get())};
    stem->source.value = M_<Ptr<Node>>{Ptr<Node>(original.get())};
    node->mimic.value = mimic.get();
    node->original.value = original.get();
    return node;
  }
  Ptr<NurbsPatch> mimic;
  Ptr<Part> generated, original;
};

TEST_F(PolyToNurbsAids, ArrowsMarkTheMimicVertexAndTheNearestOriginalVertex) {
  Ptr<PolyToNurbs> node = conversion({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{2, 1, 0}, {5, 5, 5}, {2.1f, 0, 0}});
  node->selMimicVertex.value = 7;
  showSelected(*node);
  ASSERT_EQ(g_shownAid, g_partClueLineShape.get());
  EXPECT_EQ(node->selMimicVertex.value, 2) << "lowered to the last vertex";
  const M_<Vec3<float>>& points = overlayPoints();
  // Four points per arrow: tip, tail and two barbs. The mimic arrow has its tip at vertex 2 and
  // its tail one unit along +x, at 3. The other has its tip at the nearest original vertex, 2.1,
  // and its tail at 1.1. Barbs lie 0.1 back from the tip and 0.03 to the side.
  ASSERT_EQ(points.count, 8);
  expectNear(points[1u], {3, 0, 0});
  expectNear(points[2u], {2.1f, 0.03f, 0});
  expectNear(points[4u], {2.1f, 0, 0});
  expectNear(points[5u], {1.1f, 0, 0});
  expectNear(points[7u], {2, -0.03f, 0});
  EXPECT_EQ(overlayIndex(), (M_<int>{0, 1, -1, 2, 0, 3, -1, 4, 5, -1, 6, 4, 7}));
  // Original vertex 2 is 0.1 away and vertex 0 a whole unit. Both chosen indices are 2, so the
  // match is recorded as true.
  EXPECT_EQ(node->selOriginalVertex.value, 2);
  EXPECT_TRUE(node->mimicOriginalIndex.value);

  // Two vertices at one distance: the higher index wins.
  node->selMimicVertex.value = 0;
  // Both vertices are one unit from mimic vertex 0. The choice of index 1 then differs from 0, so
  // the recorded match turns false.
  original->coord.value = M_<Vec3<float>>{{0, 1, 0}, {0, -1, 0}};
  refreshSelectedVisualAid();
  EXPECT_EQ(node->selOriginalVertex.value, 1);
  EXPECT_FALSE(node->mimicOriginalIndex.value);
}

TEST_F(PolyToNurbsAids, AConversionWithoutItsStemOrSourceShowsAndChangesNothing) {
  Ptr<PolyToNurbs> node = conversion({{0, 0, 0}}, {{0, 0, 0}});
  // The stem has no source now, so the aid has to give up before it lowers the vertex number: 3
  // stays, though the mesh has one vertex.
  stem->source.value.resize(0);
  node->selMimicVertex.value = 3;
  g_shownAid = g_cageHolder.get();
  showSelected(*node);
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
  EXPECT_EQ(node->selMimicVertex.value, 3);
  // The reverse case: the stem has its source again, but the node has no original. The aid shown
  // before must stay here too.
  node->original.value = Ptr<Node>();
  stem->source.value = M_<Ptr<Node>>{Ptr<Node>(original.get())};
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
}

}  // namespace
