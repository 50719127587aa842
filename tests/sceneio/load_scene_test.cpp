#include "sceneio/load_scene.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/node_type_registry.h"
#include "core/paint_modes.h"
#include "core/read_budget.h"
#include "nodes/linking.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "platform/memory_info.h"
#include "platform/shared_pages.h"
#include "sceneio/read_node.h"
#include "tests/core/small_windows.h"
#include "tests/sceneio/field_of.h"
#include "tests/sceneio/scene_files.h"
#include "tests/test_data.h"

namespace {

Node* child(Node* group, int i) {
  Field* children = findFieldByName(group, "children");
  return static_cast<FD<Ptr<Node>, Multiple>*>(children)->value[unsigned(i)];
}

M_<int> stavesOf(Node* stem) {
  return fieldOf<int, Multiple>(stem, "staves").value;
}

const char* typeNameOf(Node* node) {
  return nodeTypeNames[unsigned(node->typeId())].text();
}

TEST_F(SceneFiles, PlainAndGzipFilesGiveTheSameTree) {
  const std::string text =
      "#VRML V2.0 utf8\n"
      "# a comment\n"
      "Transform { translation 1 2 3 children [ Shape { geometry Box { size 2 2 2 } } ] }\n"
      "Group {}\n";
  for (bool gzip : {false, true}) {
    Scene* scene = load(text, gzip);
    ASSERT_EQ(scene->children.value.count, 2);
    Node* transform = scene->children.value[0];
    EXPECT_STREQ(typeNameOf(transform), "Transform");
    EXPECT_EQ(fieldOf<Vec3<float>>(transform, "translation").value, (Vec3<float>{1, 2, 3}));
    Node* shape = child(transform, 0);
    Node* box = fieldOf<Ptr<Node>>(shape, "geometry").value;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(fieldOf<Vec3<float>>(box, "size").value, (Vec3<float>{2, 2, 2}));
    EXPECT_STREQ(typeNameOf(scene->children.value[1]), "Group");
  }
}

TEST_F(SceneFiles, DefAndUseShareNodesAndTheLastDefWins) {
  Scene* scene = load(
      "#X3D V3.0 utf8\nPROFILE Immersive\nCOMPONENT H-Anim:1\nMETA \"a\" \"b\"\n"
      "DEF A Transform { translation 1 0 0 }\n"
      "DEF A Transform { translation 2 0 0 }\n"
      "Group { children [ USE A DEF B USE A NULL ] }\n");
  ASSERT_EQ(scene->children.value.count, 3);
  Node* group = scene->children.value[2];
  Node* second = scene->children.value[1];
  EXPECT_EQ(child(group, 0), second);
  EXPECT_EQ(child(group, 1), second);
  EXPECT_TRUE(second->name == "A");
}

TEST_F(SceneFiles, RoutesJoinDeclaredEventsThroughTheirSetAndChangedForms) {
  Scene* scene = load(
      "#VRML V2.0 utf8\n"
      "DEF T TimeSensor {}\n"
      "DEF P PositionInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }\n"
      "ROUTE T.fraction_changed TO P.set_fraction\n");
  Node* timer = scene->children.value[0];
  Node* mover = scene->children.value[1];
  const M_<S_Route>& routes = *fieldOf<float>(timer, "fraction_changed").routes();
  ASSERT_EQ(routes.count, 1);
  EXPECT_EQ(routes[0].targetNode, mover);
  EXPECT_EQ(routes[0].targetField, findFieldByName(mover, "set_fraction"));
}

TEST_F(SceneFiles, ProtoDeclaresATypeWhoseInstancesCopyTheDefaults) {
  Scene* scene = load(
      "#VRML V2.0 utf8\n"
      "PROTO Box2 [\n"
      "  field SFFloat size 1 #Properties{rangeFrom 0 rangeTo 10}\n"
      "  exposedField SFVec3f where 0 0 0\n"
      "  eventIn SFBool poke\n"
      "] { Transform { translation IS where } }\n"
      "DEF One Box2 { size 2 where 1 2 3 }\n"
      "Box2 {}\n");
  ASSERT_EQ(g_protoDeclares.count, 1);
  ProtoDeclare* declaration = g_protoDeclares[0];
  ProtoInterface* interface = declaration->interface();
  ASSERT_EQ(interface->fieldCount(), 3);
  EXPECT_EQ(declaration->typeIndex, builtInTypeCount);
  const Properties& size = interface->declarations[0];
  EXPECT_EQ(size.flags, UNREADABLE | UNWRITEABLE);
  EXPECT_EQ(size.rangeFrom, 0);
  EXPECT_EQ(size.rangeTo, 10);
  EXPECT_EQ(interface->declarations[2].flags, UNREADABLE);

  ASSERT_EQ(scene->children.value.count, 3);
  EXPECT_EQ(scene->children.value[0].get(), declaration);
  Node* one = scene->children.value[1];
  EXPECT_EQ(one->typeId(), builtInTypeCount);
  EXPECT_EQ(fieldOf<float>(one, "size").value, 2);
  EXPECT_EQ(fieldOf<float>(interface, "size").value, 1);
  EXPECT_EQ(fieldOf<float>(scene->children.value[2], "size").value, 1);
  EXPECT_EQ(one->fieldInts()->count, 50);  // at least 50, one per field beyond

  Node* body = static_cast<ProtoBody*>(declaration->protoBody.value.get())->children.value[0];
  Field* translation = findFieldByName(body, "translation");
  int index = -2;
  EXPECT_EQ(findIsInterfaceField(translation, index), declaration);
  EXPECT_EQ(index, 1);
}

// A PROTO declared in a PROTO body is a type of that body only: it shadows a file type of the same
// name there and is unknown after the body.
TEST_F(SceneFiles, ProtosDeclaredInAProtoBodyAreLocalToIt) {
  const char* header = "#VRML V2.0 utf8\n";
  const char* outer =
      "PROTO Thing [ field SFFloat a 1 ] { Group {} }\n"
      "PROTO Outer [] {\n"
      "  PROTO Thing [ field SFInt32 b 2 ] { Group {} }\n"
      "  PROTO Inner [] { Group {} }\n"
      "  Thing { b 3 }\n"
      "  Inner {}\n"
      "}\n";
  Scene* scene = load(std::string(header) + outer + "Thing { a 2 }\n");
  Node* topThing = scene->children.value[2];
  EXPECT_EQ(fieldOf<float>(topThing, "a").value, 2);
  String written;
  scene->writeVrml(written, 0);
  String again;
  load(std::string(header) + written.text())->writeVrml(again, 0);
  EXPECT_STREQ(again.text(), written.text());

  String error;
  EXPECT_FALSE(loadSceneFile(write("local.wrl", std::string(header) + outer + "Inner {}\n"), error));
  EXPECT_NE(std::string(error.text()).find("line 9: unknown word \"Inner\""), std::string::npos)
      << error.text();
}

// Each file's PROTOs are its own: a later file that declares a PROTO of a name an earlier one used,
// with other fields, builds its instances from its own declaration, while the instances of the
// earlier file keep theirs. A file that fails leaves the types as they were, and a node read
// without a declaration of its own takes the open scene's type.
TEST_F(SceneFiles, ALaterFileUsesItsOwnProtoOfAKnownName) {
  Scene* first = load(
      "#VRML V2.0 utf8\n"
      "PROTO Lamp [ field SFFloat glow 1 ] { Group {} }\n"
      "Lamp { glow 2 }\n");
  Ptr<Node> earlier = first->children.value[1];
  write("switch.wrl",
        "#VRML V2.0 utf8\n"
        "PROTO Lamp [ field SFBool on TRUE ] { Group {} }\n"
        "Lamp { on FALSE }\n");
  Scene* second = load(
      "#VRML V2.0 utf8\n"
      "PROTO Lamp [ field SFInt32 watts 40 field SFString label \"desk\" ] { Group {} }\n"
      "Lamp { watts 60 }\n"
      "PROTO Lamp [ field SFBool ignored TRUE ] { Group {} }\n"
      "Lamp {}\n"
      "Inline { url \"switch.wrl\" }\n");
  // An Inline's file is a file of its own.
  ASSERT_EQ(second->children.value.count, 5);
  M_<Ptr<Node>>& inlineNodes = static_cast<Inline*>(second->children.value[4].get())->inlineNodes;
  ASSERT_EQ(inlineNodes.count, 2);
  Node* inlined = inlineNodes[1];
  ASSERT_EQ(inlined->fieldCount(), 1);
  EXPECT_FALSE(fieldOf<bool>(inlined, "on").value);
  Node* later = second->children.value[1];
  ASSERT_EQ(later->fieldCount(), 2);
  EXPECT_EQ(fieldOf<int>(later, "watts").value, 60);
  EXPECT_STREQ(fieldOf<String>(later, "label").value.text(), "desk");
  EXPECT_EQ(second->children.value[3]->typeId(), later->typeId()) << "the first of a name in one file stands";
  EXPECT_EQ(g_protoDeclares[1]->typeIndex, 0);
  ASSERT_EQ(earlier->fieldCount(), 1);
  EXPECT_EQ(fieldOf<float>(earlier, "glow").value, 2);
  EXPECT_STREQ(typeNameOf(earlier), "Lamp");

  const int types = nodeTypeTable.count;
  String error;
  EXPECT_FALSE(loadSceneFile(
      write("bad.wrl",
            "#VRML V2.0 utf8\nPROTO Lamp [ field SFVec3f at 0 0 0 ] { Group {} }\nLamp {}\nGroup {\n"),
      error));
  EXPECT_EQ(currentScene.get(), second);
  EXPECT_EQ(nodeTypeNames.count, types);
  Ptr<Scene> pasted = parseSceneText("Lamp { watts 75 }");
  Node* copy = pasted->children.value[0];
  EXPECT_EQ(copy->typeId(), later->typeId());
  EXPECT_EQ(fieldOf<int>(copy, "watts").value, 75);
}

// The type table holds the built-in types and the open scene's PROTOs alone: loading the same
// file again and again keeps it the same size, a scene without PROTOs leaves none behind, and a
// file that uses a PROTO only an earlier scene declared is refused, the open scene kept.
TEST_F(SceneFiles, ReplacingTheSceneReplacesItsProtoTypes) {
  const std::string lampFile =
      "#VRML V2.0 utf8\nPROTO Lamp [ field SFFloat glow 1 ] { Group {} }\nLamp { glow 2 }\n";
  for (int i = 0; i < 3; ++i) {
    load(lampFile);
    EXPECT_EQ(nodeTypeTable.count, builtInTypeCount + 1) << "load " << i;
    EXPECT_EQ(g_protoDeclares.count, 1);
  }
  Scene* withLamp = currentScene;
  String error;
  EXPECT_FALSE(loadSceneFile(write("undeclared.wrl", "#VRML V2.0 utf8\nLamp { glow 3 }\n"), error));
  EXPECT_NE(std::string(error.text()).find("Lamp"), std::string::npos) << error.text();
  EXPECT_EQ(currentScene.get(), withLamp);
  EXPECT_EQ(nodeTypeTable.count, builtInTypeCount + 1);
  EXPECT_EQ(fieldOf<float>(parseSceneText("Lamp { glow 4 }")->children.value[0], "glow").value, 4);

  // The replaced scene's type, declaration and instance go with it: only the test still holds them.
  Ptr<ProtoInterface> lampType = nodeTypeTable[unsigned(builtInTypeCount)];
  Ptr<ProtoDeclare> lampDeclaration = g_protoDeclares[0];
  Ptr<Node> lamp = currentScene->children.value[1];
  load("#VRML V2.0 utf8\nGroup {}\n");
  EXPECT_EQ(nodeTypeTable.count, builtInTypeCount);
  EXPECT_EQ(g_protoDeclares.count, 0);
  EXPECT_EQ(lamp->refCount, 1);
  EXPECT_EQ(lampDeclaration->refCount, 1);
  EXPECT_EQ(lampType->refCount, 3);  // the test, the declaration and the instance
  EXPECT_THROW(parseSceneText("Lamp {}"), SceneLoadError);
}

// A declaration that a write meets joins the declarations once, whatever was done to the list
// since it joined: kept, emptied or set to other entries in another order.
TEST_F(SceneFiles, AWriteListsEachDeclarationOnce) {
  Scene* scene = load("#VRML V2.0 utf8\nPROTO A [] { Group {} }\nPROTO B [] { Group {} }\nA {}\nB {}\n");
  ASSERT_EQ(g_protoDeclares.count, 2);
  Ptr<ProtoDeclare> a = g_protoDeclares[0];
  Ptr<ProtoDeclare> b = g_protoDeclares[1];
  auto listedAfterWrite = [&] {
    String out;
    scene->writeVrml(out, 0);
    std::vector<ProtoDeclare*> listed;
    for (const Ptr<ProtoDeclare>& declaration : g_protoDeclares) listed.push_back(declaration);
    return listed;
  };
  EXPECT_EQ(listedAfterWrite(), (std::vector<ProtoDeclare*>{a, b}));
  g_protoDeclares.resize(0);
  EXPECT_EQ(listedAfterWrite(), (std::vector<ProtoDeclare*>{a, b}));
  setProtoDeclareList(M_<Ptr<ProtoDeclare>>{b});
  EXPECT_EQ(listedAfterWrite(), (std::vector<ProtoDeclare*>{b, a}));
  g_protoDeclares.resize(0);
  addProtoDeclare(b);
  EXPECT_EQ(listedAfterWrite(), (std::vector<ProtoDeclare*>{b, a}));
}

// The standard nodes that files leave bare are saved bare: their classes start from the declared
// defaults, and a list equal to its default is not written.
TEST_F(SceneFiles, FieldsAFileNeverSetAreSavedAsItLeftThem) {
  load("#VRML V2.0 utf8\nNavigationInfo {}\nBackground {}\nExtrusion {}\nFontStyle {}\n");
  EXPECT_EQ(savedScene(),
            "#VRML V2.0 utf8\n\nScene{\nversion 3.007\nmode 16850945\nchildren[\nNavigationInfo{\n}\n"
            "Background{\n}\nExtrusion{\n}\nFontStyle{\n}\n]\n}");
}

namespace {

// Every node reachable from the list, PROTO interfaces and bodies included, each counted once.
int distinctNodes(const M_<Ptr<Node>>& list) {
  std::unordered_set<Node*> seen;
  std::vector<Node*> pending;
  for (const Ptr<Node>& node : list) pending.push_back(node);
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    if (!node || !seen.insert(node).second) continue;
    if (auto* declaration = dynamic_cast<ProtoDeclare*>(node)) {
      pending.push_back(declaration->protoInterface.value);
      pending.push_back(declaration->protoBody.value);
    }
    for (int i = 0; i < node->fieldCount(); ++i) {
      Field* field = node->field(i);
      if (field->typeCode() == SFNode) pending.push_back(static_cast<FD<Ptr<Node>, Single>*>(field)->value);
      if (field->typeCode() == MFNode)
        for (const Ptr<Node>& child : static_cast<FD<Ptr<Node>, Multiple>*>(field)->value) pending.push_back(child);
    }
  }
  return int(seen.size());
}

}  // namespace

// After one save, reading gives the nodes and the sharing of the first read: an instance that
// keeps its type's default node writes nothing for it, so the default is not copied into it.
TEST_F(SceneFiles, ASavedSceneReadsBackWithTheSameNodes) {
  const std::string files[] = {
      "#VRML V2.0 utf8\n"
      "PROTO Boxed [ field SFNode look Appearance { material Material {} } ]\n"
      "{ Shape { appearance IS look geometry Box {} } }\n"
      "Boxed {}\nBoxed { look Appearance {} }\nBoxed {}\n",
      "#VRML V2.0 utf8\n"
      "PROTO Held [ field MFNode items [ DEF X Group {} ] ] { Group { children IS items } }\n"
      "DEF X Transform {}\nHeld {}\nHeld { items USE X }\n"
      "PROTO Lit [] { DEF X Shape {} Group { children USE X } }\nLit {}\nUSE X\n",
  };
  for (const std::string& file : files) {
    load(file);
    const int read = distinctNodes(currentScene->children.value);
    const std::string saved = savedScene();
    load(saved);
    EXPECT_EQ(distinctNodes(currentScene->children.value), read) << saved;
    EXPECT_EQ(savedScene(), saved);
  }
}

// Every patchOwner pair of a model is checked, also one that no part takes: a bad one ends the
// read with the file, the model, the entry and its value named, and the open scene stays.
TEST_F(SceneFiles, APatchOwnerPairThatNamesNoPatchEndsTheRead) {
  Scene* open = currentScene;
  const char* lists[] = {"[ 2147483647 -5 ]", "[ -1 0 ]", "[ 1 7 ]"};
  for (const char* list : lists) {
    String error;
    EXPECT_FALSE(loadSceneFile(
        write("owners.qltx", std::string("#QLTX V 3.007\nDEF Figure Quiltex { skeleton [ Part { coord [0 0 0] } ] "
                                         "patchOwner ") + list + " }\n"),
        error))
        << list;
    const std::string message = error.text();
    EXPECT_NE(message.find("owners.qltx: model Figure: patchOwner entry "), std::string::npos) << message;
    EXPECT_EQ(currentScene.get(), open);
  }
}

// A node list given in an instance's body replaces the copied default, so a
// default is never doubled by a save and a load; "[ ]" empties it.
TEST_F(SceneFiles, NodeListsInABodyReplaceTheDefault) {
  std::string path = std::string(QUILTEX_TEST_DATA) + "/sceneio/proto_node_default.wrl";
  String error;
  ASSERT_TRUE(loadSceneFile(path.c_str(), error)) << error.text();
  const M_<Ptr<Node>>& children = currentScene->children.value;
  ASSERT_EQ(children.count, 4);
  auto items = [](Node* node) -> const M_<Ptr<Node>>& {
    return fieldOf<Ptr<Node>, Multiple>(node, "items").value;
  };
  EXPECT_EQ(items(children[1]).count, 1);
  EXPECT_EQ(items(children[2]).count, 0);
  const M_<Ptr<Node>>& given = items(children[3]);
  ASSERT_EQ(given.count, 1);
  EXPECT_EQ(given[0]->typeId(), int(NodeTypeId::Transform));
  currentScene.release();
  resizeNodeTypeTable(builtInTypeCount);
}

TEST_F(SceneFiles, OlderVersionsGetTheirDefaults) {
  Scene* scene = load("#QLTX V 2.12\nStem {}\nStem2 {}\nStem { staves [3] }\n");
  EXPECT_FLOAT_EQ(scene->version.value, 3.007f);  // the defaults are those of 2.12; the scene is now current
  EXPECT_EQ(stavesOf(scene->children.value[0]), (M_<int>{8}));
  // A Stem2 text and a current Stem hold what a new Stem holds, not the empty declared default.
  EXPECT_TRUE(stavesOf(nodeTypeTable[unsigned(scene->children.value[1]->typeId())]).count == 0);
  EXPECT_EQ(stavesOf(scene->children.value[1]), (M_<int>{16}));
  EXPECT_EQ(stavesOf(scene->children.value[2]), (M_<int>{3}));
  EXPECT_TRUE(fieldOf<bool>(scene->children.value[0], "uWrap").value);

  Scene* current = load("#QLTX V 3.007\nStem {}\n");
  EXPECT_EQ(stavesOf(current->children.value[0]), (M_<int>{16}));
}

TEST_F(SceneFiles, FixtureFilesReadWithTheirDefaultsAndLinks) {
  String error;
  ASSERT_TRUE(loadSceneFile(QUILTEX_TEST_DATA "/sceneio/model_v212.qltx", error)) << error.text();
  M_<Ptr<Node>>& model = currentScene->children.value;
  ASSERT_EQ(model.count, 5);
  EXPECT_EQ(model[0]->collapsed, 1);
  EXPECT_TRUE(fieldOf<bool>(model[0], "store").value);  // older stems with a source store it
  EXPECT_STREQ(typeNameOf(model[2]), "NurbsPatch");
  EXPECT_FALSE(fieldOf<bool>(model[3], "yCentred").value);
  EXPECT_TRUE(fieldOf<bool>(model[4], "autoSize3d").value);

  ASSERT_TRUE(loadSceneFile(QUILTEX_TEST_DATA "/sceneio/proto_route.wrl", error)) << error.text();
  M_<Ptr<Node>>& nodes = currentScene->children.value;
  ASSERT_EQ(nodes.count, 5);
  Node* lamp = nodes[3];
  EXPECT_EQ(fieldOf<Vec3<float>>(lamp, "where").value, (Vec3<float>{1, 2, 3}));
  EXPECT_EQ(findFieldByName(nodes[4], "levels")->length(), 3);
  const M_<S_Route>& routes = *findFieldByName(nodes[2], "value_changed")->routes();
  ASSERT_EQ(routes.count, 1);
  EXPECT_EQ(routes[0].targetNode, lamp);
  EXPECT_TRUE(g_protoDeclares[0]->interface()->declarations[0].tip == "where the lamp stands");
}

// Read without the load's update, which would regenerate the patch from its net.
TEST_F(SceneFiles, PatchTransformsAreBakedIntoTheControlPoints) {
  Ptr<Scene> scene =
      parseSceneText("NurbsPatch { point [1 0 0, 2 2 2] weight [1 2] translation 1 0 0 scale 2 2 2 }\n");
  Node* patch = scene->children.value[0];
  using PointList = FD<Vec3<float>, Multiple>;
  const M_<Vec3<float>>& points = static_cast<PointList*>(findFieldByName(patch, "point"))->value;
  // The text holds design points: each is scaled, moved and then weighted.
  EXPECT_EQ(points[0], (Vec3<float>{3, 0, 0}));
  EXPECT_EQ(points[1], (Vec3<float>{10, 8, 8}));
  EXPECT_EQ(fieldOf<Vec3<float>>(patch, "translation").value, (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(fieldOf<Vec3<float>>(patch, "scale").value, (Vec3<float>{1, 1, 1}));
  EXPECT_EQ(fieldOf<Vec2<float>>(patch, "dim").value,
            (Vec2<float>{0, 0}));  // a text has no version: today's default
}

TEST_F(SceneFiles, InlinesLoadRelativeFilesAndRefuseThemselves) {
  write("part.wrl", "#VRML V2.0 utf8\nDEF Inner Group {}\n");
  write("self.wrl", "#VRML V2.0 utf8\nInline { url \"self.wrl\" }\n");
  Scene* scene = load(
      "#VRML V2.0 utf8\n"
      "DEF Outer Transform { children Inline { url [\"missing.wrl\" \"part.wrl\"] } }\n"
      "Inline { url \"self.wrl\" }\n"
      "ROUTE Outer.translation TO Outer.set_translation\n");
  auto* first = dynamic_cast<Inline*>(child(scene->children.value[0], 0));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->inlineNodes.count, 1);
  EXPECT_TRUE(first->inlineNodes[0]->name == "Inner");
  auto* self = dynamic_cast<Inline*>(scene->children.value[1].get());
  ASSERT_EQ(self->inlineNodes.count, 1);  // self.wrl once, refusing itself inside
  EXPECT_EQ(dynamic_cast<Inline*>(self->inlineNodes[0].get())->inlineNodes.count, 0);
}

TEST_F(SceneFiles, HeadersAcceptedAndRefused) {
  struct Case {
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"#VRML V2.0 utf8", true},
      {"#VRML V2.0 utf8 trailing words\n", true},
      {"#VRML V2.0 utf8\n# only comments", true},
      {"#X3D V3.0 utf8\n", true},
      {"#QLTX  V 2.5\n", true},
      {"#QLTX 2.5\n", false},
      {"#VRML V1.0 ascii\n", false},
      {"Group {}\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    String error;
    EXPECT_EQ(loadSceneFile(write("h.wrl", c.text), error), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(currentScene->children.value.count, 0) << c.text;
    }
  }
}

TEST_F(SceneFiles, MalformedFilesFailWithTheLineAndLeaveTheSceneIntact) {
  struct Case {
    const char* body;
    const char* messagePart;
  };
  const Case cases[] = {
      {"Group {\n children [ Box {} \n",
       "line 2: the text ends inside a Group node that begins on this line"},
      {"Group { }\n}\n", "line 3: unknown word \"}\""},
      {"Group { } ]\nGroup {}\n", "never opened"},
      {"\nFrobnicate {}\n", "line 3: unknown word \"Frobnicate\""},
      {"Transform { translation 1 2 3 scaleX 2 }\n", "line 2"},
      {"USE Nobody\n", "unknown word"},
      // A USE of a name no DEF gave names that name and its own line, not what follows it.
      {"Group {\n  children [\n    USE Nobody\n  ]\n}\n", "line 4: unknown word \"Nobody\""},
      {"DEF A Group { children [ USE A ] }\n", "inside the node it names"},
      {"Transform [ ]\n", "line 2"},
      {"DEF T TimeSensor {}\nDEF P Transform {}\nROUTE T.fraction_changed TO P.set_translation\n",
       "different types"},
      {"DEF T TimeSensor {}\nROUTE T.nothing TO T.enabled\n", "line 3"},
      {"PROTO P [ field SFImage i 0 0 0 ] { }\n", "line 2"},
      {"PROTO P [ eventIn SFFloat f 1 ] { }\n", "line 2"},
      {"Group { children [ Transform { translation IS t } ] }\n", "outside a PROTO"},
      {"Shape { appearance Appearance { material Material { diffuseColor \"red\" } } }\n", "line 2"},
      {"Group {}\nTransform { translation 1e39 0 0 }\n", "line 3: the number \"1e39\" is out of range"},
      {"TimeSensor { cycleInterval 1e999 }\n", "line 2: the number \"1e999\" is out of range"},
      {"Coordinate { point [ 0 0 0, 1 -4e38 0 ] }\n", "is out of range"},
      // A file that ends inside a node names the line where the innermost open node began.
      {"Group {\n  children [\n    Shape {\n      geometry Box { size 1 2 3 }\n",
       "line 4: the text ends inside a Shape node that begins on this line"},
      {"Group {\n  children [\n    Shape { geometry Box { size 1 2\n",
       "line 4: the text ends inside a Box node that begins on this line"},
      {"Group { children [ Shape {} ]\n", "line 2: the text ends inside a Group node"},
      {"PROTO Leg [ field SFFloat a 1 ] {\n  Group {}\n", "line 2: the text ends inside PROTO Leg"},
  };
  Scene* before = load("#VRML V2.0 utf8\nDEF Keep Group {}\n");
  int types = nodeTypeTable.count;
  for (const Case& c : cases) {
    String error;
    std::string text = std::string("#VRML V2.0 utf8\n") + c.body;
    EXPECT_FALSE(loadSceneFile(write("bad.wrl", text), error)) << c.body;
    EXPECT_NE(std::string(error.text()).find(c.messagePart), std::string::npos)
        << c.body << " -> " << error.text();
    EXPECT_EQ(currentScene.get(), before) << c.body;
    EXPECT_EQ(nodeTypeTable.count, types) << c.body;
  }
  ASSERT_EQ(before->children.value.count, 1);
  EXPECT_TRUE(before->children.value[0]->name == "Keep");
  // A load that succeeds leaves no message of an earlier failure behind.
  String error("an earlier failure");
  EXPECT_TRUE(loadSceneFile(write("good.wrl", "#VRML V2.0 utf8\nGroup {}\n"), error));
  EXPECT_EQ(error.length(), 0);
}

// A text read from memory (an import, a pasted scene) that ends inside a node says so as a file does,
// also when a line break ends it.
TEST_F(SceneFiles, ATextThatEndsInsideANodeNamesTheNodeAndItsLine) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"#VRML V2.0 utf8\nDEF half Group {\n", 2},
      {"Group {\n children [ Box {} \n", 1},
      {"Group {", 1},
  };
  for (const auto& c : cases) {
    try {
      parseSceneText(String(c.text), String());
      ADD_FAILURE() << c.text;
    } catch (const SceneLoadError& error) {
      const std::string expected =
          "line " + std::to_string(c.line) + ": the text ends inside a Group node that begins on this line";
      EXPECT_EQ(std::string(error.message.text()), expected) << c.text;
    }
  }
}

// Index lists of the file's geometry are checked once the scene is read: one that names a point,
// colour or vector its node does not have fails the load with the file, the node and the entry.
TEST_F(SceneFiles, IndexListsNamingMissingValuesFailTheLoad) {
  const struct {
    const char* body;
    const char* messagePart;
  } cases[] = {
      {"Shape { geometry DEF Faces IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }\n"
       "  coordIndex [0 1 99999 -1] } }\n",
       "IndexedFaceSet Faces: coordIndex entry 2: 99999 is not one of the 3 points of its Coordinate"},
      {"IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2 -1]\n"
       "  color Color { color [1 0 0] } colorIndex [0 0 4 -1] }\n",
       "IndexedFaceSet (unnamed): colorIndex entry 2: 4 is not one of the 1 colours of its Color"},
      {"IndexedFaceSet { coord Coordinate { point [0 0 0] } coordIndex [0 0 0 -1]\n"
       "  texCoord TextureCoordinate { point [0 0] } texCoordIndex [0 2147483647 0 -1] }\n",
       "texCoordIndex entry 1: 2147483647 is not one of the 1 points"},
      {"IndexedTriangleSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } index [0 -1 2] }\n",
       "IndexedTriangleSet (unnamed): index entry 1: -1 is not one of the 3 points"},
      {"IndexedLineSet { coord Coordinate { point [0 0 0, 1 0 0] } coordIndex [0 1 -1 1 2] }\n",
       "IndexedLineSet (unnamed): coordIndex entry 4: 2 is not one of the 2 points"},
      {"DEF Loose NurbsPatch { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] dim 2 2 cpIndex [0 1 2 -3] }\n",
       "NurbsPatch Loose: cpIndex entry 3: -3 is not one of the 4 points of the patch"},
  };
  Scene* before = load("#VRML V2.0 utf8\nDEF Keep Group {}\n");
  for (const auto& c : cases) {
    String error;
    EXPECT_FALSE(loadSceneFile(write("indices.wrl", std::string("#VRML V2.0 utf8\n") + c.body), error)) << c.body;
    EXPECT_NE(std::string(error.text()).find(c.messagePart), std::string::npos) << c.body << " -> " << error.text();
    EXPECT_NE(std::string(error.text()).find("indices.wrl: "), std::string::npos) << error.text();
    EXPECT_EQ(currentScene.get(), before) << c.body;
  }
  // Separators, and lists that index what their nodes hold, load.
  String error;
  EXPECT_TRUE(loadSceneFile(write("indices.wrl", "#VRML V2.0 utf8\n"
                                                 "IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }\n"
                                                 "  coordIndex [0 1 2 -1 2 1 0 -2] }\n"),
                            error))
      << error.text();
}

TEST_F(SceneFiles, OpeningASceneEndsTheColourOwnershipPainting) {
  keepTriangleSelection = ownershipPaletteMode = true;
  String error;
  EXPECT_FALSE(loadSceneFile(write("bad.wrl", "#VRML V2.0 utf8\nGroup {\n"), error));
  EXPECT_TRUE(keepTriangleSelection && ownershipPaletteMode);  // the open scene goes on
  load("#VRML V2.0 utf8\nGroup {}\n");
  EXPECT_FALSE(keepTriangleSelection || ownershipPaletteMode);
}

TEST_F(SceneFiles, DeepNestingFailsInsteadOfOverflowing) {
  // Groups in groups, PROTOs declared in PROTO bodies, and built-in interfaces
  // holding either: every recursion of the reader counts against one limit.
  for (const char* level : {"Group { children [ ", "PROTO a [] { ", "*PROTO P [ field MFNode f [ "}) {
    std::string text = "#VRML V2.0 utf8\n";
    for (int i = 0; i < 5000; ++i) text += level;
    String error;
    EXPECT_FALSE(loadSceneFile(write("deep.wrl", text), error)) << level;
    EXPECT_NE(std::string(error.text()).find("nested too deeply"), std::string::npos)
        << level << error.text();
  }
}

TEST_F(SceneFiles, ACompressedFileThatWouldMakeTooManyNodesStopsAtTheBudget) {
  // A few tens of KB of gzip standing for one and a half million empty Groups.
  std::string text = "#VRML V2.0 utf8\n";
  for (int i = 0; i < 1500000; ++i) text += "Group{} ";
  const String path = write("bomb.wrz", text, true);
  Scene* open = currentScene;
  g_readMemoryBudget = 48u << 20;
  String error;
  const bool loaded = loadSceneFile(path, error);
  g_readMemoryBudget = 0;
  EXPECT_FALSE(loaded);
  EXPECT_NE(std::string(error.text()).find("more memory than a read may take (48 MB; the setting readMemoryMB"), std::string::npos)
      << error.text();
  EXPECT_EQ(currentScene.get(), open);
}

// Thousands of instances of a type whose default is a long list share the default until they
// change it: they cost what as many instances of a short default cost, plus a few times the file.
// Every way of changing a list changes that instance's list alone, and the changes are written
// and read back. Read in a child under a memory budget and a time limit, as a copy of the default
// for each instance would take half a gigabyte.
TEST_F(SceneFiles, InstancesShareALongDefaultUntilTheyChangeIt) {
  constexpr int kNumbers = 16000;
  auto fileOf = [](const std::string& type, int numbers) {
    std::string text = "#VRML V2.0 utf8\nPROTO " + type + " [ exposedField MFFloat f [";
    for (int i = 0; i < numbers; ++i) text += std::to_string(i % 10) + " ";
    text += "] ] { Group {} }\n";
    for (int i = 0; i < 8000; ++i) text += type + "{}\n";
    return text + "DEF Changed " + type + " { f [ 5 ] }\n";
  };
  const std::string longFile = fileOf("Long", kNumbers);
  const String shortPath = write("short.wrl", fileOf("Short", 4));
  const String longPath = write("long.wrl", longFile);
  const String savedPath = write("saved.wrl", "");

  using Change = std::pair<const char*, std::function<void(M_<float>&)>>;
  const std::vector<Change> changes = {
      {"element", [](M_<float>& v) { v[7u] = 42; }},
      {"append", [](M_<float>& v) { v.append(1); }},
      {"grow past capacity", [](M_<float>& v) { v.resize(3 * kNumbers); }},
      {"shrink then grow", [](M_<float>& v) { v.resize(10), v.resize(20); }},
      {"assign",
       [](M_<float>& v) {
         v = M_<float>{1, 2};
       }},
      {"erase", [](M_<float>& v) { v.erase(0); }},
      {"insert", [](M_<float>& v) { v.insert(3, 9); }},
      {"replace range", [](M_<float>& v) { v.replaceRange(2, 100, M_<float>{8}); }},
      {"release", [](M_<float>& v) { v.releaseStorage(); }},
  };

  auto growthOfLoading = [](const String& path, Ptr<Scene>& kept) -> std::int64_t {
    const std::uint64_t before = residentMemoryBytes();
    String error;
    if (!loadSceneFile(path, error)) {
      std::fprintf(stderr, "%s\n", error.text());
      std::exit(2);
    }
    kept = currentScene;
    return std::int64_t(residentMemoryBytes()) - std::int64_t(before);
  };
  auto writeScene = [] {
    String text = "#VRML V2.0 utf8\n";
    currentScene->writeVrml(text, 0);
    return std::string(text.text());
  };
  auto readInChild = [&]() -> int {
    alarm(120);
    g_readMemoryBudget = 256u << 20;
    Ptr<Scene> shortScene, longScene;
    const std::int64_t shortGrowth = growthOfLoading(shortPath, shortScene);
    const std::int64_t longGrowth = growthOfLoading(longPath, longScene);
    std::fprintf(stderr, "short default: %lld bytes, long default: %lld bytes, file %zu bytes\n",
                 (long long)shortGrowth, (long long)longGrowth, longFile.size());
    if (longGrowth > shortGrowth + 4 * std::int64_t(longFile.size())) return 3;

    // The scene's first child is the declaration, the instances follow.
    const M_<Ptr<Node>>& instances = longScene->children.value;
    auto values = [&](int i) -> M_<float>& {
      return fieldOf<float, Multiple>(instances[unsigned(i)], "f").value;
    };
    const int last = instances.count - 1;
    if (values(1).count != kNumbers || values(last).count != 1 || values(last)[0u] != 5) return 4;
    const int type = instances[1u]->typeId();
    M_<float>& declared = fieldOf<float, Multiple>(nodeTypeTable[unsigned(type)], "f").value;
    const M_<float> original = declared;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      M_<float> expected = original;
      changes[i].second(expected);
      M_<float>& changed = values(int(i) + 1);
      changes[i].second(changed);
      if (changed != expected) {
        std::fprintf(stderr, "%s: not the change a copy takes\n", changes[i].first);
        return 5;
      }
    }
    if (declared != original || values(int(changes.size()) + 1) != original || values(last - 1) != original)
      return 6;
    {
      // An instance made after its type's default changed takes the change; those made before
      // keep what they had.
      declared[3u] = 9;
      ProtoInstance later(type);
      if (fieldOf<float, Multiple>(&later, "f").value[3u] != 9 || values(last - 1)[3u] != 3) return 9;
      declared[3u] = 3;
    }

    // The changes are saved; after one save, read-write-read-write gives the same text.
    const std::string first = writeScene();
    std::FILE* saved = std::fopen(savedPath.text(), "wb");
    std::fwrite(first.data(), 1, first.size(), saved);
    std::fclose(saved);
    Ptr<Scene> reread;
    growthOfLoading(savedPath, reread);
    for (std::size_t i = 0; i < changes.size(); ++i)
      if (fieldOf<float, Multiple>(reread->children.value[unsigned(i) + 1], "f").value != values(int(i) + 1))
        return 7;
    if (writeScene() != first) return 8;

    // The scenes give their shared storage back as they go.
    shortScene.release(), longScene.release(), reread.release(), currentScene.release();
    resetReaderState();
    resizeNodeTypeTable(builtInTypeCount);
    return sharedCopyCount() == 0 ? 0 : 10;
  };
  // A fresh process: the memory the loads take does not depend on what earlier tests freed.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(readInChild()), ::testing::ExitedWithCode(0), "");
}

TEST_F(SceneFiles, ParsedTextNeedsNoHeader) {
  Ptr<Scene> scene = parseSceneText("# pasted\nDEF X Group {} Transform {}");
  ASSERT_EQ(scene->children.value.count, 2);
  EXPECT_FLOAT_EQ(scene->version.value, 3.007f);
  M_<Ptr<Node>> nodes;
  parseSceneTextInto("Scene { children [ Group {} ] }", nodes);
  ASSERT_EQ(nodes.count, 1);
  EXPECT_STREQ(typeNameOf(nodes[0]), "Group");
  EXPECT_THROW(parseSceneText("Group {"), SceneLoadError);
}

// A parsed text's scene is the reader's only while it reads: a node read
// afterwards, outside any load, never reaches a scene the caller dropped.
TEST_F(SceneFiles, ReadingAfterAParsedSceneWasDroppedTouchesNothingOfIt) {
  {
    M_<Ptr<Node>> nodes;
    parseSceneTextInto("Scene { version 2.1 children [ Group {} ] }", nodes);
  }
  load("#QLTX V 1.0\nGroup {}\n");
  currentScene = new Scene();
  EXPECT_FALSE(ReadScope::active());
  EXPECT_EQ(reader().sceneBeingRead, nullptr);
  EXPECT_EQ(reader().nodesRead.count, 0);
  // A value typed now is read in today's format, not in that of the file loaded last.
  FD<Ptr<Node>, Single> field;
  String text("SphereBuild {}");
  int pos = 0;
  field.parseValue(text, pos);
  ASSERT_NE(field.value.get(), nullptr);
  EXPECT_TRUE((fieldOf<bool, Single>(field.value.get(), "yCentred").value));
  EXPECT_EQ(reader().nodesRead.count, 0);
}

// An Inline's file is a read of its own: the including file's names stand again after it.
TEST_F(SceneFiles, NamesOfTheIncludingFileStandAfterAnInline) {
  write("inner.wrl", "#VRML V2.0 utf8\nDEF A Group {}\n");
  Scene* scene =
      load("#VRML V2.0 utf8\nDEF A Transform {}\nInline { url \"inner.wrl\" }\nGroup { children USE A }\n");
  ASSERT_NE(scene, nullptr);
  Node* used = child(scene->children.value[2], 0);
  EXPECT_EQ(used, scene->children.value[0].get());
}

TEST_F(SceneFiles, AFirstSceneNodeBecomesTheOpenScene) {
  Scene* scene = load("#VRML V2.0 utf8\nScene { version 2.5 mode 0x420000 children [ Group {} ] }\n");
  EXPECT_FLOAT_EQ(scene->version.value, 3.007f);
  EXPECT_EQ(scene->mode.value, 0);
  EXPECT_EQ(scene->children.value.count, 1);
}

// A scene whose parts lie far apart in its text: shapes with long lists
// (comments and commas between their numbers), a PROTO declared first and used
// last, a material DEF'd in the first shape and USE'd in every other, and
// ROUTEs at the end to nodes read at the start.
std::string spreadOutScene(int shapes, const std::string& middle = "") {
  std::string text =
      "#VRML V2.0 utf8\n"
      "PROTO Lamp [ exposedField SFVec3f where 0 1 0 ] {\n"
      "  Transform { translation IS where children Shape { geometry Sphere {} } }\n"
      "}\n"
      "DEF Clock TimeSensor { loop TRUE cycleInterval 4 }\n"
      "DEF Path PositionInterpolator { key [0 1] keyValue [0 0 0, 0 2 0] }\n";
  for (int s = 0; s < shapes; ++s) {
    if (s == shapes / 2) text += middle;
    text += "DEF Shape" + std::to_string(s) + " Transform { translation " + std::to_string(s) +
            " 0 0 children Shape {\n  appearance Appearance { material ";
    text += s == 0 ? "DEF Paint Material { diffuseColor 1 .5 0 }" : "USE Paint";
    text += " }\n  geometry IndexedFaceSet {\n   coord Coordinate { point [\n";
    for (int i = 0; i < 120; ++i) {
      text += std::to_string(i * 0.25f + s) + " " + std::to_string(-i) + " .5,";
      text += i % 10 == 0 ? " # ten more\n" : "\n";
    }
    text += "] }\n   coordIndex [";
    for (int t = 0; t < 100; ++t) text += " " + std::to_string(t) + " " + std::to_string(t + 1) + " 119 -1";
    text += " ]\n  }\n} }\n";
  }
  text +=
      "DEF L1 Lamp { where 1 2 3 }\n"
      "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
      "ROUTE Path.value_changed TO L1.where\n"
      "ROUTE Path.value_changed TO Shape0.set_translation\n";
  return text;
}

TEST_F(SceneFiles, FilesReadInSmallWindowsGiveTheSameScene) {
  struct Case {
    const char* name;
    std::string text;
    bool gzip;
  };
  const Case cases[] = {
      {"lists, DEF/USE, PROTO and ROUTEs", spreadOutScene(30), false},
      {"the same gzip-compressed", spreadOutScene(30), true},
      {"a string longer than a window",
       spreadOutScene(12, "WorldInfo { info \"" + std::string(5000, 'w') + "\" }\n"), false},
      {"a comment longer than a window", spreadOutScene(12, "#" + std::string(5000, 'c') + "\nGroup {}\n"),
       false},
      {"a comment inside a list element",
       spreadOutScene(12, "PositionInterpolator { keyValue [ 0 0 0, 1 #" + std::string(1100, 'c') +
                              "\n 1 1, 2 2 2 ] }\n"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    String whole;
    load(c.text, c.gzip)->writeVrml(whole, 0);
    resizeNodeTypeTable(builtInTypeCount);
    String windowed;
    {
      SmallTextWindows small;
      load(c.text, c.gzip)->writeVrml(windowed, 0);
    }
    resizeNodeTypeTable(builtInTypeCount);
    EXPECT_GT(whole.length(), 10000);
    EXPECT_STREQ(windowed.text(), whole.text());
  }
}

TEST_F(SceneFiles, AWindowedReadTakesAValueLongerThanAWindowWhole) {
  const std::string text = spreadOutScene(30);
  SmallTextWindows small;
  ASSERT_NE(load(text), nullptr);
  // A value longer than a window has the file read whole.
  const std::string longValue(5000, 'w');
  Scene* scene = load(spreadOutScene(2, "WorldInfo { info \"" + longValue + "\" }\n"));
  ASSERT_NE(scene, nullptr);
  String written;
  scene->writeVrml(written, 0);
  EXPECT_NE(std::string(written.text()).find(longValue), std::string::npos);
}

TEST_F(SceneFiles, FaultsFoundInAWindowAreReportedAsInTheWholeFile) {
  const char* faults[] = {
      "Group { children [ Frobnicate {} ] }\n",
      "Transform { translation 1 2 3 scaleX 2 }\n",
      "Group {\n children [ Box {} \n",
  };
  Scene* before = load("#VRML V2.0 utf8\nDEF Keep Group {}\n");
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    const String path = write("bad.wrl", spreadOutScene(20) + fault);
    String wholeError;
    EXPECT_FALSE(loadSceneFile(path, wholeError));
    String windowedError;
    {
      SmallTextWindows small;
      EXPECT_FALSE(loadSceneFile(path, windowedError));
    }
    EXPECT_NE(std::string(wholeError.text()).find(", line "), std::string::npos) << wholeError.text();
    EXPECT_STREQ(windowedError.text(), wholeError.text());
    EXPECT_EQ(currentScene.get(), before);
  }
}

TEST_F(SceneFiles, ADamagedGzipStreamFailsTheLoadInAnyWindow) {
  Scene* before = load("#VRML V2.0 utf8\nDEF Keep Group {}\n");
  const String path = write("cut.wrz", spreadOutScene(30), true);
  std::FILE* file = std::fopen(path.text(), "rb");
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  std::fclose(file);
  ASSERT_EQ(truncate(path.text(), size / 2), 0);
  for (bool small : {false, true}) {
    SmallTextWindows sizes = small ? SmallTextWindows() : SmallTextWindows(8u << 20, 1u << 20, 4096);
    String error;
    EXPECT_FALSE(loadSceneFile(path, error));
    EXPECT_NE(std::string(error.text()).find("is damaged"), std::string::npos) << error.text();
    EXPECT_EQ(currentScene.get(), before);
  }
}

TEST_F(SceneFiles, TheNodesOfAClosedSceneAreFreed) {
  load("#VRML V2.0 utf8\nDEF A Transform { children DEF B Group {} }\nUSE A\n");
  Ptr<Node> kept = currentScene->children.value[0];
  currentScene = new Scene();
  resetReaderState();
  EXPECT_EQ(kept->refCount, 1);
}

}  // namespace
