// The topology edits (diagonal swap, midpoint split, triangles from corners) and the edge tools of
// the triangle commands, each followed by the ownership check.

#include "edits/triangle_topology.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/texture_effect.h"
#include "tests/core/vector_checks.h"
#include "tests/edits/edit_fixture.h"

namespace {

class TopologyEdits : public EditFixture {
 protected:
  Color3f colourOf(const S_Corner& corner) { return colours->color.value[unsigned(corner.effectIndex)]; }

  // The corners of every triangle of the model with their colour entries, for "nothing changed".
  std::string meshText() {
    std::string text;
    for (Art* part : model->flatParts) {
      text += std::string(part->name.text()) + ":" + std::to_string(part->vertexCount());
      for (const S_Triangle& t : part->triangles)
        for (const S_Corner& c : t.corners)
          text += " " + std::string(c.owner->name.text()) + std::to_string(c.vertex) + "/" +
                  std::to_string(c.effectIndex);
      text += "\n";
    }
    return text + "entries " + std::to_string(colours->color.value.count);
  }

  void colourCorners(Art& holder, int firstEntry) {
    for (int k = 0; k < holder.triangles.count * 3; ++k)
      holder.triangles.data[k / 3].corners[k % 3].effectIndex = firstEntry + k;
  }

  Ptr<ColorEffect> colours = new ColorEffect();
};

// Two triangles (p, q, x) and (q, p, y) sharing the edge p-q: x is the only vertex of a, which comes
// first in flat order; p, q, y are b's. The first triangle lives in a, the second in b.
TEST_F(TopologyEdits, TheSwapTurnsTheDiagonalAndMovesATriangleToItsNewHome) {
  Part& a = addTop("a", 1);
  Part& b = addTop("b", 3);
  a.coord.value.data[0] = {0.5f, 1, 0};   // x
  b.coord.value.data[2] = {0.5f, -1, 0};  // y; p = b0, q = b1
  addTriangle(a, &b, 0, &b, 1, &a, 0);
  addTriangle(b, &b, 1, &b, 0, &b, 2);
  settle();
  Ptr<SwapTriDivide> swap = new SwapTriDivide();
  swap->part.value = &a;
  swap->corner.value = M_<int>{2, 5};  // x in a's triangle, y in b's (a's corners come first)
  apply(swap);
  // (p, y, x) and (q, x, y): both use x, so both are a's now, and b lists a as a user.
  ASSERT_EQ(a.triangles.count, 2);
  EXPECT_EQ(b.triangles.count, 0);
  const S_Triangle& first = a.triangles[0u];
  EXPECT_EQ(first.corners[1].owner, &b);
  EXPECT_EQ(first.corners[1].vertex, 2);
  const S_Triangle& second = a.triangles[1u];
  EXPECT_EQ(second.corners[0].vertex, 1);
  EXPECT_EQ(second.corners[1].owner, &a);
  EXPECT_TRUE(listsUser(b, &a));
}

TEST_F(TopologyEdits, SwapPairsInOnePartKeepTheirIndicesWhileMoving) {
  // Flipping back and forth in one list returns the first division.
  Part& a = addTop("a", 4);
  a.coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  addOwnTriangle(a, 0, 1, 2);
  addOwnTriangle(a, 1, 3, 2);
  settle();
  const M_<S_Triangle> before = a.triangles;
  Ptr<SwapTriDivide> swap = new SwapTriDivide();
  swap->part.value = &a;
  swap->corner.value = M_<int>{4, 0};
  apply(swap);
  EXPECT_EQ(a.triangles[0u].corners[2].vertex, 3);
  EXPECT_EQ(a.triangles[1u].corners[0].vertex, 0);
  swap->corner.value = M_<int>{5, 1};
  swap->doBuild();
  expectRulesHold();
  std::multiset<std::multiset<int>> was, now;
  for (int t = 0; t < 2; ++t) {
    std::multiset<int> before3, now3;
    for (const S_Corner& c : before[unsigned(t)].corners) before3.insert(c.vertex);
    for (const S_Corner& c : a.triangles[unsigned(t)].corners) now3.insert(c.vertex);
    was.insert(before3);
    now.insert(now3);
  }
  EXPECT_EQ(now, was);
}

// A split of the shared edge of a square's two triangles, under a colour or a texture effect: the
// triangle halves, the neighbour keeps its corners (a vertex now lies in the middle of its edge).
struct SplitCase {
  const char* name;
  bool texture;
};

class SplitTriCases : public TopologyEdits, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitTriCases, TheSharedEdgeSplitsAtItsMidpointWithAMidpointEntry) {
  Part& a = addTop("a", 4);
  a.coord.value = M_<Vec3<float>>{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
  a.normal.value = M_<Vec3<float>>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  addOwnTriangle(a, 0, 1, 2);
  addOwnTriangle(a, 1, 3, 2);
  colourCorners(a, 0);
  Ptr<TextureEffect> texture = new TextureEffect();
  for (int k = 0; k < 6; ++k) {
    colours->color.value.append(Color3f{float(k), 0, 1});
    texture->texCoord.value.append(Vec2<float>{float(k), 1});
  }
  model->effect.value = GetParam().texture ? Ptr<Node>(texture.get()) : Ptr<Node>(colours.get());
  settle();
  Ptr<SplitTri> split = new SplitTri();
  split->part.value = &a;
  split->corner.value = M_<int>{1};  // the edge (2, 0) - (0, 2) of the first triangle
  apply(split);
  ASSERT_EQ(a.vertexCount(), 5);
  expectNear(a.coord.value[4u], {1, 1, 0});
  expectNear(a.normal.value[4u], {0, 0, 0});
  ASSERT_EQ(a.triangles.count, 3);
  const S_Triangle& kept = a.triangles[0u];
  const S_Triangle& half = a.triangles[2u];
  EXPECT_EQ(kept.corners[2].vertex, 4);
  EXPECT_EQ(half.corners[0].vertex, 4);
  EXPECT_EQ(half.corners[1].vertex, 2);
  EXPECT_EQ(half.corners[2].vertex, 0);
  EXPECT_EQ(a.triangles[1u].corners[0].vertex, 1);  // the neighbour is untouched
  EXPECT_EQ(a.triangles[1u].corners[2].vertex, 2);
  // The midpoint of entries 1 and 2.
  const int entry = kept.corners[2].effectIndex;
  EXPECT_EQ(half.corners[0].effectIndex, entry);
  if (GetParam().texture)
    EXPECT_EQ(texture->texCoord.value[unsigned(entry)], (Vec2<float>{1.5f, 1}));
  else
    EXPECT_EQ(colours->color.value[unsigned(entry)], (Color3f{1.5f, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(Effects, SplitTriCases,
                         ::testing::Values(SplitCase{"colour", false}, SplitCase{"texture", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TopologyEdits, ASplitUnderASingleColourIsRefusedWithTheNodeAndChangesNothing) {
  Part& a = addTop("a", 3);
  addOwnTriangle(a, 0, 1, 2);
  Ptr<MonoColorEffect> mono = new MonoColorEffect();
  model->effect.value = mono.get();
  settle();
  const std::string before = meshText();
  Ptr<SplitTri> split = new SplitTri();
  split->part.value = &a;
  split->corner.value = M_<int>{0};
  model->build.value.append(split.get());
  try {
    split->doBuild();
    ADD_FAILURE() << "the split went through";
  } catch (SplitTri* thrown) {
    EXPECT_EQ(thrown, split.get());
  }
  EXPECT_EQ(meshText(), before);
}

// GenPoly's corners all lie on b and c, later than its part a: the triangle is stored by b.
TEST_F(TopologyEdits, GenPolyStoresInTheFirstOwnerAndSharesOrCopiesColours) {
  Part& a = addTop("a", 3);
  Part& b = addTop("b", 3);
  Part& c = addTop("c", 3);
  addOwnTriangle(a, 0, 1, 2);
  addOwnTriangle(b, 0, 1, 2);
  addOwnTriangle(c, 0, 1, 2);
  colourCorners(a, 0);
  colourCorners(b, 3);
  colourCorners(c, 6);
  for (int k = 0; k < 9; ++k) colours->color.value.append(Color3f{float(k), 0, 0});
  model->effect.value = colours.get();
  settle();
  Ptr<GenPoly> generate = new GenPoly();
  generate->part.value = &a;
  generate->vertex.value = M_<int>{3, 7, 8};  // b's corner 0, c's corners 1 and 2
  apply(generate);
  EXPECT_EQ(a.triangles.count, 1);
  ASSERT_EQ(b.triangles.count, 2);
  const S_Triangle& made = b.triangles[1u];
  EXPECT_EQ(made.corners[0].owner, &b);
  EXPECT_EQ(made.corners[1].owner, &c);
  EXPECT_EQ(made.corners[1].vertex, 1);
  EXPECT_TRUE(listsUser(c, &b));
  EXPECT_EQ(made.corners[1].effectIndex, 7);  // shared: repainting one repaints the other
  EXPECT_EQ(colours->color.value.count, 9);

  generate->duplicateColors = true;
  generate->vertex.value = M_<int>{3, 4, 8};
  generate->doBuild();
  expectRulesHold();
  const S_Triangle& copied = b.triangles[2u];
  EXPECT_GE(copied.corners[0].effectIndex, 9);
  EXPECT_EQ(colourOf(copied.corners[2]), (Color3f{8, 0, 0}));
  EXPECT_EQ(colours->color.value.count, 12);
}

// A list that does not fit the mesh is thrown before anything changes.
struct BadList {
  const char* name;
  int kind;  // 0 swap, 1 split, 2 generate
  M_<int> list;
};

class BadTopologyLists : public TopologyEdits, public ::testing::WithParamInterface<BadList> {};

TEST_P(BadTopologyLists, AreThrownWithTheMeshAsItWas) {
  Part& a = addTop("a", 3);
  addOwnTriangle(a, 0, 1, 2);
  addOwnTriangle(a, 2, 1, 0);
  colourCorners(a, 0);
  for (int k = 0; k < 6; ++k) colours->color.value.append(Color3f{0, 0, 0});
  model->effect.value = colours.get();
  settle();
  const std::string before = meshText();
  Ptr<Build> edit;
  M_<int>* list = nullptr;
  if (GetParam().kind == 0) {
    Ptr<SwapTriDivide> swap = new SwapTriDivide();
    swap->part.value = &a;
    list = &swap->corner.value;
    edit = swap.get();
  } else if (GetParam().kind == 1) {
    Ptr<SplitTri> split = new SplitTri();
    split->part.value = &a;
    list = &split->corner.value;
    edit = split.get();
  } else {
    Ptr<GenPoly> generate = new GenPoly();
    generate->part.value = &a;
    list = &generate->vertex.value;
    edit = generate.get();
  }
  *list = GetParam().list;
  EXPECT_THROW(edit->doBuild(), M_<int>*);
  EXPECT_EQ(meshText(), before);
}

INSTANTIATE_TEST_SUITE_P(Lists, BadTopologyLists,
                         ::testing::Values(BadList{"swapOddLength", 0, {0, 3, 1}},
                                           BadList{"swapPastTheModel", 0, {0, 6}},
                                           BadList{"swapBeforeTheModel", 0, {-1, 3}},
                                           BadList{"splitNegative", 1, {-1}},
                                           BadList{"splitPastTheTriangles", 1, {0, 9}},
                                           BadList{"generatePartTriple", 2, {0, 1, 2, 3}},
                                           BadList{"generatePastTheModel", 2, {0, 1, 60}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the edge tools

class EdgeTools : public TopologyEdits {
 protected:
  // A right triangle of a with its right angle at corner 2, and b with one vertex; coloured.
  EdgeTools() : a(addTop("a", 3)), b(addTop("b", 1)) {
    a.coord.value = M_<Vec3<float>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    b.coord.value.data[0] = {1, 1, 0};
    addOwnTriangle(a, 0, 1, 2);
    colours->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    colourCorners(a, 0);
    model->effect.value = colours.get();
    settle();
    model->recomputeWorldMatrices();
  }
  Part& a;
  Part& b;
};

TEST_F(EdgeTools, ExtendingARightTriangleCompletesTheRectangle) {
  extendAcrossEdge(a, 0, 0);
  expectRulesHold();
  ASSERT_EQ(a.triangles.count, 2);
  expectNear(a.coord.value[3u], {1, 1, 0});
  const S_Triangle& grown = a.triangles[1u];
  EXPECT_EQ(grown.corners[0].vertex, 0);
  EXPECT_EQ(grown.corners[1].vertex, 3);
  EXPECT_EQ(grown.corners[2].vertex, 1);
  EXPECT_EQ(colourOf(grown.corners[1]), (Color3f{0.5f, 0.5f, 0}));
}

TEST_F(EdgeTools, ExtendingFromAPartThatIsNotTheFirstOwnerIsRefused) {
  // b's triangle on a's vertices: a is its first owner, so b may not extend it.
  addTriangle(b, &b, 0, &a, 0, &a, 1);
  settle();
  ASSERT_EQ(b.triangles.count, 1) << "kept where it was put";
  const std::string before = meshText();
  EXPECT_THROW(extendAcrossEdge(b, 0, 0), Art*);
  EXPECT_EQ(meshText(), before);
}

TEST_F(EdgeTools, ASharedSplitOfTwoCoplanarTrianglesGivesFourAroundTheMidpoint) {
  extendAcrossEdge(a, 0, 0);  // the rectangle (0, 1, 2) + (0, 3, 1), sharing 0-1
  splitSharedEdge(a, 0, 0, a, 1, false);
  expectRulesHold();
  ASSERT_EQ(a.triangles.count, 4);
  const int middle = a.vertexCount() - 1;
  expectNear(a.coord.value[unsigned(middle)], {0.5f, 0.5f, 0});
  for (const S_Triangle& t : a.triangles) {
    Vec3<float> p[3];
    bool usesMiddle = false;
    for (int k = 0; k < 3; ++k) {
      p[k] = a.coord.value[unsigned(t.corners[k].vertex)];
      usesMiddle = usesMiddle || t.corners[k].vertex == middle;
      EXPECT_EQ(p[k].z, 0);
    }
    EXPECT_TRUE(usesMiddle);
    // Every quarter keeps the winding of the rectangle (counter-clockwise seen from +z).
    EXPECT_GT((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x), 0);
  }
}

TEST_F(EdgeTools, ABorderSplitHalvesTheTriangle) {
  splitBorderEdge(a, 0, 0, *model);
  expectRulesHold();
  ASSERT_EQ(a.triangles.count, 2);
  expectNear(a.coord.value[3u], {0.5f, 0.5f, 0});
  EXPECT_EQ(a.triangles[0u].corners[1].vertex, 3);
  EXPECT_EQ(a.triangles[1u].corners[1].vertex, 1);
  EXPECT_EQ(colourOf(a.triangles[1u].corners[0]), (Color3f{0.5f, 0.5f, 0}));
}

TEST_F(EdgeTools, ThePatchSplitPlacesTheMidpointOnTheSurface) {
  NurbsPatch& patch =
      addPatch("dome", 3, 3, [](int c, int r) { return float((c - 1) * (c - 1) + (r - 1) * (r - 1)); });
  // a's three vertices on the patch at their (u, v).
  prepare();
  a.uvCoord.value = M_<Vec2<float>>{{0.2f, 0.2f}, {0.8f, 0.6f}, {0.2f, 0.8f}};
  for (int v = 0; v < 3; ++v) {
    const Vec2<float> uv = a.uvCoord.value[unsigned(v)];
    a.coord.value.data[v] = patch.pointAtUV(uv.x, uv.y);
    a.vertexPatches.append(&patch);
  }
  model->bnspe.value = true;
  model->recomputeWorldMatrices();
  splitBorderEdge(a, 0, 0, *model);
  expectRulesHold();
  ASSERT_EQ(a.vertexCount(), 4);
  EXPECT_NEAR(a.uvCoord.value[3u].x, 0.5f, 1e-6f);
  EXPECT_NEAR(a.uvCoord.value[3u].y, 0.4f, 1e-6f);
  EXPECT_EQ(a.vertexPatches[3u], &patch);
  expectNear(a.coord.value[3u], patch.pointAtUV(0.5f, 0.4f));
  EXPECT_GT(a.coord.value[0u].z, 0.1f) << "the vertices lie on the dome";
  // Not the straight midpoint: the surface bulges.
  const float chordZ = (a.coord.value[0u].z + a.coord.value[1u].z) / 2;
  EXPECT_GT(std::abs(a.coord.value[3u].z - chordZ), 1e-3f);
}

}  // namespace
