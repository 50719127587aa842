// Importing a second file: unique names beside numbered ones, placement at the selected row,
// animations bound to the scene's parts, pivot points and their distances, the autoIn rebuild,
// and bad files that change nothing.

#include "sceneio/import_scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "app/node_classes.h"
#include "core/global_lists.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "sceneio/load_scene.h"
#include "sceneio/merge_builds.h"
#include "sceneio/read_node.h"

namespace {

class SceneImport : public ::testing::Test {
 protected:
  SceneImport() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    previousSink = setMessageSink(&messages);
    previousScene = currentScene;
    currentScene = new Scene();
  }
  ~SceneImport() override {
    for (const std::string& path : files) std::remove(path.c_str());
    sceneTreeRows.releaseStorage();  // rows hold their nodes until released
    resetReaderState();              // the DEF table lets go of the scene's nodes
    currentScene = previousScene;
    setMessageSink(previousSink);
  }

  String file(const char* text) {
    std::string path =
        "/tmp/quiltex_import_" + std::to_string(getpid()) + "_" + std::to_string(files.size()) + ".wrl";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fputs(text, out);
    std::fclose(out);
    files.push_back(path);
    return String(path.c_str());
  }

  Group& topGroup(const char* name) {
    Ptr<Group> group = new Group();
    group->name = name;
    currentScene->children.value.append(group.get());
    return *group;
  }

  // One row for the scene and one for each top-level node; row selected.
  void listTopLevel(int selected) {
    sceneTreeRows.resize(0);
    SceneTreeListItem root;
    root.node = currentScene.get();
    sceneTreeRows.append(root);
    for (int i = 0; i < currentScene->children.value.count; ++i) {
      SceneTreeListItem row;
      row.node = currentScene->children.value.data[i];
      row.depth = 1;
      sceneTreeRows.append(row);
    }
    currentScene->selLine.value = selected;
  }

  std::vector<std::string> topNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < currentScene->children.value.count; ++i)
      names.emplace_back(currentScene->children.value.data[i]->name.text());
    return names;
  }

  Quiltex& modelWithArm(Vec3<float> pivot) {
    Ptr<Quiltex> model = new Quiltex();
    Ptr<Part> arm = new Part();
    arm->name = "arm";
    arm->pivotPoint.value = pivot;
    model->skeleton.value.append(arm.get());
    model->rebuildParts();
    currentScene->children.value.append(model.get());
    return *model;
  }

  Art& armOf(Quiltex& model) { return *model.flatParts.data[0]; }

  static int fieldIndexNamed(Node& node, const char* name) {
    for (int i = 0; i < node.fieldCount(); ++i)
      if (node.propertiesAt(i).name == name) return i;
    return -1;
  }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  Ptr<Scene> previousScene;
  std::vector<std::string> files;
};

TEST_F(SceneImport, ImportedNamesAreMadeUniqueBesideNumberedOnes) {
  topGroup("leg");
  topGroup("leg2");
  listTopLevel(0);
  ASSERT_TRUE(importSceneFile(file("DEF leg Group { children DEF arm Group {} } DEF foot Group {}"),
                              currentScene->children.value, nullptr, mergeAllNodes));
  EXPECT_EQ(topNames(), (std::vector<std::string>{"leg", "leg2", "leg3", "foot"}));
  EXPECT_TRUE(messages.requests().empty());
}

// A replacing import takes the place of every sibling selected with the row (never past the list's
// end); each import leaves a single selection.
TEST_F(SceneImport, PlacementsPutTheNodesBesideOrInsteadOfTheSelectedNodes) {
  const struct {
    int placement;
    int selected;
    std::vector<std::string> names;
  } cases[] = {{placeBefore, 1, {"a", "new", "b", "c", "d"}},
               {placeInstead, 1, {"a", "new", "c", "d"}},
               {placeAfter, 1, {"a", "b", "new", "c", "d"}},
               {placeBefore, 2, {"a", "new", "b", "c", "d"}},
               {placeAfter, 2, {"a", "b", "new", "c", "d"}},
               {placeInstead, 2, {"a", "new", "d"}},
               {placeInstead, 9, {"a", "new"}}};
  for (const auto& c : cases) {
    currentScene->children.value.resize(0);
    for (const char* name : {"a", "b", "c", "d"}) topGroup(name);
    listTopLevel(2);
    multiSelectCount = c.selected;
    multiSelectRows = c.selected;
    ASSERT_TRUE(importSceneFileAtSelection(file("DEF new Group {}"), c.placement, nullptr, mergeAllNodes));
    EXPECT_EQ(topNames(), c.names) << c.placement << " with " << c.selected << " selected";
    EXPECT_EQ(multiSelectCount, 1);
    EXPECT_EQ(multiSelectRows, 1);
  }
}

TEST_F(SceneImport, AnimationsBindToTheScenesPartsOfTheSameName) {
  Quiltex& model = modelWithArm({0, 0, 0});
  Group& animations = topGroup("animations");
  listTopLevel(0);
  ASSERT_TRUE(importSceneFile(file("DEF arm Part {} DEF walk Anim { children [ USE arm ] }"),
                              animations.children.value, nullptr, mergeAnimations));
  ASSERT_EQ(animations.children.value.count, 1);
  auto* walk = dynamic_cast<Anim*>(animations.children.value.data[0].get());
  ASSERT_NE(walk, nullptr);
  ASSERT_EQ(walk->children.value.count, 1);
  EXPECT_EQ(walk->children.value.data[0].get(), &armOf(model));
  EXPECT_EQ(currentScene->children.value.count, 2) << "the file's arm is not added";
}

TEST_F(SceneImport, PivotPointsAndTheirDistancesComeFromTheFilesPartsOfTheSameName) {
  const struct {
    int mode;
    Vec3<float> filePivot;
    Vec3<float> expected;
  } cases[] = {{mergePivotPoints, {0, 2, 0}, {0, 2, 0}},
               {mergePivotDistances, {0, 2, 0}, {2, 0, 0}},
               {mergePivotDistances, {0, 0.00005f, 0}, {1, 0, 0}}};
  for (const auto& c : cases) {
    currentScene->children.value.resize(0);
    Quiltex& model = modelWithArm({1, 0, 0});
    listTopLevel(1);
    char text[200];
    std::snprintf(text, sizeof text, "Quiltex { skeleton [ DEF arm Part { pivotPoint %g %g %g } ] }",
                  double(c.filePivot.x), double(c.filePivot.y), double(c.filePivot.z));
    ASSERT_TRUE(importSceneFile(file(text), currentScene->children.value, nullptr, c.mode));
    const Vec3<float> pivot = armOf(model).pivotPoint.value;
    EXPECT_NEAR(pivot.x, c.expected.x, 1e-5) << c.mode;
    EXPECT_NEAR(pivot.y, c.expected.y, 1e-5) << c.mode;
    EXPECT_EQ(currentScene->children.value.count, 1) << "nothing is added";
  }
}

// The scene's knee hangs below its hip, the file's sticks out sideways: the file's hip is turned so
// that its knee hangs down too, and the scene's part rotations start from zero.
TEST_F(SceneImport, AlignedAnimationsTurnTheFilesSkeletonToTheScenes) {
  Quiltex& model = modelWithArm({0, 0, 0});
  Art& hip = armOf(model);
  hip.name = "hip";
  hip.rotation.value = {1, 0, 0, 0.5f};
  Ptr<Part> knee = new Part();
  knee->name = "knee";
  knee->pivotPoint.value = {0, -1, 0};
  hip.part.value.append(knee.get());
  model.rebuildParts();
  ASSERT_EQ(knee->parentPart, &hip);
  Group& animations = topGroup("animations");
  listTopLevel(0);

  ASSERT_TRUE(importSceneFile(
      file("Quiltex { skeleton [ DEF hip Part { part [ DEF knee Part { pivotPoint 1 0 0 } ] } ] }"
           " DEF walk Anim { children [ USE hip ] }"),
      animations.children.value, nullptr, mergeAlignedAnimations));

  EXPECT_EQ(hip.rotation.value.angle, 0);
  ASSERT_EQ(animations.children.value.count, 1);
  auto* walk = dynamic_cast<Anim*>(animations.children.value.data[0].get());
  ASSERT_TRUE(walk && walk->children.value.count == 1);
  auto* fileHip = dynamic_cast<Art*>(walk->children.value.data[0].get());
  ASSERT_TRUE(fileHip && fileHip->part.value.count == 1);
  // The turn that points the file's knee bone down as the scene's is baked into the file's parts.
  EXPECT_EQ(fileHip->rotation.value.angle, 0);
  const Vec3<float> bone = static_cast<Art&>(*fileHip->part.value.data[0]).pivotPoint.value;
  EXPECT_NEAR(bone.x, 0, 1e-5);
  EXPECT_NEAR(bone.y, -1, 1e-5);
  EXPECT_EQ(currentScene->children.value.count, 2) << "only the animation is added";
}

// The file's builds go to the scene's model grouped on the file's first part; the parts they act on
// bind to the model's parts of the same name (a new part where the model has none), and a build
// whose name the scene has is numbered.
TEST_F(SceneImport, BuildsMergeIntoTheTargetModelBoundToItsParts) {
  Quiltex& model = modelWithArm({0, 0, 0});
  armOf(model).name = "body";
  topGroup("ball");
  listTopLevel(1);
  ASSERT_TRUE(importSceneFile(file("Quiltex { skeleton [ DEF body Part {} DEF arm Part {} ]"
                                   " build [ DEF ball SphereBuild { part USE arm } ] }"),
                              model.build.value, &model, mergeBuilds));
  EXPECT_TRUE(messages.requests().empty());
  ASSERT_EQ(model.build.value.count, 1);
  Node* group = model.build.value.data[0].get();
  ASSERT_EQ(group->typeId(), int(NodeTypeId::GroupBuild));
  ASSERT_EQ(model.skeleton.value.count, 2);
  EXPECT_EQ(std::string(model.skeleton.value.data[1]->name.text()), "arm");
  auto& groupPart = dynamic_cast<FD<Ptr<Node>, Single>&>(*group->field(fieldIndexNamed(*group, "part")));
  EXPECT_EQ(groupPart.value.get(), &armOf(model));
  auto& nested = dynamic_cast<FD<Ptr<Node>, Multiple>&>(*group->field(fieldIndexNamed(*group, "build")));
  ASSERT_EQ(nested.value.count, 1);
  Node* sphere = nested.value.data[0].get();
  EXPECT_EQ(std::string(sphere->name.text()), "ball2");
  auto& spherePart = dynamic_cast<FD<Ptr<Node>, Single>&>(*sphere->field(fieldIndexNamed(*sphere, "part")));
  EXPECT_EQ(spherePart.value.get(), model.skeleton.value.data[1].get());

  const size_t before = messages.requests().size();
  EXPECT_FALSE(importSceneFile(file("Group {}"), model.build.value, &model, mergeBuilds));
  EXPECT_FALSE(importSceneFile(file("Quiltex {}"), model.build.value, nullptr, mergeBuilds));
  EXPECT_EQ(messages.requests().size(), before + 2) << "no model in the file, no model to merge into";
  EXPECT_EQ(model.build.value.count, 1);
}

// The merged patches belong to the target model, numbered after its own, and their points join its
// shared control points; releasing the file leaves them alone.
TEST_F(SceneImport, MergedPatchesJoinTheTargetModel) {
  Ptr<Node> own = parseSceneText("NurbsPatch { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] weight [1 1 1 1] dim 2 2 }")
                      ->children.value.data[0];
  Quiltex& model = modelWithArm({0, 0, 0});
  model.build.value.append(own);
  model.rebuildBuildLists();
  model.gatherControlPoints();
  listTopLevel(1);
  ASSERT_TRUE(importSceneFile(file("Quiltex { skeleton [ Part {} ] build [ DEF skin NurbsPatch"
                                   " { point [0 0 1, 1 0 1, 0 1 1, 1 1 1] weight [1 1 1 1] dim 2 2 } ] }"),
                              model.build.value, &model, mergeBuilds));
  ASSERT_EQ(model.build.value.count, 2);
  auto* merged = dynamic_cast<NurbsPatch*>(model.build.value.data[1].get());
  ASSERT_NE(merged, nullptr);
  ASSERT_EQ(model.patches.count, 2);
  EXPECT_EQ(model.patches.data[1], merged);
  EXPECT_EQ(merged->model, &model);
  EXPECT_EQ(merged->firstPointIndex, 4);
  ASSERT_EQ(model.cp.value.count, 8);
  EXPECT_EQ(merged->cpIndex.value, (M_<int>{4, 5, 6, 7}));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(model.cp.value.data[i].z, i < 4 ? 0 : 1) << i;
}

// The file part's owned control points join the target part's groups of the same weights: a weight
// the target lacks becomes an empty group before the first larger one, and what the file part keeps
// past its groups goes to the target part's last group.
TEST_F(SceneImport, MergedOwnershipJoinsTheGroupsOfTheSameWeight) {
  Quiltex& model = modelWithArm({0, 0, 0});
  armOf(model).coordGroup.value = M_<int>{0, 0};
  armOf(model).weight.value = M_<float>{0.25f, 1.0f};
  listTopLevel(1);
  ASSERT_TRUE(importSceneFile(file("Quiltex { skeleton [ DEF arm Part { coordGroup [2] weight [.5] } ]"
                                   " build [ NurbsPatch { point [0 0 0, 1 0 0, 0 1 0, 1 1 0]"
                                   " weight [1 1 1 1] dim 2 2 } ] allot [0 1 0 3] }"),
                              model.build.value, &model, mergeBuilds));
  const Art& arm = armOf(model);
  EXPECT_EQ(arm.weight.value, (M_<float>{0.25f, 0.5f, 1.0f}));
  EXPECT_EQ(arm.coordGroup.value, (M_<int>{0, 2, 0}));
  ASSERT_EQ(arm.allottedPoints.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(arm.allottedPoints.data[i].node, model.patches.data[0]) << i;
    EXPECT_EQ(arm.allottedPoints.data[i].index, i);
  }
}

// The file part's vertices follow the target part's; a triangle reaching a file part the model has
// no namesake of is dropped rather than left pointing into the released file.
TEST(BuildMerge, TrianglesAreRenumberedOrDropped) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  auto modelOf = [](std::initializer_list<const char*> names) {
    Ptr<Quiltex> model = new Quiltex();
    for (const char* name : names) {
      Ptr<Part> part = new Part();
      part->name = name;
      model->skeleton.value.append(part.get());
    }
    model->rebuildParts();
    return model;
  };
  Ptr<Quiltex> target = modelOf({"a"});
  Ptr<Quiltex> file = modelOf({"a", "b"});
  Art& to = *target->flatParts.data[0];
  Art& fromA = *file->flatParts.data[0];
  Art& fromB = *file->flatParts.data[1];
  to.coord.value.resize(2);
  fromA.coord.value.resize(1);
  fromB.coord.value.resize(1);
  S_Triangle own{{{&fromA, 0, -1}, {&fromA, 0, -1}, {&fromA, 0, -1}}};
  S_Triangle bridging{{{&fromA, 0, -1}, {&fromB, 0, -1}, {&fromA, 0, -1}}};
  fromA.triangles.append(own);
  fromA.triangles.append(bridging);

  mergePartGeometry(*target, *file);

  EXPECT_EQ(to.coord.value.count, 3);
  ASSERT_EQ(to.triangles.count, 1);
  for (const S_Corner& corner : to.triangles.data[0].corners) {
    EXPECT_EQ(corner.owner, &to);
    EXPECT_EQ(corner.vertex, 2);
    EXPECT_EQ(corner.effectIndex, -1);
  }
}

// The file's script functions join the program's list only when the import moved them into the
// scene: not for a pivot-point import, nor from a file that failed half way.
TEST_F(SceneImport, FileFunctionsJoinTheScriptListOnlyWhenMerged) {
  Quiltex& model = modelWithArm({0, 0, 0});
  listTopLevel(1);
  const char* functionText = "void wave() { }\n";
  const struct {
    std::string text;
    int mode;
    bool imported;
    int functions;
  } cases[] = {
      {std::string("Quiltex { skeleton [ DEF arm Part {} ] }\n") + functionText, mergePivotPoints, true, 0},
      {std::string(functionText) + "Group { children [", mergeAllNodes, false, 0},
      {std::string(functionText), mergeAllNodes, true, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(importSceneFile(file(c.text.c_str()), currentScene->children.value, nullptr, c.mode),
              c.imported);
    EXPECT_EQ(scriptFunctions.count, c.functions) << c.text;
  }
  resizeScriptFunctionList(0);
  (void)model;
}

TEST_F(SceneImport, ASelectedAutoInModelEndsTheImportWithInFalse) {
  Quiltex& model = modelWithArm({0, 0, 0});
  model.autoIn.value = true;
  model.in.value = true;
  listTopLevel(1);
  ASSERT_TRUE(importSceneFile(file("Group {}"), currentScene->children.value, nullptr, mergeAllNodes));
  EXPECT_FALSE(model.in.value);
}

TEST_F(SceneImport, BadFilesChangeNothingAndSayWhy) {
  topGroup("kept");
  listTopLevel(0);
  const String paths[] = {String("/tmp/quiltex_import_no_such_file.wrl"), file(""),
                          file("Group { children ["), file("Group {}")};
  const int modes[] = {mergeAllNodes, mergeAllNodes, mergeAllNodes, mergeBuilds};
  for (int i = 0; i < 4; ++i) {
    const size_t before = messages.requests().size();
    EXPECT_FALSE(importSceneFile(paths[i], currentScene->children.value, nullptr, modes[i])) << i;
    EXPECT_EQ(topNames(), (std::vector<std::string>{"kept"})) << i;
    ASSERT_EQ(messages.requests().size(), before + 1) << i;
    EXPECT_NE(messages.requests().back().text.find(paths[i].text()), std::string::npos) << i;
  }
}

}  // namespace

namespace {

// An imported tree hands its Anims over, each leaving a NullNode in its place, inside groups and PROTO
// bodies too.
TEST_F(SceneImport, AnimsLeaveAnImportedTreeAndNullNodesTakeTheirPlaces) {
  Ptr<Scene> file = parseSceneText(String(
      "DEF G Group { children [ DEF a1 Anim { } DEF T Transform { children [ DEF a2 Anim { } ] } ] }\n"
      "PROTO P [] { Group { children [ DEF a3 Anim { } ] } }\n"
      "DEF a4 Anim { }\n"));
  M_<Ptr<Node>> anims;
  extractAnimNodes(file->children.value, anims);
  std::string names;
  for (const Ptr<Node>& anim : anims) names += std::string(anim->name.text()) + " ";
  EXPECT_EQ(names, "a1 a2 a3 a4 ");
  auto& group = static_cast<Group&>(*file->children.value[0u]);
  ASSERT_TRUE(group.children.value[0u]);
  EXPECT_EQ(group.children.value[0u]->typeId(), int(NodeTypeId::NullNode));
  EXPECT_EQ(group.children.value[0u]->name.length(), 0);
  EXPECT_EQ(group.children.value[1u]->name, "T");
  EXPECT_EQ(file->children.value[file->children.value.count - 1]->typeId(), int(NodeTypeId::NullNode));
  file = nullptr;
  forgetSceneProtoTypes();
}

}  // namespace
