// Rebuilding the models of a subtree or a node list: through grouping nodes and PROTO bodies, models
// only while the hook flag asks for it.

#include "ui/model_rebuilds.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "model/quiltex.h"
#include "tests/ui/scene_tree_fixture.h"

namespace {

class ModelRebuilds : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    open("DEF G Group { children [ DEF T Transform { children [ DEF M Quiltex { } ] } DEF N Quiltex { } ] }");
    inner = asModel(rowNode(rowNamed("M")));
    outer = asModel(rowNode(rowNamed("N")));
  }
  void TearDown() override {
    rebuildModelsOnHook = false;
    SceneTreeTest::TearDown();
  }
  Quiltex* inner = nullptr;
  Quiltex* outer = nullptr;
};

TEST_F(ModelRebuilds, TheHookRebuildsTheModelsBelowOnlyWhileItsFlagIsSet) {
  Node& group = *rowNode(rowNamed("G"));
  rebuildModelsBelow(group);
  EXPECT_FALSE(inner->meshDirty || outer->meshDirty);
  rebuildModelsOnHook = true;
  rebuildModelsBelow(group);
  EXPECT_TRUE(inner->meshDirty);
  EXPECT_TRUE(outer->meshDirty);
}

TEST_F(ModelRebuilds, AListRebuildsItsModelsAndThoseInsideItsGroups) {
  rebuildAllModelsIn(M_<Ptr<Node>>{rowNode(rowNamed("T"))});
  EXPECT_TRUE(inner->meshDirty);
  EXPECT_FALSE(outer->meshDirty) << "a sibling outside the list is left alone";
}

}  // namespace
