/*
 * Checks how a Stem turns strip counts and distances into vertices and triangles, as a plain grid,
 * a grid of cells, a stored poly map or a mesh carried by a NurbsPatch. The layout tests call the
 * grid functions on a bare part and compare with counts worked out by hand. The patch tests go
 * through addPatch, addStem, prepare() and then doBuild(), in that order, because prepare()
 * registers the builds and parts and gathers the points. Where a part has an effect, the new
 * vertices are also matched with the effect's entries through effectIndex, which need not equal
 * the vertex index.
 */
#include "model/stem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/field_by_name.h"
#include "core/node_factory.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/stem_layout.h"
#include "model/texture_effect.h"
#include "model/texture_mapper.h"
#include "nurbs/fuse_surface.h"
#include "nurbs/pole_maps.h"
#include "tests/core/vector_checks.h"
#include "tests/model/patch_model.h"

namespace {

using IntField = FD<int, Multiple>;

class StemTest : public ::testing::Test, public PatchModel {
 protected:
  StemTest() {
    if (builtInTypeCount == 0) registerNodeTypes();
    // Unlike the built-in types this is not guarded, so it runs again for each test of the
    // fixture.
    registerProgramNodeClasses();
  }
};

TEST_F(StemTest, ANewStemHoldsOneStaveOfSixteenAcrossTwoPi) {
  Stem stem;
  EXPECT_EQ(stem.staves.value, (M_<int>{16}));
  ASSERT_EQ(stem.xDistance.value.count, 1);
  EXPECT_FLOAT_EQ(stem.xDistance.value[0u], 6.283185f);
  EXPECT_TRUE(stem.add.value);
  EXPECT_TRUE(stem.mould.value);
  EXPECT_TRUE(stem.xCentred.value);
  EXPECT_EQ(stem.typeId(), 9);
  EXPECT_EQ(stem.fieldInts()->count, 5);
  int five = 5;
  // The valid indices are 0 to 4, so 5 is the first one past the end. What is thrown is a pointer
  // to the list.
  EXPECT_THROW(stem.fieldInt(five), M_<int>*);
  EXPECT_EQ(stem.field(15), &stem.insideOut);
  EXPECT_EQ(&stem.insideOutField(), &stem.insideOut);
}

TEST_F(StemTest, CoordIndexEntriesPastThePointsStandForTheirRepeats) {
  Stem stem;
  stem.coord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}};
  stem.coordIndex.value = M_<int>{0, 1, 5, 6};
  stem.rc.value = M_<int>{7, 8, 9};
  EXPECT_EQ(stem.resolveCoordIndex(0), 0);
  // Entry 5 with three points means repeat 5 - 3 = 2, and rc[2] is 9.
  EXPECT_EQ(stem.resolveCoordIndex(2), 9);
  stem.rc.value.resize(3);
  stem.coordIndex.value[3u] = 6;
  // Entry 6 would be repeat 3, one past the three in rc. Below, position 4 lies past the end of
  // coordIndex itself, and a negative entry is refused as well.
  EXPECT_THROW(stem.resolveCoordIndex(3), IntField*);
  EXPECT_THROW(stem.resolveCoordIndex(4), IntField*);
  stem.coordIndex.value[0u] = -1;
  EXPECT_THROW(stem.resolveCoordIndex(0), IntField*);
}

TEST_F(StemTest, HeightsFollowTheDistancesOfASingleStave) {
  Stem stem;
  // set() turns the distances into running sums from 0; update() further down goes the other way
  // and takes the distances from the differences of the heights.
  stem.yDistance.set(M_<float>{1, 2});
  EXPECT_EQ(stem.height.value, (M_<float>{0, 1, 3}));
  stem.height.value = M_<float>{0, 0.5f, 2};
  stem.update();
  EXPECT_EQ(stem.yDistance.value, (M_<float>{0.5f, 1.5f}));
  Stem bare;
  bare.yDistance.value.resize(0);
  bare.bands.value = M_<int>{4};
  bare.update();
  EXPECT_TRUE(bare.sync.value);
  // Several staves: the heights are the stem's own.
  Stem cells;
  // With two stave counts the new distance must not overwrite the heights 0 and 5.
  cells.staves.value = M_<int>{2, 2};
  cells.height.value = M_<float>{0, 5};
  cells.yDistance.set(M_<float>{1});
  EXPECT_EQ(cells.height.value, (M_<float>{0, 5}));
}

TEST_F(StemTest, BandBoundariesSubdivideEachSegment) {
  M_<float> rows;
  subdivideSegmentDistances(rows, M_<int>{2}, M_<float>{1});
  EXPECT_EQ(rows, (M_<float>{0, 0.5f, 1}));
  // The rows of the call before are replaced, not added to. The first segment is cut at 0.5, and
  // the second runs from 1 to 1 + 2 = 3 as a single strip.
  subdivideSegmentDistances(rows, M_<int>{2, 1}, M_<float>{1, 2});
  EXPECT_EQ(rows, (M_<float>{0, 0.5f, 1, 3}));
  subdivideSegmentDistances(rows, M_<int>{2}, M_<float>{1, 1});
  EXPECT_EQ(rows.count, 0) << "counts that do not match the segments leave no rows";
  // A segment of n strips has n + 1 boundaries, and a count equal to the limit is already refused.
  EXPECT_THROW(subdivideSegmentDistances(rows, M_<int>{kMaxStemLayoutVertices}, M_<float>{1}), ModelError);
  EXPECT_THROW(subdivideSegmentDistances(rows, M_<int>{2, -1}, M_<float>{1, 1}), ModelError);
}

TEST_F(StemTest, BandsThatDoNotMatchTheDistancesBuildNothingAndSaySoOnce) {
  Ptr<Stem> stem = new Stem();
  stem->name = "s";
  stem->staves.value = M_<int>{4};
  stem->xDistance.value = M_<float>{1};
  // Two band counts stand against a single distance, so the rows cannot be laid out.
  stem->bands.value = M_<int>{2, 2};
  stem->yDistance.value = M_<float>{1};
  Part& a = addTop("a", 0);
  Part& b = addTop("b", 0);
  stem->part.value = M_<Ptr<Node>>{&a, &b};
  stem->build();
  EXPECT_EQ(a.coord.value.count + b.coord.value.count, 0);
  EXPECT_EQ(a.triangles.count + b.triangles.count, 0);
  // Two parts are passed over, yet there is one line for the Stem, not one for each part.
  ASSERT_EQ(newLogLines().size(), 1u);
  EXPECT_NE(newLogLines()[0].find("Stem s"), std::string::npos);
}

TEST_F(StemTest, NegativeStripCountsAreModelErrors) {
  struct Case {
    M_<int> staves, bands;
  };
  // In the last case the bands add up to 1, so a check of the total alone would let the negative
  // count through.
  const Case cases[] = {{{-1}, {2}}, {{4}, {-2}}, {{4}, {2, -1}}};
  for (const Case& c : cases) {
    Ptr<Stem> stem = new Stem();
    stem->staves.value = c.staves;
    stem->bands.value = c.bands;
    stem->xDistance.value = M_<float>{1};
    // There are as many distances as bands, so the error comes from the negative count and not
    // from lists that do not match.
    for (int k = 0; k < c.bands.count; ++k) stem->yDistance.value.append(1);
    Part& part = addTop("p", 0);
    stem->part.value = M_<Ptr<Node>>{&part};
    EXPECT_THROW(stem->build(), ModelError);
    EXPECT_EQ(part.coord.value.count, 0);
  }
}

TEST_F(StemTest, TheGridLaysRowsOfColumnsWithPolesAndCounterClockwiseTriangles) {
  Part& part = addTop("p", 0);
  Stem stem;
  stem.staves.value = M_<int>{4};
  stem.xDistance.value = M_<float>{1};
  stem.bands.value = M_<int>{2};
  stem.yDistance.value = M_<float>{1};
  layOutStemGrid(stem, part);
  // Four staves and two bands give 5 columns by 3 rows of vertices, and 4 x 2 quads of two
  // triangles each. Row r starts at vertex 5r, so the middle row is 5 to 9.
  ASSERT_EQ(part.coord.value.count, 15);
  const float xs[] = {-0.5f, -0.25f, 0, 0.25f, 0.5f};
  for (int c = 0; c < 5; ++c) expectNear(part.coord.value[unsigned(5 + c)], {xs[c], 0.5f, 0});
  ASSERT_EQ(part.triangles.count, 16);
  for (const S_Triangle& t : part.triangles) {
    const Vec3<float> a = part.coord.value[unsigned(t.corners[0].vertex)];
    const Vec3<float> b = part.coord.value[unsigned(t.corners[1].vertex)];
    const Vec3<float> c = part.coord.value[unsigned(t.corners[2].vertex)];
    // The z part of the cross product of two edges is positive when the corners run
    // counter-clockwise.
    EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0);
  }

  Part& poles = addTop("q", 0);
  stem.beginSP.value = true;
  stem.endSP.value = true;
  stem.slide.value = {1, 2};
  layOutStemGrid(stem, poles);
  // Each pole shrinks an end row to one vertex, which leaves the five of the middle row and two
  // poles. Each band is then a fan of four triangles. The poles sit at the centre, x = 0, moved by
  // the slide: (0, 0) to (1, 2) and (0, 1) to (1, 3).
  ASSERT_EQ(poles.coord.value.count, 5 + 2);
  EXPECT_EQ(poles.triangles.count, 4 + 4);
  expectNear(poles.coord.value[0u], {1, 2, 0});
  expectNear(poles.coord.value[6u], {1, 3, 0});
}

// A Stem of four staves over a width of 1 and two bands over a height of 1.
Stem& gridStem(Ptr<Stem>& held) {
  // The caller's Ptr owns the Stem, so the returned reference is good only while that Ptr holds
  // it.
  held = new Stem();
  held->staves.value = M_<int>{4};
  held->xDistance.value = M_<float>{1};
  held->bands.value = M_<int>{2};
  held->yDistance.value = M_<float>{1};
  return *held;
}

TEST_F(StemTest, AWrappedGridClosesItsRowsIntoATube) {
  Ptr<Stem> held;
  Stem& stem = gridStem(held);
  stem.uWrap.value = true;
  Part& part = addTop("p", 0);
  layOutStemGrid(stem, part);
  // Column 4 would lie on column 0 and is left out, so there are 4 x 3 vertices; the number of
  // quads does not change.
  ASSERT_EQ(part.coord.value.count, 12);
  const float xs[] = {-0.5f, -0.25f, 0, 0.25f};
  for (int c = 0; c < 4; ++c) expectNear(part.coord.value[unsigned(4 + c)], {xs[c], 0.5f, 0});
  ASSERT_EQ(part.triangles.count, 16);
  // The last quad of the first row joins column 3 back to column 0.
  const S_Triangle& closing = part.triangles[6u];
  // Each quad gives two triangles, so the fourth quad starts at triangle 6. Vertex 3 is its lower
  // corner, 7 = 4 + 3 the one above it, and 0 the first column again.
  EXPECT_EQ(closing.corners[0].vertex, 0);
  EXPECT_EQ(closing.corners[1].vertex, 7);
  EXPECT_EQ(closing.corners[2].vertex, 3);

  Part& poles = addTop("q", 0);
  stem.beginSP.value = true;
  stem.endSP.value = true;
  layOutStemGrid(stem, poles);
  // Vertex 0 is the lower pole, 1 to 4 are the ring and 5 is the upper pole.
  EXPECT_EQ(poles.coord.value.count, 4 + 2);
  ASSERT_EQ(poles.triangles.count, 4 + 4);
  EXPECT_EQ(poles.triangles[3u].corners[2].vertex, 4);  // the closing fan triangle (0, 1, 4)
  EXPECT_EQ(poles.triangles[7u].corners[1].vertex, 4);  // and (5, 4, 1) at the end
  EXPECT_EQ(poles.triangles[7u].corners[2].vertex, 1);
}

TEST_F(StemTest, AColourEffectGivesEveryNewVertexAWhiteEntry) {
  Ptr<Stem> held;
  Stem& stem = gridStem(held);
  stem.height.value = M_<float>{2, 3};
  Ptr<ColorEffect> effect = new ColorEffect();
  effect->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}};
  Part& part = addTop("p", 1);
  part.effectiveEffect = effect.get();
  buildStemGrid(stem, 0, part);
  // The two colours already in the effect stay in front, and the 15 grid vertices take entries 2
  // to 16; entryEnd is one past the last of them.
  ASSERT_EQ(effect->color.value.count, 2 + 15);
  EXPECT_EQ(effect->color.value[2u], (Color3f{1, 1, 1}));
  EXPECT_EQ(part.firstEntry, 2);
  EXPECT_EQ(part.entryEnd, 17);
  // The part held one vertex and the effect two colours, so grid vertex 1 takes entry 2 and the
  // distance between them stays 1.
  for (const S_Triangle& t : part.triangles)
    for (const S_Corner& corner : t.corners) EXPECT_EQ(corner.effectIndex, corner.vertex + 1);
  // Entries' grids stand on the first height.
  expectNear(part.coord.value[1u], {-0.5f, 2, 0});
}

TEST_F(StemTest, AMirroredColourGridAddsItsMirrorImageFacingTheOtherWay) {
  Ptr<Stem> held;
  Stem& stem = gridStem(held);
  // With the grid from x = 0 to 1 the mirror image falls on the same stretch, x becoming 1 - x.
  stem.xCentred.value = false;
  stem.mirror.value = true;
  Ptr<ColorEffect> effect = new ColorEffect();
  Part& part = addTop("p", 0);
  part.effectiveEffect = effect.get();
  buildStemGrid(stem, 0, part);
  ASSERT_EQ(part.coord.value.count, 30);
  EXPECT_EQ(effect->color.value.count, 30);
  ASSERT_EQ(part.triangles.count, 32);
  expectNear(part.coord.value[16u], {0.75f, 0, 0});  // the copy of (0.25, 0)
  // The copy's triangles follow the first 16 in the same order, with vertices and entries moved up
  // by 15. Mirroring in x reverses the turn of a triangle, so corners 1 and 2 change places to
  // make it counter-clockwise again.
  const S_Triangle& first = part.triangles[0u];
  const S_Triangle& copy = part.triangles[16u];
  EXPECT_EQ(copy.corners[0].vertex, first.corners[0].vertex + 15);
  EXPECT_EQ(copy.corners[1].vertex, first.corners[2].vertex + 15);
  EXPECT_EQ(copy.corners[2].effectIndex, first.corners[1].effectIndex + 15);
  // With a mirror partner the partner is the other half.
  Stem partner;
  stem.mirrorStem = &partner;
  Part& single = addTop("q", 0);
  single.effectiveEffect = effect.get();
  buildStemGrid(stem, 0, single);
  EXPECT_EQ(single.coord.value.count, 15);
  // partner is a local that is destroyed before the Stem in held, so the link to it is cut first.
  stem.mirrorStem = nullptr;
}

TEST_F(StemTest, ATextureMapperProjectsTheGridOntoItsRectangle) {
  Ptr<Stem> held;
  Stem& stem = gridStem(held);
  Ptr<TextureEffect> effect = new TextureEffect();
  effect->texCoord.value = M_<Vec2<float>>{{9, 9}};
  Ptr<TextureMapper> mapper = new TextureMapper();
  mapper->autoSize3d.value = true;
  mapper->size2d.value = {2, 1};
  stem.textureMapper.value = M_<Ptr<Node>>{mapper.get()};
  Part& part = addTop("p", 0);
  part.effectiveEffect = effect.get();
  buildStemGrid(stem, 0, part);
  // autoSize3d fits the rectangle to the grid, whose centred x runs from -0.5 to 0.5 and whose y
  // runs from 0 to 1.
  EXPECT_EQ(mapper->size3d.value, (Vec2<float>{1, 1}));
  EXPECT_EQ(mapper->position3d.value, (Vec3<float>{-0.5f, 0, 0}));
  ASSERT_EQ(effect->texCoord.value.count, 16);
  EXPECT_EQ(part.firstEntry, 1);
  EXPECT_EQ(part.entryEnd, 16);
  // Vertex 7 lies at (0, 0.5): half across a texture rectangle twice as wide.
  EXPECT_FLOAT_EQ(effect->texCoord.value[8u].x, 1);
  // The place in the rectangle is scaled by size2d: x gives (0 + 0.5) / 1 x 2 = 1, and y gives 0.5
  // x 1. Entry 8 is vertex 7 moved up by the one coordinate that was there before.
  EXPECT_FLOAT_EQ(effect->texCoord.value[8u].y, 0.5f);
  EXPECT_EQ(part.triangles[0u].corners[0].effectIndex, part.triangles[0u].corners[0].vertex + 1);

  // Without a mapper for the part the entries are made but not given to the corners.
  Part& plain = addTop("q", 0);
  plain.effectiveEffect = effect.get();
  // The mapper list has one element, so part index 1 finds none. The 15 entries are still appended
  // to the 16, but entryEnd and the corners' effectIndex stay 0.
  buildStemGrid(stem, 1, plain);
  EXPECT_EQ(effect->texCoord.value.count, 31);
  EXPECT_EQ(plain.entryEnd, 0);
  EXPECT_EQ(plain.triangles[5u].corners[1].effectIndex, 0);
}

TEST_F(StemTest, AStoredPolyMapTakesItsColoursAndItsMirrorImage) {
  Stem stem;
  stem.coord.value = M_<Vec2<float>>{{0, 0}, {0.25f, 0}, {0, 1}};
  stem.rc.value = M_<int>{1};  // entry 3 is point 1 again, with a colour of its own
  stem.coordIndex.value = M_<int>{0, 1, 2, 2, 3, 0};
  // One colour for each of the three points, then one for each repeat in rc.
  stem.color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  Ptr<ColorEffect> effect = new ColorEffect();
  effect->color.value = M_<Color3f>{{0, 0, 0}};
  Part& part = addTop("p", 0);
  part.effectiveEffect = effect.get();
  buildStoredPolyMap(stem, part);
  ASSERT_EQ(part.triangles.count, 2);
  EXPECT_EQ(effect->color.value.count, 5);
  // Entry 3 is one past the three points, so its place comes from rc[0] = 1. Its colour is its
  // own: the fourth one, at 1 + 3 = 4 behind the colour the effect already held.
  const S_Corner& repeat = part.triangles[1u].corners[1];
  EXPECT_EQ(repeat.vertex, 1);
  EXPECT_EQ(repeat.effectIndex, 4);

  // Mirrored without a partner: the image follows, about x = 0.5 and facing the other way.
  stem.mirror.value = true;
  Part& both = addTop("q", 0);
  both.effectiveEffect = effect.get();
  buildStoredPolyMap(stem, both);
  ASSERT_EQ(both.coord.value.count, 6);
  expectNear(both.coord.value[4u], {0.75f, 0, 0});
  ASSERT_EQ(both.triangles.count, 4);
  EXPECT_EQ(both.triangles[2u].corners[1].vertex, 5);  // (3, 5, 4): turned
  // Five colours were there before and the unmirrored half added four, so the mirrored point 2 has
  // entry 5 + 4 + 2 = 11.
  EXPECT_EQ(both.triangles[2u].corners[1].effectIndex, 5 + 4 + 2);

  // A Stem without points lays out its partner's; a colour short is a model error.
  Stem partner;
  partner.mirrorStem = &stem;
  Part& copy = addTop("r", 0);
  copy.effectiveEffect = effect.get();
  buildStoredPolyMap(partner, copy);
  EXPECT_EQ(copy.triangles.count, 2);
  // Three points and one repeat need four colours.
  stem.color.value.resize(3);
  EXPECT_THROW(buildStoredPolyMap(partner, copy), ModelError);
}

// Twice the signed area of every triangle of the part, in x and y.
std::vector<float> doubledAreas(Art& part) {
  // The sign is kept, so a triangle that is turned over comes out negative and a flat one as 0.
  std::vector<float> areas;
  for (const S_Triangle& t : part.triangles) {
    const Vec3<float> a = part.coord.value[unsigned(t.corners[0].vertex)];
    const Vec3<float> b = part.coord.value[unsigned(t.corners[1].vertex)];
    const Vec3<float> c = part.coord.value[unsigned(t.corners[2].vertex)];
    areas.push_back((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  }
  return areas;
}

// Every triangle counter-clockwise and together covering the area exactly once.
void expectCovers(Art& part, float area) {
  // An overlap makes the sum too large and a gap makes it too small. Each area must be positive by
  // itself, so a turned triangle cannot cancel an overlap.
  float sum = 0;
  int k = 0;
  for (float doubled : doubledAreas(part)) {
    const S_Triangle& t = part.triangles[unsigned(k++)];
    EXPECT_GT(doubled, 0) << k - 1 << ": " << t.corners[0].vertex << " " << t.corners[1].vertex << " "
                          << t.corners[2].vertex;
    sum += doubled / 2;
  }
  EXPECT_NEAR(sum, area, 1e-5f);
}

class CellGrid : public StemTest {
 protected:
  CellGrid() {
    // set() also lays out the counts and distances for the new cells, which assigning the value
    // would not do.
    stem->cells.set({2, 1});  // four strips everywhere, cell boundaries at x 0 .5 1 and y 0 1
    stem->xCentred.value = false;
  }
  Ptr<Stem> stem = new Stem();
};

TEST_F(CellGrid, TwoCellsOfFourStripsShareTheirEdge) {
  // Stave counts go by rows: bottom edge, interior and top edge for each of two cells make 6. Band
  // counts go by columns: two interiors and three edges make 5 for the one row of cells.
  EXPECT_EQ(stem->staves.value.count, 6);
  EXPECT_EQ(stem->bands.value.count, 5);
  // For cells these are the places of the boundaries, not widths, so there is one more than there
  // are cells.
  EXPECT_EQ(stem->xDistance.value, (M_<float>{0, 0.5f, 1}));
  Part& part = addTop("p", 0);
  appendStemCellGrid(*stem, part, kNoEntries);
  // 6 corners, 4 bottom and top edges and 3 side edges of 3 inner points, 2 interiors of 9.
  EXPECT_EQ(part.coord.value.count, 6 + 12 + 9 + 18);
  // Each of the two cells has 4 x 4 quads of two triangles.
  EXPECT_EQ(part.triangles.count, 64);
  expectCovers(part, 1);
  // The numbering: the bottom row of the first cell, then its neighbour's, then the right corner.
  expectNear(part.coord.value[1u], {0.125f, 0, 0});
  expectNear(part.coord.value[4u], {0.5f, 0, 0});
  expectNear(part.coord.value[8u], {1, 0, 0});
  expectNear(part.coord.value[9u], {0, 0.25f, 0});  // the first cell's left edge
  // A square interior quad is split along its b-a' diagonal: (b, a', a) at the first quad.
  const int a = 12, b = 13, a2 = 15;
  // The left edge takes vertices 9 to 11 and the 3 x 3 interior starts at 12, so 13 lies to the
  // right of 12 and 15 above it.
  bool split = false;
  for (const S_Triangle& t : part.triangles)
    split = split || (t.corners[0].vertex == b && t.corners[1].vertex == a2 && t.corners[2].vertex == a);
  EXPECT_TRUE(split);
}

TEST_F(CellGrid, CellsOfDifferentCountsAreStitchedWithoutGaps) {
  M_<int>& staves = stem->staves.value;  // bottom 0 1, interior 2 3, top 4 5
  M_<int>& bands = stem->bands.value;    // left 0, interior 1, middle edge 2, interior 3, right 4
  staves = M_<int>{4, 2, 4, 2, 4, 2};
  bands = M_<int>{4, 4, 2, 1, 3};
  Part& part = addTop("p", 0);
  appendStemCellGrid(*stem, part, 7);
  expectCovers(part, 1);
  // The part was empty, so the last argument of the call, 7, is the whole distance between a
  // vertex and its entry.
  for (const S_Triangle& t : part.triangles)
    for (const S_Corner& corner : t.corners) EXPECT_EQ(corner.effectIndex, corner.vertex + 7);
  // The middle edge's one inner point lies on triangles of both cells.
  int left = 0, right = 0;
  int middle = -1;
  // Two strips on the middle edge leave one inner point, at half the height. Interior points lie
  // strictly inside their cells, so no other vertex has x = 0.5 and y = 0.5.
  for (int i = 0; i < part.coord.value.count; ++i)
    if (part.coord.value[unsigned(i)].x == 0.5f && part.coord.value[unsigned(i)].y == 0.5f) middle = i;
  ASSERT_GE(middle, 0);
  for (const S_Triangle& t : part.triangles) {
    bool uses = false;
    float cx = 0;
    for (const S_Corner& corner : t.corners) {
      uses = uses || corner.vertex == middle;
      cx += part.coord.value[unsigned(corner.vertex)].x / 3;
    }
    // cx is the x of the triangle's centroid, which tells the cell the triangle belongs to.
    if (uses) (cx < 0.5f ? left : right)++;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(CellGrid, EveryMixOfCountsCoversTheGridOnce) {
  // A count of 0 is a side with no strips, and the step from 3 to 5 gives neighbours that do not
  // divide each other.
  const int counts[] = {0, 1, 2, 3, 5};
  for (int seed = 0; seed < 60; ++seed) {
    M_<int>& staves = stem->staves.value;
    M_<int>& bands = stem->bands.value;
    // The counts are computed, not random, so a failing seed fails again: seed 1 and i = 2 give (7
    // + 6 + 4) % 5 = 2, which is the count 2.
    for (int i = 0; i < staves.count; ++i) staves[unsigned(i)] = counts[(seed * 7 + i * 3 + i * i) % 5];
    for (int i = 0; i < bands.count; ++i) bands[unsigned(i)] = counts[(seed * 3 + i * 5 + seed * i) % 5];
    Part& part = addTop("p", 0);
    appendStemCellGrid(*stem, part, kNoEntries);
    SCOPED_TRACE(seed);
    expectCovers(part, 1);
  }
}

// Narrow or flat cells whose one side has no points of its own (a patch of 7 x 3 points lays its
// cells out three times as tall as wide): the interior is stitched to the border side by side, so no
// fan from a corner reaches round behind the interior grid.
TEST_F(CellGrid, NarrowAndFlatCellsWithABareSideAreStitchedWithoutTurnedTriangles) {
  struct Case {
    const char* what;
    Vec2<float> cells;
    bool bareStaves;  // the bottom edges (staves) or the left edges (bands) get no strips
  };
  const Case cases[] = {
      {"three narrow cells, bare bottom", {3, 1}, true},
      {"three flat cells, bare left side", {1, 3}, false},
      {"two narrow cells, bare bottom", {2, 1}, true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    stem->cells.set(each.cells);
    const int nx = int(each.cells.x), ny = int(each.cells.y);
    // The first nx stave counts are the bottom edges and the first ny band counts the left edges,
    // so the other sides and the interiors keep their strips.
    if (each.bareStaves)
      for (int c = 0; c < nx; ++c) stem->staves.value[unsigned(c)] = 0;
    else
      for (int t = 0; t < ny; ++t) stem->bands.value[unsigned(t)] = 0;
    Part& part = addTop(each.what, 0);
    appendStemCellGrid(*stem, part, kNoEntries);
    expectCovers(part, 1);
  }
}

TEST_F(CellGrid, AWrappedGridSharesItsLastBoundaryWithItsFirst) {
  stem->uWrap.value = true;
  Part& part = addTop("p", 0);
  appendStemCellGrid(*stem, part, kNoEntries);
  // Without the right boundary there are 4 corners, 4 stave edges of 3 inner points, 2 side edges
  // of 3 and 2 interiors of 9.
  EXPECT_EQ(part.coord.value.count, 4 + 12 + 6 + 18);
  for (const Vec3<float>& p : part.coord.value) EXPECT_LT(p.x, 1);
  EXPECT_EQ(part.triangles.count, 64);
  stem->vWrap.value = true;
  Part& torus = addTop("q", 0);
  appendStemCellGrid(*stem, torus, kNoEntries);
  // Closing the other direction as well drops the top row: 2 corners and 2 stave edges remain,
  // with the same side edges and interiors.
  EXPECT_EQ(torus.coord.value.count, 2 + 6 + 6 + 18);
}

TEST_F(CellGrid, CountsOfTheWrongLengthAreAModelError) {
  // Two cells in one row need five band counts.
  stem->bands.value.resize(4);
  Part& part = addTop("p", 0);
  EXPECT_THROW(appendStemCellGrid(*stem, part, kNoEntries), ModelError);
  stem->bands.value.resize(5);
  // One row of cells needs two boundaries in y. Here the thrown value is a pointer to the field,
  // not a ModelError.
  stem->yDistance.value.resize(1);
  using FloatField = FD<float, Multiple>;
  EXPECT_THROW(appendStemCellGrid(*stem, part, kNoEntries), FloatField*);
}

TEST_F(CellGrid, TheEffectGivesEntriesOrNothing) {
  Ptr<ColorEffect> colours = new ColorEffect();
  Part& part = addTop("p", 0);
  part.effectiveEffect = colours.get();
  stem->slide.value = {1, 0};
  buildStemCellGrid(*stem, 0, part);
  EXPECT_EQ(colours->color.value.count, 45);
  EXPECT_EQ(part.entryEnd, 45);
  expectNear(part.coord.value[0u], {1, 0, 0});
  Ptr<MonoColorEffect> plain = new MonoColorEffect();
  Part& none = addTop("q", 0);
  none.effectiveEffect = plain.get();
  // With a MonoColorEffect the cell grid lays down nothing, not even its vertices.
  buildStemCellGrid(*stem, 0, none);
  EXPECT_EQ(none.coord.value.count, 0);
}

TEST_F(StemTest, BandsOfNoStripsBuildNothing) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  Part& part = addTop("part", 2);
  Stem& stem = addStem(patch, part, 4, 16);
  stem.bands.value = M_<int>{16, 0};
  prepare();
  patch.doBuild();
  // These two vertices are the ones addTop put there.
  EXPECT_EQ(part.coord.value.count, 2);
  EXPECT_EQ(part.triangles.count, 0);
  stem.bands.value = M_<int>{2};
  stem.staves.value.resize(0);
  EXPECT_THROW(patch.doBuild(), IntField*);
}

TEST_F(StemTest, AddTrueAppendsAndAddFalseReplaces) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  Part& part = addTop("part", 0);
  Stem& stem = addStem(patch, part, 1, 1);
  prepare();
  patch.doBuild();
  patch.doBuild();
  // One cell gives 4 vertices and 2 triangles, so two builds that append give twice that. The
  // stem's first generated indices point at the latest build only.
  EXPECT_EQ(part.coord.value.count, 8);
  EXPECT_EQ(part.triangles.count, 4);
  EXPECT_EQ(part.triangles[2u].corners[0].vertex, 5);
  EXPECT_EQ(stem.firstGeneratedVertex, 4);
  EXPECT_EQ(stem.firstGeneratedTriangle, 2);
  // Only the new vertices are flipped.
  stem.insideOut.value = true;
  const S_Triangle before = part.triangles[0u];
  patch.doBuild();
  EXPECT_EQ(part.triangles[0u].corners[1].vertex, before.corners[1].vertex);
  // This is the first triangle of the third build: its vertices are moved up by the 8 already
  // there, and corner 1 now holds what would have been corner 2.
  EXPECT_EQ(part.triangles[4u].corners[1].vertex, before.corners[2].vertex + 8);
  stem.add.value = false;
  patch.doBuild();
  EXPECT_EQ(part.coord.value.count, 4);
  EXPECT_EQ(part.triangles.count, 2);
  EXPECT_EQ(stem.firstGeneratedVertex, 0);
  // Four builds into the part have left it listed once among its own users.
  ASSERT_EQ(part.userParts.count, 1);
  EXPECT_EQ(part.userParts[0u], &part);
}

TEST_F(StemTest, GridPointsLandOnTheEvaluatedSurface) {
  NurbsPatch& patch = addPatch(
      "p", 5, 5, [](int c, int r) { return float((c - 2) * (c - 2) - r); }, 3);
  Part& part = addTop("part", 0);
  addStem(patch, part, 8, 6);
  prepare();
  patch.doBuild();
  ASSERT_EQ(part.coord.value.count, 9 * 7);
  // Eight staves give nine columns, so vertex r * 9 + c belongs to u = c / 8 and v = r / 6.
  for (int r = 0; r <= 6; ++r)
    for (int c = 0; c <= 8; ++c)
      expectNear(part.coord.value[unsigned(r * 9 + c)], patch.pointAtUV(float(c) / 8, float(r) / 6));
}

// A ColorPatch whose grid colour at (column c, row r) is (c / 2, r / 2, 0) colours every grid vertex
// it carries (u, v, 0): the plain grid, its mirror image and the cell grid alike.
TEST_F(StemTest, AColourPatchColoursTheGridsItCarriesByTheirPlaceOnIt) {
  struct Case {
    const char* what;
    void (*shape)(Stem& stem);
    int vertices;
  };
  const Case cases[] = {
      {"plain grid", [](Stem&) {}, 12},
      {"mirrored grid", [](Stem& s) { s.mirror.value = true; }, 24},
      {"cell grid",
       [](Stem& s) {
         // The value is assigned without the handler, so the counts and boundaries for one cell
         // are written by hand. Three by two strips give 4 corners, 4 and 2 inner edge points and
         // 2 interior points, 12 in all.
         s.cells.value = {1, 1};
         s.staves.value = M_<int>{3, 3, 3};
         s.bands.value = M_<int>{2, 2, 2};
         s.xDistance.value = M_<float>{0, 1};
         s.yDistance.value = M_<float>{0, 1};
       },
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColorPatch& patch = addPatch<ColorPatch>("patch", 3, 3);
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) patch.color.value.append(Color3f{col / 2.0f, r / 2.0f, 0});
    Ptr<ColorEffect> colours = new ColorEffect();
    colours->color.value = M_<Color3f>{{9, 9, 9}};
    Part& part = addTop("part", 0);
    Stem& stem = addStem(patch, part, 3, 2);
    c.shape(stem);
    prepare();
    part.effectiveEffect = colours.get();
    stem.buildOnPatch(patch);
    ASSERT_EQ(part.coord.value.count, c.vertices);
    // One entry for each vertex, the mirrored ones too, behind the colour already there, which has
    // to stay as it was.
    ASSERT_EQ(colours->color.value.count, 1 + c.vertices);
    EXPECT_EQ(colours->color.value[0u], (Color3f{9, 9, 9}));
    for (const S_Triangle& t : part.triangles)
      for (const S_Corner& corner : t.corners) {
        // The design points are evenly spaced from 0 to 2 with weight 1, so the surface point is
        // (2u, 2v, 0). The colours run evenly from 0 to 1 in the same way, which makes the
        // expected colour half the position.
        const Vec3<float>& p = part.coord.value[unsigned(corner.vertex)];  // (2u, 2v, 0) on the patch
        const Color3f& colour = colours->color.value[unsigned(corner.effectIndex)];
        EXPECT_NEAR(colour.r, p.x / 2, 1e-5f) << "vertex " << corner.vertex;
        EXPECT_NEAR(colour.g, p.y / 2, 1e-5f) << "vertex " << corner.vertex;
      }
  }
}

TEST_F(StemTest, SurfaceNormalsAndBuiltNormalsComeWithTheMould) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  Part& part = addTop("part", 0);
  addStem(patch, part, 2, 2);
  prepare();
  model->surfaceNormals.value = true;
  patch.doBuild();
  ASSERT_EQ(part.normal.value.count, 9);
  // Vertex 4 is the middle of the 3 x 3 grid, at u = v = 0.5.
  expectNear(part.normal.value[4u], patch.normalAtUV(0.5f, 0.5f));
  expectNear(part.normal.value[4u], {0, 0, 1});  // along dS/du x dS/dv
  model->surfaceNormals.value = false;
  model->buildNormals.value = true;
  Part& other = addTop("other", 0);
  addStem(patch, other, 2, 2);
  // The second part was added after prepare(), so the parts are registered again before the build.
  model->rebuildParts();
  patch.doBuild();
  ASSERT_EQ(other.normal.value.count, 9);
  // Only the size of z is checked here; the direction of a built normal is left open.
  EXPECT_NEAR(std::fabs(other.normal.value[4u].z), 1, 1e-5f);
}

TEST_F(StemTest, TheExactQuarterTurnLaysYOntoMinusZ) {
  Part& part = addTop("part", 0);
  Ptr<Stem> stem = new Stem();
  stem->staves.value = M_<int>{1};
  stem->xDistance.value = M_<float>{1};
  stem->xCentred.value = false;
  stem->bands.value = M_<int>{1};
  stem->yDistance.value = M_<float>{0.75f};
  stem->orientation.value = {1, 0, 0, -1.5707963f};
  stem->part.value.append(&part);
  model->rebuildParts();
  stem->build();
  ASSERT_EQ(part.coord.value.count, 4);
  // A turn by -90 degrees about x takes (1, 0.75, 0) to (1, 0, -0.75). The comparison is exact, so
  // even a rounding error of a rotation would fail it.
  EXPECT_EQ(part.coord.value[3u], (Vec3<float>{1, 0, -0.75f}));  // exactly, no rotation matrix
  stem->orientation.value = {0, 0, 1, 1.5707963f};
  stem->add.value = false;
  stem->build();
  // A turn about z has no such exact demand: vertex 1 goes from (1, 0, 0) to (0, 1, 0) within a
  // tolerance.
  expectNear(part.coord.value[1u], {0, 1, 0});
}

TEST_F(StemTest, PoleMapsMatchTheirClosedForms) {
  EXPECT_EQ(northPoleUV({0, 0}), (Vec2<float>{0, 1}));
  EXPECT_EQ(northPoleUV({0, 0.5f}), (Vec2<float>{0, 0.5f}));
  const Vec2<float> quarter = northPoleUV({-0.5f, 0});
  EXPECT_FLOAT_EQ(quarter.x, 0.25f);
  EXPECT_FLOAT_EQ(quarter.y, 0.5f);
  // At the north pole v is 1 minus the radius. On the rim and beyond, both values are 0, so the
  // angle is lost: (1, 0) and (3, 4), of radius 5, give the same result. At the south pole v is
  // the radius, held at 1.
  EXPECT_EQ(northPoleUV({1, 0}), (Vec2<float>{0, 0}));
  EXPECT_EQ(northPoleUV({3, 4}), (Vec2<float>{0, 0}));
  EXPECT_EQ(southPoleUV({0, 0}), (Vec2<float>{0, 0}));
  EXPECT_EQ(southPoleUV({0, 2}), (Vec2<float>{0, 1}));
  // Disc point to (u, v) and back, on both poles and both sides of x = 0.
  for (const Vec2<float> uv : {Vec2<float>{0.1f, 0.3f}, Vec2<float>{0.6f, 0.8f}, Vec2<float>{0.25f, 0.5f}}) {
    // The z of 7 shows that the map to the disc clears z. All v lie strictly between 0 and 1,
    // because at the pole itself u could not be got back.
    M_<Vec3<float>> north{{uv.x, uv.y, 7}}, south{{uv.x, uv.y, 7}};
    northPoleToFlat(north);
    southPoleToFlat(south);
    EXPECT_EQ(north[0u].z, 0);
    const float theta = float(kPoleFullTurn * uv.x);
    EXPECT_NEAR(north[0u].x, -(1 - uv.y) * std::sin(theta), 1e-6f);
    EXPECT_NEAR(north[0u].y, (1 - uv.y) * std::cos(theta), 1e-6f);
    EXPECT_NEAR(south[0u].x, -uv.y * std::sin(theta), 1e-6f);
    EXPECT_NEAR(south[0u].y, -uv.y * std::cos(theta), 1e-6f);
    flatToNorthPole(north);
    flatToSouthPole(south);
    EXPECT_NEAR(north[0u].x, uv.x, 1e-5f);
    EXPECT_NEAR(north[0u].y, uv.y, 1e-5f);
    EXPECT_NEAR(south[0u].x, uv.x, 1e-5f);
    EXPECT_NEAR(south[0u].y, uv.y, 1e-5f);
  }
  M_<Vec2<float>> flipped{{0.25f, 0.75f}};
  flipUV(flipped);
  EXPECT_EQ(flipped[0u], (Vec2<float>{0.75f, 0.25f}));
}

TEST_F(StemTest, PoleHandlersRemapTheFusePoints) {
  Ptr<Node> fuse = newNodeOfType(int(NodeTypeId::FuseSurface));
  auto* points = typedField<Vec2<float>, Multiple>(fuse.get(), "baseCoord");
  ASSERT_NE(points, nullptr);
  points->value = M_<Vec2<float>>{{0.25f, 0.5f}};
  Stem stem;
  stem.fuse.value.append(fuse);
  stem.northPole.set(true);
  // A quarter turn at radius 1 - 0.5 lands on (-0.5, 0); switching the flag off maps the point
  // back.
  EXPECT_NEAR(points->value[0u].x, -0.5f, 1e-6f);
  EXPECT_NEAR(points->value[0u].y, 0, 1e-6f);
  stem.northPole.set(false);
  EXPECT_NEAR(points->value[0u].x, 0.25f, 1e-6f);
  EXPECT_NEAR(points->value[0u].y, 0.5f, 1e-6f);
  // Setting northPole while southPole is on flips the points and clears southPole.
  stem.southPole.value = true;
  // southPole was assigned without its handler, so the point is still (0.25, 0.5) here. The flip
  // takes it to (1 - 0.25, 1 - 0.5).
  stem.northPole.set(true);
  EXPECT_FALSE(stem.southPole.value);
  EXPECT_TRUE(stem.northPole.value);
  EXPECT_NEAR(points->value[0u].x, 0.75f, 1e-6f);
  EXPECT_NEAR(points->value[0u].y, 0.5f, 1e-6f);
}

TEST_F(StemTest, PatchUVIsRecordedOnlyInABnspeModel) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  Part& part = addTop("part", 0);
  prepare();
  M_<Vec3<float>> coords{{0.5f, 0.25f, 0}, {1, 1, 0}};
  Stem::recordPatchUV(model.get(), part, coords, 0, patch);
  EXPECT_EQ(part.uvCoord.value.count, 0);
  EXPECT_EQ(part.vertexPatches.count, 0);
  model->bnspe.value = true;
  part.uvCoord.value = M_<Vec2<float>>{{9, 9}};
  // Recording starts at vertex 1, so the entry of vertex 0 is kept and coords[1] gives the (1, 1).
  Stem::recordPatchUV(model.get(), part, coords, 1, patch);
  ASSERT_EQ(part.uvCoord.value.count, 2);
  EXPECT_EQ(part.uvCoord.value[0u], (Vec2<float>{9, 9}));
  EXPECT_EQ(part.uvCoord.value[1u], (Vec2<float>{1, 1}));
  EXPECT_EQ(part.vertexPatches[1u], &patch);
}

TEST_F(StemTest, CellsFollowThePatchGridAndWeldedPointsCloseStrips) {
  NurbsPatch& patch = addPatch("p", 5, 7);
  Part& part = addTop("part", 0);
  Stem& stem = addStem(patch, part, 4, 4);
  stem.sync.value = true;
  prepare();
  patch.syncStemCells();
  // Each cell spans two steps of the design grid: (5 - 1) / 2 = 2 and (7 - 1) / 2 = 3. The counts
  // follow, with 2 x 2 + 1 = 5 columns of bands for 3 rows and 2 x 3 + 1 = 7 rows of staves for 2
  // columns.
  EXPECT_EQ(stem.cells.value, (Vec2<float>{2, 3}));
  EXPECT_EQ(stem.bands.value.count, 5 * 3);
  EXPECT_EQ(stem.staves.value.count, 7 * 2);
  for (int n : stem.staves.value) EXPECT_EQ(n, 4);
  // Points 0 and 1 of the first row share a cage vertex: the first stave strip closes.
  model->cageTable = M_<CtrlPolyPoint>{{&patch, 0, 1}, {&patch, 0, 0}, {&patch, 1, 2}, {&patch, 0, 2}};
  patch.syncStemCells();
  // Two of the strip's points are one vertex, so it gets no strips, while the strip beside it
  // keeps its four.
  EXPECT_EQ(stem.staves.value[0u], 0);
  EXPECT_EQ(stem.staves.value[1u], 4);
  EXPECT_EQ(stem.bands.value[0u], 4);  // points 0, 5 and 10 of the first column: only 0 is welded

  NurbsPatch& small = addPatch("s", 2, 2);
  Part& other = addTop("other", 0);
  Stem& two = addStem(small, other, 3, 3);
  two.sync.value = true;
  prepare();
  small.syncStemCells();
  // A 2 x 2 patch still makes one cell, and its strips come out as 4, not the 3 this Stem was made
  // with.
  EXPECT_EQ(two.cells.value, (Vec2<float>{1, 1}));
  for (int n : two.staves.value) EXPECT_EQ(n, 4);
  for (int n : two.bands.value) EXPECT_EQ(n, 4);
}

TEST_F(StemTest, TheListTestOfUsesPartCollectsTheListsParts) {
  Part& a = addTop("a", 0);
  Part& b = addTop("b", 0);
  Part& c = addTop("c", 0);
  Ptr<ImmediatePart> frozen = new ImmediatePart();
  Stem stem;
  stem.part.value.append(&a);
  stem.part.value.append(frozen.get());
  stem.part.value.append(&b);
  M_<Art*> related;
  // A part that is not in the list leaves the related parts untouched.
  EXPECT_FALSE(stem.usesPart(&c, related));
  EXPECT_EQ(related.count, 0);
  related.append(&b);
  EXPECT_TRUE(stem.usesPart(&a, related));
  // a is added behind b, b is not added twice, and the ImmediatePart in the same list is not
  // collected.
  EXPECT_EQ(related, (M_<Art*>{&b, &a}));
}

TEST_F(StemTest, AFuseSurfaceInTheFuseListPullsTheOtherPatchsMeshOntoTheStemsPatch) {
  // s is the plane z = 1, t the plane z = 0; t's Stem meshes "skin", whose lower row stands at the
  // seam (height 0) and whose upper row at vSpan.
  NurbsPatch& s = addPatch("s", 3, 3, [](int, int) { return 1.0f; });
  NurbsPatch& t = addPatch("t", 3, 3);
  Part& body = addTop("body", 0);
  Part& skin = addTop("skin", 0);
  Stem& onS = addStem(s, body, 1, 1);
  addStem(t, skin, 1, 1);
  Ptr<FuseSurface> fusion = new FuseSurface();
  fusion->patch.value = &t;
  fusion->vSpan.value = 1;
  onS.fuse.value.append(fusion.get());
  onS.fuse.value.append(new Part());  // a wrong type is passed over
  prepare();
  // t is built first, because its mesh supplies the points for baseCoord; building s then moves
  // that mesh.
  t.doBuild();
  ASSERT_EQ(skin.coord.value.count, 4);
  // The patch spans 0 to 2 both ways, so half the position is (u, v).
  for (const Vec3<float>& p : skin.coord.value) fusion->baseCoord.value.append({p.x / 2, p.y / 2});

  s.doBuild();
  ASSERT_EQ(fusion->heights.count, 4);
  for (int e = 0; e < 4; ++e) {
    SCOPED_TRACE(e);
    const float height = fusion->heights[unsigned(e)];
    // The skin has a single band, so its vertices stand either at the seam or at vSpan. Those at
    // height 0 move up to z = 1 on s, the others keep z = 0.
    EXPECT_TRUE(height == 0 || height == 1);
    EXPECT_FLOAT_EQ(skin.coord.value[unsigned(e)].z, height == 0 ? 1.0f : 0.0f)
        << "at the seam onto s, at vSpan where it was";
  }
  for (const std::string& line : newLogLines()) EXPECT_EQ(line.find("not applied"), std::string::npos) << line;
}

TEST_F(StemTest, AMapperRectangleOfNoExtentMapsToItsTexturePosition) {
  Ptr<Stem> held;
  Stem& stem = gridStem(held);
  Ptr<TextureEffect> effect = new TextureEffect();
  Ptr<TextureMapper> mapper = new TextureMapper();
  // A width of 0 cannot be divided by, so each u has to come out as position2d.x instead of
  // infinity or NaN.
  mapper->size3d.value = {0, 1};
  mapper->position2d.value = {0.25f, 0};
  stem.textureMapper.value = M_<Ptr<Node>>{mapper.get()};
  Part& part = addTop("p", 0);
  part.effectiveEffect = effect.get();
  buildStemGrid(stem, 0, part);
  for (const Vec2<float>& uv : effect->texCoord.value) {
    EXPECT_EQ(uv.x, 0.25f);
    EXPECT_TRUE(std::isfinite(uv.y));
  }
}

}  // namespace
