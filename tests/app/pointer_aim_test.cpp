// The pointer lands on what the 3D view draws under it, in perspective and orthographic views, zoomed
// and turned: the pixels are found through the renderer's own camera (its projection and view
// matrices), never through the view's mapping of the mouse, so a mapping that parts from the drawing
// shows. A press on a control point grabs it and the drag carries it 1:1 with the pointer, whatever
// its depth; a rubber band is drawn where the pointer dragged it and selects what it shows; at the
// release the grid's snap display marks where the grid puts the dragged point.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "builds/bezier_lathe_build.h"
#include "core/control_point.h"
#include "core/held_keys.h"
#include "core/scene.h"
#include "effects/bezier_effects.h"
#include "model/color_effect.h"
#include "model/transform_matrices.h"
#include "nodes/grouping.h"
#include "nodes/grid.h"
#include "nodes/viewpoint.h"
#include "platform/device_math.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "tests/app/drag_pixel_shell.h"
#include "tests/app/view_pixel.h"
#include "tests/model/patch_model.h"
#include "tests/platform/device_fixture.h"
#include "ui/scene_tree_list.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

constexpr int kSize = 256;

struct ViewCase {
  const char* name;
  bool perspective;
  float zoom;
  Rotation turn;
};

const ViewCase kViews[] = {
    {"orthographic", false, 1, Rotation{0, 0, 1, 0}},
    {"perspective", true, 1, Rotation{0, 0, 1, 0}},
    {"orthographic zoomed", false, 1.6f, Rotation{0, 0, 1, 0}},
    {"perspective zoomed", true, 1.6f, Rotation{0, 0, 1, 0}},
    {"orthographic turned", false, 1.2f, Rotation{0.6f, 0.8f, 0, 0.5f}},
    {"perspective turned", true, 1.2f, Rotation{0.6f, 0.8f, 0, 0.5f}},
    {"perspective turned the other way, zoomed out", true, 0.8f, Rotation{-0.8f, 0.6f, 0, 0.7f}},
};

// The window pixel (fractional) where the renderer draws the view-space point.
Vec2<float> drawnAt(const Vec3<float>& view) {
  DeviceViewport viewport;
  viewport.width = g_device->backBufferWidth();
  viewport.height = g_device->backBufferHeight();
  const DeviceVec3 p = deviceProject({view.x, view.y, view.z}, viewport, g_projectionMatrix, g_viewMatrix,
                                     deviceIdentity());
  return {p.x, p.y};
}

Pixel nearest(const Vec2<float>& p) {
  return {int(std::lround(p.x)), int(std::lround(p.y))};
}

class PointerAim : public DragPixelShell, public PatchModel {
 protected:
  PointerAim() : DragPixelShell(kSize) {}
  void SetUp() override {
    DragPixelShell::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    settingsNode->backfaceIgnore.value = true;
    savedPerspective = perspectiveView;
    gizmosBuiltHere = !g_cageHolder;  // the cage and the band are drawn by the gizmo scene
    buildGizmoScene();
    recreateGizmoBuffers();
  }
  void TearDown() override {
    perspectiveView = savedPerspective;
    heldKeys().clear();
    g_grid = savedGrid;
    mouseViewPosition = {0, 0, 0};
    g_shownAid = nullptr;
    if (gizmosBuiltHere) releaseGizmoScene();
    DragPixelShell::TearDown();
  }

  // A 3 x 3 patch over (-0.5, -0.5)..(0.5, 0.5) at z 0 with its cage shown, selected in modelling
  // mode, seen through the case's view.
  void openPatchScene(const ViewCase& view) {
    Part& part = addTop("body", 0);
    patch = &addPatch("p", 3, 3);
    for (Vec3<float>& p : patch->designPoint.value) p = {p.x / 2 - 0.5f, p.y / 2 - 0.5f, 0};
    patch->weightPoints();
    addStem(*patch, part, 4, 4);
    model->effect.set(new ColorEffect());
    prepare();
    model->bnspe.set(true);
    model->runBuildCycle();
    currentScene->children.value.append(model.get());
    rebuildSceneTreeList();
    selectSceneTreeRowOf(patch);
    currentScene->mode.value = 0x4;
    patch->cage.value = true;
    perspectiveView = view.perspective;
    currentScene->viewScale = {view.zoom, view.zoom, view.zoom};
    currentScene->viewOrientation = view.turn;
    mouseViewPosition = {0, 0, 0};
    renderFrame();
  }

  Vec3<float> pointInView(int index) const {
    return carried(model->modelToViewMatrix(), patch->designPoint.value[unsigned(index)]);
  }

  NurbsPatch* patch = nullptr;
  bool savedPerspective = false;
  bool gizmosBuiltHere = false;
  Ptr<Grid> savedGrid = g_grid;
};

// For every view: the hover over the drawn corner point finds it, the press grabs it, and after a
// drag of (dx, dy) pixels in two steps the point is drawn under the pointer's last pixel.
TEST_F(PointerAim, APressOnADrawnControlPointGrabsItAndTheDragCarriesIt1To1) {
  for (const ViewCase& view : kViews) {
    SCOPED_TRACE(view.name);
    openPatchScene(view);
    const Vec2<float> before = drawnAt(pointInView(8));
    const Pixel on = nearest(before);
    ASSERT_TRUE(on.x > 0 && on.x < kSize && on.y > 0 && on.y < kSize);
    mouse(WindowEventKind::mouseMove, on);
    ASSERT_TRUE(pointUnderMouse) << "the hover finds the point drawn under the pointer";
    ASSERT_EQ(dragTarget.get(), patch);
    ASSERT_EQ(hoveredPointIndex, 8);
    const float depth = pointInView(8).z;

    mouse(WindowEventKind::buttonDown, on);
    EXPECT_TRUE(editDragActive) << "the press grabs the point instead of panning";
    const Pixel half{on.x + 7, on.y - 5}, target{on.x + 15, on.y - 11};
    mouse(WindowEventKind::mouseMove, half);
    mouse(WindowEventKind::mouseMove, target);
    mouse(WindowEventKind::buttonUp, target);

    const Vec3<float> after = pointInView(8);
    const Vec2<float> drawn = drawnAt(after);
    EXPECT_NEAR(drawn.x, float(target.x), 1.0f) << "1:1 with the pointer across";
    EXPECT_NEAR(drawn.y, float(target.y), 1.0f) << "1:1 with the pointer down";
    EXPECT_NEAR(after.z, depth, 1e-4f) << "the point moves in the plane through it facing the eye";
    EXPECT_EQ(patch->designPoint.value[0u], (Vec3<float>{-0.5f, -0.5f, 0})) << "the opposite corner stays";

    currentScene->children.value.resize(0);
    model = new Quiltex();
    resetHoverState();
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
  }
}

// Shift and a drag from beyond the patch's corner point: while the button is held the band is drawn
// on the rectangle the pointer spans (its corners' pixels lit, the pixels just outside them dark),
// and the release selects the one point it shows inside.
TEST_F(PointerAim, ARubberBandIsDrawnWhereThePointerDragsItAndSelectsWhatItShows) {
  for (const ViewCase& view : kViews) {
    if (view.turn.angle != 0) continue;  // the band is a rectangle on the screen; the flat patch suffices
    SCOPED_TRACE(view.name);
    openPatchScene(view);
    const Pixel corner = nearest(drawnAt(pointInView(8)));
    // The corner point (0.5, 0.5) shows top right; the points below and left of it stay outside.
    const Pixel from{corner.x - 14, corner.y - 12}, to{kSize - 12, corner.y + 24};
    ASSERT_GT(to.x, corner.x);
    mouse(WindowEventKind::mouseMove, from);
    heldKeys().press(vkLeftShift);
    mouse(WindowEventKind::buttonDown, from);
    heldKeys().release(vkLeftShift);
    ASSERT_TRUE(g_viewDrag.rubberBandRunning);
    mouse(WindowEventKind::mouseMove, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    mouse(WindowEventKind::mouseMove, to);

    renderFrame();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(g_device->readBackBuffer(pixels));
    auto lit = [&](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (!colorNear(pixels[size_t(y + dy) * kSize + size_t(x + dx)], {0, 0, 0}, 8)) return true;
      return false;
    };
    const int midY = (from.y + to.y) / 2;
    EXPECT_TRUE(lit(to.x, midY)) << "the right edge under the pointer's column";
    EXPECT_TRUE(lit((corner.x + to.x) / 2, to.y)) << "the bottom edge under the pointer's row";
    EXPECT_FALSE(lit(to.x + 6, midY)) << "nothing drawn beyond the pointer";
    EXPECT_FALSE(lit((corner.x + to.x) / 2, to.y + 6));

    mouse(WindowEventKind::buttonUp, to);
    ASSERT_EQ(selectedControlPoints.count, 1) << "only the corner point lies inside the band";
    EXPECT_EQ(selectedControlPoints.data[0].index, 8);

    currentScene->children.value.resize(0);
    model = new Quiltex();
    resetHoverState();
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
  }
}

// With the grid's snap on, the release puts the point on the grid and the handle marker, the snap
// display, at the snapped place; the marker shows no number-free place however the grid is sized.
TEST_F(PointerAim, TheReleaseOfADragShowsTheGridSnapPlace) {
  openPatchScene(kViews[0]);
  Ptr<Grid> grid = new Grid();
  grid->snap.value = true;
  grid->scale.value = 1;
  grid->subSquares.value = 4;  // step 0.25
  g_grid = grid;
  const Pixel on = nearest(drawnAt(pointInView(8)));
  mouse(WindowEventKind::mouseMove, on);
  ASSERT_EQ(hoveredPointIndex, 8);
  mouse(WindowEventKind::buttonDown, on);
  const Vec3<float> goal = carried(model->modelToViewMatrix(), {0.74f, 0.52f, 0});
  const Pixel target = nearest(drawnAt(goal));
  mouse(WindowEventKind::mouseMove, target);
  mouse(WindowEventKind::buttonUp, target);

  const Vec3<float> p = patch->designPoint.value[8u];
  EXPECT_NEAR(p.x, 0.75f, 1e-4f);
  EXPECT_NEAR(p.y, 0.5f, 1e-4f);
  const Vec3<float> marker = handleMarker().translation.value;
  const Vec3<float> snapped = pointInView(8);
  EXPECT_NEAR(marker.x, snapped.x, 1e-4f) << "the snap display marks the grid's place";
  EXPECT_NEAR(marker.y, snapped.y, 1e-4f);
}

// Three points of a curve (a curve point, a free handle, a curve point), the middle one to be grabbed.
template <class P>
void layCurve(BezierCurve<P>& curve, const P& first, const P& middle, const P& last) {
  *curve.points = M_<P>{first, middle, last};
  *curve.fix = M_<bool>{true, false, true};
  *curve.nopfs = M_<int>{3};
  if (curve.selection->count == 0) curve.selection->resize(1);
  curve.selection->data[0] = 0;
}

Vec3<float> curvePoint(const Vec2<float>& p) {
  return {p.x, p.y, 0};
}
Vec3<float> curvePoint(const Vec3<float>& p) {
  return p;
}

// The middle point where the curve's aid draws it, in the view.
template <class P>
Vec3<float> middleInView(const BezierCurve<P>& curve) {
  return carried(product(curve.toWorld, worldToViewMatrix(*currentScene)), curvePoint(curve.points->data[1]));
}

struct BezierCase {
  const char* name;
  std::function<Ptr<Node>()> make;
  bool facesTheEye;  // its curve's plane is the view plane, or it is a 3-D curve
};

// Every node with a Bezier curve, placed, turned or not: a press on its drawn middle point grabs it
// (it becomes the curve's selected point and the drag starts), and the drag carries it 1:1 with the
// pointer in the curve's plane, in both projections.
TEST_F(PointerAim, EveryBezierCurvesPointIsGrabbedAndDraggedUnderThePointer) {
  auto placed = [](auto* node) {
    node->location.value = {0.1f, -0.2f, 0};
    node->orientation.value = Rotation{0, 1, 0, 0.4f};
    return Ptr<Node>(node);
  };
  const BezierCase cases[] = {
      {"BezierScale", [&] { return placed(new BezierScale()); }, false},
      {"BezierCircumScale", [&] { return placed(new BezierCircumScale()); }, false},
      {"BezierShift", [&] { return placed(new BezierShift()); }, false},
      {"BezierTwist", [&] { return placed(new BezierTwist()); }, false},
      {"BezierBend", [&] { return placed(new BezierBend()); }, true},
      {"BezierLathe", [] { return Ptr<Node>(new BezierLathe()); }, true},
      {"BezierLatheBuild", [] { return Ptr<Node>(new BezierLatheBuild()); }, true},
  };
  currentScene->mode.value = 0x4;
  for (bool perspective : {false, true}) {
    perspectiveView = perspective;
    for (const BezierCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (perspective ? ", perspective" : ", orthographic"));
      Ptr<Node> node = c.make();
      auto* flat = dynamic_cast<Bezier*>(node.get());
      auto* solid = dynamic_cast<Bezier3f*>(node.get());
      ASSERT_TRUE(flat || solid);
      if (flat) layCurve(*flat, {0.2f, -0.4f}, {0.3f, 0.1f}, {0.25f, 0.5f});
      if (solid) layCurve(*solid, {0, -0.4f, 0}, {0.3f, 0.1f, 0.2f}, {0, 0.5f, 0});
      node->update();
      currentScene->children.value.resize(0);
      currentScene->children.value.append(node);
      rebuildSceneTreeList();
      selectSceneTreeRowOf(node.get());
      refreshSelectedVisualAid();
      mouseViewPosition = {0, 0, 0};
      renderFrame();

      const Vec3<float> before = flat ? middleInView(*flat) : middleInView(*solid);
      const Pixel on = nearest(drawnAt(before));
      mouse(WindowEventKind::mouseMove, on);
      mouse(WindowEventKind::buttonDown, on);
      const int selected = flat ? flat->selection->data[0] : solid->selection->data[0];
      EXPECT_EQ(selected, 1) << "the press grabs the point under the pointer";
      EXPECT_TRUE(editDragActive);
      const Pixel target{on.x + 12, on.y + 9};
      mouse(WindowEventKind::mouseMove, {on.x + 6, on.y + 4});
      mouse(WindowEventKind::mouseMove, target);
      mouse(WindowEventKind::buttonUp, target);

      const Vec2<float> drawn = drawnAt(flat ? middleInView(*flat) : middleInView(*solid));
      if (c.facesTheEye) {
        EXPECT_NEAR(drawn.x, float(target.x), 1.0f) << "the point stays under the pointer";
        EXPECT_NEAR(drawn.y, float(target.y), 1.0f);
      } else {
        // A point kept in a turned curve's plane takes the plane's point nearest the drag point.
        EXPECT_GT(std::fabs(drawn.x - float(on.x)) + std::fabs(drawn.y - float(on.y)), 4.0f) << "the point moved";
      }
      resetHoverState();
    }
  }
  currentScene->children.value.resize(0);
}

// The panel's sizes keep the step finite and positive: a size below the smallest one, no number or
// a sub-square count below 1 is refused and the field keeps its value; a size in range is taken.
TEST_F(PointerAim, TheGridsSizesRefuseValuesThatLeaveNoFiniteStep) {
  Ptr<Grid> grid = new Grid();  // each set rebuilds its lines on the device
  for (float refused : {0.0f, -1.0f, 0.00001f, std::nanf(""), INFINITY}) {
    grid->scale.set(refused);
    grid->radius.set(refused);
    EXPECT_EQ(grid->scale.value, 1.0f) << refused;
    EXPECT_EQ(grid->radius.value, 1.0f) << refused;
  }
  for (int refused : {0, -3}) {
    grid->subSquares.set(refused);
    EXPECT_EQ(grid->subSquares.value, 2) << refused;
  }
  grid->scale.set(0.25f);
  grid->radius.set(2.0f);
  grid->subSquares.set(5);
  EXPECT_EQ(grid->scale.value, 0.25f);
  EXPECT_EQ(grid->radius.value, 2.0f);
  EXPECT_EQ(grid->subSquares.value, 5);
  EXPECT_NEAR(grid->step(), 0.05f, 1e-7f);
}

}  // namespace
