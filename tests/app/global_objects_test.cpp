/*
 * Checks the program's global nodes through one full life: made, found by type and index,
 * released. Registration comes first, because the class makers it installs decide which objects
 * exist. The lookups must return the very nodes the global pointers hold, or null for an index
 * past the last one, as with Transform 10 after indices 0 to 9.
 */
#include "app/global_objects.h"

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "app/option_nodes.h"
#include "core/node_factory.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "nodes/option_tools.h"

TEST(GlobalObjects, EachNodeWhoseClassExistsIsMadeAndReleasedAgain) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  createGlobalObjects();
  ASSERT_TRUE(currentScene);
  ASSERT_NE(globalObject(NodeTypeId::Transform, 9), nullptr);
  EXPECT_EQ(globalObject(NodeTypeId::Transform, 10), nullptr) << "ten gizmo transforms";
  EXPECT_EQ(globalObject(NodeTypeId::Shape, 10)->typeId(), int(NodeTypeId::Shape));
  EXPECT_EQ(globalObject(NodeTypeId::TimelineFilter), g_timelineFilter.get()) << "made as a generic node";
  ASSERT_TRUE(g_transformCP);
  ASSERT_TRUE(g_transformObj);
  ASSERT_TRUE(g_animLever);
  EXPECT_EQ(globalObject(NodeTypeId::TransformCP), g_transformCP.get());
  EXPECT_EQ(globalObject(NodeTypeId::TransformObj), g_transformObj.get());
  EXPECT_EQ(globalObject(NodeTypeId::AnimLever), g_animLever.get());
  EXPECT_NE(dynamic_cast<PasteOptions*>(g_pasteOptions.get()), nullptr) << "the options hold their classes";
  for (NodeTypeId type : {NodeTypeId::Demo, NodeTypeId::Extrude, NodeTypeId::AddBone})
    EXPECT_EQ(globalObject(type) != nullptr, nodeClassMaker(int(type)) != nullptr) << int(type);

  // This extra reference keeps the Group alive past the release, so a count of exactly 1
  // afterwards proves the program let go of its own.
  Ptr<Node> kept = globalObject(NodeTypeId::Group);
  releaseGlobalObjects();
  EXPECT_FALSE(currentScene);
  EXPECT_FALSE(g_timelineFilter);
  EXPECT_FALSE(g_transformCP);
  EXPECT_FALSE(g_animLever);
  EXPECT_EQ(globalObject(NodeTypeId::Transform), nullptr);
  EXPECT_EQ(kept->refCount, 1) << "only the test's own reference is left";
}
