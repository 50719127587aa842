// Typing over a scene-tree row: names are cleaned, clashes refused, USE rows re-pointed where the
// field allows the type, unDEFining refused for used and routed nodes, mirrored parts renamed in
// pairs and PROTO types renamed with their declaration.

#include "sceneio/scene_tree_naming.h"

#include <gtest/gtest.h>

#include <string>

#include "app/node_classes.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
#include "nodes/shape.h"
#include "platform/message_box.h"
#include "sceneio/read_node.h"
#include "script/scene_scripts.h"

namespace {

// Rows: 0 scene, 1 DEF Arm Transform, 2 DEF Other Group, 3 Group holding a USE of Arm (row 4),
// 5 DEF Look Shape whose geometry (row 6) is a USE of the face set Faces (row 7, inside Other).
class SceneTreeNaming : public ::testing::Test {
 protected:
  SceneTreeNaming() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    previousSink = setMessageSink(&messages);
    previousScene = currentScene;
    currentScene = new Scene();
    arm->name = "Arm";
    other->name = "Other";
    shape->name = "Look";
    faces->name = "Faces";
    holder->children.value.append(arm.get());
    other->children.value.append(faces.get());
    shape->geometry.value = faces.get();
    Node* const topLevel[] = {arm.get(), other.get(), holder.get(), shape.get()};
    for (Node* child : topLevel) currentScene->children.value.append(child);
    addRow(currentScene.get(), 0, 0);
    addRow(arm.get(), 0, 1);
    addRow(other.get(), 0, 1);
    addRow(holder.get(), 0, 1);
    addRow(arm.get(), 3, 2, true);
    addRow(shape.get(), 0, 1);
    addRow(faces.get(), 5, 2, true);
    addRow(faces.get(), 2, 2);
  }
  ~SceneTreeNaming() override {
    sceneTreeRows.releaseStorage();  // rows hold their nodes until released
    resetReaderState();              // the DEF table lets go of the scene's nodes
    currentScene = previousScene;
    setMessageSink(previousSink);
  }

  void addRow(Node* node, int parent, int depth, bool repeat = false) {
    SceneTreeListItem item;
    item.node = node;
    item.parentRow = parent;
    item.depth = depth;
    item.repeat = repeat;
    sceneTreeRows.append(item);
  }

  String typeOver(int row, const char* text) {
    currentScene->selLine.value = row;
    return endSceneTreeEdit(text);
  }

  std::string lastMessage() const {
    return messages.requests().empty() ? "" : messages.requests().back().text;
  }

  Ptr<Transform> arm = new Transform();
  Ptr<Group> other = new Group();
  Ptr<Group> holder = new Group();
  Ptr<Shape> shape = new Shape();
  Ptr<IndexedFaceSet> faces = new IndexedFaceSet();
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  Ptr<Scene> previousScene;
};

TEST(DefNames, TypedTextIsCleanedByTheNameRules) {
  const struct {
    const char* typed;
    const char* name;
  } cases[] = {{"3d", "_3d"},      {"my node", "my_node"},  {"-x", "_-x"},      {"a-b+c:d", "a-b+c:d"},
               {"a.b,c", "a_b_c"}, {"q\"#[]{}", "q______"}, {"\x7f\x80", "__"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(std::string(sanitizeDefName(c.typed).text()), c.name) << c.typed;
}

TEST_F(SceneTreeNaming, RenamesAndTheirRefusals) {
  EXPECT_EQ(std::string(typeOver(1, "   Arm").text()), "Arm");  // blanks dropped: unchanged
  EXPECT_EQ(std::string(typeOver(1, "my arm").text()), "my_arm");
  EXPECT_EQ(std::string(arm->name.text()), "my_arm");
  EXPECT_TRUE(messages.requests().empty());

  EXPECT_EQ(std::string(typeOver(1, "Other").text()), "my_arm");  // a defining row: refused
  EXPECT_EQ(lastMessage(),
            "Won't DEFine node as Other because a node DEFined with this name already exists!\n"
            "All DEFined names must be different");
  EXPECT_EQ(std::string(arm->name.text()), "my_arm");
}

TEST_F(SceneTreeNaming, AUseRowIsRePointedWhereTheFieldAllowsTheType) {
  EXPECT_EQ(std::string(typeOver(4, "Other").text()), "Other");
  EXPECT_EQ(holder->children.value.data[0].get(), other.get());
  EXPECT_EQ(std::string(arm->name.text()), "Arm");

  EXPECT_EQ(std::string(typeOver(6, "Other").text()), "Faces");  // a Group cannot be geometry
  EXPECT_EQ(lastMessage(), "Won't USE Other because this type of node can not be used for this field!");
  EXPECT_EQ(shape->geometry.value.get(), faces.get());
}

TEST_F(SceneTreeNaming, UnDefiningIsRefusedForUsedAndRoutedNodes) {
  EXPECT_EQ(std::string(typeOver(1, "").text()), "Arm");
  EXPECT_EQ(
      lastMessage(),
      "Won't set Arm to blank name (unDEFine) because this node is USEd! (referenced by some other node)");

  Ptr<Transform> target = new Transform();
  target->name = "Target";
  sceneTreeRows.edit(4).node = target.get();  // Arm no longer listed twice
  sceneTreeRows.edit(4).repeat = 0;
  arm->translation.addRouteRecord(
      {target.get(), target->fieldIndex(&target->translation), &target->translation});
  typeOver(1, "");
  EXPECT_EQ(lastMessage(),
            "Won't set Arm to blank name (unDEFine) because this node has a field ROUTEd to Target");
  typeOver(4, "");
  EXPECT_EQ(
      lastMessage(),
      "Won't set node Target to blank name (unDEFine) because this node has a field ROUTEd to it by Arm");

  EXPECT_EQ(std::string(typeOver(2, "").text()), "");  // neither used nor routed
  EXPECT_EQ(other->name.length(), 0);
}

TEST_F(SceneTreeNaming, MirroredPartsAreRenamedInPairsAndProtoTypesWithTheirDeclaration) {
  Ptr<Part> left = new Part(), right = new Part();
  left->mirrorPartner = right.get();
  right->mirrorPartner = left.get();
  sceneTreeRows.edit(2).node = left.get();
  typeOver(2, "lArm");
  EXPECT_EQ(std::string(right->name.text()), "rArm");
  typeOver(2, "rLeg");
  EXPECT_EQ(std::string(right->name.text()), "lLeg");
  typeOver(2, "lower");  // the second letter is lower case: not a side prefix
  EXPECT_EQ(std::string(right->name.text()), "lLeg");

  Ptr<ProtoDeclare> proto = new ProtoDeclare();
  proto->name = "Thing";
  nodeTypeNames.append("Thing");
  proto->typeIndex = nodeTypeNames.count - 1;
  sceneTreeRows.edit(2).node = proto.get();
  typeOver(2, "Widget");
  EXPECT_EQ(std::string(nodeTypeNames.data[proto->typeIndex].text()), "Widget");
  nodeTypeNames.resize(nodeTypeNames.count - 1);
}

// Script code names nodes by their DEF names: renaming a node it uses rewrites the code with the
// new name, so the recompiled script still reaches the same node.
TEST_F(SceneTreeNaming, ScriptsFollowARenamedNode) {
  Ptr<Function> move = new Function();
  move->definition = "void move() { Arm.translation = Vec3f(1, 2, 3); }";
  appendScriptFunction(move);
  const EditorHooks saved = g_editorHooks;
  g_editorHooks.compileSceneScripts = [] { compileSceneScriptFunctions(); };
  ASSERT_TRUE(compileSceneScriptFunctions());

  typeOver(1, "Limb");
  g_editorHooks = saved;
  resizeScriptFunctionList(0);

  EXPECT_TRUE(move->compiled);
  EXPECT_NE(std::string(move->definition.text()).find("Limb.translation"), std::string::npos)
      << move->definition.text();
}

}  // namespace
