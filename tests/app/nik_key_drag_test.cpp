// The key points of an IK interpolator dragged with the mouse through the shell's input: the hover
// finds the point its aid shows, the press selects the pair and the key at the animation's slider,
// the moves key the point there and the release puts it on the grid.

#include <gtest/gtest.h>

#include <cmath>

#include "aids/visual_aids.h"
#include "anim/anim.h"
#include "anim/nik_interpolator.h"
#include "app/drag_cycle.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "nodes/grid.h"
#include "tests/app/identity_view.h"
#include "tests/app/shell_input.h"
#include "tests/core/vector_checks.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

using Kind = WindowEventKind;

class NikKeyDrag : public ShellInput {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    endDragReset(mouseViewPosition);
    heldKeys().clear();
    currentScene->mode.value = 0x2;  // animation
    useIdentityOrthographicView();
    savedHooks = g_editorHooks;
    installVisualAids();
    g_editorHooks.dragFrameStep = [] { dragMouseMove(pointerNow()); };
    g_editorHooks.activeAnim = [] { return static_cast<Node*>(shownAnim().get()); };
    savedGrid = g_grid;
    g_grid = new Grid();
    g_grid->snap.value = true;
    shownAnim() = new Anim();
    shownAnim()->slider.value = 0.5f;
    model = new Quiltex();
    track = new NikInterpolator();
    track->model = model.get();
    // Keys at 0 and 1 holding the same three pairs (long, short); the pose pass left the points
    // as the polygons the aid shows. The second pair's long point stands under the pointer at
    // (400, 240).
    at = screenToViewPlane(400, 240);
    const Vec3<float> block[6] = {{-0.8f, -0.6f, 0}, {-0.8f, -0.7f, 0}, at,
                                  {0.1f, -0.5f, 0},  {0.8f, 0.6f, 0},   {0.8f, 0.6f, 0}};
    track->key.value = M_<float>{0, 1};
    for (int k = 0; k < 2; ++k)
      for (const Vec3<float>& v : block) track->keyValue.value.append(v);
    track->autoStraightShort.value = track->autoEndTwin.value = false;
    track->evaluate(0.5f);
    for (int k = 0; k < 3; ++k) {
      track->longPolygon.append(track->current[unsigned(2 * k)]);
      track->shortPolygon.append(track->current[unsigned(2 * k + 1)]);
    }
    SceneTreeListItem row;
    row.node = track.get();
    sceneTreeRows.append(row);
    selectSceneTreeRowOf(track.get());
  }
  void TearDown() override {
    endDragReset(mouseViewPosition);
    g_editorHooks = savedHooks;
    g_grid = savedGrid;
    heldKeys().clear();
    mouseViewPosition = {};
    sceneTreeRows.releaseStorage();
    sceneTreeRows.resize(0);
    shownAnim() = nullptr;
    ShellInput::TearDown();
  }
  static Ptr<Anim>& shownAnim() {
    static Ptr<Anim> anim;
    return anim;
  }
  static Vec3<float> snapped(Vec3<float> p) {
    g_grid->snapPoint(p);
    return p;
  }
  const M_<Vec3<float>>& values() const { return track->keyValue.value; }
  int selected(unsigned entry) const { return (*track->fieldInts())[entry]; }

  EditorHooks savedHooks;
  Ptr<Grid> savedGrid;
  Ptr<Quiltex> model;
  Ptr<NikInterpolator> track;
  Vec3<float> at;
};

// Over the point the hover shows the handle cursor; the press selects the second pair in the key at
// or after the slider; the moves key the pair's long point at the slider into a new key between
// the two, which keep their values; the release puts it on the grid.
TEST_F(NikKeyDrag, APressedPointIsKeyedAtTheSliderAndSnappedAtTheRelease) {
  mouse(Kind::mouseMove, 400, 240);
  EXPECT_TRUE(pointUnderMouse);
  EXPECT_EQ(dragTarget.get(), track.get());
  EXPECT_EQ(g_viewCursor.chosen, kHandleHoverCursor);
  mouse(Kind::buttonDown, 400, 240);
  ASSERT_TRUE(editDragActive);
  EXPECT_TRUE(g_viewCursor.hidden);
  EXPECT_EQ(selected(0), 1) << "the first key after the slider";
  EXPECT_EQ(selected(1), 2 + 6);
  mouse(Kind::mouseMove, 403, 240);
  mouse(Kind::mouseMove, 437, 219);
  ASSERT_EQ(track->key.value, (M_<float>{0, 0.5f, 1}));
  const Vec3<float> to = screenToViewPlane(437, 219);
  expectNear(values()[8u], to);
  ASSERT_NE(snapped(to).x, to.x) << "the fixture's point lies off the grid";
  mouse(Kind::buttonUp, 437, 219);
  expectNear(values()[8u], snapped(to));
  EXPECT_EQ(values()[2u], at) << "the keys around keep their point";
  EXPECT_EQ(values()[14u], at);
  for (int j : {6, 7, 9, 10, 11}) EXPECT_EQ(values()[unsigned(j)], values()[unsigned(j - 6)]) << j;
  EXPECT_FALSE(editDragActive);
  EXPECT_FALSE(handleDragMoved);
}

// The short side chosen: the short points are the handles, and a Ctrl press selects the pair's short
// point without starting a drag.
TEST_F(NikKeyDrag, OnTheShortSideACtrlPressSelectsTheShortPointWithoutADrag) {
  track->selectShort.set(true);
  mouse(Kind::mouseMove, 400, 240);
  EXPECT_FALSE(pointUnderMouse) << "the long point is not shown";
  const Vec3<float> shortPoint = values()[3u];
  const int px = int(std::lround(320 + 320 * shortPoint.x)), py = int(std::lround(240 - 240 * shortPoint.y));
  mouse(Kind::mouseMove, px, py);
  ASSERT_TRUE(pointUnderMouse);
  heldKeys().press(vkLeftControl);
  mouse(Kind::buttonDown, px, py);
  EXPECT_FALSE(editDragActive);
  EXPECT_EQ(selected(1), 3 + 6);
  mouse(Kind::mouseMove, px + 30, py);
  mouse(Kind::buttonUp, px + 30, py);
  EXPECT_EQ(track->key.value.count, 2) << "nothing keyed";
}

// Without an animation shown the press still takes the point, but the drag keys nothing; a track
// bound to no model shows no points, so nothing is under the mouse.
TEST_F(NikKeyDrag, WithoutAnAnimationOrAModelNothingIsKeyed) {
  const M_<Vec3<float>> before = values();
  g_editorHooks.activeAnim = nullptr;
  mouse(Kind::mouseMove, 400, 240);
  mouse(Kind::buttonDown, 400, 240);
  EXPECT_TRUE(editDragActive);
  EXPECT_EQ(selected(1), 2);
  mouse(Kind::mouseMove, 440, 200);
  mouse(Kind::buttonUp, 440, 200);
  EXPECT_EQ(values(), before);
  EXPECT_EQ(track->key.value.count, 2);

  track->model = nullptr;
  mouse(Kind::mouseMove, 402, 240);
  mouse(Kind::mouseMove, 400, 240);
  EXPECT_FALSE(pointUnderMouse);
  EXPECT_EQ(g_viewCursor.chosen, kPlainViewCursor);
}

}  // namespace
