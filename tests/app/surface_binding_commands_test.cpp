// The radical-patch tool's commands from the tool bar's "more" menu and the radial tug's radius keys:
// the bindings made for the selected control points, the name the tool shows under, the cages left
// shown, the panel opened and closed, and the radius stepped through the key dispatch.

#include "modelling/surface_binding_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/key_binding_tables.h"
#include "app/tool_bar_menus.h"
#include "commands/key_dispatch.h"
#include "core/held_keys.h"
#include "core/node_type_ids.h"
#include "nodes/creation_tools.h"
#include "nodes/settings.h"
#include "platform/keys.h"
#include "tests/modelling/patch_scene.h"
#include "ui/control_panel.h"
#include "ui/menu.h"
#include "ui/menu_entries.h"
#include "ui/window_stack.h"

namespace {

// A curved 5 x 5 surface and a row of four points beside it, both patches of one model in the open
// scene; the surface's row is selected. The tool, its name, the radius, the settings step, the keys
// and the windows are put back after each test.
class SurfaceBindingCommands : public PatchSceneTest {
 protected:
  void SetUp() override {
    surface = &addPatch("surface", 5, 5, [](int c, int r) { return 0.1f * float(c * r); });
    points = &addPatch("points", 4, 1);
    open();
    select(*surface);
    savedName = nodeTypeNames[unsigned(NodeTypeId::RadicalPatch)];
    savedTool = g_creationTools.radicalPatch;
    savedTug = g_creationTools.radialTug;
    g_creationTools.radicalPatch = new RadicalPatch();
    g_creationTools.radialTug = new Radial_Tug();
    savedSettings = settingsNode;
    settingsNode = new Settings();
  }
  void TearDown() override {
    closeAllWindows();
    nodeTypeNames[unsigned(NodeTypeId::RadicalPatch)] = savedName;
    g_creationTools.radicalPatch = savedTool;
    g_creationTools.radialTug = savedTug;
    settingsNode = savedSettings;
    heldKeys().clear();
    clearKeyMaps();
  }

  // Runs the "more" menu's entry with the caption.
  static void choose(const char* caption) {
    Menu menu;
    addPatchMenuItems(menu);
    for (const Ptr<MenuItem>& item : menu.items)
      if (item->caption == caption) return item->act();
    ADD_FAILURE() << "no entry " << caption;
  }
  // Control point i of the row of points placed on the surface at (u, v), moved by `off`, and selected.
  void selectPointOnSurface(int i, Vec2<float> uv, Vec3<float> off = {0, 0, 0}) {
    const Vec3<float> on = surface->pointAtUV(uv.x, uv.y);
    points->designPoint.value[unsigned(i)] = {on.x + off.x, on.y + off.y, on.z + off.z};
    selectedControlPoints.append(ControlPoint{points, i});
  }
  static RadicalPatch& tool() { return radicalPatchTool(); }
  static const char* shownName() { return nodeTypeNames[unsigned(NodeTypeId::RadicalPatch)].text(); }
  static bool toolPanelOpen() {
    return nodeControlPanel && isWindowOpen(nodeControlPanel.get()) && nodeControlPanel->shownNode.get() == &tool();
  }
  static void pressCtrl(int code) {
    fillInitialKeyMaps();
    registerShortcutKeys();
    heldKeys().press(vkLeftControl);
    dispatchKeyDown(code, false);
    heldKeys().release(vkLeftControl);
  }

  NurbsPatch* surface = nullptr;
  NurbsPatch* points = nullptr;
  String savedName;
  Ptr<Node> savedTool, savedTug;
  Ptr<Settings> savedSettings;
};

float distance(const Vec3<float>& a, const Vec3<float>& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(SurfaceBindingCommands, SmoothingBindsEverySelectedPointLastFirstAndShowsOnlyTheSurfaceCage) {
  selectPointOnSurface(0, {0.25f, 0.5f});
  selectPointOnSurface(2, {0.75f, 0.2f}, {0, 0, 0.5f});  // off the surface: bound all the same
  choose("smoothing patch");

  EXPECT_TRUE(tool().active);
  EXPECT_STREQ(shownName(), kSmoothingPatchTypeName);
  EXPECT_TRUE(toolPanelOpen());
  ASSERT_EQ(tool().pointIndices.count, 2);
  EXPECT_EQ(tool().pointIndices[0u], 2) << "the last selected point is bound first";
  EXPECT_EQ(tool().pointIndices[1u], 0);
  EXPECT_EQ(tool().boundPatches[0u], points);
  EXPECT_EQ(tool().surfacePatches[1u], surface);
  EXPECT_EQ(tool().offsets[1u], (Vec3<float>{0, 0, 0}));
  const Vec2<float> uv = tool().surfaceParameters[1u];
  EXPECT_LE(distance(surface->pointAtUV(uv.x, uv.y), surface->pointAtUV(0.25f, 0.5f)), 1e-3f);
  EXPECT_EQ(tool().surfaceParameters.count, 2);
  EXPECT_EQ(tool().offsets.count, 2);
  EXPECT_FALSE(points->cage.value);
  EXPECT_TRUE(surface->cage.value);
  EXPECT_EQ(selectedControlPoints.count, 0);

  choose("smoothing patch");
  EXPECT_FALSE(tool().active);
  EXPECT_FALSE(toolPanelOpen()) << "switched off, its panel closes";
}

TEST_F(SurfaceBindingCommands, RadicalBindsAlongTheViewOnlyAndCtrlMakesItTheNearestSearch) {
  // Straight on (no view turn): a point 3 in front of the surface binds with that offset, a point
  // beside the surface does not.
  selectPointOnSurface(0, {0.5f, 0.5f}, {0, 0, 3});
  selectPointOnSurface(1, {0.5f, 0.5f}, {9, 0, 0});
  choose("radical patch");
  EXPECT_STREQ(shownName(), kRadicalPatchTypeName);
  ASSERT_EQ(tool().pointIndices.count, 1);
  EXPECT_EQ(tool().pointIndices[0u], 0);
  EXPECT_NEAR(tool().offsets[0u].z, -3, 1e-3f);
  choose("radical patch");
  EXPECT_FALSE(tool().active);

  // With Ctrl held both are bound, the far one as near as the surface lets it.
  selectPointOnSurface(0, {0.5f, 0.5f}, {0, 0, 3});
  selectPointOnSurface(1, {0.5f, 0.5f}, {9, 0, 0});
  heldKeys().press(vkLeftControl);
  choose("radical patch");
  heldKeys().release(vkLeftControl);
  EXPECT_EQ(tool().pointIndices.count, 2) << "the old bindings went, the new ones are two";
  EXPECT_EQ(tool().offsets[0u], (Vec3<float>{0, 0, 0}));
}

TEST_F(SurfaceBindingCommands, WithoutAPatchRowTheToolStillShowsUnderItsNameWithNoBindings) {
  selectPointOnSurface(0, {0.5f, 0.5f});
  currentScene->selLine.value = 0;  // the model's row
  choose("smoothing patch");
  EXPECT_TRUE(tool().active);
  EXPECT_STREQ(shownName(), kSmoothingPatchTypeName);
  EXPECT_TRUE(toolPanelOpen());
  EXPECT_EQ(tool().pointIndices.count, 0);
  EXPECT_TRUE(points->cage.value) << "no cage is hidden";
  EXPECT_EQ(selectedControlPoints.count, 1) << "the selection stays";
}

TEST_F(SurfaceBindingCommands, CtrlNumpadKeysStepTheRadiusByTheCtrlStepAndNeverBelowItsSmallest) {
  Radial_Tug& tug = radialTug();
  settingsNode->incDecResCtrl.value = 0.01f;
  tug.radius.set(0.2f);
  pressCtrl(vkAdd);
  EXPECT_NEAR(tug.radius.value, 0.21f, 1e-6f);
  tug.radius.set(0.005f);
  pressCtrl(vkSubtract);
  EXPECT_EQ(tug.radius.value, Radial_Tug::kSmallestRadius);
  pressCtrl(vkSubtract);
  EXPECT_EQ(tug.radius.value, Radial_Tug::kSmallestRadius);
}

}  // namespace
