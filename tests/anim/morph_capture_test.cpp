// Morph capture at an animation's slider: posed control points keyed as offsets from their rest
// points in their part's frame, moved vertices keyed past the threshold, and the morphers queued.

#include "anim/morph_capture.h"

#include <gtest/gtest.h>

#include "anim/anim.h"
#include "anim/morph_lines.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/vertex_index.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "script/compiler.h"
#include "tests/sceneio/node_named.h"
#include "tests/sceneio/program_node_types.h"

namespace {

using V = Vec3<float>;

// Offsets come back through float matrices: equal within 1e-4.
void expectOffsets(const M_<V>& actual, std::initializer_list<V> expected) {
  ASSERT_EQ(actual.count, int(expected.size()));
  int i = 0;
  for (const V& e : expected) {
    const V& a = actual.data[i++];
    EXPECT_NEAR(a.x, e.x, 1e-4f) << i - 1;
    EXPECT_NEAR(a.y, e.y, 1e-4f) << i - 1;
    EXPECT_NEAR(a.z, e.z, 1e-4f) << i - 1;
  }
}

// arm is turned, moved and scaled about its pivot, its first point bent by half its turn; hand, below
// it, turns about its own pivot. ghost is not tracked.
const char* const kMorphScene =
    "DEF m Quiltex { skeleton [\n"
    "  DEF arm Part { pivotPoint 1 0 0 rotation 0 0 1 0.7 translation 0 1 0 scale 2 1 0.5\n"
    "    coordGroup [1] weight [0.5]\n"
    "    part [ DEF hand Part { pivotPoint 2 0 0 rotation 0 1 0 0.3 } ] }\n"
    "  DEF ghost Part { track FALSE } ] }\n"
    "DEF walk Anim { slider 0.5 }\n";

class MorphCapture : public ProgramNodeTypesTest {
 protected:
  void SetUp() override {
    ProgramNodeTypesTest::SetUp();
    scene = parseSceneText(String(kMorphScene));
    ASSERT_TRUE(scene);
    currentScene = scene;
    walk = &named<Anim>("walk");
    model = &named<Quiltex>("m");
    arm = &named<Art>("arm");
    hand = &named<Art>("hand");
    ghost = &named<Art>("ghost");
    model->rebuildParts();
    ASSERT_EQ(model->flatParts.count, 3);
    patch->point.value = {{1, 0, 0}, {0, 2, 0}, {3, 1, 1}, {-1, 0, 2}, {2, 2, 2}};
    patch->weight.value = {1, 2, 1, 0.5f, 1};
    patch->restPoints = patch->point.value;
  }
  void TearDown() override {
    selectedControlPoints.resize(0);
    selectedVertices.resize(0);
    currentScene = Ptr<Scene>();
    scriptMemberFunctions.releaseStorage();
    ProgramNodeTypesTest::TearDown();
  }
  template <class T>
  T& named(const char* name) {
    return nodeNamedUnder<T>(scene.get(), name);
  }
  CPMorpher* morpherOf(Art& part) {
    CPMorpher* found = nullptr;
    forEachMorphLine(*walk, [&](CPMorpher& morpher, Art& target) {
      if (&target == &part) found = &morpher;
    });
    return found;
  }
  // The points as the build cycle poses them: the rest points plus the offsets, through the parts.
  void pose(const std::initializer_list<V>& offsets) {
    int i = 0;
    for (const V& o : offsets) {
      V& p = patch->point.value.data[i];
      p = {p.x + o.x, p.y + o.y, p.z + o.z};
      ++i;
    }
    model->updateWorldMatrices(Matrix{});
    for (Art* top : {arm, ghost}) top->applyTransformToControlPoints(Matrix{});
  }
  static void select(std::initializer_list<ControlPoint> points) { selectedControlPoints = points; }

  Ptr<Scene> scene;
  Ptr<NurbsPatch> patch = new NurbsPatch();
  Anim* walk = nullptr;
  Quiltex* model = nullptr;
  Art *arm = nullptr, *hand = nullptr, *ghost = nullptr;
};

// The offsets put on the rest points come back out of the posed points, whatever the part's turn,
// move, scale, group weight or parent, and only for the selected points of tracked parts.
TEST_F(MorphCapture, PosedControlPointsGiveBackTheirOffsetsAsKeysAtTheSlider) {
  arm->allottedPoints = {ControlPoint{patch.get(), 0}, ControlPoint{patch.get(), 1}, ControlPoint{patch.get(), 4}};
  hand->allottedPoints = {ControlPoint{patch.get(), 3}};
  ghost->allottedPoints = {ControlPoint{patch.get(), 2}};
  model->animCPActive = true;
  const V a{0.5f, 0, 0}, b{0, -1, 0.25f}, h{0.1f, 0.2f, 0.3f}, g{1, 1, 1};
  pose({a, b, g, h, {}});
  select({{patch.get(), 1}, {patch.get(), 0}, {patch.get(), 3}, {patch.get(), 2}});

  computeMorphPartMatrices(*walk, *model);

  CPMorpher* armMorph = morpherOf(*arm);
  ASSERT_TRUE(armMorph) << "a new morpher is bound to the part";
  EXPECT_EQ(armMorph->key.value, (M_<float>{0, 0.5f, 1}));
  EXPECT_EQ(armMorph->cpIndex.value, (M_<int>{0, 1})) << "the selected references in order, point 4 left out";
  const M_<V>& values = armMorph->keyValue.value;
  ASSERT_EQ(values.count, 6);
  expectOffsets(values, {{}, {}, a, b, {}, {}});
  CPMorpher* handMorph = morpherOf(*hand);
  ASSERT_TRUE(handMorph);
  EXPECT_EQ(handMorph->cpIndex.value, (M_<int>{0}));
  expectOffsets(handMorph->keyValue.value, {{}, h, {}});
  EXPECT_FALSE(morpherOf(*ghost)) << "an untracked part is not captured";

  // A second capture at another instant keys the existing morpher and adds the newly selected point
  // in its place, zero at the other keys; the new key's block starts as a copy of the next key's.
  walk->slider.value = 0.25f;
  select({{patch.get(), 4}});
  patch->point.value = patch->restPoints;
  pose({{}, {}, {}, {}, {0, 0, 1}});
  computeMorphPartMatrices(*walk, *model);
  EXPECT_EQ(morpherOf(*arm), armMorph) << "no second morpher";
  EXPECT_EQ(armMorph->key.value, (M_<float>{0, 0.25f, 0.5f, 1}));
  EXPECT_EQ(armMorph->cpIndex.value, (M_<int>{0, 1, 2}));
  expectOffsets(armMorph->keyValue.value, {{}, {}, {}, a, b, {0, 0, 1}, a, b, {}, {}, {}, {}});
}

TEST_F(MorphCapture, PointsThatCannotBeTakenBackAreLeftAlone) {
  arm->allottedPoints = {ControlPoint{patch.get(), 0}};
  pose({{1, 0, 0}});
  arm->allottedPoints.append(ControlPoint{patch.get(), 9});
  select({{patch.get(), 0}, {patch.get(), 9}});
  computeMorphPartMatrices(*walk, *model);
  EXPECT_FALSE(morpherOf(*arm)) << "the model does not pose its control points";

  model->animCPActive = true;
  patch->restPoints.resize(0);
  computeMorphPartMatrices(*walk, *model);
  EXPECT_FALSE(morpherOf(*arm)) << "no rest points stored";

  patch->restPoints = patch->point.value;
  patch->weight.value.data[0] = 0;
  computeMorphPartMatrices(*walk, *model);
  EXPECT_FALSE(morpherOf(*arm)) << "a zero weight, and a reference past the patch's points";
}

// The offset of a vertex from its coordinate is keyed only when some axis exceeds 0.01; a smaller one
// still updates a morpher that already moves that vertex.
TEST_F(MorphCapture, VerticesMovedPastTheThresholdBecomeMorphKeys) {
  arm->coord.value = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  ASSERT_EQ(arm->firstVertex, 0);
  hand->coord.value = {{5, 5, 5}};
  hand->firstVertex = 3;
  M_<V> positions{{0.01f, -0.01f, 0.01f}, {1, 0, 0}, {0, 1, 0}};
  captureModelVertexMorphs(*walk, *model, positions);
  EXPECT_FALSE(morpherOf(*arm)) << "0.01 on every axis is no move";

  positions.data[2] = {0, 1.011f, 0};
  captureModelVertexMorphs(*walk, *model, positions);
  CPMorpher* morpher = morpherOf(*arm);
  ASSERT_TRUE(morpher);
  EXPECT_EQ(morpher->cpIndex.value, (M_<int>{2}));
  EXPECT_EQ(morpher->key.value, (M_<float>{0, 0.5f, 1}));
  expectOffsets(morpher->keyValue.value, {{}, {0, 0.011f, 0}, {}});
  EXPECT_FLOAT_EQ(morpher->fraction, 0.5f);
  ASSERT_EQ(model->morphParts.count, 1) << "queued once for the next draw";
  EXPECT_EQ(model->morphParts.data[0].part, arm);
  EXPECT_TRUE(model->morphPending && model->retessellatePending);

  walk->slider.value = 0.75f;
  positions.data[2] = {0, 1.005f, 0};
  captureModelVertexMorphs(*walk, *model, positions);
  EXPECT_EQ(morpher->key.value, (M_<float>{0, 0.5f, 0.75f, 1})) << "a listed vertex keys a small offset";
  expectOffsets(morpher->keyValue.value, {{}, {0, 0.011f, 0}, {0, 0.005f, 0}, {}});
  EXPECT_EQ(model->morphParts.count, 1) << "not queued twice";
  EXPECT_FALSE(morpherOf(*hand)) << "hand's vertices lie past the list";
}

TEST_F(MorphCapture, QueueAndReapplyHandTheMorphersToTheirModels) {
  arm->coord.value = {{0, 0, 0}};
  captureModelVertexMorphs(*walk, *model, M_<V>{{1, 0, 0}});
  CPMorpher* morpher = morpherOf(*arm);
  ASSERT_TRUE(morpher);
  model->morphParts.resize(0);
  model->morphPending = model->retessellatePending = false;

  walk->slider.value = 0.3f;
  queueModelMorphers(*walk, *model);
  ASSERT_EQ(model->morphParts.count, 1);
  EXPECT_EQ(model->morphParts.data[0].morpher, morpher);
  EXPECT_FLOAT_EQ(morpher->fraction, 0.3f);
  EXPECT_TRUE(model->morphPending && model->retessellatePending);
  Quiltex other;
  queueModelMorphers(*walk, other);
  EXPECT_EQ(other.morphParts.count, 0) << "only the model's own parts";

  model->animCPActive = true;
  model->transformChanged = false;
  selectedControlPoints = {ControlPoint{patch.get(), 0}};
  selectedVertices = {S_VertexIndex{arm, 0}};
  walk->evaluateOnce = 0;
  reapplyModelMorphers(*walk);
  EXPECT_EQ(model->morphParts.count, 2);
  EXPECT_TRUE(model->transformChanged) << "a posing model takes its rest points back first";
  EXPECT_EQ(selectedControlPoints.count + selectedVertices.count, 0);
  EXPECT_EQ(walk->evaluateOnce, 1);
}

}  // namespace
