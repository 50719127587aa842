#include "nodes/hanim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/debug_log.h"
#include "core/node_type_declaration.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/shape.h"
#include "nodes/render_buffers.h"
#include "tests/nodes/node_class_cases.h"
#include "tests/nodes/node_class_checks.h"

namespace {

// A joint's stiffness and a segment's momentsOfInertia start empty although their
// declarations give zeros. These makers put the zeros in, so that the shared check
// compares every other field with its declared default.
Node* jointWithDeclaredStiffness() {
  auto* joint = new HAnimJoint;
  joint->stiffness.value = {0, 0, 0};
  return joint;
}
Node* segmentWithDeclaredMoments() {
  auto* segment = new HAnimSegment;
  segment->momentsOfInertia.value.resize(9);
  return segment;
}

const NodeClassCase classes[] = {
    {"HAnimHumanoid", maker<HAnimHumanoid>(), 1},    {"HAnimJoint", jointWithDeclaredStiffness, 5},
    {"HAnimDisplacer", maker<HAnimDisplacer>(), 2},  {"HAnimSegment", segmentWithDeclaredMoments, 2},
    {"HAnimSite", maker<HAnimSite>(), throwsItself},
};

TEST(HAnimNodes, FieldTablesElementListsAndConstructedValues) {
  for (const NodeClassCase& c : classes) expectClassFollowsDeclaration(c);
  EXPECT_EQ(HAnimJoint{}.stiffness.value, (M_<float>{0, 0, 0}));
  EXPECT_EQ(HAnimSegment{}.momentsOfInertia.value.count, 9);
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
    auto* joint = new HAnimJoint;
    joint->displacers.value = {Ptr<Node>(displacer)};
    // A new skeleton drops the skin buffers, so it comes first.
    humanoid->skeleton.set({Ptr<Node>(joint)});
    humanoid->skinIndexArray = {0, 1, 2, 3};
    humanoid->skinMesh = new RenderBuffers;
    humanoid->skinMesh->formatCode = format;
    humanoid->skinMesh->vertexCount = 6;
    humanoid->skinMesh->vertexBuffer = std::make_unique<VertexBuffer>(size_t(6 * stride), uint32_t(format));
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

}  // namespace
