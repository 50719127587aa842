#pragma once

// One row of a table of node classes under test: the declared type name, a factory, and how the class
// answers for its group element index list.

#include <functional>

#include "core/node.h"

// elementGroups holds the length of the list the class hands out, or one of these answers.
constexpr int nodeDefaults = 0;
constexpr int throwsItself = -1;

struct NodeClassCase {
  const char* name;
  std::function<Node*()> make;
  int elementGroups;
};

template <class T>
std::function<Node*()> maker() {
  return [] { return new T; };
}
