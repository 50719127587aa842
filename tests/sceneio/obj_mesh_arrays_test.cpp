// The OBJ/MTL and JSON mesh-array exports: their texts, the numbering that runs on across models,
// hidden parts, models never drawn, and files that peers read.

#include "sceneio/mesh_arrays.h"
#include "sceneio/obj_export.h"
#include "tests/sceneio/side_export_fixture.h"
#include "tests/peer_programs.h"

namespace {

class ObjExportTest : public SideExportTest {
 protected:
  // Builds both texts in memory; the name passed here is the one the mtllib line carries.
  ObjTexts texts() { return objExportTexts(*currentScene, "scene.mtl"); }
};

// Each vertex line is followed by its normal, so vertex and normal numbers stay equal and a face
// corner reads 1//1.
constexpr const char* kTriangleLines = "v 0 0 0\nvn 0 0 1\nv 1 0 0\nvn 0 0 1\nv 0 1 0\nvn 0 0 1\n";
// Starts with a line break because it is appended directly to a "newmtl matN" line.
constexpr const char* kDefaultMaterial = "\nNs 4\nd 1\nillum 2\nKd 0.8 0.8 0.8\nKa 0.2 0.2 0.2\nKs 0 0 0\n";

// OBJ numbers start at 1 and count through the whole file, not per model: the first triangle uses
// 1 to 3, so the second model's face must name 4 to 6. Both texts are compared whole, which also
// fixes the order of vertices, material and faces.
TEST_F(ObjExportTest, TwoColourModelsNumberTheirVerticesOnAndHaveAMaterialEach) {
  addModel(colours("a", 3).get(), {trianglePart("a")});
  addModel(colours("b", 3).get(), {trianglePart("b")});
  const ObjTexts out = texts();
  EXPECT_EQ(asStd(out.obj), std::string("mtllib scene.mtl\n") + kTriangleLines +
                                "usemtl mat0\nf 1//1 2//2 3//3\n" + kTriangleLines +
                                "usemtl mat1\nf 4//4 5//5 6//6\n");
  EXPECT_EQ(asStd(out.mtl), std::string("newmtl mat0") + kDefaultMaterial + "newmtl mat1" + kDefaultMaterial);
}

TEST_F(ObjExportTest, TextureModelsNumberTheirTextureCoordinatesOn) {
  Ptr<TextureEffect> first = texture("first", 3);
  // A line break inside the url would split the map_Kd line in two; the export writes an
  // underscore in its place, giving "skin_.png".
  first->url.value = "skin\n.png";
  addModel(first.get(), {trianglePart("a")});
  addModel(texture("second", 3).get(), {trianglePart("b")});
  const ObjTexts out = texts();
  const std::string obj = asStd(out.obj);
  EXPECT_NE(obj.find("vt 0 1\nvt 0.5 1\nvt 1 1\nusemtl mat0\nf 1/1/1 2/2/2 3/3/3\n"), std::string::npos)
      << obj;
  EXPECT_NE(obj.find("usemtl mat1\nf 4/4/4 5/5/5 6/6/6\n"), std::string::npos) << obj;
  EXPECT_NE(asStd(out.mtl).find("map_Kd skin_.png\nnewmtl mat1"), std::string::npos) << asStd(out.mtl);
}

// The hidden part's three vertices are written without a face, so two triangles' worth of vertices
// precede a single f line. The undrawn model adds neither vertices nor a material.
TEST_F(ObjExportTest, HiddenPartsKeepTheirVerticesAndUndrawnModelsAreLeftOut) {
  Ptr<Part> hidden = trianglePart("b", {0, 0, 0}, 3);
  hidden->show = false;
  addModel(colours("a", 6).get(), {trianglePart("a"), hidden});
  Ptr<Quiltex> undrawn = addModel(colours("c", 3).get(), {trianglePart("c")});
  // Without its render buffers the model counts as not drawn, which is what leaves it out of the
  // text.
  freeRenderBuffers(undrawn->renderBuffers);
  const std::string obj = asStd(texts().obj);
  EXPECT_EQ(obj, std::string("mtllib scene.mtl\n") + kTriangleLines + kTriangleLines +
                     "usemtl mat0\nf 1//1 2//2 3//3\n");
}

TEST_F(ObjExportTest, TheFilesAreNamedAfterTheModelAndReadByAPeer) {
  addModel(colours("a", 3).get(), {trianglePart("a")});
  addModel(texture("t", 3).get(), {trianglePart("b")});
  // The extension of the given name is replaced: x.wrl leads to x.obj and x.mtl.
  ASSERT_TRUE(exportObj(*currentScene, (folder + "/x.wrl").c_str()));
  // rfind with position 0 can match at the start alone, so this tests a prefix.
  EXPECT_EQ(readFile(folder + "/x.obj").rfind("mtllib x.mtl\n", 0), 0u);
  EXPECT_TRUE(exists(folder + "/x.mtl"));
  EXPECT_FALSE(exportObj(*currentScene, ""));
  EXPECT_EQ(messages.requests().back().text, "Can not create output file name!");
  REQUIRE_PEER("assimp");
  // The command runs inside the folder so that the relative name on the mtllib line resolves; its
  // output goes to a file that can be shown on failure.
  const std::string command = "cd '" + folder + "' && assimp info x.obj >info.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << readFile(folder + "/info.txt");
  const std::string info = readFile(folder + "/info.txt");
  EXPECT_NE(info.find("mat0"), std::string::npos) << info;
  EXPECT_NE(info.find("mat1"), std::string::npos) << info;
}

// Readers may split the mtllib line at blanks, so the material file gets underscores instead, on
// disk as well as in that line. The .obj file keeps the name that was asked for.
TEST_F(ObjExportTest, AModelNameWithBlanksGivesTheMaterialFileANameTheObjLineKeepsWhole) {
  addModel(colours("a", 3).get(), {trianglePart("a")});
  ASSERT_TRUE(exportObj(*currentScene, (folder + "/1 3 1.wrl").c_str()));
  EXPECT_EQ(readFile(folder + "/1 3 1.obj").rfind("mtllib 1_3_1.mtl\n", 0), 0u);
  EXPECT_TRUE(exists(folder + "/1_3_1.mtl"));
  EXPECT_FALSE(exists(folder + "/1 3 1.mtl"));
  // back() on an empty container is undefined, hence the check first. The message has to name the
  // material file as it was really written.
  ASSERT_FALSE(messages.requests().empty());
  EXPECT_NE(messages.requests().back().text.find("1_3_1.mtl"), std::string::npos) << messages.requests().back().text;
}

class MeshArraysTest : public SideExportTest {};

// A single model is written as a bare object, without the array used for several. Indices start at
// 0, unlike those in OBJ. The part's offset of -0.5 moves the x values 0, 1, 0 to -0.5, 0.5, -0.5.
TEST_F(MeshArraysTest, OneColourModelIsOneObject) {
  Ptr<ColorEffect> skin = colours("a", 3);
  // These values are exact in binary, so the expected text needs no rounding.
  skin->color.value[0u] = Color3f{.5f, .25f, 0};
  addModel(skin.get(), {trianglePart("a", {-.5f, 0, 0})});
  EXPECT_EQ(asStd(meshArraysText(*currentScene)),
            "{\n\"coord\":[-0.5,0,0,0.5,0,0,-0.5,1,0],\n\"normal\":[0,0,1,0,0,1,0,0,1],\n"
            "\"color\":[0.5,0.25,0,0,1,0,0,0,1],\n\"coordIndex\":[0,1,2]\n}\n");
}

// The hidden part adds three vertices but no indices, so the first model holds six vertices and
// lists 0, 1, 2, and the second starts at 6. Texture coordinates are counted apart from vertices:
// the colour model has none, so texCoordIndex starts at 0.
TEST_F(MeshArraysTest, SeveralModelsAreAnArrayWithIndicesRunningOn) {
  Ptr<Part> hidden = trianglePart("h", {0, 0, 0}, 3);
  hidden->show = false;
  addModel(colours("a", 2).get(), {trianglePart("a"), hidden});  // too few colours: an empty colour array
  addModel(texture("t", 3).get(), {trianglePart("b")});
  const std::string out = asStd(meshArraysText(*currentScene));
  EXPECT_EQ(out.rfind("[\n{\n", 0), 0u) << out;
  EXPECT_NE(out.find("\"color\":[],\n\"coordIndex\":[0,1,2]\n},\n{\n"), std::string::npos) << out;
  EXPECT_NE(
      out.find("\"texCoord\":[0,1,0.5,1,1,1],\n\"coordIndex\":[6,7,8],\n\"texCoordIndex\":[0,1,2]\n}\n]\n"),
      std::string::npos)
      << out;
}

// One model of each effect kind goes into the same array, so the separators between differently
// shaped objects are parsed too.
TEST_F(MeshArraysTest, TheFileIsJson) {
  addModel(colours("a", 3).get(), {trianglePart("a")});
  Ptr<MonoColorEffect> mono = new MonoColorEffect();
  addModel(mono.get(), {trianglePart("m")});
  addModel(texture("t", 3).get(), {trianglePart("b")});
  ASSERT_TRUE(exportMeshArrays(*currentScene, (folder + "/x.qltx").c_str()));
  REQUIRE_PEER("python3");
  // json.tool exits with a non-zero status on malformed JSON, so the status is the whole check and
  // the printed copy is discarded.
  const std::string command = "python3 -m json.tool '" + folder + "/x.json' >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << readFile(folder + "/x.json");
}

}  // namespace
