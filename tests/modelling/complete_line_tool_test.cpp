// The complete line tool's apply: cuts and inserts along chains of Insert records on fixture models,
// each followed by the model's sanity (lists of the size dim says, every cpIndex inside cp, a valid
// cage table) and a write and read back that rebuilds the same surfaces.

#include "modelling/complete_line_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/cage_block_searches.h"
#include "nurbs/patch_index_terms.h"
#include "modelling/mesh_tool_options.h"
#include "tests/model/insert_record.h"
#include "tests/modelling/patch_scene.h"

namespace {

int uOf(const NurbsPatch& patch) {
  return int(patch.dim.value.x);
}

int vOf(const NurbsPatch& patch) {
  return int(patch.dim.value.y);
}

class CompleteLineToolTest : public PatchSceneTest {
 protected:
  ~CompleteLineToolTest() override {
    cutInsertTool = CompleteLineState{};
    cutCompleteOptions().unstitch.value = false;
    cutCompleteOptions().continueCut.value = false;
  }

  // Arms the tool on a chain and presses Done with the chain's first patch selected.
  void apply(bool cut, std::initializer_list<Insert> chain) {
    cutInsertTool.cutMode = cut;
    cutInsertTool.mode = 4;
    for (const Insert& r : chain) cutInsertTool.pending.append(r);
    select(*cutInsertTool.pending[0].patch);
    completeRowColumnCutInsert();
  }

  NurbsPatch* patchNamed(const char* name) {
    for (NurbsPatch* patch : model->patches)
      if (patch->name == name) return patch;
    return nullptr;
  }

  // The model holds together, and written and read back it rebuilds the same surfaces.
  void expectSound() {
    model->linkMirrorPartners();
    for (NurbsPatch* patch : model->patches) {
      const int n = uOf(*patch) * vOf(*patch);
      EXPECT_EQ(patch->point.value.count, n) << patch->name.text();
      EXPECT_EQ(patch->designPoint.value.count, n) << patch->name.text();
      EXPECT_EQ(patch->weight.value.count, n) << patch->name.text();
      ASSERT_EQ(patch->cpIndex.value.count, n) << patch->name.text();
      for (int i : patch->cpIndex.value) {
        EXPECT_GE(i, 0);
        EXPECT_LT(i, model->cp.value.count);
      }
    }
    EXPECT_FALSE(cageTableHasInvalidPoint(*model));
    expectSameSurfacesReadBack();
  }

  // Centres the patch's design points on x = 0 and marks it its own mirror image.
  static void makeSelfMirrored(NurbsPatch& patch) {
    const float shift = float(uOf(patch) - 1) / 2;
    for (Vec3<float>& p : patch.designPoint.value) p.x -= shift;
    patch.weightPoints();
    patch.mirror.value = true;
  }
};

TEST_F(CompleteLineToolTest, DoneWithoutAChainOrWithoutASelectedPatchChangesNothing) {
  NurbsPatch& patch = addPatch("p", 5, 5);
  open();
  cutInsertTool.mode = 4;
  completeRowColumnCutInsert();
  EXPECT_EQ(model->build.value.count, 1);
  cutInsertTool.cutMode = true;
  cutInsertTool.pending.append(record(&patch, 1, true, 0, 4));
  select(*model);
  completeRowColumnCutInsert();
  EXPECT_EQ(model->build.value.count, 1) << "the selected row is no patch";
  EXPECT_EQ(cutInsertTool.pending.count, 1);
}

// Cuts of the fixture cases: how many pieces, their column counts, names and twins.
TEST_F(CompleteLineToolTest, ACutSplitsEachPatchAtTheJointNextToTheLine) {
  struct Case {
    const char* what;
    int columns;
    bool selfMirrored;
    int line;
    int pieces;
    std::vector<int> pieceColumns;  // in build-list order
  };
  const Case cases[] = {
      {"plain", 5, false, 1, 2, {3, 3}},
      {"line 0 is a patch edge", 5, false, 0, 1, {5}},
      {"the last tangent line is an edge", 5, false, 3, 1, {5}},
      {"self-mirrored off centre", 9, true, 1, 3, {3, 5, 3}},
      {"self-mirrored at the centre", 9, true, 3, 2, {5, 5}},
  };
  for (const Case& c : cases) {
    model = new Quiltex();
    NurbsPatch& patch = addPatch("p", c.columns, 3);
    if (c.selfMirrored) makeSelfMirrored(patch);
    open();
    apply(true, {record(&patch, c.line, true, 0, 2)});
    model->linkMirrorPartners();
    ASSERT_EQ(model->patches.count, c.pieces) << c.what;
    for (int i = 0; i < c.pieces; ++i) EXPECT_EQ(uOf(*model->patches.data[i]), c.pieceColumns[size_t(i)]) << c.what;
    if (c.selfMirrored) {
      NurbsPatch* right = patchNamed("r_side");
      NurbsPatch* left = patchNamed("l_side");
      ASSERT_TRUE(right && left) << c.what;
      EXPECT_EQ(right->mirrorPartner, left) << c.what;
      EXPECT_TRUE(left->insideOut.value) << c.what;
    }
    expectSound();
  }
}

TEST_F(CompleteLineToolTest, ATwinPairIsCutOnBothSidesAndTheNewPiecesAreTwins) {
  NurbsPatch& right = addPatch("r_arm", 5, 5);
  NurbsPatch& left = addPatch("l_arm", 5, 5);
  right.mirror.value = left.mirror.value = true;
  open();
  model->linkMirrorPartners();
  ASSERT_EQ(right.mirrorPartner, &left);
  apply(true, {record(&right, 1, false, 0, 4)});
  model->linkMirrorPartners();
  ASSERT_EQ(model->patches.count, 4);
  NurbsPatch* side = patchNamed("r_side");
  ASSERT_NE(side, nullptr);
  ASSERT_NE(side->mirrorPartner, nullptr);
  EXPECT_TRUE(side->mirrorPartner->name == "l_side");
  EXPECT_EQ(vOf(*side), 3);
  expectSound();
}

TEST_F(CompleteLineToolTest, RecordsAfterACutFollowThePiecesTheirLinesLieIn) {
  NurbsPatch& patch = addPatch("p", 9, 5);
  open();
  Ptr<NurbsPatch> keep(&patch);
  M_<Insert> list;
  list.append(record(&patch, 5, true, 0, 4));
  list.append(record(&patch, 1, true, 0, 4));
  list.append(record(&patch, 0, false, 0, 8));  // along the first row, across both cuts
  M_<MirrorPatch> touched;
  cutAlongInserts(list, *model, touched);
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 3);
  // Cut at column 6, then the second record at column 2 of the rest.
  ASSERT_EQ(list.count, 5);
  EXPECT_EQ(list[0].patch, model->patches.data[1]) << "columns 2..6";
  EXPECT_EQ(list[0].line, 3);
  EXPECT_EQ(list[1].patch, model->patches.data[2]) << "columns 0..2";
  EXPECT_EQ(list[1].line, 1);
  int rowPieces = 0;
  for (const Insert& r : list)
    if (!r.alongColumn) {
      ++rowPieces;
      EXPECT_LE(r.to, uOf(*r.patch) - 1);
    }
  EXPECT_EQ(rowPieces, 3) << "the row record covers every piece";
  expectSound();
}

TEST_F(CompleteLineToolTest, UnstitchGivesTheCutSideNewPointsAtTheOldPositions) {
  NurbsPatch& patch = addPatch("p", 5, 3, [](int c, int r) { return float(c + r) * 0.1f; });
  open();
  cutCompleteOptions().unstitch.value = true;
  apply(true, {record(&patch, 1, true, 0, 2)});
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 2);
  NurbsPatch& piece = *model->patches.data[1];
  ASSERT_EQ(uOf(piece), 3);
  for (int r = 0; r < 3; ++r) {
    const int mine = piece.cpIndex.value[unsigned(r * 3 + 2)];
    const int theirs = patch.cpIndex.value[unsigned(r * 3)];
    EXPECT_NE(mine, theirs) << r;
    const Vec3<float> a = model->cp.value[unsigned(mine)], b = model->cp.value[unsigned(theirs)];
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.z, b.z);
  }
  expectSound();
}

// A chain of two records over twin pairs, unstitched: where the second record's walk starts it is
// welded to the first record's last detached point, and so is its mirror image to the first twin's.
// Any two points sharing a control point have mirror images sharing one.
TEST_F(CompleteLineToolTest, UnstitchWeldsTheChainOnBothMirrorSides) {
  NurbsPatch& top = addPatch("r_top", 5, 3);
  NurbsPatch& bottom = addPatch("r_bottom", 5, 3);
  NurbsPatch& topTwin = addPatch("l_top", 5, 3);
  NurbsPatch& bottomTwin = addPatch("l_bottom", 5, 3);
  for (NurbsPatch* each : {&top, &bottom, &topTwin, &bottomTwin}) each->mirror.value = true;
  open();
  model->linkMirrorPartners();
  ASSERT_EQ(top.mirrorPartner, &topTwin);
  ASSERT_EQ(bottom.mirrorPartner, &bottomTwin);
  cutCompleteOptions().unstitch.value = true;
  cutCompleteOptions().continueCut.value = true;
  Insert first = record(&top, 1, true, 0, 2);
  first.joinsNext = true;
  apply(true, {first, record(&bottom, 1, true, 0, 2)});
  model->linkMirrorPartners();
  ASSERT_EQ(model->patches.count, 8);
  int welds = 0;
  for (NurbsPatch* a : model->patches)
    for (NurbsPatch* b : model->patches) {
      if (a == b || !a->mirrorPartner || !b->mirrorPartner) continue;
      for (int i = 0; i < a->cpIndex.value.count; ++i)
        for (int j = 0; j < b->cpIndex.value.count; ++j) {
          if (a->cpIndex.value[unsigned(i)] != b->cpIndex.value[unsigned(j)]) continue;
          ++welds;
          EXPECT_EQ(a->mirrorPartner->cpIndex.value[unsigned(i)], b->mirrorPartner->cpIndex.value[unsigned(j)])
              << a->name.text() << " " << i << " shares with " << b->name.text() << " " << j;
        }
    }
  EXPECT_GT(welds, 0) << "the chain's joint is one point";
  expectSound();
}

// A closed loop of three records over twin pairs, cut at column 2 of each: the walks detach column 2
// of the left pieces. Each record after the first starts on the point the one before detached last,
// and the last ends on the loop's start; a record's extras (another patch's points tied to where it
// turned) follow the point it is welded to; an end point that the cut left on the far piece keeps its
// point; and every weld holds on the mirror side too.
TEST_F(CompleteLineToolTest, UnstitchClosesALoopAndWeldsThePointsMeetingItsJoints) {
  std::vector<NurbsPatch*> right, left;
  for (int k = 0; k < 3; ++k) {
    const float z = float(k + 1);
    const std::string name = "_" + std::to_string(k);
    right.push_back(&addPatch(("r" + name).c_str(), 5, 3, [z](int, int) { return z; }));
    left.push_back(&addPatch(("l" + name).c_str(), 5, 3, [z](int, int) { return z; }));
  }
  NurbsPatch& other = addPatch("r_other", 3, 3, [](int, int) { return 9.0f; });
  NurbsPatch& otherTwin = addPatch("l_other", 3, 3, [](int, int) { return 9.0f; });
  for (NurbsPatch* each : right) each->mirror.value = true;
  for (NurbsPatch* each : left) each->mirror.value = true;
  other.mirror.value = otherTwin.mirror.value = true;
  open();
  model->linkMirrorPartners();
  ASSERT_EQ(other.mirrorPartner, &otherTwin);
  cutCompleteOptions().unstitch.value = true;
  cutCompleteOptions().continueCut.value = true;
  cutInsertTool.closedLoop = true;
  Insert records[3];
  for (int k = 0; k < 3; ++k) {
    records[k] = record(right[size_t(k)], 1, true, 0, 2);
    records[k].joinsNext = true;
    records[k].endPatch = right[size_t((k + 1) % 3)];
    records[k].endColumn = 2;
  }
  records[1].extras.append(Extra{&other, 0, 0});
  records[2].extras.append(Extra{&other, 2, 2});
  const int farPointBefore = right[1]->cpIndex.value[2u];
  apply(true, {records[0], records[1], records[2]});
  model->linkMirrorPartners();
  auto leftPiece = [&](float z) -> NurbsPatch* {
    for (NurbsPatch* patch : model->patches)
      if (patch->name.text()[0] == 'r' && uOf(*patch) == 3 && patch->designPoint.value[0u].z == z &&
          patch->designPoint.value[0u].x == 0)
        return patch;
    return nullptr;
  };
  NurbsPatch* a = leftPiece(1);
  NurbsPatch* b = leftPiece(2);
  NurbsPatch* c = leftPiece(3);
  ASSERT_TRUE(a && b && c && a->mirrorPartner && b->mirrorPartner && c->mirrorPartner);
  struct Weld {
    const char* what;
    NurbsPatch* patch;
    int index;
    NurbsPatch* with;
    int withIndex;
  };
  const Weld welds[] = {
      {"the second record starts on the first one's end", b, 2, a, 8},
      {"the third record starts on the second one's end", c, 2, b, 8},
      {"the loop's end is its start", c, 8, a, 2},
      {"the second record's extra, at its start", &other, 0, a, 8},
      {"the last record's extra, at the loop's start", &other, 8, a, 2},
  };
  for (const Weld& w : welds) {
    EXPECT_EQ(w.patch->cpIndex.value[unsigned(w.index)], w.with->cpIndex.value[unsigned(w.withIndex)])
        << w.what;
    EXPECT_EQ(w.patch->mirrorPartner->cpIndex.value[unsigned(w.index)],
              w.with->mirrorPartner->cpIndex.value[unsigned(w.withIndex)])
        << w.what << ", mirror side";
  }
  EXPECT_NE(a->cpIndex.value[2u], a->cpIndex.value[8u]) << "the loop's start and its first joint stay apart";
  EXPECT_EQ(right[1]->cpIndex.value[0u], farPointBefore) << "the far piece keeps its seam point";
  EXPECT_NE(right[1]->cpIndex.value[0u], b->cpIndex.value[2u]);
  expectSound();
}

TEST_F(CompleteLineToolTest, ACutWithoutContinueCutsOnlyThePickedRecordsPatch) {
  NurbsPatch& a = addPatch("a", 5, 5);
  NurbsPatch& b = addPatch("b", 5, 5);
  NurbsPatch& c = addPatch("c", 5, 5);
  open();
  Insert picked = record(&b, 1, true, 0, 4);
  picked.anchor = true;
  apply(true, {record(&a, 1, true, 0, 4), picked, record(&c, 1, true, 0, 4)});
  model->rebuildBuildLists();
  EXPECT_EQ(model->patches.count, 4);
  EXPECT_EQ(uOf(a), 5);
  EXPECT_EQ(uOf(b), 3);
  EXPECT_EQ(uOf(c), 5);
  EXPECT_EQ(cutInsertTool.pending.count, 0);
  EXPECT_EQ(cutInsertTool.mode, 0);
}

TEST_F(CompleteLineToolTest, DoneSkipsRecordsWhosePatchLeftTheModel) {
  NurbsPatch& kept = addPatch("kept", 5, 5);
  open();
  Ptr<NurbsPatch> gone = new NurbsPatch();
  gone->dim.value = {5, 5};
  cutCompleteOptions().continueCut.value = true;
  Insert stale = record(gone.get(), 1, true, 0, 4);
  stale.endPatch = gone.get();
  Insert live = record(&kept, 1, true, 0, 4);
  live.endPatch = gone.get();
  apply(true, {live, stale});
  model->rebuildBuildLists();
  EXPECT_EQ(model->patches.count, 2);
  EXPECT_EQ(uOf(kept), 3);
  expectSound();
}

// A lone record: two new columns after line 2, the new joint points of the first and last rows in
// the middle of their neighbours, the knots those of the new count; later records keep their lines.
TEST_F(CompleteLineToolTest, ALoneInsertAddsTwoLinesAndLaterRecordsMoveUp) {
  NurbsPatch& patch = addPatch("p", 7, 5, [](int c, int r) { return float(c * c + r) * 0.1f; });
  open();
  M_<Insert> list;
  list.append(record(&patch, 2, true, 0, 4));
  list.append(record(&patch, 4, true, 0, 4));
  list.append(record(&patch, 1, false, 0, 6));
  insertControlLinePair(list[0], list);
  EXPECT_EQ(uOf(patch), 9);
  EXPECT_EQ(list[1].line, 6) << "a later column line above the insert";
  EXPECT_EQ(list[2].to, 8) << "a row record's range grows";
  M_<float> knots;
  makeQuadraticBezierSplineKnots(knots, 9);
  EXPECT_EQ(patch.uKnot.value, knots);
  const M_<Vec3<float>>& d = patch.designPoint.value;
  for (int row : {0, 4}) {
    const int at = row * 9;
    EXPECT_NEAR(d[unsigned(at + 4)].x, (d[unsigned(at + 3)].x + d[unsigned(at + 5)].x) / 2, 1e-5f) << row;
    EXPECT_NEAR(d[unsigned(at + 4)].z, (d[unsigned(at + 3)].z + d[unsigned(at + 5)].z) / 2, 1e-5f) << row;
  }
  EXPECT_NEAR(d[3u].x, 2.25f, 1e-5f) << "the new tangent point a quarter of the way";
  model->gatherControlPoints();
  expectSound();
}

TEST_F(CompleteLineToolTest, AnInsertOnTheRightHalfOfASelfMirroredPatchGoesInOnTheLeftAndIsMirrored) {
  NurbsPatch& patch = addPatch("p", 7, 3);
  makeSelfMirrored(patch);
  open();
  apply(false, {record(&patch, 5, true, 0, 2)});
  ASSERT_EQ(uOf(patch), 11);
  const M_<Vec3<float>>& d = patch.designPoint.value;
  EXPECT_NEAR(d[1u].x, -2.25f, 1e-5f) << "line 0 at t 0.75";
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 11; ++c) {
      EXPECT_NEAR(d[unsigned(r * 11 + c)].x, -d[unsigned(r * 11 + 10 - c)].x, 1e-5f) << r << " " << c;
      EXPECT_NEAR(d[unsigned(r * 11 + c)].y, d[unsigned(r * 11 + 10 - c)].y, 1e-5f) << r << " " << c;
    }
  expectSound();
}

// Fixtures whose patches meet along shared edges: points at one place share one control point and
// the cage is stitched from them, as a modelled cage is.
class InsertStripsTest : public CompleteLineToolTest {
 public:  // the case table's set-ups build their fixtures through these
  using Place = std::function<Vec3<float>(int column, int row)>;

  NurbsPatch& addPlaced(const char* name, int nU, int nV, const Place& at, bool mirror = false) {
    NurbsPatch& patch = addPatch(name, nU, nV);
    for (int r = 0; r < nV; ++r)
      for (int c = 0; c < nU; ++c) patch.designPoint.value[unsigned(r * nU + c)] = at(c, r);
    patch.weightPoints();
    patch.mirror.value = mirror;
    return patch;
  }
  // The mirror twin of a patch: the same net with x negated, turned inside out.
  NurbsPatch& addTwin(const char* name, const NurbsPatch& source) {
    NurbsPatch& twin = addPlaced(name, uOf(source), vOf(source), [&](int c, int r) {
      const Vec3<float> p = source.designPoint.value[unsigned(r * uOf(source) + c)];
      return Vec3<float>{-p.x, p.y, p.z};
    }, true);
    twin.insideOut.value = true;
    return twin;
  }

  std::vector<NurbsPatch*> strips() {
    std::vector<NurbsPatch*> found;
    for (NurbsPatch* patch : model->patches)
      if (patch->sync.value) found.push_back(patch);
    return found;
  }

  // The control points the patches other than the strips use.
  std::set<int> pointsOfThePieces() {
    std::set<int> used;
    for (NurbsPatch* patch : model->patches)
      if (!patch->sync.value) used.insert(patch->cpIndex.value.begin(), patch->cpIndex.value.end());
    return used;
  }

  // No place holds two control points: the strips are stitched to the pieces around them.
  void expectOnePointPerPlace() {
    std::map<std::tuple<long, long, long>, int> at;
    for (NurbsPatch* patch : model->patches)
      for (int cp : patch->cpIndex.value) {
        const auto found = at.try_emplace(placeKey(model->cp.value[unsigned(cp)]), cp);
        EXPECT_EQ(found.first->second, cp) << patch->name.text() << " duplicates a point at a shared place";
      }
  }

  // A chain strip lies between the pieces: its outer rows are the pieces' points (the old joint line
  // beyond, the patches' new edge), its middle row, the new tangent line, is its own.
  void expectBetweenThePieces(const NurbsPatch& strip) {
    const std::set<int> pieces = pointsOfThePieces();
    const int u = uOf(strip);
    for (int c = 0; c < u; ++c) {
      EXPECT_TRUE(pieces.count(strip.cpIndex.value[unsigned(c)])) << "row 0, column " << c;
      EXPECT_FALSE(pieces.count(strip.cpIndex.value[unsigned(u + c)])) << "row 1, column " << c;
      EXPECT_TRUE(pieces.count(strip.cpIndex.value[unsigned(2 * u + c)])) << "row 2, column " << c;
    }
  }

  // The way the patch faces at (u, 0.5), turned round for a patch drawn inside out.
  static Vec3<float> facing(NurbsPatch& patch, float u) {
    const Vec3<float> o = patch.pointAtUV(u, 0.5f), a = patch.pointAtUV(u + 0.01f, 0.5f), b = patch.pointAtUV(u, 0.51f);
    const Vec3<float> du{a.x - o.x, a.y - o.y, a.z - o.z}, dv{b.x - o.x, b.y - o.y, b.z - o.z};
    const float sign = patch.effectiveInsideOut() ? -1.0f : 1.0f;
    return {sign * (du.y * dv.z - du.z * dv.y), sign * (du.z * dv.x - du.x * dv.z), sign * (du.x * dv.y - du.y * dv.x)};
  }

  // Near its first column the strip faces as the piece that shares its first point does.
  void expectFacingAsItsPiece(NurbsPatch& strip) {
    const int first = strip.cpIndex.value[0u];
    for (NurbsPatch* patch : model->patches) {
      if (patch->sync.value || !std::count(patch->cpIndex.value.begin(), patch->cpIndex.value.end(), first)) continue;
      const Vec3<float> mine = facing(strip, 0.01f), theirs = facing(*patch, 0.5f);
      EXPECT_GT(mine.x * theirs.x + mine.y * theirs.y + mine.z * theirs.z, 0) << patch->name.text();
      return;
    }
    ADD_FAILURE() << "no piece shares the strip's first point";
  }
};

// Each case's chain through the Done of the insert: how many patches, the strips' nets and names,
// strips welded to the pieces on both sides, one control point per place, a sound model.
TEST_F(InsertStripsTest, AChainGetsStripPatchesBetweenItsCutPieces) {
  struct Case {
    const char* what;
    std::function<std::vector<Insert>(InsertStripsTest&)> setUp;
    int patches;
    std::vector<int> stripColumns;
    bool closes;  // the strip's last column is its first
    std::set<std::string> names = {""};
    bool mirrored = false;  // the strips are mirrored (a twin pair, or one strip its own mirror image)
  };
  const auto stacked = [](float x0, float y0) {
    return [=](int c, int r) { return Vec3<float>{x0 + float(c), y0 + float(r), 0}; };
  };
  const Case cases[] = {
      {"three plain patches stacked",
       [&](InsertStripsTest& t) {
         NurbsPatch& a = t.addPlaced("a", 5, 5, stacked(0, 0));
         NurbsPatch& b = t.addPlaced("b", 5, 5, stacked(0, 4));
         NurbsPatch& c = t.addPlaced("c", 5, 5, stacked(0, 8));
         Insert first = record(&a, 1, true, 0, 3), second = record(&b, 1, true, 0, 3);
         first.joinsNext = second.joinsNext = true;
         return std::vector<Insert>{first, second, record(&c, 1, true, 0, 3)};
       },
       7, {13}, false},
      {"a ring of four patches closing on itself",
       [](InsertStripsTest& t) {
         const Vec3<float> corners[5] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
         std::vector<Insert> chain;
         for (int k = 0; k < 4; ++k) {
           const Vec3<float> a = corners[k], b = corners[k + 1];
           NurbsPatch& side = t.addPlaced(k % 2 ? "odd" : "even", 5, 5, [=](int c, int r) {
             const float f = float(r) / 4;
             return Vec3<float>{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), float(c)};
           });
           Insert r = record(&side, 1, true, 0, 3);
           r.joinsNext = k < 3;
           chain.push_back(r);
         }
         cutInsertTool.closedLoop = true;
         return chain;
       },
       9, {17}, true},
      {"twin patches stacked: a strip and its mirror twin",
       [&](InsertStripsTest& t) {
         NurbsPatch& a = t.addPlaced("r_a", 5, 5, stacked(1, 0), true);
         NurbsPatch& b = t.addPlaced("r_b", 5, 5, stacked(1, 4), true);
         t.addTwin("l_a", a);
         t.addTwin("l_b", b);
         Insert first = record(&a, 1, true, 0, 3);
         first.joinsNext = true;
         return std::vector<Insert>{first, record(&b, 1, true, 0, 3)};
       },
       10, {9, 9}, false, {"r_shaft", "l_shaft"}, true},
      {"from the centre of a patch that is its own mirror image into a twin",
       [&](InsertStripsTest& t) {
         NurbsPatch& centre = t.addPlaced("front", 7, 5, stacked(-3, 0), true);
         NurbsPatch& side = t.addPlaced("r_side", 5, 5, stacked(3, 0), true);
         t.addTwin("l_side", side);
         Insert first = record(&centre, 1, false, 3, 5);
         first.joinsNext = true;
         return std::vector<Insert>{first, record(&side, 1, false, 0, 3)};
       },
       7, {15}, false, {""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model = new Quiltex();
    cutInsertTool = CompleteLineState{};
    const std::vector<Insert> chain = c.setUp(*this);
    open();
    stitchCoincidentPoints();
    cutInsertTool.mode = 4;
    for (const Insert& r : chain) cutInsertTool.pending.append(r);
    select(*chain[0].patch);
    completeRowColumnCutInsert();
    model->linkMirrorPartners();
    EXPECT_EQ(model->patches.count, c.patches);
    const std::vector<NurbsPatch*> found = strips();
    ASSERT_EQ(found.size(), c.stripColumns.size());
    for (std::size_t s = 0; s < found.size(); ++s) {
      EXPECT_EQ(uOf(*found[s]), c.stripColumns[s]);
      EXPECT_EQ(vOf(*found[s]), 3);
      expectBetweenThePieces(*found[s]);
      expectFacingAsItsPiece(*found[s]);
    }
    std::set<std::string> names;
    for (const NurbsPatch* strip : found) {
      names.insert(strip->name.text());
      EXPECT_EQ(strip->mirror.value, c.mirrored) << strip->name.text();
    }
    EXPECT_EQ(names, c.names);
    if (found.size() == 2) {
      ASSERT_EQ(found[0]->mirrorPartner, found[1]);
      for (int i = 0; i < found[0]->point.value.count; ++i) {
        EXPECT_NEAR(found[1]->point.value[unsigned(i)].x, -found[0]->point.value[unsigned(i)].x, 1e-4f) << i;
        EXPECT_NEAR(found[1]->point.value[unsigned(i)].y, found[0]->point.value[unsigned(i)].y, 1e-4f) << i;
      }
    } else if (c.mirrored) {
      EXPECT_EQ(found[0]->mirrorPartner, nullptr);
      const int u = uOf(*found[0]);
      for (int i = 0; i < found[0]->point.value.count; ++i)
        EXPECT_NEAR(found[0]->point.value[unsigned(mirroredInRow(i, u))].x, -found[0]->point.value[unsigned(i)].x, 1e-4f)
            << "the strip is its own mirror image, " << i;
    }
    const NurbsPatch& strip = *found[0];
    const int u = uOf(strip);
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(strip.cpIndex.value[unsigned(row * u)] == strip.cpIndex.value[unsigned(row * u + u - 1)], c.closes)
          << "row " << row;
    expectOnePointPerPlace();
    expectSound();
  }
}

// Snapped at the mirror seam: nothing is cut; a strip three columns wide runs along the seam of the
// record (and of the records joined to it along the seam), the twins' seam points take its two outer
// columns and all three columns start where the seam was.
TEST_F(InsertStripsTest, ARecordSnappedAtTheSeamGetsAStripAlongIt) {
  for (int pairs : {1, 2}) {
    SCOPED_TRACE(pairs);
    model = new Quiltex();
    cutInsertTool = CompleteLineState{};
    std::vector<NurbsPatch*> right, left;
    const char* names[2][2] = {{"r_p", "l_p"}, {"r_q", "l_q"}};
    for (int k = 0; k < pairs; ++k) {
      right.push_back(&addPlaced(names[k][0], 5, 5, [=](int c, int r) { return Vec3<float>{float(c), float(r + 4 * k), 0}; }, true));
      left.push_back(&addTwin(names[k][1], *right.back()));
    }
    open();
    stitchCoincidentPoints();
    ASSERT_EQ(right[0]->cpIndex.value[0u], left[0]->cpIndex.value[0u]) << "the seam is shared";
    cutInsertTool.snappedToCentre = true;
    cutInsertTool.mode = 4;
    for (int k = 0; k < pairs; ++k) {
      Insert r = record(right[std::size_t(k)], 0, true, 0, 3, 0);
      r.joinsNext = k + 1 < pairs;
      cutInsertTool.pending.append(r);
    }
    select(*right[0]);
    completeRowColumnCutInsert();
    model->linkMirrorPartners();
    EXPECT_EQ(model->patches.count, 2 * pairs + 1);
    const std::vector<NurbsPatch*> found = strips();
    ASSERT_EQ(found.size(), 1u);
    const NurbsPatch& strip = *found[0];
    const int rows = 4 * pairs + 1;
    ASSERT_EQ(uOf(strip), 3);
    ASSERT_EQ(vOf(strip), rows);
    EXPECT_TRUE(strip.mirror.value);
    EXPECT_EQ(strip.mirrorPartner, nullptr);
    const std::set<int> pieces = pointsOfThePieces();
    for (int g = 0; g < rows; ++g) {
      SCOPED_TRACE(g);
      const int first = strip.cpIndex.value[unsigned(3 * g)], last = strip.cpIndex.value[unsigned(3 * g + 2)];
      // Every seam point at this place: the row's own, and the joined pair's shared corner.
      for (int k = 0; k < pairs; ++k) {
        const int r = g - 4 * k;
        if (r < 0 || r > 4) continue;
        const int mine = right[std::size_t(k)]->cpIndex.value[unsigned(r * 5)];
        const int theirs = left[std::size_t(k)]->cpIndex.value[unsigned(r * 5)];
        EXPECT_TRUE((mine == first && theirs == last) || (mine == last && theirs == first)) << "pair " << k;
      }
      EXPECT_FALSE(pieces.count(strip.cpIndex.value[unsigned(3 * g + 1)])) << "the middle column is the strip's own";
      for (int c = 0; c < 3; ++c) {
        const Vec3<float> p = model->cp.value[unsigned(strip.cpIndex.value[unsigned(3 * g + c)])];
        EXPECT_NEAR(p.x, 0, 1e-4f) << c;
        EXPECT_NEAR(p.y, float(g), 1e-4f) << c;
      }
    }
    expectSound();
  }
}

// A chained record whose line no longer lies in its patch leaves its chain without a strip, logged;
// the model stays sound.
TEST_F(InsertStripsTest, AChainWithARecordOutsideItsPatchGetsNoStrip) {
  NurbsPatch& a = addPlaced("a", 5, 5, [](int c, int r) { return Vec3<float>{float(c), float(r), 0}; });
  NurbsPatch& b = addPlaced("b", 5, 5, [](int c, int r) { return Vec3<float>{float(c), float(r) + 4, 0}; });
  open();
  stitchCoincidentPoints();
  Insert first = record(&a, 1, true, 0, 3);
  first.joinsNext = true;
  apply(false, {first, record(&b, 7, true, 0, 3)});
  model->linkMirrorPartners();
  EXPECT_TRUE(strips().empty());
  EXPECT_EQ(model->patches.count, 3) << "only the record that fits its patch was cut";
  expectSound();
}

}  // namespace
