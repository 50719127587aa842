// Copies of the selected patches: the Duplicate options' run with its cumulative placement, twin pairs
// copied as pairs, shared points copied alike, and the mirror twins with their names.

#include "modelling/patch_duplication.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "modelling/mesh_tool_options.h"
#include "tests/modelling/patch_scene.h"
#include "ui/control_panel.h"
#include "ui/window_stack.h"

namespace {

// Tells copies from originals by position alone: copies are appended behind the patches that were
// there, so a test passes the number of patches it started with.
class PatchDuplication : public PatchSceneTest {
 protected:
  // The patches after the first `count` of the model's list, with the twins the model pairs by name
  // (listing the patches anew lets go of the pairs).
  M_<NurbsPatch*> copiesAfter(int count) {
    model->linkMirrorPartners();
    M_<NurbsPatch*> copies;
    for (int i = count; i < model->patches.count; ++i) copies.append(model->patches.data[i]);
    return copies;
  }
  // One selected point is enough to have its whole patch copied, and points on several patches
  // have each of those copied.
  static void pickPoint(NurbsPatch& patch, int index = 0) { selectedControlPoints.append({&patch, index}); }
  // The tolerance is needed because a quarter turn in float arithmetic leaves small remainders
  // where the exact result is zero.
  static void expectNear(const Vec3<float>& a, const Vec3<float>& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
};

TEST_F(PatchDuplication, EachIterationPlacesItsCopiesByTheGrownTransform) {
  // Scale, angle and translation each grow on their own; the previous copy is not transformed
  // again. In the second case the second copy has scale 4, a half turn and a lift of 2, so (1, 0,
  // 0) goes to (4, 0, 0), then (-4, 0, 0), then (-4, 0, 2). Applying the first step twice would
  // give (-2, 0, 2) instead.
  const struct {
    int iterations;
    Vec3<float> scale;
    Rotation rotation;
    Vec3<float> translation;
    std::vector<Vec3<float>> pointOneOfCopies;  // the copies of the point (1, 0, 0)
  } cases[] = {
      {3, {1, 1, 1}, {0, 0, 1, 0}, {1, 0, 0}, {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}},
      {2, {2, 1, 1}, {0, 0, 1, std::numbers::pi_v<float> / 2}, {0, 0, 1}, {{0, 2, 1}, {-4, 0, 2}}},
      {0, {1, 1, 1}, {0, 0, 1, 0}, {1, 0, 0}, {}},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.iterations);
    model = new Quiltex();
    NurbsPatch& patch = addPatch("tile", 3, 3);
    open();
    select(patch);
    // Empties the point selection, so the point picked next is the only one in it.
    selectedControlPoints.resize(0);
    pickPoint(patch, 4);
    Ptr<Duplicate> options = new Duplicate();
    options->iterations.value = entry.iterations;
    options->scale.value = entry.scale;
    options->rotation.value = entry.rotation;
    options->translation.value = entry.translation;
    // The options above are written straight to their values; this one goes through set(), which
    // starts the run.
    options->run.set(true);
    const M_<NurbsPatch*> copies = copiesAfter(1);
    // Has to stop the test on a mismatch, since the loop below indexes the expected points by
    // copy.
    ASSERT_EQ(copies.count, int(entry.pointOneOfCopies.size()));
    const int pointCount = model->cp.value.count;
    for (int k = 0; k < copies.count; ++k) {
      expectNear(copies.data[k]->point.value[1u], entry.pointOneOfCopies[std::size_t(k)]);
      // The original owns numbers 0 to 8, so a number below 9 would tie a copy to the original's
      // points.
      for (int index : copies.data[k]->cpIndex.value) EXPECT_GE(index, 9) << "each copy has its own points";
      EXPECT_EQ(std::string(copies.data[k]->name.text()), "tile" + std::to_string(k));
    }
    EXPECT_EQ(pointCount, 9 * (1 + copies.count));
    // The original stays where it was; even the first copy already carries one step of the
    // transform.
    expectNear(patch.point.value[1u], {1, 0, 0});
  }
}

TEST_F(PatchDuplication, ATwinPairIsCopiedAsALinkedPairAndSharedPointsStayShared) {
  NurbsPatch& right = addPatch("r_arm", 3, 3);
  NurbsPatch& left = addPatch("l_arm", 3, 3);
  NurbsPatch& next = addPatch("hand", 3, 3);
  right.mirror.value = left.mirror.value = true;
  open();
  model->linkMirrorPartners();
  ASSERT_EQ(right.mirrorPartner, &left);
  // hand's first column is welded onto arm's last column.
  for (int r = 0; r < 3; ++r) next.cpIndex.value[unsigned(3 * r)] = right.cpIndex.value[unsigned(3 * r + 2)];
  select(right);
  // l_arm is left unpicked on purpose: its copy has to come from being the twin of r_arm.
  pickPoint(right);
  pickPoint(next);
  Ptr<Duplicate> options = new Duplicate();
  runDuplicate(*options);

  const M_<NurbsPatch*> copies = copiesAfter(3);
  ASSERT_EQ(copies.count, 3);  // arm, its twin, hand
  NurbsPatch& rightCopy = *copies.data[0];
  NurbsPatch& leftCopy = *copies.data[1];
  NurbsPatch& handCopy = *copies.data[2];
  EXPECT_EQ(std::string(rightCopy.name.text()), "r_arm0");
  EXPECT_EQ(std::string(leftCopy.name.text()), "l_arm0");
  EXPECT_EQ(rightCopy.mirrorPartner, &leftCopy);
  EXPECT_EQ(right.mirrorPartner, &left) << "the copied pair keeps its link";
  EXPECT_EQ(std::string(right.name.text()), "r_arm");
  // The weld has to exist between the copies as well: a point used by two patches is copied once
  // and both copies refer to it.
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(handCopy.cpIndex.value[unsigned(3 * r)], rightCopy.cpIndex.value[unsigned(3 * r + 2)]);
  // Guards the welded column above all, where hand's copy could still refer to the points of the
  // original arm.
  std::set<int> originals(right.cpIndex.value.begin(), right.cpIndex.value.end());
  for (int index : handCopy.cpIndex.value) EXPECT_FALSE(originals.contains(index));
}

// A name without a side makes the source the right one, so body itself is renamed to r_body. A
// name that already has a side is kept and only the copy gets the other letter, and an empty name
// is filled in as patch.
TEST_F(PatchDuplication, MirrorTwinsAreNamedByThePrefixRuleAndMirrorTheSurface) {
  const struct {
    const char* name;
    const char* source;
    const char* copy;
  } cases[] = {{"body", "r_body", "l_body"}, {"lArm", "lArm", "rArm"}, {"", "r_patch", "l_patch"}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    model = new Quiltex();
    NurbsPatch& patch = addPatch(entry.name, 3, 3, [](int c, int r) { return float(c * r); });
    // Moves the patch off x = 0, so that it and its mirror image do not meet. The change is made
    // to the design points, and weightPoints() then brings the weighted points into line.
    for (Vec3<float>& d : patch.designPoint.value) d.x += 1;
    patch.weightPoints();
    open();
    select(patch);
    selectedControlPoints.resize(0);
    pickPoint(patch);
    duplicateMirror();
    const M_<NurbsPatch*> copies = copiesAfter(1);
    ASSERT_EQ(copies.count, 1);
    NurbsPatch& copy = *copies.data[0];
    EXPECT_EQ(std::string(patch.name.text()), entry.source);
    EXPECT_EQ(std::string(copy.name.text()), entry.copy);
    EXPECT_EQ(copy.mirrorPartner, &patch);
    EXPECT_TRUE(copy.mirror.value && patch.mirror.value);
    // Mirroring turns a surface's facing round, so the copy needs the opposite flag.
    EXPECT_NE(copy.insideOut.value, patch.insideOut.value);
    model->loadAllPatchPoints();  // the rebuild reads the copy's own shared points
    for (float u : {0.0f, 0.4f, 1.0f})
      for (float v : {0.0f, 0.7f}) {
        // Both surfaces are read at the same u and v, so the copy has to run in the same parameter
        // directions and not merely cover the mirrored shape.
        const Vec3<float> p = patch.pointAtUV(u, v), q = copy.pointAtUV(u, v);
        expectNear(q, {-p.x, p.y, p.z});
      }
  }
}

TEST_F(PatchDuplication, CtrlF7ShowsTheOptionsAndNothingIsCopiedWithoutAModel) {
  // The panel and the options node are globals. The test puts its own in their place and hands the
  // old ones back before the second half.
  Ptr<ControlPanel> savedPanel = nodeControlPanel;
  nodeControlPanel = new ControlPanel;
  Ptr<Node> savedOptions = g_duplicateOptions;
  g_duplicateOptions = new Duplicate();
  duplicate();
  EXPECT_EQ(nodeControlPanel->shownNode.get(), g_duplicateOptions.get());
  closeWindow(nodeControlPanel.get());  // off the window stack, so later keys find their windows
  nodeControlPanel = savedPanel;
  g_duplicateOptions = savedOptions;

  // The fixture's model still exists, but the new scene does not contain it, and the rebuilt tree
  // list offers no model to copy in.
  currentScene = new Scene();
  rebuildSceneTreeList();
  Ptr<Duplicate> options = new Duplicate();
  runDuplicate(*options);  // no model: nothing happens
  duplicateMirror();
  EXPECT_EQ(model->cp.value.count, 0);
}

}  // namespace
