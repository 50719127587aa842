/*
 * Checks script nodes, PROTO declarations and PROTO instances, whose fields are described by
 * tables rather than fixed by the class alone. An interface collects fields paired with
 * declarations, is registered as a type, and an instance built from that type id copies the
 * fields. The fixture's tests share the program-wide type tables, so an interface has to be
 * registered before an instance is made from it, and the tables are cut back around each test. The
 * last tests follow what is refused and what an instance takes with it when it ends.
 */
#include <gtest/gtest.h>

#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "nodes/grouping.h"
#include "nodes/proto_nodes.h"
#include "nodes/script_node.h"

namespace {

TEST(ScriptNode, ANewScriptHoldsItsThreeOwnFieldsAndDeclarations) {
  Script script;
  EXPECT_EQ(script.typeId(), int(NodeTypeId::Script));
  ASSERT_EQ(script.fieldCount(), 3);
  const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[70];
  // Matched position by position, so reordering the fields breaks this even when the set of types
  // stays the same.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(script.field(i)->typeCode(), declaration.entries[i].typeCode);
  EXPECT_EQ(script.field(0), &script.url);
  EXPECT_FALSE(script.directOutput.value);
  EXPECT_FALSE(script.mustEvaluate.value);
  EXPECT_THROW(script.field(3), DynamicMField*);

  M_<Properties>& own = script.properties();
  ASSERT_EQ(own.count, 3);
  EXPECT_TRUE(own[0].name == "url");
  EXPECT_TRUE(own[1].name == "directOutput");
  EXPECT_TRUE(own[2].name == "mustEvaluate");
  // Only url has a group index; the two switches hold -1, so code that indexes by group must check
  // for it first.
  EXPECT_EQ(own[0].group, 0);
  EXPECT_EQ(own[1].group, -1);
  EXPECT_EQ(own[2].group, -1);
  EXPECT_EQ(own[1].flags, 0);
}

TEST(ScriptNode, ItsElementListHasFiftyEntries) {
  Script script;
  // The list has fifty entries although the script has three fields, so 49 is the last valid index
  // and 50 the first refused, for reading and writing alike.
  int last = 49, past = 50, value = 7;
  script.setFieldInt(last, value);
  EXPECT_EQ(script.fieldInt(last), 7);
  EXPECT_EQ(script.fieldInts()->count, 50);
  EXPECT_THROW(script.fieldInt(past), M_<int>*);
  EXPECT_THROW(script.setFieldInt(past, value), M_<int>*);
}

TEST(ProtoDeclarationNodes, FieldTablesAndRefusedElementLists) {
  ProtoDeclare declaration;
  ProtoBody body;
  EXPECT_EQ(declaration.typeId(), int(NodeTypeId::ProtoDeclare));
  EXPECT_EQ(body.typeId(), int(NodeTypeId::ProtoBody));
  EXPECT_EQ(declaration.fieldCount(), 2);
  EXPECT_EQ(body.fieldCount(), 1);
  EXPECT_THROW(declaration.field(2), const MField<2>*);
  EXPECT_THROW(body.field(1), const MField<1>*);
  int group = 0, value = 1;
  EXPECT_THROW(declaration.fieldInt(group), ProtoDeclare*);
  EXPECT_THROW(declaration.setFieldInt(group, value), ProtoDeclare*);
  EXPECT_THROW(body.fieldInt(group), ProtoBody*);
  EXPECT_EQ(body.fieldInts(), nullptr);
  EXPECT_EQ(body.childrenField, &body.children);

  // The interface field yields its node only when it holds an interface.
  EXPECT_EQ(declaration.interface(), nullptr);
  // A body is a node of the wrong class for this field, so the cast must give null instead of a
  // pointer to the wrong type.
  declaration.protoInterface.value = new ProtoBody();
  EXPECT_EQ(castToProtoInterface(declaration.protoInterface), nullptr);
  Ptr<ProtoInterface> interface = new ProtoInterface();
  declaration.protoInterface.value = interface.get();
  EXPECT_EQ(castToProtoInterface(declaration.protoInterface).get(), interface.get());
  // One count is the local Ptr and one the field; what the cast returned above was a temporary and
  // has given its count back.
  EXPECT_EQ(interface->refCount, 2);
}

TEST(ProtoDeclarationNodes, TheExportWalkVisitsTheBodyAndCountsTheDeclaration) {
  Ptr<ProtoDeclare> declaration = new ProtoDeclare();
  auto* body = new ProtoBody();
  declaration->protoBody.value = body;
  // Held by a local Ptr so that its address can still be compared after the walk; the two
  // NoOutputGroup nodes are held by the children list alone.
  Ptr<Node> kept = new Group();
  body->children.value = {Ptr<Node>(new NoOutputGroup()), Ptr<Node>(new NoOutputGroup()), kept};
  M_<Ptr<Node>> parent{Ptr<Node>(declaration.get())};
  int index = 0;
  declaration->countNodes(parent, index, nullptr);
  // Only the declaration is counted: the index goes from 0 to 1 although the walk also goes into
  // the body. There it removes both NoOutputGroup children, so three entries become one.
  EXPECT_EQ(index, 1);
  ASSERT_EQ(body->children.value.count, 1);
  EXPECT_EQ(body->children.value[0].get(), kept.get());
}

// Registers an interface as a PROTO type for the life of the fixture.
class ProtoTypes : public ::testing::Test {
 protected:
  // The built-in types are registered once per process, hence the test for 0. Cutting the table
  // back to them drops types left by an earlier test, so the ids handed out below start at
  // builtInTypeCount.
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    resizeNodeTypeTable(builtInTypeCount);
  }
  // Runs after the test body has returned, so instances held by its locals are gone before their
  // types leave the table.
  void TearDown() override { resizeNodeTypeTable(builtInTypeCount); }

  // The id is the table's count before the append, which is the index of the new row. The name and
  // default container field are appended along with it so that the new type has an entry in those
  // lists too.
  int registerType(ProtoInterface* interface, const char* name) {
    int id = nodeTypeTable.count;
    nodeTypeTable.append(interface);
    nodeTypeNames.append(String(name));
    defaultContainerFields.append(String());
    return id;
  }

  // Adds the field and its declaration together, because both are looked up by the same index. It
  // returns the field with its concrete type, so a test can change the interface's value later.
  template <class F>
  F* declare(ProtoInterface& interface, F* field, const char* name) {
    interface.addField(field);
    interface.declarations.append(Properties(String(name)));
    return field;
  }
};

TEST_F(ProtoTypes, InstancesCopyTheInterfaceValuesAtConstruction) {
  Ptr<ProtoInterface> interface = new ProtoInterface();
  auto* size = declare(*interface, new FD<float, Single>(1.0f), "size");
  auto* shape = declare(*interface, new FD<Ptr<Node>, Single>(), "shape");
  auto* steps = declare(*interface, new FD<int, Multiple>(M_<int>{1, 2}), "steps");
  declare(*interface, new FD<String, Single>(String("lamp")), "label");
  Ptr<Node> group = new Group();
  shape->value = group.get();
  int id = registerType(interface, "Lamp");

  Ptr<ProtoInstance> instance = new ProtoInstance(id);
  EXPECT_EQ(instance->typeId(), id);
  EXPECT_GE(instance->typeId(), builtInTypeCount);
  ASSERT_EQ(instance->fieldCount(), 4);
  EXPECT_EQ(group->refCount, 3);  // the test, the interface and the instance
  EXPECT_EQ((static_cast<FD<Ptr<Node>, Single>*>(instance->field(1))->value.get()), group.get());
  auto* ownSteps = static_cast<FD<int, Multiple>*>(instance->field(2));
  // Equal contents in separate storage: sharing the data would let the write to steps below show
  // up in the instance.
  EXPECT_NE(ownSteps->value.data, steps->value.data);
  EXPECT_TRUE((static_cast<FD<String, Single>*>(instance->field(3))->value == "lamp"));
  EXPECT_EQ(instance->field(0)->routes()->count, 0);
  EXPECT_FALSE(instance->field(0)->isLinked());
  EXPECT_THROW(instance->field(4), DynamicMField*);

  // Changes to the interface come too late for an existing instance: 5 and 9 stay in the
  // interface, while the instance keeps 1.0 and {1, 2}.
  size->value = 5;
  steps->value[0] = 9;
  EXPECT_EQ((static_cast<FD<float, Single>*>(instance->field(0))->value), 1.0f);
  EXPECT_EQ(ownSteps->value, (M_<int>{1, 2}));

  // The type's declarations, also once the scene has dropped the type.
  resizeNodeTypeTable(builtInTypeCount);
  EXPECT_TRUE(instance->properties()[3].name == "label");
}

TEST_F(ProtoTypes, ElementListsHaveFiftyEntriesOrOnePerField) {
  Ptr<ProtoInterface> empty = new ProtoInterface();
  Ptr<ProtoInstance> bare = new ProtoInstance(registerType(empty, "Bare"));
  EXPECT_EQ(bare->fieldCount(), 0);
  // An interface without fields still gives fifty entries, so index 50 is the first refused.
  EXPECT_EQ(bare->fieldInts()->count, 50);
  int past = 50, value = 1;
  EXPECT_THROW(bare->fieldInt(past), M_<int>*);
  EXPECT_THROW(bare->setFieldInt(past, value), M_<int>*);

  Ptr<ProtoInterface> wide = new ProtoInterface();
  for (int i = 0; i < 60; ++i) declare(*wide, new FD<float, Multiple>(), "list");
  Ptr<ProtoInstance> many = new ProtoInstance(registerType(wide, "Wide"));
  // Sixty fields need more than the usual fifty entries; index 59 is usable only because the list
  // grew to one entry per field.
  int last = 59;
  many->setFieldInt(last, value);
  EXPECT_EQ(many->fieldInt(last), 1);
}

TEST_F(ProtoTypes, TypesOutsideTheTableAndImageFieldsAreRefused) {
  // The count itself is the first id past the end of the table.
  EXPECT_THROW(ProtoInstance(nodeTypeTable.count), M_<Ptr<ProtoInterface>>*);
  Ptr<ProtoInterface> pictured = new ProtoInterface();
  declare(*pictured, new FD<float, Single>(), "size");
  Field* image = declare(*pictured, new FD<Image, Single>(), "image");
  try {
    ProtoInstance instance(registerType(pictured, "Pictured"));
    ADD_FAILURE() << "an image field was copied";
  } catch (Field* refused) {
    // Caught by hand because EXPECT_THROW compares only the type: the pointer must be the
    // interface's own image field, which tells the caller which field was refused.
    EXPECT_EQ(refused, image);
  }
}

// Routes into and out of an instance, and an IS link from an interface, all
// end with the instance: the survivors keep no record of it and events sent
// afterwards touch no freed field (the sanitizer build checks that).
TEST_F(ProtoTypes, AnInstanceTakesItsFieldsAndTheirRoutesWithIt) {
  Ptr<ProtoInterface> interface = new ProtoInterface();
  declare(*interface, new FD<float, Single>(1.0f), "level");
  int id = registerType(interface, "Dimmer");
  Ptr<ProtoInstance> kept = new ProtoInstance(id);
  Ptr<ProtoInstance> going = new ProtoInstance(id);
  auto* keptLevel = static_cast<FD<float, Single>*>(kept->field(0));
  auto* goingLevel = static_cast<FD<float, Single>*>(going->field(0));
  // The two records form a ring, so the dying instance is both a source and a target, and both
  // directions have to be cleared.
  keptLevel->addRouteRecord({going.get(), 0, goingLevel});
  goingLevel->addRouteRecord({kept.get(), 0, keptLevel});
  Ptr<ProtoInterface> outer = new ProtoInterface();
  auto* outerLevel = declare(*outer, new FD<float, Single>(), "level");
  goingLevel->addRoute(going.get(), outer.get(), outerLevel);
  keptLevel->addRoute(kept.get(), outer.get(), outerLevel);
  // The routes were added on the instances' fields, yet both records are found at the interface's
  // field, which is where the dying instance must be removed.
  ASSERT_EQ(outerLevel->routes()->count, 2);

  // This drops the test's only counted hold on the instance; the route records name it by plain
  // pointer.
  going.release();
  EXPECT_EQ(keptLevel->routes()->count, 0);
  ASSERT_EQ(outerLevel->routes()->count, 1);
  EXPECT_EQ((*outerLevel->routes())[0].targetField, keptLevel);
  // The first event starts at the interface's field, the second at the surviving field that used
  // to route to the destroyed one. A leftover record in either would lead into freed memory.
  outerLevel->setAndRoute(3.0f);
  keptLevel->setAndRoute(4.0f);
  EXPECT_EQ(keptLevel->value, 4.0f);
}

}  // namespace
