#include "nodes/hanim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/debug_log.h"
#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "nodes/deformers.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/shape.h"
#include "render/render_buffers.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "tests/nodes/node_class_cases.h"
#include "tests/nodes/node_class_checks.h"

namespace {

const NodeClassCase classes[] = {
    {"HAnimHumanoid", maker<HAnimHumanoid>(), 1},    {"HAnimJoint", maker<HAnimJoint>(), 5},
    {"HAnimDisplacer", maker<HAnimDisplacer>(), 2},  {"HAnimSegment", maker<HAnimSegment>(), 2},
    {"HAnimSite", maker<HAnimSite>(), throwsItself},
};

// The lists these classes start empty although their declarations give zeros.
bool constructedEmpty(const String& type, const String& field) {
  return (type == "HAnimJoint" && field == "stiffness") ||
         (type == "HAnimSegment" && field == "momentsOfInertia");
}

TEST(HAnimNodes, FieldTablesElementListsAndConstructedValues) {
  for (const NodeClassCase& c : classes) {
    Ptr<Node> node = c.make();
    Ptr<Node> reference = c.make();
    expectFieldTableFollowsDeclaration(*node, c.name);
    expectElementIndexList(*node, c);
    const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[node->typeId()];
    for (int i = 0; i < declaration.fieldCount; ++i) {
      const String text(declaration.entries[i].declaration);
      int pos = 0;
      while (pos < text.length() && text.at(unsigned(pos)) != ' ') ++pos;
      if (pos == text.length()) continue;  // an event has no default
      const String fieldName = text.substring(0, pos);
      ++pos;
      reference->field(i)->parseValue(text, pos);
      String constructed, declared;
      node->field(i)->writeValue(constructed);
      reference->field(i)->writeValue(declared);
      if (constructedEmpty(String(c.name), fieldName))
        EXPECT_EQ(node->field(i)->length(), 0) << c.name << " " << text.text();
      else
        EXPECT_TRUE(constructed.equals(declared)) << c.name << " " << text.text();
    }
  }
}

TEST(HAnimNodes, GroupingChildrenAreTheDeclaredOnes) {
  HAnimJoint joint;
  HAnimSegment segment;
  EXPECT_EQ(joint.childrenField, &joint.children);
  EXPECT_EQ(joint.field(17), &joint.children);
  EXPECT_NE(joint.field(0), &joint.AGroup::addChildren);
  EXPECT_EQ(segment.childrenField, &segment.children);
  EXPECT_EQ(segment.field(0), &segment.AGroup::addChildren);
  // A site holds children that no traversal enters.
  HAnimSite site;
  EXPECT_EQ(dynamic_cast<AGroup*>(static_cast<Node*>(&site)), nullptr);
}

template <class T>
T* named(const char* name, std::initializer_list<Node*> children = {}) {
  auto* node = new T;
  node->Node::name = String(name);
  for (Node* child : children) node->childrenField->value += Ptr<Node>(child);
  return node;
}

String jointNames(HAnimHumanoid& humanoid) {
  String names;
  for (Ptr<Node>& joint : humanoid.joints.value) names = names + joint->name + " ";
  return names;
}

// Two roots; groups among the children of a joint; a joint under a Transform and
// a joint under a segment; a Shape in the skeleton and among a Group's children.
struct Skeleton {
  Skeleton() {
    a1 = named<HAnimJoint>("a1");
    g1 = named<HAnimJoint>("g1");
    g2 = named<HAnimJoint>("g2");
    underTransform = named<HAnimJoint>("t1");
    underSegment = named<HAnimJoint>("s1");
    Group* group = named<Group>("group", {g1, new Shape, g2});
    a = named<HAnimJoint>("a", {a1, group, named<Transform>("transform", {underTransform}),
                                named<HAnimSegment>("segment", {underSegment})});
    b = named<HAnimJoint>("b");
    displacer = new HAnimDisplacer;
    a->displacers.value = {Ptr<Node>(displacer), Ptr<Node>(new Shape)};
    roots = {Ptr<Node>(a), Ptr<Node>(new Shape), Ptr<Node>(b)};
  }
  HAnimJoint *a, *a1, *g1, *g2, *b, *underTransform, *underSegment;
  HAnimDisplacer* displacer;
  M_<Ptr<Node>> roots;
};

TEST(HAnimNodes, HumanoidAttachesItsSkeletonLastRootFirstEachJointBeforeItsChildren) {
  Skeleton s;
  HAnimHumanoid humanoid;
  humanoid.skeleton.set(s.roots);
  EXPECT_STREQ(jointNames(humanoid).text(), "b a g2 g1 a1 ");
  for (HAnimJoint* joint : {s.a, s.a1, s.g1, s.g2, s.b}) EXPECT_EQ(joint->humanoid, &humanoid);
  EXPECT_EQ(s.displacer->humanoid, &humanoid);
  EXPECT_EQ(s.underTransform->humanoid, nullptr);
  EXPECT_EQ(s.underSegment->humanoid, nullptr);

  // A reattach rebuilds the list rather than adding to it.
  humanoid.update();
  EXPECT_STREQ(jointNames(humanoid).text(), "b a g2 g1 a1 ");
}

TEST(HAnimNodes, JointChangesReattachOnlyWhileTheJointIsAttached) {
  Skeleton s;
  HAnimHumanoid humanoid;
  auto* loose = named<HAnimJoint>("loose");
  Ptr<Node> keep(loose);
  loose->children.set({Ptr<Node>(named<HAnimJoint>("c"))});
  EXPECT_EQ(loose->children.value.count, 1);
  EXPECT_EQ(humanoid.joints.value.count, 0);

  humanoid.skeleton.set(s.roots);
  s.b->children.set({keep});
  EXPECT_STREQ(jointNames(humanoid).text(), "b loose c a g2 g1 a1 ");

  // A displacer taken off its joint no longer moves the skin.
  s.a->displacers.set({});
  EXPECT_EQ(s.displacer->humanoid, nullptr);

  // Joints that leave the skeleton are detached.
  humanoid.skeleton.set({});
  EXPECT_EQ(humanoid.joints.value.count, 0);
  EXPECT_EQ(s.b->humanoid, nullptr);
  EXPECT_EQ(loose->humanoid, nullptr);
}

TEST(HAnimNodes, JointsOutlivingTheirHumanoidAreDetached) {
  Skeleton s;
  Ptr<Node> a(s.a);
  Ptr<Node> displacer(s.displacer);
  {
    Ptr<Node> humanoid = new HAnimHumanoid;
    static_cast<HAnimHumanoid&>(*humanoid).skeleton.set(s.roots);
  }
  EXPECT_EQ(s.a->humanoid, nullptr);
  EXPECT_EQ(s.displacer->humanoid, nullptr);
  s.a->children.set({});
  s.displacer->weight.set(1);
}

// A humanoid with a drawn skin of six vertices over four skin coordinates.
struct DrawnSkin {
  explicit DrawnSkin(int format = skinFormatWithColor) {
    stride = skinVertexStride(format);
    auto* coordinate = new Coordinate;
    coordinate->point.value = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    humanoid->skinCoord.value = coordinate;
    humanoid->skinMesh = new RenderBuffers;
    humanoid->skinMesh->formatCode = format;
    humanoid->skinMesh->vertexCount = 6;
    humanoid->skinMesh->vertexBuffer = std::make_unique<VertexBuffer>(size_t(6 * stride), uint32_t(format));
    auto* joint = new HAnimJoint;
    joint->displacers.value = {Ptr<Node>(displacer)};
    humanoid->skeleton.set({Ptr<Node>(joint)});
    // Vertex 0 is copied at 4 and 5; vertices 2 and 3 chain into each other.
    humanoid->vertexCopyChain = {4, -1, 3, 2, 5, -1};
  }
  Vec3<float> position(int vertex) {
    float xyz[3];
    std::memcpy(xyz, humanoid->skinMesh->vertexBuffer->data() + size_t(vertex * stride), sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
  }
  Ptr<HAnimHumanoid> humanoid = new HAnimHumanoid;
  HAnimDisplacer* displacer = new HAnimDisplacer;
  int stride = 0;
};

TEST(HAnimNodes, DisplacerWeightMovesTheSkinVertexAndItsCopies) {
  for (int format : {skinFormatWithColor, skinFormatWithTexture}) {
    DrawnSkin skin(format);
    HAnimDisplacer& d = *skin.displacer;
    d.coordIndex.value = {0, 2};
    d.displacements.value = {{0, 2, 0}, {0, 0, 4}};
    d.weight.set(0.5f);
    EXPECT_EQ(d.weight.value, 0.5f);
    for (int v : {0, 4, 5}) EXPECT_EQ(skin.position(v), (Vec3<float>{0, 1, 0})) << format << " " << v;
    // The loop of 2 and 3 is walked once around.
    for (int v : {2, 3}) EXPECT_EQ(skin.position(v), (Vec3<float>{2, 0, 2})) << format << " " << v;
    EXPECT_EQ(skin.position(1), (Vec3<float>{0, 0, 0}));
    EXPECT_FALSE(skin.humanoid->skinMesh->vertexBuffer->isLocked());
  }
}

TEST(HAnimNodes, DisplacerSkipsEntriesOutsideTheSkin) {
  DrawnSkin skin;
  HAnimDisplacer& d = *skin.displacer;
  // Coordinates 4 and 5 exist as vertices but not as skin coordinates; the last
  // index has no displacement.
  d.coordIndex.value = {-1, 4, 9, 1, 3};
  d.displacements.value = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 1, 0}};
  // Vertex 1's chain leaves the vertices.
  skin.humanoid->vertexCopyChain = {-1, 99};
  d.weight.set(1);
  EXPECT_EQ(skin.position(1), (Vec3<float>{1, 1, 0}));
  for (int v : {0, 2, 3, 4, 5}) EXPECT_EQ(skin.position(v), (Vec3<float>{0, 0, 0})) << v;
}

TEST(HAnimNodes, DisplacerWeightOnlyStoresWithoutADrawnSkin) {
  HAnimDisplacer loose;
  loose.coordIndex.value = {0};
  loose.displacements.value = {{1, 1, 1}};
  loose.weight.set(2);
  EXPECT_EQ(loose.weight.value, 2);

  DrawnSkin skin;
  skin.displacer->coordIndex.value = {0};
  skin.displacer->displacements.value = {{1, 1, 1}};
  skin.humanoid->skinCoord.value = new Shape;
  skin.displacer->weight.set(1);
  EXPECT_EQ(skin.position(0), (Vec3<float>{0, 0, 0}));
}

TEST(HAnimNodes, DisplacerReportsASkinThatCannotBeLockedAndRefusesAForeignFormat) {
  DrawnSkin skin;
  HAnimDisplacer& d = *skin.displacer;
  d.coordIndex.value = {0};
  d.displacements.value = {{1, 1, 1}};
  VertexBuffer& buffer = *skin.humanoid->skinMesh->vertexBuffer;
  ASSERT_NE(buffer.lock(), nullptr);
  const int logged = debugLogLines().count;
  EXPECT_NO_THROW(d.weight.set(1));
  EXPECT_EQ(d.weight.value, 1);
  EXPECT_EQ(debugLogLines().count, logged + 1);
  buffer.unlock();
  EXPECT_EQ(skin.position(0), (Vec3<float>{0, 0, 0}));

  skin.humanoid->skinMesh->formatCode = 0x1116;
  EXPECT_THROW(d.weight.set(1), HAnimDisplacer::Weight*);
}

TEST(HAnimNodes, TheReaderMakesTheseNodesAndTheDeformersByTheirClasses) {
  if (builtInTypeCount == 0) registerNodeTypes();
  Ptr<Scene> scene = parseSceneText(
      "DEF H Humanoid { skeleton [ Joint { name \"root\" children [ Segment { } Site { } ]"
      " displacers [ Displacer { weight 0.5 } ] } ] }"
      " SurfaceGenerator { generator [ CCBend { location 1 2 3 } CCLathe { } CCScale { } CCRingScale { } ] "
      "}");
  resetReaderState();
  M_<Ptr<Node>>& nodes = scene->children.value;
  ASSERT_EQ(nodes.count, 2);
  auto* humanoid = dynamic_cast<HAnimHumanoid*>(nodes[0].get());
  ASSERT_NE(humanoid, nullptr);
  auto* joint = dynamic_cast<HAnimJoint*>(humanoid->skeleton.value[0].get());
  ASSERT_NE(joint, nullptr);
  EXPECT_TRUE(joint->name.value == "root");
  EXPECT_NE(dynamic_cast<HAnimSegment*>(joint->children.value[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<HAnimSite*>(joint->children.value[1].get()), nullptr);
  auto* displacer = dynamic_cast<HAnimDisplacer*>(joint->displacers.value[0].get());
  ASSERT_NE(displacer, nullptr);
  EXPECT_EQ(displacer->weight.value, 0.5f);

  auto* surface = dynamic_cast<SurfaceGenerator*>(nodes[1].get());
  ASSERT_NE(surface, nullptr);
  M_<Ptr<Node>>& generators = surface->generator.value;
  ASSERT_EQ(generators.count, 4);
  auto* bend = dynamic_cast<CCBend*>(generators[0].get());
  ASSERT_NE(bend, nullptr);
  EXPECT_EQ(bend->location.value, (Vec3<float>{1, 2, 3}));
  EXPECT_NE(dynamic_cast<CCLathe*>(generators[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<CCScale*>(generators[2].get()), nullptr);
  EXPECT_NE(dynamic_cast<CCRingScale*>(generators[3].get()), nullptr);
}

}  // namespace
