// Stitching the border faces of patches that meet into faces round their border joints.

#include "model/cage_stitching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "core/modified.h"
#include "core/node_type_registry.h"
#include "model/cage_block_searches.h"
#include "model/cage_table.h"
#include "model/patch_neighbours.h"
#include "tests/core/vector_checks.h"
#include "tests/model/cage_digest.h"
#include "tests/model/patch_model.h"

namespace {

using Point = std::pair<const NurbsPatch*, int>;

// A copy of one face out of the flat table, so that it outlives later changes to the table. Slot k
// belongs to the edge from corner k to the next corner, and an empty slot stays in the list as an
// empty vector, so a face of n corners has n + 1 slots and slots.back() is the centre.
struct FaceView {
  std::vector<Point> corners;
  std::vector<std::vector<Point>> slots;  // edge slots, then the centre
};

// Walks the groups in table order. The first entry's run gives the corner count n, then slots 0 to
// n are located through cageGroupStart, since a slot's width varies with the points it holds.
std::vector<FaceView> facesOf(Quiltex& model) {
  std::vector<FaceView> faces;
  M_<CtrlPolyPoint>& table = model.cageTable;
  forEachCageGroup(table, [&](int start) {
    FaceView face;
    const int n = table.data[start].run;
    for (int i = start; i < start + n; ++i) face.corners.push_back({table.data[i].patch, table.data[i].index});
    for (int k = 0; k <= n; ++k) {
      const int first = model.cageGroupStart(start, k);
      std::vector<Point> slot;
      // An empty slot is one entry whose run is 0, so the loop copies nothing for it. The max
      // keeps a negative run from being taken as a length.
      for (int i = first; i < first + std::max<int>(table.data[first].run, 0); ++i)
        slot.push_back({table.data[i].patch, table.data[i].index});
      face.slots.push_back(slot);
    }
    faces.push_back(face);
  });
  return faces;
}

// Compares patch and index, not the model point, so two twins sharing one model point count as
// different points here.
bool holds(const std::vector<Point>& points, Point p) {
  return std::find(points.begin(), points.end(), p) != points.end();
}

// The stitch works through globals, so the fixture clears the face selection before and after each
// test and puts the change counter and the changed flag back on the way out. The test bodies use
// the helpers below to build patches whose borders meet through shared model point indices.
class CageStitching : public ::testing::Test, public PatchModel {
 protected:
  CageStitching() {
    // The fixture is built anew for each test, while the type registry lasts for the whole
    // process, so the types are registered when none are there yet.
    if (builtInTypeCount == 0) registerNodeTypes();
    g_selectedCageFaces.resize(0);
  }
  ~CageStitching() override {
    g_selectedCageFaces.resize(0);
    g_changeCount = savedChangeCount;
    g_changedSinceSnapshot = false;
  }

 public:
  // Two u x v patches side by side: b's column 0 is a's last column (the same model points).
  void sideBySide(int u, int v) {
    a = &addPatch("a", u, v);
    b = &addPatch("b", u, v, nullptr);
    // Moves b by u - 1 so that its column 0 lies on a's last column: for u = 5 both are at x = 4.
    // The weighted points are then derived again from the moved design points.
    for (int i = 0; i < u * v; ++i) b->designPoint.value[unsigned(i)].x += float(u - 1);
    b->weightPoints();
    prepare();
    // Joins the border row by row: for u = 5, b's point 5 takes the model point of a's point 9.
    // This comes before the table is laid, so the faces are laid for patches that already meet.
    for (int r = 0; r < v; ++r) b->cpIndex.value[unsigned(r * u)] = a->cpIndex.value[unsigned(r * u + u - 1)];
    a->inCage = b->inCage = true;
    model->rebuildCageVertexTable();
  }
  // One u x v patch whose first and last rows are each one point (poles), its seam closed by shared
  // indices where asked.
  void poles(int u, int v, bool closedSeam) {
    NurbsPatch& p = addPatch("p", u, v);
    prepare();
    // Index of the first point of the last row, 28 for a 7 x 5 patch. Both pole rows take the
    // model point and the position of their column 0.
    const int last = (v - 1) * u;
    for (int c = 1; c < u; ++c) {
      p.cpIndex.value[unsigned(c)] = p.cpIndex.value[0u];
      p.designPoint.value[unsigned(c)] = p.designPoint.value[0u];
      p.cpIndex.value[unsigned(last + c)] = p.cpIndex.value[unsigned(last)];
      p.designPoint.value[unsigned(last + c)] = p.designPoint.value[unsigned(last)];
    }
    // The first and last rows are left out because each is one model point already. In a 9 x 7
    // patch, row 1 gives point 17 the model point of point 9.
    if (closedSeam)
      for (int r = 1; r < v - 1; ++r) p.cpIndex.value[unsigned(r * u + u - 1)] = p.cpIndex.value[unsigned(r * u)];
    p.weightPoints();
    p.inCage = true;
    model->rebuildCageVertexTable();
  }
  // Point index of a row and column, taken from a's width, so sideBySide() must have run. It
  // serves b too, as both patches have the same size: at(2, 4) is 14 for u = 5.
  int at(int row, int column) const { return row * wholeCount(a->dim.value.x) + column; }

  NurbsPatch* a = nullptr;
  NurbsPatch* b = nullptr;
  // Read when the fixture is constructed, before a test can change the counter, and written back
  // by the destructor.
  int savedChangeCount = g_changeCount;
  // Set by the nested traces of the trace test, whose own counts are local to the step callback.
  // It has to be cleared before every walk.
  bool reachedOnTheWay = false;
};

TEST_F(CageStitching, TwoPatchesSharingABorderGetAFourCorneredFaceRoundEachInnerJoint) {
  sideBySide(5, 7);
  // Stitching happens inside the regeneration here, with no direct call to the stitch. The
  // selection it works through must be empty again afterwards.
  model->regeneratePatches();
  EXPECT_EQ(g_selectedCageFaces.count, 0);
  const std::vector<FaceView> faces = facesOf(*model);
  // The joints looked at lie on border rows 2 and 4. The face round a joint has its corners one
  // row up and down and one column in from the border, which is column 3 of a and column 1 of b.
  for (int row : {2, 4}) {
    const auto joint = std::find_if(faces.begin(), faces.end(), [&](const FaceView& f) {
      return holds(f.slots.back(), {a, at(row, 4)});
    });
    ASSERT_NE(joint, faces.end()) << "row " << row;
    EXPECT_TRUE(holds(joint->slots.back(), {b, at(row, 0)}));
    // Compared as a set, because neither the starting corner nor the direction round the face
    // matters here.
    const std::set<Point> corners(joint->corners.begin(), joint->corners.end());
    EXPECT_EQ(corners, (std::set<Point>{{a, at(row - 1, 3)}, {a, at(row + 1, 3)}, {b, at(row - 1, 1)},
                                         {b, at(row + 1, 1)}}));
    // The edge slots across the border hold each border point with its twin.
    int pairs = 0;
    // Counts the edge slots holding both twins of the border point one row up. Exactly one may do
    // so: zero would mean the edges were not joined, two that the pair was listed twice.
    for (size_t k = 0; k < 4; ++k) pairs += holds(joint->slots[k], {a, at(row - 1, 4)}) &&
                                            holds(joint->slots[k], {b, at(row - 1, 0)});
    EXPECT_EQ(pairs, 1);
  }
  // A moved corner takes the joint to the new centroid (the twin shares the model point).
  const int moved = at(3, 1);
  // Point 16 of b is a corner of the face round the row 2 joint. The patch's point and the model
  // point are both written so that they agree. The corners are then (3, 1, 0), (3, 3, 0), (5, 1,
  // 0) and (5, 3, 4), with centroid (4, 2, 1).
  b->point.value[unsigned(moved)] = {5, 3, 4};
  model->cp.value[unsigned(b->cpIndex.value[unsigned(moved)])] = {5, 3, 4};
  model->rebuildPatches();
  expectNear(a->designPoint.value[unsigned(at(2, 4))], {4, 2, 1});
  expectNear(b->designPoint.value[unsigned(at(2, 0))], {4, 2, 1});
  // The patch across the border is found through the stitched cage.
  NurbsPatch* twin = nullptr;
  // Starts at an index no point has, so the check below passes only if the search writes its
  // result: a's point 19 must lead to b's point 15.
  int twinIndex = -1;
  ASSERT_TRUE(findTwinInOtherPatch(*model, a, at(3, 4), twin, twinIndex));
  EXPECT_EQ(twin, b);
  EXPECT_EQ(twinIndex, at(3, 0));
  EXPECT_TRUE(isNeighbourAcrossEdge(*model, *a, PatchEdge::uMax, {1, 0.5f}, b));
}

TEST_F(CageStitching, NothingChangesWithoutAutoStitchOrWithOneFace) {
  sideBySide(5, 5);
  // A copy to compare counts with. Each 5 x 5 patch lays the 12 border cells of its 16, which
  // gives the 24 faces expected below.
  const M_<CtrlPolyPoint> laid = model->cageTable;
  model->autoStitch.value = false;
  model->regeneratePatches();
  EXPECT_EQ(model->cageTable.count, laid.count);
  EXPECT_EQ(facesOf(*model).size(), 24u);
  // A lone selected face has no partner to merge with, so the table, the selection and the changed
  // flag must all stay as they are.
  g_selectedCageFaces = M_<int>{0};
  stitchSelectedCageRuns(*model);
  EXPECT_EQ(model->cageTable.count, laid.count);
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{0}));
  EXPECT_FALSE(g_changedSinceSnapshot);
  // A face naming a point its patch lacks stops the stitch, which leaves the table as it was.
  const int hostile = model->cageTable.count;
  for (int corner : {200, 201, 206, 205}) model->cageTable.append(CtrlPolyPoint{a, uint16_t(corner), 4});
  for (int k = 0; k < 5; ++k) model->cageTable.append(CtrlPolyPoint{});
  const int withHostile = model->cageTable.count;
  // Face 0 is selected along with the bad one because a single selected face would change nothing,
  // as shown above.
  g_selectedCageFaces = M_<int>{0, hostile};
  EXPECT_ANY_THROW(stitchSelectedCageRuns(*model));
  EXPECT_EQ(model->cageTable.count, withHostile);
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{0, hostile}));
  // So does the stitch of faces gathered by a walk of the whole table, and of a patch's faces.
  const M_<CtrlPolyPoint> before = model->cageTable;
  // The bad face names patch a, so it is gathered by the whole-table walk as well as by the
  // selection of a's faces. Both must fail before any entry is written, which the loop checks
  // entry by entry.
  EXPECT_ANY_THROW(stitchWholeCage(*model));
  EXPECT_ANY_THROW(addCageRunsForPatches(*model, a, 1));
  ASSERT_EQ(model->cageTable.count, before.count);
  for (int i = 0; i < before.count; ++i) {
    const CtrlPolyPoint& kept = model->cageTable.data[i];
    EXPECT_TRUE(kept.patch == before.data[i].patch && kept.index == before.data[i].index &&
                kept.run == before.data[i].run)
        << "entry " << i;
  }
}

// Each fixture stitched twice from freshly laid border faces gives the same walkable table, and the
// table comes back whole from its stored form.
TEST_F(CageStitching, StitchedTablesAreWellFormedRepeatableAndStoredWhole) {
  struct Case {
    const char* name;
    std::function<void(CageStitching&)> make;
  };
  const Case cases[] = {
      {"two patches, one border", [](CageStitching& t) { t.sideBySide(7, 5); }},
      {"closed seam",
       [](CageStitching& t) {
         // The patch is flagged as closed in u, and column 6 also shares the model points of
         // column 0 in all five rows.
         NurbsPatch& p = t.addPatch("p", 7, 5);
         p.uJoinEnds.value = true;
         t.prepare();
         for (int r = 0; r < 5; ++r) p.cpIndex.value[unsigned(r * 7 + 6)] = p.cpIndex.value[unsigned(r * 7)];
         p.inCage = true;
         t.model->rebuildCageVertexTable();
       }},
      {"poles", [](CageStitching& t) { t.poles(7, 5, false); }},
  };
  for (const Case& c : cases) {
    // The make functions add patches to the current model, so each case begins with a new one.
    model = new Quiltex();
    c.make(*this);
    const int laid = int(facesOf(*model).size());
    stitchWholeCage(*model);
    const std::vector<FaceView> once = facesOf(*model);
    // Merging can lower the number of faces or leave it, but not raise it.
    EXPECT_LE(int(once.size()), laid) << c.name;
    for (const FaceView& face : once) {
      EXPECT_EQ(face.slots.size(), face.corners.size() + 1) << c.name;
      for (const Point& corner : face.corners) EXPECT_NE(corner.first, nullptr) << c.name;
    }
    const M_<CtrlPolyPoint> stitched = model->cageTable;
    // Lays the border faces afresh, so the second stitch starts from the same input as the first
    // and not from the stitched table.
    model->rebuildCageVertexTable();
    stitchWholeCage(*model);
    EXPECT_EQ(model->cageTable.count, stitched.count) << c.name;
    model->writeCageTable();
    M_<NurbsPatch*> pointPatches;
    model->buildPointPatchTable(pointPatches);
    // Emptied so that the entries compared below can only come from the stored form. The point to
    // patch table is built first, as reading needs it to turn stored numbers back into patch and
    // index.
    model->cageTable.resize(0);
    model->readCageTable(pointPatches);
    ASSERT_EQ(model->cageTable.count, stitched.count) << c.name;
    for (int i = 0; i < stitched.count; ++i) {
      const CtrlPolyPoint& read = model->cageTable.data[i];
      const CtrlPolyPoint& kept = stitched.data[i];
      EXPECT_EQ(read.run, kept.run) << c.name << " entry " << i;
      // An entry with run 0 marks an empty slot and stands for no point, so its patch and index
      // are not compared.
      if (kept.run != 0) {
        EXPECT_TRUE(read.patch == kept.patch && read.index == kept.index) << c.name << " entry " << i;
      }
    }
  }
}

// A faster stitch must leave every fixture's table exactly as it was, also where an already stitched
// table is stitched again and where only some patches' faces are selected.
TEST_F(CageStitching, StitchedTablesStayExactlyAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void(CageStitching&)> make;
    uint64_t digest;
  };
  const auto ring = [](CageStitching& t) {
    const int u = 5, v = 7;
    std::vector<NurbsPatch*> row;
    for (const char* name : {"a", "b", "c"}) {
      row.push_back(&t.addPatch(name, u, v));
      // The patch is already in the list here, so size() - 1 is its position: the three are moved
      // by 0, 4 and 8.
      for (Vec3<float>& p : row.back()->designPoint.value) p.x += float((row.size() - 1) * (u - 1));
      row.back()->weightPoints();
    }
    t.prepare();
    // The modulo joins c's last column to a's first. Those columns lie at x = 12 and x = 0, so the
    // ring closes through the indices and not through positions.
    for (size_t i = 0; i < 3; ++i)
      for (int r = 0; r < v; ++r)
        row[(i + 1) % 3]->cpIndex.value[unsigned(r * u)] = row[i]->cpIndex.value[unsigned(r * u + u - 1)];
    for (NurbsPatch* p : row) p->inCage = true;
    t.model->rebuildCageVertexTable();
  };
  const Case cases[] = {
      {"two patches, one border", [](CageStitching& t) { t.sideBySide(7, 5); }, 1661598882885472579ull},
      {"three patches in a ring", ring, 11377273518933517791ull},
      {"poles and a closed seam", [](CageStitching& t) { t.poles(9, 7, true); }, 7512037149149317301ull},
  };
  for (const Case& c : cases) {
    model = new Quiltex();
    c.make(*this);
    stitchWholeCage(*model);
    EXPECT_EQ(cageDigest(*model, false), c.digest) << c.name;
    // Stitching an already stitched table must find nothing more to merge and leave the same
    // digest.
    stitchWholeCage(*model);
    EXPECT_EQ(cageDigest(*model, false), c.digest) << c.name << ": stitched again, nothing more merges";
  }
  model = new Quiltex();
  sideBySide(5, 7);
  // The count of 1 starting at b selects b's faces alone, so this digest differs in kind from the
  // whole-cage ones above.
  addCageRunsForPatches(*model, b, 1);
  EXPECT_EQ(cageDigest(*model, false), 913660581714190019ull) << "b's faces alone";
}

TEST_F(CageStitching, AddedPatchesStitchOnlyTheirOwnFaces) {
  sideBySide(5, 5);
  const size_t laid = facesOf(*model).size();
  addCageRunsForPatches(*model, b, 0);
  EXPECT_EQ(facesOf(*model).size(), laid) << "no patches: nothing selected, nothing stitched";
  const auto acrossTheBorder = [&](const FaceView& f) {
    return holds(f.slots.back(), {a, at(2, 4)}) && holds(f.slots.back(), {b, at(2, 0)});
  };
  // With b alone selected, its own faces still merge among themselves, so the count falls, but no
  // face may reach over the border into a.
  addCageRunsForPatches(*model, b, 1);
  std::vector<FaceView> faces = facesOf(*model);
  EXPECT_LT(faces.size(), laid);
  EXPECT_TRUE(g_changedSinceSnapshot);
  EXPECT_TRUE(std::none_of(faces.begin(), faces.end(), acrossTheBorder)) << "a's faces were not selected";
  model->rebuildCageVertexTable();
  // A count of 2 starting at a takes in b, which was added next. With both sides selected, the
  // face round the joint of a's point 14 and b's point 10 can form.
  addCageRunsForPatches(*model, a, 2);
  faces = facesOf(*model);
  EXPECT_TRUE(std::any_of(faces.begin(), faces.end(), acrossTheBorder));
}

// Walks along the stitched cage: a line along row 1 crossing from patch to patch.
TEST_F(CageStitching, ATraceCrossesPatchesAlongTheCageAndStopsWhereItPassedBefore) {
  const int u = 5, v = 5;
  std::vector<NurbsPatch*> row;
  for (const char* name : {"a", "b", "c"}) {
    row.push_back(&addPatch(name, u, v));
    for (Vec3<float>& p : row.back()->designPoint.value) p.x += float((row.size() - 1) * (u - 1));
    row.back()->weightPoints();
  }
  prepare();
  const auto share = [&](NurbsPatch* left, NurbsPatch* right) {
    for (int r = 0; r < v; ++r) right->cpIndex.value[unsigned(r * u)] = left->cpIndex.value[unsigned(r * u + u - 1)];
  };
  share(row[0], row[1]);
  share(row[1], row[2]);
  // Has to run again whenever more borders are shared, since a table laid earlier knows nothing of
  // the new joins.
  const auto laidAndStitched = [&] {
    for (NurbsPatch* p : row) p->inCage = true;
    model->rebuildCageVertexTable();
    stitchWholeCage(*model);
  };
  laidAndStitched();
  // The line goes on along the row to the patch's far border.
  const auto walk = [&](NurbsPatch* from, int i, int start, NurbsPatch* target, int targetIndex, CageEdgeTrace& trace) {
    // Called when the trace arrives at point j of patch q. It crosses the patch to the other end
    // of the row and traces on from there: arriving at point 5 with u = 5 continues from point 9,
    // entered from corner 8. The target is captured by value because the callback stays in the
    // caller's trace after walk() has returned and its parameters are gone.
    trace.step = [&, target, targetIndex](CageEdgeTrace& t, NurbsPatch* q, int j, int, bool alongRow) {
      if (!alongRow) return;
      const int r = j / u;
      const bool atStart = j % u == 0;
      int again = 0;
      traceCageEdgeTo(*model, q, atStart ? r * u + u - 1 : r * u, atStart ? r * u + u - 2 : r * u + 1, target,
                      targetIndex, again, t);
      // The nested count is local to this call, so a hit further along the line is handed back
      // through the fixture's flag.
      if (again) reachedOnTheWay = true;
    };
    int reached = 0;
    traceCageEdgeTo(*model, from, i, start, target, targetIndex, reached, trace);
    return reached == 1 || reachedOnTheWay;
  };
  struct Case {
    const char* name;
    int start;          // the corner the edge is entered from
    NurbsPatch* target;
    int targetIndex;
    bool reached;
  };
  // Every walk leaves from point 9, on a's border in row 1. Corner 8 lies before it and corner 6
  // of the next patch beyond it. Point 11 is in row 2, off the line, and point 7 is no corner of
  // that edge.
  const Case cases[] = {
      {"the next patch", u + 3, row[1], u + 1, true},
      {"across three patches", u + 3, row[2], u + 1, true},
      {"a point no edge leads to", u + 3, row[2], 2 * u + 1, false},
      {"a start that is no corner of the edge", u + 2, row[1], u + 1, false},
  };
  for (const Case& c : cases) {
    reachedOnTheWay = false;
    // A new trace for each case, because the crossings it has passed pile up in it and would stop
    // a later walk.
    CageEdgeTrace trace;
    EXPECT_EQ(walk(row[0], u + 4, c.start, c.target, c.targetIndex, trace), c.reached) << c.name;
  }
  // Closed into a ring, a walk to a point it never reaches comes round to its start and stops.
  share(row[2], row[0]);
  laidAndStitched();
  reachedOnTheWay = false;
  CageEdgeTrace trace;
  EXPECT_FALSE(walk(row[0], u + 4, u + 3, row[2], 2 * u + 1, trace));
  // The crossings are a to b, b to c and c to a. Arriving at the first one again ends the walk,
  // without which it would go round for ever.
  EXPECT_EQ(trace.passed.size(), 3u) << "one crossing on each patch, then back at the first";
}

}  // namespace
