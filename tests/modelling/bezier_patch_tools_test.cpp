// The patch tools of a selected BezierPatch: M adds a mirrored patch, the row's menu deletes the
// selected patch, J links the patch edges inside the 3D view's rectangle.

#include "core/modified.h"
#include "effects/bezier_patch.h"
#include "modelling/bezier_patch_tools.h"
#include "tests/modelling/poly_edit_fixture.h"
#include "ui/scene_tree_menu.h"
#include "view/geometry_2d.h"
#include "view/view_camera.h"

namespace {

class BezierPatchTools : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    savedCamera_ = cachedCameraMatrix;
    savedRectangle_ = selectionRectangle;
    bezier = new BezierPatch();
    bezier->name = "sheet";
    currentScene->children.value.append(bezier.get());
    rebuildSceneTreeList();
  }
  void TearDown() override {
    cachedCameraMatrix = savedCamera_;
    selectionRectangle = savedRectangle_;
    g_changedSinceSnapshot = false;
    g_menuSlotNode = nullptr;  // the menu holds the row's parent
    PolyEditTest::TearDown();
  }

  // Patches of columns x rows points, one after the other in cells (k, 0); point (c, r) of patch k
  // lies at (10 k + c, r, c r), weight 1 + its index.
  void makePatches(std::initializer_list<Vec2<float>> sizes) {
    M_<Vec3<float>>& points = bezier->point.value;
    points.resize(0);
    bezier->weight.value.resize(0);
    bezier->dim.value.resize(0);
    bezier->zone.value.resize(0);
    int k = 0;
    for (const Vec2<float>& size : sizes) {
      for (int r = 0; r < int(size.y); ++r)
        for (int c = 0; c < int(size.x); ++c) {
          points.append(Vec3<float>{float(10 * k + c), float(r), float(c * r)});
          bezier->weight.value.append(float(points.count));
        }
      bezier->dim.value.append(size);
      bezier->zone.value.append(Vec2<float>{float(k), 0});
      ++k;
    }
    bezier->update();
  }
  void select(int point, int patch) {
    M_<int>& selection = *bezier->fieldInts();
    selection[0u] = point;
    selection[3u] = patch;
  }
  const Vec3<float>& point(int i) const { return bezier->point.value[unsigned(i)]; }
  void chooseFromMenu(const char* caption) {
    selectSceneTreeRowOf(bezier.get());
    chooseFromRowMenu(caption);
  }

  Ptr<BezierPatch> bezier;

 private:
  Matrix savedCamera_;
  SelectionRectangle savedRectangle_;
};

TEST_F(BezierPatchTools, EachSelectedPointChoosesItsMirrorEdge) {
  // The new patch's first point and its last, for a 4 x 3 patch (b 4, e 3) with points (c, r, c r).
  struct Case {
    int selected;
    const char* edge;
    Vec3<float> first, last;
  };
  const Case cases[] = {
      {1, "first row", {0, -2, 0}, {3, 0, 0}},   // rows from the last: its reflection first, the first row last
      {3, "last column", {3, 0, 0}, {6, 2, 12}},  // g = b - 1 is no first-row point: column 3 > 2
      {9, "last row", {0, 2, 0}, {3, 4, 12}},     // the last row first, the reflected first row last
      {8, "first column", {-3, 0, 0}, {0, 2, 0}},  // g = 8 = b (e - 1): not past it; column 0
      {6, "first column", {-3, 0, 0}, {0, 2, 0}},  // column 2 is not above b / 2
      {7, "last column", {3, 0, 0}, {6, 2, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge + std::string(" from point ") + std::to_string(c.selected));
    makePatches({{4, 3}});
    select(c.selected, 0);
    addMirroredPatch(*bezier);
    ASSERT_EQ(bezier->point.value.count, 24);
    EXPECT_EQ(point(12), c.first);
    EXPECT_EQ(point(23), c.last);
    EXPECT_EQ(bezier->weight.value.count, 24) << "one weight per point";
    EXPECT_EQ(bezier->dim.value[1u], (Vec2<float>{4, 3}));
    EXPECT_EQ(bezier->zone.value[1u], bezier->zone.value[0u]);
  }
  // The first-row mirror: the new patch's last row is the old first row.
  makePatches({{4, 3}});
  select(1, 0);
  addMirroredPatch(*bezier);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(point(20 + c), point(c));
}

TEST_F(BezierPatchTools, MOnTheRowMirrorsTheSelectedPatchOfSeveral) {
  makePatches({{2, 2}, {4, 3}});
  select(4 + 1, 1);  // the whole list's index: point 1 of the second patch, in its first row
  selectSceneTreeRowOf(bezier.get());
  press('M');
  ASSERT_EQ(bezier->dim.value.count, 3);
  ASSERT_EQ(bezier->point.value.count, 4 + 12 + 12);
  EXPECT_EQ(point(16), (Vec3<float>{10, -2, 0})) << "reflection of the second patch's last row";
  EXPECT_EQ(bezier->weight.value[16u], bezier->weight.value[4u + 8u]);

  select(0, 7);
  EXPECT_THROW(addMirroredPatch(*bezier), M_<Vec2<float>>*) << "a patch outside dim";
  EXPECT_EQ(bezier->dim.value.count, 3);
}

TEST_F(BezierPatchTools, DeletingAPatchDropsItsLinksRenumbersTheRestAndClampsTheSelection) {
  makePatches({{2, 2}, {2, 2}, {2, 2}});
  // A link between patches 0 and 1, and one between patches 0 and 2.
  bezier->link.value = M_<int>{0, 1, 4, 5, 2, 3, 10, 11};
  select(11, 1);
  chooseFromMenu("delete selected patch");
  EXPECT_EQ(bezier->dim.value.count, 2);
  EXPECT_EQ(bezier->point.value.count, 8);
  EXPECT_EQ(point(4), (Vec3<float>{20, 0, 0})) << "the third patch moved down";
  EXPECT_EQ(bezier->weight.value[4u], 9.0f) << "weights go with their points";
  EXPECT_EQ(bezier->link.value, (M_<int>{2, 3, 6, 7}));
  EXPECT_EQ((*bezier->fieldInts())[3u], 1);
  EXPECT_EQ((*bezier->fieldInts())[0u], 7) << "clamped to the last point";

  select(3, 1);
  deleteSelectedPatch(*bezier);
  EXPECT_EQ((*bezier->fieldInts())[3u], 0) << "the last patch went: the one before";
  EXPECT_EQ(bezier->link.value.count, 0);
  deleteSelectedPatch(*bezier);
  EXPECT_EQ(bezier->dim.value.count, 0);
  EXPECT_EQ(bezier->point.value.count, 0);
  EXPECT_EQ((*bezier->fieldInts())[3u], 0);
  EXPECT_EQ((*bezier->fieldInts())[0u], 0);
  EXPECT_THROW(deleteSelectedPatch(*bezier), M_<Vec2<float>>*) << "no patch left";
}

TEST_F(BezierPatchTools, JLinksTheEdgesInsideTheRectangleThroughTheCameraMatrix) {
  // Two 3 x 2 patches side by side: the first's column 2 at x = 2, the second's column 0 at x = 10.
  makePatches({{3, 2}, {3, 2}});
  // The camera halves x: the band from x 0.75 to 5.25 on the screen holds world x 1.5 to 10.5.
  Matrix halve;
  halve.setScale(0.5f, 1, 1);
  cachedCameraMatrix = halve;
  selectionRectangle = SelectionRectangle{0.75f, 5, 0, 5.25f, -1, 0};
  selectSceneTreeRowOf(bezier.get());
  press('J');
  // Inside: x 2 and x 10, the first patch's column 2 (points 2, 5) and the second's column 0 (6, 9);
  // x 1 is not. Segments inside, in scan order: (end 2, inner 5), (5, 2), (6, 9), (9, 6). Each links
  // to the first of them with another end point.
  const M_<int>& links = bezier->link.value;
  ASSERT_EQ(links.count % 4, 0);
  ASSERT_GT(links.count, 0);
  for (int r = 0; r < links.count; r += 4) {
    SCOPED_TRACE(r);
    EXPECT_NE(links[unsigned(r + 1)], links[unsigned(r + 2)]) << "never linked to its own end point";
  }
  EXPECT_EQ(links, (M_<int>{5, 2, 5, 2, 2, 5, 2, 5, 9, 6, 2, 5, 6, 9, 2, 5}));
}

// Two 3 x 2 patches side by side, the rectangle around their first rows but for the outer points:
// the first's row end (2, inner 1) and the second's row start (6, inner 7) link both ways, and the
// second patch's edge is drawn onto the first's, its handle mirrored through the joint.
TEST_F(BezierPatchTools, JDrawsTheLinkedEdgeOntoItsPartner) {
  makePatches({{3, 2}, {3, 2}});
  cachedCameraMatrix = Matrix{};
  selectionRectangle = SelectionRectangle{0.5f, 0.5f, 0, 11.5f, -0.5f, 0};
  selectSceneTreeRowOf(bezier.get());
  press('J');
  EXPECT_EQ(bezier->link.value, (M_<int>{1, 2, 6, 7, 7, 6, 2, 1}));
  EXPECT_EQ(point(6), (Vec3<float>{2, 0, 0})) << "the ends meet at once";
  EXPECT_EQ(point(7), (Vec3<float>{3, 0, 0})) << "the handle mirrored through the joint";
  EXPECT_EQ(point(1), (Vec3<float>{1, 0, 0})) << "the first edge stays";
  EXPECT_EQ(point(8), (Vec3<float>{12, 0, 0}));
  EXPECT_EQ(point(9), (Vec3<float>{10, 1, 0})) << "outside the link";
}

}  // namespace
