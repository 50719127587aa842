// The poly-edit selection: kept valid against the selected part's vertices and triangles, stepped
// around a vertex through the parts that use it, and set on a degenerate triangle.

#include "ui/poly_edit_selection.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "tests/ui/scene_tree_fixture.h"

namespace {

// Builds a small two-part mesh by hand, moves the model's selection about and checks which
// triangle and corner it lands on. The parsed scene supplies the model and its parts, while
// triangles and userParts are filled in directly, so expected indexes can be worked out from
// SetUp. A triangle index counts within its own part, so it has to be read together with
// triangleArt. The refresh and stepping tests write selectedVertex and then normally call
// refreshPolyEditSelection, which finds the triangle and corner that stepping starts from. The
// split test skips the refresh and sets these values itself.
class PolyEditSelection : public SceneTreeTest {
 protected:
  // A model with parts a and b: a has four vertices; a triangle of b uses a's vertex 3, a's own
  // triangles use vertices 0, 1, 2; vertex 2 is used by no triangle of b.
  void SetUp() override {
    // The node types have to be registered before open can parse the text.
    SceneTreeTest::SetUp();
    open(
        "DEF M Quiltex { skeleton [ DEF a Part { coord [0 0 0, 1 0 0, 0 1 0, 1 1 0] } DEF b Part { coord [0 "
        "0 1] } ] }");
    model = asModel(rowNode(rowNamed("M")));
    a = asPart(rowNode(rowNamed("a")));
    b = asPart(rowNode(rowNamed("b")));
    a->model = b->model = model;
    a->triangles.resize(0);
    b->triangles.resize(0);
    a->triangles.append(triangle(a, 0, a, 1, a, 2));
    // Vertex 1 sits at corners 0 and 2 here, which lets the stepping test tell the first matching
    // corner from a later one.
    a->triangles.append(triangle(a, 1, a, 0, a, 1));
    b->triangles.append(triangle(b, 0, a, 3, a, 1));
    a->userParts = M_<Art*>{a, b};
    // The refresh takes no arguments: it learns the part from the selected row, so a has to be
    // selected.
    currentScene->selLine.value = rowNamed("a");
  }
  static S_Triangle triangle(Art* p, int i, Art* q, int j, Art* r, int k) {
    S_Triangle t;
    t.corners[0] = {p, i, 0};
    t.corners[1] = {q, j, 0};
    t.corners[2] = {r, k, 0};
    return t;
  }
  Quiltex* model = nullptr;
  Art* a = nullptr;
  Art* b = nullptr;
};

TEST_F(PolyEditSelection, TheSelectionFindsATriangleOfTheVertexInTheOwnOrANeighbourPart) {
  model->selectedVertex = 3;
  refreshPolyEditSelection();
  EXPECT_EQ(model->triangleArt.get(), b) << "only a neighbour's triangle uses vertex 3";
  EXPECT_EQ(model->selectedTriangle, 0);
  // The triangle is (b 0, a 3, a 1), so a's vertex 3 is at corner 1.
  EXPECT_EQ(model->selectedCorner, 1);

  model->selectedVertex = 99;
  refreshPolyEditSelection();
  EXPECT_EQ(model->selectedVertex, 3) << "clamped into the vertices";

  a->triangles.resize(0);
  b->triangles.resize(0);
  model->selectedVertex = 2;
  // With no triangle left to find, the vertex falls back to 0 as well, although 2 is a valid index
  // into the four vertices.
  refreshPolyEditSelection();
  EXPECT_EQ(model->triangleArt.get(), nullptr);
  EXPECT_EQ(model->selectedVertex, 0);

  a->coord.value.resize(0);
  model->selectedVertex = model->selectedTriangle = model->selectedCorner = 1;
  refreshPolyEditSelection();
  EXPECT_EQ(model->selectedVertex + model->selectedTriangle + model->selectedCorner, 0);
}

// The part's panel rows (its shown vertex) and its colour effect's shown entry follow the selection,
// whichever step moved it; a part without vertices shows vertex 0.
TEST_F(PolyEditSelection, ThePanelShowsTheSelectedVertexAndTheCornersColour) {
  Ptr<ColorEffect> colours = new ColorEffect;
  colours->color.value = {Color3f{1, 0, 0}, Color3f{0, 1, 0}, Color3f{0, 0, 1}};
  a->effectiveEffect = colours.get();
  // This corner refers to a's vertex 3 but belongs to b's triangle, so the shown colour has to
  // come through triangleArt and not from a's own triangles.
  b->triangles[0u].corners[1].effectIndex = 2;
  (*a->fieldInts())[0u] = 0;
  model->selectedVertex = 3;
  refreshPolyEditSelection();
  EXPECT_EQ((*a->fieldInts())[0u], 3);
  EXPECT_EQ((*colours->fieldInts())[0u], 2) << "the entry of b's corner on a's vertex 3";

  model->selectedVertex = 1;
  refreshPolyEditSelection();
  EXPECT_EQ((*a->fieldInts())[0u], 1);

  a->coord.value.resize(0);
  refreshPolyEditSelection();
  EXPECT_EQ((*a->fieldInts())[0u], 0);
  // The part lives on in the scene until TearDown, whereas colours goes at the end of this test,
  // so the link is cut first.
  a->effectiveEffect = nullptr;
}

TEST_F(PolyEditSelection, SteppingAroundAVertexWrapsAcrossPartsAndStopsAfterOneCycle) {
  model->selectedVertex = 1;
  refreshPolyEditSelection();
  ASSERT_EQ(model->triangleArt.get(), a);
  ASSERT_EQ(model->selectedTriangle, 0);
  // Vertex 1 is used by a's triangles 0 and 1 and by b's triangle 0, so stepping forward returns
  // 1, 0, 0 while triangleArt goes a, b, a.
  EXPECT_EQ(nextTriangleAroundVertex(*model, *a), 1);
  EXPECT_EQ(model->selectedCorner, 0) << "the first corner on the vertex";
  EXPECT_EQ(nextTriangleAroundVertex(*model, *a), 0);
  EXPECT_EQ(model->triangleArt.get(), b);
  EXPECT_EQ(model->selectedCorner, 2);
  EXPECT_EQ(nextTriangleAroundVertex(*model, *a), 0) << "from the last part back to the first";
  EXPECT_EQ(model->triangleArt.get(), a);
  EXPECT_EQ(previousTriangleAroundVertex(*model, *a), 0);
  EXPECT_EQ(model->triangleArt.get(), b);

  model->selectedVertex = 2;
  refreshPolyEditSelection();
  EXPECT_EQ(nextTriangleAroundVertex(*model, *a), 0) << "the only triangle comes round again";
  for (S_Triangle& t : a->triangles)
    for (S_Corner& c : t.corners) c.vertex = 0;
  for (S_Triangle& t : b->triangles)
    for (S_Corner& c : t.corners) c.vertex = 0;
  // There is no refresh after the corners were rewritten, so the step starts from a triangle that
  // no longer uses the vertex and must still end.
  model->selectedVertex = 2;
  EXPECT_EQ(nextTriangleAroundVertex(*model, *a), -1) << "no triangle uses the vertex: one cycle, then none";
}

TEST_F(PolyEditSelection, ADegenerateTriangleHasTwoCornersWithinTheTolerance) {
  model->flatParts = M_<Art*>{a};
  b->triangles.resize(0);
  a->triangles.resize(0);
  a->triangles.append(triangle(a, 0, a, 1, a, 2));
  // The first two points differ by 0.0004 on each axis, about 0.0007 apart in a straight line. The
  // later pair is 0.0006 apart along x and does not count, so the tolerance applies per coordinate
  // and not to the distance.
  a->coord.value = M_<Vec3<float>>{{0, 0, 0}, {0.0004f, 0.0004f, 0.0004f}, {1, 0, 0}, {1, 1, 0}};
  EXPECT_TRUE(findDegenerateTriangle(*model));
  EXPECT_EQ(model->triangleArt.get(), a);
  a->coord.value = M_<Vec3<float>>{{0, 0, 0}, {0.0006f, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  EXPECT_FALSE(findDegenerateTriangle(*model));
}

}  // namespace

namespace {

TEST_F(PolyEditSelection, SplittingACornerTwiceGivesItTheSecondNewEntry) {
  Ptr<ColorEffect> colours = new ColorEffect;
  colours->color.value = {Color3f{1, 0, 0}, Color3f{0, 1, 0}};
  a->triangles[0u].corners[1].effectIndex = 1;
  a->triangles[1u].corners[0].effectIndex = 1;
  model->selectedVertex = 1;
  model->triangleArt = a;
  model->selectedTriangle = 0;
  model->selectedCorner = 1;
  // The first split copies entry 1 to entry 2 and points the corner there; the second copies entry
  // 2 to entry 3. The list grows from two entries to four.
  colours->splitSelectedCorner(*a);
  colours->splitSelectedCorner(*a);
  EXPECT_EQ(colours->color.value, (M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}));
  EXPECT_EQ(a->triangles[0u].corners[1].effectIndex, 3);
  EXPECT_EQ(a->triangles[1u].corners[0].effectIndex, 1) << "the corner that shared the entry keeps it";
  EXPECT_TRUE(model->meshDirty);

  // Index 7 lies past the four entries: the split throws a pointer to the colour list and adds no
  // entry.
  a->triangles[0u].corners[1].effectIndex = 7;
  EXPECT_THROW(colours->splitSelectedCorner(*a), const M_<Color3f>*);
  EXPECT_EQ(colours->color.value.count, 4);

  Ptr<TextureEffect> texture = new TextureEffect;
  texture->texCoord.value = {Vec2<float>{0.5f, 0.25f}};
  a->triangles[0u].corners[1].effectIndex = 0;
  texture->splitSelectedCorner(*a);
  EXPECT_EQ(texture->texCoord.value, (M_<Vec2<float>>{{0.5f, 0.25f}, {0.5f, 0.25f}}));
  EXPECT_EQ(a->triangles[0u].corners[1].effectIndex, 1);
}

}  // namespace
