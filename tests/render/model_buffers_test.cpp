// What a model's render buffers hold: per-part vertex runs with blend indices, colours, alphas and
// texture coordinates, reversed corners grouped by effect, hidden parts and hidden-cage patches left
// out, and the colour-coded painting mode.

#include <gtest/gtest.h>

#include "core/field_by_name.h"
#include "core/node_type_registry.h"
#include "core/paint_modes.h"
#include "nodes/generic_node.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/settings.h"
#include "nurbs/nurbs_patch.h"
#include "render/model_drawing.h"
#include "tests/core/vector_checks.h"
#include "tests/render/model_builders.h"
#include "tests/render/recording_device.h"

namespace {

class ModelBuffersTest : public RecordingDeviceTest {
 protected:
  void TearDown() override {
    ownershipPaletteMode = false;
    g_hidePolysInHiddenPatches = false;
    RecordingDeviceTest::TearDown();
  }
  // Top part a with a child, then top part b: a square each, whose corners take the effect entries
  // 0-3, 4-7 and 8-11.
  struct ThreeSquares {
    Part& a;
    Part& child;
    Part& b;
  };
  ThreeSquares threeSquares() {
    Part& a = f.addTop("a", 0);
    Part& child = f.addChild(a, "child", 0);
    Part& b = f.addTop("b", 0);
    addSquare(a, 0, 0, 1, 1, 0);
    addSquare(child, 1, 0, 2, 1, 4);
    addSquare(b, 2, 0, 3, 1, 8);
    return {a, child, b};
  }
  ModelFixture f;
  Quiltex& model() { return *f.model; }
  RenderBuffers& buffers() { return *f.model->renderBuffers; }
};

const Color3f red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};

TEST_F(ModelBuffersTest, PartsWriteTheirVertexRunsWithBlendSlotsColoursAndReversedCorners) {
  auto [a, child, b] = threeSquares();
  a.coordGroup.value = {2};  // vertices 0 and 1 of a bend by the group's weight
  a.weight.value = {0.5f};
  a.pivotPoint.value = {0.5f, 0, 0};
  model().effect.value =
      colorEffect({red, red, red, red, green, green, green, green, blue, blue, blue, blue}, 0.25f);
  model().rebuildParts();
  rebuildModelMesh(model());

  ASSERT_NE(model().renderBuffers, nullptr);
  EXPECT_EQ(buffers().formatCode, 0x1056);
  EXPECT_EQ(buffers().vertexCount, 12);
  EXPECT_EQ(buffers().indexCount, 18);
  EXPECT_EQ(model().visibleIndexCount, 18);
  EXPECT_EQ(a.renderFirstVertex, 0);
  EXPECT_EQ(child.renderFirstVertex, 4);
  EXPECT_EQ(b.renderFirstVertex, 8);
  // Slots depth first: a's group 0, a 1, child 2, b 3.
  const uint32_t slots[12] = {0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), i).blendIndices, slots[i]) << i;
  // Positions less the part's world centre (its pivot and its ancestors').
  expectNear(positionOf(modelVertex<ModelColorVertex>(buffers(), 1).position), {0.5f, 0, 0});
  expectNear(positionOf(modelVertex<ModelColorVertex>(buffers(), 5).position), {1.5f, 0, 0});
  expectNear(positionOf(modelVertex<ModelColorVertex>(buffers(), 9).position), {3, 0, 0});
  // Colours from the corners; vertices outside patch runs carry 1 - transparency.
  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 0).color, 0xBFFF0000u);
  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 6).color, 0xBF00FF00u);
  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 11).color, 0xBF0000FFu);
  // Triangle (0 1 2) of a, (4 5 6) of child, each reversed.
  auto indices = modelIndices(buffers(), 18);
  EXPECT_EQ((std::vector<uint32_t>(indices.begin(), indices.begin() + 3)), (std::vector<uint32_t>{2, 1, 0}));
  EXPECT_EQ((std::vector<uint32_t>(indices.begin() + 6, indices.begin() + 9)),
            (std::vector<uint32_t>{6, 5, 4}));
  EXPECT_EQ(child.firstTriangle, 2);
  EXPECT_EQ(child.triangleEnd, 4);
  EXPECT_EQ(b.firstVertex, 8);
  EXPECT_FALSE(model().meshDirty);
}

TEST_F(ModelBuffersTest, TexturedModelsFlipVAndSplitCopiesRepeatTheirVertex) {
  Part& a = f.addTop("a", 0);
  addSquare(a, 0, 0, 1, 1, 0);
  a.splitSources = {2};  // vertex 4 copies vertex 2 with a texture coordinate of its own
  a.triangles.data[1].corners[1].vertex = 4;
  a.triangles.data[1].corners[1].effectIndex = 4;
  Ptr<TextureEffect> texture = new TextureEffect;
  texture->texCoord.value = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.25f, 0.25f}};
  model().effect.value = texture.get();
  model().rebuildParts();
  rebuildModelMesh(model());

  EXPECT_EQ(buffers().formatCode, 0x1116);
  EXPECT_EQ(buffers().vertexCount, 5);
  auto copy = modelVertex<ModelTextureVertex>(buffers(), 4);
  expectNear(positionOf(copy.position), {1, 1, 0});
  EXPECT_FLOAT_EQ(copy.u, 0.25f);
  EXPECT_FLOAT_EQ(copy.v, 0.75f);
  EXPECT_FLOAT_EQ(modelVertex<ModelTextureVertex>(buffers(), 3).v, 0.0f);
  EXPECT_EQ(modelIndices(buffers(), 6)[4], 4u);
}

// Corners that give a shared vertex different colours split it: the vertex keeps the colour its first
// corner names and the buffer gains a copy, after the part's vertices, for each further colour, which
// the later corners name. A morph moves the copies with the vertices they copy.
TEST_F(ModelBuffersTest, SharedVerticesOfDifferentCornerColoursSplitAndTheCopiesFollowMorphs) {
  Part& a = f.addTop("a", 0);
  addSquare(a, 0, 0, 1, 1);  // triangles (0 1 2) and (0 2 3)
  for (int t = 0; t < 2; ++t)
    for (S_Corner& corner : a.triangles.data[t].corners) corner.effectIndex = t;
  model().effect.value = colorEffect({red, green});
  model().rebuildParts();
  rebuildModelMesh(model());

  ASSERT_EQ(buffers().vertexCount, 6) << "vertices 0 and 2 get a green copy each";
  const uint32_t colours[6] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), i).color, colours[i]) << i;
  EXPECT_EQ(modelIndices(buffers(), 6), (std::vector<uint32_t>{2, 1, 0, 3, 5, 4}));
  expectNear(positionOf(modelVertex<ModelColorVertex>(buffers(), 4).position), {0, 0, 0});
  expectNear(positionOf(modelVertex<ModelColorVertex>(buffers(), 5).position), {1, 1, 0});
  EXPECT_EQ(model().renderMesh->coordIndex.value.count, 8) << "the face set names the copies too";
  EXPECT_EQ(model().renderMesh->coordIndex.value[4u], 4);
  EXPECT_EQ(model().renderMesh->coordIndex.value[5u], 5);

  M_<Vec3<float>> lift;
  for (int i = 0; i < 4; ++i) lift.append({0, 0, 1});
  ASSERT_TRUE(writeMorphWeight(a, lift, 1));
  expectNear(positionOf(modelVertex<ModelColorVertex>(buffers(), 4).position), {0, 0, 1});
  expectNear(positionOf(modelVertex<ModelColorVertex>(buffers(), 5).position), {1, 1, 1});
}

// The model's render IndexedFaceSet holds the buffer's vertices as the parts hold them, and every
// triangle, those of hidden parts too, in flat part order.
TEST_F(ModelBuffersTest, TheRenderFaceSetHoldsTheBufferVerticesAndEveryTriangle) {
  Part& a = f.addTop("a", 0);
  Part& b = f.addTop("b", 0);
  addSquare(a, 0, 0, 1, 1, 0);
  addSquare(b, 2, 0, 3, 1, 0);
  a.pivotPoint.value = {0.5f, 0, 0};
  a.splitSources = {2};
  b.show = false;
  Ptr<TextureEffect> texture = new TextureEffect;
  texture->texCoord.value = {{0, 0}, {1, 0}, {1, 0.75f}, {0, 1}};
  model().effect.value = texture.get();
  model().rebuildParts();
  rebuildModelMesh(model());

  IndexedFaceSet& mesh = *model().renderMesh;
  auto* points = dynamic_cast<Coordinate*>(mesh.coord.value.get());
  auto* uvs = dynamic_cast<TextureCoordinate*>(mesh.texCoord.value.get());
  ASSERT_TRUE(points && uvs && dynamic_cast<Normal*>(mesh.normal.value.get()));
  ASSERT_EQ(points->point.value.count, 9);
  expectNear(points->point.value[1], {1, 0, 0});
  expectNear(points->point.value[4], {1, 1, 0});  // the copy of vertex 2
  expectNear(points->point.value[5], {2, 0, 0});
  EXPECT_EQ(uvs->point.value[2], (Vec2<float>{1, 0.75f}));
  EXPECT_EQ(mesh.coordIndex.value, (M_<int>{0, 1, 2, -1, 0, 2, 3, -1, 5, 6, 7, -1, 5, 7, 8, -1}));
  EXPECT_EQ(model().visibleIndexCount, 6);

  // A colour effect gets a Color node in place of the texture coordinates.
  model().effect.value = colorEffect({red, green, blue, red});
  model().rebuildParts();
  rebuildModelMesh(model());
  auto* colours = dynamic_cast<Color*>(mesh.color.value.get());
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ(colours->color.value[1], green);
  EXPECT_EQ(mesh.texCoord.value.get(), nullptr);
}

TEST_F(ModelBuffersTest, HiddenPartsAndHiddenCagePatchesDrawNoTriangles) {
  Part& a = f.addTop("a", 0);
  Part& b = f.addTop("b", 0);
  addSquare(a, 0, 0, 1, 1, 0);
  addSquare(b, 0, 0, 1, 1, 0);
  b.show = false;
  Ptr<NurbsPatch> shown = new NurbsPatch, hidden = new NurbsPatch;
  hidden->cage.value = false;
  // The first triangle of a lies on the hidden cage alone; the second has one corner on the shown one.
  a.vertexPatches = {hidden.get(), hidden.get(), hidden.get(), shown.get()};
  model().effect.value = colorEffect({red, red, red, red}, 0.5f);
  model().rebuildParts();

  rebuildModelMesh(model());
  EXPECT_EQ(buffers().indexCount, 12);  // all triangles count
  EXPECT_EQ(model().visibleIndexCount, 6);
  // Vertices in patch runs are opaque, the part's own vertices carry the transparency.
  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 3).color >> 24, 0xFFu);

  g_hidePolysInHiddenPatches = true;
  rebuildModelMesh(model());
  EXPECT_EQ(model().visibleIndexCount, 3);
  EXPECT_EQ((modelIndices(buffers(), 3)), (std::vector<uint32_t>{3, 2, 0}));
  EXPECT_EQ(asEffect(model().effect.value.get())->triangleTotal, 1);
}

TEST_F(ModelBuffersTest, ColourCodedPaintingColoursPatchRunsFromThePaletteButSparesTheGizmoModel) {
  Part& a = f.addTop("a", 0);
  addSquare(a, 0, 0, 1, 1, 0);
  Ptr<NurbsPatch> first = new NurbsPatch, second = new NurbsPatch;
  a.vertexPatches = {first.get(), first.get(), second.get()};
  Ptr<TextureEffect> texture = new TextureEffect;
  texture->texCoord.value = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  model().effect.value = texture.get();
  model().rebuildParts();

  ownershipPaletteMode = true;
  Ptr<Settings> settings = settingsNode;
  settingsNode = Ptr<Settings>();
  rebuildModelMesh(model());
  settingsNode = settings;
  EXPECT_EQ(buffers().formatCode, 0x1056);
  // No commonSpec palette: every vertex is grey.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), i).color, 0x00808080u) << i;

  // With a CommonSpec palette: run k of n takes colour n - k, the part's own vertex colour 0.
  if (builtInTypeCount == 0) registerNodeTypes();
  Ptr<Node> codeList = new GenericNode(int(NodeTypeId::CommonSpec));
  auto* colours = typedField<Color3f, Multiple>(codeList.get(), "color");
  ASSERT_NE(colours, nullptr);
  colours->value = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
  settingsNode = new Settings;
  settingsNode->commonSpec.value.append(codeList);
  rebuildModelMesh(model());
  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 0).color, 0xFF00FF00u);
  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 2).color, 0xFFFF0000u);
  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 3).color, 0xFFFFFFFFu);
  settingsNode = settings;

  g_gizmoModel = &model();
  rebuildModelMesh(model());
  g_gizmoModel = nullptr;
  EXPECT_EQ(buffers().formatCode, 0x1116);
}

TEST_F(ModelBuffersTest, EveryPartOfAMonoColourModelWritesItsVertices) {
  Part& a = f.addTop("a", 0);
  Part& b = f.addTop("b", 0);
  addSquare(a, 0, 0, 1, 1);
  addSquare(b, 1, 0, 2, 1);
  Ptr<MonoColorEffect> mono = new MonoColorEffect;
  mono->diffuse.value = {0, 1, 0};
  b.effect.value = colorEffect({red, red, red, red});
  addSquare(b, 5, 5, 6, 6);
  model().effect.value = mono.get();
  model().rebuildParts();
  rebuildModelMesh(model());
  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 0).color, 0xFF00FF00u);
  // b colours itself; its vertices are written all the same.
  expectNear(positionOf(modelVertex<ModelColorVertex>(buffers(), 5).position), {2, 0, 0});
  EXPECT_EQ(model().effects.count, 2);
}

// Parts with effects of their own in a model of colours: their corners index the model's colours,
// which the buffer shows; an own colour effect lends its transparency. The parts keep the model's
// effect as their effective one, so the scene's writer finds every corner's colour.
TEST_F(ModelBuffersTest, PartsWithOwnEffectsShowAndKeepTheModelsColours) {
  auto [textured, child, glassy] = threeSquares();
  Ptr<TextureEffect> texture = new TextureEffect;
  textured.effect.value = texture.get();
  glassy.effect.value = colorEffect({green, green, green, green}, 0.5f);
  Ptr<ColorEffect> colours = colorEffect({red, red, red, red, blue, blue, blue, blue, red, red, red, red});
  model().effect.value = colours.get();
  model().rebuildParts();
  rebuildModelMesh(model());

  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 0).color, 0xFFFF0000u);
  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 5).color, 0xFF0000FFu);
  EXPECT_EQ(modelVertex<ModelColorVertex>(buffers(), 11).color, red.toArgbWithAlpha(0.5f));
  for (const Art* part : model().flatParts) EXPECT_EQ(part->effectiveEffect, colours.get()) << part->name.text();
  model().bnspe.value = true;  // the parts' meshes are saved
  EXPECT_NO_THROW(model().buildSavedMesh());
  EXPECT_EQ(model().savedCoordIndex.count, 18);
}

// The other way round: a part's own colours in a textured model leave its corners on the model's
// texture coordinates, for the buffer and the writer alike.
TEST_F(ModelBuffersTest, APartsOwnColoursInATexturedModelKeepItsCornersOnTheModelsCoordinates) {
  Part& a = f.addTop("a", 0);
  addSquare(a, 0, 0, 1, 1, 0);
  a.effect.value = colorEffect({red});
  Ptr<TextureEffect> texture = new TextureEffect;
  texture->texCoord.value = {{0, 0}, {1, 0}, {1, 1}, {0.5f, 1}};
  model().effect.value = texture.get();
  model().rebuildParts();
  rebuildModelMesh(model());

  EXPECT_EQ(buffers().formatCode, 0x1116);
  EXPECT_FLOAT_EQ(modelVertex<ModelTextureVertex>(buffers(), 3).u, 0.5f);
  EXPECT_EQ(a.effectiveEffect, texture.get());
  model().bnspe.value = true;
  EXPECT_NO_THROW(model().buildSavedMesh());
}

TEST_F(ModelBuffersTest, BadModelsAreReportedOnceAndTheFrameGoesOn) {
  struct Case {
    const char* what;
    void (*spoil)(Quiltex& model, Part& part);
  };
  const Case cases[] = {
      {"corner past the part's vertices",
       [](Quiltex&, Part& p) { p.triangles.data[0].corners[0].vertex = 40; }},
      {"corner of a part outside the model",
       [](Quiltex&, Part& p) { p.triangles.data[0].corners[0].owner = nullptr; }},
      {"split copy of no vertex", [](Quiltex&, Part& p) { p.splitSources = {9}; }},
      {"group without weight", [](Quiltex&, Part& p) { p.coordGroup.value = {1}; }},
  };
  for (const Case& c : cases) {
    ModelFixture fixture;
    fixture.model->name = "bad";
    Part& part = fixture.addTop("bad", 0);
    addSquare(part, 0, 0, 1, 1, 0);
    fixture.model->effect.value = colorEffect({red, red, red, red});
    fixture.model->rebuildParts();
    c.spoil(*fixture.model, part);
    for (int frame = 0; frame < 2; ++frame)
      EXPECT_NO_THROW(fixture.model->render(Matrix{}, {1, 1, 1})) << c.what;
    int reports = 0;
    for (const std::string& line : fixture.newLogLines())
      reports += line.find("Unable to render model bad") == 0;
    EXPECT_EQ(reports, 1) << c.what;
  }
}

}  // namespace
