/*
 * Runs the patch commands on small models and compares nets, names, selection and messages with
 * copies taken beforehand. A test adds its patches, brings the model up with open() or prepare(),
 * stores the old points, runs one command and reads the same patches again. Most commands here
 * take no argument and find their patch through the selection, so select() has to come before the
 * call. The two half mirrors are handed their patch instead.
 */
#include "modelling/patch_commands.h"

#include <gtest/gtest.h>

#include "app/patch_command_bindings.h"
#include "builds/nurbs_lathe.h"
#include "core/modified.h"
#include "render/renderer.h"
#include "tests/edits/edit_fixture.h"
#include "tests/modelling/patch_scene.h"

namespace {

using PatchCommandsTest = PatchSceneTest;

// Tells every point of a net under ten columns wide apart: column 2 of row 1 gives 12. A point
// that lands in the wrong place therefore shows in the comparison.
float byColumnAndRow(int c, int r) {
  return float(c) + 10.0f * float(r);
}

// A 3 by 5 net has positions 0 to 14, and one flip has to exchange the first with the last. The
// second flip is compared over the whole net, so the command must be its own inverse.
TEST_F(PatchCommandsTest, FlipPolarityTwiceRestoresTheNetAndTheTwinFlipsToo) {
  NurbsPatch& right = addPatch("rP", 3, 5, byColumnAndRow);
  NurbsPatch& left = addPatch("lP", 3, 5, byColumnAndRow);
  open();
  // Linked by hand in both directions. Only the right patch is selected below, so the change in
  // the left one has to arrive through this link.
  right.mirrorPartner = &left;
  left.mirrorPartner = &right;
  const M_<Vec3<float>> rightPoints = right.point.value;
  const M_<Vec3<float>> leftPoints = left.point.value;
  select(right);
  // Building the scene may have set the flag already; cleared here, it can only be set again by
  // the flip.
  g_changedSinceSnapshot = false;
  flipPolarity();
  EXPECT_TRUE(g_changedSinceSnapshot) << "the flip is an edit of the scene";
  EXPECT_EQ(right.point.value[0u], rightPoints[14u]);
  EXPECT_EQ(left.point.value[0u], leftPoints[14u]);
  EXPECT_EQ(right.point.value[14u], rightPoints[0u]);
  flipPolarity();
  EXPECT_EQ(right.point.value, rightPoints);
  EXPECT_EQ(left.point.value, leftPoints);
  EXPECT_TRUE(messages.requests().empty());
}

// After the patches are rebuilt, a model whose autoJoin is TRUE joins the coinciding vertices of its
// shown parts; with autoJoin FALSE they stay apart.
TEST_F(PatchCommandsTest, FlipPolarityJoinsCoincidingVerticesOnlyWithAutoJoin) {
  for (const bool autoJoin : {true, false}) {
    // A new model for each turn, so vertices joined in the first turn cannot reach the second.
    model = new Quiltex();
    NurbsPatch& patch = addPatch("p", 3, 3, byColumnAndRow);
    Part& part = addTop("a", 6);
    // Vertices 1 and 3 both lie at (1, 0, 0). The first triangle holds vertex 1 as its corner 1,
    // the second holds vertex 3 as its corner 0; these are the two corners compared below.
    part.coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}};
    addOwnTriangle(part, 0, 1, 2);
    addOwnTriangle(part, 3, 4, 5);
    model->autoJoin.value = autoJoin;
    open();
    model->rebuildVertexUserLists();
    model->recomputeWorldMatrices();
    select(patch);
    flipPolarity();
    const S_Corner& first = part.triangles.data[0].corners[1];
    const S_Corner& second = part.triangles.data[1].corners[0];
    // A corner names a vertex by owner and number together, so both have to agree before two
    // corners count as joined.
    EXPECT_EQ(first.owner == second.owner && first.vertex == second.vertex, autoJoin) << autoJoin;
    // Read through the corner's own number, because joining may renumber the vertices.
    EXPECT_EQ(part.coord.value[unsigned(first.vertex)], (Vec3<float>{1, 0, 0}));
    EXPECT_EQ(ownershipFaults(*model), "");
  }
}

// The ordinary patch is a bystander: the lathe is what is selected, and the patch's points show
// that the refusal left the rest of the model alone.
TEST_F(PatchCommandsTest, FlipPolarityOnALatheShowsTheNotReadyMessageAndChangesNothing) {
  Ptr<NurbsLathe> lathe = new NurbsLathe();
  model->build.value.append(lathe.get());
  NurbsPatch& patch = addPatch("p", 3, 3, byColumnAndRow);
  open();
  const M_<Vec3<float>> points = patch.point.value;
  select(*lathe);
  flipPolarity();
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(
      messages.requests()[0].text,
      "Sorry this function has been disabled because it is not ready yet. Please check back for updates");
  EXPECT_EQ(messages.requests()[0].caption, "message from Ormund's code");
  EXPECT_EQ(patch.point.value, points);
}

// Each row is reversed within itself: row 1, at positions 3 to 5, takes the old points 5, 4, 3.
// The middle column keeps its place.
TEST_F(PatchCommandsTest, InsideOutReversesEveryRow) {
  NurbsPatch& patch = addPatch("p", 3, 2, byColumnAndRow);
  open();
  const M_<Vec3<float>> points = patch.point.value;
  select(patch);
  insideOutPatchCommand();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(patch.point.value[unsigned(r * 3 + c)], points[unsigned(r * 3 + 2 - c)]);
}

TEST_F(PatchCommandsTest, AlignmentOrdersAlongTheWiderScreenExtentAndSpacesTheMiddleEvenly) {
  NurbsPatch& patch = addPatch("p", 5, 1);
  open();
  currentScene->viewOrientation = Rotation{};
  // Spread mostly along x, out of order, with the middle ones off the line.
  const float xs[5] = {0, 3, 1, 4, 2};
  const float ys[5] = {0, 0.7f, -0.4f, 0.8f, 0.3f};
  // The points are selected in net order, not in screen order, so the command has to sort them
  // itself.
  for (int i = 0; i < 5; ++i) {
    patch.designPoint.value.data[i] = {xs[i], ys[i], 0};
    patch.point.value.data[i] = {xs[i], ys[i], 0};
    selectedControlPoints.append({&patch, i});
  }
  select(patch);
  alignSelectedPoints();
  // Screen order by x: points 0, 2, 4, 1, 3; the ends 0 and 3 stay, the others share the line.
  const Vec3<float> a = patch.designPoint.value[0u], b = patch.designPoint.value[3u];
  const int middle[3] = {2, 4, 1};
  // The ends are (0, 0) and (4, 0.8), so the three between belong at (1, 0.2), (2, 0.4) and (3,
  // 0.6). Point 2, for one, rises from y = -0.4 to 0.2.
  for (int k = 1; k <= 3; ++k) {
    const Vec3<float> p = patch.designPoint.value[unsigned(middle[k - 1])];
    EXPECT_NEAR(p.x, a.x + (b.x - a.x) * k / 4, 1e-5f);
    EXPECT_NEAR(p.y, a.y + (b.y - a.y) * k / 4, 1e-5f);
    // cpIndex leads from a net position to the model's shared point, which has to move along with
    // the design point.
    EXPECT_EQ(model->cp.value[unsigned(patch.cpIndex.value[unsigned(middle[k - 1])])], p);
  }
  EXPECT_EQ(selectedControlPoints.count, 0);
}

// Both selected points are ends of the line, so none is left between them to move.
TEST_F(PatchCommandsTest, AlignmentWithTwoPointsMovesNothingButClearsTheSelection) {
  NurbsPatch& patch = addPatch("p", 3, 1);
  open();
  const M_<Vec3<float>> points = patch.point.value;
  selectedControlPoints.append({&patch, 0});
  selectedControlPoints.append({&patch, 2});
  select(patch);
  alignSelectedPoints();
  EXPECT_EQ(patch.point.value, points);
  EXPECT_EQ(selectedControlPoints.count, 0);
}

// The first name turns into a_b_c, which the second patch already holds, so the converted one gets
// the 0 and the valid name stays as it was. A leading digit gets an underscore put before it.
TEST_F(PatchCommandsTest, CNamesReplaceBadCharactersAndStayUnique) {
  addPatch("a-b c", 3, 1);
  addPatch("a_b_c", 3, 1);
  addPatch("2nd", 3, 1);
  addPatch("fine_1", 3, 1);
  open();
  convertToCNames();
  EXPECT_EQ(model->build.value[0u]->name, String("a_b_c0"));
  EXPECT_EQ(model->build.value[1u]->name, String("a_b_c"));
  EXPECT_EQ(model->build.value[2u]->name, String("_2nd"));
  EXPECT_EQ(model->build.value[3u]->name, String("fine_1"));
}

TEST_F(PatchCommandsTest, HalfMirrorsCopyOneSideOntoTheOtherAndZeroTheMiddle) {
  NurbsPatch& patch = addPatch("p", 5, 2, byColumnAndRow);
  prepare();
  for (Vec3<float>& p : patch.point.value) p.x += 1;  // off centre
  const M_<Vec3<float>> points = patch.point.value;
  mirrorLeftHalfFromRight(patch);
  // Columns 0 and 1 take columns 4 and 3 with x negated, and column 2 goes to x = 0. Column 4
  // stands at x = 5 after the shift, so column 0 ends at -5.
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(patch.point.value[unsigned(r * 5 + 0)].x, -points[unsigned(r * 5 + 4)].x);
    EXPECT_EQ(patch.point.value[unsigned(r * 5 + 1)].z, points[unsigned(r * 5 + 3)].z);
    EXPECT_EQ(patch.point.value[unsigned(r * 5 + 2)].x, 0);
    EXPECT_EQ(patch.point.value[unsigned(r * 5 + 4)], points[unsigned(r * 5 + 4)]);
  }
  // Puts the uneven net back, or the second mirror would start from one that is already symmetric
  // and prove nothing.
  patch.point.value = points;
  mirrorRightHalfFromLeft(patch);
  EXPECT_EQ(patch.point.value[4u].x, -points[0u].x);
  EXPECT_EQ(patch.point.value[2u].x, 0);
}

}  // namespace
