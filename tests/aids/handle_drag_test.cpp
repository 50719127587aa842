// Handle drags: the rules by which the pointer reaches the grabbed node, and the point-list drags that
// write the value a handle stands for, then update the models, mark the scene and rebuild the aid.

#include <cmath>
#include <numbers>

#include "aids/handle_drag.h"
#include "anim/path_tracks.h"
#include "builds/subdivision_build.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "nodes/deformers.h"
#include "tests/aids/aid_fixture.h"
#include "tests/nodes/scoped_transform_tool.h"

namespace {

class HandleDrags : public AidFixture {
 protected:
  void SetUp() override {
    AidFixture::SetUp();
    // A view scaled by 2: view (x, y, z) is world (x / 2, y / 2, z / 2).
    currentScene->viewScale = {2, 2, 2};
    changeCount = g_changeCount;
    changed = g_changedSinceSnapshot;
    g_changedSinceSnapshot = false;
  }
  void TearDown() override {
    g_changeCount = changeCount;
    g_changedSinceSnapshot = changed;
    tangentDragMode = 0;
    handleDragMoved = false;
    leverHandleActive = false;
    heldKeys().clear();
    AidFixture::TearDown();
  }
  int changeCount = 0;
  bool changed = false;
};

TEST_F(HandleDrags, ASubdivisionPointFollowsThePointerInWorldUnitsAndMarksTheScene) {
  Ptr<Subdivision> subdivision = new Subdivision();
  subdivision->point.value = M_<Vec3<float>>{{0, 0, 0}, {1, 1, 1}};
  (*subdivision->fieldInts())[0] = 1;
  subdivision->dragHandle(4, 2, -2);
  EXPECT_EQ(subdivision->point.value[1], (Vec3<float>{2, 1, -1}));
  EXPECT_EQ(subdivision->point.value[0], (Vec3<float>{0, 0, 0}));
  EXPECT_TRUE(g_changedSinceSnapshot);

  // A selection past the points throws the point list, which keeps its values.
  (*subdivision->fieldInts())[0] = 5;
  EXPECT_THROW(subdivision->dragHandle(0, 0, 0), M_<Vec3<float>>*);
}

TEST_F(HandleDrags, ACurvePointMovesInTheEffectsFrameOrTurnsItsTangent) {
  Ptr<ECScale> scale = new ECScale();
  scale->point.value = M_<Vec2<float>>{{0, 0}, {1, 1}};
  scale->tangent.value = M_<float>{0, 0};
  scale->location.set(Vec3<float>{1, 0, 0});
  (*scale->fieldInts())[0] = 1;
  // View (6, 4, 0): world (3, 2, 0); less the location: (2, 2).
  scale->dragHandle(6, 4, 0);
  EXPECT_EQ(scale->point.value[1], (Vec2<float>{2, 2}));

  // In tangent mode the point stays and its tangent points from the handle to it: a handle to its
  // right gives pi.
  tangentDragMode = 1;
  scale->dragHandle(8, 4, 0);
  EXPECT_EQ(scale->point.value[1], (Vec2<float>{2, 2}));
  EXPECT_NEAR(scale->tangent.value[1], std::numbers::pi, 1e-6);
}

TEST_F(HandleDrags, ATrackDragNeedsTheKeyIndexInItsSecondSelectionEntry) {
  Ptr<NurbsTrack> track = new NurbsTrack();
  track->keyValue.value = M_<Vec3<float>>{{0, 0, 0}, {0, 0, 0}};
  M_<int>& selection = *track->fieldInts();
  selection.resize(1);
  EXPECT_THROW(track->dragHandle(2, 2, 2), M_<int>*);
  EXPECT_EQ(track->keyValue.value[1], (Vec3<float>{0, 0, 0}));
}

TEST_F(HandleDrags, TheCallerRulesPassThePointerToTheRightNode) {
  NurbsPatch& patch = patchRow("p", 3, 3);
  prepare();
  Ptr<Subdivision> subdivision = new Subdivision();
  subdivision->point.value = M_<Vec3<float>>{{0, 0, 0}};

  // Ctrl held without the lever: ignored; with it, the node's own drag runs.
  heldKeys().press(vkLeftControl);
  dragGrabbedHandle(subdivision.get(), Vec3<float>{2, 2, 2});
  EXPECT_EQ(subdivision->point.value[0], (Vec3<float>{0, 0, 0}));
  leverHandleActive = true;
  dragGrabbedHandle(subdivision.get(), Vec3<float>{2, 2, 2});
  EXPECT_EQ(subdivision->point.value[0], (Vec3<float>{1, 1, 1}));
  heldKeys().clear();

  // Picking whole objects: a node that is not a Build with a patch takes no drag.
  ScopedTransformTool tool;
  tool->selectObject.value = true;
  dragGrabbedHandle(subdivision.get(), Vec3<float>{4, 4, 4});
  EXPECT_EQ(subdivision->point.value[0], (Vec3<float>{1, 1, 1}));
  const M_<Vec3<float>> before = patch.designPoint.value;
  dragGrabbedHandle(&patch, Vec3<float>{4, 4, 4});
  EXPECT_EQ(patch.designPoint.value, before);
}

}  // namespace
