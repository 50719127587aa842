// One node put in another's place everywhere: both parents of a DEF/USE node, the routes into it and
// the script lines that name its fields, matched by name; a field the new node lacks empties the line.

#include "script/node_references.h"

#include <gtest/gtest.h>

#include <string>

#include "anim/tracks.h"
#include "core/debug_log.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/hanim.h"
#include "scene_script_fixture.h"
#include "sceneio/scene_tree_script_edit.h"
#include "script/script_entry.h"
#include "ui/scene_tree_list.h"

namespace {

// X has two parents, A by DEF and B by USE, and is referred to from outside in two ways: by the
// route from S and by the two script lines. The tests rely on the order of the top-level nodes,
// with A at 0, B at 1 and S at 2.
const char* const kScene =
    "DEF A Transform { children [ DEF X Transform { translation 1 2 3 } ] }\n"
    "DEF B Group { children [ USE X ] }\n"
    "DEF S PositionInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }\n"
    "ROUTE S.value_changed TO X.translation\n"
    "void f(){\nX.translation = Vec3f(4, 5, 6);\nX.scale = Vec3f(2, 2, 2);\n}\n";

class NodeReferences : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    read(kScene);
    ASSERT_TRUE(compileSceneScriptFunctions());
    rebuildSceneTreeList(scene.get());
  }
  void TearDown() override {
    // The rows are a global list built from this scene in SetUp, so they are emptied before the
    // base class tears the scene down.
    sceneTreeRows.releaseStorage();
    SceneScriptTest::TearDown();
  }
  Node& child(int top) { return *childrenOf(top).value[0u]; }
  // Call it only for a top-level node with a children field, here 0 or 1; for S the lookup would
  // have no such field to return.
  FD<Ptr<Node>, Multiple>& childrenOf(int top) {
    return *dynamic_cast<FD<Ptr<Node>, Multiple>*>(
        findFieldByName(scene->children.value[unsigned(top)].get(), "children"));
  }
  PositionInterpolator& source() { return static_cast<PositionInterpolator&>(*scene->children.value[2u]); }
  std::string functionText() {
    String out;
    scriptFunctions[0u]->writeVrml(out, 0);
    return out.text();
  }
};

TEST_F(NodeReferences, BothParentsRoutesAndScriptWordsFollowByName) {
  // Held by a Ptr because both parents drop the node during the replacement, and the call still
  // needs it.
  Ptr<Node> old = &child(0);
  Ptr<HAnimJoint> joint = new HAnimJoint();
  joint->Node::name = "J";
  ASSERT_NE(findFieldByName(old.get(), "translation"), nullptr);
  // Makes sure the test can tell matching by name from matching by index: if the indices agreed,
  // both would pick the same field.
  ASSERT_NE(old->fieldIndex(findFieldByName(old.get(), "translation")),
            joint->fieldIndex(&joint->translation))
      << "the fields sit at other indices";
  EXPECT_EQ(replaceNodeReferences(*joint, *old), 0);
  EXPECT_EQ(&child(0), joint.get());
  EXPECT_EQ(&child(1), joint.get()) << "the USE's parent too";
  ASSERT_EQ(source().value_changed.routes()->count, 1);
  // The route must point at the joint's own field object, not merely at a field called
  // translation.
  EXPECT_EQ((*source().value_changed.routes())[0u].targetField, &joint->translation);
  EXPECT_EQ(functionText(), "void f(){\nJ.translation = Vec3f(4, 5, 6);\nJ.scale = Vec3f(2, 2, 2);\n}\n");

  // Compiled again from the words, the lines drive the new node.
  printScriptsIntoText();
  // The new names have to resolve from the printed text alone, after which running f moves the
  // joint.
  ASSERT_TRUE(compileSceneScriptFunctions());
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(joint->translation.value, (Vec3<float>{4, 5, 6}));
  EXPECT_EQ(joint->scale.value, (Vec3<float>{2, 2, 2}));
}

TEST_F(NodeReferences, AFieldTheNewNodeLacksEmptiesItsLinesAndDropsItsRoutes) {
  Ptr<Node> old = &child(0);
  Ptr<Group> group = new Group();
  group->name = "G";
  // The index of the first log line the replacement will add, read back below.
  const int logged = debugLogLines().count;
  // Group has neither translation nor scale, so neither script line can be matched and the call
  // returns 2. With every name matched, as in the test above, it returns 0.
  EXPECT_EQ(replaceNodeReferences(*group, *old), 2);
  EXPECT_EQ(&child(1), group.get());
  EXPECT_EQ(source().value_changed.routes()->count, 0);
  // Only the words go; the line breaks stay, so the function keeps its number of lines.
  EXPECT_EQ(functionText(), "void f(){\n\n\n}\n");
  ASSERT_GT(debugLogLines().count, logged);
  EXPECT_EQ(std::string(debugLogLines()[unsigned(logged)].text()), "matchFieldIndex not found");
  printScriptsIntoText();
  EXPECT_TRUE(compileSceneScriptFunctions()) << "the emptied lines compile";
}

}  // namespace
