/*
 * Checks how many lines the control point transform tool draws for its axes and levers. The
 * fixture builds fresh line shapes and settings, a 3 x 3 patch and a tool with a fixed pivot. Each
 * test selects control points, changes switches, calls showAid() and counts the lines written to
 * the shared shapes. Those shapes and the settings node are globals, so TearDown drops or restores
 * them before the base fixture's own cleanup.
 */
#include <gtest/gtest.h>

#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "tests/aids/aid_fixture.h"

namespace {

// The transform tool's line sets, given to the gizmo's axis and tool line shapes for the test.
class TransformCPAid : public AidFixture {
 protected:
  void SetUp() override {
    AidFixture::SetUp();
    for (Ptr<Shape>* shape : {&g_axisLineShape, &g_toolLineShape}) {
      auto* lines = new IndexedLineSet();
      lines->coord.value = new Coordinate();
      lines->color.value = new Color();
      *shape = new Shape();
      (*shape)->geometry.value = lines;
    }
    savedSettings = settingsNode;
    settingsNode = new Settings;
    patch = &patchRow("p", 3, 3);
    prepare();
    tool.showTugAxes = true;
    tool.pivotPoint.value = {1, 1, 0};
  }
  void TearDown() override {
    g_axisLineShape = nullptr;
    g_toolLineShape = nullptr;
    settingsNode = savedSettings;
    AidFixture::TearDown();
  }
  static IndexedLineSet& lines(Shape& shape) { return static_cast<IndexedLineSet&>(*shape.geometry.value); }
  // Every line takes three index entries: its two ends and a -1.
  static int lineCount(Shape& shape) { return lines(shape).coordIndex.value.count / 3; }
  static M_<Color3f>& colors(Shape& shape) {
    return static_cast<Color&>(*lines(shape).color.value).color.value;
  }

  TransformCP tool;
  Ptr<Settings> savedSettings;
  NurbsPatch* patch = nullptr;
};

TEST_F(TransformCPAid, AnAxisPerSwitchWithTheSquaresOfEachPair) {
  selectPoint(*patch, 0);
  struct Case {
    bool x, y, z;
    int lines;
  };
  // Each axis is one line and each pair of axes that are on adds two for its square: 3 + 3 * 2 =
  // 9, 2 + 2 = 4, and a lone axis stays 1.
  const Case cases[] = {
      {true, true, true, 9}, {true, true, false, 4}, {false, false, true, 1}, {false, false, false, 0}};
  for (const Case& c : cases) {
    tool.xTug.value = c.x;
    tool.yTug.value = c.y;
    tool.zTug.value = c.z;
    tool.showAid();
    EXPECT_EQ(lineCount(*g_axisLineShape), c.lines) << c.x << c.y << c.z;
  }
  // Assigning value does not redraw; set() on the next line does, and by then x and z are both on.
  tool.zTug.value = true;
  tool.xTug.set(true);  // the switch's handler shows the aid again
  EXPECT_EQ(lineCount(*g_axisLineShape), 4);
  EXPECT_EQ(colors(*g_axisLineShape)[0u], (Color3f{1, 0, 0}));
  EXPECT_EQ(colors(*g_axisLineShape)[2u], (Color3f{0, 0, 1}));
}

TEST_F(TransformCPAid, LeversAppearFromTheLeverSelectionOnAsOneOrThreeLinesEach) {
  selectPoint(*patch, 0);
  selectPoint(*patch, 1);
  tool.showAid();
  EXPECT_EQ(lineCount(*g_toolLineShape), 0) << "fewer points than leverSelection";
  selectPoint(*patch, 2);
  settingsNode->multiPointLever.value = false;
  tool.showAid();
  // There are two levers here: one line each makes 2, three lines each makes 6.
  EXPECT_EQ(lineCount(*g_toolLineShape), 2);
  settingsNode->multiPointLever.value = true;
  tool.showAid();
  EXPECT_EQ(lineCount(*g_toolLineShape), 6);
  selectedControlPoints.resize(0);
  tool.showTugAxes = false;
  tool.showAid();
  EXPECT_EQ(lineCount(*g_toolLineShape), 6) << "no selected point: nothing is rebuilt";
}

}  // namespace
