// Parts flattened into render meshes through their effects: foreign vertices appended once in the
// part's frame, vertices split where their corners name different entries, unused vertices
// dropped; the texture and mono forms; bad indices refused.

#include <gtest/gtest.h>

#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/texture_effect.h"
#include "nodes/mesh.h"
#include "nurbs/nurbs_patch.h"
#include "tests/edits/edit_fixture.h"

namespace {

// Two small parts with different normals and an effect with six distinct colours, so an expected
// list shows where its values came from.
class RenderArrays : public EditFixture {
 protected:
  // a: four vertices at x = 0 .. 3, b (its child): two at x = 0, 1, moved by (1, 0, 0) in the world.
  RenderArrays() : a(addTop("a", 4)), b(addChild(a, "b", 2)) {
    settle();
    b.worldMatrix.setTranslation(1, 0, 0);
    a.normal.value = M_<Vec3<float>>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    b.normal.value = M_<Vec3<float>>{{0, 1, 0}, {1, 0, 0}};
    colours->color.value =
        M_<Color3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {.5f, .5f, .5f}};
  }

  // A corner gives the owning part, a vertex of that part and an entry of the effect's list. The
  // triangle is stored with holder even where a corner belongs to another part.
  static void addCorners(Art& holder, S_Corner a, S_Corner b, S_Corner c) {
    S_Triangle t;
    t.corners[0] = a;
    t.corners[1] = b;
    t.corners[2] = c;
    holder.triangles.append(t);
  }

  // a must stay declared before b: members are initialised in this order, and b is made as a child
  // of a.
  Part& a;
  Part& b;
  Ptr<ColorEffect> colours = new ColorEffect();
  Ptr<Mesh> mesh = new Mesh();
};

TEST_F(RenderArrays, OneEntryPerVertexGivesThePartsOwnVertices) {
  addCorners(a, {&a, 0, 0}, {&a, 1, 1}, {&a, 2, 2});
  addCorners(a, {&a, 0, 0}, {&a, 2, 2}, {&a, 3, 3});
  colours->fillRenderArrays(a, *mesh, Matrix{});
  EXPECT_EQ(mesh->coord.value, a.coord.value);
  EXPECT_EQ(mesh->coordIndex.value, (M_<int>{0, 1, 2, 0, 2, 3}));
  // Both triangles name the same entries for vertices 0 and 2, so no copy is needed and rc stays
  // empty.
  EXPECT_EQ(mesh->rc.value.count, 0);
  ASSERT_EQ(mesh->color.value.count, 4);
  EXPECT_EQ(mesh->color.value[3u], (Color3f{0, 0, 1}));
}

TEST_F(RenderArrays, ForeignVerticesComeOnceInThePartsFrameAndSplitVerticesGetCopies) {
  // Vertex 1 of a meets entries 1 and 5; b's vertex 0 is used by three corners; a's vertex 3 by none.
  addCorners(a, {&a, 0, 0}, {&a, 1, 1}, {&b, 0, 4});
  // a's vertex 1 comes with entry 5 here and entry 1 above, so it needs a second mesh vertex,
  // numbered 4 after three of a's vertices and one of b's.
  addCorners(a, {&a, 1, 5}, {&b, 0, 4}, {&a, 2, 2});
  addCorners(a, {&a, 1, 5}, {&a, 2, 2}, {&b, 0, 4});
  colours->fillRenderArrays(a, *mesh, Matrix{});
  // Vertices 0, 1, 2 of a, then b's vertex (moved to x = 1), then the copy of a's vertex 1.
  EXPECT_EQ(mesh->coord.value, (M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(mesh->normal.value, (M_<Vec3<float>>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}}));
  EXPECT_EQ(mesh->coordIndex.value, (M_<int>{0, 1, 3, 4, 3, 2, 4, 2, 3}));
  // rc has one item per copy, naming the mesh vertex it repeats. Positions and normals stop at
  // four while colours go on to a fifth, so index 4 finds its position through rc[4 - 4] = 1.
  EXPECT_EQ(mesh->rc.value, (M_<int>{1}));
  EXPECT_EQ(mesh->color.value, (M_<Color3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {.5f, .5f, .5f}}));

  // Without normals only the positions are kept.
  Ptr<Mesh> plain = new Mesh();
  colours->fillRenderArraysWithoutNormals(a, *plain, Matrix{});
  EXPECT_EQ(plain->coord.value, mesh->coord.value);
  EXPECT_EQ(plain->normal.value.count, 0);
  EXPECT_EQ(plain->coordIndex.value, mesh->coordIndex.value);
}

TEST_F(RenderArrays, TextureCoordinatesSplitLikeColours) {
  Ptr<TextureEffect> texture = new TextureEffect();
  texture->texCoord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  addCorners(a, {&a, 0, 0}, {&a, 1, 1}, {&a, 2, 2});
  // Vertex 0 returns with entry 3, which makes copy 3, the first number after the three positions.
  addCorners(a, {&a, 0, 3}, {&a, 2, 2}, {&a, 1, 1});
  texture->fillRenderArraysWithoutNormals(a, *mesh, Matrix{});
  EXPECT_EQ(mesh->coordIndex.value, (M_<int>{0, 1, 2, 3, 2, 1}));
  EXPECT_EQ(mesh->rc.value, (M_<int>{0}));
  EXPECT_EQ(mesh->texCoord.value, (M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(mesh->coord.value.count, 3);  // vertex 3 is used by no corner
}

TEST_F(RenderArrays, AMonoColourPartKeepsItsIndicesAsStored) {
  Ptr<MonoColorEffect> mono = new MonoColorEffect();
  addCorners(a, {&a, 0, 7}, {&a, 1, 7}, {&b, 1, 7});
  mono->fillRenderArrays(a, *mesh, Matrix{});
  EXPECT_EQ(mesh->coord.value, a.coord.value);
  EXPECT_EQ(mesh->normal.value, a.normal.value);
  // The third corner belongs to b, yet its vertex number 1 is written unchanged, and a's positions
  // are taken whole, unused ones included.
  EXPECT_EQ(mesh->coordIndex.value, (M_<int>{0, 1, 1}));
  EXPECT_EQ(mesh->color.value.count, 0);
}

TEST_F(RenderArrays, ThePatchFormCarriesEachVertexsPatchPlace) {
  // Held in a Ptr for the whole test, because vertexPatches and owners are lists of plain
  // pointers.
  Ptr<NurbsPatch> patch = new NurbsPatch();
  a.uvCoord.value = M_<Vec2<float>>{{0, 0}, {.5f, 0}, {1, 0}};  // vertex 3 was not made by a patch
  a.vertexPatches = M_<NurbsPatch*>{patch.get(), patch.get(), patch.get()};
  b.uvCoord.value = M_<Vec2<float>>{{0, 1}, {1, 1}};
  b.vertexPatches = M_<NurbsPatch*>{nullptr, patch.get()};
  addCorners(a, {&a, 2, 2}, {&a, 3, 3}, {&b, 1, 4});
  addCorners(a, {&a, 2, 5}, {&b, 1, 4}, {&a, 3, 3});
  M_<Vec2<float>> uv;
  M_<NurbsPatch*> owners;
  colours->fillRenderArraysWithPatchUV(a, *mesh, Matrix{}, uv, owners);
  // a's vertices 2 and 3, b's vertex 1, then the copy of a's vertex 2, which shares its place.
  EXPECT_EQ(mesh->coordIndex.value, (M_<int>{0, 1, 2, 3, 2, 1}));
  EXPECT_EQ(mesh->rc.value, (M_<int>{0}));
  // a's vertex 2 and b's vertex 1 (1 + 1) both sit at x = 2 but stay separate: vertices are told
  // apart by part and number, not by position.
  EXPECT_EQ(mesh->coord.value, (M_<Vec3<float>>{{2, 0, 0}, {3, 0, 0}, {2, 0, 0}}));
  // uv and owners run parallel to the positions, with no item for the copy. a's vertex 3 lies past
  // the end of both its lists and gets (0, 0) and no patch.
  EXPECT_EQ(uv, (M_<Vec2<float>>{{1, 0}, {0, 0}, {1, 1}}));
  EXPECT_EQ(owners, (M_<NurbsPatch*>{patch.get(), nullptr, patch.get()}));
  EXPECT_EQ(mesh->normal.value.count, 0);
}

struct BadCorner {
  const char* what;
  // A function rather than a finished corner, since the parts exist only once the fixture is
  // built, after the parameters are listed.
  S_Corner (*corner)(Art& a, Art& b);
};

class BadRenderCorners : public RenderArrays, public ::testing::WithParamInterface<BadCorner> {};

TEST_P(BadRenderCorners, AreRefusedAndTheNextFillWorks) {
  addCorners(a, {&a, 0, 0}, {&a, 1, 1}, GetParam().corner(a, b));
  EXPECT_ANY_THROW(colours->fillRenderArrays(a, *mesh, Matrix{}));
  // The same effect and mesh are used again after the refusal, so the second fill shows that
  // nothing of the broken one is left in its result.
  a.triangles.resize(0);
  addCorners(a, {&a, 0, 0}, {&a, 1, 1}, {&b, 1, 2});
  colours->fillRenderArrays(a, *mesh, Matrix{});
  EXPECT_EQ(mesh->coordIndex.value, (M_<int>{0, 1, 2}));
  EXPECT_EQ(mesh->coord.value.count, 3);
}

INSTANTIATE_TEST_SUITE_P(Corners, BadRenderCorners,
                         ::testing::Values(BadCorner{"own_vertex_past_the_end",
                                                     [](Art& a, Art&) {
                                                       return S_Corner{&a, 4, 2};
                                                     }},
                                           BadCorner{"negative_vertex",
                                                     [](Art& a, Art&) {
                                                       return S_Corner{&a, -1, 2};
                                                     }},
                                           BadCorner{"foreign_vertex_past_the_end",
                                                     [](Art&, Art& b) {
                                                       // 2 would do for a, but b has only vertices 0 and 1:
                                                       // the limit is the owner's count.
                                                       return S_Corner{&b, 2, 2};
                                                     }},
                                           BadCorner{"entry_past_the_end",
                                                     [](Art& a, Art&) {
                                                       // The effect's six colours are entries 0 to 5, so 6
                                                       // is the first one outside.
                                                       return S_Corner{&a, 2, 6};
                                                     }},
                                           BadCorner{"negative_entry",
                                                     [](Art& a, Art&) {
                                                       return S_Corner{&a, 2, -1};
                                                     }},
                                           BadCorner{"no_owner",
                                                     [](Art&, Art&) {
                                                       // Vertex 0 and entry 2 are in range elsewhere in
                                                       // these tests, so the missing owner is the cause of
                                                       // the refusal.
                                                       return S_Corner{nullptr, 0, 2};
                                                     }}),
                         [](const ::testing::TestParamInfo<BadCorner>& info) {
                           // The text becomes part of the test's name, so it must be unique and
                           // keep to letters, digits and underscores.
                           return std::string(info.param.what);
                         });

}  // namespace
