/*
 * Checks the two steps that bracket the deletion of patches: beginPatchRemoval and
 * finishPatchRemoval. The first fills a list of held references and clears the patches' model
 * pointers; the caller then erases from the build list; the second sets the pointers again and
 * drops what still named a removed patch. SetUp plants such mentions in the links, the cage table,
 * a part's allotted points and the control point selection, and the tests look for them
 * afterwards.
 */
#include "commands/patch_removal.h"

#include <gtest/gtest.h>

#include "commands/selection_state.h"
#include "model/cage_table.h"
#include "tests/modelling/patch_scene.h"

namespace {

// Two models in one scene: the first holds a twin pair of patches and a third patch, the second one
// patch. The invariants a deletion must keep: nothing names a patch that left its model.
class PatchRemovalTest : public PatchSceneTest {
 protected:
  // The order matters: patches are added before open(), the second model is put together by hand,
  // and mirror partners and the cage table are made only once the patches and their flags are in
  // place.
  void SetUp() override {
    part = &addTop("body", 0);
    right = &addPatch("rSide", 3, 3);
    left = &addPatch("lSide", 3, 3);
    other = &addPatch("middle", 3, 3);
    for (NurbsPatch* patch : {right, left}) patch->mirror.value = true;
    open();
    second = new Quiltex();
    Ptr<NurbsPatch> far = new NurbsPatch();
    far->name = "far";
    copyAsPlainPatch(*other, *far);
    second->build.value.append(far.get());
    second->rebuildBuildLists();
    second->gatherControlPoints();
    currentScene->childrenField->value.append(second.get());
    rebuildSceneTreeList();
    model->linkMirrorPartners();
    for (NurbsPatch* patch : model->patches) patch->inCage = true;
    model->rebuildCageVertexTable();
    // Each of these lists gets one entry for the patch to be deleted and one for a patch that
    // stays, so a cleanup that removes too much fails just like one that removes too little.
    model->links.append(Link{left, 0, 0, 0, 0.5f});
    model->links.append(Link{other, 0, 0, 0, 0.5f});
    part->allottedPoints.append({left, 1});
    part->allottedPoints.append({other, 1});
    selectedControlPoints.append({left, 2});
    selectedControlPoints.append({other, 2});
  }
  void TearDown() override {
    editedBuild = nullptr;
    editedArt = nullptr;
  }

  // Takes over the shape only: the mirror flag is not copied, so the copy is no candidate for a
  // twin. weightPoints comes last because the points and weights must be in place first.
  static void copyAsPlainPatch(NurbsPatch& from, NurbsPatch& to) {
    to.dim.value = from.dim.value;
    to.order.value = from.order.value;
    to.designPoint.value = from.designPoint.value;
    to.weight.value = from.weight.value;
    to.uKnot.value = from.uKnot.value;
    to.vKnot.value = from.vKnot.value;
    to.uJoinEnds.value = false;
    to.weightPoints();
  }

  // Deletes the left twin between the two bracket steps, as the deletion commands do.
  void deleteLeftTwin() {
    // Has to live until finishPatchRemoval returns: erasing drops the build list's reference, and
    // this one keeps the patch alive while the remaining mentions are cleared.
    M_<Ptr<Node>> keep;
    beginPatchRemoval(model.get(), keep);
    model->build.value.erase(indexOf(left));
    finishPatchRemoval(model.get());
  }
  // Compares addresses and gives -1 when the patch is not in the build list.
  int indexOf(NurbsPatch* patch) {
    for (int i = 0; i < model->build.value.count; ++i)
      if (model->build.value.data[i].get() == patch) return i;
    return -1;
  }

  Part* part = nullptr;
  NurbsPatch* right = nullptr;
  NurbsPatch* left = nullptr;
  NurbsPatch* other = nullptr;
  Ptr<Quiltex> second;
};

TEST_F(PatchRemovalTest, AfterDeletingOneTwinNothingNamesItAndBothModelsRebuild) {
  // Without this link beforehand, the null partner expected below would prove nothing.
  ASSERT_EQ(right->mirrorPartner, left);
  Ptr<Node> heldLeft(left);  // read after the deletion only through pointer comparisons
  editedBuild = left;
  deleteLeftTwin();

  ASSERT_EQ(model->patches.count, 2);
  for (NurbsPatch* patch : model->patches) {
    EXPECT_NE(patch, left);
    EXPECT_EQ(patch->model, model.get());
  }
  EXPECT_EQ(right->mirrorPartner, nullptr);
  for (const Link& link : model->links) EXPECT_NE(link.patch, left);
  EXPECT_EQ(model->links.count, 1);
  for (const CtrlPolyPoint& entry : model->cageTable) EXPECT_NE(entry.patch, left);
  ASSERT_EQ(part->allottedPoints.count, 1);
  EXPECT_EQ(part->allottedPoints.data[0].node, other);
  ASSERT_EQ(selectedControlPoints.count, 1);
  EXPECT_EQ(selectedControlPoints.data[0].node, other);
  EXPECT_EQ(editedBuild, nullptr);
  // The second model lost no patch, yet its patch must name it as owner again after the bracket.
  ASSERT_EQ(second->patches.count, 1);
  EXPECT_EQ(second->patches.data[0]->model, second.get());
  EXPECT_NO_THROW(model->runBuildCycle());
  EXPECT_NO_THROW(second->runBuildCycle());
}

TEST_F(PatchRemovalTest, TheBracketHoldsEveryPatchOfEveryModelWhileTheDeletionRuns) {
  M_<Ptr<Node>> keep;
  beginPatchRemoval(model.get(), keep);
  // Three patches of the first model and one of the second.
  EXPECT_EQ(keep.count, 4);
  for (NurbsPatch* patch : model->patches) EXPECT_EQ(patch->model, nullptr);
  EXPECT_TRUE(model->in.value);
  EXPECT_TRUE(model->meshDirty);
  // Nothing was erased in between; the closing step is still needed to give the patches their
  // model back.
  finishPatchRemoval(model.get());
  for (NurbsPatch* patch : model->patches) EXPECT_EQ(patch->model, model.get());
}

}  // namespace
