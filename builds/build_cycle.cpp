// The model's build cycle: the one entry that regenerates a model from its control points, part
// transforms, morphs and build list. In the mode that rebuilds meshes (bnspe FALSE) the build list,
// which is the model's edit history, is replayed; otherwise the meshes stay and the patch-generated
// vertices move onto the current surfaces.

#include <limits>

#include "builds/build_list.h"
#include "builds/build_operations.h"
#include "builds/nurbs_line_build.h"
#include "core/editor_hooks.h"
#include "model/build_cycle_report.h"
#include "model/moved_patch_index.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/triangle_deletion.h"
#include "nurbs/nurbs_patch.h"

namespace {

// Steps 1 to 8 of the cycle; whatever steps 1 to 7 throw reaches the caller.
void runCycleSteps(Quiltex& model) {
  for (int p = model.patches.count - 1; p >= 0; --p) model.patches.data[p]->loadPointsFromModel();
  // The cage drawing and every NURBS line fill these again.
  if (model.cageDisplay) emptyLineShape(model.cageDisplay.get());
  if (model.lineShape) emptyLineShape(model.lineShape.get());

  if (model.animCPActive) {
    model.updateWorldMatrices(Matrix{});
    model.meshDirty = true;
    if (!model.bnspe.value)
      for (int i = model.flatParts.count - 1; i >= 0; --i) model.flatParts.data[i]->clearMesh();
    if (model.transformChanged) {
      restorePatchPoints(model.patches);
      for (int i = model.morphParts.count - 1; i >= 0; --i) model.morphParts.data[i].apply();
      model.poseControlPoints();
      model.rebuildPatches();
    }
  } else if (!model.bnspe.value) {
    for (int p = model.patches.count - 1; p >= 0; --p) {
      M_<Ptr<Node>>& stems = model.patches.data[p]->stem.value;
      for (int s = stems.count - 1; s >= 0; --s)
        if (Stem* stem = asStem(stems[unsigned(s)]))
          stem->firstGeneratedVertex = std::numeric_limits<int>::max();
    }
    for (int i = model.flatParts.count - 1; i >= 0; --i) model.flatParts.data[i]->resetForBuild();
    model.rebuildVertexUserLists();
  }

  model.compactEffectIndices();
  g_stopBuildCycle = false;

  if (model.bnspe.value) {
    model.meshDirty = true;
    model.evaluatePatchVertices();
    if (model.animCPActive) model.refreshSelectedPartAid();
    for (int i = 0; i < model.nurbsLines.count; ++i) model.nurbsLines[unsigned(i)]->doBuild();
    refreshDrawnLineDisplay();
    return;
  }

  try {
    model.stripGeneratedTriangles();
    runBuildList(model.build.value);
    if (model.animCPActive) model.refreshSelectedPartAid();
  } catch (...) {
    reportBuildCycleException();
  }
}

void finishCycle(Quiltex& model) {
  model.movedPatchIndex.reset();
  model.transformChanged = false;
  model.morphParts.resize(0);
  model.updateWorldMatrices(Matrix{});
}

}  // namespace

// Step 9 runs in every case, also when an earlier step throws.
void runModelBuildCycle(Quiltex& model) {
  try {
    runCycleSteps(model);
  } catch (...) {
    finishCycle(model);
    throw;
  }
  finishCycle(model);
}

void Quiltex::stripGeneratedTriangles() {
  for (int p = flatParts.count - 1; p >= 0; --p) {
    Art& part = *flatParts.data[p];
    M_<int> generated;
    for (int t = 0; t < part.triangles.count; ++t)
      for (const S_Corner& corner : part.triangles.data[t].corners)
        if (corner.owner && corner.vertex < corner.owner->vertexPatches.count) {
          generated.append(t);
          break;
        }
    deleteListedTriangles(part, generated);
  }
}
