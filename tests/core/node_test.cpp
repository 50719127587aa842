/*
 * Exercises the base node through the small concrete nodes of test_nodes.h: reference counting,
 * the field table and the lookup that inverts it, inherited defaults, copying and routes. The copy
 * tests write the source's fields straight into value, which runs no set hook, and then read the
 * destination's own counters to see which hooks the copy ran. Each test builds its own nodes, so
 * nothing carries over between tests.
 */
#include "core/node.h"

#include <gtest/gtest.h>

#include "test_nodes.h"

TEST(NodeTest, CountStartsAtZeroAndTheLastPointerDeletes) {
  bool destroyed = false;
  // The inner scope takes the count from 0 to 2 and back. After it the node is gone, so the flag
  // is read instead of the node.
  auto* node = new LeafNode(&destroyed);
  EXPECT_EQ(node->refCount, 0);
  EXPECT_EQ(node->collapsed, 0);
  EXPECT_EQ(node->built, 0);
  EXPECT_EQ(node->name.length(), 0);
  {
    Ptr<Node> holder = node;
    EXPECT_EQ(node->refCount, 1);
    Ptr<Node> second = holder;
    EXPECT_EQ(node->refCount, 2);
  }
  EXPECT_TRUE(destroyed);
}

TEST(NodeTest, FieldIndexAnswersOwnFieldsAndRefusesOthers) {
  TestNode node, other;
  for (int i = 0; i < node.fieldCount(); ++i) EXPECT_EQ(node.fieldIndex(node.field(i)), i);
  // The other node's field has the same type and position, so only its address can tell it apart.
  EXPECT_THROW(node.fieldIndex(&other.width), UnsupportedOperation);
  EXPECT_THROW(node.fieldIndex(nullptr), UnsupportedOperation);
}

TEST(NodeTest, FieldOutsideTheTableThrowsTheTable) {
  TestNode node;
  EXPECT_EQ(node.field(6), &node.count);
  // The table throws its own address, so the node is converted to that base first to have the same
  // pointer to compare with.
  const MField<7>* table = &node;
  try {
    node.field(7);
    FAIL();
  } catch (const MField<7>* thrown) {
    EXPECT_EQ(thrown, table);
  }
  EXPECT_THROW(node.field(-1), const MField<7>*);
  LeafNode leaf;
  EXPECT_THROW(leaf.field(0), const MField<0>*);
}

TEST(NodeTest, DefaultOperations) {
  LeafNode leaf;
  int group = 3, value = 7;
  // Qualifying the call with Node:: bypasses virtual dispatch, so the base default runs even where
  // a subclass overrides it.
  EXPECT_EQ(leaf.Node::fieldInt(group), 0);
  leaf.Node::setFieldInt(group, value);
  EXPECT_EQ(leaf.Node::fieldInts(), nullptr);
  Rotation r{1, 0, 0, 0.5f};
  leaf.toLocalRotation(r);
  EXPECT_EQ(r, (Rotation{1, 0, 0, 0.5f}));
  String text("void f(){}");
  int pos = 0;
  EXPECT_THROW(leaf.readMemberFunction(text, pos, nullptr), UnsupportedOperation);
}

TEST(NodeTest, CountNodesOnALeafOnlyAdvancesTheIndex) {
  M_<Ptr<Node>> list;
  list.append(new LeafNode);
  int index = 0;
  list[0]->Node::countNodes(list, index, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.count, 1);
}

TEST(NodeTest, CopyFieldValuesAssignsWithHooksAndUpdatesOnce) {
  TestNode source, destination;
  source.width.value = 4;
  source.points.value.append({1, 2, 3});
  source.turn.value = {0, 1, 0, 2};
  source.child.value = new LeafNode;
  source.label.value = "arm";
  source.watched.value = {1, 0, 0, 0.25f};
  source.count.value = 9;
  source.collapsed = 1;
  source.built = 1;

  destination.copyFieldValues(source);

  EXPECT_EQ(destination.width.value, 4);
  EXPECT_EQ(destination.points.value, source.points.value);
  EXPECT_EQ(destination.turn.value, source.turn.value);
  EXPECT_EQ(destination.child.value.get(), source.child.value.get());
  EXPECT_TRUE(destination.label.value.equals(source.label.value));
  EXPECT_EQ(destination.count.value, 9);
  EXPECT_EQ(destination.collapsed, 1);
  // built is not copied: the source holds 1 and the destination stays at 0, while collapsed is
  // taken over.
  EXPECT_EQ(destination.built, 0);
  // The nested handler ran once; the TSF width updated the node once, then the
  // copy's own update; the list field ran no hook.
  EXPECT_EQ(destination.watchedSets, std::vector<float>{0.25f});
  EXPECT_EQ(destination.updates, 2);
}

TEST(NodeTest, CopyFieldValuesQuietRunsNoHookAndNoUpdate) {
  TestNode source, destination;
  source.width.value = 4;
  source.watched.value = {1, 0, 0, 0.25f};
  source.child.value = new LeafNode;
  source.collapsed = 1;

  destination.copyFieldValuesQuiet(source);

  EXPECT_EQ(destination.width.value, 4);
  EXPECT_EQ(destination.watched.value, source.watched.value);
  EXPECT_EQ(destination.child.value.get(), source.child.value.get());
  // One count comes from each node's field: the copy shares the child and does not clone it.
  EXPECT_EQ(source.child.value->refCount, 2);
  EXPECT_EQ(destination.collapsed, 1);
  EXPECT_TRUE(destination.watchedSets.empty());
  EXPECT_EQ(destination.updates, 0);
}

TEST(NodeTest, HasRouteToLooksAtEveryField) {
  TestNode a, b, c;
  // The record sits on the last field, index 6, so a search that stopped early would miss it.
  a.count.addRouteRecord({&b, 6, &b.count});
  EXPECT_TRUE(a.hasRouteTo(&b));
  EXPECT_FALSE(a.hasRouteTo(&c));
  EXPECT_FALSE(b.hasRouteTo(&a));
}
