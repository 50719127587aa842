// The camera matrix of a scene and the matrices that take a model's own coordinates to the view and
// back. The camera itself is the renderer's (render/renderer.h, worldToViewMatrix).

#include "view/model_view_matrices.h"

#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "render/renderer.h"

namespace {

float reciprocal(float value) {
  return value == 0 ? 0 : 1 / value;
}

}  // namespace

Matrix viewToWorldMatrix(const Scene& scene) {
  const Vec3<float>& s = scene.viewScale;
  const Vec3<float>& c = scene.viewCenter;
  return product(product(translationMatrix(Vec3<float>{-c.x, -c.y, -c.z}),
                         rotationMatrix(scene.viewOrientation.inverse())),
                 scaleMatrix(Vec3<float>{reciprocal(s.x), reciprocal(s.y), reciprocal(s.z)}));
}

Matrix Quiltex::modelToViewMatrix() {
  const Matrix model = transformMatrix();
  return currentScene ? product(model, worldToViewMatrix(*currentScene)) : model;
}

Matrix Quiltex::viewToModelMatrix() {
  const Matrix model = inverseTransformMatrix();
  return currentScene ? product(viewToWorldMatrix(*currentScene), model) : model;
}
