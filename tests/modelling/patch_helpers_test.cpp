/*
 * Exercises the helpers that the patch commands build on: growing a patch's grid, replacing a
 * shared point index, looking nodes up in build lists, and lending a Stem to a patch that has
 * none. The scene supplies the model, and the tests change its tables or lists directly before
 * calling a helper. The two Stem tests also write to the template Stem, which is shared, so each
 * ends by putting its fields back.
 */
#include "modelling/patch_helpers.h"

#include <gtest/gtest.h>

#include "builds/group_build.h"
#include "tests/modelling/patch_scene.h"

namespace {

using PatchHelpersTest = PatchSceneTest;

TEST_F(PatchHelpersTest, AllocatedGridAppendsFreshSharedPointsOfWeightOne) {
  NurbsPatch& patch = addPatch("a", 3, 3);
  prepare();
  // Forty entries already stand in both tables, so a 9 x 3 grid takes indices 40 to 66 and the
  // tables end at 67. The return value is the first new index. The patch's own nine entries are
  // replaced, not extended, which is why it holds 27.
  model->cp.value.resize(40);
  model->cw.value.resize(40);
  EXPECT_EQ(allocatePatchGrid(*model, patch, 9, 3), 40);
  EXPECT_EQ(model->cp.value.count, 67);
  EXPECT_EQ(model->cw.value.count, 67);
  ASSERT_EQ(patch.cpIndex.value.count, 27);
  for (int i = 0; i < 27; ++i) {
    EXPECT_EQ(patch.cpIndex.value.data[i], 40 + i);
    EXPECT_EQ(patch.weight.value.data[i], 1);
    EXPECT_EQ(model->cw.value.data[40 + i], 1);
  }
  EXPECT_EQ(patch.dim.value.x, 9);
  EXPECT_EQ(patch.dim.value.y, 3);
}

TEST_F(PatchHelpersTest, ReplacingAControlPointIndexLogsBothAndLeavesNoOldEntry) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  prepare();
  a.cpIndex.value.data[4] = 7;
  b.cpIndex.value.data[0] = 7;
  model->replaceControlPointIndex(7, 3);
  for (NurbsPatch* patch : {&a, &b})
    for (int index : patch->cpIndex.value) EXPECT_NE(index, 7);
  EXPECT_EQ(a.cpIndex.value.data[4], 3);
  // The new index is logged before the old one, so the last two lines read 3, then 7. Earlier
  // lines may exist, hence the check for at least two.
  const auto lines = newLogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "3");
  EXPECT_EQ(lines.back(), "7");
}

TEST_F(PatchHelpersTest, IndexOfNodeGivesTheLaterOfTwoEntries) {
  NurbsPatch& a = addPatch("a", 3, 3);
  addPatch("b", 3, 3);
  // The list now reads a, b, a, so the answer is 2 and not 0.
  model->build.value.append(&a);
  EXPECT_EQ(indexOfNode(model->build.value, &a), 2);
  NurbsPatch stranger;
  EXPECT_EQ(indexOfNode(model->build.value, &stranger), -1);
}

TEST_F(PatchHelpersTest, ParentBuildListIsTheModelsOrTheGroupsAndNoneElsewhere) {
  NurbsPatch& top = addPatch("top", 3, 3);
  Ptr<GroupBuild> group = new GroupBuild();
  Ptr<NurbsPatch> inner = new NurbsPatch();
  group->build.value.append(inner.get());
  model->build.value.append(group.get());
  open();
  EXPECT_EQ(parentBuildList(top), &model->build.value);
  EXPECT_EQ(parentBuildList(*inner), &group->build.value);
  NurbsPatch unlisted;
  EXPECT_EQ(parentBuildList(unlisted), nullptr);
}

TEST_F(PatchHelpersTest, EnsureStemLendsTheTemplateOnlyToAPatchWithoutStems) {
  Part& part = addTop("body", 0);
  NurbsPatch& bare = addPatch("bare", 3, 3);
  NurbsPatch& own = addPatch("own", 3, 3);
  Stem& stem = addStem(own, part, 2, 2);
  Stem& lent = templateStem();
  lent.staves.value = M_<int>{2};
  lent.bands.value = M_<int>{2};
  lent.yDistance.value = M_<float>{1};
  lent.height.value = M_<float>{0, 1};
  open();
  model->bnspe.value = true;
  bare.ensureStem();
  EXPECT_EQ(bare.stem.value.count, 0);
  EXPECT_EQ(templateStem().part.value.count, 0);
  EXPECT_GT(part.triangles.count, 0);  // the lent Stem filled the model's first part
  const int before = part.triangles.count;
  own.ensureStem();
  ASSERT_EQ(own.stem.value.count, 1);
  EXPECT_EQ(own.stem.value.data[0].get(), &stem);
  EXPECT_GT(part.triangles.count, before);
  Ptr<Stem> defaults = new Stem();
  lent.copyFieldValuesQuiet(*defaults);
}

TEST_F(PatchHelpersTest, TheLentStemReturnsWhenTheBuildThrows) {
  NurbsPatch& bare = addPatch("bare", 3, 3);
  open();
  model->bnspe.value = true;
  templateStem().staves.value = M_<int>{-1};  // refused by the Stem's build
  bool threw = false;
  try {
    bare.ensureStem();
  } catch (...) {
    threw = true;
  }
  // The loan must be undone on the throwing path too: the patch lists no Stem and the template
  // names no part, just as after a successful build.
  EXPECT_TRUE(threw);
  EXPECT_EQ(bare.stem.value.count, 0);
  EXPECT_EQ(templateStem().part.value.count, 0);
  Ptr<Stem> defaults = new Stem();
  templateStem().copyFieldValuesQuiet(*defaults);
}

}  // namespace
