// The double shell of a model's patches and the fillet strip between two shells, from the tool bar's
// "more" menu.

#include "modelling/double_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/tool_bar_menus.h"
#include "tests/modelling/patch_keys.h"

namespace {

class DoubleSurface : public PatchKeysTest {
 protected:
  NurbsPatch& copyOf(int index) {
    model->rebuildBuildLists();
    return *model->patches.data[index];
  }
  // A patch's points as the model's shared points give them back.
  static Vec3<float> shared(const Quiltex& m, const NurbsPatch& p, int i) {
    return m.cp.value[unsigned(p.cpIndex.value[unsigned(i)])];
  }
  static void expectNear(const Vec3<float>& a, const Vec3<float>& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
  }
};

TEST_F(DoubleSurface, AFlatPatchsShellLiesOnTheSideItsInsideOutFlagChooses) {
  for (bool insideOut : {false, true}) {
    SCOPED_TRACE(insideOut);
    model = new Quiltex();
    NurbsPatch& patch = addPatch("p", 4, 4);
    patch.insideOut.value = insideOut;
    open();
    select(patch);
    chooseFromMenu(addPatchMenuItems, "create double surface");
    NurbsPatch& copy = copyOf(1);
    EXPECT_EQ(std::string(copy.name.text()), "pB");
    const float z = insideOut ? -0.008f : 0.008f;
    model->loadAllPatchPoints();  // what every rebuild does: the offsets are the copy's own points
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        // The copy faces the other way: its rows run backwards.
        expectNear(copy.point.value[unsigned(r * 4 + c)], {float(3 - c), float(r), z});
        expectNear(patch.point.value[unsigned(r * 4 + c)], {float(c), float(r), 0});
      }
  }
}

TEST_F(DoubleSurface, BorderPointsTakeTheNormalOfTheNearestInteriorPoint) {
  NurbsPatch& patch = addPatch("dome", 4, 4, [](int c, int r) { return -0.2f * float((c - 1) * (c - 2) + (r - 1) * (r - 2)); });
  open();
  const Vec3<float> corner = patch.designPoint.value[0u], edge = patch.designPoint.value[1u];
  const Vec3<float> nextEdge = patch.designPoint.value[2u];
  const Vec3<float> n = surfaceNormalAt(patch, 1.0f / 3, 1.0f / 3);
  const Vec3<float> interior = patch.designPoint.value[5u];
  const Vec3<float> n2 = surfaceNormalAt(patch, 2.0f / 3, 1.0f / 3);
  select(patch);
  chooseFromMenu(addPatchMenuItems, "create double surface");
  NurbsPatch& copy = copyOf(1);
  auto offset = [](Vec3<float> p, Vec3<float> normal) {
    return Vec3<float>{p.x - 0.008f * normal.x, p.y - 0.008f * normal.y, p.z - 0.008f * normal.z};
  };
  // The copy's rows run backwards: point (r, c) of the patch is (r, 3 - c) of the copy.
  expectNear(copy.designPoint.value[3u], offset(corner, n));    // (0, 0) by interior (1, 1)
  expectNear(copy.designPoint.value[2u], offset(edge, n));      // (0, 1) by interior (1, 1)
  expectNear(copy.designPoint.value[1u], offset(nextEdge, n2));  // (0, 2) by interior (1, 2)
  expectNear(copy.designPoint.value[6u], offset(interior, n));  // interior (1, 1)
  EXPECT_GT(std::abs(n.x - n2.x), 1e-3f) << "the dome's interior normals differ";
}

TEST_F(DoubleSurface, ShellsOfPatchesThatShareAnEdgeStillMeet) {
  auto bowl = [](float x) { return 0.05f * x * x; };
  NurbsPatch& left = addPatch("left", 4, 4, [&](int c, int) { return bowl(float(c)); });
  NurbsPatch& right = addPatch("right", 4, 4, [&](int c, int) { return bowl(float(c + 3)); });
  for (Vec3<float>& d : right.designPoint.value) d.x += 3;
  right.weightPoints();
  open();
  // right's first column is left's last column, welded.
  for (int r = 0; r < 4; ++r) right.cpIndex.value[unsigned(4 * r)] = left.cpIndex.value[unsigned(4 * r + 3)];
  select(left);
  chooseFromMenu(addPatchMenuItems, "create double surface");
  NurbsPatch& leftCopy = copyOf(2);
  NurbsPatch& rightCopy = copyOf(3);
  model->loadAllPatchPoints();
  for (int r = 0; r < 4; ++r) {
    // Reversed rows: left's last column is the copy's first, right's first column the copy's last.
    EXPECT_EQ(shared(*model, leftCopy, 4 * r), shared(*model, rightCopy, 4 * r + 3));
    EXPECT_EQ(leftCopy.cpIndex.value[unsigned(4 * r)], rightCopy.cpIndex.value[unsigned(4 * r + 3)]);
    EXPECT_NE(leftCopy.point.value[unsigned(4 * r)].z, left.point.value[unsigned(4 * r + 3)].z);
  }
}

TEST_F(DoubleSurface, AFilletRoundAClosedRimRepeatsItsFirstColumn) {
  NurbsPatch& outer = addPatch("outer", 3, 3);
  NurbsPatch& inner = addPatch("inner", 3, 3, [](int, int) { return -0.5f; });
  open();
  const int before = model->cp.value.count;
  select(outer);
  selectedControlPoints.append({&outer, 1});
  selectedControlPoints.append({&inner, 1});
  selectedControlPoints.append({&inner, 2});
  chooseFromMenu(addPatchMenuItems, "fillet double surface edge");
  EXPECT_EQ(&copyOf(0), &outer);
  EXPECT_EQ(model->patches.count, 2) << "three selected points: nothing";

  selectedControlPoints.resize(2);
  chooseFromMenu(addPatchMenuItems, "fillet double surface edge");
  ASSERT_EQ(model->patches.count, 3);
  NurbsPatch& strip = copyOf(2);
  ASSERT_EQ(strip.dim.value, (Vec2<float>{9, 3}));
  EXPECT_EQ(model->cp.value.count, before + 27) << "the strip's points are its own";
  const int rim[] = {1, 0, 3, 6, 7, 8, 5, 2, 1};  // outer backwards from (0, 1); inner the other way
  const int innerRim[] = {1, 2, 5, 8, 7, 6, 3, 0, 1};
  model->loadAllPatchPoints();
  // The strip's inner joint columns (2, 4, 6) are tied to their neighbours' middle when it updates.
  for (int c : {0, 1, 3, 5, 7, 8}) {
    const Vec3<float> a = outer.point.value[unsigned(rim[c])], b = inner.point.value[unsigned(innerRim[c])];
    expectNear(strip.point.value[unsigned(c)], a);
    expectNear(strip.point.value[unsigned(9 + c)], {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
    expectNear(strip.point.value[unsigned(18 + c)], b);
  }
}

}  // namespace
