// Vertex positions written straight into a model's buffer: morph weights, control-point morphs
// inside and outside their keys, dragged vertices and the lever drag, the split copies following.

#include <gtest/gtest.h>

#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/morpher.h"
#include "nodes/cp_morpher.h"
#include "render/model_drawing.h"
#include "tests/render/model_builders.h"
#include "tests/render/recording_device.h"

namespace {

const Color3f red{1, 0, 0};

class VertexPatchesTest : public RecordingDeviceTest {
 protected:
  // Part a at (0..1, 0..1) with its pivot at (1, 0, 0), and part b behind it; a's vertex 4 copies
  // vertex 2.
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    a = &f.addTop("a", 0);
    b = &f.addTop("b", 0);
    addSquare(*a, 0, 0, 1, 1, 0);
    addSquare(*b, 2, 0, 3, 1, 0);
    a->splitSources = {2};
    a->pivotPoint.value = {1, 0, 0};
    f.model->effect.value = colorEffect({red, red, red, red});
    f.model->rebuildParts();
    rebuildModelMesh(*f.model);
  }
  void TearDown() override {
    g_draggedVertices.resize(0);
    g_modelPickVertices.resize(0);
    sceneTreeRows.resize(0);
    currentScene = Ptr<Scene>();
    RecordingDeviceTest::TearDown();
  }
  Vec3<float> at(int vertex) const {
    return positionOf(modelVertex<ModelColorVertex>(*f.model->renderBuffers, vertex).position);
  }

  ModelFixture f;
  Part *a = nullptr, *b = nullptr;
};

TEST_F(VertexPatchesTest, AMorphWeightMovesThePartsVerticesAndItsCopies) {
  M_<Vec3<float>> displacement = {{0, 0, 1}, {0, 0, 1}, {0, 0, 2}, {0, 0, 1}};
  ASSERT_TRUE(writeMorphWeight(*a, displacement, 0.5f));
  // Less the pivot, as the rebuild wrote them.
  EXPECT_EQ(at(2), (Vec3<float>{0, 1, 1}));
  EXPECT_EQ(at(4), (Vec3<float>{0, 1, 1}));
  EXPECT_EQ(at(5), (Vec3<float>{2, 0, 0}));  // b's first vertex stays
  ASSERT_TRUE(writeMorphWeight(*a, displacement, 0));
  EXPECT_EQ(at(2), (Vec3<float>{0, 1, 0}));
  EXPECT_EQ(at(4), (Vec3<float>{0, 1, 0}));
  EXPECT_FALSE(writeMorphWeight(*a, M_<Vec3<float>>{{0, 0, 1}}, 1));
}

TEST_F(VertexPatchesTest, SettingAMorphersWeightMovesItsPartInTheBufferAndAShortListIsReportedOnce) {
  Ptr<Node> node = new Morpher;
  auto& morpher = static_cast<Morpher&>(*node);
  morpher.displacement.value = {{0, 0, 1}, {0, 0, 1}, {0, 0, 2}, {0, 0, 1}};
  a->morpher.value.append(node);
  f.model->rebuildParts();
  rebuildModelMesh(*f.model);
  ASSERT_EQ(morpher.part, a);

  morpher.weight.set(0.5f);
  EXPECT_EQ(at(2), (Vec3<float>{0, 1, 1}));
  EXPECT_EQ(at(4), (Vec3<float>{0, 1, 1}));                   // the copy of vertex 2
  EXPECT_EQ(at(5), (Vec3<float>{2, 0, 0}));                   // b stays
  EXPECT_EQ(a->coord.value.data[2], (Vec3<float>{1, 1, 0}));  // the part keeps its own

  f.model->name = "m";
  morpher.displacement.value.resize(1);
  for (float w : {1.0f, 2.0f}) EXPECT_NO_THROW(morpher.weight.set(w));
  int reports = 0;
  for (const std::string& line : f.newLogLines()) reports += line.find("Unable to render model m") == 0;
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(at(2), (Vec3<float>{0, 1, 1}));  // nothing written

  // A morpher outliving its part forgets it.
  Ptr<Part> loose = new Part;
  loose->morpher.value.append(node);
  morpher.part = loose.get();
  loose = Ptr<Part>();
  EXPECT_EQ(morpher.part, nullptr);
  EXPECT_NO_THROW(morpher.weight.set(1));
}

TEST_F(VertexPatchesTest, ControlPointMorphsExtrapolatePastTheLastKeyAndStopBeforeTheFirst) {
  Ptr<CPMorpher> morpher = new CPMorpher;
  morpher->key.value = {0, 1};
  morpher->cpIndex.value = {0, 2};
  morpher->keyValue.value = {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}, {0, 0, 4}};
  struct Case {
    float fraction;
    Vec3<float> vertex0, vertex2;
  };
  const Case cases[] = {
      {1.5f, {-1, 3, 0}, {0, 1, 6}},
      {0.5f, {-1, 1, 0}, {0, 1, 2}},
      {-0.2f, {-1, 1, 0}, {0, 1, 2}},  // nothing is written: the last positions stay
  };
  for (const Case& c : cases) {
    morpher->fraction = c.fraction;
    applyCPMorpherToVertexBuffer(*morpher, *a);
    EXPECT_EQ(at(0), c.vertex0) << c.fraction;
    EXPECT_EQ(at(2), c.vertex2) << c.fraction;
    EXPECT_EQ(at(4), c.vertex2) << c.fraction;
  }
  // Key values for fewer points than the morph names: reported, nothing written.
  morpher->keyValue.value = {{0, 0, 9}};
  morpher->fraction = 0.5f;
  applyCPMorpherToVertexBuffer(*morpher, *a);
  EXPECT_EQ(at(0), (Vec3<float>{-1, 1, 0}));
  EXPECT_TRUE(f.model->renderErrorReported);
}

TEST_F(VertexPatchesTest, DraggedVerticesMoveFromTheirStartIntoThePickVerticesAndTheBuffer) {
  g_modelPickVertices.resize(8);
  g_draggedVertices.append({a, 2, {1, 1, 0}});
  g_draggedVertices.append({b, 0, {2, 0, 0}});
  ASSERT_TRUE(patchDraggedVertices32(*f.model->renderBuffers, {0, 0, 3}));
  EXPECT_EQ(g_modelPickVertices[2], (Vec3<float>{1, 1, 3}));
  EXPECT_EQ(g_modelPickVertices[4], (Vec3<float>{2, 0, 3}));
  EXPECT_EQ(at(2), (Vec3<float>{0, 1, 3}));
  EXPECT_EQ(at(4), (Vec3<float>{0, 1, 3}));
  EXPECT_EQ(at(5), (Vec3<float>{2, 0, 3}));
  // The 36-byte writer refuses a 32-byte buffer; a vertex outside its part is refused.
  EXPECT_FALSE(patchDraggedVertices36(*f.model->renderBuffers, {0, 0, 1}));
  g_draggedVertices.append({a, 9, {}});
  EXPECT_FALSE(patchDraggedVertices32(*f.model->renderBuffers, {0, 0, 1}));
}

TEST_F(VertexPatchesTest, TheLeverDragPutsTheVertexUnderTheViewPointInThePartsFrame) {
  EXPECT_EQ(moveDraggedVertexInBuffer(0, 0, 0), 0);  // nothing selected
  currentScene = new Scene;
  currentScene->viewCenter = {0, 0, 0};
  SceneTreeListItem row;
  row.node = a;
  sceneTreeRows.append(row);
  currentScene->selLine.value = 0;
  a->translation.value = {0, 2, 0};
  g_modelPickVertices.resize(8);
  g_draggedVertices.append({a, 1, {1, 0, 0}});
  ASSERT_EQ(moveDraggedVertexInBuffer(1, 3, 0.5f), 1);
  // Back through the part's translation: (1, 1, 0.5); the buffer holds it less the pivot.
  EXPECT_EQ(g_modelPickVertices[1], (Vec3<float>{1, 1, 0.5f}));
  EXPECT_EQ(at(1), (Vec3<float>{0, 1, 0.5f}));
}

}  // namespace
