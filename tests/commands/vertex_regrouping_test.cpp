// Moving selected vertices between ownership groups (and parts) with the ownership palette open, and
// detaching the selected triangles from the rest of the mesh: the groups, the vertex order, the
// triangles' corners and colour entries, the links and the refusals.

#include "commands/vertex_regrouping.h"

#include <gtest/gtest.h>

#include "tests/commands/palette_window_fixture.h"
#include "tests/modelling/poly_edit_fixture.h"

namespace {

class Regrouping : public PolyEditTest {
 protected:
  // The palette is opened on its ownership face after the base is ready; its selectedColumn names
  // the group that vertices are moved into.
  void SetUp() override {
    PolyEditTest::SetUp();
    palette.open(true);
  }
  void TearDown() override {
    palette.close();
    PolyEditTest::TearDown();
  }
  // Adds to the selection in the order given and does not clear what is already there.
  void select(Art& part, std::initializer_list<int> vertices) {
    for (int v : vertices) selectedVertices.append(S_VertexIndex{&part, v, 0});
  }
  // Vertices differ only in x, so that number still identifies a vertex after it has been moved or
  // renumbered.
  static Vec3<float> at(float x) { return {x, 0, 0}; }
  static std::vector<float> xs(const Art& part) {
    std::vector<float> out;
    for (const Vec3<float>& p : part.coord.value) out.push_back(p.x);
    return out;
  }
  // The x of each corner of each triangle the part holds.
  static std::vector<float> cornerXs(const Art& part) {
    std::vector<float> out;
    for (int t = 0; t < part.triangles.count; ++t)
      for (int k = 0; k < 3; ++k) out.push_back(cornerPoint(part, t, k).x);
    return out;
  }

  OpenPaletteWindow palette;
  PaletteCP* window() { return palette.window.get(); }
};

TEST_F(Regrouping, SelectedVerticesJoinTheChosenGroupOfTheirOwnPartInOrderAndTrianglesFollow) {
  ImmediatePart& a = addPart("a", {at(0), at(1), at(2), at(3)});
  // coordGroup holds the sizes of the leading groups and the last group takes the rest: here
  // vertices 0 and 1 form group 0, and 2 and 3 form group 1.
  a.coordGroup.value = M_<int>{2};
  a.weight.value = M_<float>{0.5f};
  addTriangle(a, a, 0, a, 1, a, 2);
  addTriangle(a, a, 1, a, 3, a, 2);
  settle();
  const std::vector<float> before = cornerXs(a);
  // Vertex 0 is already in the chosen group and keeps its place; only vertex 3 changes groups, so
  // group 0 grows from 2 to 3.
  select(a, {3, 0});
  window()->selectedColumn = 0;
  regroupSelectedVertices(a);

  EXPECT_EQ(xs(a), (std::vector<float>{0, 1, 3, 2})) << "group 0 keeps its order, then vertex 3; group 1 holds 2";
  EXPECT_EQ(a.coordGroup.value, M_<int>{3});
  EXPECT_EQ(a.weight.value, M_<float>{0.5f});
  EXPECT_EQ(cornerXs(a), before) << "every triangle stays on its vertices";
  EXPECT_EQ(selectedVertices.count, 0);
  EXPECT_EQ(currentPalette->coords.value, 3) << "the palette shows the group's new size";
  expectRulesHold();
}

TEST_F(Regrouping, VerticesMovedIntoAnotherPartsGroupLeaveTheirPartAndItsTrianglesReachOver) {
  ImmediatePart& a = addPart("a", {at(0), at(1), at(2)});
  ImmediatePart& b = addPart("b", {at(10), at(11), at(12)});
  addTriangle(a, a, 0, a, 1, a, 2);
  addTriangle(b, b, 0, b, 1, b, 2);
  // Held by a although two of its corners are on b. Once vertex 2 moves over, all three are b's
  // and the triangle changes lists.
  addTriangle(a, a, 2, b, 0, b, 1);
  settle();
  select(a, {2});
  // The argument is the part that receives the vertices; where they come from is told by the
  // selection.
  regroupSelectedVertices(b);

  EXPECT_EQ(xs(a), (std::vector<float>{0, 1}));
  EXPECT_EQ(xs(b), (std::vector<float>{2, 10, 11, 12})) << "the moved vertex comes first: it was first in model order";
  EXPECT_EQ(cornerXs(a), (std::vector<float>{0, 1, 2})) << "a's triangle keeps its place, one corner now on b";
  EXPECT_EQ(a.triangles.data[0].corners[2].owner, &b);
  EXPECT_EQ(cornerXs(b), (std::vector<float>{2, 10, 11, 10, 11, 12}))
      << "the triangle whose corners are all b's now goes with b";
  expectRulesHold();
}

TEST_F(Regrouping, WithNothingSelectedTheGroupsAreOnlyNormalised) {
  ImmediatePart& a = addPart("a", {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9)});
  // Group 0 takes 5 of the 10 vertices, which leaves 5 for an entry that asks for 9, so that entry
  // becomes 5. The third weight has no group entry and is dropped.
  a.coordGroup.value = M_<int>{5, 9};
  a.weight.value = M_<float>{0.2f, 0.4f, 0.7f};
  addTriangle(a, a, 0, a, 5, a, 9);
  settle();
  regroupSelectedVertices(a);
  EXPECT_EQ(a.coordGroup.value, (M_<int>{5, 5})) << "a group larger than the vertices left is cut to them";
  EXPECT_EQ(a.weight.value, (M_<float>{0.2f, 0.4f})) << "one weight per group entry";
  EXPECT_EQ(a.vertexCount(), 10);
  expectRulesHold();
}

TEST_F(Regrouping, AModelThatCannotBeLaidOutFlatIsRefusedUnchanged) {
  struct Case {
    const char* what;
    M_<int> groups;
    M_<float> weights;
    int cornerVertex;
  };
  // The first case has two group entries but one weight; in the second a corner names vertex 7 of
  // a part whose vertices are 0 to 2.
  const Case cases[] = {
      {"fewer weights than groups", M_<int>{1, 1}, M_<float>{0.5f}, 2},
      {"a corner past the part's vertices", M_<int>{}, M_<float>{}, 7},
  };
  for (const Case& c : cases) {
    // Both cases use the same model, so the part and the colour entries of the round before are
    // removed first.
    model->skeleton.value.resize(0);
    colours->color.value.resize(0);
    ImmediatePart& a = addPart("arm", {at(0), at(1), at(2)});
    a.coordGroup.value = c.groups;
    a.weight.value = c.weights;
    addTriangle(a, a, 0, a, 1, a, c.cornerVertex);
    settle();
    select(a, {0});
    window()->selectedColumn = 0;
    regroupSelectedVertices(a);
    // The refusal has to name the part at fault, so the text is searched for its name.
    EXPECT_NE(lastMessage().find("arm"), std::string::npos) << c.what << ": " << lastMessage();
    EXPECT_EQ(a.triangles.count, 1) << c.what;
    EXPECT_EQ(xs(a), (std::vector<float>{0, 1, 2})) << c.what;
    EXPECT_EQ(a.coordGroup.value, c.groups) << c.what;
    // The entries point to this round's part, which the next round takes out of the model.
    selectedVertices.resize(0);
  }
}

TEST_F(Regrouping, ThePatchCoordinateFormMovesUVAndOwnerPatches) {
  ImmediatePart& a = addPart("a", {at(0), at(1), at(2)});
  // One u value per vertex, each different, so the new order can be read from them as xs does from
  // positions.
  a.uvCoord.value = M_<Vec2<float>>{Vec2<float>{0, 0}, Vec2<float>{0.5f, 0}, Vec2<float>{1, 0}};
  a.coordGroup.value = M_<int>{1};
  a.weight.value = M_<float>{0.5f};
  addTriangle(a, a, 0, a, 1, a, 2);
  settle();
  // The order goes from 0, 1, 2 to 0, 2, 1: the u values become 0, 1, 0.5 and group 0 grows from 1
  // to 2.
  select(a, {2});
  regroupSelectedVerticesUV(a);
  ASSERT_EQ(a.uvCoord.value.count, 3);
  EXPECT_EQ(a.uvCoord.value.data[1].x, 1.0f) << "vertex 2 joined group 0 after vertex 0";
  EXPECT_EQ(a.uvCoord.value.data[2].x, 0.5f);
  EXPECT_EQ(a.vertexPatches.count, 3);
  EXPECT_EQ(a.coordGroup.value, M_<int>{2});
  const S_Triangle& t = a.triangles.data[0];
  // Corner 1 used old vertex 1, which is now number 2, and corner 2 used old vertex 2, now number
  // 1.
  EXPECT_EQ(t.corners[1].vertex, 2);
  EXPECT_EQ(t.corners[2].vertex, 1);
}

TEST_F(Regrouping, NothingHappensWithoutAPaletteWindow) {
  ImmediatePart& a = addPart("a", {at(0), at(1)});
  a.coordGroup.value = M_<int>{1};
  a.weight.value = M_<float>{0.5f};
  settle();
  // Closes the palette window that SetUp opened.
  resetUserInterface();
  select(a, {1});
  regroupSelectedVertices(a);
  // The selection is used up only when vertices are really regrouped; here it must survive.
  EXPECT_EQ(selectedVertices.count, 1);
  EXPECT_EQ(a.coordGroup.value, M_<int>{1});
}

TEST_F(Regrouping, DetachingCopiesEverySharedVertexOnceWithItsColourEntries) {
  ImmediatePart& a = addPart("a", {at(0), at(1), at(2), at(3)});
  addTriangle(a, a, 0, a, 1, a, 2, {1, 0, 0});
  addTriangle(a, a, 1, a, 3, a, 2, {0, 0, 1});
  settle();
  const std::vector<float> before = cornerXs(a);
  // The entry names triangle 0. Its vertices 1 and 2 are also used by the other triangle and need
  // copies, while vertex 0 is its own and stays.
  selectedTriangles.append(S_VertexIndex{&a, 0, 0});
  detachSelectedTriangles(*model);

  EXPECT_EQ(xs(a), (std::vector<float>{0, 1, 2, 3, 2, 1})) << "vertices 1 and 2 copied once, at the group's end";
  EXPECT_EQ(cornerXs(a), before);
  const S_Triangle* detached = nullptr;
  // Found by vertex 0, which only the detached triangle uses, so the test does not rely on the
  // order of the triangles afterwards.
  for (const S_Triangle& t : a.triangles)
    if (t.corners[0].vertex == 0) detached = &t;
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(detached->corners[1].vertex, 5);
  EXPECT_EQ(detached->corners[2].vertex, 4);
  // The build cycle compacts the entries, so the copies are told by their use: the detached
  // triangle's corners keep their red and share no entry with the blue triangle left behind.
  const S_Triangle* rest = detached == &a.triangles.data[0] ? &a.triangles.data[1] : &a.triangles.data[0];
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(colours->color.value[unsigned(detached->corners[k].effectIndex)], (Color3f{1, 0, 0})) << k;
    EXPECT_EQ(colours->color.value[unsigned(rest->corners[k].effectIndex)], (Color3f{0, 0, 1})) << k;
    for (const S_Corner& other : rest->corners) EXPECT_NE(detached->corners[k].effectIndex, other.effectIndex);
  }
  EXPECT_EQ(selectedTriangles.count, 0);
  ASSERT_EQ(selectedVertices.count, 3) << "the detached triangle's vertices, each once";
  // The list runs from corner 2 to corner 0: the copy of vertex 2 at number 4 comes first and the
  // original vertex 0 last.
  EXPECT_EQ(selectedVertices.data[0].vertexIndex, 4);
  EXPECT_EQ(selectedVertices.data[2].vertexIndex, 0);
  expectRulesHold();
}

TEST_F(Regrouping, TheBreakKeyDetachesTheSelectedTriangles) {
  ImmediatePart& a = addPart("a", {at(0), at(1), at(2), at(3)});
  addTriangle(a, a, 0, a, 1, a, 2);
  addTriangle(a, a, 1, a, 3, a, 2);
  settle();
  selectVertex(a, 0);
  selectedTriangles.append(S_VertexIndex{&a, 1, 0});
  resetUserInterface();  // the palette window would take the key
  // The same detaching as above, reached through the key. Triangle 1 shares vertices 1 and 2 with
  // its neighbour, so 4 vertices become 6.
  press('B');
  EXPECT_EQ(a.vertexCount(), 6);
  EXPECT_EQ(selectedTriangles.count, 0);
  expectRulesHold();
}

}  // namespace
