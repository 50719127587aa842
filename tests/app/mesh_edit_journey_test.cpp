// A newcomer editing a mesh in poly-edit mode and moving on to another scene: what was picked in the
// scene before is not carried into the next one. Everything goes in through the main window's events
// and the main loop.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "app/tool_bars.h"
#include "app/window_title.h"
#include "commands/edit_modes.h"
#include "commands/panel_openers.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/scene.h"
#include "core/selection.h"
#include "core/vertex_index.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/transform_matrices.h"
#include "nodes/deformers.h"
#include "nodes/settings.h"
#include "platform/keys.h"
#include "render/renderer.h"
#include "tests/app/menu_item_find.h"
#include "tests/app/shell_clicks.h"
#include "tests/app/started_program.h"
#include "tests/app/view_pixel.h"
#include "ui/control_panel.h"
#include "ui/menu.h"
#include "ui/tool_bar.h"
#include "view/hover_state.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

using Point = std::pair<int, int>;

// A square sheet of two triangles in an immediate part.
const char* const kSheet =
    "#QLTX V3.007\n"
    "DEF Sheet Quiltex { bnspe FALSE effect ColorEffect {} coordIndex [0 1 2 0 2 3] "
    "skeleton [ DEF Body ImmediatePart { coord [-.4 -.4 0, .4 -.4 0, .4 .4 0, -.4 .4 0] "
    "color [1 1 1, 1 1 1, 1 1 1, 1 1 1] } ] }\n";

// A bowl turned by a CCLathe through the Stem's surface generator.
const char* const kBowl =
    "#QLTX V3.007\n"
    "DEF Bowl Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] build [ "
    "DEF Shell Stem { staves [16] xDistance [6.283185] bands [12] yDistance [1] sync TRUE xCentred FALSE "
    "uWrap TRUE part [USE Body] surface SurfaceGenerator { generator [ "
    "DEF Profile CCLathe { curve [-1.5708 1.5708] distance [1.5708] baseRad .3 } ] } } ] }\n";

class MeshEditJourney : public StartUp {
 protected:
  void SetUp() override {
    StartUp::SetUp();
    savedHooks = g_editorHooks;
  }
  void TearDown() override {
    heldKeys().clear();
    StartUp::TearDown();
    g_editorHooks = savedHooks;
  }
  EditorHooks savedHooks;

  // The program started on the sheet, its part in poly-edit mode.
  void startOnSheet() {
    const std::string path = writeFile("sheet.qltx", kSheet);
    options.commandLine = path.c_str();
    ASSERT_TRUE(startUp(options));
    settle();
    selectSceneTreeRowOf(sheet().skeleton.value[0u].get());
    setPolyEditMode();
    settle();
  }
  void startOn(const char* name, const char* text) {
    const std::string path = writeFile(name, text);
    options.commandLine = path.c_str();
    ASSERT_TRUE(startUp(options));
    settle();
  }
  static Quiltex& sheet() { return *dynamic_cast<Quiltex*>(currentScene->children.value[0u].get()); }
  // The window pixel where the sheet's point shows.
  static Point pixelOfSheetPoint(const Vec3<float>& point) {
    const Pixel at = pixelOfView(carried(sheet().modelToViewMatrix(), point));
    return {at.x, at.y};
  }
  // A key pressed and let go, alone or with the left Ctrl key held, through the main window.
  static void key(int code, bool ctrl = false) {
    WindowEvent event;
    event.kind = WindowEventKind::keyDown;
    if (ctrl) {
      event.key = vkControl;
      event.sidedKey = vkLeftControl;
      g_mainWindow->pushSyntheticEvent(event);
    }
    event.key = event.sidedKey = code;
    g_mainWindow->pushSyntheticEvent(event);
    event.kind = WindowEventKind::keyUp;
    g_mainWindow->pushSyntheticEvent(event);
    if (ctrl) {
      event.key = vkControl;
      event.sidedKey = vkLeftControl;
      g_mainWindow->pushSyntheticEvent(event);
    }
    settle();
  }
  static bool titleMarksChanges() {
    const std::string title = mainWindowTitle().text();
    return title.find(" *") != std::string::npos;
  }
  // The 3D view right of the node panel, as the next frame draws it.
  static std::vector<uint32_t> viewRightOfPanel() {
    renderFrame();
    std::vector<uint32_t> all;
    EXPECT_TRUE(g_device->readBackBuffer(all));
    const int width = g_device->backBufferWidth(), height = g_device->backBufferHeight();
    const int left = nodeControlPanel ? nodeControlPanel->x + nodeControlPanel->width : 0;
    std::vector<uint32_t> shown;
    for (int y = 0; y < height; ++y)
      for (int x = left; x < width; ++x) shown.push_back(all[size_t(y * width + x)] & 0xFFFFFF);
    return shown;
  }
  static int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count;
  }

  // A click on a corner of the sheet selects that vertex; the next scene then takes the sheet's
  // place through `replace`.
  void pickCornerThenReplaceScene(const std::function<void()>& replace) {
    ASSERT_NO_FATAL_FAILURE(startOnSheet());
    clickInLoop(pixelOfSheetPoint({-0.4f, -0.4f, 0}));
    ASSERT_EQ(selectedVertices.count, 1) << "the clicked corner is selected";
    ASSERT_EQ(selectedVertices.data[0].part, sheet().flatParts[0u]);
    ASSERT_NO_FATAL_FAILURE(replace());
  }
};

// The scene that replaces the sheet's, opened or new, starts with no selected vertex, so nothing
// draws or drags a vertex of a part that is gone.
TEST_F(MeshEditJourney, AnOpenedSceneStartsWithoutThePickedVertex) {
  const std::string other = writeFile("other.qltx", kSheet);
  pickCornerThenReplaceScene([&] { dropFileInLoop(other); });
  EXPECT_EQ(selectedVertices.count, 0) << "no vertex of the replaced scene stays selected";
  EXPECT_EQ(selectedControlPointStarts.count, 0);
}

TEST_F(MeshEditJourney, ANewSceneStartsWithoutThePickedVertex) {
  pickCornerThenReplaceScene([] { newSceneFromTheFileMenu(); });
  EXPECT_EQ(selectedVertices.count, 0) << "no vertex of the replaced scene stays selected";
  EXPECT_EQ(selectedControlPointStarts.count, 0);
}

// Delete takes the picked triangle away, Ctrl S saves the sheet, and the next Delete, made before the
// recovery snapshot is due, marks the scene changed again: the title shows it and a new scene asks
// about saving first.
TEST_F(MeshEditJourney, AnEditRightAfterASaveMarksTheSceneChanged) {
  ASSERT_NO_FATAL_FAILURE(startOnSheet());
  settingsNode->backupDelay.set(1000);  // the user's snapshots wait long after a change
  clickInLoop(pixelOfSheetPoint({-0.4f, -0.4f, 0}));
  key(vkDelete);
  ASSERT_EQ(sheet().flatParts[0u]->triangles.count, 1) << "the picked triangle is deleted";
  ASSERT_TRUE(titleMarksChanges());
  key('S', true);
  ASSERT_FALSE(titleMarksChanges()) << "saved";

  key(vkDelete);
  ASSERT_EQ(sheet().flatParts[0u]->triangles.count, 0) << "the other triangle is deleted";
  EXPECT_TRUE(titleMarksChanges()) << "the edit after the save is not saved yet";
  EXPECT_TRUE(sceneHasUnsavedChanges());
}

// The bowl's lathe shown in the node panel: a step of its baseRad arrow widens the bowl in the next
// frame.
TEST_F(MeshEditJourney, AnEffectsFieldSetInThePanelReshapesTheModel) {
  ASSERT_NO_FATAL_FAILURE(startOn("bowl.qltx", kBowl));
  Quiltex& bowl = *dynamic_cast<Quiltex*>(currentScene->children.value[0u].get());
  auto& stem = *dynamic_cast<Stem*>(bowl.build.value[0u].get());
  auto* profile =
      dynamic_cast<CCLathe*>(dynamic_cast<SurfaceGenerator&>(*stem.surface.value).generator.value[0u].get());
  ASSERT_TRUE(profile);
  // The lathe's handles stay out of the frames: only the bowl may change them.
  g_editorHooks.showNodeAid = nullptr;
  selectSceneTreeRowOf(profile);
  showNodeInNodePanel(profile);
  settle();
  const Art& body = *bowl.flatParts[0u];
  const int rim = body.coord.value.count - 1;
  const Vec3<float> rimBefore = body.coord.value[unsigned(rim)];
  const std::vector<uint32_t> before = viewRightOfPanel();

  for (int i = 0; i < 5; ++i) ASSERT_TRUE(pressNodePanelArrow(profile->baseRad, 1)) << "the panel edits baseRad";
  ASSERT_GT(profile->baseRad.value, 0.3f) << "the arrow steps baseRad up";
  settle();
  EXPECT_NE(body.coord.value[unsigned(rim)], rimBefore) << "the Stem laid the part again";
  const std::vector<uint32_t> after = viewRightOfPanel();
  EXPECT_GT(differing(before, after), 100) << "the wider bowl shows";
}

}  // namespace
