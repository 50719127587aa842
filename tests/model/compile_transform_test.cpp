// Baking a model's scale and rotation into its parts: points, translations and pivot points move
// into the baked frame, every scale and rotation is reset, and the orientation keys of each turned
// part are turned with it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/editor_hooks.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "tests/core/vector_checks.h"
#include "tests/model/model_fixture.h"

namespace {

constexpr float kQuarterTurn = 1.5707963f;

TEST(CompileModelTransform, ScalesBakeIntoPointsTranslationsAndPivotsDownThePartTree) {
  ModelFixture fixture;
  Quiltex& model = *fixture.model;
  Part& hip = fixture.addTop("hip", 2);
  hip.pivotPoint.value = {1, 0, 0};
  hip.translation.value = {0, 1, 0};
  Part& knee = fixture.addChild(hip, "knee", 1);
  knee.pivotPoint.value = {0, 1, 0};
  knee.scale.value = {3, 3, 3};
  knee.coord.value.data[0] = {1, 2, 0};
  model.rebuildParts();
  model.scale.set({2, 2, 2});

  model.compileScaleRotation(nullptr);

  expectNear(model.scale.value, {1, 1, 1});
  expectNear(hip.translation.value, {0, 2, 0});
  expectNear(hip.pivotPoint.value, {2, 0, 0});
  expectNear(hip.coord.value.data[1], {2, 0, 0});
  // About the knee's old centre (1 1 0): scaled by 3, then the whole model by 2.
  expectNear(knee.pivotPoint.value, {0, 2, 0});
  expectNear(knee.coord.value.data[0], {2, 8, 0});
  expectNear(knee.scale.value, {1, 1, 1});
  expectNear(knee.worldCentre, {2, 2, 0});
  EXPECT_TRUE(model.meshDirty);
}

std::vector<std::pair<Node*, Matrix>> g_moved;

// Each part's translation keys move with the matrix its translation was baked with.
TEST(CompileModelTransform, EachPartsPositionKeysMoveWithItsTranslation) {
  g_moved.clear();
  g_editorHooks.transformPositionKeys = [](Node*, Node* node, const Matrix& m) { g_moved.emplace_back(node, m); };
  ModelFixture fixture;
  Quiltex& model = *fixture.model;
  Part& hip = fixture.addTop("hip", 1);
  hip.translation.value = {0, 1, 0};
  model.rebuildParts();
  model.scale.set({2, 2, 2});
  model.compileScaleRotation(nullptr);
  g_editorHooks.transformPositionKeys = nullptr;
  ASSERT_EQ(g_moved.size(), 1u);
  EXPECT_EQ(g_moved[0].first, &hip);
  Vec3<float> key;
  Matrix::transformPoint(key, g_moved[0].second, 0, 1, 0);
  expectNear(key, hip.translation.value);
}

std::vector<std::pair<Node*, Rotation>> g_turned;

TEST(CompileModelTransform, RotationsBakeAndTurnTheKeysOfEachRotatedPart) {
  g_turned.clear();
  g_editorHooks.rotateOrientationKeys = [](Node*, Node* node, const Rotation& q) {
    g_turned.emplace_back(node, q);
  };
  ModelFixture fixture;
  Quiltex& model = *fixture.model;
  Part& hip = fixture.addTop("hip", 2);
  hip.pivotPoint.value = {1, 0, 0};
  const Rotation bend{1, 0, 0, kQuarterTurn};
  hip.rotation.value = bend;
  hip.coord.value.data[1] = {1, 1, 0};
  Part& knee = fixture.addChild(hip, "knee", 1);
  Part& still = fixture.addTop("still", 1);
  model.rebuildParts();
  model.rotation.set({0, 0, 1, kQuarterTurn});

  model.compileScaleRotation(nullptr);
  g_editorHooks.rotateOrientationKeys = nullptr;

  EXPECT_EQ(model.rotation.value.angle, 0);
  EXPECT_EQ(hip.rotation.value.angle, 0);
  expectNear(hip.pivotPoint.value, {0, 1, 0});
  // (1 1 0) is (0 1 0) from the hip's centre (1 0 0): the bend about x takes it to (1 0 1), the
  // model's turn about z to (0 1 1).
  expectNear(hip.coord.value.data[1], {0, 1, 1});
  // The hip turns its keys with nothing above it; the knee, unturned itself, with the hip's bend
  // above it; a part without a turn on or above it keeps its keys.
  ASSERT_EQ(g_turned.size(), 2u);
  EXPECT_EQ(g_turned[0].first, &hip);
  EXPECT_EQ(g_turned[0].second.angle, 0);
  EXPECT_EQ(g_turned[1].first, &knee);
  EXPECT_NEAR(g_turned[1].second.angle, kQuarterTurn, 1e-6);
  (void)still;
}

}  // namespace
