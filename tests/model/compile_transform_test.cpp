// Baking a model's scale and rotation into its parts: points, translations and pivot points move
// into the baked frame, every scale and rotation is reset, and the orientation keys of each turned
// part are turned with it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/editor_hooks.h"
#include "model/art.h"
#include "model/compile_transform.h"
#include "model/quiltex.h"
#include "tests/core/vector_checks.h"
#include "nurbs/nurbs_patch.h"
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

// Every vertex of the model where it is drawn: through its part's world matrix.
std::vector<Vec3<float>> drawnPoints(Quiltex& model) {
  model.updatePartWorldCentres();
  model.updateWorldMatrices(Matrix{});
  std::vector<Vec3<float>> points;
  for (Art* part : model.flatParts)
    for (const Vec3<float>& p : part->coord.value) points.push_back(transformedPoint(part->worldMatrix, p));
  return points;
}

// A model turned, scaled and moved, with a turned and scaled top part and a child part of its own.
struct PosedModel {
  PosedModel() {
    Part& hip = fixture.addTop("hip", 3);
    hip.pivotPoint.value = {1, 0, 0};
    hip.translation.value = {0, 1, 0};
    hip.scale.value = {2, 1, 1};
    hip.rotation.value = {0, 0, 1, 0.7f};
    hip.coord.value.data[2] = {0.5f, 2, -1};
    Part& knee = fixture.addChild(hip, "knee", 2);
    knee.pivotPoint.value = {0, 1, 1};
    knee.translation.value = {0.25f, 0, 0};
    knee.scale.value = {1, 3, 1};
    knee.rotation.value = {1, 0, 0, 0.4f};
    knee.coord.value.data[1] = {1, 2, 3};
    model().rebuildParts();
    model().scale.set({1.5f, 1.5f, 0.5f});
    model().rotation.set({0, 1, 0, 0.3f});
    model().translation.set({0, 0, 2});
    hipPart = &hip;
    kneePart = &knee;
  }
  Quiltex& model() { return *fixture.model; }
  ModelFixture fixture;
  Art* hipPart = nullptr;
  Art* kneePart = nullptr;
};

struct CompileCase {
  CompileKind kind;
  bool wholeModel;
  const char* what;
};

// Whatever is baked, the model is drawn where it was; what is reset depends on the command.
TEST(CompileTransform, EveryCommandKeepsTheDrawnModelAndResetsWhatItBaked) {
  const CompileCase cases[] = {
      {CompileKind::scaleRotationTranslation, true, "srt model"},
      {CompileKind::scaleRotation, true, "sr model"},
      {CompileKind::scale, true, "s model"},
      {CompileKind::scaleRotationTranslation, false, "srt part"},
      {CompileKind::scaleRotation, false, "sr part"},
      {CompileKind::scale, false, "s part"},
  };
  for (const CompileCase& c : cases) {
    SCOPED_TRACE(c.what);
    PosedModel posed;
    const std::vector<Vec3<float>> before = drawnPoints(posed.model());
    const Rotation hipTurn = posed.hipPart->rotation.value;
    if (c.wholeModel)
      compileModelTransform(posed.model(), c.kind, nullptr);
    else
      compilePartTransform(*posed.hipPart, c.kind, nullptr);
    const std::vector<Vec3<float>> after = drawnPoints(posed.model());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) expectNear(after[i], before[i]);
    for (Art* part : {posed.hipPart, posed.kneePart}) expectNear(part->scale.value, {1, 1, 1});
    if (c.wholeModel) expectNear(posed.model().scale.value, {1, 1, 1});
    const bool turnsKept = c.kind == CompileKind::scale;
    EXPECT_EQ(posed.hipPart->rotation.value.angle != 0, turnsKept);
    if (turnsKept) {
      EXPECT_NEAR(posed.hipPart->rotation.value.angle, hipTurn.angle, 1e-5);
    }
    if (c.wholeModel) {
      EXPECT_EQ(posed.model().rotation.value.angle != 0, turnsKept);
    }
    const bool moved = c.kind == CompileKind::scaleRotationTranslation;
    EXPECT_EQ(posed.kneePart->translation.value == (Vec3<float>{0, 0, 0}), moved);
    if (c.wholeModel) {
      EXPECT_EQ(posed.model().translation.value == (Vec3<float>{0, 0, 0}), moved);
    }
    EXPECT_TRUE(posed.model().meshDirty);
  }
}

TEST(CompileTransform, ScaleRotationTranslationOfAPartMatchesTheHandComputedResult) {
  ModelFixture fixture;
  Part& arm = fixture.addTop("arm", 2);
  arm.scale.value = {2, 2, 2};
  arm.pivotPoint.value = {1, 0, 0};
  arm.translation.value = {0, 1, 0};
  arm.coord.value.data[0] = {3, 1, 0};
  fixture.model->rebuildParts();
  fixture.model->updatePartWorldCentres();
  compilePartTransform(arm, CompileKind::scaleRotationTranslation, nullptr);
  // 2 (p - c) + c + t with c = (1 0 0), t = (0 1 0).
  expectNear(arm.coord.value.data[0], {5, 3, 0});
  expectNear(arm.coord.value.data[1], {1, 1, 0});
  expectNear(arm.pivotPoint.value, {1, 1, 0});
  expectNear(arm.translation.value, {0, 0, 0});
  EXPECT_EQ(arm.rotation.value.angle, 0);
}

// Which parts' keys move and turn, and by what: position keys only under translation baking and only
// for a part that was moved; orientation keys wherever a turn is baked on or above the part.
TEST(CompileTransform, KeysFollowOnlyWhatEachCommandBakes) {
  struct Seen {
    std::vector<std::pair<Node*, Matrix>> moved;
    std::vector<std::pair<Node*, Rotation>> turned;
  };
  static Seen* seen = nullptr;
  g_editorHooks.transformPositionKeys = [](Node*, Node* node, const Matrix& m) { seen->moved.emplace_back(node, m); };
  g_editorHooks.rotateOrientationKeys = [](Node*, Node* node, const Rotation& q) {
    seen->turned.emplace_back(node, q);
  };
  for (CompileKind kind : {CompileKind::scaleRotationTranslation, CompileKind::scale}) {
    Seen record;
    seen = &record;
    ModelFixture fixture;
    Part& still = fixture.addTop("still", 1);
    Part& moving = fixture.addTop("moving", 1);
    moving.translation.value = {0, 2, 0};
    fixture.model->rebuildParts();
    fixture.model->rotation.set({0, 0, 1, kQuarterTurn});
    compileModelTransform(*fixture.model, kind, nullptr);
    if (kind == CompileKind::scale) {
      EXPECT_TRUE(record.moved.empty());
      EXPECT_TRUE(record.turned.empty());
      continue;
    }
    ASSERT_EQ(record.moved.size(), 1u);
    EXPECT_EQ(record.moved[0].first, &moving);
    expectNear(transformedPoint(record.moved[0].second, {0, 2, 0}), {0, 0, 0});
    // The model's turn is baked above both top parts.
    ASSERT_EQ(record.turned.size(), 2u);
    for (const auto& [node, q] : record.turned) EXPECT_NEAR(q.angle, kQuarterTurn, 1e-6);
    (void)still;
  }
  seen = nullptr;
  g_editorHooks.transformPositionKeys = nullptr;
  g_editorHooks.rotateOrientationKeys = nullptr;
}

// While the morph capture holds rest points, the parts' points stay and the owned control points'
// rest points move, unweighted and weighted again.
TEST(CompileTransform, WithRestPointsStoredTheRestPointsMoveInsteadOfThePoints) {
  ModelFixture fixture;
  Part& arm = fixture.addTop("arm", 1);
  arm.coord.value.data[0] = {7, 7, 7};
  arm.scale.value = {2, 2, 2};
  Ptr<NurbsPatch> patch = new NurbsPatch();
  patch->weight.value.resize(2);
  patch->weight.value.data[0] = 1;
  patch->weight.value.data[1] = 0.5f;
  patch->restPoints.append({1, 0, 0});
  patch->restPoints.append({0.5f, 0.5f, 0});
  fixture.model->rebuildParts();
  fixture.model->patches.append(patch.get());
  arm.allottedPoints.append({patch.get(), 0});
  arm.allottedPoints.append({patch.get(), 1});
  compileModelTransform(*fixture.model, CompileKind::scaleRotationTranslation, nullptr);
  expectNear(arm.coord.value.data[0], {7, 7, 7});
  expectNear(patch->restPoints.data[0], {2, 0, 0});
  // (1 1 0) unweighted, doubled, weighted by 0.5 again.
  expectNear(patch->restPoints.data[1], {1, 1, 0});
  expectNear(arm.scale.value, {1, 1, 1});
  fixture.model->patches.resize(0);
}

}  // namespace
