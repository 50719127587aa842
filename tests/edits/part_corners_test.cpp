// Corner indices resolved and recounted along the flat part list, vertex lists turned into corner
// lists, triangles re-homed by the ownership rule, and vertex swaps.

#include <gtest/gtest.h>

#include "nodes/indexed_geometry.h"
#include "tests/edits/edit_fixture.h"

namespace {

// a: two triangles, empty: none, c: one triangle; flat order a, empty, c.
class Corners : public EditFixture {
 protected:
  Corners() : a(addTop("a", 4)), empty(addTop("empty", 0)), c(addTop("c", 3)) {
    addOwnTriangle(a, 0, 1, 2);
    addOwnTriangle(a, 1, 3, 2);
    addOwnTriangle(c, 2, 1, 0);
    settle();
  }
  Part& a;
  Part& empty;
  Part& c;
};

struct ResolveCase {
  const char* from;
  int corner;
  const char* part;
  int local;
  int vertex;
};

class CornerResolution : public Corners, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(CornerResolution, AnIndexOffThePartNamesACornerOfAnotherPart) {
  Art& from = *model->flatParts.data[GetParam().from[0] == 'a' ? 0 : GetParam().from[0] == 'e' ? 1 : 2];
  int corner = GetParam().corner;
  Art& part = from.resolveCornerPart(corner);
  EXPECT_STREQ(part.name.text(), GetParam().part);
  EXPECT_EQ(corner, GetParam().local);
  EXPECT_EQ(from.resolveCornerVertex(GetParam().corner), GetParam().vertex);
}

INSTANTIATE_TEST_SUITE_P(Walks, CornerResolution,
                         ::testing::Values(ResolveCase{"a", 4, "a", 4, 3},      // inside
                                           ResolveCase{"a", 6, "c", 0, 2},      // past a and empty
                                           ResolveCase{"c", -1, "a", 5, 2},     // back past empty
                                           ResolveCase{"empty", 0, "c", 0, 2},  // an empty part's 0
                                           ResolveCase{"empty", -6, "a", 0, 0}));

TEST_F(Corners, WalkingPastEitherEndThrowsTheFlatList) {
  int past = 3;
  EXPECT_THROW(c.resolveCornerPart(past), M_<Art*>*);
  int before = -7;
  EXPECT_THROW(empty.resolveCornerPart(before), M_<Art*>*);
  Ptr<Part> loose = new Part();
  EXPECT_THROW(loose->resolveCornerVertex(0), ModelError);
}

TEST_F(Corners, RebasingRecountsFromAnotherPartsFirstCorner) {
  EXPECT_EQ(a.rebaseCornerIndex(0, c), 6);
  EXPECT_EQ(c.rebaseCornerIndex(1, a), -5);
  EXPECT_EQ(c.rebaseCornerIndex(2, c), 2);
  Ptr<Part> loose = new Part();
  EXPECT_THROW(a.rebaseCornerIndex(0, *loose), M_<Art*>*);
}

TEST_F(Corners, AVertexListBecomesCornersThatUseThem) {
  // c's vertex 0 is also used by a's last triangle.
  a.triangles.data[1].corners[1] = {&c, 0, -1};
  settle();
  M_<int> list{0, 2};
  c.vertexListToCornerList(list);
  for (int i = 0; i < list.count; ++i) {
    int corner = list.data[i];
    Art& holder = c.resolveCornerPart(corner);
    const S_Corner& named = holder.triangles.data[corner / 3].corners[corner % 3];
    EXPECT_EQ(named.owner, &c);
    EXPECT_EQ(named.vertex, i == 0 ? 0 : 2);
  }
  M_<int> unused{3};
  a.vertexListToCornerList(unused);  // a's vertex 3 is no longer used
  EXPECT_EQ(unused, (M_<int>{0}));
}

TEST_F(Corners, RehomingMovesATriangleToItsFirstOwner) {
  // c's triangle takes a corner of a: a, earlier, must store it.
  c.triangles.data[0].corners[1] = {&a, 3, -1};
  c.rehomeUserTriangles();  // c is its own user
  expectRulesHold();
  EXPECT_EQ(c.triangles.count, 0);
  EXPECT_EQ(a.triangles.count, 3);

  // Triangles that keep the rules stay; nothing changes but the lists.
  a.rehomeUserTriangles();
  EXPECT_EQ(a.triangles.count, 3);
}

TEST_F(Corners, MovingATriangleListsTheNewHolder) {
  Art::moveTriangle(0, c, c);
  EXPECT_EQ(c.triangles.count, 1);
  Art::moveTriangle(1, a, empty);
  EXPECT_EQ(empty.triangles.count, 1);
  EXPECT_TRUE(listsUser(empty, &empty));
  EXPECT_THROW(Art::moveTriangle(5, a, empty), M_<S_Triangle>*);
}

TEST_F(Corners, SwappingVerticesSwapsTheCornersToo) {
  const Vec3<float> before = cornerPoint(a, 1, 1);
  EXPECT_EQ(a.swapVertices(3, 0), 0);
  EXPECT_EQ(cornerPoint(a, 1, 1), before);
  EXPECT_EQ(point(a, 0), (Vec3<float>{3, 0, 0}));
  EXPECT_EQ(a.swapVertices(2, 2), 0);
  EXPECT_EQ(empty.swapVertices(0, 1), 1);
  EXPECT_EQ(a.swapPatchVertices(0, 1), 1);  // no patch vertices
  expectRulesHold();
}

TEST_F(Corners, FlippingFromAnIndexPastTheEndDoesNothing) {
  const S_Triangle before = a.triangles[1u];
  a.flipTrianglesFrom(5);
  EXPECT_EQ(a.triangles[1u].corners[1].vertex, before.corners[1].vertex);
  a.flipAllTriangles();
  EXPECT_EQ(a.triangles[1u].corners[1].vertex, before.corners[2].vertex);
  empty.flipAllTriangles();
}

TEST_F(Corners, TheNextOwnFaceIsTheFirstWhollyAtOrAboveThePartsRange) {
  // a holds render vertices 0..3, c 4..6 (empty holds none).
  M_<int>& faces = model->renderMesh->coordIndex.value;
  faces = M_<int>{4, 5, 6, -1, 0, 1, 2, -1, 3, 4, 5, -1};
  model->renderMesh->colorIndex.value = M_<int>{7, 8, 9, -1, 1, 2, 3, -1};
  int face = 0;
  ASSERT_TRUE(a.findNextOwnFace(face));
  EXPECT_EQ(face, 1);  // c's face lies wholly above a's range
  face = 0;
  ASSERT_TRUE(c.findNextOwnFace(face));
  EXPECT_EQ(face, 0);
  face = 1;
  EXPECT_FALSE(c.findNextOwnFace(face));
  model->renderMesh->swapFaces(0, 1);
  EXPECT_EQ(faces, (M_<int>{0, 1, 2, -1, 4, 5, 6, -1, 3, 4, 5, -1}));
  EXPECT_EQ(model->renderMesh->colorIndex.value, (M_<int>{1, 2, 3, -1, 7, 8, 9, -1}));
  model->renderMesh->swapFaces(1, 2);  // the colour list is too short for face 2: left as it is
  EXPECT_EQ(model->renderMesh->colorIndex.value, (M_<int>{1, 2, 3, -1, 7, 8, 9, -1}));
  model->renderMesh->swapFaces(0, 9);  // past the end: nothing
  EXPECT_EQ(faces[0u], 0);
}

}  // namespace
