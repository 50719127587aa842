// The morph nodes' drawing: a Morpher's weight written into its model's vertex buffer, and the
// model a ModelMorpher shows.

#include "anim/model_morpher.h"
#include "model/morpher.h"
#include "model/quiltex.h"
#include "nodes/render_buffers.h"
#include "render/model_drawing.h"
#include "render/model_mesh.h"
#include "render/render_operations.h"

// A part without a model, or a model whose buffers are not built yet, is skipped silently; the
// weight is not queued here for a later build.
void applyMorpherWeight(Morpher& morpher) {
  if (!morpher.part || !morpher.part->model || !morpher.part->model->renderBuffers) return;
  Quiltex& owner = *morpher.part->model;
  // Stride 0 means the format code is neither model format, so no vertex is written.
  if (!modelVertexStride(owner.renderBuffers->formatCode)) {
    reportModelDrawingProblem(owner, "a Morpher's model has buffers of an unknown vertex format");
    return;
  }
  // Only the model's first drawing problem is logged, so this failure may leave no message.
  if (!writeMorphWeight(*morpher.part, morpher.displacement.value, morpher.weight.value))
    reportModelDrawingProblem(owner, "a Morpher of part " + std::string(morpher.part->displayName().text()) +
                                         " has fewer displacements than the part has vertices, or its"
                                         " buffer could not be locked");
}

void renderModelMorpher(ModelMorpher& morpher, Matrix world, Vec3<float> scale) {
  Quiltex* shown = morpher.selectedSequenceModel();
  // The morph model is only the fallback; with neither, nothing is drawn.
  if (!shown) shown = morpher.morphModel.get();
  if (shown) shown->render(world, scale);
}
