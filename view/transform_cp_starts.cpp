#include "view/transform_cp_starts.h"

#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"
#include "view/hover_state.h"

namespace {

NurbsPatch& patchOf(const ControlPoint& entry) {
  auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
  if (!patch) throw &selectedControlPoints;
  return *patch;
}

Vec3<float> designPointOf(const ControlPoint& entry) {
  return patchOf(entry).designPoint.value[unsigned(entry.index)];
}

// Each build of the model keeps its transform parameters as the start of the next transform.
void keepBuildTransforms(Quiltex& model) {
  for (int i = model.patches.count - 1; i >= 0; --i)
    if (Build* generator = model.patches.data[i]->ownerBuild) generator->saveTransform();
}

bool singleActiveMode() {
  return currentScene && (currentScene->mode.value & kSingleActiveModeBit);
}

}  // namespace

bool transformCPSelectsObjects() {
  return g_transformCP && g_transformCP->selectObject.value;
}

void retakeTransformCPStartPositions(TransformCP&) {
  const int n = selectedControlPoints.count;
  selectedControlPointStarts.resize(n);
  if (n == 0) return;
  if (auto* model = dynamic_cast<Quiltex*>(patchOf(selectedControlPoints.data[0]).model))
    keepBuildTransforms(*model);
  for (int i = n - 1; i >= 0; --i)
    selectedControlPointStarts.data[i] = designPointOf(selectedControlPoints.data[i]);
}

void initTransformCPFromSelection() {
  TransformCP* tool = g_transformCP.get();
  if (!tool) return;
  tool->pivotPoint.value = {0, 0, 0};
  tool->scale.value = {1, 1, 1};
  tool->scaleOrientation.value = Rotation{};
  tool->rotation.value = Rotation{};
  tool->translation.value = {0, 0, 0};
  const int n = selectedControlPoints.count;
  // The axis gizmo stands at the pivot of every selection the tool takes, whatever its size; the
  // levers join it from the tool's lever count on.
  tool->showTugAxes = n > 0;
  if (n == 0) return;
  selectedControlPointStarts.resize(n);
  Vec3<float> sum{0, 0, 0};
  for (int i = n - 1; i >= 0; --i) {
    const Vec3<float> p = designPointOf(selectedControlPoints.data[i]);
    selectedControlPointStarts.data[i] = p;
    sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
  }
  // Right after single active mode is switched on no point is current yet (-1): the mean serves.
  if (singleActiveMode() && currentControlPoint >= 0 && currentControlPoint < n) {
    tool->pivotPoint.value = designPointOf(selectedControlPoints.data[currentControlPoint]);
    return;
  }
  const float count = float(selectedControlPointStarts.count);
  tool->pivotPoint.value = {sum.x / count, sum.y / count, sum.z / count};
}
