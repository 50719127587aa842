// The mesh-tool option nodes in the node control panel: their fields and defaults, the program's
// instances, and every push button pressed with the mouse starts its action; done and ok close the
// panel.

#include "modelling/mesh_tool_options.h"

#include <gtest/gtest.h>

#include <string>

#include "app/global_objects.h"
#include "app/main_window_proc.h"
#include "commands/panel_openers.h"
#include "core/debug_log.h"
#include "core/node_type_declaration.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "nodes/option_tools.h"
#include "nodes/stretch_curve.h"
#include "tests/app/shell_clicks.h"
#include "tests/app/shell_folders.h"
#include "tests/nodes/declared_defaults.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/field_button.h"
#include "ui/scene_tree_list.h"

namespace {

class MeshToolOptions : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    resetUserInterface();
    g_clientWidth = 1000;
    g_clientHeight = 700;
    currentScene = new Scene();
  }
  void TearDown() override {
    resetUserInterface();
    nodeControlPanel = nullptr;
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    ShellFolders::TearDown();
  }

  // The node shown in the node control panel and its field's button clicked; whether the panel is
  // still open afterwards.
  bool pressInPanel(Node& node, int field) {
    showNodeInNodePanel(&node);
    ControlPanel* panel = nodeControlPanel.get();
    EXPECT_NE(panel, nullptr);
    if (!panel) return false;
    EXPECT_EQ(panel->shownNode.get(), &node);
    FieldButton* button = nullptr;
    for (const Ptr<FieldButton>& candidate : panel->fieldButtons)
      if (candidate->field == node.field(field)) button = candidate.get();
    EXPECT_NE(button, nullptr) << "field " << field;
    if (!button) return false;
    clickButton(*panel, *button);
    return isOpenWindow(panel);
  }

  static bool isOpenWindow(const Window* window) {
    for (const Ptr<Window>& open : g_windowStack)
      if (open.get() == window) return true;
    return false;
  }

  static std::string lastLogLine() {
    const M_<String>& lines = debugLogLines();
    return lines.count ? lines[unsigned(lines.count - 1)].text() : "";
  }
  // Whether a line logged after the first `from` lines holds the words (earlier tests' lines stay
  // in the log, so only this test's own count).
  static bool loggedSince(int from, const char* words) {
    const M_<String>& lines = debugLogLines();
    for (int i = from; i < lines.count; ++i)
      if (std::string(lines[unsigned(i)].text()).find(words) != std::string::npos) return true;
    return false;
  }
};

TEST_F(MeshToolOptions, FieldsStartWithTheirDeclaredDefaultsAndRefuseElementIndices) {
  expectDeclaredDefaults<Thinner>();
  expectDeclaredDefaults<InsertComplete>();
  expectDeclaredDefaults<CutComplete>();
  expectDeclaredDefaults<Duplicate>();
  expectDeclaredDefaults<InsideOutPart>();
  Ptr<Duplicate> duplicate = new Duplicate();
  int group = 0;
  EXPECT_THROW(duplicate->fieldInt(group), Duplicate*);
  EXPECT_TRUE(g_nodeTypeDeclarations[int(NodeTypeId::Duplicate)]->entries[0].flags & PUSH);
}

TEST_F(MeshToolOptions, TheProgramsInstancesStartWithTheirOwnValues) {
  createGlobalObjects();
  auto* insideOut = dynamic_cast<InsideOutPart*>(globalObject(NodeTypeId::InsideOutPart, 0));
  ASSERT_NE(insideOut, nullptr);
  EXPECT_TRUE(insideOut->add.value);
  EXPECT_EQ(&insideOutPartOptions(), insideOut) << "the tool bar's command shows the program's one instance";
  ASSERT_NE(g_extrude.get(), nullptr);
  EXPECT_FALSE(g_extrude->spiderWebCenter.value) << "declared TRUE, the program's instance starts FALSE";
  EXPECT_TRUE(Ptr<Extrude>(new Extrude())->spiderWebCenter.value);
  for (NodeTypeId type :
       {NodeTypeId::Thinner, NodeTypeId::insertComplete, NodeTypeId::cutComplete, NodeTypeId::Duplicate})
    EXPECT_NE(globalObject(type, 0), nullptr) << int(type);
  releaseGlobalObjects();
}

// Each push button starts its action; those of the row tools and the inside-out copy close the panel.
// (What the inside-out copy adds is tested with the part pastes.)
TEST_F(MeshToolOptions, EveryPushButtonStartsItsActionFromThePanel) {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Part> part = new Part();
  model->skeleton.value.append(part.get());
  model->bnspe.value = true;
  model->rebuildParts();
  currentScene->children.value.append(model.get());
  rebuildSceneTreeList();
  selectSceneTreeRowOf(part.get());

  // Done of the row tools with nothing pending only closes the panel.
  Ptr<InsertComplete> insert = new InsertComplete();
  EXPECT_FALSE(pressInPanel(*insert, 0));
  Ptr<CutComplete> cut = new CutComplete();
  EXPECT_FALSE(pressInPanel(*cut, 0));

  // Run with no control point selected copies nothing.
  Ptr<Duplicate> duplicate = new Duplicate();
  const int points = model->cp.value.count;
  EXPECT_TRUE(pressInPanel(*duplicate, 0));
  EXPECT_EQ(model->cp.value.count, points);
  EXPECT_FALSE(duplicate->run.value) << "a push button keeps no value";

  Ptr<InsideOutPart> insideOut = new InsideOutPart();
  insideOut->pending = true;
  const int linesBefore = debugLogLines().count;
  EXPECT_FALSE(pressInPanel(*insideOut, 1));
  EXPECT_FALSE(loggedSince(linesBefore, "not available")) << lastLogLine();
  EXPECT_FALSE(insideOut->pending);

  // Extrude's done closes its panel; the curve stretch with no curve selected stretches nothing.
  Ptr<Extrude> extrude = new Extrude();
  EXPECT_FALSE(pressInPanel(*extrude, 5));
  Ptr<StretchCurve> stretch = new StretchCurve();
  const Vec2<float> at = stretch->at.value;
  EXPECT_TRUE(pressInPanel(*stretch, 0));
  EXPECT_EQ(stretch->at.value, at);

  // Without a hair lock selected the thinner does nothing.
  Ptr<Thinner> thinner = new Thinner();
  const int lines = debugLogLines().count;
  EXPECT_TRUE(pressInPanel(*thinner, 1));
  EXPECT_EQ(debugLogLines().count, lines);
}

}  // namespace
