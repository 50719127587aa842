// The Ctrl and Alt keys that act by the class of the selected row: which operation each key chooses
// for each class and mode, and what a few of them do when pressed through the shell's key entry.

#include "app/class_key_dispatch.h"

#include <gtest/gtest.h>

#include <string>

#include "builds/hair.h"
#include "core/camera_toggle.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/modified.h"
#include "media/sound_nodes.h"
#include "model/cage_table.h"
#include "modelling/poly_edit.h"
#include "nurbs/nurbs_patch.h"
#include "tests/builds/hair_fixture.h"
#include "tests/modelling/poly_edit_fixture.h"

namespace {

// A flat 3 x 3 patch of weight 1.
Ptr<NurbsPatch> flatPatch() {
  Ptr<NurbsPatch> patch = new NurbsPatch();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) patch->designPoint.value.append({float(x), float(y), 0});
  patch->point.value = patch->designPoint.value;
  patch->weight.value = M_<float>{1, 1, 1, 1, 1, 1, 1, 1, 1};
  patch->uKnot.value = M_<float>{0, 0, 0, 1, 1, 1};
  patch->vKnot.value = M_<float>{0, 0, 0, 1, 1, 1};
  patch->dim.value = {3, 3};
  return patch;
}

class ClassKeys : public PolyEditTest {
 protected:
  void SetUp() override {
    PolyEditTest::SetUp();
    currentScene->mode.value = kModellingModeBit;
    part = &addPart("scalp", {{0, 0, 0}});
    patch = flatPatch();
    patch->name = "p";
    model->build.value.append(patch.get());
    hair = new Hair();
    hair->name = "h";
    hair->part.set(part);
    model->build.value.append(hair.get());
    top = named(flatLock(), "top");
    sub = named(flatLock(), "sub");
    top->lock.value.append(sub.get());
    hair->lock.value.append(top.get());
    strand = new Strand();
    strand->name = "s";
    strand->point.value = M_<Vec3<float>>{{0, 0, 0}, {0, 1, 0}};
    strand->update();
    hair->strand.value.append(strand.get());
    composition = new Composition();
    composition->name = "c";
    currentScene->children.value.append(composition.get());
    model->rebuildBuildLists();
    settle();
    savedToggle = cameraToggle;
  }
  void TearDown() override {
    cameraToggle = savedToggle;
    g_changedSinceSnapshot = false;  // the key commands mark the scene changed
    g_selectedCageFaces.resize(0);
    resetHairEditing();
    PolyEditTest::TearDown();
  }
  template <class T>
  static Ptr<T> named(Ptr<T> node, const char* name) {
    node->name = name;
    return node;
  }
  Node* nodeNamed(const std::string& name) {
    if (name == "model") return model.get();
    if (name == "part") return part;
    for (Node* node : {(Node*)patch.get(), (Node*)hair.get(), (Node*)top.get(), (Node*)sub.get(),
                       (Node*)strand.get(), (Node*)composition.get()})
      if (node->name == name.c_str()) return node;
    ADD_FAILURE() << name;
    return nullptr;
  }

  Art* part = nullptr;
  Ptr<NurbsPatch> patch;
  Ptr<Hair> hair;
  Ptr<Lock> top, sub;
  Ptr<Strand> strand;
  Ptr<Composition> composition;
  unsigned char savedToggle = 0;
};

TEST_F(ClassKeys, EachKeyChoosesTheFirstRowThatFitsTheSelectedClass) {
  struct Case {
    const char* selected;
    bool animation;
    int key;
    bool alt;
    const char* operation;  // none: the key does nothing
  } cases[] = {
      {"p", false, 'N', false, "rebuildPatches"},
      {"top", false, 'N', false, "rebuildPatches"},  // a lock is a patch
      {"h", false, 'N', false, nullptr},
      {"p", false, 'F', false, "addCageVertexRuns"},
      {"c", false, 'F', false, "fitWaveError"},
      {"model", false, 'F', false, nullptr},
      {"p", true, 'M', false, "compositeAlphaMask"},
      {"h", true, 'M', false, "compositeAlphaMask"},
      {"p", false, 'M', false, "deleteRunsSharedBySelectedPair"},
      {"h", false, 'M', false, "fillHairQuad"},
      {"c", false, 'M', false, nullptr},
      {"p", false, '5', false, "mergeRunWithNeighbours"},
      {"p", false, '6', false, "deleteSelectedRunsUnshared"},
      {"h", false, '6', false, nullptr},
      {"h", false, 'L', false, "toggleStrandCages"},
      {"top", false, 'L', false, "toggleStrandCages"},  // before the patch row
      {"s", false, 'L', false, "toggleStrandCages"},
      {"p", false, 'L', false, "linkPointToCageRun"},
      {"part", false, 'L', false, "selectStemBuildOfPart"},
      {"model", false, 'L', false, nullptr},
      {"p", false, 'U', false, "generateLocksFromPatch"},
      {"h", false, 'U', false, nullptr},
      {"sub", false, 'I', true, "mergeSelectedRegions"},
      {"top", false, 'I', true, nullptr},  // its parent row is the hair
      {"model", false, 'C', true, "toggleAnimViewUnbound"},
      {"p", true, 'G', true, "rebuildCageVertexTable"},
  };
  for (const Case& c : cases) {
    currentScene->mode.value = kModellingModeBit | (c.animation ? kAnimationModeBit : 0);
    selectSceneTreeRowOf(nodeNamed(c.selected));
    const char* chosen = classKeyOperation(c.key, c.alt);
    EXPECT_EQ(std::string(chosen ? chosen : "none"), std::string(c.operation ? c.operation : "none"))
        << c.selected << (c.alt ? " Alt " : " Ctrl ") << char(c.key) << (c.animation ? " animating" : "");
  }
}

TEST_F(ClassKeys, CtrlLTogglesStrandCagesOnHairAndLinksOnlyASelectedRun) {
  selectSceneTreeRowOf(top.get());
  ASSERT_TRUE(press('L', true));
  EXPECT_TRUE(editModeBitSet(kStrandPointsModeBit));
  press('L', true);
  EXPECT_FALSE(editModeBitSet(kStrandPointsModeBit));

  selectSceneTreeRowOf(patch.get());
  const int lines = debugLogLines().count;
  press('L', true);
  EXPECT_EQ(debugLogLines().count, lines) << "no run selected: nothing happens";
  selectedControlPoints.append({patch.get(), 0});
  g_selectedCageFaces.append(0);
  press('L', true);
  ASSERT_GT(debugLogLines().count, lines);
  EXPECT_NE(std::string(debugLogLines().data[debugLogLines().count - 1].text()).find("linkPointToCageRun"),
            std::string::npos);
}

TEST_F(ClassKeys, AltCTwiceRestoresTheViewBinding) {
  cameraToggle = 0;
  selectSceneTreeRowOf(patch.get());
  press('C', false, true);
  EXPECT_TRUE(cameraToggle);
  press('C', false, true);
  EXPECT_FALSE(cameraToggle);
}

TEST_F(ClassKeys, CtrlMWhileAnimatingLeavesThePatchCageAlone) {
  currentScene->mode.value |= kAnimationModeBit;
  selectSceneTreeRowOf(patch.get());
  const int lines = debugLogLines().count;
  press('M', true);
  EXPECT_EQ(debugLogLines().count, lines) << "no video shown: nothing, and no cage-run edit";
  currentScene->mode.value &= ~kAnimationModeBit;
  press('M', true);
  EXPECT_GT(debugLogLines().count, lines) << "outside the animation mode the cage-run edit runs";
}

}  // namespace
