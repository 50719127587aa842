/*
 * Checks the node classes the program registers against the table of type declarations. The
 * suite's setup fills both registries, and the tests then take a maker by type id, build a node
 * and compare its id, field count and field type codes with the declaration. A type whose maker is
 * null is passed over there; a separate test builds such a type through newNodeOfType and expects
 * the declared field count from it too.
 */
#include "app/node_classes.h"

#include <gtest/gtest.h>

#include "core/node_factory.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "tests/core/classless_type.h"

namespace {

class ProgramNodeClasses : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The type table outlives a suite, so it is filled only while its count is zero; the classes
    // are registered after the types.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
};

// Function keeps its definition as text until the script compiler splits it into the code lines
// that its type declares.
bool holdsNoDeclaredField(NodeTypeId type) {
  return type == NodeTypeId::Function;
}

TEST_F(ProgramNodeClasses, EveryClassHoldsTheFieldsItsTypeDeclares) {
  for (int id = 0; id < nodeTypeDeclarationCount; ++id) {
    NodeMaker make = nodeClassMaker(id);
    if (!make) continue;
    const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[id];
    Ptr<Node> node = make();
    EXPECT_EQ(node->typeId(), id) << declaration.typeName;
    if (holdsNoDeclaredField(NodeTypeId(id))) {
      EXPECT_EQ(node->fieldCount(), 0) << declaration.typeName;
      continue;
    }
    // The loop below runs to the declared count, so a differing count has to end the test before
    // any field is indexed.
    ASSERT_EQ(node->fieldCount(), declaration.fieldCount) << declaration.typeName;
    for (int i = 0; i < declaration.fieldCount; ++i) {
      const FieldDeclarationEntry& entry = declaration.entries[i];
      Field* field = node->field(i);
      ASSERT_NE(field, nullptr) << declaration.typeName << " " << entry.declaration;
      EXPECT_EQ(field->typeCode(), entry.typeCode) << declaration.typeName << " " << entry.declaration;
    }
    // Valid indices end at fieldCount - 1, so the first index past them must throw.
    EXPECT_ANY_THROW(node->field(declaration.fieldCount)) << declaration.typeName;
  }
}

// The types whose nodes used to be read as generic nodes though their classes existed.
TEST_F(ProgramNodeClasses, TheOptionAndEnvironmentTypesHaveTheirClasses) {
  const NodeTypeId types[] = {NodeTypeId::Transform,   NodeTypeId::Group,      NodeTypeId::NoOutputGroup,
                              NodeTypeId::Shape,       NodeTypeId::Viewpoint,  NodeTypeId::Material,
                              NodeTypeId::Fog,         NodeTypeId::Background, NodeTypeId::NavigationInfo,
                              NodeTypeId::PovLight,    NodeTypeId::PovFog,     NodeTypeId::Settings,
                              NodeTypeId::ExportMovie, NodeTypeId::Palette,    NodeTypeId::MultiUser,
                              NodeTypeId::Box,         NodeTypeId::Sphere,     NodeTypeId::Function};
  for (NodeTypeId type : types)
    EXPECT_NE(nodeClassMaker(int(type)), nullptr) << g_nodeTypeDeclarations[int(type)]->typeName;
}

TEST_F(ProgramNodeClasses, ATypeWithoutAClassGetsAGenericNodeOfItsType) {
  const int type = firstTypeWithoutAClass();
  if (type < 0) GTEST_SKIP() << "every type has a class";
  Ptr<Node> node = newNodeOfType(type);
  EXPECT_EQ(node->typeId(), type);
  EXPECT_EQ(node->fieldCount(), g_nodeTypeDeclarations[type]->fieldCount);
}

}  // namespace
