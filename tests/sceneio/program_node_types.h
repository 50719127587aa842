#pragma once

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "sceneio/read_node.h"

// A test that reads scene text with every node class of the program: the type table starts each
// test with the built-in types alone, and the reader's state is reset after it.
class ProgramNodeTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resizeNodeTypeTable(builtInTypeCount);
  }
  void TearDown() override { resetReaderState(); }
};
