// The POV-Ray scene text: finishes and textures of the effects, each model's mesh2, the camera,
// and the transforms of the grouping nodes.

#include <cmath>
#include <cstdlib>

#include "nodes/grouping.h"
#include "sceneio/pov_ray.h"
#include "sceneio/pov_ray_movie.h"
#include "tests/sceneio/side_export_fixture.h"

namespace {

// Gives the tests two ways in: the text of all the scene's children, and the finish of one effect
// without its declaration's name.
class PovRaySceneTest : public SideExportTest {
 protected:
  std::string sceneText() {
    String out;
    // One list serves all the children, so an effect that an earlier model declared is not
    // declared again by a later one.
    M_<Effect*> declared;
    for (const Ptr<Node>& child : currentScene->children.value)
      if (dynamic_cast<PovRay*>(child.get())) child->writePovRay(out, declared, Matrix{}, Matrix{});
    return asStd(out);
  }

  // The result starts with "=" because it is the part that follows the name in a #declare.
  static std::string finishOf(Effect& effect) {
    String out;
    writeEffectPovFinish(effect, out);
    return asStd(out);
  }
};

// What a colour effect with untouched finish fields writes; the tests below build their expected
// texts around it.
constexpr const char* kDefaultFinishBody =
    "ambient rgb<.2,.2,.2> diffuse .8 brilliance 1 specular 0 phong 0 phong_size 40 roughness .05 crand 0";

TEST_F(PovRaySceneTest, EachEffectKindWritesItsFinish) {
  Ptr<ColorEffect> plain = colours("plain", 0);
  EXPECT_EQ(finishOf(*plain), std::string("=finish{") + kDefaultFinishBody + "}\n");

  Ptr<ColorEffect> shiny = colours("shiny", 0);
  // The reflection, fresnel and irid parts are missing from the plain effect's text and appear
  // only once these fields are set.
  shiny->conserve_energy.value = true;
  shiny->reflection.value = Color3f{.5f, 0, 0};
  shiny->fresnel.value = true;
  shiny->iridescence.value = .25f;
  shiny->thickness.value = 2;
  EXPECT_EQ(finishOf(*shiny),
            std::string("=finish{") + kDefaultFinishBody +
                " conserve_energy reflection{rgb<.5,0,0> falloff 0 fresnel exponent 1 metallic 1} "
                " irid{.25 thickness 2 turbulence 0}}\n");

  // An image effect declares a whole texture with its finish inside, so a mesh can refer to it by
  // name alone.
  Ptr<TextureEffect> image = texture("image", 0);
  image->url.value = "skin.png";
  image->iridescence.value = 1;
  EXPECT_EQ(
      finishOf(*image),
      std::string("=texture{uv_mapping pigment{image_map{png \"skin.png\" map_type 0 interpolate 2}}finish{"
                  "diffuse 1 ") +
          kDefaultFinishBody + "irid{1 thickness 0 turbulence 0}}}\n");

  Ptr<MonoColorEffect> mono = new MonoColorEffect();
  mono->diffuse.value = Color3f{.3f, .6f, .9f};
  // POV-Ray's diffuse takes one number, so the three channels .3, .6 and .9 come out as .6.
  EXPECT_EQ(finishOf(*mono), "=finish {diffuse .6}\n");
}

TEST_F(PovRaySceneTest, AModelIsOneMesh2WithItsFinishDeclaredFirst) {
  Ptr<ColorEffect> skin = colours("skin", 3);
  addModel(skin.get(), {trianglePart("a")});
  // In a face line the bracket holds the vertex numbers and the three numbers after it the
  // textures of those corners. Corners are written last to first, hence 2,1,0.
  const std::string mesh =
      "mesh2{\nvertex_vectors {\n3\n<0,0,0><1,0,0><0,1,0>\n}normal_vectors {\n3\n<0,0,-1><0,0,-1><0,0,-1>"
      "\n}texture_list {\n3\ntexture{pigment{rgb<1,0,0>}finish{skin}}texture{pigment{rgb<0,1,0>}finish{skin}}"
      "texture{pigment{rgb<0,0,1>}finish{skin}}\n}\nface_indices {\n1\n<2,1,0>,2,1,0,\n}\n}\n";
  const std::string declaration = std::string("#declare skin=finish{") + kDefaultFinishBody + "}\n";
  EXPECT_EQ(sceneText(), declaration + mesh);

  // Turning the shadow off wraps the same mesh in an object, while the declaration stays outside
  // and in front.
  asModel(currentScene->children.value[0u].get())->shadow.value = false;
  EXPECT_EQ(sceneText(), declaration + "object{\n" + mesh + "no_shadow\n}\n");
}

TEST_F(PovRaySceneTest, AnEffectIsDeclaredOncePerOutputAndAnUnnamedOneByItsNumber) {
  Ptr<ColorEffect> shared = colours("", 3);
  Ptr<Part> withOwn = trianglePart("b");
  // The part names the same effect as its model, so the effect is met through a part as well as
  // through two models and must still be declared once.
  withOwn->effect.value = shared.get();
  addModel(shared.get(), {trianglePart("a"), withOwn});
  addModel(shared.get(), {trianglePart("c")});
  const std::string out = sceneText();
  const size_t declare = out.find("#declare e");
  ASSERT_NE(declare, std::string::npos);
  EXPECT_EQ(out.find("#declare", declare + 1), std::string::npos) << out;
  // Nine is the length of "#declare ". The name is an "e" and 16 hexadecimal digits, 17
  // characters, and the check below starts at 1 to pass over the "e".
  const std::string name = out.substr(declare + 9, 17);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 1), std::string::npos) << name;
  EXPECT_NE(out.find("finish{" + name + "}}"), std::string::npos);

  // Without an effect a model writes nothing, not even its parts' effects.
  Ptr<Part> part = trianglePart("d");
  part->effect.value = colours("own", 3).get();
  Ptr<Quiltex> bare = addModel(nullptr, {part});
  String alone;
  M_<Effect*> declared;
  bare->writePovRay(alone, declared, Matrix{}, Matrix{});
  EXPECT_EQ(alone.length(), 0);
}

TEST_F(PovRaySceneTest, HiddenPartsKeepTheirVerticesAndTexturesButNoFaces) {
  Ptr<ColorEffect> skin = colours("skin", 6);
  // The hidden part's vertices stay in the lists, so numbers that refer to vertices need no
  // shifting when a part is hidden.
  Ptr<Part> hidden = trianglePart("b", {2, 0, 0}, 3);
  hidden->show = false;
  addModel(skin.get(), {trianglePart("a"), hidden});
  const std::string out = sceneText();
  EXPECT_NE(out.find("vertex_vectors {\n6\n<0,0,0><1,0,0><0,1,0><2,0,0><3,0,0><2,1,0>\n}"), std::string::npos)
      << out;
  EXPECT_NE(out.find("texture_list {\n6\n"), std::string::npos) << out;
  // Only the visible part's triangle is left, although six vertices and six textures are written.
  EXPECT_NE(out.find("face_indices {\n1\n<2,1,0>,2,1,0,\n}"), std::string::npos) << out;

  // All parts hidden: the declaration alone.
  currentScene->children.value.resize(0);
  Ptr<Part> only = trianglePart("c");
  only->show = false;
  addModel(skin.get(), {only});
  EXPECT_EQ(sceneText(), std::string("#declare skin=finish{") + kDefaultFinishBody + "}\n");
}

TEST_F(PovRaySceneTest, ACornerOnAPartOfAnotherEffectGetsATextureOfItsOwn) {
  Ptr<ColorEffect> skin = colours("skin", 6);
  // Transparency adds a fourth number to the colour, which makes skin's textures rgbf while
  // cloth's stay rgb and so tells the two apart in the output.
  skin->transparency.value = .25f;
  Ptr<ColorEffect> cloth = colours("cloth", 0);
  Ptr<Part> a = trianglePart("a");
  Ptr<Part> b = trianglePart("b", {2, 0, 0}, 3);
  b->effect.value = cloth.get();
  a->triangles.data[0].corners[2] = S_Corner{b.get(), 0, 3};  // the last corner on b's first vertex
  addModel(skin.get(), {a, b});
  const std::string out = sceneText();
  // Six textures of the vertices (a's with skin's finish, b's with cloth's) and one of the corner.
  EXPECT_NE(out.find("texture_list {\n7\n"), std::string::npos) << out;
  EXPECT_NE(out.find("texture{pigment{rgbf<1,0,0,.25>}finish{skin}}"), std::string::npos) << out;
  EXPECT_NE(out.find("texture{pigment{rgb<1,0,0>}finish{cloth}}"), std::string::npos) << out;
  EXPECT_NE(
      out.find("texture{pigment{rgb<0,0,1>}finish{cloth}}texture{pigment{rgbf<1,0,0,.25>}finish{skin}}\n}"),
      std::string::npos)
      << out;
  // The first triangle uses vertex 3 but texture 6. Texture 3 carries cloth's finish, while the
  // triangle belongs to a, so the red of vertex 3 is written again with skin's finish as the
  // seventh texture. The second triangle lies wholly on b and needs no extra one.
  EXPECT_NE(out.find("face_indices {\n2\n<3,1,0>,6,1,0,<5,4,3>,5,4,3,\n}"), std::string::npos) << out;
}

TEST_F(PovRaySceneTest, MonoColourAndTextureModelsWriteCompleteMeshes) {
  Ptr<MonoColorEffect> mono = new MonoColorEffect();
  mono->name = "plain";
  for (int i = 0; i < 3; ++i) mono->color.value.append(Color3f{1, 1, 1});
  addModel(mono.get(), {trianglePart("a")});
  std::string out = sceneText();
  // One texture serves the whole mesh, so the face keeps its vertices 2,1,0 but has 0 for all
  // three texture numbers.
  EXPECT_NE(
      out.find("\n}texture_list {\n1\ntexture{pigment{rgb<.8,.8,.8>}finish{plain}}\n}\nface_indices {\n1\n"
               "<2,1,0>,0,0,0,\n}\n}\n"),
      std::string::npos)
      << out;

  currentScene->children.value.resize(0);
  Ptr<TextureEffect> image = texture("image", 3);
  addModel(image.get(), {trianglePart("a")});
  out = sceneText();
  // The image is placed by the uv_vectors, yet the texture list still has one entry per vertex,
  // all naming the same texture.
  EXPECT_NE(
      out.find("\n}uv_vectors {\n3\n<0,1> <.5,1> <1,1> \n}texture_list {\n3\ntexture{image}texture{image}"
               "texture{image}\n}\nface_indices {\n1\n<2,1,0>,2,1,0,\n}"),
      std::string::npos)
      << out;
}

TEST_F(PovRaySceneTest, HostileNamesAndUrlsStayInsideTheirTokens) {
  Ptr<TextureEffect> image = texture("my skin\"}#declare", 3);
  image->url.value = "c:\\tex\"\n.png";
  String out;
  M_<Effect*> declared;
  declarePovEffect(out, declared, *image);
  const std::string text = asStd(out);
  // The only line break may be the one that ends the declaration; the one in the url has to be
  // written as an escape.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
  // Characters that cannot stand in an identifier become underscores: the blank gives one, and the
  // quote, brace and hash give three in a row.
  EXPECT_NE(text.find("#declare my_skin___declare_e"), std::string::npos) << text;
  // Inside the quoted url the backslash is doubled and the quote gets a backslash, so neither ends
  // the string early.
  EXPECT_NE(text.find("png \"c:\\\\tex\\\"\\n.png\" map_type"), std::string::npos) << text;
}

TEST_F(PovRaySceneTest, ATransformTurnsItsChildrenAboutItsCentre) {
  Ptr<Transform> turn = new Transform();
  turn->center.value = {1, 0, 0};
  turn->rotation.value = Rotation{0, 0, 1, 1.5707963f};
  Ptr<ColorEffect> skin = colours("skin", 3);
  Ptr<Quiltex> model = addModel(skin.get(), {trianglePart("a", {2, 0, 0})});
  // addModel has put the model directly into the scene. It is taken out so that it is written
  // once, below the transform; the local pointer keeps it alive meanwhile.
  currentScene->children.value.resize(0);
  turn->children.value.append(model.get());
  currentScene->children.value.append(turn.get());
  const std::string out = sceneText();
  // A quarter turn about z around (1,0,0): the corner (2,0,0) is (1,0) from the centre, turns to
  // (0,1) and lands on (1,1,0). In the same way (3,0,0) goes to (1,2,0) and (2,1,0) to (0,1,0).
  EXPECT_NE(out.find("vertex_vectors {\n3\n<1,1,0><1,2,0><0,1,0>\n}"), std::string::npos) << out;
}

TEST_F(PovRaySceneTest, TheSceneEndsWithTheCameraOfTheView) {
  g_editorHooks.viewCamera = [](const Scene&) {
    ViewCamera camera;
    camera.width = 800;
    camera.height = 600;
    return camera;
  };
  // A view scale of 2 appears as its reciprocal, vscale .5, and the centre's x of 1 as -2 in the
  // location and the look-at point.
  currentScene->viewScale = {2, 2, 2};
  currentScene->viewCenter = {1, 0, 0};
  currentScene->fieldOfView = .8f;
  const std::string out = asStd(povRayFrameText(*currentScene));
  const std::string head =
      "\n#declare vlocation=<-2,0,-3>;\n#declare vlook_at=<-2,0,0>;\n#declare vsky=<0,1,0>;\n#declare "
      "vscale=.5;"
      "\n#declare zangle=";
  // The angle is parsed from the place where this head ends, so a differing head has to stop the
  // test here.
  ASSERT_EQ(out.substr(0, head.size()), head) << out;
  // The field of view of .8 radians is the vertical one, and the camera wants the horizontal one
  // in degrees. Half of it, .4, is widened through its tangent by 800/600, which gives about 58.8.
  const double expected = 2 * std::atan(std::tan(.4) * 800 / 600) * 180 / M_PI;
  EXPECT_NEAR(std::strtod(out.c_str() + head.size(), nullptr), expected, 1e-4);
  EXPECT_EQ(out.substr(out.size() - 2), ";\n");
}

}  // namespace
