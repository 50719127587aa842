// Cage face edits on small fixtures: the exact faces, slots and model points they leave.

#include "model/cage_face_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "model/cage_table.h"
#include "nurbs/point_math.h"
#include "tests/core/vector_checks.h"
#include "tests/model/patch_model.h"

namespace {

using Entries = std::vector<std::pair<const NurbsPatch*, int>>;

// Runs the cage face edits on small hand-built models and compares the faces they leave, entry by
// entry. A test adds patches, calls prepare, appends faces, fills slots and picks faces or points
// through the global selection lists, which most edits here take as their input. It then reads the
// result back with corners and slot. A face is named by its start in the table, so a start taken
// before an edit may no longer fit after it, and the tests find the new faces from the table
// again.
class CageFaceEdits : public ::testing::Test, public PatchModel {
 protected:
  CageFaceEdits() {
    if (builtInTypeCount == 0) registerNodeTypes();
    g_selectedCageFaces.resize(0);
    selectedControlPoints.resize(0);
  }
  // The lists are global and outlive the fixture: an entry left behind would carry a patch of this
  // model into the next test.
  ~CageFaceEdits() override {
    g_selectedCageFaces.resize(0);
    selectedControlPoints.resize(0);
  }

  // A face of the given corners, each (patch, index), with empty slots; its start.
  int addFace(std::initializer_list<std::pair<NurbsPatch*, int>> corners) {
    const int start = model->cageTable.count;
    for (const auto& [patch, index] : corners)
      model->cageTable.append(CtrlPolyPoint{patch, uint16_t(index), int16_t(corners.size())});
    // One empty entry for each edge and one more for the centre, hence <= and not <.
    for (size_t k = 0; k <= corners.size(); ++k) model->cageTable.append(CtrlPolyPoint{});
    return start;
  }
  // Both arrays are set, so the place holds without a rebuild; the model's own point in cp keeps
  // its old value.
  void place(NurbsPatch& patch, int index, Vec3<float> p) {
    patch.designPoint.value[unsigned(index)] = p;
    patch.point.value[unsigned(index)] = p;
  }
  Entries corners(int start) {
    Entries out;
    for (int i = start; i < start + model->cageTable.data[start].run; ++i)
      out.push_back({model->cageTable.data[i].patch, model->cageTable.data[i].index});
    return out;
  }
  Entries slot(int start, int k) {
    Entries out;
    const int first = model->cageGroupStart(start, k);
    // An empty slot still has an entry, with run 0, so the loop must go by the run to give an
    // empty list.
    for (int i = first; i < first + std::max<int>(model->cageTable.data[first].run, 0); ++i)
      out.push_back({model->cageTable.data[i].patch, model->cageTable.data[i].index});
    return out;
  }
  int faceCount() {
    int n = 0;
    forEachCageGroup(model->cageTable, [&](int) { ++n; });
    return n;
  }
  static CageProjection flat() {
    return [](const Vec3<float>& p) { return Vec2<float>{p.x, p.y}; };
  }
};

TEST_F(CageFaceEdits, SelectedPointsMakeAFaceInDecreasingScreenAngle) {
  NurbsPatch& p = addPatch("p", 3, 3);
  prepare();
  for (int index : {0, 2}) selectedControlPoints.append({&p, index});
  EXPECT_FALSE(makeCageRunFromSelection(*model, flat())) << "two points make no face";
  EXPECT_EQ(model->cageTable.count, 0);
  EXPECT_EQ(selectedControlPoints.count, 2);
  for (int index : {8, 6}) selectedControlPoints.append({&p, index});
  ASSERT_TRUE(makeCageRunFromSelection(*model, flat()));
  // Measured from the y axis towards x about the middle (1, 1), points 2, 8, 6 and 0 stand at 135,
  // 45, -45 and -135 degrees. The face therefore starts at 2, although 0 was picked first.
  EXPECT_EQ(corners(0), (Entries{{&p, 2}, {&p, 8}, {&p, 6}, {&p, 0}}));
  for (int k = 0; k <= 4; ++k) EXPECT_TRUE(slot(0, k).empty());
  EXPECT_EQ(model->cageRunEnd(0), model->cageTable.count);
  EXPECT_EQ(selectedControlPoints.count, 0);
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{0}));
}

TEST_F(CageFaceEdits, AttachedPointsGoToTheNearestSlotTheFirstOnATie) {
  NurbsPatch& p = addPatch("p", 3, 3);
  prepare();
  const int face = addFace({{&p, 0}, {&p, 2}, {&p, 8}, {&p, 6}});
  place(p, 7, {1, 0.5f, 0});  // as near the first edge's midpoint as the centre
  EXPECT_FALSE(attachSelectionToCageRun(*model)) << "no face selected";
  g_selectedCageFaces = M_<int>{face};
  for (int index : {1, 4, 5, 7, 0}) selectedControlPoints.append({&p, index});
  ASSERT_TRUE(attachSelectionToCageRun(*model));
  // Point 7 at (1, 0.5) is 0.5 away from both the first edge's midpoint (1, 0) and the centre (1,
  // 1); the edge slot comes first and takes it. It stands before 1 although it was picked later.
  EXPECT_EQ(slot(face, 0), (Entries{{&p, 7}, {&p, 1}}));
  EXPECT_EQ(slot(face, 1), (Entries{{&p, 5}}));
  EXPECT_EQ(slot(face, 4), (Entries{{&p, 4}}));
  EXPECT_EQ(corners(face), (Entries{{&p, 0}, {&p, 2}, {&p, 8}, {&p, 6}})) << "a corner is not attached again";
  EXPECT_EQ(selectedControlPoints.count, 0);
  // Attaching also moves the point to its slot's place: 7 drops from (1, 0.5) to (1, 0), while 4
  // already lay on the centre.
  expectNear(p.point.value[7u], {1, 0, 0});
  expectNear(p.point.value[4u], {1, 1, 0});
}

TEST_F(CageFaceEdits, ALinkedPointLiesOnItsNearestEdgeLineUnclamped) {
  NurbsPatch& p = addPatch("p", 3, 3);
  prepare();
  // The first edge runs from point 0 to itself. A link's t is measured in edge lengths, so it
  // would have no value there.
  const int degenerate = addFace({{&p, 0}, {&p, 0}, {&p, 8}, {&p, 6}});
  const int face = addFace({{&p, 0}, {&p, 2}, {&p, 8}, {&p, 6}});
  place(p, 5, {5, 0.5f, 0});
  EXPECT_FALSE(linkSelectedPointToCageEdge(*model, face)) << "no point selected";
  selectedControlPoints.append({&p, 5});
  EXPECT_FALSE(linkSelectedPointToCageEdge(*model, face + 1)) << "no face starts there";
  ASSERT_TRUE(linkSelectedPointToCageEdge(*model, degenerate));
  ASSERT_EQ(model->links.count, 1);
  EXPECT_NE(model->links[0u].groupOffset, 0) << "the edge of no length is passed over";
  // The successful link emptied the selection, so the point has to be picked again.
  selectedControlPoints.append({&p, 5});
  ASSERT_TRUE(linkSelectedPointToCageEdge(*model, face));
  ASSERT_EQ(model->links.count, 1) << "a point linked again keeps its newest link only";
  const Link link = model->links[0u];
  EXPECT_EQ(link.groupStart, face);
  EXPECT_EQ(link.groupOffset, 0);
  // The line through the first edge, y = 0, is 0.5 away from (5, 0.5), nearer than the other
  // three. t is the distance from the edge's first corner over the edge's length, sqrt(25 + 0.25)
  // / 2, about 2.512, not the projection's 2.5.
  EXPECT_NEAR(link.t, std::sqrt(25.25f) / 2, 1e-5f);
  EXPECT_GT(link.t, 1.0f);
  EXPECT_EQ(selectedControlPoints.count, 0);
  model->rebuildPatches();
  expectNear(p.point.value[5u], {std::sqrt(25.25f), 0, 0});
}

TEST_F(CageFaceEdits, TwoFacesSharingAnEdgeMergeIntoOne) {
  NurbsPatch& p = addPatch("p", 5, 5);
  prepare();
  const int left = addFace({{&p, 0}, {&p, 1}, {&p, 6}, {&p, 5}});
  const int right = addFace({{&p, 1}, {&p, 2}, {&p, 7}, {&p, 6}});
  const int apart = addFace({{&p, 18}, {&p, 19}, {&p, 24}, {&p, 23}});
  // The faces run along their common edge in opposite directions: slot 3 of the right face goes
  // from 6 to 1, slot 1 of the left from 1 to 6. Both points thus lie on the edge that will
  // vanish.
  model->addPointToCageGroup(right, 3, p, 12);
  model->addPointToCageGroup(left, 1, p, 11);
  const M_<CtrlPolyPoint> before = model->cageTable;
  struct Refused {
    M_<int> selected;
  };
  // In turn: a single face, the same face twice, and a position that is no face's start.
  for (const Refused& c : {Refused{{left}}, Refused{{left, left}}, Refused{{left, apart + 1}}}) {
    g_selectedCageFaces = c.selected;
    EXPECT_FALSE(mergeSelectedCageRunPair(*model));
  }
  EXPECT_EQ(model->cageTable.count, before.count);
  g_selectedCageFaces = M_<int>{left, model->cageRunEnd(left)};
  ASSERT_TRUE(mergeSelectedCageRunPair(*model));
  ASSERT_EQ(faceCount(), 2);
  // Both old faces leave the table and the merged one goes to its end, so the face that stood
  // apart now starts at 0.
  const int merged = model->cageRunEnd(0);
  EXPECT_EQ(corners(merged), (Entries{{&p, 0}, {&p, 2}, {&p, 7}, {&p, 5}}));
  // The ends of the common edge, 1 and 6, stop being corners and land in the slots of the edges
  // they now divide, once from each face. The points 11 and 12 of the common edge go to the
  // centre.
  EXPECT_EQ(slot(merged, 0), (Entries{{&p, 1}, {&p, 1}}));
  EXPECT_TRUE(slot(merged, 1).empty());
  EXPECT_EQ(slot(merged, 2), (Entries{{&p, 6}, {&p, 6}}));
  EXPECT_TRUE(slot(merged, 3).empty());
  EXPECT_EQ(slot(merged, 4), (Entries{{&p, 11}, {&p, 12}}));
  EXPECT_EQ(corners(0), (Entries{{&p, 18}, {&p, 19}, {&p, 24}, {&p, 23}}));
}

TEST_F(CageFaceEdits, AGridCornerFaceAndItsTwoNearestFacesMakeAPentagon) {
  NurbsPatch& p = addPatch("p", 5, 5);
  NurbsPatch& q = addPatch("q", 3, 3);
  NurbsPatch& r = addPatch("r", 3, 3);
  prepare();
  place(q, 4, {0, 0, 0.1f});
  place(r, 4, {0, 0, 0.2f});
  place(q, 2, {0, 1, 0});  // q's face lies nearer the corner's neighbour (0, 1)
  const int inner = addFace({{&p, 6}, {&p, 7}, {&p, 12}, {&p, 11}});
  g_selectedCageFaces = M_<int>{inner};
  EXPECT_FALSE(makeCagePentagon(*model)) << "no face on a grid corner";
  const int c = addFace({{&r, 0}, {&r, 1}, {&r, 2}, {&r, 3}});
  // The slot is filled before the next face is appended, so the starts taken below already count
  // any entry this adds.
  model->addPointToCageGroup(c, 2, r, 4);
  const int b = addFace({{&q, 0}, {&q, 1}, {&q, 2}, {&q, 3}});
  model->addPointToCageGroup(b, 1, q, 4);
  const int a = addFace({{&p, 0}, {&p, 1}, {&p, 6}, {&p, 5}});
  g_selectedCageFaces = M_<int>{c, b, a};  // the corner face is looked for from the last
  ASSERT_TRUE(makeCagePentagon(*model));
  ASSERT_EQ(faceCount(), 2);
  const int pentagon = model->cageRunEnd(inner);
  // The twelve corners of the three faces each turn up once: five stay corners, six go in pairs to
  // slots 0, 2 and 4, and the grid corner p0 goes to the centre. There it meets q4 and r4, which
  // were edge points before.
  EXPECT_EQ(corners(pentagon), (Entries{{&p, 6}, {&q, 3}, {&q, 0}, {&r, 0}, {&r, 1}}));
  EXPECT_EQ(slot(pentagon, 0), (Entries{{&p, 5}, {&q, 2}}));
  EXPECT_TRUE(slot(pentagon, 1).empty());
  EXPECT_EQ(slot(pentagon, 2), (Entries{{&q, 1}, {&r, 3}}));
  EXPECT_TRUE(slot(pentagon, 3).empty());
  EXPECT_EQ(slot(pentagon, 4), (Entries{{&r, 2}, {&p, 1}}));
  EXPECT_EQ(slot(pentagon, 5), (Entries{{&p, 0}, {&q, 4}, {&r, 4}}));
  EXPECT_EQ(model->cageTable.data[model->cageGroupStart(pentagon, 5)].run, 3);
}

TEST_F(CageFaceEdits, ThreeFacesRoundATriangularGapBecomeOneHexagon) {
  NurbsPatch& p = addPatch("p", 3, 3);
  NurbsPatch& q = addPatch("q", 3, 3);
  NurbsPatch& r = addPatch("r", 3, 3);
  prepare();
  const Vec3<float> t0{0, 0, 0}, t1{2, 0, 0}, t2{1, 2, 0};
  struct Side {
    NurbsPatch* patch;
    Vec3<float> from, to, outA, outB;
  };
  const Side sides[] = {{&p, t0, t1, {2, -2, 0}, {0, -2, 0}},
                        {&q, t1, t2, {3, 2, 0}, {3, 0, 0}},
                        {&r, t2, t0, {-1, 0, 0}, {-1, 2, 0}}};
  M_<int> faces;
  for (const Side& s : sides) {
    place(*s.patch, 0, s.from);
    place(*s.patch, 1, s.to);
    place(*s.patch, 2, s.outA);
    place(*s.patch, 3, s.outB);
    const int face = addFace({{s.patch, 0}, {s.patch, 1}, {s.patch, 2}, {s.patch, 3}});
    // Slot 0 is the edge from point 0 to point 1, the side that borders the gap.
    model->addPointToCageGroup(face, 0, *s.patch, 4);
    faces.append(face);
  }
  g_selectedCageFaces = faces;
  ASSERT_TRUE(makeCageRingFaces(*model));
  ASSERT_EQ(faceCount(), 1);
  EXPECT_EQ(corners(0), (Entries{{&p, 2}, {&p, 3}, {&r, 2}, {&r, 3}, {&q, 2}, {&q, 3}}));
  // Each pair lies on one corner of the gap: p0 and r1 on t0, r0 and q1 on t2, q0 and p1 on t1.
  // The even slots are the old faces' outer edges, which held nothing.
  const Entries pairs[] = {{{&p, 0}, {&r, 1}}, {{&r, 0}, {&q, 1}}, {{&q, 0}, {&p, 1}}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(slot(0, 2 * k).empty()) << k;
    EXPECT_EQ(slot(0, 2 * k + 1), pairs[k]) << k;
  }
  EXPECT_EQ(slot(0, 6), (Entries{{&p, 4}, {&q, 4}, {&r, 4}}));
  EXPECT_EQ(selectedControlPoints.count, 3);
  g_selectedCageFaces = M_<int>{0};
  EXPECT_FALSE(makeCageRingFaces(*model)) << "one face is no ring";
}

TEST_F(CageFaceEdits, OnlyFacesOfFiveOrMoreCornersAreFlattened) {
  NurbsPatch& p = addPatch("p", 3, 3);
  NurbsPatch& q = addPatch("q", 3, 3);
  prepare();
  addFace({{&q, 0}, {&q, 1}, {&q, 4}, {&q, 3}});
  place(q, 4, {1, 1, 1});
  const int pentagon = addFace({{&p, 0}, {&p, 1}, {&p, 2}, {&p, 5}, {&p, 3}});
  model->addPointToCageGroup(pentagon, 5, p, 4);
  const Vec3<float> places[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {0, 0, 0}, {0.8f, 0.8f, 0.2f}, {1, 2, 0}};
  for (int i : {0, 1, 2, 3, 4, 5}) place(p, i, places[i]);
  place(p, 3, {0, 1, 0});
  flattenCageFaces(*model);
  expectNear(q.designPoint.value[4u], {1, 1, 1});
  const Vec3<float> c = p.designPoint.value[4u];
  // The plane is spanned from the centre by corners 1 and 5, whose own products are zero in any
  // case; corners 0, 2 and 3 are the ones that show the face is flat.
  const Vec3<float> normal = cross(minus(p.designPoint.value[1u], c), minus(p.designPoint.value[5u], c));
  for (int index : {0, 1, 2, 5, 3}) {
    const Vec3<float> d = minus(p.designPoint.value[unsigned(index)], c);
    EXPECT_NEAR(normal.x * d.x + normal.y * d.y + normal.z * d.z, 0, 1e-4f) << index;
  }
  EXPECT_GT(std::fabs(p.designPoint.value[2u].z - 1), 0.01f) << "the raised corner moved";
  expectNear(model->cp.value[unsigned(p.cpIndex.value[2u])], p.point.value[2u]);
}

TEST_F(CageFaceEdits, EdgeSlotsShareTheModelPointOfTheFaceAcross) {
  NurbsPatch& p = addPatch("p", 3, 3);
  NurbsPatch& q = addPatch("q", 3, 3);
  prepare();
  // Points 0 and 2 of both patches now stand for the same model points, which makes the edge
  // between them common to both faces. It is slot 3 of one face, from 2 to 0, and slot 0 of the
  // other, from 0 to 2.
  q.cpIndex.value[0u] = p.cpIndex.value[0u];
  q.cpIndex.value[2u] = p.cpIndex.value[2u];
  const int own = addFace({{&p, 0}, {&p, 6}, {&p, 8}, {&p, 2}});
  model->addPointToCageGroup(own, 3, p, 1);
  const int across = addFace({{&q, 0}, {&q, 2}, {&q, 8}, {&q, 6}});
  model->addPointToCageGroup(across, 0, q, 1);
  shareCageEdgeGroupsAtPoint(*model, p, 0);
  EXPECT_EQ(p.cpIndex.value[1u], q.cpIndex.value[1u]);
  expectNear(p.point.value[1u], q.point.value[1u]);
}

TEST_F(CageFaceEdits, ReappliedPointsAreWhatTheModelHolds) {
  NurbsPatch& p = addPatch("p", 3, 3);
  prepare();
  // Only the model's copy is changed; the patch still has (1, 1, 0), and that value must win.
  model->cp.value[unsigned(p.cpIndex.value[4u])] = {9, 9, 9};
  reapplyPatchControlPoints(*model, &p, 1);
  expectNear(model->cp.value[unsigned(p.cpIndex.value[4u])], {1, 1, 0});
}

}  // namespace
