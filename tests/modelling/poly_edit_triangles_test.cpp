#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "edits/triangle_topology.h"
#include "model/mono_color_effect.h"
#include "model/stem.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/settings.h"
#include "nurbs/nurbs_patch.h"
#include "tests/modelling/poly_edit_fixture.h"

namespace {

// A square of two triangles split along (1, 0) - (0, 1), facing the viewer.
class TriangleEdits : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    square = &addPart("square", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    addTriangle(*square, *square, 0, *square, 1, *square, 2);
    addTriangle(*square, *square, 1, *square, 3, *square, 2);
    settle();
  }
  // The triangle's vertices, lowest first.
  static std::array<int, 3> verticesOf(const S_Triangle& t) {
    std::array<int, 3> v{t.corners[0].vertex, t.corners[1].vertex, t.corners[2].vertex};
    std::sort(v.begin(), v.end());
    return v;
  }
  // Every triangle's vertices, the triangles in order of their vertices.
  std::vector<std::array<int, 3>> division() const {
    std::vector<std::array<int, 3>> all;
    for (const S_Triangle& t : square->triangles) all.push_back(verticesOf(t));
    std::sort(all.begin(), all.end());
    return all;
  }
  ImmediatePart* square = nullptr;
};

TEST_F(TriangleEdits, LayeredTrianglesKeepTheLastOfEachStackAndLogTheCount) {
  // Opposite winding on the same vertices is layered; sharing two vertices is not.
  addTriangle(*square, *square, 2, *square, 1, *square, 0);
  addTriangle(*square, *square, 0, *square, 2, *square, 1);
  addTriangle(*square, *square, 1, *square, 2, *square, 0);
  const int logStart = debugLogLines().count;
  selectSceneTreeRowOf(model.get());
  press('L', false, true);
  expectRulesHold();
  ASSERT_EQ(square->triangles.count, 2);
  EXPECT_EQ(verticesOf(square->triangles[0u]), (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(square->triangles[1u].corners[0].vertex, 1);  // the last of the stack stays
  ASSERT_GT(debugLogLines().count, logStart);
  EXPECT_STREQ(debugLogLines()[unsigned(debugLogLines().count - 1)].text(), "deleted 3 layered triangles");

  press('L', false, true);
  EXPECT_STREQ(debugLogLines()[unsigned(debugLogLines().count - 1)].text(), "deleted 0 layered triangles");
  EXPECT_EQ(square->triangles.count, 2);
}

TEST_F(TriangleEdits, SwappingTheNewDiagonalGivesTheFirstDivisionBack) {
  const auto before = division();
  auto selectEdge = [&](int corner) {
    model->triangleArt = square;
    model->selectedTriangle = 0;
    model->selectedCorner = corner;
  };
  selectVertex(*square, 1);
  selectEdge(1);  // the edge (1, 0) - (0, 1)
  press('D', false, true);
  expectRulesHold();
  EXPECT_EQ(division(), (std::vector<std::array<int, 3>>{{0, 1, 3}, {0, 2, 3}}));
  selectEdge(2);  // the new diagonal (3, 0) of the selected triangle (0, 1, 3)
  press('D', false, true);
  expectRulesHold();
  EXPECT_EQ(division(), before);

  // An edge on the border has no neighbour: nothing changes. The selected triangle is (2, 1, 3) now.
  selectEdge(1);
  press('D', false, true);
  EXPECT_EQ(division(), before);
}

TEST_F(TriangleEdits, MirrorTriangleGrowsAcrossTheSelectedEdge) {
  selectVertex(*square, 0);
  model->triangleArt = square;
  model->selectedTriangle = 0;
  model->selectedCorner = 0;  // the edge (0, 0) - (1, 0); the opposite corner (0, 1)
  const int entries = colours->color.value.count;
  press('M');
  expectRulesHold();
  ASSERT_EQ(square->triangles.count, 3);
  ASSERT_EQ(square->vertexCount(), 5);
  EXPECT_EQ(square->coord.value[4u], (Vec3<float>{1, -1, 0}));
  const S_Triangle& grown = square->triangles[2u];
  EXPECT_EQ(grown.corners[0].vertex, 0);
  EXPECT_EQ(grown.corners[1].vertex, 4);
  EXPECT_EQ(grown.corners[2].vertex, 1);
  EXPECT_EQ(colours->color.value.count, entries + 1);
}

// S splits the selected edge at its midpoint: the shared diagonal splits both triangles, a border
// edge only its own.
TEST_F(TriangleEdits, SplitTheSelectedEdgeAtItsMidpoint) {
  auto selectEdge = [&](int triangle, int corner) {
    selectVertex(*square, 1);
    model->triangleArt = square;
    model->selectedTriangle = triangle;
    model->selectedCorner = corner;
  };
  selectEdge(0, 1);  // the diagonal (1, 0) - (0, 1)
  press('S');
  expectRulesHold();
  ASSERT_EQ(square->triangles.count, 4);
  ASSERT_EQ(square->vertexCount(), 5);
  EXPECT_EQ(square->coord.value[4u], (Vec3<float>{0.5f, 0.5f, 0}));
  for (const S_Triangle& t : square->triangles)
    EXPECT_TRUE(t.corners[0].vertex == 4 || t.corners[1].vertex == 4 || t.corners[2].vertex == 4);

  selectEdge(0, 0);  // the border edge (0, 0) - (1, 0)
  press('S');
  expectRulesHold();
  EXPECT_EQ(square->triangles.count, 5);
  EXPECT_EQ(square->coord.value[5u], (Vec3<float>{0.5f, 0, 0}));
}

TEST_F(TriangleEdits, QuickTriangleFacesTheViewerWhicheverWayTheEdgeRuns) {
  Art& other = addPart("other", {{3, 0, 0}, {4, 0, 0}, {3, 1, 0}});
  addTriangle(other, other, 0, other, 1, other, 2);
  settle();
  selectVertex(other, 0);
  remember();
  for (int corner : {1, 2}) {
    selectVertex(*square, 1);
    model->triangleArt = square;
    model->selectedTriangle = 1;
    model->selectedCorner = corner;
    const int before = square->triangles.count;
    press('Q');
    expectRulesHold();
    ASSERT_EQ(square->triangles.count, before + 1);
    const S_Triangle& made = square->triangles[unsigned(before)];
    Vec3<float> p[3];
    for (int k = 0; k < 3; ++k) p[k] = made.corners[k].owner->coord.value[unsigned(made.corners[k].vertex)];
    const float z = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    EXPECT_GT(z, 0) << "corner " << corner;
  }
}

// The commands' paths through the Stem of a generated part, with the settings' record flag as each
// test sets it.
class GeneratedTriangles : public TriangleEdits {
 protected:
  // The copied vertex, then the edge from the corner of the triangle, and Q.
  void quickTriangleFrom(int copiedVertex, int triangle, int corner) {
    selectVertex(*generated, copiedVertex);
    remember();
    selectVertex(*generated, generated->triangles.data[triangle].corners[corner].vertex);
    model->triangleArt = generated.get();
    model->selectedTriangle = triangle;
    model->selectedCorner = corner;
    press('Q');
  }
};

// With record on, Q adds the triangle's corners to the GenPoly at the end of the build list (one
// without a part takes the part), for the build cycle to make.
TEST_F(GeneratedTriangles, QuickTriangleIsRecordedAsAGenPoly) {
  addGeneratedPart({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {7, 0, 0}, {8, 0, 0}, {7, 1, 0}},
                   {{0, 1, 2}, {3, 4, 5}});
  Ptr<GenPoly> record = new GenPoly();
  record->vertex.value = M_<int>{9, 9, 9};
  model->build.value.append(record.get());
  settle();
  settingsNode->record.value = true;

  quickTriangleFrom(0, 1, 1);
  EXPECT_EQ(record->part.value.get(), generated.get());
  ASSERT_EQ(record->vertex.value.count, 3);
  std::vector<int> corners(record->vertex.value.begin(), record->vertex.value.end());
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(model->build.value.count, 1);
}

// With record off and a poly map of the Stem's own, Q closes the triangle in the poly map: between
// the copied map point and the selected edge's two.
TEST_F(GeneratedTriangles, QuickTriangleGoesIntoTheStemsPolyMap) {
  addGeneratedPart({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, {{0, 1, 2}, {1, 4, 3}});
  stem->coord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}};
  stem->coordIndex.value = M_<int>{0, 1, 2, 1, 4, 3};
  stem->color.value = M_<Color3f>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  settingsNode->record.value = false;

  quickTriangleFrom(2, 1, 2);
  ASSERT_EQ(stem->coordIndex.value.count, 9);
  // A corner past the map points names a copy of the point that rc gives.
  std::vector<std::pair<float, float>> corners;
  for (int k = 6; k < 9; ++k) {
    int point = stem->coordIndex.value[unsigned(k)];
    if (point >= stem->coord.value.count) point = stem->rc.value[unsigned(point - stem->coord.value.count)];
    const Vec2<float>& p = stem->coord.value[unsigned(point)];
    corners.emplace_back(p.x, p.y);
  }
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{0, 1}, {1, 0}, {1, 1}}));
  EXPECT_TRUE(messages.requests().empty());
  expectRulesHold();
}

TEST_F(TriangleEdits, WholePartCommandsAndTheImmediateTriangle) {
  selectVertex(*square, 0);
  flipPartTriangles();
  EXPECT_EQ(square->triangles[0u].corners[1].vertex, 2);
  deleteAllTrianglesInPart();
  expectRulesHold();
  EXPECT_EQ(square->triangles.count, 0);
  EXPECT_EQ(square->vertexCount(), 0);

  struct Case {
    Effect* effect;
    int entriesAdded;
  };
  Ptr<MonoColorEffect> mono = new MonoColorEffect();
  for (const Case& c : {Case{colours.get(), 3}, Case{mono.get(), 0}}) {
    model->effect.set(Ptr<Node>(c.effect));
    settle();
    selectSceneTreeRowOf(square);
    const int entries = c.effect->entryCount();
    immediateTriangleForSelectedPart();
    expectRulesHold();
    ASSERT_EQ(square->triangles.count, 1);
    EXPECT_EQ(square->coord.value, (M_<Vec3<float>>{{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(c.effect->entryCount(), entries + c.entriesAdded);
    EXPECT_EQ(square->triangles[0u].corners[2].effectIndex, entries + 2);
  }
}

TEST_F(TriangleEdits, DroppingFromTheTriangleSelectionNeedsOne) {
  selectVertex(*square, 0);
  press('Y');
  EXPECT_EQ(lastMessage(), "You must have multiple triangles selected for this command");
  selectedTriangles.append(S_VertexIndex{square, 1, 0});
  selectedTriangles.append(S_VertexIndex{square, model->selectedTriangle, 0});
  press('Y');
  ASSERT_EQ(selectedTriangles.count, 1);
  EXPECT_EQ(selectedTriangles[0u].vertexIndex, 1);

  Ptr<Quiltex> shown = new Quiltex();
  Ptr<ImmediatePart> display = new ImmediatePart();
  Ptr<ColorEffect> cyan = new ColorEffect();
  shown->effect.set(Ptr<Node>(cyan.get()));
  shown->skeleton.value.append(display.get());
  shown->rebuildParts();
  rebuildTriangleSelectionDisplay(*display);
  ASSERT_EQ(display->triangles.count, 1);
  EXPECT_EQ(display->coord.value, (M_<Vec3<float>>{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  EXPECT_EQ(cyan->color.value, (M_<Color3f>{{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}));
}

}  // namespace
