// The Ctrl and Alt keys that act by the class of the selected row: which operation each key chooses
// for each class and mode, and what a few of them do when pressed through the shell's key entry.

#include "app/class_key_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "builds/hair.h"
#include "core/camera_toggle.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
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
  // Points are appended row by row, so point x, y has index 3 * y + x: the centre is 4 at (1, 1,
  // 0) and the far corner is 8 at (2, 2, 0). The tests below name points by these indices. Three
  // points and three repeated knots at each end make the patch quadratic in both directions, with
  // its surface reaching the corner points.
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

// Builds one model that holds a node of each class the keys are tried on. The locks are nested,
// hair over top over sub, so there is a lock whose parent is the hair and a lock whose parent is
// another lock.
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
    // Runs after the patch, the hair and everything below it are attached, so the lists are built
    // from the complete tree.
    model->rebuildBuildLists();
    settle();
    savedToggle = cameraToggle;
  }
  void TearDown() override {
    // These are globals that outlive the fixture. They are put back before the base teardown, so
    // no selection of this test's patch or faces reaches the next test.
    cameraToggle = savedToggle;
    g_changedSinceSnapshot = false;  // the key commands mark the scene changed
    g_selectedCageFaces.resize(0);
    selectedControlPoints.resize(0);
    resetHairEditing();
    PolyEditTest::TearDown();
  }
  template <class T>
  static Ptr<T> named(Ptr<T> node, const char* name) {
    node->name = name;
    return node;
  }
  // A face of the patch with empty slots.
  void addFace(std::initializer_list<int> corners) {
    // A face takes 2 * n + 1 entries: n corners, each storing n as its run length, then n + 1
    // empty slots. Four corners take 4 + 5 = 9 entries, so successive four-corner faces start at
    // table indices 0, 9 and 18, and these start indices are what g_selectedCageFaces holds.
    for (int index : corners)
      model->cageTable.append(CtrlPolyPoint{patch.get(), uint16_t(index), int16_t(corners.size())});
    for (size_t k = 0; k <= corners.size(); ++k) model->cageTable.append(CtrlPolyPoint{});
  }
  // The strings "model" and "part" are matched as fixed words, since the part's own name is
  // "scalp"; the other nodes are found by the names SetUp gave them. An unknown name fails the
  // test and yields null.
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

// Asks classKeyOperation for the name of the operation instead of pressing the key, so the rows
// can share one model without undoing edits between them.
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
    // Assigned as a whole, so the animation bit of one row does not carry over into the next.
    currentScene->mode.value = kModellingModeBit | (c.animation ? kAnimationModeBit : 0);
    selectSceneTreeRowOf(nodeNamed(c.selected));
    const char* chosen = classKeyOperation(c.key, c.alt);
    // A null operation becomes "none" on both sides, because a std::string must not be built from
    // a null pointer. Comparing strings also compares the text, not the addresses.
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
  model->gatherControlPoints();
  addFace({0, 2, 8, 6});
  // Selected once for both presses below: the press without a selected run has to leave this
  // selection in place for the second one to link it.
  selectedControlPoints.append({patch.get(), 1});
  press('L', true);
  EXPECT_EQ(model->links.count, 0) << "no run selected: nothing happens";
  g_selectedCageFaces.append(0);
  press('L', true);
  ASSERT_EQ(model->links.count, 1);
  EXPECT_EQ(model->links[0u].patch, patch.get());
  EXPECT_EQ(model->links[0u].point, 1);
  EXPECT_EQ(model->links[0u].groupOffset, 0);
  // Point 1 at (1, 0, 0) lies halfway between the face's first two corners, point 0 at (0, 0, 0)
  // and point 2 at (2, 0, 0), which gives 0.5.
  EXPECT_FLOAT_EQ(model->links[0u].t, 0.5f);
  EXPECT_EQ(selectedControlPoints.count, 0);
  EXPECT_TRUE(g_changedSinceSnapshot);
}

// Ctrl J makes a face of the selected points, Alt J fills its slots, Alt P flattens it.
TEST_F(ClassKeys, TheCagePointJoinsAndAltPEditTheSelectedPatchsCage) {
  selectSceneTreeRowOf(patch.get());
  patch->uJoinEnds.value = false;
  model->gatherControlPoints();
  // Both arrays get the same raised corner, which takes point 8 out of the plane of the others and
  // gives Alt P something to flatten.
  patch->designPoint.value[8u] = patch->point.value[8u] = {2, 2, 1};
  // The order walks around the patch's outline: (0, 0), (1, 0), (2, 0), (2, 2), (0, 2). Five
  // corners give 5 + 6 = 11 table entries.
  for (int index : {0, 1, 2, 8, 6}) selectedControlPoints.append({patch.get(), index});
  press('J', true);
  ASSERT_EQ(model->cageTable.count, 5 + 6);
  EXPECT_EQ(model->cageTable[0u].run, 5);
  EXPECT_EQ(g_selectedCageFaces, (M_<int>{0}));
  EXPECT_EQ(selectedControlPoints.count, 0);
  selectedControlPoints.append({patch.get(), 4});
  press('J', false, true);
  EXPECT_EQ(model->cageTable[unsigned(model->cageGroupStart(0, 5))].index, 4) << "the centre is nearest";
  EXPECT_EQ(g_selectedCageFaces.count, 0);
  // No face is selected any more at this point, so Alt P has to work from the selected patch row
  // alone.
  press('P', false, true);
  EXPECT_GT(std::fabs(patch->designPoint.value[8u].z - 1), 0.01f) << "the raised corner is flattened";
}

TEST_F(ClassKeys, AltCTwiceRestoresTheViewBinding) {
  // A known start, so the first press must turn the toggle on and the second off; TearDown puts
  // back the value saved in SetUp.
  cameraToggle = 0;
  selectSceneTreeRowOf(patch.get());
  press('C', false, true);
  EXPECT_TRUE(cameraToggle);
  press('C', false, true);
  EXPECT_FALSE(cameraToggle);
}

TEST_F(ClassKeys, Ctrl5MakesAPentagonAndCtrl6WithoutARingOnlyRefreshes) {
  selectSceneTreeRowOf(patch.get());
  model->gatherControlPoints();
  // The three faces meet at the centre point 4, but the quarter with corners 1, 2, 5, 4 gets no
  // face, so they do not close around it. The start indices 9 and 18 used below hold only because
  // addPointToCageGroup leaves the table's length unchanged.
  addFace({4, 5, 8, 7});
  model->addPointToCageGroup(0, 1, *patch, 1);
  addFace({4, 7, 6, 3});
  model->addPointToCageGroup(9, 2, *patch, 3);
  addFace({0, 1, 4, 3});
  g_selectedCageFaces = M_<int>{0, 9, 18};
  const M_<CtrlPolyPoint> before = model->cageTable;
  press('6', true);
  EXPECT_EQ(model->cageTable.count, before.count) << "no ring among the faces";
  EXPECT_EQ(g_selectedCageFaces.count, 0);
  // Even with nothing deleted, the key clears the face selection and marks the scene changed,
  // which is why the faces are selected again before Ctrl 5.
  EXPECT_TRUE(g_changedSinceSnapshot);
  g_selectedCageFaces = M_<int>{0, 9, 18};
  press('5', true);
  ASSERT_GT(model->cageTable.count, 0);
  EXPECT_EQ(model->cageTable[0u].run, 5);
  EXPECT_EQ(model->cageRunEnd(0), model->cageTable.count) << "one face replaces the three";
}

TEST_F(ClassKeys, CtrlMWhileAnimatingLeavesThePatchCageAlone) {
  model->gatherControlPoints();
  // The two faces share the edge between points 1 and 4 and take 9 entries each, 18 together.
  addFace({0, 1, 4, 3});
  addFace({1, 2, 5, 4});
  currentScene->mode.value |= kAnimationModeBit;
  selectSceneTreeRowOf(patch.get());
  // Set once for both presses: the one made while animating must not clear it, or the later merge
  // would have no faces to work on.
  g_selectedCageFaces = M_<int>{0, 9};
  press('M', true);
  EXPECT_EQ(model->cageTable.count, 18) << "no video shown: nothing, and no cage-run edit";
  // Meaningful only because this is the test's first key press and TearDown clears the flag after
  // each test.
  EXPECT_FALSE(g_changedSinceSnapshot);
  currentScene->mode.value &= ~kAnimationModeBit;
  press('M', true);
  // 11 entries is the size of a single run of five corners, 5 + 6.
  EXPECT_EQ(model->cageTable.count, 11) << "outside the animation mode the two faces merge";
  EXPECT_EQ(model->cageTable[0u].index, 0);
  EXPECT_EQ(g_selectedCageFaces.count, 0);
  EXPECT_TRUE(g_changedSinceSnapshot);
}

}  // namespace
