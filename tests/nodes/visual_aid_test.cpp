// An aid hands the editor its node, and a node its aid part: the part of each object, whatever the
// class's layout.

#include "nodes/visual_aid.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/editor_hooks.h"
#include "core/node.h"

namespace {

struct TestNode : Node {
  Field* field(int) override { throw this; }
  int fieldCount() const override { return 0; }
  int typeId() const override { return 0; }
};

// The aid part first in one class and last, behind other parts, in the other: the node part lies at
// different distances from it.
struct AidFirst : VisualAid, TestNode {};
struct Padding {
  virtual ~Padding() = default;
  double room[3] = {};
};
struct AidLast : TestNode, Padding, VisualAid {};
struct AidAlone : VisualAid {};

std::vector<Node*> shown, dragged;

TEST(VisualAidNode, EachObjectHandsOverItsOwnNodeWhateverTheClassLayout) {
  const auto savedShow = g_editorHooks.showNodeAid;
  const auto savedDrag = g_editorHooks.dragNodeHandle;
  g_editorHooks.showNodeAid = [](Node* node) { shown.push_back(node); };
  g_editorHooks.dragNodeHandle = [](Node* node, const Vec3<float>&) { dragged.push_back(node); };
  AidFirst first, secondFirst;
  AidLast last;
  AidAlone alone;
  VisualAid* aids[] = {&first, &last, &secondFirst, &alone, &last, &first};
  const std::vector<Node*> nodes = {&first, &last, &secondFirst, nullptr, &last, &first};
  for (VisualAid* aid : aids) {
    aid->showAid();
    aid->dragHandle(1, 2, 3);
  }
  EXPECT_EQ(shown, nodes);
  EXPECT_EQ(dragged, nodes);
  g_editorHooks.showNodeAid = savedShow;
  g_editorHooks.dragNodeHandle = savedDrag;
  shown.clear();
  dragged.clear();
}

// The node's aid part is found for each node in turn, and a node of a class without one has none.
TEST(VisualAidNode, EachNodeGivesItsOwnAidPartOrNone) {
  AidFirst first;
  AidLast last, secondLast;
  TestNode plain;
  Node* nodes[] = {&last, &first, &plain, &secondLast, &plain, &last, nullptr};
  const std::vector<VisualAid*> expected = {&last, &first, nullptr, &secondLast, nullptr, &last, nullptr};
  std::vector<VisualAid*> found;
  for (Node* node : nodes) found.push_back(visualAidOf(node));
  EXPECT_EQ(found, expected);
}

}  // namespace
