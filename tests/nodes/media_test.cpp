/*
 * Compares the media and event-utility nodes with their declarations and pins down how they react
 * to changes. A table of fresh nodes is run against the declared field types and the element index
 * rules. The later tests set inputs and look for the effect on outputs, children, the built flag
 * or a reference count; several of them expect no effect.
 */
#include "nodes/media.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/node_type_declaration.h"
#include "nodes/event_utilities.h"
#include "nodes/function.h"
#include "tests/nodes/declared_defaults.h"

namespace {

// No list can have this length, so it marks the classes that throw their own pointer instead of
// handing out an index list.
constexpr int throwsItself = -1;

struct ClassCase {
  const char* name;
  Ptr<Node> node;
  int elementGroups;
};

std::vector<ClassCase> mediaAndEventClasses() {
  return {
      {"AudioClip", new AudioClip, 1},
      {"Sound", new Sound, throwsItself},
      {"MovieTexture", new MovieTexture, 1},
      {"PixelTexture", new PixelTexture, throwsItself},
      {"BooleanToggle", new BooleanToggle, throwsItself},
      {"BooleanTrigger", new BooleanTrigger, throwsItself},
      {"IntegerSequencer", new IntegerSequencer, 2},
      {"IntegerTrigger", new IntegerTrigger, throwsItself},
      {"TimeTrigger", new TimeTrigger, throwsItself},
      {"StaticGroup", new StaticGroup, throwsItself},
      {"Polyline2D", new Polyline2D, 1},
      {"Mobility", new Mobility, throwsItself},
  };
}

TEST(MediaAndEventNodes, FieldTablesAndElementIndexLists) {
  for (ClassCase& c : mediaAndEventClasses()) {
    Node& node = *c.node;
    const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[node.typeId()];
    ASSERT_STREQ(declaration.typeName, c.name);
    // Stops the test here on a mismatch, because the loop below uses the declaration's count to
    // index the node's fields.
    ASSERT_EQ(node.fieldCount(), declaration.fieldCount) << c.name;
    EXPECT_ANY_THROW(node.field(declaration.fieldCount)) << c.name;
    for (int i = 0; i < declaration.fieldCount; ++i)
      EXPECT_EQ(node.field(i)->typeCode(), declaration.entries[i].typeCode)
          << declaration.entries[i].declaration;

    int group = 0, value = 4;
    if (c.elementGroups == throwsItself) {
      // A handler for Node* also catches a pointer to a derived class, so a node may throw itself
      // under its own type.
      EXPECT_THROW(node.fieldInt(group), Node*) << c.name;
      EXPECT_THROW(node.setFieldInt(group, value), Node*) << c.name;
      EXPECT_EQ(node.fieldInts(), nullptr) << c.name;
      continue;
    }
    node.setFieldInt(group, value);
    EXPECT_EQ(node.fieldInt(group), 4) << c.name;
    int past = c.elementGroups;
    EXPECT_THROW(node.fieldInt(past), M_<int>*) << c.name;
  }
  EXPECT_EQ(IntegerTrigger{}.integerKey.value, -1);
  EXPECT_EQ(Sound{}.maxBack.value, 10);
  EXPECT_TRUE(PixelTexture{}.repeatT.value);
  EXPECT_EQ(StaticGroup{}.bboxSize.value, (Vec3<float>{-1, -1, -1}));
}

TEST(MediaAndEventNodes, InputsChangeNoOutputs) {
  BooleanToggle toggle;
  toggle.set_boolean.set(true);
  EXPECT_FALSE(toggle.toggle.value);
  IntegerSequencer sequencer;
  sequencer.keyValue.value = {5, 6};
  sequencer.key.value = {0, 1};
  // With keys 0 and 1 for values 5 and 6, an evaluated fraction of 1 would give 6; value_changed
  // staying 0 shows that the input is not acted on.
  sequencer.set_fraction.set(1);
  sequencer.next.set(true);
  EXPECT_EQ(sequencer.value_changed.value, 0);
  TimeTrigger trigger;
  trigger.set_boolean.set(true);
  EXPECT_EQ(trigger.triggerTime.value, 0);
}

TEST(MediaAndEventNodes, StaticGroupDrawsNothingAndCountsAsOneNode) {
  // Records whether a child is reached. It borrows Mesh's type id and declares no fields, as it
  // serves only to count calls.
  class Marker : public NodeClass<Marker, Node, NodeTypeId::Mesh, 0> {
   public:
    void render(Matrix, Vec3<float>) override { ++draws; }
    void countNodes(M_<Ptr<Node>>& list, int& index, Node* context) override {
      ++visits;
      Node::countNodes(list, index, context);
    }
    int draws = 0, visits = 0;
  };
  auto* child = new Marker;
  M_<Ptr<Node>> list;
  StaticGroup* group = new StaticGroup;
  // The list takes the group into a counted pointer, which keeps it alive for the rest of the test
  // without a delete.
  list.append(group);
  group->children.value.append(child);
  group->render(Matrix{}, {1, 1, 1});
  int index = 0;
  group->countNodes(list, index, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(child->draws, 0);
  EXPECT_EQ(child->visits, 0);
}

TEST(MediaAndEventNodes, EveryLineSegmentChangeClearsTheBuiltFlag) {
  Polyline2D line;
  FD<Vec2<float>, Multiple> other(M_<Vec2<float>>{{1, 2}, {3, 4}});
  const std::function<void()> changes[] = {
      [&] {
        line.lineSegments.append({5, 6});
      },
      [&] { line.lineSegments.setLength(4); },
      [&] { line.lineSegments.copyFrom(&other); },
      [&] {
        line.lineSegments.set(M_<Vec2<float>>{{7, 8}});
      },
  };
  int i = 0;
  for (const auto& change : changes) {
    line.built = 1;
    change();
    EXPECT_EQ(line.built, 0) << "change " << i++;
  }
  // set replaces the whole list, so one point remains from the last change, whatever the earlier
  // changes left.
  EXPECT_EQ(line.lineSegments.value.count, 1);
}

TEST(MediaAndEventNodes, MobilityHandlersTakeOnlyScriptFunctions) {
  Mobility mobility;
  Ptr<Node> function = new Function;
  mobility.onRot.set(function);
  EXPECT_EQ(mobility.onRot.value.get(), function.get());
  // One reference is the local pointer and one is the field's. Refusing the StaticGroup below also
  // empties the field, which drops the count back to 1.
  EXPECT_EQ(function->refCount, 2);
  mobility.onRot.set(new StaticGroup);
  EXPECT_FALSE(mobility.onRot.value);
  EXPECT_EQ(function->refCount, 1);
  mobility.onTran.set(function);
  mobility.onTran.set(Ptr<Node>{});
  EXPECT_FALSE(mobility.onTran.value);
}

}  // namespace

TEST(MediaAndEventNodes, ConstructedValuesAreTheDeclaredDefaults) {
  expectDeclaredDefaults<AudioClip>();
  expectDeclaredDefaults<Sound>();
  expectDeclaredDefaults<MovieTexture>();
  expectDeclaredDefaults<PixelTexture>();
  expectDeclaredDefaults<BooleanToggle>();
  expectDeclaredDefaults<BooleanTrigger>();
  expectDeclaredDefaults<IntegerSequencer>();
  expectDeclaredDefaults<IntegerTrigger>();
  expectDeclaredDefaults<TimeTrigger>();
  expectDeclaredDefaults<StaticGroup>();
  expectDeclaredDefaults<Polyline2D>();
  expectDeclaredDefaults<Mobility>();
}
