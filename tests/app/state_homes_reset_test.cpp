// The whole program's editor state starts over with one reset, while the wiring start-up builds stays.

#include <gtest/gtest.h>

#include <functional>

#include "anim/auto_capture.h"
#include "core/editor_state.h"
#include "edits/mesh_edits.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "render/gizmo_scene.h"
#include "render/model_drawing.h"
#include "render/renderer.h"
#include "sceneio/write_state.h"
#include "script/script_entry.h"

namespace {

// Checks resetEditorState from both sides. One test runs a table of these rows: the first function
// of a row spoils a global, the second says whether it is back at the value the table expects. The
// other test sets globals that the reset must leave alone and compares them afterwards. Both work
// on the program's real globals, so whatever a test leaves in them is what the next one starts
// with.
struct ChangedValue {
  const char* name;
  std::function<void()> change;
  std::function<bool()> atStartUpValue;
};

TEST(StateHomesReset, ValuesSetAtStartUpComeBackAfterAReset) {
  const ChangedValue values[] = {
      {"eye distance", [] { g_eyeDistance = 7; }, [] { return g_eyeDistance == 3.0f; }},
      {"animations enabled", [] { g_animationsEnabled = false; }, [] { return g_animationsEnabled; }},
      {"cameras in animation", [] { g_showCamerasInAnimation = false; }, [] { return g_showCamerasInAnimation; }},
      {"view distance", [] { viewDistance = 9; }, [] { return viewDistance == 3.0f; }},
      {"normals written", [] { g_genNormals = false; }, [] { return g_genNormals; }},
      {"rounded decimals", [] { g_roundCoords = 2; }, [] { return g_roundCoords == 6; }},
      {"joins apply", [] { g_joinEdits = false; }, [] { return g_joinEdits; }},
      {"auto capture", [] { g_autoCapture = false; }, [] { return g_autoCapture; }},
      {"script loop budget", [] { g_scriptLoopBudget = 5; }, [] { return g_scriptLoopBudget == 100000000; }},
      {"settings node", [] { settingsNode = new Settings; }, [] { return !settingsNode; }},
  };
  // Every value is spoiled before the single reset, so one call has to bring them all back; the
  // name printed on failure tells which one stayed changed.
  for (const ChangedValue& value : values) value.change();
  resetEditorState();
  for (const ChangedValue& value : values) EXPECT_TRUE(value.atStartUpValue()) << value.name;
}

TEST(StateHomesReset, WiringBuiltAtStartUpSurvivesAReset) {
  setHandleUnitFromWindowHeight(300);
  // The address serves as a non-null pointer to compare; the test itself reads nothing through it.
  MainWindow* const window = reinterpret_cast<MainWindow*>(&g_renderWiring);
  g_mainWindow = window;
  resetEditorState();
  EXPECT_FLOAT_EQ(g_handleUnit, 0.02f);
  EXPECT_EQ(g_mainWindow, window);
  // The pointer leads to no real window, so it must be gone before other tests run in this
  // process.
  g_mainWindow = nullptr;
  g_handleUnit = 0.01f;
}

}  // namespace
