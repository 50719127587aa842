/*
 * Checks that the model-to-view and world-to-view matrices are undone by their inverses, and that
 * the direct model-to-view path agrees with going through the world. The test swaps in its own
 * global scene and restores the previous one at the end.
 */
#include "view/model_view_matrices.h"

#include <gtest/gtest.h>

#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "render/renderer.h"
#include "tests/core/vector_checks.h"

namespace {

// Entries 0, 5, 10 and 15 form the diagonal, so i % 5 == 0 picks where a 1 is expected.
void expectIdentity(const Matrix& m) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], i % 5 == 0 ? 1 : 0, 1e-5) << i;
}

TEST(ModelViewMatrices, ModelToViewAndBackIsTheIdentity) {
  Ptr<Scene> open = currentScene;
  currentScene = new Scene();
  // Unequal scales, tilted axes and shifted centres keep a wrong order of factors from cancelling
  // out unnoticed.
  currentScene->viewScale = {2, .5f, 4};
  currentScene->viewOrientation = Rotation{0, .6f, .8f, .7f};
  currentScene->viewCenter = {1, -2, 3};
  Ptr<Quiltex> model = new Quiltex();
  model->scale.value = {3, 1, .25f};
  model->rotation.value = Rotation{1, 0, 0, 1.2f};
  model->translation.value = {-4, 5, 6};
  expectIdentity(product(model->modelToViewMatrix(), model->viewToModelMatrix()));
  expectIdentity(product(worldToViewMatrix(*currentScene), viewToWorldMatrix(*currentScene)));
  // A model point reaches the view as the model's transform then the camera take it.
  const Vec3<float> p{1, 2, 3};
  const Vec3<float> viaWorld =
      transformedPoint(worldToViewMatrix(*currentScene), transformedPoint(model->transformMatrix(), p));
  const Vec3<float> direct = transformedPoint(model->modelToViewMatrix(), p);
  EXPECT_NEAR(direct.x, viaWorld.x, 1e-4);
  EXPECT_NEAR(direct.y, viaWorld.y, 1e-4);
  EXPECT_NEAR(direct.z, viaWorld.z, 1e-4);
  currentScene = open;
}

}  // namespace
