// The refreshes after edits: routes into removed nodes vanish and the others keep their order, the
// selection moves onto the rows before anything reads it, tool panels survive a structural edit, and
// a field change marks the scene modified unless told not to.

#include "ui/scene_tree_refresh.h"

#include <gtest/gtest.h>

#include <string>

#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/hanim.h"
#include "nodes/option_tools.h"
#include "script/scene_scripts.h"
#include "script/script_entry.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"

namespace {

// Edits the scene directly, calls one of the refresh functions, and then checks what the refresh
// left in the shared state: the routes, the selected line, the node shown in the control panel,
// the modified mark and the compiled scripts. No tree window is made here, and tests that need a
// control panel create it themselves. Because the selection, the row list and the hooks are
// globals, a test sets the ones it depends on before refreshing.
class SceneTreeRefresh : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
  }
  void TearDown() override {
    resetUserInterface();
    nodeControlPanel.release();
    SceneTreeTest::TearDown();
  }
  // Walks the fields by index and the routes of each field in their stored order, so the string
  // shows order as well as membership. Each name is followed by a space, including the last.
  static std::string routeTargets(Node* node) {
    std::string names;
    for (int i = 0; i < node->fieldCount(); ++i)
      for (const S_Route& route : *node->field(i)->routes())
        names += std::string(route.targetNode->name.text()) + " ";
    return names;
  }
};

TEST_F(SceneTreeRefresh, RoutesIntoRemovedNodesVanishAndTheOthersKeepTheirOrder) {
  open(
      "DEF src Transform { children Shape { } } DEF a Transform { children Shape { } }"
      " DEF b Transform { children Shape { } } DEF c Transform { children Shape { } }"
      " ROUTE src.translation_changed TO a.set_translation ROUTE src.translation_changed TO b.set_translation"
      " ROUTE src.translation_changed TO c.set_translation");
  // The extra reference keeps b alive after it leaves the scene, so its routes must go because the
  // node is out of the tree, not because it was destroyed.
  Ptr<Node> keepAlive = rowNode(rowNamed("b"));
  Node* source = rowNode(rowNamed("src"));
  ASSERT_EQ(routeTargets(source), "a b c ");
  currentScene->children.value.erase(2);
  // The row list is still the old one with nine rows, so the selected line is 8. With b and its
  // Shape gone seven rows remain, and the refresh has to bring the line down to 6.
  currentScene->selLine.value = sceneTreeRows.count - 1;
  refreshAfterSceneEdit(false);
  EXPECT_EQ(routeTargets(source), "a c ");
  EXPECT_EQ(currentScene->selLine.value, sceneTreeRows.count - 1) << "the selection moved onto the rows";
}

TEST_F(SceneTreeRefresh, AToolPanelSurvivesAStructuralEditAndOtherPanelsFollowTheSelection) {
  open("DEF a Group { } DEF b Group { }");
  nodeControlPanel = new ControlPanel;
  currentScene->selLine.value = rowNamed("b");
  for (const NodeTypeId type :
       {NodeTypeId::Extrude, NodeTypeId::insertComplete, NodeTypeId::cutComplete, NodeTypeId::AddNurbsLine,
        NodeTypeId::DrawNurbsLine, NodeTypeId::AddLathe, NodeTypeId::AddBone, NodeTypeId::Duplicate}) {
    // The tool is held here and never put in the scene, so the panel can keep showing it only
    // because of its type.
    Ptr<Node> tool = newNodeOfType(int(type));
    nodeControlPanel->shownNode = tool.get();
    refreshAfterSceneEdit(false);
    EXPECT_EQ(nodeControlPanel->shownNode.get(), tool.get()) << int(type);
  }
  // An ordinary node gets no such treatment: the panel was showing a, the selected row is b, and
  // the refresh switches it to b.
  nodeControlPanel->shownNode = rowNode(rowNamed("a"));
  refreshAfterSceneEdit(false);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), rowNode(rowNamed("b")));
}

TEST_F(SceneTreeRefresh, AToolEditKeepsThePanelOfTheToolOrOfARunningCreationTool) {
  open("DEF a Group { } DEF b Group { }");
  nodeControlPanel = new ControlPanel;
  currentScene->selLine.value = rowNamed("b");
  Ptr<Node> drawLine = newNodeOfType(int(NodeTypeId::DrawNurbsLine));
  Ptr<Node> extrude = new Extrude;
  struct Case {
    Node* shown;
    bool creationToolRunning;
    Node* expected;
  };
  // The drawn nurbs line keeps its panel through a structural edit, but not through a tool's edit.
  const Case cases[] = {
      {extrude.get(), false, extrude.get()},
      {drawLine.get(), false, rowNode(rowNamed("b"))},
      {rowNode(rowNamed("a")), false, rowNode(rowNamed("b"))},
      {rowNode(rowNamed("a")), true, rowNode(rowNamed("a"))},
  };
  // The same ordinary node a appears twice, so the difference between the last two cases comes
  // from the running creation tool alone.
  for (const Case& c : cases) {
    nodeControlPanel->shownNode = c.shown;
    g_creationToolRunning = c.creationToolRunning;
    refreshAfterSceneEditKeepPanels();
    EXPECT_EQ(nodeControlPanel->shownNode.get(), c.expected) << c.shown->typeId();
  }
  // The flag is cleared first, so the drawn line keeps its panel through the structural refresh by
  // its type and not because a tool is running.
  g_creationToolRunning = false;
  nodeControlPanel->shownNode = drawLine.get();
  refreshAfterSceneEdit(false);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), drawLine.get());
}

TEST_F(SceneTreeRefresh, RoutesIntoAReplacedTransformMoveToItsSameNamedJoint) {
  open(
      "DEF src Transform { } DEF arm Transform { } DEF leg Transform { }"
      " ROUTE src.translation_changed TO arm.set_translation ROUTE src.rotation_changed TO arm.set_rotation"
      " ROUTE src.center_changed TO arm.set_center ROUTE src.translation_changed TO leg.set_translation");
  Node* source = rowNode(rowNamed("src"));
  Node* arm = rowNode(rowNamed("arm"));
  Node* leg = rowNode(rowNamed("leg"));
  Ptr<HAnimJoint> joint = new HAnimJoint;
  // The cast reaches the name held by Node itself, the one that has to equal the replaced
  // transform's name for the two to be matched.
  static_cast<Node&>(*joint).name = "arm";
  M_<Ptr<Node>> counterparts;
  counterparts.append(Ptr<Node>(joint.get()));
  // Neither node is swapped in the scene here; the call works from the list of counterparts and
  // rewrites the routes only.
  retargetRoutesToCounterparts(counterparts);

  // Each route of the source field as "node.index ", with "!" where the index names another field.
  auto target = [&](const Field& field) {
    std::string text;
    for (const S_Route& route : *field.routes()) {
      const bool joined = route.targetNode == joint.get();
      text += joined ? "joint." : route.targetNode == arm ? "arm." : route.targetNode == leg ? "leg." : "?.";
      text += std::to_string(route.targetIndex);
      // A route stores its target field both as a pointer and as an index. Both must be changed
      // together, and the mark shows when they disagree.
      text += route.targetField == route.targetNode->field(route.targetIndex) ? " " : "! ";
    }
    return text;
  };
  auto& from = static_cast<Transform&>(*source);
  // The indices are asked from the joint, since a field's place in a Transform need not be its
  // place in a joint.
  const int translation = joint->fieldIndex(&joint->translation),
            rotation = joint->fieldIndex(&joint->rotation);
  // The first route now ends at the joint and the second still ends at leg, so changing a target
  // neither reorders the list nor touches nodes without a counterpart.
  EXPECT_EQ(target(from.translation),
            "joint." + std::to_string(translation) + " leg." +
                std::to_string(leg->fieldIndex(&static_cast<Transform*>(leg)->translation)) + " ");
  EXPECT_EQ(target(from.rotation), "joint." + std::to_string(rotation) + " ");
  EXPECT_EQ(target(from.center),
            "arm." + std::to_string(arm->fieldIndex(&static_cast<Transform*>(arm)->center)) + " ")
      << "a field the joint cannot take keeps its route";
}

TEST_F(SceneTreeRefresh, AFieldChangeMarksTheSceneUnlessSuppressed) {
  open("DEF a Group { }");
  g_changedSinceSnapshot = false;
  // The suppression lasts for one refresh: the first call uses it up and clears it, so the second,
  // identical call marks the scene.
  suppressModifiedMark = true;
  refreshAfterFieldChange(false);
  EXPECT_FALSE(g_changedSinceSnapshot);
  EXPECT_FALSE(suppressModifiedMark);
  refreshAfterFieldChange(false);
  EXPECT_TRUE(g_changedSinceSnapshot);
}

}  // namespace

namespace {

// The counter is global so that the lambda in the hook can count without capturing anything.
int g_animationHandlePlacements = 0;

}  // namespace

TEST_F(SceneTreeRefresh, ANewSelectionPlacesTheAnimationHandlesOnlyInTheAnimationMode) {
  open("DEF a Transform { }");
  g_animationHandlePlacements = 0;
  g_editorHooks.placeAnimationModeHandles = [] { ++g_animationHandlePlacements; };
  // Mode 0x4 must leave the hook uncalled and 0x2 must call it once. The count is not reset in
  // between, so the final 1 covers both refreshes.
  currentScene->mode.value = 0x4;
  refreshSceneTreeAndTitle();
  EXPECT_EQ(g_animationHandlePlacements, 0);
  currentScene->mode.value = 0x2;
  refreshSceneTreeAndTitle();
  EXPECT_EQ(g_animationHandlePlacements, 1);
  g_editorHooks.placeAnimationModeHandles = nullptr;
}

TEST_F(SceneTreeRefresh, ANewSelectionKeepsItsParentNodeForTheKeyCommands) {
  open("DEF g Group { children [ DEF a Transform { children DEF s Shape { } } ] }");
  // The parent is the nearest enclosing node: s lies in a, which lies in g, so the answer is a and
  // not g.
  currentScene->selLine.value = rowNamed("s");
  refreshSceneTreeAndTitle();
  EXPECT_EQ(selectionParentNode, rowNode(rowNamed("a")));

  selectNodeInSceneTree(nullptr, rowNode(rowNamed("g")));
  EXPECT_EQ(selectionParentNode, currentScene.get());

  currentScene->selLine.value = 0;
  refreshSceneTreeAndTitle();
  EXPECT_EQ(selectionParentNode, currentScene.get()) << "the scene's row is its own parent";

  currentScene->selLine.value = rowNamed("s");
  // The selected line still has the number of s while the rebuilt list holds only the Scene's row.
  // The line is clamped to 0, and the parent must follow it, since the old parent has left the
  // scene.
  currentScene->children.value.resize(0);
  rebuildSceneTreeList();
  EXPECT_EQ(selectionParentNode, currentScene.get()) << "a rebuild clamps onto the rows left";
}

TEST_F(SceneTreeRefresh, AStructuralEditKeepsTheScriptToTheFunctionsAndNodesLeftInTheTree) {
  const EditorHooks savedHooks = g_editorHooks;
  // The refresh compiles through this hook, so the real compiler has to be installed for the
  // function to be compiled again.
  g_editorHooks.compileSceneScripts = [] { compileSceneScriptFunctions(); };
  open(
      "DEF a Transform { } DEF b Transform { }\n"
      "void move() {\na.translation = Vec3f(0, 0, 1);\nb.translation = Vec3f(0, 0, 2);\n}\n"
      "void spare() {\n}\n");
  ASSERT_TRUE(compileSceneScriptFunctions());
  Ptr<Function> move = scriptFunctions[0u];
  ASSERT_TRUE(move->compiled);

  // Holding b lets the test read its translation after the removal and see that the script no
  // longer writes to it.
  Ptr<Node> removed = rowNode(rowNamed("b"));
  // The children are a, b, move and spare. Taking out index 1 shifts the rest down, so spare is
  // then at index 2.
  currentScene->children.value.erase(1);
  currentScene->children.value.erase(2);  // spare
  refreshAfterSceneEdit(false);

  ASSERT_EQ(scriptFunctions.count, 1);
  EXPECT_EQ(scriptFunctions[0u].get(), move.get());
  const std::string text = move->definition.text();
  EXPECT_EQ(text.find("b.translation"), std::string::npos) << text;
  EXPECT_NE(text.find("a.translation"), std::string::npos) << text;
  EXPECT_TRUE(move->compiled) << "compiled again without the line";
  // Running the function shows that the new code matches the new text: a gets z = 1 from the line
  // that stayed, and b keeps 0.
  EXPECT_EQ(callScriptFunction(*move).error, 0);
  EXPECT_EQ(static_cast<Transform*>(rowNode(rowNamed("a")))->translation.value.z, 1.0f);
  EXPECT_EQ(static_cast<Transform*>(removed.get())->translation.value.z, 0.0f);

  // The function list is global and is emptied before the hooks are put back, so move does not
  // stay in it after this test.
  resizeScriptFunctionList(0);
  g_editorHooks = savedHooks;
}
