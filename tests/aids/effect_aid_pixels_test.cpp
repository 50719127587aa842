// Effect and sound aids drawn by the frame over a model, read back from the device: a Bezier curve's
// red, cyan and green markers and a tug's outline over a square, and the harmonic preview drawn as
// wires that nearer geometry hides.

#include <functional>

#include "effects/bezier_effects.h"
#include "effects/tugs.h"
#include "media/sound_nodes.h"
#include "render/gizmo_scene.h"
#include "tests/aids/aid_fixture.h"
#include "tests/render/scene_builders.h"
#include "tests/render/window_frame_fixture.h"

namespace {

class EffectAidPixels : public WindowFrameTest {
 protected:
  void SetUp() override {
    WindowFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    // Balls about three pixels wide in the 64-pixel view.
    setHandleUnitFromWindowHeight(100);
    buildGizmoScene();
    recreateGizmoBuffers();
    installVisualAids();
  }
  void TearDown() override {
    uninstallVisualAids();
    g_shownAid = nullptr;
    releaseGizmoScene();
    g_handleUnit = 0.01f;
    clearSceneTreeRows();
    WindowFrameTest::TearDown();
  }
  void showSelected(Node& node) {
    for (Node* row : {static_cast<Node*>(currentScene.get()), &node}) {
      SceneTreeListItem item;
      item.node = row;
      item.parentRow = sceneTreeRows.count - 1;
      sceneTreeRows.append(item);
    }
    selectSceneTreeRowOf(&node);
    refreshSelectedVisualAid();
  }
  static int pixelOf(float x) { return int((x + 1) * 32); }
  static int rowOf(float y) { return int((1 - y) * 32); }
  // Whether a pixel within `reach` of the point's pixel passes the test.
  bool nearPoint(float x, float y, const std::function<bool(Rgb)>& test, int reach = 2) {
    for (int py = rowOf(y) - reach; py <= rowOf(y) + reach; ++py)
      for (int px = pixelOf(x) - reach; px <= pixelOf(x) + reach; ++px)
        if (px >= 0 && py >= 0 && px < kSize && py < kSize && test(rgbOf(at(px, py)))) return true;
    return false;
  }
  static bool red(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
  static bool green(Rgb c) { return c.g > 150 && c.r < 90 && c.b < 90; }
  static bool cyan(Rgb c) { return c.g > 150 && c.b > 150 && c.r < 90; }
};

TEST_F(EffectAidPixels, ABezierCurvesMarkersAndATugOutlineShowOverTheModel) {
  openScene({0, 0, 0}, {coloredSquare({0.5f, 0.5f, 0.5f}, -1, -1, 1, 1, 0, 0.5f)});
  currentScene->mode.value = 0x4;
  Ptr<BezierScale> curve = new BezierScale;
  curve->point.value = M_<Vec2<float>>{{-0.5f, -0.5f}, {0, 0.5f}, {0.5f, -0.5f}};
  curve->fix.value = M_<bool>{true, false, false};
  (*curve->fieldInts())[0u] = 1;
  showSelected(*curve);
  ASSERT_EQ(g_shownAid, g_aidLineHolder.get());
  frame();
  // Just below each point, where the polygon's lines do not run: the ball alone.
  EXPECT_TRUE(nearPoint(0, 0.44f, red, 1));
  EXPECT_TRUE(nearPoint(-0.5f, -0.56f, cyan, 1));
  EXPECT_TRUE(nearPoint(0.5f, -0.56f, green, 1));
  EXPECT_FALSE(nearPoint(0.5f, 0.5f, green)) << "the square alone away from the curve";

  Ptr<SineTug> tug = new SineTug;
  tug->location.value = M_<Vec3<float>>{{0, 0, 0}};
  tug->orientation.value = M_<Rotation>{Rotation{}};
  tug->radius.value = M_<float>{0.5f};
  tug->distance.value = M_<float>{0};
  tug->decay.value = M_<float>{0};
  tug->xScale.value = M_<float>{1.5f};
  showSelected(*tug);
  frame();
  EXPECT_TRUE(nearPoint(0.75f, 0, cyan)) << "the outline, 1.5 times wider along x";
  EXPECT_TRUE(nearPoint(0, 0.5f, cyan));
  EXPECT_FALSE(nearPoint(0.4f, 0, cyan));
}

TEST_F(EffectAidPixels, TheHarmonicPreviewIsDrawnAsWiresBehindNearerGeometry) {
  // A red square in front of the preview's left half.
  const Rgb background{0, 0, 76};
  openScene({0, 0, 0.3f}, {coloredSquare({1, 0, 0}, -1, -1, 0, 1, 0, 0.5f)});
  currentScene->mode.value = 0x4;
  Ptr<HarmonicPatch> patch = new HarmonicPatch;
  patch->staves.value = 8;
  patch->harmonics.value = 6;
  patch->update();
  for (int k = 0; k < patch->vCoord.value.count; ++k) patch->vCoord.value[unsigned(k)] = float(k / 9) / 5;
  showSelected(*patch);
  ASSERT_EQ(g_shownAid, g_harmonicAidTransform.get());
  frame();
  int wires = 0, gaps = 0, overRed = 0;
  for (int py = 4; py < 28; ++py) {
    for (int px = 34; px < 46; ++px) (colorNear(at(px, py), background, 8) ? gaps : wires)++;
    for (int px = 18; px < 30; ++px) overRed += !colorNear(at(px, py), {255, 0, 0}, 4);
  }
  EXPECT_GT(wires, 0);
  EXPECT_GT(gaps, 0) << "wires, not a filled surface";
  EXPECT_EQ(overRed, 0) << "the square in front hides the preview";
}

}  // namespace
