// Stem grids as the builds see them: rows following a lathe, colour sweeps painting grids and moulded
// triangles, and the Polymap laid onto patches.

#include <gtest/gtest.h>

#include <cmath>

#include "build/color_sweep.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "model/stem.h"
#include "model/stem_layout.h"
#include "nodes/deformers.h"
#include "nodes/polymap.h"
#include "tests/core/vector_checks.h"
#include "tests/model/patch_model.h"

namespace {

// Opaque corner colours of the RGB cube, so a blend between two of them shows its share directly
// in the channels: half red and half blue is {0.5, 0, 0.5}.
constexpr Color3f kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kWhite{1, 1, 1};

class StemGrid : public ::testing::Test, public PatchModel {
 protected:
  // A fixture object is made anew for each test while the type registry is global, so the types
  // are registered only as long as their count is still zero.
  StemGrid() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }

  // Parts made here share the fixture's one colour effect. Their colours therefore lie one after
  // another in the same list, and a test with several parts must reach them through each part's
  // firstEntry. The effect is passed as a bare pointer and is owned by the fixture's member.
  Part& colouredPart(const char* name) {
    Part& part = addTop(name, 0);
    part.effectiveEffect = colours.get();
    return part;
  }

  // A straight sweep over y from red at 0 to blue at 1.
  static Ptr<ColorSweep> redToBlue() {
    Ptr<ColorSweep> sweep = new ColorSweep();
    // Colours stand at the limits of the bands, so there is one more of them than of distances:
    // one distance of 1 lies between red and blue. Opacity has one value per colour.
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
  // With two staves and two bands this lays 3 x 3 = 9 points, in rows at y = 0, 0.5 and 1.
  Ptr<Stem> stem = new Stem();
  stem->name = "s";
  stem->staves.value = M_<int>{2};
  stem->xDistance.value = M_<float>{1};
  stem->bands.value = M_<int>{2};
  stem->yDistance.value = M_<float>{1};
  stem->xCentred.value = false;
  return stem;
}

TEST_F(StemGrid, RowsFollowTheLatheAndTheGridIsNeitherMirroredNorPainted) {
  Ptr<Stem> stem = twoByTwo();
  Ptr<CCLathe> lathe = new CCLathe();
  // The lathe brings two distances, 1 and 2. Under sync the Stem divides them by its own band
  // counts {2, 1}: the first gives rows at 0.5 and 1, the second a single row at 1 + 2 = 3.
  lathe->distance.value = M_<float>{1, 2};
  Ptr<SurfaceGenerator> surface = new SurfaceGenerator();
  surface->generator.value.append(lathe.get());
  stem->surface.value = surface.get();
  stem->sync.value = true;
  stem->bands.value = M_<int>{2, 1};
  // Left empty on purpose, so the values found here after the build can only have come from the
  // lathe.
  stem->yDistance.value = M_<float>{};
  // Mirroring and the sweep are both switched on, so that their absence from the result is the
  // work of sync and not of a Stem that asked for neither.
  stem->mirror.value = true;
  stem->textureMapper.value.append(redToBlue().get());
  Part& part = colouredPart("p");
  buildStemGrid(*stem, 0, part);

  // Rows at the lathe's band distances 0, 0.5, 1 and 3, three columns each, and no mirror image.
  ASSERT_EQ(part.coord.value.count, 12);
  // Three gaps between rows, two staves and two triangles to a cell: 3 x 2 x 2 = 12.
  EXPECT_EQ(part.triangles.count, 12);
  const float rows[] = {0, 0.5f, 1, 3};
  // Points are stored row by row, so with three columns row r starts at point 3 * r.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(part.coord.value[unsigned(3 * r)].y, rows[r]);
  // A synced build writes into the Stem itself: the lathe's distances replace yDistance, and
  // height holds their running sums 0, 1 and 1 + 2 = 3.
  EXPECT_EQ(stem->yDistance.value, (M_<float>{1, 2}));
  EXPECT_EQ(stem->height.value, (M_<float>{0, 1, 3}));
  for (const Color3f& c : colours->color.value) EXPECT_EQ(c, kWhite);

  // The same Stem without sync lays its own distances, mirrors and paints.
  stem->sync.value = false;
  // The synced build left two distances behind, and the bands had been matched to them; both go
  // back to one entry for the second build.
  stem->bands.value = M_<int>{2};
  stem->yDistance.value = M_<float>{1};
  // A second part keeps the points of the two builds apart, though both still put their colours
  // into the same effect.
  Part& plain = colouredPart("q");
  buildStemGrid(*stem, 0, plain);
  // The nine points of the grid and nine more for the mirror image.
  EXPECT_EQ(plain.coord.value.count, 18);
  expectNearColour(colours->color.value[unsigned(plain.firstEntry)], kRed);
  // Entry 3 after the part's first belongs to the start of the second row, at y = 0.5, where the
  // sweep is halfway from red to blue.
  expectNearColour(colours->color.value[unsigned(plain.firstEntry + 3)], {0.5f, 0, 0.5f});
  expectNearColour(colours->color.value[unsigned(plain.firstEntry + 6)], kBlue);
}

TEST_F(StemGrid, ASweepPaintsTheCellGridsPoints) {
  Ptr<Stem> stem = new Stem();
  stem->cells.set({1, 1});
  stem->textureMapper.value.append(redToBlue().get());
  Part& part = colouredPart("p");
  buildStemCellGrid(*stem, 0, part);
  ASSERT_GT(part.coord.value.count, 0);
  for (int i = 0; i < part.coord.value.count; ++i) {
    // The expected colour is worked out from the height the point really has, so the check holds
    // for whatever order and number of points the cell grid produces. It does rely on point i
    // owning entry firstEntry + i.
    const float y = part.coord.value[unsigned(i)].y;
    expectNearColour(colours->color.value[unsigned(part.firstEntry + i)], {1 - y, 0, y});
  }
}

// Corners over vertices at the given heights: corner k names vertex k and entry entries[k].
struct Corners {
  M_<Vec3<float>> coord;
  M_<S_Triangle> triangles;
  // Stays empty when the corners are made; a test must give it an entry for each index its corners
  // name before painting.
  M_<Color3f> colours;
};

// Vertices are never shared between corners here, while colour entries may be, which lets a test
// choose how often one entry is painted. There must be at least as many heights as entries, since
// corner k takes vertex k.
Corners cornersAt(Art* owner, std::initializer_list<float> heights, std::initializer_list<int> entries) {
  Corners made;
  for (float y : heights) made.coord.append({0, y, 0});
  // Rounds up to whole triangles: 3 entries make (3 + 2) / 3 = 1 triangle and 6 make 8 / 3 = 2.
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
  // Green occurs nowhere in the sweep, so any green left afterwards is the part of the old colour
  // that painting did not cover.
  shared.colours = M_<Color3f>{kGreen};
  sweep->paintMouldedTriangles(shared.coord, shared.triangles, shared.colours, 0);
  expectNearColour(shared.colours[0u], {0.5f, 0, 0.5f});

  // Opacity 0.5: the six blends leave 1/64 of the former colour.
  sweep->opacity.value = M_<float>{0.5f, 0.5f};
  // With red at both ends the height no longer matters, and the green that remains counts the
  // blends: 1/2 after one corner, 1/4 after two, down to 1/64 after six.
  sweep->color.value = M_<Color3f>{kRed, kRed};
  shared.colours = M_<Color3f>{kGreen};
  sweep->paintMouldedTriangles(shared.coord, shared.triangles, shared.colours, 0);
  expectNearColour(shared.colours[0u], {63.0f / 64, 1.0f / 64, 0});

  // Only triangles from the first new one are painted.
  Corners older = cornersAt(&owner, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 1});
  older.colours = M_<Color3f>{kGreen, kGreen};
  // The last argument is the index of the first triangle to paint. Triangle 0 holds the corners of
  // entry 0 and is passed over; triangle 1 holds those of entry 1.
  sweep->paintMouldedTriangles(older.coord, older.triangles, older.colours, 1);
  expectNearColour(older.colours[0u], kGreen);
  EXPECT_NE(older.colours[1u], kGreen);
}

TEST_F(StemGrid, AVertexOnABandBoundaryIsPaintedByBothBands) {
  Part& owner = addTop("p", 0);
  Ptr<ColorSweep> sweep = new ColorSweep();
  sweep->color.value = M_<Color3f>{kRed, kGreen, kBlue};
  // Two bands of 1 meet at y = 1, where the vertices of this test lie, so each vertex ends the
  // first band and starts the second.
  sweep->distance.value = M_<float>{1, 1};
  sweep->opacity.value = M_<float>{1, 0.5f, 1};
  sweep->update();
  Corners corners = cornersAt(&owner, {1, 1, 1}, {0, 1, 1});
  corners.triangles.resize(1);
  corners.colours = M_<Color3f>{kWhite, kWhite};
  // The entries are dealt out again so that corner 2 alone names entry 0, and the other two share
  // entry 1. Entry 0 then shows what one corner receives.
  corners.triangles[0u].corners[1].effectIndex = 1;
  corners.triangles[0u].corners[2].effectIndex = 0;
  corners.triangles[0u].corners[0].effectIndex = 1;
  // Traced for entry 0: white {1, 1, 1} becomes {0.5, 1, 0.5} from the first band and {0.25, 1,
  // 0.25} from the second.
  sweep->paintMouldedTriangles(corners.coord, corners.triangles, corners.colours, 0);
  // Entry 0: one corner, green at half opacity from both bands: a quarter white is left.
  expectNearColour(corners.colours[0u], {0.25f, 1, 0.25f});
}

TEST_F(StemGrid, TheSweepKindDecidesWhatIsMeasured) {
  Part& owner = addTop("p", 0);
  Ptr<ColorSweep> sweep = redToBlue();
  // A band of 10 puts the length 5 of the vertex {3, 4, 0} at its middle, while its height of 4
  // would give another colour, so the two measures can't be confused.
  sweep->distance.value = M_<float>{10};
  Corners corners = cornersAt(&owner, {0, 0, 0}, {0, 0, 0});
  corners.coord[0u] = {3, 4, 0};
  corners.colours = M_<Color3f>{kWhite};

  // Spherical: the length 5 of the vertex, halfway across the band.
  sweep->straight.value = false;
  sweep->spherical.value = true;
  owner.worldMatrix = Matrix{};
  // Painting changes the colours in place, so each trial works on a copy and the white original
  // stays available.
  Corners spherical = corners;
  sweep->paintMouldedTriangles(spherical.coord, spherical.triangles, spherical.colours, 0);
  // Corners 1 and 2 at the origin are red; corner 0 (length 5) is the midpoint, blended last.
  expectNearColour(spherical.colours[0u], {0.5f, 0, 0.5f});

  // Neither kind paints nothing; no colours paint nothing; no distances fail.
  sweep->spherical.value = false;
  Corners untouched = corners;
  sweep->paintMouldedTriangles(untouched.coord, untouched.triangles, untouched.colours, 0);
  EXPECT_EQ(untouched.colours[0u], kWhite);
  // Straight is turned on again so that the empty colour list is the one reason left for nothing
  // being painted.
  sweep->straight.value = true;
  sweep->color.value = M_<Color3f>{};
  sweep->paintMouldedTriangles(untouched.coord, untouched.triangles, untouched.colours, 0);
  EXPECT_EQ(untouched.colours[0u], kWhite);
  // Colours come back before the distances are taken away; with an empty colour list the call
  // returns without reaching the missing distance.
  sweep->color.value = M_<Color3f>{kRed, kBlue};
  sweep->distance.value = M_<float>{};
  using FloatList = FD<float, Multiple>;
  // The thrown value is a pointer to a list. The alias is needed because the comma in FD<float,
  // Multiple> would otherwise split the macro's arguments.
  EXPECT_THROW(sweep->paintMouldedTriangles(untouched.coord, untouched.triangles, untouched.colours, 0),
               FloatList*);
}

TEST_F(StemGrid, AStoredPolyMapMouldedOntoAPatchIsPaintedByItsSweep) {
  NurbsPatch& patch = addPatch("patch", 3, 3);
  Part& part = colouredPart("p");
  Stem& stem = addStem(patch, part, 1, 1);
  // With store set the Stem builds from the points, colours and indices it holds itself, which is
  // why three colours come out and not the four of a 1 x 1 grid.
  stem.store.value = true;
  stem.coord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}};
  stem.color.value = M_<Color3f>{kWhite, kWhite, kWhite};
  stem.coordIndex.value = M_<int>{0, 1, 2};
  stem.textureMapper.value.append(redToBlue().get());
  prepare();
  // Assigned again after prepare(), so that the effect is surely in place when the Stem builds.
  part.effectiveEffect = colours.get();
  stem.buildOnPatch(patch);
  ASSERT_EQ(colours->color.value.count, 3);
  // Points 0 and 2 lie at the two ends of the map's second coordinate and take the end colours of
  // the sweep. The stored white would still be there if painting were left out.
  expectNearColour(colours->color.value[0u], kRed);
  expectNearColour(colours->color.value[2u], kBlue);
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
    // Both triangles use the diagonal from point 0 to point 2 and together cover the square. Each
    // point has its own colour, so a corner's colour tells which point it came from.
    map->coordIndex.value = M_<int>{0, 1, 2, 0, 2, 3};
    map->surface.value.append(patch);
    map->part.value = &part;
    // update() fills in patchOwner, which is not set here: one 0 for each of the four points,
    // naming the single surface.
    map->update();
    return map;
  }

  // Height c * r bends the surface, so points laid on a flat square would not pass. The
  // initializer may call addPatch because base classes are constructed before members.
  NurbsPatch* patch = &addPatch("patch", 3, 3, [](int c, int r) { return float(c * r); });
};

TEST_F(PolymapBuild, PointsLandOnTheSurfaceWithTheirColours) {
  prepare();
  Part& part = colouredPart("p");
  // The part starts with a triangle, a vertex and a colour of its own, so the map has to offset
  // its indices instead of counting from zero.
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
  // Vertex 3 is the map's point 2 after the one vertex already there, so it belongs at the
  // coordinates {1, 1}.
  expectNear(part.coord.value[3u], patch->pointAtUV(1, 1));
  expectNear(part.coord.value[4u], patch->pointAtUV(0, 1));
  // Triangle 2 is the map's second, {0, 2, 3}. Its last corner names point 3, which became vertex
  // 1 + 3 = 4 and kept its white.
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
  // Building twice into the same part must not register it as a user twice.
  EXPECT_EQ(part.userParts.count, 1);
}

TEST_F(PolymapBuild, BadListsAreReportedAndThePartKeepsItsMesh) {
  prepare();
  struct Case {
    const char* what;
    // The lambdas below capture nothing, so they convert to plain function pointers.
    void (*spoil)(Polymap&);
  };
  const Case cases[] = {
      {"broken triangle", [](Polymap& m) { m.coordIndex.value.append(1); }},
      {"index past the points", [](Polymap& m) { m.coordIndex.value[2u] = 9; }},
      {"negative index", [](Polymap& m) { m.coordIndex.value[2u] = -1; }},
      {"repeat naming no point",
       [](Polymap& m) {
         m.coordIndex.value[2u] = 4;
         m.rc.value = M_<int>{12};
       }},
      {"index without a colour",
       [](Polymap& m) {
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
    // The parts of all cases share one colour effect, so its list is cut back to a single entry
    // each time; the count checked at the end depends on it.
    colours->color.value = M_<Color3f>{kWhite};
    Ptr<Polymap> map = squareMap(part);
    // Spoiling comes after the update() in squareMap, so the damaged lists reach the build as they
    // are.
    c.spoil(*map);
    try {
      map->doBuild();
      // Records the failure and carries on, so the mesh counts are still compared for this case.
      ADD_FAILURE() << "the build went through";
    } catch (const ModelError& error) {
      EXPECT_NE(std::string(error.message.text()).find("Polymap map"), std::string::npos);
    }
    // A refused map must leave no trace: the lists have to be checked before anything is appended
    // to the part or to the shared colour effect.
    EXPECT_EQ(part.coord.value.count, 1);
    EXPECT_EQ(part.triangles.count, 1);
    EXPECT_EQ(colours->color.value.count, 1);
  }
}

TEST_F(PolymapBuild, APartWithoutAColourEffectIsRefused) {
  prepare();
  // Made with addTop and not colouredPart, so no effect is assigned to it.
  Part& part = addTop("p", 0);
  Ptr<Polymap> map = squareMap(part);
  EXPECT_THROW(map->doBuild(), ModelError);
  EXPECT_EQ(part.coord.value.count, 0);
  map->part.value = patch;
  EXPECT_THROW(map->doBuild(), ModelError);
  // No part at all is treated differently from a wrong one: the build returns without throwing.
  map->part.value = nullptr;
  map->doBuild();
}

}  // namespace
