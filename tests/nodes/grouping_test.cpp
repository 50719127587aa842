#include "nodes/grouping.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/movie_recording.h"
#include "core/string.h"
#include "nodes/linking.h"
#include "tests/core/vector_checks.h"
#include "tests/nodes/declared_defaults.h"
#include "tests/nodes/node_class_cases.h"

namespace {

// Throws itself from fieldInt and setFieldInt, yet hands out a one-entry list.
constexpr int throwsButHandsOutOne = -2;

const NodeClassCase classes[] = {
    {"Transform", maker<Transform>(), throwsItself},
    {"Group", maker<Group>(), throwsItself},
    {"GestureGroup", maker<GestureGroup>(), throwsItself},
    {"NoOutputGroup", maker<NoOutputGroup>(), throwsItself},
    {"Anchor", maker<Anchor>(), 2},
    {"Billboard", maker<Billboard>(), throwsButHandsOutOne},
    {"Collision", maker<Collision>(), nodeDefaults},
    {"LOD", maker<LOD>(), 1},
    {"Switch", maker<Switch>(), throwsItself},
    {"Inline", maker<Inline>(), 1},
    {"BspTree", maker<BspTree>(), throwsItself},
};

TEST(GroupingNodes, ConstructedValuesThatAreNotZero) {
  Transform transform;
  EXPECT_EQ(transform.scale.value, (Vec3<float>{1, 1, 1}));
  EXPECT_EQ(transform.bboxSize.value, (Vec3<float>{-1, -1, -1}));
  EXPECT_EQ(transform.rotation.value, (Rotation{0, 0, 1, 0}));
  EXPECT_EQ(Billboard{}.axisOfRotation.value, (Vec3<float>{0, 1, 0}));
  EXPECT_TRUE(Collision{}.collide.value);
  EXPECT_EQ(Switch{}.whichChoice.value, -1);
  EXPECT_EQ(Inline{}.bboxSize.value, (Vec3<float>{-1, -1, -1}));
  EXPECT_EQ(Inline{}.inlineNodes.count, 0);
}

TEST(GroupingNodes, ElementIndexListsOfEachClass) {
  for (const NodeClassCase& c : classes) {
    Ptr<Node> node = c.make();
    int group = 0, value = 3;
    if (c.elementGroups < 0) {
      EXPECT_THROW(node->fieldInt(group), Node*) << c.name;
      EXPECT_THROW(node->setFieldInt(group, value), Node*) << c.name;
      M_<int>* list = node->fieldInts();
      EXPECT_EQ(list ? list->count : 0, c.elementGroups == throwsButHandsOutOne ? 1 : 0) << c.name;
      continue;
    }
    node->setFieldInt(group, value);
    if (c.elementGroups == nodeDefaults) {
      EXPECT_EQ(node->fieldInt(group), 0) << c.name;
      EXPECT_EQ(node->fieldInts(), nullptr) << c.name;
      continue;
    }
    EXPECT_EQ(node->fieldInt(group), 3) << c.name;
    int past = c.elementGroups;
    EXPECT_THROW(node->fieldInt(past), M_<int>*) << c.name;
    EXPECT_EQ(node->fieldInts()->count, c.elementGroups) << c.name;
  }
  Transform transform;
  int zero = 0;
  EXPECT_THROW(transform.fieldInt(zero), Transform*);
}

// A leaf that records what reaches it.
class Probe : public NodeClass<Probe, Node, NodeTypeId::Mesh, 0>, public PovRay {
 public:
  void render(Matrix world, Vec3<float> scale) override {
    worlds.push_back(world);
    scales.push_back(scale);
  }
  void countNodes(M_<Ptr<Node>>& list, int& index, Node* context) override {
    ++visits;
    Node::countNodes(list, index, context);
  }
  void writePovRay(String& out, M_<Effect*>&, Matrix, Matrix) override { out += "p"; }
  void writeObj(String& out, String&, int&, int&, Matrix, Matrix) override { out += "o"; }
  void writeMeshArrays(String& out, int&, int&, Matrix, Matrix) override { out += "m"; }

  std::vector<Matrix> worlds;
  std::vector<Vec3<float>> scales;
  int visits = 0;
};

template <class G>
Ptr<Node> groupOf(std::initializer_list<Ptr<Node>> nodes) {
  auto* group = new G;
  for (const Ptr<Node>& node : nodes) group->children.value.append(node);
  return group;
}

TEST(GroupingNodes, ExportWalkTakesNoOutputGroupsOutAndVisitsTheRest) {
  auto* a = new Probe;
  auto* b = new Probe;
  Ptr<Node> keepB = b;  // its group leaves the copy and would free it
  auto* c = new Probe;
  auto* nested = new Probe;
  Scene copy;
  Ptr<Node> transform = groupOf<Transform>({groupOf<NoOutputGroup>({}), nested});
  copy.children.value = {a, groupOf<NoOutputGroup>({b}), groupOf<NoOutputGroup>({}), c, transform};
  M_<Ptr<Node>> none;
  int index = 0;
  copy.countNodes(none, index, nullptr);

  ASSERT_EQ(copy.children.value.count, 3);
  EXPECT_EQ(copy.children.value[0].get(), a);
  EXPECT_EQ(copy.children.value[1].get(), c);
  EXPECT_EQ(c->visits, 1);  // visited although it moved into a removed node's place
  EXPECT_EQ(b->visits, 0);  // the subtree of a removed group is not walked
  auto& inner = static_cast<Transform*>(transform.get())->children.value;
  ASSERT_EQ(inner.count, 1);
  EXPECT_EQ(inner[0].get(), nested);
  EXPECT_EQ(nested->visits, 1);
}

TEST(GroupingNodes, NoOutputGroupHidesItsChildrenWhileRecordingWithoutWindows) {
  auto* child = new Probe;
  Ptr<Node> group = groupOf<NoOutputGroup>({child});
  group->render(Matrix{}, {1, 1, 1});
  g_movieRecording = true;
  group->render(Matrix{}, {1, 1, 1});
  g_movieRecording = false;
  group->render(Matrix{}, {1, 1, 1});
  EXPECT_EQ(child->worlds.size(), 2u);
}

TEST(GroupingNodes, TransformDrawsItsChildrenUnderItsTransform) {
  auto* child = new Probe;
  Ptr<Node> node = groupOf<Transform>({child});
  auto& transform = static_cast<Transform&>(*node);
  const float quarter = 1.57079633f;
  transform.translation.value = {1, 2, 3};
  transform.rotation.value = {0, 0, 1, quarter};
  transform.scale.value = {2, 2, 2};
  Matrix parent;
  parent.setTranslation(10, 0, 0);
  transform.render(parent, {1, 1, 1});
  ASSERT_EQ(child->worlds.size(), 1u);
  // Scale, then turn x into y, then move; the parent's move comes last.
  expectNear(transformedPoint(child->worlds[0], {1, 0, 0}), {11, 4, 3});
  EXPECT_EQ(child->scales[0], (Vec3<float>{2, 2, 2}));

  // The rotation turns about center.
  Transform pivot;
  pivot.center.value = {1, 0, 0};
  pivot.rotation.value = {0, 0, 1, 2 * quarter};
  expectNear(transformedPoint(pivot.localMatrix(), {1, 0, 0}), {1, 0, 0});
  expectNear(transformedPoint(pivot.localMatrix(), {2, 0, 0}), {0, 0, 0});

  // The scale acts along the scale orientation.
  Transform oriented;
  oriented.scale.value = {2, 1, 1};
  oriented.scaleOrientation.value = {0, 0, 1, quarter};
  expectNear(transformedPoint(oriented.localMatrix(), {0, 1, 0}), {0, 2, 0});
  expectNear(transformedPoint(oriented.localMatrix(), {1, 0, 0}), {1, 0, 0});
}

// A press maps the pointer back through the inverse: with every part of the transform set, a point
// carried there and back again is where it started.
TEST(GroupingNodes, TheInverseLocalMatrixUndoesTheTransform) {
  Transform transform;
  transform.center.value = {1, -2, 0.5f};
  transform.scaleOrientation.value = {0.6f, 0.8f, 0, 0.7f};
  transform.scale.value = {2, 0.5f, 3};
  transform.rotation.value = {0, 0.8f, -0.6f, 1.1f};
  transform.translation.value = {4, 5, -6};
  Matrix there = transform.localMatrix(), back = transform.inverseLocalMatrix();
  for (Vec3<float> point : {Vec3<float>{0, 0, 0}, Vec3<float>{1, 2, 3}, Vec3<float>{-3, 0.5f, 2}})
    expectNear(transformedPoint(back, transformedPoint(there, point)), point);
}

TEST(GroupingNodes, VrmlGroupsDrawAndWriteEveryChild) {
  auto* first = new Probe;
  auto* second = new Probe;
  Ptr<Node> switchNode = groupOf<Switch>({first, second});
  EXPECT_EQ(static_cast<Switch&>(*switchNode).whichChoice.value, -1);
  switchNode->render(Matrix{}, {1, 1, 1});
  EXPECT_EQ(first->worlds.size(), 1u);
  EXPECT_EQ(second->worlds.size(), 1u);

  Ptr<Node> lod = groupOf<LOD>({new Probe, new Group, new Probe});
  for (Node* writer : {switchNode.get(), lod.get()}) {
    ASSERT_NE(dynamic_cast<PovRay*>(writer), nullptr);
    String out;
    M_<Effect*> declared;
    writer->writePovRay(out, declared, Matrix{}, Matrix{});
    String mtl;
    int vertexBase = 1, texCoordBase = 1;
    writer->writeObj(out, mtl, vertexBase, texCoordBase, Matrix{}, Matrix{});
    writer->writeMeshArrays(out, vertexBase, texCoordBase, Matrix{}, Matrix{});
    EXPECT_TRUE(out == "ppoomm") << out.text();
  }
}

TEST(GroupingNodes, InlineDrawsOnlyWhatWasLoaded) {
  Inline inlineNode;
  inlineNode.render(Matrix{}, {1, 1, 1});  // nothing loaded yet: nothing to draw
  auto* loaded = new Probe;
  inlineNode.inlineNodes.append(loaded);
  inlineNode.inlineNodes.append(Ptr<Node>{});
  Matrix world;
  world.setTranslation(0, 5, 0);
  inlineNode.render(world, {3, 3, 3});
  ASSERT_EQ(loaded->worlds.size(), 1u);
  EXPECT_EQ(loaded->worlds[0], world);
  EXPECT_EQ(loaded->scales[0], (Vec3<float>{3, 3, 3}));
}

}  // namespace

TEST(GroupingNodes, ConstructedValuesAreTheDeclaredDefaults) {
  expectDeclaredDefaults<Transform>();
  expectDeclaredDefaults<Group>();
  expectDeclaredDefaults<GestureGroup>();
  expectDeclaredDefaults<NoOutputGroup>();
  expectDeclaredDefaults<Anchor>();
  expectDeclaredDefaults<Billboard>();
  expectDeclaredDefaults<Collision>();
  expectDeclaredDefaults<LOD>();
  expectDeclaredDefaults<Switch>();
  expectDeclaredDefaults<Inline>();
  expectDeclaredDefaults<BspTree>();
}
