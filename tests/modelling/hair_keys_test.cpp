// The hair commands of the keys: Ctrl M on a Hair fills its quad with strands, C on a Strand copies
// it into the locks that hold it.

#include "builds/hair.h"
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

}  // namespace
