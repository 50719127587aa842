#pragma once

// Checks shared by the node-class tests: the field table against the type's
// declarations, and the group element index list against a case's answer.

#include <gtest/gtest.h>

#include "core/node.h"
#include "core/node_type_declaration.h"
#include "tests/nodes/declared_defaults.h"
#include "tests/nodes/node_class_cases.h"

// The type's name, its field count, each field's type code, and a throw for
// the first index past the table.
inline void expectFieldTableFollowsDeclaration(Node& node, const char* name) {
  const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[node.typeId()];
  ASSERT_STREQ(declaration.typeName, name);
  ASSERT_EQ(node.fieldCount(), declaration.fieldCount) << name;
  EXPECT_THROW(node.field(declaration.fieldCount), const void*) << name;
  for (int i = 0; i < declaration.fieldCount; ++i)
    EXPECT_EQ(node.field(i)->typeCode(), declaration.entries[i].typeCode)
        << name << " " << declaration.entries[i].declaration;
}

// A list of c.elementGroups entries (stores, reads back, throws M_<int>* past
// its end), or a class that throws itself and hands out no list.
inline void expectElementIndexList(Node& node, const NodeClassCase& c) {
  int group = 0, value = 3;
  if (c.elementGroups == throwsItself) {
    EXPECT_THROW(node.fieldInt(group), Node*) << c.name;
    EXPECT_THROW(node.setFieldInt(group, value), Node*) << c.name;
    EXPECT_EQ(node.fieldInts(), nullptr) << c.name;
    return;
  }
  node.setFieldInt(group, value);
  EXPECT_EQ(node.fieldInt(group), 3) << c.name;
  int past = c.elementGroups;
  EXPECT_THROW(node.fieldInt(past), M_<int>*) << c.name;
  EXPECT_THROW(node.setFieldInt(past, value), M_<int>*) << c.name;
  ASSERT_NE(node.fieldInts(), nullptr) << c.name;
  EXPECT_EQ(node.fieldInts()->count, c.elementGroups) << c.name;
}

// The whole class against its declaration: the field table, the declared
// defaults, and the element index list (with nodeDefaults, the Node answers:
// 0, nothing stored, no list).
inline void expectClassFollowsDeclaration(const NodeClassCase& c) {
  Ptr<Node> node = c.make();
  Ptr<Node> reference = c.make();
  expectFieldTableFollowsDeclaration(*node, c.name);
  expectDeclaredDefaults(*node, *reference);
  if (c.elementGroups != nodeDefaults) return expectElementIndexList(*node, c);
  int group = 0, value = 3;
  node->setFieldInt(group, value);
  EXPECT_EQ(node->fieldInt(group), 0) << c.name;
  EXPECT_EQ(node->fieldInts(), nullptr) << c.name;
}
