// Rectangles over triangles: the hit test (corners, crossing edges, the rectangle inside a triangle,
// back faces), the triangle selection across rectangles, and painting whole triangles, shared
// corners, selected corners and generated parts through their builds with the palette colour.

#include "commands/rectangle_triangles.h"

#include <gtest/gtest.h>

#include "builds/group_build.h"
#include "builds/sphere_torus_builds.h"
#include "tests/commands/palette_window_fixture.h"
#include "tests/modelling/poly_edit_fixture.h"
#include "view/geometry_2d.h"
#include "view/view_camera.h"

namespace {

constexpr Color3f kRed{1, 0, 0}, kWhite{1, 1, 1};

// Corners are given as left, top, right, bottom, with y0 the larger y; both z values are 0.
void setRectangle(float x0, float y0, float x1, float y1) {
  selectionRectangle = {x0, y0, 0, x1, y1, 0};
}

class RectangleTriangles : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    // With the default camera matrix, the tests can use model x and y directly as rectangle
    // coordinates.
    cachedCameraMatrix = Matrix{};
  }
  void TearDown() override {
    // Does nothing for tests that never opened the palette, since close returns at once when there
    // is no window.
    palette.close();
    selectionRectangle = {};
    PolyEditTest::TearDown();
  }
  // open(false) shows the face that keeps the triangle selection and installs a new Palette, so
  // the colour can only be set after it.
  void openColourPalette() {
    palette.open(false);
    currentPalette->color.value = kRed;
  }
  // Two triangles on a unit square: (0,0) (1,0) (0,1) and (1,0) (1,1) (0,1), every corner its own
  // entry; the second triangle's corners at (1,0) and (0,1) share the first's entries.
  ImmediatePart& square(const char* name = "square") {
    ImmediatePart& part = addPart(name, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    addTriangle(part, part, 0, part, 1, part, 2);
    addTriangle(part, part, 1, part, 3, part, 2);
    // Corner 0 of the second triangle and corner 1 of the first are both vertex 1; corner 2 is
    // vertex 2 in both. Sharing these two entries is what lets a test tell painting an entry in
    // place from giving the corner a fresh one.
    S_Triangle& second = part.triangles.data[1];
    second.corners[0].effectIndex = part.triangles.data[0].corners[1].effectIndex;
    second.corners[2].effectIndex = part.triangles.data[0].corners[2].effectIndex;
    return part;
  }
  // Looks the index up at the time of the call, because painting may have moved the corner to
  // another entry.
  Color3f entryOf(const Art& part, int triangle, int corner) const {
    return colours->color.value[unsigned(part.triangles.data[triangle].corners[corner].effectIndex)];
  }

  OpenPaletteWindow palette;
};

TEST_F(RectangleTriangles, ATriangleIsTouchedByACornerAnEdgeOrTheRectangleInsideIt) {
  ImmediatePart& part = addPart("t", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  addTriangle(part, part, 0, part, 1, part, 2);  // counter-clockwise: faces the viewer
  addTriangle(part, part, 0, part, 2, part, 1);  // the same seen from behind
  settle();
  struct Case {
    const char* what;
    float x0, y0, x1, y1;
    bool backFacesSkipped, front, back;
  };
  // The strip from x 0.3 to 0.4 passes between the corners at x 0 and x 1, so only edges can hit
  // it. The small rectangle reaches at most (0.3, 0.3), where x + y is 0.6 and still short of the
  // long edge at 1, so it touches neither corner nor edge.
  const Case cases[] = {
      {"a corner inside", 0.9f, 0.1f, 1.1f, -0.1f, false, true, true},
      {"an edge across, every corner outside", 0.3f, 2, 0.4f, -1, false, true, true},
      {"the rectangle inside the triangle", 0.2f, 0.3f, 0.3f, 0.2f, false, true, true},
      {"far away", 3, 4, 4, 3, false, false, false},
      {"back faces skipped", 0.9f, 0.1f, 1.1f, -0.1f, true, true, false},
  };
  for (const Case& c : cases) {
    setRectangle(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(triangleTouchesRectangle(part.triangles.data[0], c.backFacesSkipped), c.front) << c.what;
    EXPECT_EQ(triangleTouchesRectangle(part.triangles.data[1], c.backFacesSkipped), c.back) << c.what;
  }
}

TEST_F(RectangleTriangles, TrianglesAreTestedWhereTheirPartIsDrawn) {
  ImmediatePart& part = square();
  part.translation.value = {5, 0, 0};
  settle();
  // The stored corner (0, 0) is drawn at (5, 0), inside 4.5 to 5.5. The drawn triangle spans x 5
  // to 6, so the second rectangle, around the stored place, must miss it.
  setRectangle(4.5f, 2, 5.5f, -1);
  EXPECT_TRUE(triangleTouchesRectangle(part.triangles.data[0], false));
  setRectangle(-0.5f, 2, 0.5f, -1);
  EXPECT_FALSE(triangleTouchesRectangle(part.triangles.data[0], false)) << "where the stored points lie";
}

TEST_F(RectangleTriangles, SelectingTwiceListsEachTriangleOnceAndHiddenPartsNever) {
  ImmediatePart& part = square();
  ImmediatePart& hidden = square("hidden");
  settle();
  // Both squares lie in the same place, so only this flag can keep the second one out of the
  // selection.
  hidden.show = false;
  setRectangle(-1, 2, 2, -1);
  selectTrianglesInRectangle(*model);
  selectTrianglesInRectangle(*model);
  // Two triangles of the visible part, although the selection ran twice.
  ASSERT_EQ(selectedTriangles.count, 2);
  EXPECT_EQ(selectedTriangles.data[0].part, &part);
  // In this list vertexIndex holds the number of a triangle within its part.
  EXPECT_EQ(selectedTriangles.data[0].vertexIndex, 1) << "triangles are visited last first";
}

TEST_F(RectangleTriangles, PaintingWholeTrianglesGivesFreshEntriesSoNeighboursKeepTheirColour) {
  ImmediatePart& part = square();
  settle();
  openColourPalette();
  // The far corner of the rectangle is (0.2, 0.5), a sum of 0.7, while the second triangle begins
  // at x + y = 1.
  setRectangle(-0.5f, 0.5f, 0.2f, -0.5f);  // only the first triangle's corner (0, 0)
  paintTrianglesInRectangle(*model);
  // Corners 1 and 2 started on entries shared with the neighbour; writing red into those would
  // have coloured the neighbour as well.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(entryOf(part, 0, k), kRed) << "corner " << k;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(entryOf(part, 1, k), kWhite) << "the neighbour's corner " << k;
  expectRulesHold();
}

TEST_F(RectangleTriangles, PaintingCornersChangesSharedEntriesForEveryTriangleUsingThem) {
  ImmediatePart& part = square();
  settle();
  openColourPalette();
  // Vertex (1, 0) is corner 1 of the first triangle and corner 0 of the second, both on one entry,
  // so a single write shows in both.
  setRectangle(0.8f, 0.2f, 1.2f, -0.2f);  // vertex (1, 0)
  paintCornersInRectangle(*model);
  EXPECT_EQ(entryOf(part, 0, 1), kRed);
  EXPECT_EQ(entryOf(part, 1, 0), kRed) << "the shared entry";
  EXPECT_EQ(entryOf(part, 0, 0), kWhite);
  EXPECT_EQ(entryOf(part, 1, 1), kWhite);
}

TEST_F(RectangleTriangles, PaintingSelectedCornersTouchesOnlyTheSelectionAndEmptiesIt) {
  ImmediatePart& part = square();
  settle();
  openColourPalette();
  // Selects the second triangle only, though the rectangle below also covers a corner of the
  // first.
  selectedTriangles.append(S_VertexIndex{&part, 1, 0});
  // Read before painting, because the selected corner is expected to leave this entry.
  const int shared = part.triangles.data[0].corners[1].effectIndex;
  setRectangle(0.8f, 0.2f, 1.2f, -0.2f);
  paintSelectedTriangleCorners(*model);
  EXPECT_EQ(entryOf(part, 1, 0), kRed);
  EXPECT_NE(part.triangles.data[1].corners[0].effectIndex, shared) << "a fresh entry";
  EXPECT_EQ(entryOf(part, 0, 1), kWhite) << "the unselected triangle keeps the shared colour";
  EXPECT_EQ(selectedTriangles.count, 0);
}

// The rectangle covers the whole square, so the missing window is the only thing that stops the
// paint.
TEST_F(RectangleTriangles, NothingIsPaintedWithoutAPaletteWindow) {
  ImmediatePart& part = square();
  settle();
  setRectangle(-1, 2, 2, -1);
  paintTrianglesInRectangle(*model);
  paintCornersInRectangle(*model);
  EXPECT_EQ(entryOf(part, 0, 0), kWhite);
}

TEST_F(RectangleTriangles, AGeneratedPartIsRecolouredThroughTheBuildThatMakesIt) {
  Ptr<Part> body = new Part();
  body->name = "body";
  body->coord.value = M_<Vec3<float>>{Vec3<float>{0, 0, 0}, Vec3<float>{9, 9, 0}};
  model->skeleton.value.append(body.get());
  Ptr<Part> other = new Part();
  Ptr<SphereBuild> sphere = new SphereBuild();
  sphere->part.value = body.get();
  // A second build of the same type for another part: the right one has to be found by its part,
  // not by its kind.
  Ptr<SphereBuild> decoy = new SphereBuild();
  decoy->part.value = other.get();
  Ptr<GroupBuild> group = new GroupBuild();
  // The wanted build sits one level down, so the search has to enter the group's own list.
  group->build.value.append(sphere.get());
  model->build.value.append(group.get());
  model->build.value.append(decoy.get());
  settle();
  openColourPalette();
  // One vertex inside is enough to recolour the build's whole part: (9, 9) lies in it, (0, 0) does
  // not.
  setRectangle(8, 10, 10, 8);  // only the part's second vertex
  paintBuildOfPartInRectangle(*body);
  EXPECT_EQ(sphere->color.value, kRed) << "found inside the GroupBuild";
  EXPECT_EQ(decoy->color.value, kWhite);
  // A part that no build refers to gives a null result.
  Ptr<Part> stray = new Part();
  EXPECT_FALSE(buildOfPart(model->build.value, *stray)) << "no build makes it";
}

}  // namespace
