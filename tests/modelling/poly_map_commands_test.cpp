#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "commands/undo_redo.h"
#include "core/modified.h"
#include "modelling/poly_edit_commands.h"
#include "tests/modelling/poly_edit_fixture.h"
#include "ui/scene_tree_list.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

// A part its Stem generates from a map of its own: two triangles over four map points, the left
// pair at x < 0.5 and their twins at x > 0.5, each corner its own white colour entry.
class PolyMaps : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    addGeneratedPart({{0, 0, 0}, {0.25f, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0.75f, 0, 0}, {1, 1, 0}},
                     {{0, 1, 2}, {3, 5, 4}});
    stem->coord.value = M_<Vec2<float>>{{0, 0}, {0.25f, 0}, {0, 1}, {1, 0}, {0.75f, 0}, {1, 1}};
    stem->coordIndex.value = M_<int>{0, 1, 2, 3, 5, 4};
    stem->color.value.resize(6);
    generatedTriangles = generated->triangles;
    generatedPoints = generated->coord.value;
  }

  Points mapPoints() const {
    Points points;
    for (const Vec2<float>& p : stem->coord.value) points.emplace_back(p.x, p.y);
    return points;
  }
  // The map's triangles as their points' coordinates, each triangle's points sorted, the triangles
  // sorted.
  std::vector<Points> mapTriangles() const {
    std::vector<Points> triangles;
    for (int t = 0; t + 2 < stem->coordIndex.value.count; t += 3) {
      Points corners;
      for (int k = 0; k < 3; ++k) {
        const Vec2<float>& p = stem->coord.value[unsigned(stem->resolveCoordIndex(t + k))];
        corners.emplace_back(p.x, p.y);
      }
      std::sort(corners.begin(), corners.end());
      triangles.push_back(corners);
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
  }

  void selectStemRow() {
    bool listed = false;
    for (const Ptr<Node>& child : currentScene->children.value) listed = listed || child.get() == stem.get();
    if (!listed) currentScene->children.value.append(stem.get());
    rebuildSceneTreeList();
    for (int row = 0; row < sceneTreeRows.count; ++row)
      if (sceneTreeRows.data[row].node.get() == stem.get()) currentScene->selLine.value = row;
    ASSERT_EQ(selectedNodeIfAny(), stem.get());
  }
  // The model's build cycle, which the commands run, empties the part (no patch of the model's
  // builds makes it here): its triangles and the Stem's firsts are put back before each selection.
  void restoreGenerated() {
    generated->triangles = generatedTriangles;
    generated->coord.value = generatedPoints;
    stem->firstGeneratedTriangle = stem->firstGeneratedVertex = 0;
    settle();
  }
  // Corner k of the generated part painted (0.1 k, 0, 0).
  void paintGenerated() {
    for (int k = 0; k < 6; ++k)
      colours->color.value[unsigned(generated->triangles[unsigned(k / 3)].corners[k % 3].effectIndex)] = {0.1f * float(k), 0, 0};
  }
  void selectGeneratedVertex(int vertex) {
    restoreGenerated();
    selectVertex(*generated, vertex);
    model->triangleArt = generated.get();
  }
  M_<S_Triangle> generatedTriangles;
  M_<Vec3<float>> generatedPoints;
};

bool near(Vec2<float> a, Vec2<float> b) {
  return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f;
}

TEST_F(PolyMaps, LayoutConversionsRoundTripAndMeetAtThePoles) {
  using L = PolyMapLayout;
  const Vec2<float> p{0.3f, 0.4f};
  EXPECT_TRUE(near(convertPolyMapPoint(L::northPoleToMercator, convertPolyMapPoint(L::mercatorToNorthPole, p)), p));
  EXPECT_TRUE(near(convertPolyMapPoint(L::southPoleToMercator, convertPolyMapPoint(L::mercatorToSouthPole, p)), p));
  struct Pole {
    L to, back;
    float y;
    Vec2<float> there, again;
  };
  const Pole poles[] = {
      {L::mercatorToNorthPole, L::northPoleToMercator, 1, {0, 0}, {0, 1}},  // the pole itself
      {L::mercatorToNorthPole, L::northPoleToMercator, 0, {0, 1}, {0, 0}},  // on the rim
      {L::mercatorToSouthPole, L::southPoleToMercator, 0, {0, 0}, {0, 0}},
  };
  for (const Pole& pole : poles) {
    const Vec2<float> there = convertPolyMapPoint(pole.to, {0, pole.y});
    EXPECT_TRUE(near(there, pole.there)) << there.x << " " << there.y;
    EXPECT_TRUE(near(convertPolyMapPoint(pole.back, there), pole.again));
  }
  EXPECT_GT(convertPolyMapPoint(L::northPoleToMercator, {0.3f, 0.1f}).x, 0.5f);
  EXPECT_LT(convertPolyMapPoint(L::northPoleToMercator, {-0.3f, 0.1f}).x, 0.5f);

  // Through the ImmediatePart row's menu: pole to pole twice gives the points back, z set to 0.
  ImmediatePart& map = addPart("map", {{0.1f, 0.2f, 5}, {0.7f, 0.9f, 0}});
  settle();
  selectSceneTreeRowOf(&map);
  ASSERT_TRUE(chooseFromRowMenu({"convert poly map", "pole to pole"}));
  EXPECT_EQ(map.coord.value[0u], (Vec3<float>{0.9f, 0.8f, 0}));
  ASSERT_TRUE(chooseFromRowMenu({"convert poly map", "pole to pole"}));
  EXPECT_TRUE(near({map.coord.value[1u].x, map.coord.value[1u].y}, {0.7f, 0.9f}));
}

// The painted colours go into the map: into the Stem's points through the corners it generated, or
// into an ImmediatePart source's corners when the counts agree. A Stem without a painted
// destination refuses.
TEST_F(PolyMaps, CopyColourFillsTheMapOrRefuses) {
  paintGenerated();
  selectStemRow();
  ASSERT_TRUE(chooseFromRowMenu({"copy color to poly map"}));
  EXPECT_FLOAT_EQ(stem->color.value[5u].r, 0.4f) << "corner 4 names map point 5";
  EXPECT_FLOAT_EQ(stem->color.value[1u].r, 0.1f);

  ImmediatePart& source = addPart("source", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  addTriangle(source, source, 0, source, 1, source, 2);
  addTriangle(source, source, 3, source, 4, source, 5);
  restoreGenerated();
  paintGenerated();
  stem->source.value.append(&source);
  selectStemRow();
  ASSERT_TRUE(chooseFromRowMenu({"copy color to poly map"}));
  EXPECT_FLOAT_EQ(colours->color.value[unsigned(source.triangles[1u].corners[2].effectIndex)].r, 0.5f);

  source.coord.value.append({3, 3, 0});
  colours->color.value[unsigned(source.triangles[0u].corners[0].effectIndex)] = {1, 1, 1};
  const bool changedBefore = g_changedSinceSnapshot;
  g_changedSinceSnapshot = false;
  ASSERT_TRUE(chooseFromRowMenu({"copy color to poly map"}));
  EXPECT_TRUE(g_changedSinceSnapshot) << "the scene is marked modified all the same";
  g_changedSinceSnapshot = changedBefore;
  EXPECT_EQ(colours->color.value[unsigned(source.triangles[0u].corners[0].effectIndex)], (Color3f{1, 1, 1}))
      << "the vertex counts differ: nothing copied";
  EXPECT_TRUE(messages.requests().empty());

  stem->source.value.resize(0);
  stem->part.value.resize(0);
  ASSERT_TRUE(chooseFromRowMenu({"copy color to poly map"}));
  EXPECT_EQ(lastMessage(), "Stem must have source and destination parts with equal triangle and coord length");
}

// "mirror poly map coords" writes each point's mirror image into its twin of the other half, from the
// half the selected vertex lies in; the point halfway is written from the second half too.
TEST_F(PolyMaps, MirrorCoordsWritesTheOtherHalfFromEither) {
  stem->coord.value[3u] = {0.9f, 0.2f};
  selectGeneratedVertex(0);
  selectSceneTreeRowOf(generated.get());
  ASSERT_TRUE(chooseFromRowMenu({"mirror poly map coords"}));
  EXPECT_EQ(mapPoints(), (Points{{0, 0}, {0.25f, 0}, {0, 1}, {1, 0}, {0.75f, 0}, {1, 1}}));

  stem->coord.value[5u] = {0.6f, 0.7f};
  stem->coord.value[3u] = {0.9f, 0.2f};
  selectGeneratedVertex(4);
  ASSERT_TRUE(chooseFromRowMenu({"mirror poly map coords"}));
  Points points = mapPoints();
  EXPECT_NEAR(points[2].first, 0.4f, 1e-6f);
  EXPECT_NEAR(points[0].first, 0.1f, 1e-6f) << "point h = 3 writes point 0";
}

// "add mirror half poly map" adds the image (1 - x, y) of every map triangle, points outside the
// square included; "delete mirror poly map" takes away the half away from the selected vertex.
TEST_F(PolyMaps, AddAndDeleteAMirrorHalf) {
  stem->coord.value = M_<Vec2<float>>{{0, 0}, {0.25f, 0}, {0, 1}, {-0.5f, 2}, {0.25f, 2}, {0, 3}};
  stem->coordIndex.value = M_<int>{0, 1, 2, 3, 4, 5};
  stem->color.value.resize(6);
  selectGeneratedVertex(0);
  selectSceneTreeRowOf(generated.get());
  ASSERT_TRUE(chooseFromRowMenu({"add mirror half poly map"}));
  const std::vector<Points> added = mapTriangles();
  ASSERT_EQ(added.size(), 4u);
  EXPECT_NE(std::find(added.begin(), added.end(), Points{{0.75f, 2}, {1, 3}, {1.5f, 2}}), added.end());
  EXPECT_NE(std::find(added.begin(), added.end(), Points{{0.75f, 0}, {1, 0}, {1, 1}}), added.end());

  selectGeneratedVertex(0);
  ASSERT_TRUE(chooseFromRowMenu({"delete mirror poly map"}));
  const std::vector<Points> kept = mapTriangles();
  ASSERT_EQ(kept.size(), 2u) << "the triangles at x >= 0.4999 go";

  // From a Stem row the item changes nothing.
  selectStemRow();
  ASSERT_TRUE(chooseFromRowMenu({"delete mirror poly map"}));
  EXPECT_EQ(mapTriangles(), kept);
  EXPECT_EQ(added[0].size(), 3u);
}

// A Stem row pastes the copied Stem's map, or the copied part's mesh; "delete poly map" empties it.
TEST_F(PolyMaps, PasteAndDeleteOnAStemRow) {
  Ptr<Stem> copied = new Stem();
  copied->coord.value = M_<Vec2<float>>{{0.5f, 0.5f}, {1, 0.5f}, {0.5f, 1}};
  copied->coordIndex.value = M_<int>{0, 1, 2};
  copied->color.value.resize(3);
  currentScene->children.value.append(copied.get());
  rebuildSceneTreeList();
  selectSceneTreeRowOf(copied.get());
  remember();
  selectStemRow();
  ASSERT_TRUE(chooseFromRowMenu({"paste to poly map"}));
  EXPECT_EQ(mapPoints(), (Points{{0.5f, 0.5f}, {1, 0.5f}, {0.5f, 1}}));

  ImmediatePart& flat = addPart("flat", {{0.1f, 0.1f, 0}, {0.2f, 0.1f, 0}, {0.1f, 0.2f, 0}});
  addTriangle(flat, flat, 0, flat, 1, flat, 2);
  settle();
  selectSceneTreeRowOf(&flat);
  remember();
  selectStemRow();
  ASSERT_TRUE(chooseFromRowMenu({"paste to poly map"}));
  EXPECT_EQ(mapTriangles(), (std::vector<Points>{{{0.1f, 0.1f}, {0.1f, 0.2f}, {0.2f, 0.1f}}}));

  ASSERT_TRUE(chooseFromRowMenu({"delete poly map"}));
  EXPECT_EQ(stem->coord.value.count + stem->coordIndex.value.count + stem->color.value.count, 0);
}

// "store generated poly map" with an ImmediatePart source refills the source with the map's triangles
// laid flat; with a source that is no ImmediatePart it refuses.
TEST_F(PolyMaps, StoreFillsTheBlueSourceOrRefuses) {
  ImmediatePart& blue = addPart("blue", {{5, 5, 5}});
  settle();
  stem->source.value.append(&blue);
  selectStemRow();
  ASSERT_EQ(selectedNodeIfAny(), stem.get());
  ASSERT_TRUE(chooseFromRowMenu({"store generated poly map"}));
  EXPECT_EQ(blue.triangles.count, 2);
  EXPECT_TRUE(messages.requests().empty());

  stem->source.value = M_<Ptr<Node>>{Ptr<Node>(model.get())};
  ASSERT_TRUE(chooseFromRowMenu({"store generated poly map"}));
  EXPECT_EQ(lastMessage(), "a blue part must be referenced for the source");
}

}  // namespace
