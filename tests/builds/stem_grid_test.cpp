// Stem grids as the builds see them: rows following a lathe, colour sweeps painting grids and moulded
// triangles, the part copies of a Stem (the mirrored half of a textured grid, source parts copied
// into its parts), and the Polymap laid onto patches.

#include <gtest/gtest.h>

#include <cmath>

#include "builds/color_sweep.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "model/stem.h"
#include "model/stem_layout.h"
#include "model/texture_effect.h"
#include "model/texture_mapper.h"
#include "nodes/deformers.h"
#include "nodes/polymap.h"
#include "tests/core/vector_checks.h"
#include "tests/model/patch_model.h"

namespace {

constexpr Color3f kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kWhite{1, 1, 1};

class StemGrid : public ::testing::Test, public PatchModel {
 protected:
  StemGrid() {
    // The fixture is built anew for each test but the registry is shared by the whole process, so
    // the types are registered only while the count is still zero.
    if (builtInTypeCount == 0) registerNodeTypes();
  }

  // Parts made here share the one effect in colours, so a later part's entries lie behind those of
  // an earlier one. Read them through firstEntry, not from 0.
  Part& colouredPart(const char* name) {
    Part& part = addTop(name, 0);
    part.effectiveEffect = colours.get();
    return part;
  }

  // A straight sweep over y from red at 0 to blue at 1.
  static Ptr<ColorSweep> redToBlue() {
    // Two colours span one distance, and opacity has one value per colour. The fields are filled
    // before update() is called.
    Ptr<ColorSweep> sweep = new ColorSweep();
    sweep->color.value = M_<Color3f>{kRed, kBlue};
    sweep->distance.value = M_<float>{1};
    sweep->opacity.value = M_<float>{1, 1};
    sweep->update();
    return sweep;
  }

  Ptr<ColorEffect> colours = new ColorEffect();
};

// A Stem of two staves over a width of 1 and two bands over a height of 1.
Ptr<Stem> twoByTwo() {
  Ptr<Stem> stem = new Stem();
  stem->name = "s";
  stem->staves.value = M_<int>{2};
  stem->xDistance.value = M_<float>{1};
  stem->bands.value = M_<int>{2};
  stem->yDistance.value = M_<float>{1};
  // With centring off x runs from 0 to 1, so a mirror image is taken about x = 0.5. The grid has 3
  // x 3 points and 8 triangles.
  stem->xCentred.value = false;
  return stem;
}

TEST_F(StemGrid, RowsFollowTheLatheAndTheGridIsNeitherMirroredNorPainted) {
  Ptr<Stem> stem = twoByTwo();
  Ptr<CCLathe> lathe = new CCLathe();
  lathe->distance.value = M_<float>{1, 2};
  Ptr<SurfaceGenerator> surface = new SurfaceGenerator();
  surface->generator.value.append(lathe.get());
  stem->surface.value = surface.get();
  stem->sync.value = true;
  stem->bands.value = M_<int>{2, 1};
  // Left empty on purpose: under sync the build must write the lathe's distances 1 and 2 here,
  // which is checked below. The first is cut into two bands and the second into one, which gives
  // the rows 0, 0.5, 1 and 3.
  stem->yDistance.value = M_<float>{};
  stem->mirror.value = true;
  // Mirror and sweep are both set, so the checks below show that the grid following the lathe
  // ignores them: 4 rows of 3 points, not 24 points, and colours that stay white.
  stem->textureMapper.value.append(redToBlue().get());
  Part& part = colouredPart("p");
  buildStemGrid(*stem, 0, part);

  // Rows at the lathe's band distances 0, 0.5, 1 and 3, three columns each, and no mirror image.
  ASSERT_EQ(part.coord.value.count, 12);
  EXPECT_EQ(part.triangles.count, 12);
  const float rows[] = {0, 0.5f, 1, 3};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(part.coord.value[unsigned(3 * r)].y, rows[r]);
  EXPECT_EQ(stem->yDistance.value, (M_<float>{1, 2}));
  // Heights are the running sums of the distances: 0, 0 + 1, 1 + 2.
  EXPECT_EQ(stem->height.value, (M_<float>{0, 1, 3}));
  for (const Color3f& c : colours->color.value) EXPECT_EQ(c, kWhite);

  // The same Stem without sync lays its own distances, mirrors and paints.
  stem->sync.value = false;
  // The synced build wrote two distances into the Stem, so bands and distances are both set back
  // to a single matching value.
  stem->bands.value = M_<int>{2};
  stem->yDistance.value = M_<float>{1};
  Part& plain = colouredPart("q");
  buildStemGrid(*stem, 0, plain);
  // Nine points and their nine mirror images. A row has three entries, so firstEntry + 3 is the
  // row at y = 0.5 and firstEntry + 6 the one at y = 1.
  EXPECT_EQ(plain.coord.value.count, 18);
  expectNearColour(colours->color.value[unsigned(plain.firstEntry)], kRed);
  expectNearColour(colours->color.value[unsigned(plain.firstEntry + 3)], {0.5f, 0, 0.5f});
  expectNearColour(colours->color.value[unsigned(plain.firstEntry + 6)], kBlue);
}

TEST_F(StemGrid, ASweepPaintsTheCellGridsPoints) {
  Ptr<Stem> stem = new Stem();
  stem->cells.set({1, 1});
  stem->textureMapper.value.append(redToBlue().get());
  Part& part = colouredPart("p");
  buildStemCellGrid(*stem, 0, part);
  // Without this check an empty grid would pass, since the loop below would not run.
  ASSERT_GT(part.coord.value.count, 0);
  for (int i = 0; i < part.coord.value.count; ++i) {
    const float y = part.coord.value[unsigned(i)].y;
    // Entry i of the part's slice belongs to point i. The sweep is 1 long, so a point at y = 0.25
    // gets three quarters red and one quarter blue.
    expectNearColour(colours->color.value[unsigned(part.firstEntry + i)], {1 - y, 0, y});
  }
}

// Corners over vertices at the given heights: corner k names vertex k and entry entries[k].
struct Corners {
  // The colour list is left empty by cornersAt; a test fills it with as many entries as its
  // corners name.
  M_<Vec3<float>> coord;
  M_<S_Triangle> triangles;
  M_<Color3f> colours;
};

Corners cornersAt(Art* owner, std::initializer_list<float> heights, std::initializer_list<int> entries) {
  Corners made;
  for (float y : heights) made.coord.append({0, y, 0});
  // Rounds up to whole triangles: 3 entries give 5 / 3 = 1 and 6 give 8 / 3 = 2. There must be at
  // least as many heights as entries, because corner k also names vertex k.
  made.triangles.resize(int(entries.size() + 2) / 3);
  int k = 0;
  for (int entry : entries) {
    made.triangles[unsigned(k / 3)].corners[k % 3] = {owner, k, entry};
    ++k;
  }
  return made;
}

TEST_F(StemGrid, MouldedTrianglesArePaintedOncePerCorner) {
  Part& owner = addTop("p", 0);
  Ptr<ColorSweep> sweep = redToBlue();

  // Opacity 1: an entry shared by six corners ends with the gradient colour.
  Corners shared = cornersAt(&owner, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 0, 0, 0});
  shared.colours = M_<Color3f>{kGreen};
  sweep->paintMouldedTriangles(shared.coord, shared.triangles, shared.colours, 0);
  expectNearColour(shared.colours[0u], {0.5f, 0, 0.5f});

  // Opacity 0.5: the six blends leave 1/64 of the former colour.
  sweep->opacity.value = M_<float>{0.5f, 0.5f};
  // Both ends are red, so the height has no influence. Each corner halves what is left of the
  // green, from 1/2 after the first to 1/64 after the sixth.
  sweep->color.value = M_<Color3f>{kRed, kRed};
  shared.colours = M_<Color3f>{kGreen};
  sweep->paintMouldedTriangles(shared.coord, shared.triangles, shared.colours, 0);
  expectNearColour(shared.colours[0u], {63.0f / 64, 1.0f / 64, 0});

  // Only triangles from the first new one are painted.
  Corners older = cornersAt(&owner, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 1});
  older.colours = M_<Color3f>{kGreen, kGreen};
  // The last argument is the first triangle to paint. Entry 0 is named only by triangle 0 and must
  // stay green, while entry 1 belongs to triangle 1 and takes three blends.
  sweep->paintMouldedTriangles(older.coord, older.triangles, older.colours, 1);
  expectNearColour(older.colours[0u], kGreen);
  EXPECT_NE(older.colours[1u], kGreen);
}

TEST_F(StemGrid, AVertexOnABandBoundaryIsPaintedByBothBands) {
  Part& owner = addTop("p", 0);
  Ptr<ColorSweep> sweep = new ColorSweep();
  sweep->color.value = M_<Color3f>{kRed, kGreen, kBlue};
  sweep->distance.value = M_<float>{1, 1};
  // Green is the colour at height 1, where the first band ends and the second begins. Its half
  // opacity makes the number of blends visible.
  sweep->opacity.value = M_<float>{1, 0.5f, 1};
  sweep->update();
  Corners corners = cornersAt(&owner, {1, 1, 1}, {0, 1, 1});
  corners.triangles.resize(1);
  corners.colours = M_<Color3f>{kWhite, kWhite};
  corners.triangles[0u].corners[1].effectIndex = 1;
  // Entry 0 is now named by corner 2 alone, so two blends can only come from the two bands: white
  // goes to (0.5, 1, 0.5) and then to (0.25, 1, 0.25).
  corners.triangles[0u].corners[2].effectIndex = 0;
  corners.triangles[0u].corners[0].effectIndex = 1;
  sweep->paintMouldedTriangles(corners.coord, corners.triangles, corners.colours, 0);
  // Entry 0: one corner, green at half opacity from both bands: a quarter white is left.
  expectNearColour(corners.colours[0u], {0.25f, 1, 0.25f});
}

TEST_F(StemGrid, TheSweepKindDecidesWhatIsMeasured) {
  Part& owner = addTop("p", 0);
  Ptr<ColorSweep> sweep = redToBlue();
  sweep->distance.value = M_<float>{10};
  Corners corners = cornersAt(&owner, {0, 0, 0}, {0, 0, 0});
  // The vertex (3, 4, 0) has length 5 but height 4, so over a distance of 10 the spherical measure
  // gives 0.5 where the straight one would give 0.4.
  corners.coord[0u] = {3, 4, 0};
  corners.colours = M_<Color3f>{kWhite};

  // Spherical: the length 5 of the vertex, halfway across the band.
  sweep->straight.value = false;
  sweep->spherical.value = true;
  owner.worldMatrix = Matrix{};
  // Painting changes the colour list in place, so a copy is painted and corners keeps its white
  // entry for the cases below.
  Corners spherical = corners;
  sweep->paintMouldedTriangles(spherical.coord, spherical.triangles, spherical.colours, 0);
  // Corners 1 and 2 at the origin are red; corner 0 (length 5) is the midpoint, blended last.
  expectNearColour(spherical.colours[0u], {0.5f, 0, 0.5f});

  // Neither kind paints nothing; no colours paint nothing; no distances fail.
  sweep->spherical.value = false;
  Corners untouched = corners;
  sweep->paintMouldedTriangles(untouched.coord, untouched.triangles, untouched.colours, 0);
  EXPECT_EQ(untouched.colours[0u], kWhite);
  sweep->straight.value = true;
  sweep->color.value = M_<Color3f>{};
  sweep->paintMouldedTriangles(untouched.coord, untouched.triangles, untouched.colours, 0);
  EXPECT_EQ(untouched.colours[0u], kWhite);
  sweep->color.value = M_<Color3f>{kRed, kBlue};
  // Colours are back but the distances are gone. The sweep then throws a pointer to a float list
  // field, not a ModelError, and a caller has to catch that type.
  sweep->distance.value = M_<float>{};
  using FloatList = FD<float, Multiple>;
  EXPECT_THROW(sweep->paintMouldedTriangles(untouched.coord, untouched.triangles, untouched.colours, 0),
               FloatList*);
}

TEST_F(StemGrid, AStoredPolyMapMouldedOntoAPatchIsPaintedByItsSweep) {
  NurbsPatch& patch = addPatch("patch", 3, 3);
  Part& part = colouredPart("p");
  Stem& stem = addStem(patch, part, 1, 1);
  stem.store.value = true;
  stem.coord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}};
  // The stored colours are all white, so the red and blue found below must come from the sweep.
  stem.color.value = M_<Color3f>{kWhite, kWhite, kWhite};
  stem.coordIndex.value = M_<int>{0, 1, 2};
  stem.textureMapper.value.append(redToBlue().get());
  prepare();
  // Set once more after prepare(), so the build finds this effect whatever prepare() leaves in the
  // field.
  part.effectiveEffect = colours.get();
  stem.buildOnPatch(patch);
  ASSERT_EQ(colours->color.value.count, 3);
  expectNearColour(colours->color.value[0u], kRed);
  expectNearColour(colours->color.value[2u], kBlue);
}

// ---------------------------------------------------------------------------
// Part copies

class StemCopies : public ::testing::Test, public PatchModel {
 protected:
  StemCopies() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }

  // A part of the model with the given effect, placed in the model's part list.
  Part& partWith(const char* name, Effect* effect) {
    // The part is added first, then the part list is rebuilt, and the effect is assigned last so
    // that the rebuild cannot replace it.
    Part& part = addTop(name, 0);
    model->rebuildParts();
    part.effectiveEffect = effect;
    return part;
  }

  // Twice the signed area in the xy plane; z is ignored. It is positive for counter-clockwise
  // corners: (0,0), (1,0), (0,1) gives 1, and swapping two of them gives -1.
  static double doubleArea(const Art& part, const S_Triangle& t) {
    const Vec3<float>& a = part.coord.value[unsigned(t.corners[0].vertex)];
    const Vec3<float>& b = part.coord.value[unsigned(t.corners[1].vertex)];
    const Vec3<float>& c = part.coord.value[unsigned(t.corners[2].vertex)];
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
  }
};

Ptr<Stem> gridOfNine(bool centred) {
  Ptr<Stem> stem = twoByTwo();
  stem->xCentred.value = centred;
  return stem;
}

// A Stem of one cell of two strips on every edge and inside: 9 points, 8 triangles.
Ptr<Stem> cellOfNine(bool centred) {
  Ptr<Stem> stem = new Stem();
  stem->name = "s";
  stem->cells.value = {1, 1};
  stem->staves.value = M_<int>{2, 2, 2};
  stem->bands.value = M_<int>{2, 2, 2};
  // One cell has two edges, so each distance list has two values here, 0 and 1, where twoByTwo
  // gives a single width.
  stem->xDistance.value = M_<float>{0, 1};
  stem->yDistance.value = M_<float>{0, 1};
  stem->xCentred.value = centred;
  return stem;
}

TEST_F(StemCopies, AMirroredTexturedGridAppendsItsMirrorImageAndProjectsBothHalves) {
  struct Case {
    const char* what;
    Ptr<Stem> stem;
    bool cells;
    // The x an image point should have, given the x of its original; y stays the same.
    float (*mirrored)(float x);
  };
  const Case cases[] = {
      {"plain grid, centred: x becomes -x", gridOfNine(true), false, [](float x) { return -x; }},
      {"plain grid: about x = 0.5", gridOfNine(false), false, [](float x) { return 1 - x; }},
      {"cell grid, centred", cellOfNine(true), true, [](float x) { return -x; }},
      {"cell grid: about x = 0.5", cellOfNine(false), true, [](float x) { return 1 - x; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stem& stem = *c.stem;
    stem.mirror.value = true;
    // A fresh effect for each case, so the part's slice starts at entry 0 and its end equals the
    // length of the whole list.
    Ptr<TextureEffect> texture = new TextureEffect();
    Ptr<TextureMapper> mapper = new TextureMapper();
    mapper->size2d.value = {2, 1};
    mapper->position3d.value = {-1, 0, 0};
    stem.textureMapper.value = M_<Ptr<Node>>{mapper.get()};
    const auto lay = [&](Part& part) {
      if (c.cells)
        buildStemCellGrid(stem, 0, part);
      else
        buildStemGrid(stem, 0, part);
    };
    Part& part = partWith("p", texture.get());
    lay(part);

    ASSERT_EQ(part.coord.value.count, 18);
    ASSERT_EQ(part.triangles.count, 16);
    EXPECT_EQ(part.firstEntry, 0);
    EXPECT_EQ(part.entryEnd, texture->texCoord.value.count) << "the part's slice holds both halves";
    for (int k = 0; k < 9; ++k) {
      const Vec3<float>& p = part.coord.value[unsigned(k)];
      // Images follow the nine originals in the same order, so point k is mirrored by point 9 + k.
      expectNear(part.coord.value[unsigned(9 + k)], {c.mirrored(p.x), p.y, 0});
    }
    for (const S_Triangle& t : part.triangles) {
      // Mirroring alone would turn a triangle clockwise, so the image has to swap its corners to
      // keep the area positive.
      EXPECT_GT(doubleArea(part, t), 0) << "every triangle stays counter-clockwise";
      for (const S_Corner& corner : t.corners) {
        const Vec3<float>& p = part.coord.value[unsigned(corner.vertex)];
        const Vec2<float>& uv = texture->texCoord.value[unsigned(corner.effectIndex)];
        // The mapper starts at x = -1 and scales u by 2. In the plain grid x = 1 gives u = 4 and
        // its image at x = 0 gives u = 2, so texture coordinates copied from the original half
        // would fail here.
        EXPECT_NEAR(uv.x, (p.x + 1) * 2, 1e-5f) << "vertex " << corner.vertex;
        EXPECT_NEAR(uv.y, p.y, 1e-5f) << "vertex " << corner.vertex;
      }
    }

    // With a mirror partner the partner lays the other half.
    Stem partner;
    stem.mirrorStem = &partner;
    Part& half = partWith("q", texture.get());
    lay(half);
    EXPECT_EQ(half.coord.value.count, 9);
    // The partner is a local of this pass while the Stem lives on in cases, so the link is cleared
    // before the partner is destroyed.
    stem.mirrorStem = nullptr;
  }
}

TEST_F(StemCopies, TheBuildCopiesEachSourcePartIntoItsPart) {
  Ptr<ColorEffect> colours = new ColorEffect();
  colours->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Part& source = partWith("source", colours.get());
  source.coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  S_Triangle triangle;
  for (int k = 0; k < 3; ++k) triangle.corners[k] = {&source, k, k};
  source.triangles.append(triangle);
  Part& target = partWith("target", colours.get());
  target.coord.value = M_<Vec3<float>>{{5, 5, 5}};
  Ptr<Stem> stem = new Stem();
  stem->source.value.append(&source);
  stem->part.value.append(&target);

  stem->build();  // add TRUE: appended behind the target's own vertex
  ASSERT_EQ(target.coord.value.count, 4);
  expectNear(target.coord.value[2u], {1, 0, 0});
  ASSERT_EQ(target.triangles.count, 1);
  const S_Corner& corner = target.triangles[0u].corners[2];
  EXPECT_EQ(corner.vertex, 3);
  // The colour is looked up through the corner's entry, so the check holds wherever the copy's
  // entries are placed in the list.
  EXPECT_EQ(colours->color.value[unsigned(corner.effectIndex)], (Color3f{0, 0, 1}));

  stem->add.value = false;  // the copy takes the target's place
  stem->build();
  // The four vertices of the first build are gone and only the three copied ones remain; appending
  // again would have made seven.
  EXPECT_EQ(target.coord.value.count, 3);
  EXPECT_EQ(target.triangles.count, 1);

  Ptr<TextureMapper> notAPart = new TextureMapper();
  stem->source.value = M_<Ptr<Node>>{notAPart.get()};
  EXPECT_THROW(stem->build(), ModelError);
}

TEST_F(StemCopies, AStoredStemOnAPatchSlidesItsCopyMirrorsItAndMouldsBoth) {
  NurbsPatch& patch = addPatch("patch", 3, 3);
  Ptr<ColorEffect> colours = new ColorEffect();
  colours->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Part& source = addTop("source", 0);
  source.coord.value = M_<Vec3<float>>{{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
  S_Triangle triangle;
  for (int k = 0; k < 3; ++k) triangle.corners[k] = {&source, k, k};
  source.triangles.append(triangle);
  Part& target = addTop("target", 0);
  Stem& stem = addStem(patch, target, 1, 1);
  stem.store.value = true;
  stem.mirror.value = true;
  // The slide is applied in map coordinates before the mirror image is taken. Point 0 moves to u =
  // 0.25 and lands at x = 0.5; its image is at 1 - 0.25 = 0.75 and lands at x = 1.5.
  stem.slide.value = {0.25f, 0};
  stem.source.value.append(&source);
  prepare();
  // Both parts get the effect after prepare(), and they share it, so the source's three entries
  // are in the same list the target's corners refer to.
  source.effectiveEffect = target.effectiveEffect = colours.get();

  stem.buildOnPatch(patch);
  // The patch spans 0 .. 2 in x and y: a poly-map point (u, v) lands on (2u, 2v, 0).
  ASSERT_EQ(target.coord.value.count, 6);
  expectNear(target.coord.value[0u], {0.5f, 0, 0});
  expectNear(target.coord.value[2u], {0.5f, 1, 0});
  expectNear(target.coord.value[3u], {1.5f, 0, 0});  // the mirror image of point 0
  expectNear(target.coord.value[5u], {1.5f, 1, 0});
  ASSERT_EQ(target.triangles.count, 2);
  const S_Corner& copied = target.triangles[0u].corners[1];
  const S_Corner& mirrored = target.triangles[1u].corners[2];  // the image turns its winding
  EXPECT_EQ(mirrored.vertex, copied.vertex + 3);
  EXPECT_EQ(colours->color.value[unsigned(mirrored.effectIndex)], (Color3f{0, 1, 0}));
}

// ---------------------------------------------------------------------------
// Polymap

class PolymapBuild : public StemGrid {
 protected:
  // A map of two triangles over four points on one 3 x 3 patch, into a coloured part.
  Ptr<Polymap> squareMap(Part& part) {
    Ptr<Polymap> map = new Polymap();
    map->name = "map";
    map->coord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    map->color.value = M_<Color3f>{kRed, kGreen, kBlue, kWhite};
    map->coordIndex.value = M_<int>{0, 1, 2, 0, 2, 3};
    map->surface.value.append(patch);
    map->part.value = &part;
    // Called once points and surface are in place, because it fills patchOwner with one value per
    // point. The tests rely on that list, and some spoil it afterwards.
    map->update();
    return map;
  }

  // Initialised after the StemGrid base is constructed, so the node types are registered before
  // the patch is made.
  NurbsPatch* patch = &addPatch("patch", 3, 3, [](int c, int r) { return float(c * r); });
};

TEST_F(PolymapBuild, PointsLandOnTheSurfaceWithTheirColours) {
  prepare();
  Part& part = colouredPart("p");
  // Gives the part a vertex, a triangle and a colour of its own, so that the map's vertices and
  // triangles must start at 1 rather than 0.
  addOwnTriangle(part, 0, 0, 0);
  part.coord.value.append({7, 7, 7});
  colours->color.value = M_<Color3f>{kWhite};
  Ptr<Polymap> map = squareMap(part);
  EXPECT_EQ(map->patchOwner.value, (M_<int>{0, 0, 0, 0}));
  map->doBuild();
  ASSERT_EQ(part.coord.value.count, 5);
  ASSERT_EQ(part.triangles.count, 3);
  EXPECT_EQ(map->firstVertex, 1);
  EXPECT_EQ(map->firstTriangle, 1);
  expectNear(part.coord.value[0u], {7, 7, 7});
  expectNear(part.coord.value[3u], patch->pointAtUV(1, 1));
  expectNear(part.coord.value[4u], patch->pointAtUV(0, 1));
  // Last corner of the map's second triangle: index 3, moved up by the one vertex already there,
  // is vertex 4, the map point (0, 1).
  const S_Corner& corner = part.triangles[2u].corners[2];
  EXPECT_EQ(corner.vertex, 4);
  EXPECT_EQ(colours->color.value[unsigned(corner.effectIndex)], kWhite);
  EXPECT_EQ(colours->color.value[unsigned(part.triangles[1u].corners[1].effectIndex)], kGreen);
  ASSERT_EQ(part.userParts.count, 1);

  // add FALSE replaces the part's mesh.
  map->add.value = false;
  map->doBuild();
  EXPECT_EQ(part.coord.value.count, 4);
  EXPECT_EQ(part.triangles.count, 2);
  EXPECT_EQ(map->firstVertex, 0);
  // Building the same map twice must not enter it twice in the part's list.
  EXPECT_EQ(part.userParts.count, 1);
}

TEST_F(PolymapBuild, BadListsAreReportedAndThePartKeepsItsMesh) {
  prepare();
  struct Case {
    const char* what;
    // Damages one list of a map that is otherwise good. It runs after update(), so the damage is
    // what doBuild() meets.
    void (*spoil)(Polymap&);
  };
  const Case cases[] = {
      {"broken triangle", [](Polymap& m) { m.coordIndex.value.append(1); }},
      {"index past the points", [](Polymap& m) { m.coordIndex.value[2u] = 9; }},
      {"negative index", [](Polymap& m) { m.coordIndex.value[2u] = -1; }},
      {"repeat naming no point",
       [](Polymap& m) {
         // Index 4 is the first one past the four points and stands for rc[0], which names point
         // 12 and so no point of the map.
         m.coordIndex.value[2u] = 4;
         m.rc.value = M_<int>{12};
       }},
      {"index without a colour",
       [](Polymap& m) {
         // Here rc[0] names the valid point 1, but the colour is found by the unresolved index 4
         // and the list ends at 3.
         m.coordIndex.value[2u] = 4;
         m.rc.value = M_<int>{1};
       }},
      {"patch owner past the surfaces", [](Polymap& m) { m.patchOwner.value[1u] = 1; }},
      {"surface that is not a patch", [](Polymap& m) { m.surface.value[0u] = new Polymap(); }},
      {"short patch owner list", [](Polymap& m) { m.patchOwner.value.resize(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Part& part = colouredPart("p");
    part.coord.value.append({7, 7, 7});
    addOwnTriangle(part, 0, 0, 0);
    // The effect is shared by all passes, so its list is put back to one entry; the count checked
    // at the end depends on it.
    colours->color.value = M_<Color3f>{kWhite};
    Ptr<Polymap> map = squareMap(part);
    c.spoil(*map);
    // A plain try is used instead of EXPECT_THROW because the message is examined too: it must
    // name the node that failed.
    try {
      map->doBuild();
      ADD_FAILURE() << "the build went through";
    } catch (const ModelError& error) {
      EXPECT_NE(std::string(error.message.text()).find("Polymap map"), std::string::npos);
    }
    // The lists have to be checked before anything is written, so a refused build leaves the one
    // vertex, triangle and colour untouched.
    EXPECT_EQ(part.coord.value.count, 1);
    EXPECT_EQ(part.triangles.count, 1);
    EXPECT_EQ(colours->color.value.count, 1);
  }
}

TEST_F(PolymapBuild, APartWithoutAColourEffectIsRefused) {
  prepare();
  // Made with addTop instead of colouredPart, so no colour effect is assigned to it.
  Part& part = addTop("p", 0);
  Ptr<Polymap> map = squareMap(part);
  EXPECT_THROW(map->doBuild(), ModelError);
  EXPECT_EQ(part.coord.value.count, 0);
  // The field accepts other nodes than parts, so the build itself must refuse a patch.
  map->part.value = patch;
  EXPECT_THROW(map->doBuild(), ModelError);
  // No part at all is not an error: the build returns without throwing, and an exception here
  // would fail the test.
  map->part.value = nullptr;
  map->doBuild();
}

}  // namespace
