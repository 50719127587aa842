// A hair model drawn on the real device: its strand's tube shows in the middle of the view, and after
// the lock its tip is attached to moves right, the next build cycle bends the tube's top after it.

#include <gtest/gtest.h>

#include "app/scene_tree_context_menu.h"
#include "builds/hair.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/visual_aid.h"
#include "nodes/grouping.h"
#include "render/gizmo_scene.h"
#include "model/color_effect.h"
#include "nodes/settings.h"
#include "render/renderer.h"
#include "tests/app/shell_folders.h"
#include "tests/builds/hair_fixture.h"
#include "tests/model/patch_model.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu.h"
#include "ui/scene_tree_list.h"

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

}  // namespace
