/*
 * Checks how vertices are posed, picked and selected under the mouse or in a rectangle.
 * indexModelVerticesForPicking puts the model's vertices, morphs applied, into
 * g_modelPickVertices; pickVertexOfPart tests one vertex against the pick so far, and
 * pickModelVertex searches the whole model, then records the hit in the pick globals,
 * selectedVertices and the model's selectedVertex. Tests build their parts first, call prepare,
 * and only then pick. Settings, scene rows, selection and mouse are shared globals, so the fixture
 * replaces or clears them around each test.
 */
#include "view/vertex_pick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/node_classes.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/vertex_index.h"
#include "model/art.h"
#include "model/picked_vertex.h"
#include "nodes/cp_morpher.h"
#include "nodes/indexed_geometry.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "render/model_drawing.h"
#include "tests/model/model_fixture.h"
#include "tests/view/selected_row.h"
#include "view/geometry_2d.h"
#include "view/hover_state.h"
#include "view/triangle_pick.h"
#include "view/view_camera.h"

namespace {

// Vertex picks through an identity camera in orthographic view, with back faces ignored unless a
// test says otherwise.
class VertexPick : public ::testing::Test, public ModelFixture {
 protected:
  VertexPick() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void SetUp() override {
    currentScene = new Scene();
    perspectiveView = 0;
    cachedCameraMatrix = Matrix{};
    // Tests flip backfaceIgnore, so they work on a Settings node of their own and TearDown returns
    // the previous one.
    savedSettings_ = settingsNode;
    settingsNode = new Settings();
    settingsNode->backfaceIgnore.value = true;
    pickedNode = nullptr;
    selectedVertices.resize(0);
  }
  void TearDown() override {
    settingsNode = savedSettings_;
    currentScene.release();
    pickedNode = nullptr;
    selectedVertices.resize(0);
    selectedControlPointStarts.resize(0);
    selectionRectangle = {};
    mouseViewPosition = {};
    // Clears the remembered part that a test may have set, and the rows below, which refer to
    // nodes of this test's model.
    model->triangleArt = nullptr;
    sceneTreeRows.releaseStorage();
  }

  // A part holding one triangle over the given corners, counter-clockwise unless reversed.
  Part& triangleAt(const char* name, Vec3<float> a, Vec3<float> b, Vec3<float> c, bool reversed = false) {
    Part& part = addTop(name, 3);
    part.coord.value = M_<Vec3<float>>{a, b, c};
    if (reversed)
      addOwnTriangle(part, 0, 2, 1);
    else
      addOwnTriangle(part, 0, 1, 2);
    return part;
  }
  void prepare() {
    // Call this once all parts, coordinates and triangles are in place; a part added later would
    // be missing from the rebuilt lists.
    model->rebuildParts();
    model->rebuildVertexUserLists();
  }

 private:
  Ptr<Settings> savedSettings_;
};

TEST_F(VertexPick, GroupsTurnByTheirWeightAndTheRestByTheWholeRotation) {
  Part& part = addTop("arm", 4);
  part.coord.value = M_<Vec3<float>>{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  // The entries are group sizes, not vertex numbers: the first group is vertex 0, the second
  // vertices 1 and 2. Vertex 3 belongs to no group.
  part.coordGroup.value = M_<int>{1, 2};
  part.weight.value = M_<float>{0.5f, 0};
  part.rotation.value = {0, 0, 1, float(M_PI / 2)};
  prepare();
  indexModelVerticesForPicking(*model);

  // All vertices start at (1, 0) and the part turns by 90 degrees. Weight 0.5 turns vertex 0 by 45
  // degrees to (0.707, 0.707), weight 0 leaves 1 and 2 in place, and ungrouped vertex 3 makes the
  // full turn to (0, 1).
  const struct {
    int vertex;
    float x, y;
  } cases[] = {{0, float(M_SQRT1_2), float(M_SQRT1_2)}, {1, 1, 0}, {2, 1, 0}, {3, 0, 1}};
  for (const auto& c : cases) {
    const Vec3<float> p = pickVertexViewPosition(part, c.vertex);
    EXPECT_NEAR(p.x, c.x, 1e-5) << c.vertex;
    EXPECT_NEAR(p.y, c.y, 1e-5) << c.vertex;
  }
}

TEST_F(VertexPick, MorphsApplyFromTheFirstKeyAndExtrapolatePastTheLast) {
  Part& part = addTop("face", 2);
  Ptr<CPMorpher> morpher = new CPMorpher();
  morpher->key.value = M_<float>{0, 1};
  morpher->keyValue.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}};
  morpher->cpIndex.value = M_<int>{1};
  prepare();
  model->morphParts.append(CPMorpherPart{morpher.get(), &part});

  // The key values are offsets added to vertex 1, which rests at x 1. Before the first key the
  // offset holds at 0, halfway it is 0.5, and at fraction 2 the last segment runs on to 2, giving
  // x 3.
  const struct {
    float fraction, x;
  } cases[] = {{-0.5f, 1}, {0, 1}, {0.5f, 1.5f}, {2, 3}};
  for (const auto& c : cases) {
    morpher->fraction = c.fraction;
    // Has to run again after every change of fraction, because the array holds positions computed
    // when it was filled.
    indexModelVerticesForPicking(*model);
    // All parts share one array, so a part's vertex is found at firstVertex plus its own index.
    EXPECT_FLOAT_EQ(g_modelPickVertices[unsigned(part.firstVertex + 1)].x, c.x) << c.fraction;
    EXPECT_FLOAT_EQ(g_modelPickVertices[unsigned(part.firstVertex)].x, 0) << "vertex 0 is not morphed";
  }
  // Takes the entry out while the local morpher it names still exists.
  model->morphParts.resize(0);
}

TEST_F(VertexPick, BackFacingVerticesArePickedOnlyWhenSelectedOrAllowed) {
  Part& away = triangleAt("away", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
  prepare();
  // Exactly on vertex 1, so only the facing of its triangle can prevent the pick.
  mouseViewPosition = {1, 0, 0};

  pickModelVertex(*model);
  EXPECT_EQ(pickedNode, nullptr) << "its only triangle faces away";

  settingsNode->backfaceIgnore.value = false;
  pickModelVertex(*model);
  EXPECT_EQ(pickedNode, &away);
  EXPECT_EQ(pickedCornerVertex, 1);
  ASSERT_EQ(selectedVertices.count, 1);

  // Selected, it is picked even with back faces ignored, and the setting stays on.
  settingsNode->backfaceIgnore.value = true;
  // Only the picked node is cleared. selectedVertices keeps vertex 1 from the pick before, which
  // is what lets it through now, and hoveredSelectionIndex 0 is its place in that list.
  pickedNode = nullptr;
  pickModelVertex(*model);
  EXPECT_EQ(pickedNode, &away);
  EXPECT_TRUE(settingsNode->backfaceIgnore.value);
  EXPECT_EQ(hoveredSelectionIndex, 0);
}

// A vertex under the mouse is found through the triangles around it; while the selected Part is a
// shown part of the model, the corners of the model's remembered triangle are tried first, so the
// pick keeps that triangle and names the corner at the vertex.
TEST_F(VertexPick, TheRememberedTriangleIsTriedBeforeEveryVertex) {
  Part& plate = addTop("plate", 4);
  plate.coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  addOwnTriangle(plate, 0, 1, 2);
  addOwnTriangle(plate, 1, 3, 2);
  prepare();
  selectRowUnderModel(*currentScene, model.get(), &plate);
  // Vertex 1 is corner 1 of triangle 0 and corner 0 of triangle 1. Without a remembered triangle
  // the search ends on triangle 1; with triangle 0 remembered, that one is kept.
  const struct {
    bool remembered;
    int triangle, corner;
  } cases[] = {{false, 1, 0}, {true, 0, 1}};
  for (const auto& c : cases) {
    model->triangleArt = c.remembered ? &plate : nullptr;
    model->selectedTriangle = 0;
    // Starts at a corner other than the expected one, so the result 1 has to come from the vertex
    // under the mouse.
    model->selectedCorner = 2;
    pickedNode = nullptr;
    // Emptied so that the count of 1 below belongs to this row alone.
    selectedVertices.resize(0);
    mouseViewPosition = {1, 0, 0};
    pickModelVertex(*model);
    ASSERT_EQ(pickedNode, &plate) << c.remembered;
    EXPECT_EQ(pickedTriangle, c.triangle) << c.remembered;
    EXPECT_EQ(pickedCorner, c.corner) << c.remembered;
    ASSERT_EQ(selectedVertices.count, 1);
    EXPECT_EQ(selectedVertices[0u].vertexIndex, 1);
    EXPECT_EQ(model->selectedVertex, 1);
  }
}

// A vertex pick remembers the picked position: the selected Part keeps it while its coordinate at the
// model's picked-vertex index still equals it, which lets an ownership edit claim the model's marker.
TEST_F(VertexPick, TheSelectedPartKeepsThePickedVertexUntilItMoves) {
  Part& plate = triangleAt("plate", {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Part& other = triangleAt("other", {5, 5, 0}, {6, 5, 0}, {5, 6, 0});
  prepare();
  mouseViewPosition = {1, 0, 0};
  pickModelVertex(*model);
  ASSERT_EQ(pickedNode, &plate);
  ASSERT_EQ(model->selectedVertex, 1);

  Ptr<Quiltex> elsewhere = new Quiltex();
  const struct {
    Part* selected;
    Vec3<float> moveTo;
    const Quiltex* asked;
    bool kept;
    const char* what;
  } cases[] = {
      {&plate, {1, 0, 0}, model.get(), true, "the picked Part, unmoved"},
      {&plate, {1, 0, 0.001f}, model.get(), false, "the vertex moved in z"},
      {&other, {1, 0, 0}, model.get(), false, "another Part, other coordinates"},
      {&plate, {1, 0, 0}, elsewhere.get(), false, "another model's question"},
      {nullptr, {1, 0, 0}, model.get(), false, "no Part selected"},
  };
  for (const auto& c : cases) {
    // Changes the coordinate after the pick, without picking again, so the remembered position is
    // compared with the part's current one. Each row spoils at most one condition; the second
    // shows that z counts too.
    plate.coord.value[1u] = c.moveTo;
    if (c.selected)
      selectRowUnderModel(*currentScene, model.get(), c.selected);
    else
      sceneTreeRows.releaseStorage();
    EXPECT_EQ(selectedPartKeepsPickedVertex(*c.asked), c.kept) << c.what;
  }
  // Restores the position and the row so that only the index is wrong: three vertices allow 0 to
  // 2, and 3 has to give false.
  plate.coord.value[1u] = {1, 0, 0};
  selectRowUnderModel(*currentScene, model.get(), &plate);
  model->selectedVertex = 3;
  EXPECT_FALSE(selectedPartKeepsPickedVertex(*model)) << "an index past the Part's vertices";
}

TEST_F(VertexPick, TheVertexNearestTheEyeWinsAndATieGoesToTheLaterOne) {
  Part& low = triangleAt("low", {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Part& high = triangleAt("high", {0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f});
  Part& level = triangleAt("level", {0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f});
  prepare();
  // Needed here because pickVertexOfPart is called directly; the tests that go through
  // pickModelVertex do without this call.
  indexModelVerticesForPicking(*model);
  mouseViewPosition = {0, 0, 0};
  // The calls build on each other, each compared with the pick left by the one before, so their
  // order matters. Vertex 0 has the same x and y in all three parts and only depth decides. Ties
  // go the other way than for triangles, where the first one stays.
  ASSERT_TRUE(pickVertexOfPart(high, false, 0));
  EXPECT_FALSE(pickVertexOfPart(low, false, 0)) << "farther from the eye";
  EXPECT_EQ(pickedNode, &high);
  EXPECT_TRUE(pickVertexOfPart(level, false, 0)) << "an equal depth replaces the pick";
  EXPECT_EQ(pickedNode, &level);
  mouseViewPosition = {0.01f, 0, 0};
  EXPECT_FALSE(pickVertexOfPart(level, false, 0)) << "viewUnitsPerPixel away: outside the square";
}

TEST_F(VertexPick, RubberBandsListVerticesOnceOrAgain) {
  Part& part = triangleAt("plate", {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  prepare();
  model->renderMesh = new IndexedFaceSet();
  selectionRectangle = {-0.5f, 0.5f, 0, 1.5f, -0.5f, 0};  // holds (0, 0) and (1, 0)
  // Selected beforehand so that the two functions differ: the first skips a vertex already in the
  // list and adds only vertex 1, the second appends both without looking, making 2 + 2 = 4.
  selectedVertices.append(S_VertexIndex{&part, 0, 0});

  selectFrontVerticesInRectangle(*model);
  ASSERT_EQ(selectedVertices.count, 2) << "vertex 0 was selected already";
  EXPECT_EQ(selectedVertices[1u].vertexIndex, 1);

  selectVerticesInRectangle(*model);
  EXPECT_EQ(selectedVertices.count, 4) << "both again";
}

}  // namespace
