#pragma once

// The first node under root of class T with the DEF name; a test failure, thrown, when none is.

#include <gtest/gtest.h>

#include <string>

#include "core/node.h"
#include "sceneio/import_scene.h"

template <class T>
T& nodeNamedUnder(Node* root, const char* name) {
  M_<Ptr<Node>> nodes;
  collectNodesUnder(root, nodes);
  for (const Ptr<Node>& node : nodes)
    if (node->name == name)
      if (auto* typed = dynamic_cast<T*>(node.get())) return *typed;
  ADD_FAILURE() << "no node named " << name;
  throw std::string(name);
}
