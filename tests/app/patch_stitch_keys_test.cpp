// J and Alt M pressed in the 3D view with a control point of a patch selected, as a user presses
// them: Alt M moves the point onto the nearest border point of another shown cage and keeps the two
// apart; J then makes them one shared point.

#include <gtest/gtest.h>

#include "app/editor_commands.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/selection.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/app/shell_input.h"
#include "tests/model/patch_model.h"
#include "ui/scene_tree_list.h"
#include "view/hover_state.h"

namespace {

// Two flat 3 x 3 patches in a front view: "a" over x 0 .. 2 and "b" over x 2.5 .. 4.5, so a's right
// column lies nearest b's left column.
class PatchStitchKeys : public ShellInput, public PatchModel {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    savedPerspective = perspectiveView;
    perspectiveView = false;
    installShortcutKeys();
    currentScene->mode.value = kModellingModeBit;
    a = &addPatch("a", 3, 3);
    b = &addPatch("b", 3, 3);
    for (Vec3<float>& p : b->designPoint.value) p.x += 2.5f;
    b->weightPoints();
    currentScene->children.value.append(model.get());
    prepare();
    rebuildSceneTreeList();
    selectSceneTreeRowOf(a);
  }
  void TearDown() override {
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
    perspectiveView = savedPerspective;
    ShellInput::TearDown();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }
  int shared(const NurbsPatch& patch, int i) const { return patch.cpIndex.value[unsigned(i)]; }

  NurbsPatch* a = nullptr;
  NurbsPatch* b = nullptr;
  bool savedPerspective = false;
};

TEST_F(PatchStitchKeys, AltMMovesTheSelectedPointOntoTheNearestBorderPointAndJJoinsThem) {
  const int points = model->cp.value.count;
  const Vec3<float> target{2.5f, 1, 0};  // b's point 3, nearest a's point 5 at (2, 1)

  selectedControlPoints.append(ControlPoint{a, 5});
  keyDown('M', 0, true);
  EXPECT_EQ(selectedControlPoints.count, 0);
  EXPECT_EQ(a->designPoint.value[5u], target);
  EXPECT_NE(shared(*a, 5), shared(*b, 3)) << "Alt M only moves";
  EXPECT_EQ(model->cp.value.count, points);

  selectedControlPoints.append(ControlPoint{a, 5});
  keyDown('J');
  EXPECT_EQ(selectedControlPoints.count, 0);
  EXPECT_EQ(shared(*a, 5), shared(*b, 3)) << "J stitches";
  EXPECT_EQ(model->cp.value.count, points - 1) << "the unused shared point leaves cp";
  EXPECT_EQ(model->cp.value[unsigned(shared(*a, 5))], target);
}

}  // namespace
