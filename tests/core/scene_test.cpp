/*
 * Checks the scene as the root of a node tree: its field table and initial view, what refused
 * slots throw, and the walks that go from a scene or group down to the children. The test nodes
 * count how often a walk reaches them, and the tests read those counters afterwards. Child lists
 * hold counted pointers, so a node appended straight from new is kept alive by its list and dies
 * with it.
 */
#include "core/scene.h"

#include <gtest/gtest.h>

#include "test_nodes.h"

TEST(SceneTest, ANewSceneHasItsFieldsAndViewInOrder) {
  Scene scene;
  // Fields are addressed by index, so swapping two of them in the scene fails here even though
  // both still exist.
  const int codes[] = {SFFloat, SFColor, SFColor, SFInt32, SFInt32, SFInt32, MFInt32, MFInt32,
                       MFVec2f, MFVec2f, SFNode,  SFNode,  SFNode,  SFNode,  SFNode,  MFNode};
  ASSERT_EQ(scene.fieldCount(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(scene.field(i)->typeCode(), codes[i]) << i;
  EXPECT_EQ(scene.field(0), &scene.version);
  EXPECT_EQ(scene.field(15), &scene.children);
  EXPECT_EQ(scene.typeId(), 1);
  EXPECT_EQ(scene.mode.value, 0x1012001);
  EXPECT_EQ(scene.backgroundColor.value, (Color3f{0, 0, 0}));
  EXPECT_EQ(scene.scene3DFontColor.value, (Color3f{1, 1, 0}));
  EXPECT_EQ(scene.fieldOfView, 0.785398f);
  EXPECT_EQ(scene.viewScale, (Vec3<float>{1, 1, 1}));
  EXPECT_EQ(scene.viewOrientation, (Rotation{0, 0, 1, 0}));
  EXPECT_EQ(scene.children.value.count, 0);
  EXPECT_EQ(scene.bboxSize.value, (Vec3<float>{-1, -1, -1}));
  EXPECT_EQ(scene.childrenField, &scene.children);
}

TEST(SceneTest, RefusedSlotsThrowTheTableOrTheScene) {
  Scene scene;
  EXPECT_THROW(scene.field(16), const MField<16>*);
  // A bad field index throws the field table, but the integer slots throw the scene itself, for
  // reading and writing alike.
  int group = 0, value = 0;
  try {
    scene.fieldInt(group);
    FAIL();
  } catch (Scene* thrown) {
    EXPECT_EQ(thrown, &scene);
  }
  EXPECT_THROW(scene.setFieldInt(group, value), Scene*);
  EXPECT_EQ(scene.fieldInts(), nullptr);
}

TEST(SceneTest, CountNodesVisitsEveryChildOnce) {
  Scene scene;
  LeafNode* leaves[3];
  for (auto*& leaf : leaves) scene.children.value.append(leaf = new LeafNode);
  M_<Ptr<Node>> unused;
  // Starting at 5 lets a reset to 0 show up as well as an increment.
  int index = 5;
  scene.countNodes(unused, index, nullptr);
  for (LeafNode* leaf : leaves) EXPECT_EQ(leaf->counted, 1);
  EXPECT_EQ(index, 5);
}

TEST(SceneTest, CountNodesFollowsChildrenThatRemoveThemselves) {
  Scene scene;
  bool removedGone = false;
  auto* group = new TestGroup;
  auto* inner = new LeafNode;
  // This node comes first, so inner moves from index 1 to 0 during the walk. A loop that simply
  // went on to index 1 would skip it.
  group->children.value.append(new SelfRemovingNode(&removedGone));
  group->children.value.append(inner);
  auto* after = new LeafNode;
  scene.children.value.append(group);
  // The walk has to pass over an empty entry and still reach the node behind it.
  scene.children.value.append(nullptr);
  scene.children.value.append(after);
  M_<Ptr<Node>> unused;
  int index = 0;
  scene.countNodes(unused, index, nullptr);
  EXPECT_EQ(group->children.value.count, 1);
  EXPECT_EQ(group->children.value[0].get(), inner);
  EXPECT_EQ(inner->counted, 1);
  EXPECT_EQ(after->counted, 1);
}

TEST(SceneTest, AnEmptyGroupCountsItselfAndDrawsNothing) {
  M_<Ptr<Node>> parent;
  parent.append(new TestGroup);
  int index = 0;
  parent[0]->countNodes(parent, index, nullptr);
  EXPECT_EQ(index, 1);
  // There is nothing to compare; the draw only has to return normally without children.
  parent[0]->render(Matrix{}, Vec3<float>{1, 1, 1});
}

TEST(SceneTest, GroupsPassTraversalsToTheirChildren) {
  TestGroup group;
  auto* a = new LeafNode;
  auto* b = new LeafNode;
  group.children.value.append(a);
  group.children.value.append(nullptr);
  group.children.value.append(b);
  group.render(Matrix{}, Vec3<float>{1, 1, 1});
  EXPECT_EQ(a->rendered, 1);
  EXPECT_EQ(b->rendered, 1);

}

// A leaf that answers to the TouchSensor type id, so a group takes it as its sensor.
class SensorLeaf : public LeafNode {
 public:
  int typeId() const override { return int(NodeTypeId::TouchSensor); }
};

TEST(SceneTest, GroupsPassPicksWithTheirSensorUntilOneSetsPickedNode) {
  TestGroup group;
  auto* a = new LeafNode;
  auto* sensor = new SensorLeaf;
  auto* b = new LeafNode;
  auto* c = new LeafNode;
  // The braced list needs a single element type, hence the casts to Node*.
  for (Node* child : {static_cast<Node*>(a), static_cast<Node*>(sensor), static_cast<Node*>(b), static_cast<Node*>(c)})
    group.children.value.append(child);
  b->picks = true;
  Node* found = nullptr;
  PickData pick;
  pick.sensor = a;  // the sensor from above is replaced by the group's own
  // A node that takes the pick stores itself through this pointer, and a non-null result is what
  // ends the walk.
  pick.found = &found;

  group.pickTraverse(pick);

  // a stands before the sensor in the list and still receives it, so the group looks for its
  // sensor before it passes the pick on.
  EXPECT_EQ(a->pickSensors, std::vector<Node*>{sensor});
  EXPECT_EQ(b->pickSensors.size(), 1u);
  EXPECT_TRUE(c->pickSensors.empty()) << "the walk stops once a node is found";
  EXPECT_EQ(found, b);
  // found still points to b from the first walk, so this second one must not reach a again.
  group.pickTraverse(pick);
  EXPECT_EQ(a->pickSensors.size(), 1u) << "a found node stops the walk at the group";
}

TEST(SceneTest, SetViewStateScalesByTheZoom) {
  Scene scene;
  // A zoom of 2 becomes a scale of 2 on all three axes, while viewState gives back the four
  // arguments as they were passed.
  scene.setViewState(0x2, 2, {1, 2, 3}, {0, 1, 0, 1});
  EXPECT_EQ(scene.viewScale, (Vec3<float>{2, 2, 2}));
  SceneViewState state = scene.viewState();
  EXPECT_EQ(state.mode, 0x2);
  EXPECT_EQ(state.zoom, 2);
  EXPECT_EQ(state.center, (Vec3<float>{1, 2, 3}));
  EXPECT_EQ(state.orientation, (Rotation{0, 1, 0, 1}));
}

TEST(SceneTest, ProgenitorGivesTheChildrenOfGroupsOnly) {
  Ptr<Node> group = new TestGroup;
  Ptr<Node> leaf = new LeafNode;
  // The cast is how a node with children is told from one without: it gives null for the leaf
  // below.
  auto* progenitor = dynamic_cast<Progenitor*>(group.get());
  ASSERT_NE(progenitor, nullptr);
  EXPECT_EQ(progenitor->childrenField, &static_cast<TestGroup*>(group.get())->children);
  EXPECT_EQ(dynamic_cast<Progenitor*>(leaf.get()), nullptr);
}

TEST(SceneTest, DestroyingASceneReleasesItsNodes) {
  bool child = false, tool = false;
  // Deleted through the base pointer, so the release of the children depends on Node's virtual
  // destructor.
  Node* root = new Scene;
  auto* scene = static_cast<Scene*>(root);
  scene->children.value.append(new LeafNode(&child));
  // A single node field, next to the list field above, so both ways of holding a node are covered.
  scene->brush.set(new LeafNode(&tool));
  delete root;
  EXPECT_TRUE(child);
  EXPECT_TRUE(tool);
}
