// A read node's field by its declared name and type; a missing name fails the test.

#pragma once

#include <gtest/gtest.h>

#include "sceneio/read_node.h"

template <class T, class K = Single>
FD<T, K>& fieldOf(Node* node, const char* name) {
  Field* field = findFieldByName(node, name);
  EXPECT_NE(field, nullptr) << name;
  return *static_cast<FD<T, K>*>(field);
}
