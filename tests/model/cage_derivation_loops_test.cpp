#include "model/cage_derivation_loops.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/node_type_registry.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "tests/model/patch_model.h"

namespace {

using Table = M_<CtrlPolyPoint>;

CtrlPolyPoint at(NurbsPatch* patch, int index, int run) {
  return CtrlPolyPoint{patch, uint16_t(index), int16_t(run)};
}

// A quad face of the patch whose edge 0 holds the listed points; its other slots are empty.
void appendQuad(Table& table, NurbsPatch* patch, std::vector<int> corners, std::vector<int> edge0 = {}) {
  for (int corner : corners) table.append(at(patch, corner, 4));
  for (int point : edge0) table.append(at(patch, point, int(edge0.size())));
  if (edge0.empty()) table.append(CtrlPolyPoint{});
  for (int k = 1; k < 5; ++k) table.append(CtrlPolyPoint{});
}

// The points each slot of the table holds, face after face (an empty slot holds none).
std::vector<std::vector<int>> slotsOf(Quiltex& model) {
  std::vector<std::vector<int>> slots;
  forEachCageGroup(model.cageTable, [&](int start) {
    const int corners = model.cageTable[unsigned(start)].run;
    int pos = start + corners;
    for (int k = 0; k <= corners; ++k) {
      const int length = model.cageTable[unsigned(pos)].run;
      std::vector<int> points;
      for (int i = pos; i < pos + length; ++i) points.push_back(model.cageTable[unsigned(i)].index);
      slots.push_back(points);
      pos += std::max(length, 1);
    }
  });
  return slots;
}

class CageDerivationLoops : public ::testing::Test, public PatchModel {
 protected:
  CageDerivationLoops() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }

  // A 3 x 3 patch (points at (column, row, 0)) with its own model point for each of its points.
  NurbsPatch& openPatch() {
    NurbsPatch& p = addPatch("p", 3, 3);
    prepare();
    return p;
  }

  std::vector<Vec3<float>> derived(NurbsPatch& p) {
    model->rebuildPatches();
    return std::vector<Vec3<float>>(p.point.value.begin(), p.point.value.end());
  }
};

// Point 1 follows the edge from 7 to 0 and points 7 and 6 the edge from 1 to 8: each derivation moved
// both again, halving the way to a place they never reached. The later face's slot is emptied, the
// table closes up behind it with the link into the face after, and a derivation is final.
TEST_F(CageDerivationLoops, ASlotFedByItsOwnPointsIsEmptiedAndOneDerivationIsFinal) {
  NurbsPatch& p = openPatch();
  appendQuad(model->cageTable, &p, {7, 0, 3, 4}, {1});
  appendQuad(model->cageTable, &p, {1, 8, 5, 4}, {7, 6});
  appendQuad(model->cageTable, &p, {0, 2, 8, 6});
  const int lastFace = 4 + 5 + 4 + 6;
  model->links.append(Link{&p, 4, lastFace, 1, 0.5f});
  const std::vector<Vec3<float>> first = derived(p);
  EXPECT_NE(derived(p)[1u].y, first[1u].y) << "the loop moves point 1 on each derivation";

  dropCageDerivationLoops(*model);
  EXPECT_EQ(slotsOf(*model), (std::vector<std::vector<int>>{
                                 {1}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}));
  EXPECT_EQ(model->cageTable.count, 27);
  EXPECT_EQ(model->links[0u].groupStart, lastFace - 1);
  const std::vector<Vec3<float>> settled = derived(p);
  EXPECT_EQ(derived(p), settled);
  EXPECT_FLOAT_EQ(settled[1u].y, (settled[7u].y + settled[0u].y) / 2) << "point 1 still follows its edge";
}

// A slot among whose corners one of its own points stands reads what it wrote last; it is emptied too.
TEST_F(CageDerivationLoops, ASlotThatReadsItsOwnPointIsEmptied) {
  NurbsPatch& p = openPatch();
  appendQuad(model->cageTable, &p, {0, 1, 4, 3}, {1});
  dropCageDerivationLoops(*model);
  EXPECT_EQ(slotsOf(*model), (std::vector<std::vector<int>>{{}, {}, {}, {}, {}}));
}

// Points placed from placed points, with no way back: the table stays as it is, however the faces
// are ordered.
TEST_F(CageDerivationLoops, AChainWithoutALoopIsLeftAsItIs) {
  NurbsPatch& p = openPatch();
  appendQuad(model->cageTable, &p, {1, 8, 5, 4}, {7});
  appendQuad(model->cageTable, &p, {0, 2, 5, 3}, {1});
  appendQuad(model->cageTable, &p, {7, 3, 4, 5}, {6});
  const std::vector<std::vector<int>> before = slotsOf(*model);
  dropCageDerivationLoops(*model);
  EXPECT_EQ(model->cageTable.count, 27);
  EXPECT_EQ(slotsOf(*model), before);
  EXPECT_EQ(before[5u], std::vector<int>{1});
}

}  // namespace
