// A hair model drawn on the real device: its strand's tube shows in the middle of the view, and after
// the lock its tip is attached to moves right, the next build cycle bends the tube's top after it. The
// same with a hair read from a file and one lock point dragged with the mouse in the running program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/key_binding_tables.h"
#include "app/scene_tree_context_menu.h"
#include "builds/hair.h"
#include "core/edit_mode.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "nodes/grouping.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "sceneio/load_scene.h"
#include "tests/app/drag_pixel_shell.h"
#include "tests/app/shell_folders.h"
#include "tests/app/view_pixel.h"
#include "tests/builds/hair_fixture.h"
#include "tests/model/patch_model.h"
#include "tests/modelling/key_and_menu_presses.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu.h"
#include "ui/scene_tree_list.h"
#include "view/hover_state.h"
#include "view/view_mapping.h"

namespace {

constexpr int kSize = 64;

class HairPixels : public ShellFolders, public PatchModel {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("hair pixels", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    currentScene = new Scene();
    resetUserInterface();
  }
  void TearDown() override {
    if (window) {
      resetUserInterface();
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      currentScene = Ptr<Scene>();
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    resetHairEditing();
    ShellFolders::TearDown();
  }

  // A flat lock over (-0.5, -0.5)..(0.5, 0.5) and one strand up the middle whose tip is attached to
  // the lock at (0.5, 0.9), that is (0, 0.4, 0).
  void openHairScene() {
    Part& scalp = addTop("scalp", 0);
    hair = new Hair();
    hair->part.set(&scalp);
    hair->radius.value = 0.06f;
    lock = flatLock({-0.5f, -0.5f, -0.2f}, 0.5f);
    strand = new Strand();
    strand->point.value = M_<Vec3<float>>{{0, -0.4f, 0}, {0, 0, 0}, {0, 0.4f, 0}};
    strand->update();
    hair->strand.value.append(strand.get());
    hair->lock.value.append(lock.get());
    hair->update();
    lock->appendAttachment(strand.get(), {0.5f, 0.9f}, 2);
    model->build.value.append(hair.get());
    Ptr<ColorEffect> colours = new ColorEffect();
    model->effect.set(colours.get());
    prepare();
    model->runBuildCycle();
    currentScene->children.value.append(model.get());
  }

  // The pixels of the frame (the shown aid drawn too) whose red is above `red` and green below
  // `green`, or the other way round.
  int pixelsLike(bool reddish) {
    renderFrame();
    std::vector<uint32_t> pixels;
    if (!g_device->readBackBuffer(pixels)) return -1;
    int count = 0;
    for (uint32_t pixel : pixels) {
      const Rgb c = rgbOf(pixel);
      if (reddish ? (c.r > 100 && c.g < 60 && c.b < 60) : (c.r < 60 && c.g > 100 && c.b > 100)) ++count;
    }
    return count;
  }

  // The pixels of the frame that are not the black background.
  int drawnPixels() {
    g_shownAid = nullptr;  // the selected row's handles are not the hair
    renderFrame();
    std::vector<uint32_t> pixels;
    if (!g_device->readBackBuffer(pixels)) return -1;
    int count = 0;
    for (uint32_t pixel : pixels)
      if (!colorNear(pixel, {0, 0, 0}, 8)) ++count;
    return count;
  }

  // Runs the entry of the row's context menu with the caption; false when the menu lacks it.
  static bool choose(Node& row, const char* caption) {
    selectSceneTreeRowOf(&row);
    Ptr<Menu> menu = new Menu;
    buildSceneTreeMenu(*menu);
    for (const Ptr<MenuItem>& item : menu->items)
      if (item->caption == caption && item->command()) {
        item->command()();
        return true;
      }
    return false;
  }

  // The mean column of the drawn pixels of the rows from first to last (row 0 at the top), or -1.
  float meanDrawnColumn(int first, int last) {
    renderFrame();
    std::vector<uint32_t> pixels;
    if (!g_device->readBackBuffer(pixels)) return -1;
    double sum = 0;
    int count = 0;
    for (int row = first; row <= last; ++row)
      for (int column = 0; column < kSize; ++column)
        if (!colorNear(pixels[size_t(row) * kSize + size_t(column)], {0, 0, 0}, 8)) {
          sum += column;
          ++count;
        }
    return count ? float(sum / count) : -1;
  }

  std::unique_ptr<MainWindow> window;
  Ptr<Hair> hair;
  Ptr<Lock> lock;
  Ptr<Strand> strand;
};

TEST_F(HairPixels, TheTubeIsDrawnAndFollowsAMovedLockAfterTheBuildCycle) {
  openHairScene();
  ASSERT_GT(asPart(hair->part.value.get())->triangles.count, 0);
  const float before = meanDrawnColumn(kSize / 4, kSize / 2 - 4);
  ASSERT_GE(before, 0) << "the tube's upper half is drawn";
  EXPECT_NEAR(before, kSize / 2.0f, 4);

  for (int i = 0; i < lock->point.value.count; ++i) {
    const Vec3<float> p = lock->point.value[unsigned(i)];
    lock->setControlPoint(i, p.x + 0.3f, p.y, p.z);
  }
  lock->update();
  model->runBuildCycle();
  model->meshDirty = true;  // as the edit that moved the lock flags it
  EXPECT_NEAR(strand->point.value[2u].x, 0.3f, 1e-4f);
  const float after = meanDrawnColumn(kSize / 4, kSize / 2 - 4);
  EXPECT_GT(after, before + 2) << "the top of the tube leans towards the moved lock";
}

TEST_F(HairPixels, SeedingFromTheHairRowsMenuDrawsNewTubes) {
  openHairScene();
  rebuildSceneTreeList();
  ASSERT_TRUE(choose(*lock, "seed strands in sel regions")) << "a lock row offers the hair commands";
  resetUserInterface();  // the Seed tool's panel
  const int before = drawnPixels();
  ASSERT_GE(before, 0);

  ASSERT_TRUE(choose(*hair, "seed"));
  EXPECT_EQ(hair->strandCount(), 10);
  model->runBuildCycle();
  model->meshDirty = true;
  EXPECT_GT(drawnPixels(), before + 20) << "the ten seeded strands' tubes are drawn";
}

TEST_F(HairPixels, TheRegionAidFillsItsPolygonsRedWhenSelectedAndCyanOtherwise) {
  const bool gizmosBuilt = bool(g_aidLineHolder);  // a test before may have run the start-up
  buildGizmoScene();
  recreateGizmoBuffers();
  openHairScene();
  rebuildSceneTreeList();
  lock->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  lock->region.value = M_<int>{0, 1, 2, 3, 0, 1, 2, 3};
  selectSceneTreeRowOf(lock.get());
  currentScene->mode.value |= 0x40000;
  refreshSelectedVisualAid();
  ASSERT_EQ(g_shownAid, g_aidLineHolder.get());
  EXPECT_GT(pixelsLike(false), 200) << "an unselected polygon is cyan";
  EXPECT_EQ(pixelsLike(true), 0);

  hairEditing().selectedRegionFlags = M_<bool>{false, true};
  refreshSelectedVisualAid();
  EXPECT_GT(pixelsLike(true), 200) << "a selected polygon is red";
  g_shownAid = nullptr;
  if (!gizmosBuilt) releaseGizmoScene();
}

// The lock's four border points taken one by one into the Region tool's list (each pending as a press
// leaves it, taken by Ctrl C), and Q twice: the two groups make one polygon pair, which the region aid
// then fills.
TEST_F(HairPixels, CtrlCAndQBuildARegionPairThatTheAidFills) {
  const bool gizmosBuilt = bool(g_aidLineHolder);
  buildGizmoScene();
  recreateGizmoBuffers();
  openHairScene();
  rebuildSceneTreeList();
  fillInitialKeyMaps();
  registerShortcutKeys();
  lock->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  selectSceneTreeRowOf(lock.get());
  currentScene->mode.value = kModellingModeBit | kRegionModeBit;
  refreshSelectedVisualAid();
  EXPECT_EQ(pixelsLike(false), 0) << "no polygon yet";
  for (int group = 0; group < 2; ++group) {
    for (int point : {0, 1, 2, 3}) {
      hairEditing().pendingRegionEntry = point;
      pressKeyWithModifiers('C', true);
    }
    pressKeyWithModifiers('Q');
  }
  EXPECT_EQ(lock->region.value, (M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3}));
  EXPECT_GT(pixelsLike(false), 200) << "the new pair is drawn cyan";
  g_shownAid = nullptr;
  if (!gizmosBuilt) releaseGizmoScene();
}

// A hair read from a file in the running shell: the model's Part "Scalp" is coloured, the Hair's one
// strand runs up the middle from (0, -0.4, 0) to its tip (0, 0.4, 0), which is attached to the flat
// lock over (-0.5, -0.5)..(0.5, 0.5) at (u, v) = (0.5, 0.9). The lock's row is selected in modelling
// mode, its cage shown, so its control points take the hover.
class HairDragPixels : public DragPixelShell {
 protected:
  static constexpr int kViewSize = 128;

  HairDragPixels() : DragPixelShell(kViewSize) {}
  void TearDown() override {
    resetHairEditing();
    DragPixelShell::TearDown();
  }

  void openHairFile() {
    std::string points;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) points += std::to_string(0.5f * float(x - 1)) + " " + std::to_string(0.5f * float(y - 1)) + " 0, ";
    const std::string text =
        "#VRML V2.0 utf8\nDEF Head Quiltex {\nbnspe FALSE\neffect ColorEffect { }\nskeleton [ DEF Scalp Part { } ]\n"
        "build [ DEF Hairdo Hair {\nradius .06\npart USE Scalp\n"
        "strand [ DEF Tress Strand { point [0 -.4 0, 0 0 0, 0 .4 0] } ]\n"
        "lock [ DEF Crown Lock { point [" + points + "] weight [1 1 1 1 1 1 1 1 1]\n"
        "uKnot [0 0 0 1 1 1] vKnot [0 0 0 1 1 1] dim 3 3 uJoinEnds FALSE hole [.5 .9] scpi [2] } ]\n"
        "} ]\n}\n";
    const std::string path = documents.path() + "/hair.wrl";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    String error;
    ASSERT_TRUE(loadSceneFile(String(path.c_str()), error)) << error.text();
    for (Node* node : currentScene->children.value)
      if (auto* each = dynamic_cast<Quiltex*>(node)) model = each;
    ASSERT_TRUE(model);
    hair = dynamic_cast<Hair*>(model->build.value[0u].get());
    ASSERT_TRUE(hair);
    ASSERT_EQ(hair->flatLocks.count, 1);
    lock = hair->flatLocks[0u];
    strand = hair->strandAt(0);
    rebuildSceneTreeList();
    selectSceneTreeRowOf(lock);
    currentScene->mode.value = kModellingModeBit;
    perspectiveView = 0;
    lock->cage.value = true;
    renderFrame();  // the camera the mouse mapping reads
  }

  Pixel pixelOf(const Vec3<float>& p) const {
    Vec3<float> v;
    Matrix::transformPoint(v, model->modelToViewMatrix(), p.x, p.y, p.z);
    return pixelOfView(v);
  }
  // The pixel where the lock's control point shows, checked by the hover finding that point there.
  Pixel hoverLockPoint(int index) {
    const Pixel at = pixelOf(lock->designPoint.value[unsigned(index)]);
    mouse(WindowEventKind::mouseMove, at);
    if (pointUnderMouse && dragTarget.get() == lock && hoveredPointIndex == index) return at;
    return {};
  }
  // Whether the frame, drawn without the selected row's handles, shows something at the pixel or
  // within one pixel of it.
  bool drawnNear(Pixel at) {
    g_shownAid = nullptr;
    renderFrame();
    std::vector<uint32_t> pixels;
    if (!g_device->readBackBuffer(pixels)) return false;
    for (int y = at.y - 1; y <= at.y + 1; ++y)
      for (int x = at.x - 1; x <= at.x + 1; ++x)
        if (x >= 0 && y >= 0 && x < kViewSize && y < kViewSize &&
            !colorNear(pixels[size_t(y) * kViewSize + size_t(x)], {0, 0, 0}, 8))
          return true;
    return false;
  }

  Quiltex* model = nullptr;
  Hair* hair = nullptr;
  Lock* lock = nullptr;
  Strand* strand = nullptr;
};

TEST_F(HairDragPixels, DraggingALockPointWithTheMouseCarriesTheTubeAfterIt) {
  openHairFile();
  // The strand is one quadratic span from (0, -0.4, 0) over (0, 0, 0) to its tip: at three quarters
  // of it, height 0.2, it stands at 9/16 of the tip's x. There the tube is drawn across x = 0, a
  // radius each side, before the drag.
  const auto onStrandAtHeight02 = [&](float dx) {
    return pixelOf({0.5625f * strand->point.value[2u].x + dx, 0.2f, 0});
  };
  const Pixel leftEdge = onStrandAtHeight02(-0.04f);
  ASSERT_TRUE(drawnNear(onStrandAtHeight02(0))) << "the tube is drawn where the file puts the strand";
  ASSERT_TRUE(drawnNear(leftEdge));

  const Pixel grab = hoverLockPoint(7);  // the middle of the lock's far row, (0, 0.5, 0)
  ASSERT_GE(grab.x, 0) << "the hover finds the lock's point";
  const Pixel to = pixelOf({0.95f, 0.5f, 0});
  mouse(WindowEventKind::buttonDown, grab);
  mouse(WindowEventKind::mouseMove, {(grab.x + to.x) / 2, grab.y});

  mouse(WindowEventKind::mouseMove, to);
  mouse(WindowEventKind::buttonUp, to);
  runUpdateStep();  // the frame after the drag
  ASSERT_NEAR(lock->designPoint.value[7u].x, 0.95f, 0.03f) << "the lock point went right";

  // The tip sits on the moved lock at its (u, v), and the model's shared point with it: the lock's
  // point at (0.5, 0.9) moved 0.81 x 0.5 of the lock point's move.
  const Vec3<float> onLock = lock->pointAtUV(0.5f, 0.9f);
  const Vec3<float> tip = strand->point.value[2u];
  EXPECT_NEAR(tip.x, onLock.x, 1e-4f);
  EXPECT_NEAR(tip.y, onLock.y, 1e-4f);
  EXPECT_NEAR(tip.x, 0.81f * 0.5f * lock->designPoint.value[7u].x, 1e-3f);
  const Vec3<float> shared = model->cp.value[unsigned(strand->cpIndex.value[2u])];
  EXPECT_NEAR(shared.x, tip.x, 1e-4f);

  EXPECT_TRUE(drawnNear(onStrandAtHeight02(0))) << "the tube leans after the moved lock";
  EXPECT_FALSE(drawnNear(leftEdge)) << "and has left the place it stood";
}

}  // namespace
