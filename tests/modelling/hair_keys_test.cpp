// The hair commands of the keys: Ctrl M on a Hair fills its quad with strands, C on a Strand copies
// it into the locks that hold it; a lock cut at a row by the patch commands divides its strands.

#include "builds/hair.h"
#include "builds/hair_tools.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "modelling/patch_split.h"
#include "nurbs/nurbs_patch.h"
#include "tests/builds/hair_fixture.h"
#include "tests/modelling/poly_edit_fixture.h"

namespace {

class HairKeys : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    hair = new Hair();
    hair->part.set(&addPart("scalp", {}));
    model->build.value.append(hair.get());
    lock = flatLock();
    hair->lock.value.append(lock.get());
    const Vec2<float> corners[] = {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.8f}, {0.2f, 0.8f}};
    for (int i = 0; i < 4; ++i) {
      Ptr<Strand> strand = new Strand();
      strand->point.value = M_<Vec3<float>>{{float(i), 0, 0}, {float(i), 1, 0}};
      strand->update();
      hair->strand.value.append(strand.get());
      for (int k = 0; k < 2; ++k) lock->appendAttachment(strand.get(), corners[i], k);
    }
    hair->update();
    settle();
  }
  void TearDown() override {
    resetHairEditing();
    g_changedSinceSnapshot = false;  // the key commands mark the scene changed
    PolyEditTest::TearDown();
  }
  Ptr<Hair> hair;
  Ptr<Lock> lock;
};

TEST_F(HairKeys, CtrlMOnAHairFillsItsQuad) {
  selectSceneTreeRowOf(hair.get());
  press('M', true);
  EXPECT_EQ(hair->strandCount(), 80);
  EXPECT_EQ(lock->attachmentCount(), 8 + 76 * 2);

  currentScene->mode.value |= 0x2;  // the animation mode keeps Ctrl M for its video
  press('M', true);
  EXPECT_EQ(hair->strandCount(), 80);
}

TEST_F(HairKeys, COnAStrandCopiesItIntoTheLocksThatHoldIt) {
  Strand* original = hair->strandAt(2);
  selectSceneTreeRowOf(original);
  press('C');
  ASSERT_EQ(hair->strandCount(), 5);
  Strand* copy = hair->strandAt(4);
  EXPECT_EQ(copy->point.value, original->point.value);
  for (int k = 0; k < 2; ++k) {
    Lock* found = nullptr;
    int j = 0;
    ASSERT_TRUE(hair->findAttachment(copy, k, found, j)) << k;
    EXPECT_EQ(found->hole.value[unsigned(j)], (Vec2<float>{0.8f, 0.8f}));
  }
}

TEST_F(HairKeys, DeleteOnAStrandDropsItsCurrentPointFromTheLock) {
  Strand* strand = hair->strandAt(2);
  selectSceneTreeRowOf(strand);
  strand->editPositions.resize(1);
  strand->editPositions.data[0] = 1;
  selectedControlPoints.append(ControlPoint{strand, 1});
  press(vkDelete);
  EXPECT_EQ(selectedControlPoints.count, 0) << "the selection named the removed point";
  EXPECT_EQ(strand->point.value.count, 1);
  EXPECT_EQ(strand->editPositions.data[0], 0) << "the new last point";
  EXPECT_EQ(lock->attachmentCount(), 7);
}

TEST_F(HairKeys, DeleteInTheRegionModeTakesTheCurrentBorderPointAndItsReferences) {
  lock->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  Ptr<Lock> child = flatLock();
  child->region.value = M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2};
  lock->lock.value.append(child.get());
  settle();
  selectSceneTreeRowOf(lock.get());
  hairEditing().regionLock = lock.get();
  hairEditing().selectedBorderPoint = 1;
  currentScene->mode.value |= kRegionModeBit;
  press(vkDelete);
  EXPECT_EQ(lock->border.value.count, 3);
  EXPECT_EQ(child->region.value, (M_<int>{-4, 0, 1, 2, 1, -4, 0, 1, 3, 2})) << "the feeding side follows";
  EXPECT_FALSE(hairEditing().regionLock);
  EXPECT_EQ(hair->strandAt(0)->point.value.count, 2) << "no strand point goes";
}

// The region-mode keys on the border points of a lock and its child, fed by it through one corner
// pair; they act only while the Region tool exists.
TEST_F(HairKeys, JJoinsTheCurrentBorderPointToItsNearestAndAltDDropsItFromTheRegions) {
  const M_<Vec2<float>> corners{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  lock->border.value = corners;
  Ptr<Lock> child = flatLock();
  child->border.value = corners;
  child->region.value = M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2};
  lock->lock.value.append(child.get());
  settle();
  currentScene->mode.value |= kRegionModeBit;
  selectSceneTreeRowOf(lock.get());
  hairEditing().regionLock = lock.get();
  hairEditing().selectedBorderPoint = 1;  // (1, 0): (0, 0) and (1, 1) lie as near, the higher wins

  press('J');
  EXPECT_EQ(child->region.value, (M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2})) << "no Region tool, no join";
  Ptr<Region> tool = new Region();
  hairEditing().regionTool = tool.get();
  press('J');
  EXPECT_EQ(child->region.value, (M_<int>{-4, 0, 3, 3, 2, -4, 0, 1, 3, 2})) << "the feeding side names point 3";
  EXPECT_EQ(lock->border.value.count, 4) << "the joined point stays, unreferenced";

  selectSceneTreeRowOf(child.get());
  hairEditing().regionLock = child.get();
  hairEditing().selectedBorderPoint = 3;
  press('D', false, true);
  EXPECT_EQ(child->region.value, (M_<int>{-3, 0, 3, 2, -3, 0, 1, 2})) << "the pair naming own point 3 goes";
  hairEditing().regionTool.release();
}

// The row split of the patch commands (the complete line cut, the extrusion) on a lock: the piece
// that keeps the first rows is a new lock beside it, holding the attachments below the cut, each
// coordinate stretched over its half.
TEST_F(HairKeys, ALockCutAtARowHandsTheStrandsBelowTheCutToTheNewPiece) {
  selectSceneTreeRowOf(lock.get());
  lock->model = model.get();
  lock->appendControlPoints();  // the lock's points are the model's, as a lock read or made has them
  auto* lower = dynamic_cast<Lock*>(splitPatchAtRow(*lock, 1));
  ASSERT_TRUE(lower);
  ASSERT_EQ(hair->lock.value.count, 2);
  EXPECT_EQ(hair->lock.value[0u].get(), lock.get());
  EXPECT_EQ(hair->lock.value[1u].get(), lower) << "placed right after the lock it came from";
  ASSERT_EQ(lower->attachmentCount(), 4);
  ASSERT_EQ(lock->attachmentCount(), 4);
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(lower->hole.value[unsigned(j)].y, 0.4f, 1e-6f) << "v 0.2 below the cut at 0.5";
    EXPECT_NEAR(lock->hole.value[unsigned(j)].y, 0.6f, 1e-6f) << "v 0.8 above it";
  }
  EXPECT_EQ(lower->strands[0u].get(), hair->strandAt(0));
  EXPECT_EQ(lock->strands[0u].get(), hair->strandAt(2));
  EXPECT_EQ(hair->flatLocks.count, 2) << "the hair was updated";
}

}  // namespace
