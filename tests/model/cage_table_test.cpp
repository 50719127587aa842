/*
 * Checks the flat table that holds the faces of a cage over several patches. A face is a run of n
 * corner entries, each carrying n, followed by n edge slots and a centre slot; a filled slot
 * repeats its size in every entry, and an empty one is a single entry with run 0. The tests write
 * such groups by hand or have patches lay their border cells, then walk, edit, store and reload
 * them. Links name a face by its start index, so edits that move faces must renumber the links.
 * Patches are added and prepare() is called before the table is filled, and the face selection is
 * a global that the fixture clears.
 */
#include "model/cage_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/cage_block_searches.h"
#include "core/node_type_registry.h"
#include "tests/core/vector_checks.h"
#include "tests/model/patch_model.h"

namespace {

using Table = M_<CtrlPolyPoint>;

// Narrows the index to 16 unsigned bits and the run to 16 signed bits, so callers must pass values
// that fit.
CtrlPolyPoint at(NurbsPatch* patch, int index, int run) {
  return CtrlPolyPoint{patch, uint16_t(index), int16_t(run)};
}

// A quad face of the patch with five empty slots.
void appendQuad(Table& table, NurbsPatch* patch, int a, int b, int c, int d) {
  // Each corner repeats the count 4, and the five blank entries are the four edge slots and the
  // centre. A face made here therefore takes 9 entries, which is why the tests find faces at 0, 9
  // and 18.
  for (int corner : {a, b, c, d}) table.append(at(patch, corner, 4));
  for (int k = 0; k < 5; ++k) table.append(CtrlPolyPoint{});
}

// The corners of every face of the table, in order.
std::vector<std::vector<int>> facesOf(Quiltex& model) {
  // Keeps the point indices and drops patches and slots, so tests with several patches check the
  // patch of an entry separately.
  std::vector<std::vector<int>> faces;
  forEachCageGroup(model.cageTable, [&](int start) {
    std::vector<int> corners;
    for (int i = start; i < start + model.cageTable[unsigned(start)].run; ++i)
      corners.push_back(model.cageTable[unsigned(i)].index);
    faces.push_back(corners);
  });
  return faces;
}

// Registers the node types if no earlier test has, and clears the selection, which is global and
// would otherwise carry over from one test to the next.
class CageTable : public ::testing::Test, public PatchModel {
 protected:
  CageTable() {
    if (builtInTypeCount == 0) registerNodeTypes();
    g_selectedCageFaces.resize(0);
  }
};

// ---------------------------------------------------------------------------
// Layout and walking

TEST_F(CageTable, AGroupEndsAfterItsCornersAndSlots) {
  NurbsPatch& p = addPatch("p", 4, 4);
  prepare();
  appendQuad(model->cageTable, &p, 0, 1, 5, 4);
  EXPECT_EQ(model->cageTable.count, 9);
  EXPECT_EQ(model->cageRunEnd(0), 9);
  // Corners take entries 0 to 3 and the empty edge slots 4 to 7, so slot 4, the centre, starts at
  // 8.
  EXPECT_EQ(model->cageGroupStart(0, 4), 8);
  // A first slot holding the two seam points.
  model->cageTable.resize(4);
  model->cageTable.append(at(&p, 0, 2));
  model->cageTable.append(at(&p, 3, 2));
  // Now 4 corners, a slot of two and four empty slots make 10 entries, and slot 1 starts at 6
  // instead of 5. Slot starts must be found by walking, not by adding the slot number.
  for (int k = 0; k < 4; ++k) model->cageTable.append(CtrlPolyPoint{});
  EXPECT_EQ(model->cageTable.count, 10);
  EXPECT_EQ(model->cageRunEnd(0), 10);
  EXPECT_EQ(model->cageGroupStart(0, 1), 6);
  // Entry 10 is just past the end, so no group can start there.
  EXPECT_THROW(model->cageRunEnd(10), Table*);
  // The corners still promise five slots, so the walk must notice that it would run off the table.
  model->cageTable.resize(9);  // the last slot is cut off
  EXPECT_THROW(model->cageRunEnd(0), Table*);
}

TEST_F(CageTable, FaceSteppingWrapsBothWays) {
  NurbsPatch& p = addPatch("p", 4, 4);
  prepare();
  appendQuad(model->cageTable, &p, 0, 1, 5, 4);
  appendQuad(model->cageTable, &p, 1, 2, 6, 5);
  appendQuad(model->cageTable, &p, 2, 3, 7, 6);
  // With nothing selected, stepping on acts as if the first face were current and lands on the
  // second, at 9.
  model->selectNextCageFace();
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{9}));
  g_selectedCageFaces = M_<int>{18};
  model->selectNextCageFace();
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{0}));
  model->selectPreviousCageFace();
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{18}));
  model->selectPreviousCageFace();
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{9}));
  // Neither 500 nor 7 is the start of a face, and the result is the same as with an empty
  // selection.
  g_selectedCageFaces = M_<int>{500, 7};
  model->selectNextCageFace();
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{9}));
  // With no faces at all, stepping either way must leave the selection empty.
  Quiltex empty;
  g_selectedCageFaces.resize(0);
  empty.selectNextCageFace();
  empty.selectPreviousCageFace();
  EXPECT_EQ(g_selectedCageFaces.count, 0);
}

TEST_F(CageTable, CountsTheFanTrianglesOfItsFaces) {
  NurbsPatch& p = addPatch("p", 4, 4);
  prepare();
  appendQuad(model->cageTable, &p, 0, 1, 5, 4);
  for (int corner : {1, 2, 6}) model->cageTable.append(at(&p, corner, 3));
  // A triangle has three edge slots and a centre, hence four blank entries.
  for (int k = 0; k < 4; ++k) model->cageTable.append(CtrlPolyPoint{});
  // Starts at 1 to show that the corner count is added to and not overwritten: 1 + 4 + 3 = 8. A
  // face of n corners fans into n - 2 triangles, here 2 + 1.
  int corners = 1;
  EXPECT_EQ(model->countCageFaceTriangles(corners), 3);
  EXPECT_EQ(corners, 8);
}

// ---------------------------------------------------------------------------
// Deleting faces and keeping the table consistent

TEST_F(CageTable, DeletingAFaceDropsAndRenumbersTheLinks) {
  NurbsPatch& p = addPatch("p", 4, 4);
  prepare();
  appendQuad(model->cageTable, &p, 0, 1, 5, 4);
  appendQuad(model->cageTable, &p, 1, 2, 6, 5);
  appendQuad(model->cageTable, &p, 2, 3, 7, 6);
  // One link for each face, in the order middle, last, first, so the test sees one link dropped,
  // one renumbered and one left alone.
  model->links.append(Link{&p, 12, 9, 0, 0.5f});
  model->links.append(Link{&p, 13, 18, 1, 0.25f});
  model->links.append(Link{&p, 14, 0, 2, 0.75f});
  // The same face is listed twice but must be removed once: 27 entries become 18. The link to face
  // 9 goes, the one to 18 now names 9, and the one to 0 stays.
  M_<int> doomed{9, 9};
  model->deleteCageRuns(doomed);
  EXPECT_EQ(model->cageTable.count, 18);
  EXPECT_EQ(facesOf(*model), (std::vector<std::vector<int>>{{0, 1, 5, 4}, {2, 3, 7, 6}}));
  ASSERT_EQ(model->links.count, 2);
  EXPECT_EQ(model->links[0u].point, 13);
  EXPECT_EQ(model->links[0u].groupStart, 9);
  EXPECT_EQ(model->links[1u].groupStart, 0);
  // Entry 4 lies inside the first face, in its first edge slot, and is refused as a face start.
  M_<int> notAFace{4};
  EXPECT_THROW(model->deleteCageRuns(notAFace), Table*);
}

TEST_F(CageTable, APatchThatLeavesTakesItsFacesAndLinksAlong) {
  NurbsPatch& a = addPatch("a", 4, 4);
  NurbsPatch& b = addPatch("b", 4, 4);
  prepare();
  appendQuad(model->cageTable, &a, 0, 1, 5, 4);
  appendQuad(model->cageTable, &b, 0, 1, 5, 4);
  // A face of a whose centre ties a point of b.
  for (int corner : {1, 2, 6, 5}) model->cageTable.append(at(&a, corner, 4));
  for (int k = 0; k < 4; ++k) model->cageTable.append(CtrlPolyPoint{});
  // All four corners belong to a, but the centre holds a point of b. A face is invalid when any
  // entry names a patch that is gone, so this one must go as well.
  model->cageTable.append(at(&b, 9, 1));
  model->links.append(Link{&a, 3, 0, 0, 0.5f});
  model->links.append(Link{&b, 3, 0, 0, 0.5f});
  model->build.value.erase(1);  // b is gone: the table and the links are never read through it
  model->rebuildBuildLists();
  EXPECT_TRUE(cageTableHasInvalidPoint(*model));
  // Links are cleared by their patch: the link of b goes although the face it names, at 0, is a
  // valid face of a.
  model->purgeStaleLinks();
  model->removeInvalidCageRuns();
  EXPECT_EQ(facesOf(*model), (std::vector<std::vector<int>>{{0, 1, 5, 4}}));
  // The faces of a and b had equal corner indices, so the list above cannot tell which one was
  // kept.
  EXPECT_EQ(model->cageTable[0u].patch, &a);
  ASSERT_EQ(model->links.count, 1);
  EXPECT_EQ(model->links[0u].patch, &a);
  EXPECT_FALSE(cageTableHasInvalidPoint(*model));
}

TEST_F(CageTable, RemapsAndRetargetsThePointsOfOnePatch) {
  NurbsPatch& a = addPatch("a", 4, 4);
  NurbsPatch& b = addPatch("b", 4, 4);
  prepare();
  appendQuad(model->cageTable, &a, 0, 1, 5, 4);
  appendQuad(model->cageTable, &b, 0, 1, 5, 4);
  M_<int> map;
  // Reverses the indices, so corners 0, 1, 5, 4 of a become 15, 14, 10, 11. The face of b has the
  // same indices and must not change.
  for (int i = 0; i < 16; ++i) map.append(15 - i);
  model->remapCageRunPointIndices(a, map);
  EXPECT_EQ(facesOf(*model), (std::vector<std::vector<int>>{{15, 14, 10, 11}, {0, 1, 5, 4}}));
  map[0u] = 70000;  // a mapped index never is cut to its low bits
  EXPECT_THROW(model->remapCageRunPointIndices(b, map), M_<int>*);
  map[0u] = -1;
  EXPECT_THROW(model->remapCageRunPointIndices(b, map), M_<int>*);
  // The map has two entries while b's face also uses points 5 and 4, so the lookup must be refused
  // and not read past the map.
  M_<int> shortMap{0, 1};
  EXPECT_THROW(model->remapCageRunPointIndices(b, shortMap), M_<int>*);

  M_<ControlPoint> targets;
  // Target i is point i + 100 of a, so the third corner, which was point 5 of b, must end up as
  // point 105 of a: both the patch and the index are replaced.
  for (int i = 0; i < 16; ++i) targets.append(ControlPoint{&a, i + 100});
  model->cageTable = Table{};
  appendQuad(model->cageTable, &b, 0, 1, 5, 4);
  model->retargetCageRunPoints(b, targets);
  EXPECT_EQ(model->cageTable[2u].patch, &a);
  EXPECT_EQ(model->cageTable[2u].index, 105);
}

// ---------------------------------------------------------------------------
// Border faces of a patch

TEST_F(CageTable, AnOpenPatchLaysItsBorderCellsOnce) {
  NurbsPatch& p = addPatch("p", 4, 4);
  prepare();
  p.addCageVertexRuns();
  // A 4 x 4 patch has nine cells, and all but the inner one (5, 6, 10, 9) touch the border, which
  // leaves eight. The faces start at different corners but wind the same way round. The order in
  // the table is checked too.
  EXPECT_EQ(facesOf(*model), (std::vector<std::vector<int>>{{0, 1, 5, 4},
                                                            {8, 9, 13, 12},
                                                            {1, 2, 6, 5},
                                                            {14, 13, 9, 10},
                                                            {2, 3, 7, 6},
                                                            {10, 11, 15, 14},
                                                            {8, 4, 5, 9},
                                                            {7, 11, 10, 6}}));
  EXPECT_EQ(model->cageTable.count, 8 * 9);
  // Laying the faces a second time must add no duplicates.
  p.addCageVertexRuns();
  EXPECT_EQ(model->cageTable.count, 8 * 9);
}

TEST_F(CageTable, AClosedPatchSpansItsSeamWithItsTwoSeamPoints) {
  NurbsPatch& p = addPatch("p", 6, 4);
  p.uJoinEnds.value = true;
  prepare();
  p.addCageVertexRuns();
  const std::vector<std::vector<int>> faces = facesOf(*model);
  ASSERT_GE(faces.size(), 2u);
  // Points 0 and 5 are the two ends of row 0 that meet at the seam. The face spans from column 4
  // over the seam to column 1, and its first edge slot holds both seam points, which accounts for
  // the run of 2.
  EXPECT_EQ(faces[0], (std::vector<int>{4, 1, 7, 10}));
  EXPECT_EQ(model->cageTable[4u].index, 0);
  EXPECT_EQ(model->cageTable[5u].index, 5);
  EXPECT_EQ(model->cageTable[4u].run, 2);
  EXPECT_EQ(faces[1], (std::vector<int>{19, 22, 16, 13}));  // L = 23: L-u+2, L-1, L-u-1, L-2u+2
  // No corner cells and no side cells for a patch closed in u.
  EXPECT_EQ(faces.size(), 2u + 2 * 3);
  // Tying the seam face puts both seam points at the midpoint of corners 4 and 1.
  model->updateCageRunPoints(0);
  expectNear(p.point.value[0u], {2.5f, 0, 0});
  expectNear(p.point.value[5u], {2.5f, 0, 0});
  expectNear(model->cp.value[unsigned(p.cpIndex.value[5u])], {2.5f, 0, 0});
  p.addCageVertexRuns();
  EXPECT_EQ(facesOf(*model).size(), faces.size());
}

TEST_F(CageTable, PoleEndedAndInsideOutPatchesLayTheirFacesAccordingly) {
  NurbsPatch& poles = addPatch("poles", 4, 4);
  poles.beginSP.value = true;
  poles.endSP.value = true;
  NurbsPatch& flipped = addPatch("flipped", 4, 4);
  flipped.insideOut.value = true;
  prepare();
  poles.addCageVertexRuns();
  // With both ends marked as poles, no cells are laid along the first and last rows. What remains
  // are the two side cells between rows 1 and 2.
  EXPECT_EQ(facesOf(*model), (std::vector<std::vector<int>>{{8, 4, 5, 9}, {7, 11, 10, 6}}));
  model->cageTable.resize(0);
  flipped.addCageVertexRuns();
  ASSERT_FALSE(facesOf(*model).empty());
  // The same cell as 0, 1, 5, 4 of an ordinary patch, wound the other way while keeping its first
  // corner.
  EXPECT_EQ(facesOf(*model)[0], (std::vector<int>{0, 4, 5, 1}));
}

TEST_F(CageTable, AnInsideOutSeamFaceReversesItsSlotsAndTheirEntries) {
  NurbsPatch& p = addPatch("p", 6, 4);
  p.uJoinEnds.value = true;
  p.insideOut.value = true;
  prepare();
  p.addCageVertexRuns();
  // Reversing 4, 1, 7, 10 while keeping the first corner makes the edge between 4 and 1 the last
  // of the four, so its seam pair moves from slot 0 to slot 3.
  EXPECT_EQ(facesOf(*model)[0], (std::vector<int>{4, 10, 7, 1}));
  // Slots 0 to 2 empty, slot 3 the seam pair reversed, then the centre.
  EXPECT_EQ(model->cageTable[4u].run, 0);
  EXPECT_EQ(model->cageTable[7u].index, 5);
  EXPECT_EQ(model->cageTable[8u].index, 0);
  // Four corners, three empty slots, the pair and the empty centre: 4 + 3 + 2 + 1 = 10.
  EXPECT_EQ(model->cageRunEnd(0), 10);
}

TEST_F(CageTable, TheTableIsBuiltAgainFromTheCagePatches) {
  NurbsPatch& a = addPatch("a", 4, 4);
  NurbsPatch& b = addPatch("b", 4, 4);
  prepare();
  a.inCage = true;
  appendQuad(model->cageTable, &b, 0, 1, 5, 4);
  // The rebuild discards what was there and lays faces for patches marked inCage. The face of b
  // written by hand goes, as b is not marked, and the eight border cells of a take its place.
  model->rebuildCageVertexTable();
  EXPECT_EQ(facesOf(*model).size(), 8u);
  EXPECT_EQ(model->cageTable[0u].patch, &a);
  // All the faces left belong to a, so taking a's own faces out of the table empties it.
  a.collectOwnCageRuns();
  EXPECT_EQ(model->cageTable.count, 0);
}

// ---------------------------------------------------------------------------
// Derived points, twins and links

TEST_F(CageTable, SlotPointsSitAtEdgeMidpointsAndTheCentroidTimesTheirWeight) {
  NurbsPatch& p = addPatch("p", 3, 3);
  prepare();
  p.designPoint.value[0u] = {0, 0, 0};
  p.designPoint.value[1u] = {2, 0, 0};
  p.designPoint.value[2u] = {2, 2, 0};
  // A weight other than 1 shows where positions are multiplied by it. The centroid of the three
  // corners is (4/3, 2/3, 0), and point 4 has to be stored as twice that.
  p.weight.value[4u] = 2;
  for (int corner : {0, 1, 2}) model->cageTable.append(at(&p, corner, 3));
  model->cageTable.append(at(&p, 3, 1));  // edge 0
  model->cageTable.append(CtrlPolyPoint{});
  model->cageTable.append(CtrlPolyPoint{});
  model->cageTable.append(at(&p, 4, 1));  // centre
  model->updateCageRunPoints(0);
  expectNear(p.point.value[3u], {1, 0, 0});
  expectNear(p.point.value[4u], {8.0f / 3, 4.0f / 3, 0});
  expectNear(model->cp.value[unsigned(p.cpIndex.value[4u])], {8.0f / 3, 4.0f / 3, 0});
  M_<Vec3<float>> slots;
  // Slot positions come without weights, and empty slots get one too: slot 1 holds no point but
  // still reports the middle of its edge, and slot 3 is the plain centroid.
  model->cageRunSlotPositions(0, slots);
  ASSERT_EQ(slots.count, 4);
  expectNear(slots[1u], {2, 1, 0});
  expectNear(slots[3u], {4.0f / 3, 2.0f / 3, 0});
  // Point 4 is alone in the centre slot, and a point does not count as tied to itself.
  EXPECT_TRUE(model->faceCentreTiesTwoPoints(p, 4, 4, 4) == false);
  // Slot 3 is the centre of this triangle. The new point is put in front of point 4, and the run
  // of the slot grows to 2.
  model->addPointToCageGroup(0, 3, p, 8);
  EXPECT_TRUE(model->faceCentreTiesTwoPoints(p, 4, 8, 0));
  EXPECT_EQ(model->cageTable[6u].index, 8);
  EXPECT_EQ(model->cageTable[6u].run, 2);
  // Slot 1 was empty, so the point takes over the blank entry and the table does not grow: 3
  // corners + 1 + 1 + 1 + 2 = 8 entries.
  model->addPointToCageGroup(0, 1, p, 5);
  EXPECT_EQ(model->cageTable[4u].index, 5);
  EXPECT_EQ(model->cageTable[4u].run, 1);
  EXPECT_EQ(model->cageRunEnd(0), 8);
}

// Points of a span share a cage vertex when one slot welds two different points of them; a slot
// that lists one point twice welds nothing.
TEST_F(CageTable, ASpanSharesACageVertexOnlyWhereASlotWeldsTwoOfItsPoints) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  prepare();
  struct Case {
    std::vector<CtrlPolyPoint> slot;
    bool shared;
  };
  const Case cases[] = {
      {{at(&a, 1, 2), at(&a, 1, 2)}, false},  // one point listed twice
      {{at(&a, 1, 2), at(&b, 1, 2)}, false},  // the other point is another patch's
      {{at(&a, 0, 2), at(&a, 2, 2)}, true},   // two points of the span welded
      {{at(&a, 2, 3), at(&a, 2, 3), at(&a, 1, 3)}, true},
  };
  for (const Case& each : cases) {
    model->cageTable.resize(0);
    // The corners belong to b, so the points of a occur nowhere but in the slot under test.
    for (int corner : {0, 2, 8, 6}) model->cageTable.append(at(&b, corner, 4));
    for (const CtrlPolyPoint& entry : each.slot) model->cageTable.append(entry);
    for (int k = 0; k < 4; ++k) model->cageTable.append(CtrlPolyPoint{});
    // Asks about points 0, 1 and 2 of a, its first row. In the last case the repeated point 2 is
    // not what counts, but point 1 beside it.
    EXPECT_EQ(model->pointsShareCageVertex(a, 0, 1, 2), each.shared) << model->cageTable.count;
  }
}

TEST_F(CageTable, TwinsShareTheSmallestModelPointAndTheirWeights) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  prepare();
  // Different model points to start with, so that unifying has a choice to make: the smaller of 12
  // and 9 wins, and both twins must take it.
  a.cpIndex.value[3u] = 12;
  b.cpIndex.value[7u] = 9;
  for (int corner : {0, 1, 4, 3}) model->cageTable.append(at(&a, corner, 4));
  model->cageTable.append(at(&a, 3, 2));
  model->cageTable.append(at(&b, 7, 2));
  for (int k = 0; k < 4; ++k) model->cageTable.append(CtrlPolyPoint{});
  model->unifyCageRunIndices();
  EXPECT_EQ(a.cpIndex.value[3u], 9);
  EXPECT_EQ(b.cpIndex.value[7u], 9);
  // The slot welds points of two different patches, so neither patch has two of its own points
  // meeting in one vertex.
  EXPECT_TRUE(model->pointsShareCageVertex(b, 7, 7, 7) == false);
  EXPECT_TRUE(model->pointsShareCageVertex(a, 3, 0, 0) == false);

  a.weight.value[3u] = 3;
  // The twin takes the weight 3 and its weighted point is worked out again from its own design
  // point.
  model->spreadWeightToCageTwins(a, 3);
  EXPECT_FLOAT_EQ(b.weight.value[7u], 3);
  expectNear(b.point.value[7u], {3, 6, 0});  // design (1, 2, 0)
  EXPECT_FLOAT_EQ(a.weight.value[0u], 1);    // corners are not twins
}

TEST_F(CageTable, LinkedPointsFollowTheirCageEdgeOnRebuild) {
  NurbsPatch& p = addPatch("p", 3, 3);
  prepare();
  appendQuad(model->cageTable, &p, 0, 2, 8, 6);
  model->links.append(Link{&p, 4, 0, 1, 0.25f});  // on the edge from corner 1 (2, 0) to corner 2 (2, 2)
  p.weight.value[4u] = 2;
  // The design position (1, 1, 0) times the weight 2, so that the point agrees with its weight
  // before the rebuild.
  p.point.value[4u] = {2, 2, 0};
  model->rebuildPatches();
  // A quarter of the way from (2, 0) to (2, 2) is (2, 0.5). The model point holds it times the
  // weight 2, which is (4, 1, 0).
  expectNear(p.designPoint.value[4u], {2, 0.5f, 0});
  expectNear(model->cp.value[unsigned(p.cpIndex.value[4u])], {4, 1, 0});
  // A quad has edges 0 to 3. Offset 4 would be the centre, which is no edge to follow, so applying
  // the link must fail.
  model->links[0u].groupOffset = 4;
  EXPECT_THROW(model->applyLinks(), M_<Link>*);
}

// ---------------------------------------------------------------------------
// The stored form

TEST_F(CageTable, WritingThenReadingReproducesEveryRun) {
  NurbsPatch& a = addPatch("a", 4, 4);
  NurbsPatch& b = addPatch("b", 6, 4);
  // A patch closed in u brings in seam slots holding two points, so the stored form is tried with
  // filled slots as well as empty ones.
  b.uJoinEnds.value = true;
  prepare();
  a.addCageVertexRuns();
  b.addCageVertexRuns();
  // Puts a point of b into the centre of a's first face, so one face mixes patches and the reader
  // must find the right patch for each point.
  model->addPointToCageGroup(0, 4, b, 9);
  const Table written = model->cageTable;
  model->writeCageTable();
  // The stored form begins with the corner count, followed by the corners and then a count for
  // each slot. With four corners, the count of the first slot is value 5, and 0 means it is empty.
  EXPECT_EQ(model->stitchIndex.value[0u], 4);
  EXPECT_EQ(model->stitchIndex.value[1u], 0);
  EXPECT_EQ(model->stitchIndex.value[5u], 0);  // the first empty slot
  model->cageTable.resize(0);
  M_<NurbsPatch*> table;
  model->buildPointPatchTable(table);
  model->readCageTable(table);
  ASSERT_EQ(model->cageTable.count, written.count);
  for (int i = 0; i < written.count; ++i) {
    EXPECT_EQ(model->cageTable[unsigned(i)].run, written.data[i].run) << i;
    // Empty slots are stored as a bare count of 0, so there is no patch or index to compare.
    if (written.data[i].run == 0) continue;
    EXPECT_EQ(model->cageTable[unsigned(i)].patch, written.data[i].patch) << i;
    EXPECT_EQ(model->cageTable[unsigned(i)].index, written.data[i].index) << i;
  }
}

TEST_F(CageTable, HostileStoredTablesAreRebuiltFromThePatchesNeverWalked) {
  NurbsPatch& a = addPatch("a", 4, 4);
  prepare();
  a.inCage = true;
  M_<NurbsPatch*> table;
  model->buildPointPatchTable(table);
  // A sound quad of a with empty slots would be the ten values 4, 0, 1, 5, 4 and five zeros. Each
  // entry breaks one part of that form: a count out of range, too few values, or a point number
  // such as 16 where the patch has 0 to 15.
  const std::vector<M_<int>> hostile = {
      M_<int>{0},                          // a face of no corners
      M_<int>{-3, 1, 2},                   // a negative corner count
      M_<int>{65537, 1, 0, 0},             // a count whose low half would read 1
      M_<int>{40000},                      // more corners than a run holds
      M_<int>{4, 0, 1, 5},                 // the corners run past the end
      M_<int>{4, 0, 1, 5, 4, 0, 0, 0, 0},  // the slots run past the end
      M_<int>{4, 0, 1, 5, 16, 0, 0, 0, 0, 0},
      M_<int>{4, 0, 1, 5, 4, 2000000000, 0, 0, 0, 0},
      M_<int>{1, 3, -1, 0},
      M_<int>{1, 3, 32768, 0},
  };
  for (const M_<int>& values : hostile) {
    model->stitchIndex.value = values;
    model->cageTable.resize(0);
    const int logStart = debugLogLines().count;
    model->readCageTable(table);
    // The damaged values must leave no partial faces behind. Patch a is marked inCage, so the
    // rebuild gives its eight border cells.
    EXPECT_EQ(facesOf(*model).size(), 8u);
    // The log is never cleared between cases, so the new line is looked for at the position where
    // this case began, and there must be exactly one.
    ASSERT_EQ(debugLogLines().count, logStart + 1);
    EXPECT_NE(std::string(debugLogLines()[unsigned(logStart)].text()).find("stitchIndex is damaged"),
              std::string::npos);
  }
}

TEST_F(CageTable, AStaleTableIsOneThatNoLongerFitsItsPatches) {
  NurbsPatch& a = addPatch("a", 4, 4);
  prepare();
  // An empty table is valid: there is no face that could fail to fit.
  EXPECT_FALSE(cageTableHasInvalidPoint(*model));
  appendQuad(model->cageTable, &a, 0, 1, 5, 4);
  EXPECT_FALSE(cageTableHasInvalidPoint(*model));
  // One past the last point of a 4 x 4 patch, whose indices run from 0 to 15.
  model->cageTable[1u].index = 16;
  EXPECT_TRUE(cageTableHasInvalidPoint(*model));
  model->cageTable[1u].index = 1;
  // The index is put right first, so this shows that a cut-off last slot, 8 entries instead of 9,
  // is enough by itself to make the table invalid.
  model->cageTable.resize(8);
  EXPECT_TRUE(cageTableHasInvalidPoint(*model));
}

}  // namespace
