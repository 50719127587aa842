/*
 * Checks how the grid's fields react to being set, what a parsed scene text leaves in them, and
 * which node the opener commands put in a control panel. The field tests replace the program-wide
 * g_grid with a fresh Grid and read the outcome from the points behind g_gridCoord. Calling set on
 * a field runs its reaction, while storing into value skips it, and the expectations rest on that
 * difference.
 */
#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "commands/panel_openers.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "nodes/geometry_data.h"
#include "nodes/grid.h"
#include "nodes/settings.h"
#include "render/grid_lines.h"
#include "sceneio/load_scene.h"
#include "tests/render/recording_device.h"
#include "ui/control_panel.h"
#include "ui/window_stack.h"

namespace {

class GridPanel : public RecordingDeviceTest {
 protected:
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    saved_ = g_grid;
    g_grid = new Grid();
  }
  // Windows and the panel pointer go before the old grid comes back, so the next test starts with
  // no panel still showing this test's Grid.
  void TearDown() override {
    closeAllWindows();
    nodeControlPanel = nullptr;
    g_grid = saved_;
    RecordingDeviceTest::TearDown();
  }

  // Counts 0 while g_gridCoord is still empty, so a test may ask before the first rebuild.
  int gridPoints() const { return g_gridCoord ? g_gridCoord->point.value.count : 0; }

  Ptr<Grid> saved_;
};

TEST_F(GridPanel, EveryMainFieldRebuildsTheLines) {
  g_grid->xzPlane.value = true;  // without a plane no point is placed and the last grid's points stay
  // Four points for each of squares + 1 steps: 3 squares give 4 * 4 = 16.
  g_grid->squares.set(3);
  EXPECT_EQ(gridPoints(), 4 * 4);
  g_grid->squares.value = 7;  // a plain store rebuilds nothing
  EXPECT_EQ(gridPoints(), 4 * 4);
  // This rebuild also picks up the 7 stored above, hence 4 * (7 + 1) = 32 points.
  g_grid->scale.set(2);
  EXPECT_EQ(gridPoints(), 4 * 8);
  const float before = g_gridCoord->point.value[0u].x;
  g_grid->scale.set(4);
  EXPECT_FLOAT_EQ(g_gridCoord->point.value[0u].x, 2 * before);
}

TEST_F(GridPanel, ThePlanesAreOneChoiceAndPolarFlipsOnEverySet) {
  struct Case {
    FD<bool, Single>* field;
    bool xz, xy, yz;
  };
  // Each row picks another plane than the row before it, so a flag left standing would fail the
  // next row.
  const Case cases[] = {
      {&g_grid->xyPlane, false, true, false},
      {&g_grid->yzPlane, false, false, true},
      {&g_grid->xzPlane, true, false, false},
  };
  for (const Case& c : cases) {
    c.field->set(false);  // even FALSE chooses the plane
    EXPECT_EQ(g_grid->xzPlane.value, c.xz);
    EXPECT_EQ(g_grid->xyPlane.value, c.xy);
    EXPECT_EQ(g_grid->yzPlane.value, c.yz);
  }
  // The argument is ignored here too: set flips the stored value, so two equal calls go from false
  // to true and back.
  g_grid->polar.set(true);
  EXPECT_TRUE(g_grid->polar.value);
  g_grid->polar.set(true);
  EXPECT_FALSE(g_grid->polar.value);
}

TEST_F(GridPanel, AFileKeepsTheGridValuesItLists) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  // Two planes at once cannot come from set, which would leave only the last one chosen; the
  // parsed values must arrive without the fields' reactions.
  Ptr<Scene> scene = parseSceneText("Grid { xzPlane TRUE xyPlane TRUE polar TRUE squares 5 }");
  auto* grid = dynamic_cast<Grid*>(scene->children.value[0u].get());
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->xzPlane.value);
  EXPECT_TRUE(grid->xyPlane.value);
  EXPECT_TRUE(grid->polar.value);
  EXPECT_EQ(grid->squares.value, 5);
}

TEST_F(GridPanel, OpenersHandTheirNodesToAPanelOnTop) {
  grid();
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), g_grid.get());
  EXPECT_EQ(topWindow(), nodeControlPanel.get());
  EXPECT_GT(gridPoints(), 0);

  Ptr<Settings> savedSettings = settingsNode;
  settingsNode = new Settings();
  openSettings();
  openSettings();
  // Each openSettings call makes its own panel: the newer one is last on the stack, the earlier
  // one just below it at count - 2.
  auto* first = dynamic_cast<ControlPanel*>(g_windowStack[unsigned(g_windowStack.count - 2)].get());
  auto* second = dynamic_cast<ControlPanel*>(topWindow());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->shownNode.get(), settingsNode.get());
  settingsNode = savedSettings;
}

TEST_F(GridPanel, OnlyWebAddressesAreOpenedAsWebPages) {
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "-n", "", "ftp://host/x"})
    EXPECT_FALSE(openWebPage(address)) << address;
  EXPECT_FALSE(openWebPage(nullptr));
}

}  // namespace
