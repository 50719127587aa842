// Merging patches across a shared edge: the edge search, the append across each pairing of sides,
// line joins, the mirror rules and what the model and the selection look like afterwards.

#include "modelling/patch_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "model/patch_edge_match.h"
#include "tests/modelling/patch_scene.h"

namespace {

class PatchMerge : public PatchSceneTest {
 protected:
  void TearDown() override { mergePick.end(); }

  // A patch of nU x nV points whose design points start at x0 (heights 0).
  NurbsPatch& sheet(const char* name, int nU, int nV, float x0 = 0) {
    NurbsPatch& p = addPatch(name, nU, nV);
    for (Vec3<float>& d : p.designPoint.value) d.x += x0;
    p.weightPoints();
    return p;
  }
  NurbsLine& line(const char* name, const std::vector<float>& xs) {
    Ptr<NurbsLine> made = new NurbsLine();
    made->name = name;
    for (float x : xs) made->point.value.append({x, 0, 0});
    made->update();
    model->build.value.append(made.get());
    return *made;
  }
  static std::set<int> indicesOf(const NurbsPatch& p) { return {p.cpIndex.value.begin(), p.cpIndex.value.end()}; }
  // The record as the view leaves it over a's side and b's matching side, then the click's merge.
  void mergeOver(NurbsPatch& a, int sideA, NurbsPatch& b, int sideB) {
    mergePick.state = 1;
    mergePick.model = Ptr<Node>(model.get());
    mergePick.patchA = Ptr<Node>(&a);
    mergePick.sideA = sideA;
    mergePick.patchB = Ptr<Node>(&b);
    mergePick.sideB = sideB;
    ASSERT_TRUE(mergeModeClick());
  }
  std::string patchNames() const {
    std::string names;
    for (NurbsPatch* p : model->patches) names += std::string(p->name.text()) + " ";
    return names;
  }
};

TEST_F(PatchMerge, TheEdgeSearchFindsTheNearestSideOfEqualLength) {
  NurbsPatch& a = sheet("a", 3, 3);
  NurbsPatch& b = sheet("b", 3, 3, 2);      // its first column lies on a's last column
  NurbsPatch& wide = sheet("wide", 5, 5, 9);  // no side of three points
  open();
  int side = 0;
  EXPECT_EQ(matchPatchEdge(a, 2, side), &b);
  EXPECT_EQ(side, 4);
  EXPECT_EQ(matchPatchEdge(b, 4, side), &a);
  EXPECT_EQ(side, 2);
  EXPECT_EQ(matchPatchEdge(wide, 1, side), nullptr);
  EXPECT_FLOAT_EQ(edgeDistance(a, 2, 3, b, 0, 3, 3), 0);
  EXPECT_FLOAT_EQ(edgeDistance(a, 0, 3, b, 0, 3, 3), 6);

  // Two patches fit equally well: the one found first, reading the model's list from its end.
  NurbsPatch& twin = sheet("b2", 3, 3, 2);
  prepare();
  EXPECT_EQ(matchPatchEdge(a, 2, side), &twin);
}

TEST_F(PatchMerge, EveryPairingOfSidesAppendsTheOtherRowsAndKeepsTheSurvivorsEdge) {
  for (int sideA = 1; sideA <= 4; ++sideA)
    for (int sideB = 1; sideB <= 4; ++sideB) {
      SCOPED_TRACE("sides " + std::to_string(sideA) + " " + std::to_string(sideB));
      model = new Quiltex();
      NurbsPatch& a = sheet("a", 5, 5);
      const bool bRows = sideB == 1 || sideB == 3;
      NurbsPatch& b = sheet("b", bRows ? 5 : 3, bRows ? 3 : 5, 10);
      prepare();
      const std::set<int> aIndices = indicesOf(a), bIndices = indicesOf(b);
      std::set<int> bEdge;
      for (int k = 0; k < 5; ++k)
        bEdge.insert(b.cpIndex.value[unsigned(sideB == 1 ? k : sideB == 3 ? 10 + k : sideB == 4 ? 3 * k : 3 * k + 2)]);
      M_<NurbsPatch*> absorbed;
      mergePatchInto(absorbed, b, a, sideA, sideB);
      ASSERT_EQ(absorbed.count, 1);
      const bool alongRow = sideA == 1 || sideA == 3;
      EXPECT_EQ(a.dim.value, (alongRow ? Vec2<float>{5, 7} : Vec2<float>{7, 5}));
      ASSERT_EQ(a.cpIndex.value.count, 35);
      const std::set<int> merged = indicesOf(a);
      for (int i : aIndices) EXPECT_TRUE(merged.contains(i)) << i;
      for (int i : bIndices) EXPECT_EQ(merged.contains(i), !bEdge.contains(i)) << i;
      EXPECT_EQ(a.vKnot.value.count, wholeCount(a.dim.value.y) + 3);
    }
}

// The layout of a merge as turning both nets gives it: s's side turned to its last row, r's side to
// its first row (r reversed along its rows when the two face apart), r's first row dropped and
// appended to s, and s turned back.
void turnSideToRow(NurbsPatch& patch, int side, bool toLastRow) {
  if (side == 1 && toLastRow) patch.turnNetHalf();
  if (side == 3 && !toLastRow) patch.turnNetHalf();
  if (side == 2) toLastRow ? patch.turnNetColumnsToRows() : patch.turnNetRowsToColumns();
  if (side == 4) toLastRow ? patch.turnNetRowsToColumns() : patch.turnNetColumnsToRows();
}
void mergeByTurningNets(NurbsPatch& r, NurbsPatch& s, int sideS, int sideR) {
  turnSideToRow(s, sideS, true);
  turnSideToRow(r, sideR, false);
  if (s.insideOut.value != r.insideOut.value) r.reverseRows();
  dropFirstRow(r, &s);
  s.point.value.appendArray(r.point.value);
  s.weight.value.appendArray(r.weight.value);
  s.cpIndex.value.appendArray(r.cpIndex.value);
  if (sideS == 1) s.turnNetHalf();
  if (sideS == 2) s.turnNetRowsToColumns();
  if (sideS == 4) s.turnNetColumnsToRows();
}

// For every pairing of sides, facing alike or apart, the merge lays out the survivor's points,
// weights, indices, knots and cage entries as turning both nets would.
TEST_F(PatchMerge, EveryPairingLaysOutTheNetAsTurningBothNetsWould) {
  struct Merged {
    Ptr<Quiltex> model;
    NurbsPatch* a = nullptr;
    std::vector<int> cage;  // the index of every cage entry naming a, in table order
  };
  for (int sideA = 1; sideA <= 4; ++sideA)
    for (int sideB = 1; sideB <= 4; ++sideB)
      for (bool apart : {false, true}) {
        SCOPED_TRACE("sides " + std::to_string(sideA) + " " + std::to_string(sideB) + (apart ? " apart" : ""));
        Merged results[2];
        for (int way = 0; way < 2; ++way) {
          model = new Quiltex();
          NurbsPatch& a = sheet("a", 4, 5);
          const bool bRows = sideB == 1 || sideB == 3;
          const bool aRows = sideA == 1 || sideA == 3;
          const int edge = aRows ? 4 : 5;
          NurbsPatch& b = sheet("b", bRows ? edge : 3, bRows ? 3 : edge, 10);
          for (int i = 0; i < b.weight.value.count; ++i) b.weight.value.data[i] = 1 + 0.1f * float(i);
          b.insideOut.value = apart;
          prepare();
          // A cage face on every point of a, which the merge renumbers with the point.
          for (int i = 0; i < a.point.value.count; ++i) {
            for (int k = 0; k < 4; ++k) model->cageTable.append(CtrlPolyPoint{&a, uint16_t(i), 4});
            for (int k = 0; k < 5; ++k) model->cageTable.append(CtrlPolyPoint{});
          }
          M_<NurbsPatch*> absorbed;
          if (way == 0)
            mergePatchInto(absorbed, b, a, sideA, sideB);
          else
            mergeByTurningNets(b, a, sideA, sideB);
          results[way].model = model;
          results[way].a = &a;
          for (const CtrlPolyPoint& entry : model->cageTable)
            if (entry.run != 0 && entry.patch == &a) results[way].cage.push_back(entry.index);
        }
        const NurbsPatch& merged = *results[0].a;
        const NurbsPatch& turned = *results[1].a;
        EXPECT_EQ(merged.dim.value, turned.dim.value);
        EXPECT_EQ(merged.cpIndex.value, turned.cpIndex.value);
        EXPECT_EQ(merged.point.value, turned.point.value);
        EXPECT_EQ(merged.weight.value, turned.weight.value);
        EXPECT_EQ(merged.uKnot.value, turned.uKnot.value);
        EXPECT_EQ(merged.vKnot.value, turned.vKnot.value);
        EXPECT_FALSE(results[1].cage.empty());
        EXPECT_EQ(results[0].cage, results[1].cage);
      }
}

TEST_F(PatchMerge, LinesJoinEndToStartAndTurnWhereTheirEndsMeet) {
  const struct {
    int sideS, sideR;
    std::vector<float> second;
    std::vector<float> xs;
  } cases[] = {
      {2, 4, {9, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},  // end to start: neither turns
      {2, 2, {5, 3, 4, 9}, {0, 1, 2, 4, 3, 5}},  // end to end: the second turns
      {4, 4, {9, 3, 4, 5}, {2, 1, 0, 3, 4, 5}},  // start to start: the first turns
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(std::to_string(entry.sideS) + " " + std::to_string(entry.sideR));
    model = new Quiltex();
    NurbsLine& first = line("first", {0, 1, 2});
    NurbsLine& second = line("second", entry.second);
    prepare();
    M_<NurbsPatch*> absorbed;
    mergePatchInto(absorbed, second, first, entry.sideS, entry.sideR);
    first.loadPointsFromModel();
    ASSERT_EQ(first.point.value.count, 6);
    std::vector<float> xs;
    for (const Vec3<float>& p : first.point.value) xs.push_back(p.x);
    EXPECT_EQ(xs, entry.xs);
    EXPECT_EQ(first.uKnot.value.count, 6 + 3);
  }
}

TEST_F(PatchMerge, TheMirrorRulesChooseWhatMergesAndWhatSurvives) {
  const struct {
    const char* a;  // names: a patch starting with r or l pairs by name, others stand in the middle
    const char* b;
    const char* aTwin;
    const char* bTwin;
    int sideA, sideB;
    std::string remaining;
    Vec2<float> survivorDim;
    bool survivorIsB;
  } cases[] = {
      {"r_x", "l_x", nullptr, nullptr, 2, 4, " ", {5, 3}, false},       // the halves of one pair
      {"r_a", "r_b", "l_a", "l_b", 2, 4, "r_a l_a ", {5, 3}, false},    // two pairs: each half merges
      {"mid", "r_b", nullptr, "l_b", 2, 4, "mid ", {7, 3}, false},      // a middle patch takes both
      {"r_a", "mid", "l_a", nullptr, 4, 2, "mid ", {7, 3}, true},       // the middle patch survives
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(std::string(entry.a) + " " + entry.b);
    model = new Quiltex();
    NurbsPatch& a = sheet(entry.a, 3, 3);
    NurbsPatch& b = sheet(entry.b, 3, 3, 2);
    std::vector<NurbsPatch*> made{&a, &b};
    if (entry.aTwin) made.push_back(&sheet(entry.aTwin, 3, 3, -2));
    if (entry.bTwin) made.push_back(&sheet(entry.bTwin, 3, 3, -4));
    for (NurbsPatch* p : made) p->mirror.value = true;
    open();
    model->linkMirrorPartners();
    NurbsPatch* survivor = entry.survivorIsB ? &b : &a;
    select(b);  // the absorbed patch's row: the selection follows the survivor
    mergeOver(a, entry.sideA, b, entry.sideB);
    EXPECT_EQ(patchNames(), entry.remaining);
    EXPECT_EQ(survivor->dim.value, entry.survivorDim);
    EXPECT_EQ(selectedNodeIfAny(), survivor);
    EXPECT_EQ(mergePick.state, 0);
    EXPECT_EQ(mergePick.hovered(), nullptr);
  }
}

TEST_F(PatchMerge, ARowPastTheLastCountedOneIsDropped) {
  NurbsPatch& p = sheet("p", 2, 2);
  prepare();
  p.point.value.appendArray(M_<Vec3<float>>{{0, 2, 0}, {1, 2, 0}, {0, 3, 0}, {1, 3, 0}});
  p.weight.value.appendArray(M_<float>{1, 1, 1, 1});
  p.cpIndex.value.appendArray(M_<int>{4, 5, 6, 7});
  dropRowAfterLast(p);
  EXPECT_EQ(p.cpIndex.value, (M_<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(p.dim.value.y, 1);
}

}  // namespace
