/*
 * Checks three node classes against their declarations, then the removal of morphers when a scene
 * is walked for export. Visited nodes stand among the morphers and count the calls they get, which
 * shows whether the walk skips or repeats a neighbour after a removal.
 */
#include <gtest/gtest.h>

#include "core/scene.h"
#include "nodes/color_nodes.h"
#include "nodes/cp_morpher.h"
#include "nodes/grouping.h"
#include "nodes/polymap.h"
#include "tests/nodes/node_class_cases.h"
#include "tests/nodes/node_class_checks.h"

namespace {

const NodeClassCase classes[] = {
    {"ColorMapper", maker<ColorMapper>(), 1},
    {"CPMorpher", maker<CPMorpher>(), 3},
    {"Polymap", maker<Polymap>(), 2},
};

TEST(ColorAndTrackNodes, FieldTablesElementListsAndDefaultsFollowTheDeclarations) {
  for (const NodeClassCase& c : classes) expectClassFollowsDeclaration(c);
}

TEST(ColorAndTrackNodes, PolymapShowsItsIconAndNamesItsSetupField) {
  Polymap polymap;
  EXPECT_TRUE(polymap.isCageShown());
  EXPECT_EQ(polymap.setupField(), &polymap.setup);
}

// A leaf that counts the visits of the export walk.
class Visited : public NodeClass<Visited, Node, NodeTypeId::Mesh, 0> {
 public:
  // Counts the call, then passes it on so that the walk runs as for a plain node.
  void countNodes(M_<Ptr<Node>>& list, int& index, Node* context) override {
    ++visits;
    Node::countNodes(list, index, context);
  }
  int visits = 0;
};

TEST(ColorAndTrackNodes, MorphersLeaveTheExportedCopyAndTheWalkGoesOn) {
  auto* first = new Visited;
  auto* last = new Visited;
  auto* nested = new Visited;
  Ptr<Node> group = new Group;
  auto& inner = static_cast<Group&>(*group).children.value;
  inner = {Ptr<Node>(new CPMorpher), Ptr<Node>(nested), Ptr<Node>(new CPMorpher)};
  Scene copy;
  // With two morphers side by side, removing the first moves the second into its index. The walk
  // has to look at that index again, or the second morpher would stay.
  copy.children.value = {Ptr<Node>(first), Ptr<Node>(new CPMorpher), Ptr<Node>(new CPMorpher),
                         Ptr<Node>(last), group};
  M_<Ptr<Node>> none;
  int index = 0;
  copy.countNodes(none, index, nullptr);

  // Five children less two morphers leave first, last and the group, whose own list shrinks from
  // three to one.
  ASSERT_EQ(copy.children.value.count, 3);
  EXPECT_EQ(copy.children.value[0].get(), first);
  EXPECT_EQ(copy.children.value[1].get(), last);
  EXPECT_EQ(last->visits, 1);  // it moved into a removed morpher's place
  ASSERT_EQ(inner.count, 1);
  EXPECT_EQ(inner[0].get(), nested);
  EXPECT_EQ(nested->visits, 1);
}

}  // namespace
