// The cylinder transfer: which vertices the turned cylinder selects and in which order, where they
// land in the destination, the destination's vertex groups, the stored list while in is FALSE, and
// the fields that ask for a new selection.

#include "edits/transfer_bcyl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/edits/edit_fixture.h"

namespace {

class CylinderTransfer : public EditFixture {
 protected:
  // dest: 4 vertices at x = 0 .. 3 with one triangle; src: 6 vertices, three of them inside the
  // cylinder along +x (radius .5, height 2), in a strip of triangles.
  CylinderTransfer() : dest(addTop("dest", 4)), src(addTop("src", 6)) {
    src.coord.value =
        M_<Vec3<float>>{{1.5f, 0, 0}, {3, 0, 0}, {0.5f, 0.1f, 0}, {1, 0.9f, 0}, {0, 0, 0.2f}, {-1, 0, 0}};
    for (int v = 0; v + 2 < 6; ++v) addOwnTriangle(src, v, v + 1, v + 2);
    addOwnTriangle(dest, 0, 1, 2);
    settle();
    transfer->source.value = &src;
    transfer->dest.value = &dest;
    transfer->orientation.value = Rotation{0, 0, 1, float(-M_PI / 2)};  // the axis along +x
    transfer->height.value = 2;
    transfer->radius.value = 0.5f;
  }

  // The x of the destination's vertices from index `from` on.
  std::vector<float> destX(int from) {
    std::vector<float> xs;
    for (int v = from; v < dest.vertexCount(); ++v) xs.push_back(dest.coord.value[unsigned(v)].x);
    return xs;
  }

  Part& dest;
  Part& src;
  Ptr<TransferBCyl> transfer = new TransferBCyl();
};

TEST_F(CylinderTransfer, TheTurnedCylinderSelectsInHeightOrderAndAppends) {
  const std::vector<Vec3<float>> before = cornerPositions();
  apply(transfer);
  EXPECT_EQ(transfer->vertex.value, (M_<int>{4, 2, 0}));  // bottom first
  EXPECT_EQ(destX(4), (std::vector<float>{0, 0.5f, 1.5f}));
  EXPECT_EQ(src.vertexCount(), 3);
  EXPECT_EQ(src.coord.value[1u].x, 1);  // the kept vertices move down in order
  EXPECT_EQ(cornerPositions(), before);
  EXPECT_TRUE(transfer->in.value);
}

TEST_F(CylinderTransfer, IndexOrderAndInsertPutTheVerticesFirstInIndexOrder) {
  transfer->indexPosition.value = false;
  transfer->insert.value = true;
  const std::vector<Vec3<float>> before = cornerPositions();
  apply(transfer);
  EXPECT_EQ(transfer->vertex.value, (M_<int>{0, 2, 4}));
  EXPECT_EQ(destX(0), (std::vector<float>{1.5f, 0.5f, 0, 0, 1, 2, 3}));
  // dest's own triangle follows its vertices up by three.
  EXPECT_EQ(dest.triangles[0u].corners[0].vertex, 3);
  EXPECT_EQ(cornerPositions(), before);
}

TEST_F(CylinderTransfer, AGroupCountsTheMovedVerticesEvenWhenNoneAre) {
  transfer->group.value = 1;
  apply(transfer);
  EXPECT_EQ(dest.coordGroup.value, (M_<int>{0, 3}));
  EXPECT_EQ(dest.weight.value, (M_<float>{1, 1}));

  Ptr<TransferBCyl> empty = new TransferBCyl();
  empty->source.value = &src;
  empty->dest.value = &dest;
  empty->location.value = {50, 0, 0};
  empty->group.value = 0;
  apply(empty);
  EXPECT_EQ(dest.coordGroup.value, (M_<int>{0, 3}));
  EXPECT_EQ(src.vertexCount(), 3);
}

TEST_F(CylinderTransfer, TheHeightLayoutStopsBelowTheTopWeight) {
  transfer->groupingHeight.value = 2;  // steps of .5 for three groups
  // dest's heights in order: 0, 1, 2, 3, then the moved 0, .5, 1.5.
  apply(transfer);
  EXPECT_EQ(dest.coordGroup.value, (M_<int>{1, 1, 1}));  // x = 3 would reach the weight 1
  EXPECT_EQ(dest.weight.value, (M_<float>{0.25f, 0.5f, 0.75f}));
}

TEST_F(CylinderTransfer, WithInFalseTheStoredListMovesAsItStands) {
  transfer->in.value = false;
  transfer->vertex.value = M_<int>{5, 1};
  apply(transfer);
  EXPECT_EQ(destX(4), (std::vector<float>{-1, 3}));
  EXPECT_EQ(transfer->vertex.value, (M_<int>{5, 1}));
}

TEST_F(CylinderTransfer, BadStoredListsAndGroupSettingsAreRefusedBeforeAnyChange) {
  const std::vector<Vec3<float>> before = cornerPositions();
  const int destVertices = dest.vertexCount();
  model->build.value.append(transfer.get());
  transfer->in.value = false;
  for (const M_<int>& list : {M_<int>{1, 1}, M_<int>{6}, M_<int>{-1}}) {
    transfer->vertex.value = list;
    EXPECT_THROW(transfer->doBuild(), M_<int>*);
  }
  transfer->in.value = true;
  transfer->group.value = 1000;
  EXPECT_THROW(transfer->doBuild(), Node*);
  transfer->group.value = -1;
  transfer->numOfGroups.value = -1;
  transfer->groupingHeight.value = 1;
  EXPECT_THROW(transfer->doBuild(), Node*);
  EXPECT_EQ(dest.vertexCount(), destVertices);
  EXPECT_EQ(cornerPositions(), before);
}

TEST_F(CylinderTransfer, EveryFieldButNumOfGroupsAsksForANewSelection) {
  TransferBCyl& t = *transfer;
  const std::vector<std::pair<std::string, std::function<void()>>> sets = {
      {"location",
       [&] {
         t.location.set({1, 0, 0});
       }},
      {"orientation",
       [&] {
         t.orientation.set(Rotation{1, 0, 0, 1});
       }},
      {"height", [&] { t.height.set(1); }},
      {"radius", [&] { t.radius.set(1); }},
      {"indexPosition", [&] { t.indexPosition.set(false); }},
      {"insert", [&] { t.insert.set(true); }},
      {"groupingHeight", [&] { t.groupingHeight.set(1); }},
      {"group", [&] { t.group.set(0); }},
      {"vertex", [&] { t.vertex.set(M_<int>{1}); }},
      {"source", [&] { t.source.set(&src); }},
      {"dest", [&] { t.dest.set(&dest); }},
  };
  for (const auto& [name, set] : sets) {
    t.in.value = false;
    set();
    EXPECT_TRUE(t.in.value) << name;
  }
  t.in.value = false;
  t.numOfGroups.set(5);
  EXPECT_FALSE(t.in.value);
  EXPECT_EQ(t.numOfGroups.value, 5);
  // source and dest keep parts only.
  t.source.set(Ptr<Node>(transfer.get()));
  EXPECT_EQ(t.source.value.get(), nullptr);
}

// A part's triangles as "owner vertex" corners, triangles apart by " | ".
std::string triangleList(const Art& part) {
  std::string text;
  for (const S_Triangle& t : part.triangles) {
    if (!text.empty()) text += " | ";
    for (int k = 0; k < 3; ++k)
      text +=
          std::string(k ? " " : "") + t.corners[k].owner->name.text() + std::to_string(t.corners[k].vertex);
  }
  return text;
}

// Where the source's triangles go and in which order: a triangle losing all its vertices joins the
// destination after the triangles it had, in the source's order, whether or not the destination
// holds triangles on the source itself; one whose first owner is now another part goes to that part
// (the destination, when it comes first); the others stay, renumbered. The source's vertices 0, 2
// and 4 stand in the cylinder.
TEST(CylinderTransferHomes, TrianglesLeaveInTheSourcesOrderForTheirFirstOwner) {
  struct Case {
    bool destinationFirst;
    const char *source, *dest, *other;
  };
  const Case cases[] = {
      {false, "src0 src1 other0 | dest2 src1 dest3", "dest1 dest2 dest3 | dest3 dest2 dest1",
       "dest1 other0 other1"},
      {true, "src0 src1 other0",
       "dest0 src0 src1 | dest1 dest2 dest3 | dest1 other0 other1 | dest2 src1 dest3 | dest3 dest2 dest1",
       ""},
  };
  if (builtInTypeCount == 0) registerNodeTypes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destinationFirst ? "destination first" : "destination last");
    ModelFixture parts;
    Part* dest = c.destinationFirst ? &parts.addTop("dest", 1) : nullptr;
    Part& src = parts.addTop("src", 5);
    Part& other = parts.addTop("other", 2);
    if (!dest) dest = &parts.addTop("dest", 1);
    src.coord.value = M_<Vec3<float>>{{0, 0, 0}, {5, 0, 0}, {0, 1, 0}, {5, 1, 0}, {0, 2, 0}};
    ModelFixture::addTriangle(src, &src, 1, &src, 3, &other, 0);
    ModelFixture::addTriangle(src, &src, 0, &src, 2, &src, 4);
    ModelFixture::addTriangle(src, &src, 0, &other, 0, &other, 1);
    ModelFixture::addTriangle(src, &src, 2, &src, 3, &src, 4);
    ModelFixture::addTriangle(src, &src, 4, &src, 2, &src, 0);
    if (c.destinationFirst) ModelFixture::addTriangle(*dest, dest, 0, &src, 1, &src, 3);
    parts.model->rebuildParts();
    parts.model->rebuildVertexUserLists();
    Ptr<TransferBCyl> transfer = new TransferBCyl();
    transfer->source.value = &src;
    transfer->dest.value = dest;
    transfer->height.value = 2;
    transfer->doBuild();
    EXPECT_EQ(transfer->vertex.value, (M_<int>{0, 2, 4}));
    EXPECT_EQ(triangleList(src), c.source);
    EXPECT_EQ(triangleList(*dest), c.dest);
    EXPECT_EQ(triangleList(other), c.other);
    EXPECT_EQ(ownershipFaults(*parts.model), "");
  }
}

// The selection against a point-by-point scan: the points inside in index order, then by height with
// equal heights in index order; the list grows as appending each entry would grow it. Point counts
// that are not whole groups of four, groups partly inside, heights that rise, fall, zigzag or fall
// between groups of four, and a second replay that starts from the list the first one left.
TEST_F(CylinderTransfer, TheSelectionMatchesAPointByPointScan) {
  struct Layout {
    const char* name;
    std::function<float(int, int)> height;
    bool everyPointInRange = false;
  };
  const int n = 203;
  const Layout layouts[] = {
      {"rising", [](int i, int count) { return -2 + 16.0f * float(i) / float(count); }},
      {"falling", [](int i, int count) { return 14 - 16.0f * float(i) / float(count); }},
      {"zigzag", [](int i, int) { return float(i % 9) * 1.5f - 1; }},
      {"steps of four", [](int i, int) { return i / 4 % 2 ? 2.0f : 6.0f; }, true},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    src.coord.value.resize(0);
    src.triangles.resize(0);
    for (int i = 0; i < n; ++i)
      src.coord.value.append(
          {layout.everyPointInRange ? float(i % 3) : float(i * 7 % 13) - 6, layout.height(i, n), 0});
    for (int v = 0; v + 2 < n; ++v) addOwnTriangle(src, v, v + 1, v + 2);
    settle();
    transfer->orientation.value = Rotation{};
    transfer->location.value = {0, 0, 0};
    transfer->height.value = 10;
    for (const float radius : {5.5f, 3.5f}) {
      transfer->radius.value = radius;
      std::vector<int> inside;
      for (int v = 0; v < src.vertexCount(); ++v) {
        const Vec3<float> p = point(src, v);
        if (p.y >= 0 && p.y <= 10 && std::sqrt(p.x * p.x) <= radius) inside.push_back(v);
      }
      std::stable_sort(inside.begin(), inside.end(),
                       [&](int a, int b) { return point(src, a).y < point(src, b).y; });
      M_<int> expected = transfer->vertex.value;
      expected.resize(0);
      for (const int v : inside) expected.append(v);
      transfer->doBuild();
      EXPECT_EQ(transfer->vertex.value, expected) << radius;
      EXPECT_EQ(transfer->vertex.value.capacity, expected.capacity) << radius;
    }
    expectRulesHold();
  }
}

// A grid of 100 x 100 vertices whose lower rows move: every triangle keeps its corners' positions and
// effect indices in order, the source keeps the others in order, and the destination gains the whole-moved
// ones in the source's order after its own, its list grown as appending would grow it. The selection in
// rising index order, in one run or many, and the same vertices listed the other way round.
TEST_F(CylinderTransfer, AGridsTrianglesKeepTheirCornersAndOrderWhateverTheListsOrder) {
  struct Case {
    const char* name;
    bool reversed, gaps;
  };
  const Case cases[] = {{"one run", false, false}, {"many runs", false, true}, {"reversed", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture grid;
    Part& from = grid.addTop("from", 0);
    Part& to = grid.addTop("to", 3);
    const int side = 100, movedRows = 60;
    for (int r = 0; r < side; ++r)
      for (int col = 0; col < side; ++col)
        from.coord.value.append({float(col), float(r), 0.5f * float(col % 3) + 0.25f});
    for (int r = 0; r + 1 < side; ++r)
      for (int col = 0; col + 1 < side; ++col) {
        const int a = r * side + col;
        addOwnTriangle(from, a, a + 1, a + side + 1);
        addOwnTriangle(from, a, a + side + 1, a + side);
      }
    addOwnTriangle(to, 0, 1, 2);
    for (int t = 0; t < from.triangles.count; ++t)
      for (int k = 0; k < 3; ++k) from.triangles.data[t].corners[k].effectIndex = 3 * t + k;
    grid.model->rebuildParts();
    grid.model->rebuildVertexUserLists();

    std::vector<bool> moves(size_t(side * side), false);
    M_<int> list;
    for (int v = 0; v < movedRows * side; ++v)
      if (!c.gaps || v % 5 != 2) {
        moves[size_t(v)] = true;
        list.append(v);
      }
    if (c.reversed) std::reverse(list.begin(), list.end());
    // What each part should hold, as corner positions in order.
    const auto corners = [](const S_Triangle& t) {
      std::vector<Vec3<float>> points;
      for (const S_Corner& corner : t.corners)
        points.push_back(corner.owner->coord.value[unsigned(corner.vertex)]);
      return points;
    };
    const auto effects = [](const M_<S_Triangle>& triangles) {
      std::vector<int> indices;
      for (const S_Triangle& t : triangles)
        for (const S_Corner& corner : t.corners) indices.push_back(corner.effectIndex);
      return indices;
    };
    std::vector<int> keptEffects, movedEffects = effects(to.triangles);
    std::vector<Vec3<float>> keptCorners, movedCorners = corners(to.triangles[0u]), keptPoints,
                                          movedPoints = {point(to, 0), point(to, 1), point(to, 2)};
    M_<S_Triangle> grown = to.triangles;
    for (const S_Triangle& t : from.triangles) {
      const bool whole = moves[size_t(t.corners[0].vertex)] && moves[size_t(t.corners[1].vertex)] &&
                         moves[size_t(t.corners[2].vertex)];
      const std::vector<Vec3<float>> points = corners(t);
      (whole ? movedCorners : keptCorners)
          .insert((whole ? movedCorners : keptCorners).end(), points.begin(), points.end());
      for (const S_Corner& corner : t.corners)
        (whole ? movedEffects : keptEffects).push_back(corner.effectIndex);
      if (whole) grown.append(t);
    }
    for (int v = 0; v < from.vertexCount(); ++v)
      if (!moves[size_t(v)]) keptPoints.push_back(point(from, v));
    for (const int v : list) movedPoints.push_back(point(from, v));
    const unsigned sourceCapacity = from.triangles.capacity;

    Ptr<TransferBCyl> move = new TransferBCyl();
    move->source.value = &from;
    move->dest.value = &to;
    move->in.value = false;
    move->vertex.value = list;
    move->doBuild();
    EXPECT_EQ(ownershipFaults(*grid.model), "");
    const auto listed = [&](const Art& part) {
      std::vector<Vec3<float>> points;
      for (const S_Triangle& t : part.triangles) {
        const std::vector<Vec3<float>> three = corners(t);
        points.insert(points.end(), three.begin(), three.end());
      }
      return points;
    };
    EXPECT_TRUE(listed(from) == keptCorners);
    EXPECT_TRUE(listed(to) == movedCorners);
    EXPECT_TRUE(effects(from.triangles) == keptEffects);
    EXPECT_TRUE(effects(to.triangles) == movedEffects);
    EXPECT_TRUE(std::vector<Vec3<float>>(from.coord.value.begin(), from.coord.value.end()) == keptPoints);
    EXPECT_TRUE(std::vector<Vec3<float>>(to.coord.value.begin(), to.coord.value.end()) == movedPoints);
    EXPECT_EQ(from.triangles.capacity, sourceCapacity);
    EXPECT_EQ(to.triangles.capacity, grown.capacity);
  }
}

}  // namespace
