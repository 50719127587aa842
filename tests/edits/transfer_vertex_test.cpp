// Vertex and ownership transfers: runs counted in units with or without a pole, the whole source,
// moved vertices put before or after the destination's own, rows of TransferOwnership, and the
// one-vertex form that keeps a vertex where it stands in world space.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <tuple>
#include <vector>

#include "tests/edits/edit_fixture.h"

namespace {

class Transfers : public EditFixture {
 protected:
  static Ptr<TransferVertex> transfer(Art& from, Art& to, int fromVertex, int numOf, int qty = 1) {
    Ptr<TransferVertex> edit = new TransferVertex();
    edit->source.value = &from;
    edit->dest.value = &to;
    edit->fromVertex.value = fromVertex;
    edit->numOf.value = numOf;
    edit->qty.value = qty;
    return edit;
  }

  // A strip of triangles over the part's vertices (0 1 2, 1 2 3, ...), stored by the part.
  static void strip(Art& part) {
    for (int v = 0; v + 2 < part.vertexCount(); ++v) addOwnTriangle(part, v, v + 1, v + 2);
  }
};

TEST_F(Transfers, AllOfTheSourceGoesAndEveryTriangleKeepsItsShape) {
  Part& dest = addTop("dest", 2);
  Part& source = addTop("source", 5);
  strip(source);
  settle();
  const std::vector<Vec3<float>> before = cornerPositions();
  apply(transfer(source, dest, 0, -1));
  EXPECT_EQ(source.vertexCount(), 0);
  EXPECT_EQ(dest.vertexCount(), 7);
  EXPECT_EQ(source.triangles.count, 0);  // the triangles went to dest, their only owner now
  EXPECT_EQ(dest.triangles.count, 3);
  EXPECT_EQ(cornerPositions(), before);
}

struct RunCase {
  int fromVertex, numOf, qty;
  bool beginSP;
  std::vector<int> moved;  // the source vertices (by x position) that leave
};

class TransferRuns : public Transfers, public ::testing::WithParamInterface<RunCase> {};

TEST_P(TransferRuns, TheRunIsCountedInUnits) {
  Part& dest = addTop("dest", 0);
  Part& source = addTop("source", 7);
  strip(source);
  settle();
  Ptr<TransferVertex> edit = transfer(source, dest, GetParam().fromVertex, GetParam().numOf, GetParam().qty);
  edit->beginSP.value = GetParam().beginSP;
  apply(edit);
  std::vector<int> moved;
  for (const Vec3<float>& p : dest.coord.value) moved.push_back(int(p.x));
  EXPECT_EQ(moved, GetParam().moved);
  EXPECT_EQ(source.vertexCount(), 7 - int(moved.size()));
}

INSTANTIATE_TEST_SUITE_P(Units, TransferRuns,
                         ::testing::Values(RunCase{1, 1, 3, true, {1, 2, 3}},    // the pole is vertex 0
                                           RunCase{0, 1, 3, true, {0}},          // the pole alone
                                           RunCase{1, 1, 3, false, {3, 4, 5}},   // three from vertex 3
                                           RunCase{2, -1, 2, false, {4, 5, 6}},  // everything from vertex 4
                                           RunCase{3, 5, 2, false, {6}},  // clamped to the vertices there are
                                           RunCase{4, 1, 2, false, {}},   // past the end: nothing
                                           RunCase{-1, 1, 1, false, {}},  // negative start: nothing
                                           RunCase{1, 1, -2, false, {}},  // negative unit: nothing
                                           RunCase{1, INT_MAX, INT_MAX, false, {}}
                                           // start past the end, no overflow
                                           ));

TEST_F(Transfers, IntoALaterPartTheMovedVerticesComeFirst) {
  Part& source = addTop("source", 4);
  Part& dest = addTop("dest", 3);
  dest.coord.value = M_<Vec3<float>>{{10, 0, 0}, {11, 0, 0}, {12, 0, 0}};
  strip(source);
  strip(dest);
  settle();
  const std::vector<Vec3<float>> before = cornerPositions();
  apply(transfer(source, dest, 2, 2));
  EXPECT_EQ(dest.coord.value, (M_<Vec3<float>>{{2, 0, 0}, {3, 0, 0}, {10, 0, 0}, {11, 0, 0}, {12, 0, 0}}));
  EXPECT_EQ(cornerPositions(), before);

  // Into an earlier part they come last.
  apply(transfer(dest, source, 0, 1));
  EXPECT_EQ(source.coord.value.data[source.vertexCount() - 1], (Vec3<float>{2, 0, 0}));
  EXPECT_EQ(cornerPositions(), before);
}

TEST_F(Transfers, OwnershipRowsKeepOrHandOnTheirVertices) {
  Part& source = addTop("source", 12);
  Part& b = addTop("b", 0);
  Part& c = addTop("c", 0);
  strip(source);
  settle();
  Ptr<TransferOwnership> edit = new TransferOwnership();
  edit->source.value = &source;
  edit->dest.value = M_<Ptr<Node>>{&source, &b};
  edit->numOf.value = M_<int>{2};
  edit->qty.value = M_<int>{4};
  apply(edit);
  EXPECT_EQ(source.vertexCount(), 8);
  EXPECT_EQ(b.vertexCount(), 4);
  EXPECT_EQ(edit->currentDestPart(), &source);

  // Rows: 2 vertices to c, then 1 x 3 to b; a negative row is stored as 0 and moves nothing.
  edit->dest.value = M_<Ptr<Node>>{&c, &b, &c};
  edit->numOf.value = M_<int>{1, 1, -4};
  edit->qty.value = M_<int>{2, 3, 1};
  edit->doBuild();
  expectRulesHold();
  EXPECT_EQ(c.vertexCount(), 2);
  EXPECT_EQ(b.vertexCount(), 7);
  EXPECT_EQ(source.vertexCount(), 3);
  EXPECT_EQ(edit->numOf.value, (M_<int>{1, 1, 0}));
}

TEST_F(Transfers, OwnershipActsOnlyOnAPartSourceAndWhileJoinEditsAreOn) {
  Part& source = addTop("source", 3);
  Part& b = addTop("b", 0);
  strip(source);
  settle();
  Ptr<TransferOwnership> edit = new TransferOwnership();
  edit->source.value = new Quiltex();
  edit->dest.value = M_<Ptr<Node>>{&b};
  apply(edit);
  EXPECT_EQ(b.vertexCount(), 0);
  edit->source.value = &source;
  g_joinEdits = false;
  edit->doBuild();
  EXPECT_EQ(b.vertexCount(), 0);
  g_joinEdits = true;
  edit->doBuild();
  EXPECT_EQ(b.vertexCount(), 3);
  EXPECT_EQ(model->ownershipEditMarker.get(), nullptr);  // no picked vertex to keep
}

TEST_F(Transfers, ASingleVertexKeepsItsWorldPosition) {
  Part& a = addTop("a", 3);
  Part& b = addTop("b", 1);
  a.translation.value = {0, 5, 0};
  b.translation.value = {1, 0, 0};
  strip(a);
  settle();
  TransferVertex::transferSingleVertex(a, b, 1);
  expectRulesHold();
  ASSERT_EQ(b.vertexCount(), 2);
  expectNear(b.coord.value[0u], {0, 5, 0});  // world (1, 5, 0) in b's frame, before b's own
}

TEST_F(Transfers, CloseVerticesMoveIntoThePartTheyTouch) {
  Part& a = addTop("a", 4);
  Part& b = addTop("b", 0);
  b.coord.value = M_<Vec3<float>>{{9, 9, 9}, {2, 0, 0}, {3, 0, 0}};
  strip(a);
  addOwnTriangle(b, 0, 1, 2);
  settle();
  transferCloseVertices(a, b, 0.001f);
  expectRulesHold();
  EXPECT_EQ(a.vertexCount(), 2);
  EXPECT_EQ(b.vertexCount(), 5);
}

}  // namespace
