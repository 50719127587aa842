// Models saved and loaded again: the stored mesh, its split copies and patch owners, allot, the
// cage and the links come back as they were; old files load; hostile ones fail cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "core/debug_log.h"
#include "core/global_lists.h"
#include "edits/mesh_edits.h"
#include "model/color_effect.h"
#include "model/load_fixups.h"
#include "model/texture_effect.h"
#include "nodes/grouping.h"
#include "tests/model/patch_model.h"
#include "tests/sceneio/scene_files.h"

namespace {

class ModelFiles : public SceneFiles {
 protected:
  bool loadText(const std::string& text, String& error) {
    return loadSceneFile(write("model.qltx", text), error);
  }

  void loadModel(const std::string& text) {
    String error;
    ASSERT_TRUE(loadText(text, error)) << error.text();
  }

  // The open scene as the save writes it.
  static std::string saved() {
    currentScene->version.value = 3.007f;
    String text = "#VRML V2.0 utf8\n";
    currentScene->writeVrml(text, 0);
    return text.text();
  }

  // Saves, loads and saves again: the two texts must agree. Answers the text.
  std::string saveLoadSave() {
    const std::string first = saved();
    loadModel(first);
    const std::string second = saved();
    EXPECT_EQ(first, second);
    return second;
  }

  static Quiltex* firstModel() {
    for (Node* node : currentScene->children.value)
      if (Quiltex* model = asModel(node)) return model;
    return nullptr;
  }
};

// The colour of a corner, from the effect the model's parts are coloured by.
std::string cornerValue(Art& part, const S_Corner& corner) {
  std::ostringstream out;
  if (auto* colours = dynamic_cast<ColorEffect*>(part.effectiveEffect)) {
    const Color3f c = colours->color.value[unsigned(corner.effectIndex)];
    out << c.r << ',' << c.g << ',' << c.b;
  } else if (auto* texture = dynamic_cast<TextureEffect*>(part.effectiveEffect)) {
    const Vec2<float> t = texture->texCoord.value[unsigned(corner.effectIndex)];
    out << t.x << ',' << t.y;
  }
  return out.str();
}

// Every part's type, coordinates and triangles (corner owner, vertex, value), in flat order.
std::string meshOf(Quiltex& model) {
  std::ostringstream out;
  for (Art* part : model.flatParts) {
    out << part->name.text() << (part->typeId() == int(NodeTypeId::ImmediatePart) ? " immediate" : " part")
        << " coords";
    for (const Vec3<float>& p : part->coord.value) out << ' ' << p.x << ',' << p.y << ',' << p.z;
    out << " triangles";
    for (const S_Triangle& triangle : part->triangles) {
      out << " (";
      for (const S_Corner& corner : triangle.corners)
        out << ' ' << corner.owner->name.text() << ':' << corner.vertex << '=' << cornerValue(*part, corner);
      out << ')';
    }
    out << " patch vertices " << part->vertexPatches.count << '\n';
  }
  return out.str();
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Two ImmediateParts: A's vertex 1 carries two colours (its split copy is combined vertex 4), and a
// triangle held by B uses vertices of A, so it goes to A.
const char* const kColouredParts =
    "#VRML V2.0 utf8\n"
    "DEF Figure Quiltex {\n"
    "coordIndex [0 1 2 0 2 3 4 2 3 5 6 7 3 2 6]\n"
    "version 3.007\n"
    "effect ColorEffect {}\n"
    "skeleton [\n"
    "DEF A ImmediatePart { rc [ 1] color [ 1 0 0 0 1 0 0 0 1 1 1 0 .5 .5 .5] coord [0 0 0, 1 0 0, 1 1 0, 0 1 "
    "0] }\n"
    "DEF B ImmediatePart { color [ 0 1 1 1 0 1 .25 .25 .25] coord [2 0 0, 3 0 0, 2 1 0] }\n"
    "]\n"
    "}\n";

// ---------------------------------------------------------------------------
// Round trips

TEST_F(ModelFiles, ColouredImmediatePartsComeBackWithTheirSplitCopies) {
  loadModel(kColouredParts);
  Quiltex& model = *firstModel();
  ASSERT_EQ(model.flatParts.count, 2);
  Art& a = *model.flatParts[0u];
  Art& b = *model.flatParts[1u];
  // The corner on the copy names vertex 1 but keeps the copy's colour; the copy's coordinate is gone.
  ASSERT_EQ(a.triangles.count, 4);
  EXPECT_EQ(a.vertexCount(), 4);
  const S_Corner& onCopy = a.triangles[2u].corners[0];
  EXPECT_EQ(onCopy.owner, &a);
  EXPECT_EQ(onCopy.vertex, 1);
  EXPECT_EQ(cornerValue(a, onCopy), "0.5,0.5,0.5");
  EXPECT_EQ(cornerValue(a, a.triangles[0u].corners[1]), "0,1,0");
  // The triangle held by B in the file has a corner in A, which comes first: A holds it and is a
  // user of B.
  EXPECT_EQ(a.triangles[3u].corners[2].owner, &b);
  EXPECT_EQ(b.triangles.count, 1);
  ASSERT_EQ(b.userParts.count, 2);

  const std::string mesh = meshOf(model);
  model.update();  // a later update leaves the decoded mesh as it is
  EXPECT_EQ(meshOf(model), mesh);
  const std::string text = saveLoadSave();
  EXPECT_EQ(meshOf(*firstModel()), mesh);
  EXPECT_TRUE(contains(text, "\ncoordIndex [0 1 2 0 2 3 4 2 3 3 2 6 5 6 7]\n")) << text;
  EXPECT_TRUE(
      contains(text, "DEF A ImmediatePart{\nrc [ 1]\n\ncolor [ 1 0 0 0 1 0 0 0 1 1 1 0 .5 .5 .5]\n\ncoord "))
      << text;
  EXPECT_TRUE(contains(text, "DEF B ImmediatePart{\ncolor [ 0 1 1 1 0 1 .25 .25 .25]\n\ncoord ")) << text;
  EXPECT_TRUE(contains(text, "\nversion 3.007")) << text;
}

TEST_F(ModelFiles, TexturedImmediatePartsComeBackWithTheirSplitCopies) {
  loadModel(
      "#VRML V2.0 utf8\n"
      "Quiltex {\n"
      "coordIndex [0 1 2 3 2 1]\n"
      "version 3.007\n"
      "effect TextureEffect {}\n"
      "skeleton DEF T ImmediatePart { rc [ 2] texCoord [ 0 0 1 0 .5 1 .25 .75] coord [0 0 0, 1 0 0, 0 1 0] "
      "}\n"
      "}\n");
  Quiltex& model = *firstModel();
  Art& t = *model.flatParts[0u];
  ASSERT_EQ(t.triangles.count, 2);
  EXPECT_EQ(t.triangles[1u].corners[0].vertex, 2);
  EXPECT_EQ(cornerValue(t, t.triangles[1u].corners[0]), "0.25,0.75");
  EXPECT_EQ(cornerValue(t, t.triangles[0u].corners[2]), "0.5,1");
  const std::string mesh = meshOf(model);
  const std::string text = saveLoadSave();
  EXPECT_EQ(meshOf(*firstModel()), mesh);
  EXPECT_TRUE(contains(text, "\ncoordIndex [0 1 2 3 2 1]\n")) << text;
  EXPECT_TRUE(contains(text, "ImmediatePart{\nrc [ 2]\n\ntexCoord [ 0 0 1 0 .5 1 .25 .75]\n")) << text;
}

// Outside a model an ImmediatePart still keeps its split copies, colours and texture coordinates.
TEST_F(ModelFiles, AnImmediatePartOutsideAModelKeepsItsSplitCopiesColoursAndTextureCoordinates) {
  loadModel(
      "#VRML V2.0 utf8\n"
      "Group { children DEF P ImmediatePart { rc [ 1] color [ 1 0 0 0 1 0 0 0 1 1 1 0] "
      "texCoord [ 0 0 1 0 .5 1 .25 .75] coord [0 0 0, 1 0 0, 0 1 0] } }\n");
  auto* group = dynamic_cast<Group*>(currentScene->children.value[0u].get());
  ASSERT_NE(group, nullptr);
  Art* part = asPart(group->children.value[0u].get());
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->model, nullptr);
  const std::string text = saveLoadSave();
  EXPECT_TRUE(
      contains(text,
               "DEF P ImmediatePart{\nrc [ 1]\n\ncolor [ 1 0 0 0 1 0 0 0 1 1 1 0]\ntexCoord [ 0 0 1 0 .5 1 "
               ".25 .75]\n"))
      << text;
}

// An effect index already bound to a vertex of another part gives the second vertex the value of
// its own instead of moving the corner onto the first vertex.
TEST_F(ModelFiles, AnEntrySharedByTwoVerticesKeepsBothVertices) {
  loadModel(kColouredParts);
  Quiltex& model = *firstModel();
  Art& a = *model.flatParts[0u];
  Art& b = *model.flatParts[1u];
  // B's vertex 0 takes the colour index of A's vertex 0.
  b.triangles[0u].corners[0].effectIndex = a.triangles[0u].corners[0].effectIndex;
  const std::string mesh = meshOf(model);
  const std::string text = saveLoadSave();
  EXPECT_EQ(meshOf(*firstModel()), mesh);
  EXPECT_TRUE(contains(text, "5 6 7]")) << text;  // B's corner stays on B's vertex 0
  EXPECT_TRUE(contains(text, "DEF B ImmediatePart{\ncolor [ 1 0 0 1 0 1 .25 .25 .25]")) << text;
}

TEST_F(ModelFiles, AModelWithoutAColourEffectKeepsItsImmediateTriangles) {
  loadModel(
      "#VRML V2.0 utf8\nQuiltex { coordIndex [0 1 2] version 3.007 skeleton ImmediatePart { coord [0 0 0, 1 "
      "0 0, "
      "0 1 0] } }\n");
  EXPECT_EQ(firstModel()->flatParts[0u]->triangles.count, 1);
  const std::string text = saveLoadSave();
  EXPECT_TRUE(contains(text, "\ncoordIndex [0 1 2]\n")) << text;
  EXPECT_EQ(firstModel()->flatParts[0u]->triangles.count, 1);
}

// A current model keeps its meshes, so a Part may hold vertices of its own after those its patches
// make (here none): they stay through the rebuild that follows the load, and so does the triangle
// that uses them.
TEST_F(ModelFiles, APartsOwnVerticesInAMeshKeepingModelStayWithItsTriangles) {
  const int logStart = debugLogLines().count;
  loadModel(
      "#QLTX V 3.007\nQuiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {} skeleton DEF P Part {\n"
      "color [ 1 0 0 0 1 0 0 0 1] coord [0 0 0, 1 0 0, 0 1 0] } }\n");
  Quiltex& model = *firstModel();
  ASSERT_TRUE(model.bnspe.value);
  ASSERT_EQ(model.flatParts.count, 1);
  EXPECT_EQ(meshOf(model), "P part coords 0,0,0 1,0,0 0,1,0 triangles ( P:0=1,0,0 P:1=0,1,0 P:2=0,0,1) patch vertices 0\n");
  for (int i = logStart; i < debugLogLines().count; ++i)
    EXPECT_EQ(std::string(debugLogLines()[i].text()).find("outside"), std::string::npos) << debugLogLines()[i].text();
  const std::string text = saveLoadSave();
  EXPECT_TRUE(contains(text, "\ncoordIndex [0 1 2]\n")) << text;
  EXPECT_EQ(firstModel()->flatParts[0u]->triangles.count, 1);
}

TEST_F(ModelFiles, ABadEffectIndexFailsTheSaveAndWritesNothing) {
  loadModel(kColouredParts);
  Quiltex& model = *firstModel();
  model.flatParts[0u]->triangles[0u].corners[0].effectIndex = 99;
  String text;
  EXPECT_THROW(currentScene->writeVrml(text, 0), ModelError);
}

// A bnspe model: two patches tessellated by Stems into two parts, points allotted to a part, a cage
// face and a link; all of it saved, loaded and saved again.
class PatchModelFiles : public ModelFiles, public PatchModel {};

TEST_F(PatchModelFiles, ABnspeModelComesBackWithItsOwnersAllotCageAndLinks) {
  NurbsPatch& a = addPatch("a", 3, 3, [](int c, int r) { return float(c * r) / 4; });
  NurbsPatch& b = addPatch("b", 3, 3);
  Part& top = addTop("Body", 0);
  Part& arm = addChild(top, "Arm", 0);
  addStem(a, top, 2, 2);
  addStem(b, arm, 2, 2);
  prepare();
  model->name = "Figure";
  model->runBuildCycle();
  model->bnspe.set(true);
  ASSERT_GT(top.triangles.count, 0);
  ASSERT_GT(top.vertexPatches.count, 0);
  arm.allottedPoints.append(ControlPoint{&b, 4});
  arm.allottedPoints.append(ControlPoint{&b, 5});
  arm.allottedPoints.append(ControlPoint{&a, 0});
  a.inCage = true;
  model->rebuildCageVertexTable();
  ASSERT_GT(model->cageTable.count, 0);
  model->links.append(Link{&b, 4, 0, 1, .5f});
  currentScene->children.value.append(model.get());
  const std::string mesh = meshOf(*model);

  const std::string first = saved();
  EXPECT_TRUE(contains(first, "\npatchOwner [9 0 9 1]\n")) << first;  // nine vertices of a, nine of b
  EXPECT_TRUE(contains(first, "\nlink[13 0 1 .5]")) << first;         // b's first point is 9
  EXPECT_TRUE(contains(first, "\nallot [1 2 13 2 0 1]")) << first;
  EXPECT_TRUE(contains(first, "\nstitchIndex [")) << first;
  loadModel(first);
  Quiltex& loaded = *firstModel();
  EXPECT_EQ(meshOf(loaded), mesh);
  for (int p = 0; p < 2; ++p)
    for (NurbsPatch* owner : loaded.flatParts[unsigned(p)]->vertexPatches)
      EXPECT_EQ(owner, loaded.patches[unsigned(p)]);
  ASSERT_EQ(loaded.links.count, 1);
  EXPECT_EQ(loaded.links[0u].point, 4);
  EXPECT_EQ(loaded.links[0u].patch, loaded.patches[1u]);
  ASSERT_EQ(loaded.flatParts[1u]->allottedPoints.count, 3);
  EXPECT_EQ(loaded.flatParts[1u]->allottedPoints[2u].node, loaded.patches[0u]);
  EXPECT_GT(loaded.cageTable.count, 0);
  EXPECT_TRUE(loaded.patches[0u]->inCage);  // its cage face names it: it regenerates as a cage patch
  EXPECT_FALSE(loaded.patches[1u]->inCage);
  EXPECT_FLOAT_EQ(loaded.version.value, 3.007f);
  saveLoadSave();
}

// Two patched parts whose first vertex carries two colours, as the mesh an extrusion leaves: each
// part's copy is written after its own coordinates ("rc"), the second part's numbers start after the
// first part's vertices and copies, and the loaded model has the same points and triangles.
TEST_F(PatchModelFiles, SplitCopiesOfPatchedPartsAreNumberedAfterEachPartsCoordinates) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3, [](int c, int r) { return float(c + r) / 4; });
  Part& top = addTop("Body", 0);
  Part& arm = addChild(top, "Arm", 0);
  addStem(a, top, 2, 2);
  addStem(b, arm, 2, 2);
  Ptr<ColorEffect> colours = new ColorEffect();
  model->effect.set(colours.get());
  prepare();
  model->name = "Figure";
  model->runBuildCycle();
  model->bnspe.set(true);
  currentScene->children.value.append(model.get());
  // A new colour on one corner of each part's first triangle: the vertex takes it, and the vertex's
  // other corners go to a copy.
  M_<Color3f>& entries = colours->color.value;
  for (Part* part : {&top, &arm}) {
    ASSERT_GT(part->triangles.count, 1);
    entries.append(Color3f{1, 0, 0});
    part->triangles[0u].corners[0].effectIndex = entries.count - 1;
  }
  const std::string mesh = meshOf(*model);
  const int vertices = top.vertexCount() + arm.vertexCount();

  const std::string first = saved();
  loadModel(first);
  Quiltex& loaded = *firstModel();
  EXPECT_EQ(meshOf(loaded), mesh);
  int copies = 0;
  for (Art* part : loaded.flatParts) copies += part->splitSources.count;
  EXPECT_EQ(copies, 0) << "the copies are folded back into their vertices";
  EXPECT_TRUE(contains(first, "DEF Body Part{\nrc [ ")) << first;
  EXPECT_TRUE(contains(first, "DEF Arm Part{\nrc [ ")) << first;
  // Every number of coordIndex names a written coordinate or a copy.
  const size_t at = first.find("\ncoordIndex [");
  ASSERT_NE(at, std::string::npos);
  std::istringstream numbers(first.substr(at + 13, first.find(']', at) - at - 13));
  int highest = -1;
  for (int n; numbers >> n;) highest = std::max(highest, n);
  EXPECT_GE(highest, vertices) << "a copy is used";
  EXPECT_LT(highest, vertices + 2) << "and it is one of the two written";
  EXPECT_EQ(saved(), first);
}

// ---------------------------------------------------------------------------
// Old files

TEST_F(ModelFiles, PartsWithAMeshOfFilesBefore2_1169BecomeImmediateParts) {
  const char* text =
      "#QLTX V 2.1\n"
      "Quiltex {\n"
      "coordIndex [0 1 2]\n"
      "version 2.1\n"
      "skeleton DEF Body Part { coord [0 0 0, 1 0 0, 0 1 0] part DEF Hand Part {} }\n"
      "}\n"
      "DEF Mover PositionInterpolator { key [0 1] keyValue [0 0 0, 1 0 0] }\n"
      "ROUTE Mover.value_changed TO Body.set_translation\n";
  loadModel(text);
  Quiltex& model = *firstModel();
  ASSERT_EQ(model.flatParts.count, 2);
  Art& body = *model.flatParts[0u];
  EXPECT_EQ(body.typeId(), int(NodeTypeId::ImmediatePart));
  EXPECT_STREQ(body.name.text(), "Body");
  EXPECT_EQ(body.vertexCount(), 3);
  ASSERT_EQ(body.triangles.count, 1);
  EXPECT_EQ(body.triangles[0u].corners[2].owner, &body);
  EXPECT_EQ(model.flatParts[1u]->typeId(), int(NodeTypeId::Part));
  // The route now reaches the ImmediatePart.
  Node* mover = currentScene->children.value[1u];
  const M_<S_Route>& routes = *findFieldByName(mover, "value_changed")->routes();
  ASSERT_EQ(routes.count, 1);
  EXPECT_EQ(routes[0u].targetNode, &body);
  EXPECT_FLOAT_EQ(currentScene->version.value, 3.007f);
  EXPECT_FLOAT_EQ(model.version.value, 3.007f);
}

TEST_F(ModelFiles, PartsOfLaterFilesKeepTheirType) {
  loadModel("#QLTX V 2.2\nQuiltex { version 2.2 skeleton Part { coord [0 0 0] } }\n");
  EXPECT_EQ(firstModel()->flatParts[0u]->typeId(), int(NodeTypeId::Part));
}

TEST_F(ModelFiles, AfterALoadAutoInModelsAreOutAndPartRotationsStay) {
  loadModel(
      "#VRML V2.0 utf8\n"
      "Quiltex { version 3.007 autoIn TRUE in TRUE bnspe FALSE\n"
      "skeleton Part { rotation 0 1 0 1 translation 1 2 3 } }\n");
  Quiltex& model = *firstModel();
  EXPECT_FALSE(model.in.value);
  const Art& part = *model.flatParts[0u];
  EXPECT_FLOAT_EQ(part.rotation.value.angle, 1);
  EXPECT_FLOAT_EQ(part.rotation.value.y, 1);
  EXPECT_EQ(part.translation.value, (Vec3<float>{0, 0, 0}));  // the build cycle resets it
}

// Files before 2.028 kept the triangles and colours in the model's IndexedFaceSet, over the parts'
// vertices numbered in flat order; a removal list of their DelPoly counted after each removal.
TEST_F(ModelFiles, ModelsBefore2_028TakeTheirPartsOutOfTheModelsFaceSet) {
  loadModel(
      "#QLTX V 2.0\n"
      "Quiltex { version 2.0\n"
      "geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 2 0 0, 2 1 0] }\n"
      "color Color { color [1 0 0, 0 1 0, 0 0 1, 1 1 0, 0 1 1] }\n"
      "coordIndex [3 1 4 -1 0 1 2 -1] }\n"
      "skeleton DEF A Part { coord [9 9 9, 9 9 9, 9 9 9] part DEF B Part { coord [9 9 9, 9 9 9] } }\n"
      "build DelPoly { poly [0 0] }\n"
      "}\n");
  Quiltex& model = *firstModel();
  ASSERT_EQ(model.flatParts.count, 2);
  Art& a = *model.flatParts[0u];
  Art& b = *model.flatParts[1u];
  EXPECT_EQ(a.coord.value, (M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(b.coord.value, (M_<Vec3<float>>{{2, 0, 0}, {2, 1, 0}}));
  // Each face goes to the first part among its corners' owners, and keeps its vertices' colours; both
  // parts kept a mesh, so both are ImmediateParts, and the corners name the new ones.
  EXPECT_EQ(b.typeId(), int(NodeTypeId::ImmediatePart));
  ASSERT_EQ(a.triangles.count, 2);
  EXPECT_EQ(b.triangles.count, 0);
  const S_Triangle& across = a.triangles[0u];
  EXPECT_EQ(across.corners[0].owner, &b);
  EXPECT_EQ(across.corners[0].vertex, 0);
  EXPECT_EQ(cornerValue(a, across.corners[0]), "1,1,0");
  EXPECT_EQ(cornerValue(a, a.triangles[1u].corners[2]), "0,0,1");
  auto* deletion = dynamic_cast<DelPoly*>(model.build.value[0u].get());
  ASSERT_NE(deletion, nullptr);
  EXPECT_EQ(deletion->poly.value, (M_<int>{0, 1}));
}

// A face set of those files without a Color node leaves every vertex white, so the model saves.
TEST_F(ModelFiles, AnOldFaceSetWithoutColoursGivesEveryVertexWhiteAndSaves) {
  loadModel(
      "#QLTX V 2.0\n"
      "Quiltex { version 2.0\n"
      "geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 2 0 0, 2 1 0] }\n"
      "coordIndex [3 1 4 -1 0 1 2 -1] }\n"
      "skeleton DEF A Part { coord [9 9 9, 9 9 9, 9 9 9] part DEF B Part { coord [9 9 9, 9 9 9] } }\n"
      "}\n");
  Art& a = *firstModel()->flatParts[0u];
  ASSERT_EQ(a.triangles.count, 2);
  EXPECT_EQ(cornerValue(a, a.triangles[0u].corners[0]), "1,1,1");
  EXPECT_EQ(cornerValue(a, a.triangles[1u].corners[2]), "1,1,1");
  saveLoadSave();
}

TEST_F(ModelFiles, AnOldFaceSetNamingVerticesNoPartHoldsFailsTheLoad) {
  Ptr<Scene> open = currentScene;
  String error;
  EXPECT_FALSE(loadText(
      "#QLTX V 2.0\n"
      "Quiltex { version 2.0\n"
      "geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 7 -1] }\n"
      "skeleton Part { coord [0 0 0, 1 0 0, 0 1 0] } }\n",
      error));
  EXPECT_TRUE(contains(error.text(), "which no part holds")) << error.text();
  EXPECT_EQ(currentScene.get(), open.get());
}

// ---------------------------------------------------------------------------
// Hostile files

TEST_F(ModelFiles, BadStoredMeshesFailTheLoadAndTheOpenSceneStays) {
  const struct {
    const char* model;
    const char* reason;
  } cases[] = {
      {"coordIndex [0 1 99999]", "vertex 99999 is not one of the 3 vertices"},
      {"coordIndex [-1 0 1]", "vertex -1 is not one of"},
      {"coordIndex [0 1]", "2 numbers, which are no whole triangles"},
      {"coordIndex [0 1 3] skeleton ImmediatePart { rc [ 3] coord [0 0 0, 1 0 0, 0 1 0] }",
       "is a split copy itself"},
      {"coordIndex [0 1 3] skeleton ImmediatePart { rc [ 77] coord [0 0 0, 1 0 0, 0 1 0] }",
       "vertex 77 is not one of"},
      {"bnspe TRUE patchOwner [3 7] skeleton Part { uvCoord [0 0, 1 0, 0 1] coord [0 0 0, 1 0 0, 0 1 0] }",
       "patch 7 is not one of the 0 patches"},
      {"bnspe TRUE patchOwner [-3 0] skeleton Part { uvCoord [0 0] coord [0 0 0] }", "counts -3"},
      {"allot [4 1 0 1]", "allot names a part or control point"},
      {"allot [0 1 2147483647 3]", "allot names a part or control point"},
      {"bnspe TRUE patchOwner [2147483647 -5] skeleton Part { uvCoord [0 0] coord [0 0 0] }",
       "patchOwner entry 1: patch -5 is not one of the 0 patches"},
      {"skeleton Part { rc [123456 -3] coord [0 0 0] }",
       "part (unnamed): rc entry 0: vertex 123456 is not one of the 3 vertices"},
      {"skeleton Part { rc [0 -3] coord [0 0 0] }", "rc entry 1: vertex -3 is not one of"},
      {"build [ NurbsPatch { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] weight [1 1 1 1] dim 2 2 cpIndex [0 1 2 99999] } ]",
       "NurbsPatch (unnamed): cpIndex entry 3: 99999 is not one of the 4 shared control points"},
  };
  Ptr<Scene> open = currentScene;
  for (const auto& c : cases) {
    // The case's own skeleton, when it has one, replaces the three-vertex part.
    const std::string text =
        std::string(
            "#VRML V2.0 utf8\nQuiltex { version 3.007 bnspe FALSE skeleton ImmediatePart { coord [0 0 0, ") +
        "1 0 0, 0 1 0] } " + c.model + " }\n";
    String error;
    EXPECT_FALSE(loadText(text, error)) << c.model;
    EXPECT_TRUE(contains(error.text(), c.reason)) << c.model << "\n" << error.text();
    EXPECT_TRUE(contains(error.text(), "model.qltx: model")) << error.text();
    EXPECT_EQ(currentScene.get(), open.get());
  }
}

TEST_F(PatchModelFiles, ADamagedCageIsBuiltAgainAndBadLinksAreDropped) {
  NurbsPatch& a = addPatch("a", 3, 3);
  Part& top = addTop("Body", 0);
  addStem(a, top, 2, 2);
  prepare();
  model->runBuildCycle();
  model->bnspe.set(true);
  currentScene->children.value.append(model.get());
  std::string text = saved();
  const int logStart = debugLogLines().count;
  // A link past the points, and a cage face of 40000 corners.
  const std::string withLink = "version 3.007\nlink[99 0 0 .5]\nstitchIndex [40000 1 2]";
  text.replace(text.rfind("version 3.007"), std::string("version 3.007").size(), withLink);
  loadModel(text);
  std::string log;
  for (int i = logStart; i < debugLogLines().count; ++i)
    log += std::string(debugLogLines()[unsigned(i)].text()) + "\n";
  EXPECT_TRUE(contains(log, "stitchIndex is damaged")) << log;
  EXPECT_TRUE(contains(log, "link 0 is dropped: point 99")) << log;
  EXPECT_EQ(firstModel()->links.count, 0);
}

TEST_F(ModelFiles, MirrorPartsOfEveryModelAreLinkedAgain) {
  loadModel("#VRML V2.0 utf8\nQuiltex { version 3.007 skeleton [ DEF lArm Part {} DEF rArm Part {} ] }\n");
  Quiltex& model = *firstModel();
  Art& left = *model.flatParts[0u];
  Art& right = *model.flatParts[1u];
  left.mirrorPartner = right.mirrorPartner = nullptr;
  selectedControlPoints.append(ControlPoint{&left, 0});
  sceneTreeRows.resize(0);
  sceneTreeRows.appendDefault();
  sceneTreeRows.edit(0u).node = &model;
  relinkMirrorPartsOfAllModels();
  EXPECT_EQ(selectedControlPoints.count, 0);
  EXPECT_EQ(left.mirrorPartner, &right);
  EXPECT_EQ(right.mirrorPartner, &left);
  sceneTreeRows[0u].node.release();  // a shortened list keeps its entries referenced
  sceneTreeRows.resize(0);
}

}  // namespace
