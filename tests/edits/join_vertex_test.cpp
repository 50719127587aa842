// Vertex joins: pairs found by coordinates inside one part and across two, the three ways of
// rewriting the corners' colours, the move-only and normals forms, and JoinCloseVertex in world space.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/edits/edit_fixture.h"

namespace {

class Joins : public EditFixture {
 protected:
  static Ptr<JoinVertex> join(Art* from, Art& into) {
    Ptr<JoinVertex> edit = new JoinVertex();
    edit->source.value = from;
    edit->part.value = &into;
    return edit;
  }

  // a: (0,0,0) (1,0,0) (2,0,0); b, its child: (2,0,0) (3,0,0) (4,0,0); one own triangle each.
  void twoParts() {
    a = &addTop("a", 3);
    b = &addChild(*a, "b", 0);
    b->coord.value = M_<Vec3<float>>{{2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    addOwnTriangle(*a, 0, 1, 2);
    addOwnTriangle(*b, 0, 1, 2);
    settle();
  }

  Part* a = nullptr;
  Part* b = nullptr;
};

TEST_F(Joins, InOnOnePartJoinsCoincidentVerticesIntoOne) {
  Part& part = addTop("p", 0);
  part.coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.0005f, 0, 0}, {1, 1, 0}};
  addOwnTriangle(part, 0, 1, 2);
  addOwnTriangle(part, 3, 4, 1);
  settle();
  Ptr<JoinVertex> edit = join(nullptr, part);
  edit->in.value = true;
  apply(edit);
  EXPECT_EQ(part.coord.value.count, 4);
  EXPECT_EQ(part.triangles[1u].corners[0].vertex, part.triangles[0u].corners[0].vertex);
  EXPECT_EQ(edit->srcCoord.value.count, 1);

  // Replayed with in FALSE from the stored corners onto a fresh copy of the mesh: the same result.
  part.coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.0005f, 0, 0}, {1, 1, 0}};
  part.triangles.resize(0);
  addOwnTriangle(part, 0, 1, 2);
  addOwnTriangle(part, 3, 4, 1);
  settle();
  edit->in.value = false;
  edit->doBuild();
  expectRulesHold();
  EXPECT_EQ(part.coord.value.count, 4);
}

TEST_F(Joins, InAcrossPartsJoinsTheSourceVertexAndRehomesItsTriangle) {
  twoParts();
  Ptr<JoinVertex> edit = join(b, *a);
  edit->in.value = true;
  apply(edit);
  EXPECT_EQ(b->coord.value.count, 2);
  // b's triangle now starts at a's vertex, so a, first in flat order, stores it.
  EXPECT_EQ(b->triangles.count, 0);
  ASSERT_EQ(a->triangles.count, 2);
  EXPECT_EQ(a->triangles[1u].corners[0].owner, a);
  EXPECT_EQ(a->triangles[1u].corners[0].vertex, 2);
}

TEST_F(Joins, PartsWithoutCloseVerticesStayAsTheyAre) {
  twoParts();
  b->coord.value.data[0] = {2.5f, 0, 0};
  Ptr<JoinVertex> edit = join(b, *a);
  edit->in.value = true;
  apply(edit);
  EXPECT_EQ(edit->srcCoord.value.count, 0);
  EXPECT_EQ(b->coord.value.count, 3);
  EXPECT_EQ(b->triangles.count, 1);
}

TEST_F(Joins, NothingJoinsWhileJoinEditsAreOffUnlessBnspeIsOn) {
  twoParts();
  Ptr<JoinVertex> edit = join(b, *a);
  edit->in.value = true;
  g_joinEdits = false;
  apply(edit);
  EXPECT_EQ(b->coord.value.count, 3);
  EXPECT_EQ(edit->srcCoord.value.count, 0);
}

TEST_F(Joins, MoveOnlyPlacesTheSourceOnTheDestination) {
  twoParts();
  b->coord.value.data[0] = {2.0004f, 0, 0};
  Ptr<JoinVertex> edit = join(b, *a);
  edit->in.value = true;
  edit->move.value = true;
  apply(edit);
  EXPECT_EQ(b->coord.value.count, 3);
  EXPECT_EQ(point(*b, 0), point(*a, 2));

  // With bnspe only the (u, v) values move.
  a->uvCoord.value = M_<Vec2<float>>{{0, 0}, {0.5f, 0}, {1, 0}};
  b->uvCoord.value = M_<Vec2<float>>{{0, 1}, {0.5f, 1}, {1, 1}};
  b->coord.value.data[0] = {2.0004f, 0, 0};
  model->bnspe.value = true;
  edit->doBuild();
  EXPECT_EQ(b->uvCoord.value[0u], (Vec2<float>{1, 0}));
  EXPECT_EQ(b->coord.value[0u], (Vec3<float>{2.0004f, 0, 0}));
}

struct ColourCase {
  bool srcColor;
  bool dstColor;
  int movedCorner;        // the effect index of b's joined corner afterwards
  int destinationCorner;  // the effect index of a's corner on the kept vertex afterwards
};

class JoinColours : public Joins, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(JoinColours, TheCornersShowTheColourTheFlagsChoose) {
  twoParts();
  a->triangles.data[0].corners[2].effectIndex = 7;  // a's corner on (2, 0, 0)
  b->triangles.data[0].corners[0].effectIndex = 9;  // b's corner on (2, 0, 0)
  Ptr<JoinVertex> edit = join(b, *a);
  edit->in.value = true;
  edit->srcColor.value = GetParam().srcColor;
  edit->dstColor.value = GetParam().dstColor;
  apply(edit);
  ASSERT_EQ(a->triangles.count, 2);
  EXPECT_EQ(a->triangles[1u].corners[0].effectIndex, GetParam().movedCorner);
  EXPECT_EQ(a->triangles[0u].corners[2].effectIndex, GetParam().destinationCorner);
}

INSTANTIATE_TEST_SUITE_P(Modes, JoinColours,
                         ::testing::Values(ColourCase{false, true, 7, 7}, ColourCase{true, true, 9, 7},
                                           ColourCase{true, false, 9, 9}));

TEST_F(Joins, WithNormalsKeptNoVertexGoesAndTheNormalsMeet) {
  twoParts();
  a->normal.value = M_<Vec3<float>>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  b->normal.value = M_<Vec3<float>>{{0, 1, 0}, {0, 0, 1}, {0, 0, 1}};
  b->coord.value.data[0] = {2.0004f, 0, 0};
  model->buildNormals.value = true;
  Ptr<JoinVertex> edit = join(b, *a);
  edit->in.value = true;
  apply(edit);
  EXPECT_EQ(b->coord.value.count, 3);
  EXPECT_EQ(point(*b, 0), point(*a, 2));
  const float h = 1 / std::sqrt(2.0f);
  expectNear(b->normal.value[0u], {0, h, h});
  expectNear(a->normal.value[2u], {0, h, h});
}

TEST_F(Joins, JoinCornersJoinsOneRecordedPair) {
  twoParts();
  JoinVertex::joinCorners(*b, *a, 0, 2);
  expectRulesHold();
  EXPECT_EQ(b->coord.value.count, 2);
}

TEST_F(Joins, JoinCloseVertexComparesInWorldSpace) {
  twoParts();
  b->coord.value.data[0] = {1, 0, 0};
  b->translation.value = {1, 0, 0};
  settle();
  Ptr<JoinCloseVertex> edit = new JoinCloseVertex();
  edit->source.value.append(b);
  edit->part.value.append(a);
  apply(edit);
  EXPECT_EQ(b->coord.value.count, 2);

  // Within one part: coincident vertices in world space join.
  Part& solo = addTop("solo", 0);
  solo.coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}};
  addOwnTriangle(solo, 0, 1, 2);
  addOwnTriangle(solo, 3, 4, 1);
  settle();
  Ptr<JoinCloseVertex> within = new JoinCloseVertex();
  within->part.value.append(&solo);
  within->part.value.append(new Quiltex());  // not a part: passed over
  apply(within);
  EXPECT_EQ(solo.coord.value.count, 4);
}

}  // namespace
