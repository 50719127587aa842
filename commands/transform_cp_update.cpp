#include "commands/transform_cp_update.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unordered_set>

#include "aids/visual_aids.h"
#include "anim/anim.h"
#include "anim/pose_keying.h"
#include "builds/hair.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nodes/creation_tools.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"
#include "ui/scene_tree_list.h"
#include "view/hover_state.h"
#include "view/patch_point_mirror.h"
#include "view/transform_cp_starts.h"
#include "view/transform_handles.h"

namespace {

bool boxModellingMode() {
  return currentScene && (currentScene->mode.value & kKnotCageViewModeBit);
}

NurbsPatch* freePatchOf(const ControlPoint& entry) {
  auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
  if (!patch || !dynamic_cast<NurbsPatch*>(patch->ownerBuild)) return nullptr;
  return patch;
}

Quiltex* modelOf(NurbsPatch& patch) {
  return dynamic_cast<Quiltex*>(patch.model);
}

// Builds that generate patches take the tool's transform into their own parameters.
void applyToGenerators(Quiltex& model) {
  for (int i = 0; i < model.patches.count;) {
    Build* generator = model.patches.data[i]->ownerBuild;
    if (!generator) {
      ++i;
      continue;
    }
    generator->applyAidTransform();
    const int made = generator->patchCount();
    i += made > 0 ? made : 1;
  }
}

// The patch and model of a selected entry; runs of entries of one patch resolve them once.
struct ResolvedPatch {
  Node* node = nullptr;
  NurbsPatch* patch = nullptr;
  Quiltex* model = nullptr;

  void resolve(Node* entryNode) {
    if (entryNode == node) return;
    node = entryNode;
    patch = freePatchOf(ControlPoint{entryNode, 0});
    model = patch ? modelOf(*patch) : nullptr;
  }
};

Quiltex* modelOfBuild(Build& build) {
  if (NurbsPatch* patch = build.primaryPatch()) return modelOf(*patch);
  return selectedTargetModel();
}

// In a model that stores its parts' triangles, a hair at or above the selected row puts its strands
// back on the moved locks and is built again.
void reseatHairStrands(Quiltex& model) {
  if (!model.bnspe.value) return;
  auto* hair = dynamic_cast<Hair*>(selectedHair());
  if (!hair) return;
  hair->followLockSurfaces();
  hair->update();
  markModelChanged(model);
  model.meshDirty = true;
}

void refreshAidsOf(Quiltex& model) {
  auto* part = dynamic_cast<Art*>(selectedNodeIfAny());
  if (!part) return showCageAid(&model);
  if (part->model == &model) showModelControlPoints(model);
}

}  // namespace

// A point of weight 0 keeps the new position as its design point, so no division by zero leaves it
// undefined.
void placeControlPointFromStart(const TransformCP& tool, const Matrix& m, NurbsPatch& patch, int index,
                                const Vec3<float>& start, Quiltex& model) {
  Vec3<float> moved;
  Matrix::transformPoint(moved, m, start.x, start.y, start.z);
  const float w = patch.weight.value[unsigned(index)];
  TransformCP::applyTugAxes(tool, patch.point.value, index, model.cp.value,
                            {moved.x * w, moved.y * w, moved.z * w}, patch.cpIndex.value);
  const Vec3<float>& weighted = patch.point.value.data[index];
  Vec3<float>& design = patch.designPoint.value[unsigned(index)];
  if (w != 0) {
    design = {weighted.x / w, weighted.y / w, weighted.z / w};
    return;
  }
  if (tool.xTug.value) design.x = moved.x;
  if (tool.yTug.value) design.y = moved.y;
  if (tool.zTug.value) design.z = moved.z;
}

namespace {

// The weight of the points being placed and what follows from it. Neighbouring points mostly share
// one weight, so the reciprocal is taken again only when a point's weight differs in its bits.
struct PointWeight {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(1.0f);
  float w = 1;
  float reciprocal = 1;
  bool nonzero = true;

  void take(float weight) {
    const auto weightBits = std::bit_cast<std::uint32_t>(weight);
    if (weightBits == bits) return;
    bits = weightBits;
    w = weight;
    reciprocal = 1 / weight;
    nonzero = weight != 0;
  }
};

// x and y written as one pair.
static_assert(std::is_trivially_copyable_v<Vec3<float>> && sizeof(Vec3<float>) == 3 * sizeof(float));
inline void writeXY(Vec3<float>& point, float x, float y) {
  const float xy[2] = {x, y};
  std::memcpy(static_cast<void*>(&point), xy, sizeof xy);
}

// The point's start times the matrix m (column-major elements e), weighted, along the axes X, Y, Z
// into the patch and the model; the design point follows. Same result as placeControlPointFromStart,
// for indices the caller has checked, with the new values kept in registers instead of read back and
// the axes that stay as they are left unwritten.
template <bool X, bool Y, bool Z>
inline void placeCheckedPoint(const float* e, const Vec3<float>& start, const PointWeight& weight,
                              Vec3<float>& own, Vec3<float>& shared, Vec3<float>& design) {
  const float mx = start.x * e[0] + start.y * e[4] + start.z * e[8] + e[12];
  const float my = start.x * e[1] + start.y * e[5] + start.z * e[9] + e[13];
  const float mz = start.x * e[2] + start.y * e[6] + start.z * e[10] + e[14];
  const float w = weight.w;
  const float wx = X ? mx * w : own.x, wy = Y ? my * w : own.y, wz = Z ? mz * w : own.z;
  if constexpr (X && Y) {
    writeXY(own, wx, wy);
    writeXY(shared, wx, wy);
  } else {
    if constexpr (X) shared.x = own.x = wx;
    if constexpr (Y) shared.y = own.y = wy;
  }
  if constexpr (Z) shared.z = own.z = wz;
  if (weight.nonzero) {
    const float r = weight.reciprocal;
    writeXY(design, wx * r, wy * r);
    design.z = wz * r;
    return;
  }
  if constexpr (X) design.x = mx;
  if constexpr (Y) design.y = my;
  if constexpr (Z) design.z = mz;
}

// A patch's lists and its model's shared points, with the counts the inline path checks against.
struct PatchLists {
  Vec3<float>* own;
  Vec3<float>* design;
  const float* weights;
  const int* cpIndex;
  Vec3<float>* shared;
  unsigned listCount;
  unsigned sharedCount;

  PatchLists(NurbsPatch& patch, Quiltex& model)
      : own(patch.point.value.data),
        design(patch.designPoint.value.data),
        weights(patch.weight.value.data),
        cpIndex(patch.cpIndex.value.data),
        shared(model.cp.value.data),
        listCount(unsigned(std::min({patch.point.value.count, patch.designPoint.value.count,
                                     patch.weight.value.count, patch.cpIndex.value.count}))),
        sharedCount(unsigned(model.cp.value.count)) {}
};

// The selected entries from `last` down, while they name `node` and their indices lie inside every
// list. Returns the first entry not placed.
template <bool X, bool Y, bool Z>
int placeInlineRun(const float* e, const Node* node, const PatchLists& lists, int last) {
  // Both walk down from one past the entry to place, so neither steps before its list.
  const ControlPoint* const first = selectedControlPoints.data;
  const ControlPoint* entry = first + last + 1;
  const Vec3<float>* start = selectedControlPointStarts.data + last + 1;
  PointWeight weight;
  for (; entry != first && entry[-1].node == node; --entry, --start) {
    const auto index = unsigned(entry[-1].index);
    if (index >= lists.listCount) break;
    const auto c = unsigned(lists.cpIndex[index]);
    if (c >= lists.sharedCount) break;
    weight.take(lists.weights[index]);
    placeCheckedPoint<X, Y, Z>(e, start[-1], weight, lists.own[index], lists.shared[c], lists.design[index]);
  }
  return int(entry - first) - 1;
}

// The selected entries from `last` down, while they name `patch`'s node. Indices inside every list
// of the patch and the model take the inline path; any other goes through the checked call, which
// throws as before. Returns the entry below the run.
template <bool X, bool Y, bool Z>
int placeRunOfPatch(const TransformCP& tool, const Matrix& m, NurbsPatch& patch, Quiltex& model, int last) {
  float e[16];
  std::copy_n(m.m, 16, e);
  const Node* node = &patch;
  const PatchLists lists(patch, model);
  int s = last;
  while (true) {
    s = placeInlineRun<X, Y, Z>(e, node, lists, s);
    if (s < 0 || selectedControlPoints.data[s].node != node) return s;
    placeControlPointFromStart(tool, m, patch, selectedControlPoints.data[s].index,
                               selectedControlPointStarts.data[s], model);
    --s;
  }
}

using PlaceRun = int (*)(const TransformCP&, const Matrix&, NurbsPatch&, Quiltex&, int);

// The run loop for the tool's axis switches, chosen once per update.
PlaceRun runLoopFor(const TransformCP& tool) {
  static constexpr PlaceRun kLoops[8] = {
      placeRunOfPatch<false, false, false>, placeRunOfPatch<true, false, false>,
      placeRunOfPatch<false, true, false>,  placeRunOfPatch<true, true, false>,
      placeRunOfPatch<false, false, true>,  placeRunOfPatch<true, false, true>,
      placeRunOfPatch<false, true, true>,   placeRunOfPatch<true, true, true>};
  return kLoops[int(tool.xTug.value) | int(tool.yTug.value) << 1 | int(tool.zTug.value) << 2];
}

}  // namespace

void placeSelectedControlPoints(const TransformCP& tool) {
  const Matrix m = transformMatrix(tool.transform());
  const PlaceRun placeRun = runLoopFor(tool);
  // Entries past the starts' end reach the checked read, which throws.
  const bool startsCover = selectedControlPointStarts.count >= selectedControlPoints.count;
  ResolvedPatch resolved;
  for (int s = selectedControlPoints.count - 1; s >= 0;) {
    resolved.resolve(selectedControlPoints.data[s].node);
    if (!resolved.model) {
      --s;
      continue;
    }
    NurbsPatch& patch = *resolved.patch;
    // A mirrored patch's partners are written between points, so each of its points goes the
    // checked way.
    if (startsCover && !patch.mirror.value) {
      s = placeRun(tool, m, patch, *resolved.model, s);
      continue;
    }
    const int index = selectedControlPoints.data[s].index;
    placeControlPointFromStart(tool, m, patch, index, selectedControlPointStarts[unsigned(s)], *resolved.model);
    if (patch.mirror.value) mirrorPatchPoint(index, patch);
    --s;
  }
}

void moveSurfaceBoundPoints(const TransformCP& tool, const RadicalPatch& bindings, Quiltex& model) {
  // The bindings name their patches by plain pointers: only patches the model still holds are used.
  std::unordered_set<const Node*> modelPatches;
  for (NurbsPatch* patch : model.patches) modelPatches.insert(patch);
  const Matrix identity;
  for (int i = bindings.boundPatches.count - 1; i >= 0; --i) {
    Node* bound = bindings.boundPatches.data[i];
    Node* surfaceNode = bindings.surfacePatches[unsigned(i)];
    if (!modelPatches.count(bound) || !modelPatches.count(surfaceNode)) continue;
    auto* patch = static_cast<NurbsPatch*>(bound);
    if (!dynamic_cast<NurbsPatch*>(patch->ownerBuild)) continue;
    PatchEvalContext surface;
    if (!capturePatchEvalContext(*static_cast<NurbsPatch*>(surfaceNode), surface)) continue;
    const Vec3<float> onSurface = evaluatePatchPointAt(surface, bindings.surfaceParameters[unsigned(i)]);
    const Vec3<float>& offset = bindings.offsets[unsigned(i)];
    const int index = bindings.pointIndices[unsigned(i)];
    const Vec3<float> target{onSurface.x - offset.x, onSurface.y - offset.y, onSurface.z - offset.z};
    placeControlPointFromStart(tool, identity, *patch, index, target, model);
    if (patch->mirror.value) mirrorPatchPoint(index, *patch);
    markPatchMoved(*patch);
  }
  if (!boxModellingMode()) markPatchesRederived(model);
}

void captureMovedPointsForLever(Quiltex& model) {
  auto* lever = dynamic_cast<AnimLever*>(g_shownAid);
  if (auto* anim = lever ? dynamic_cast<Anim*>(lever->target.get()) : nullptr)
    g_poseKeying.computeMorphPartMatrices(*anim, model);
  if (auto* shown = dynamic_cast<Anim*>(activeAnimation())) shown->evaluateOnce = 1;
}

void updateTransformCPPoints(TransformCP& tool) {
  if (selectedControlPointStarts.count != selectedControlPoints.count) tool.resetLever();
  Node* row = selectedNode();
  if (auto* part = dynamic_cast<Art*>(row)) return applyTransformCPToPoints(*part, tool);
  auto* build = dynamic_cast<Build*>(row);
  Quiltex* model = build ? modelOfBuild(*build) : nullptr;
  if (!model) return;
  if (selectedControlPointStarts.count > 0) applyToGenerators(*model);
  placeSelectedControlPoints(tool);
  reseatHairStrands(*model);
  tool.showAid();
  markSelectedPointsMoved();
  if (!boxModellingMode()) markPatchesRederived(*model);
  if (radicalPatchTool().active) moveSurfaceBoundPoints(tool, radicalPatchTool(), *model);
  if (currentScene) currentScene->rebuildModels();
  markModified();
  refreshAidsOf(*model);
}

void applyTransformCPToPoints(Art& part, TransformCP& tool) {
  if (selectedControlPoints.count == 0 || !part.model) return;
  const Matrix m = transformMatrix(tool.transform());
  for (int s = selectedControlPoints.count - 1; s >= 0; --s) {
    const ControlPoint& entry = selectedControlPoints.data[s];
    auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
    Quiltex* model = patch ? modelOf(*patch) : nullptr;
    if (!model) continue;
    placeControlPointFromStart(tool, m, *patch, entry.index, selectedControlPointStarts[unsigned(s)], *model);
    model->updateCageRunsAtPoint(*patch, entry.index);
  }
  markSelectedPointsMoved();
  markCageChanged(*part.model);
  part.model->refreshSelectedPartAid();
  captureMovedPointsForLever(*part.model);
}

void installTransformCPHooks() {
  g_editorHooks.updateTransformCP = [](Node* tool) {
    if (auto* transformTool = dynamic_cast<TransformCP*>(tool)) updateTransformCPPoints(*transformTool);
  };
  g_editorHooks.retakeTransformCPStarts = [](Node* tool) {
    if (auto* transformTool = dynamic_cast<TransformCP*>(tool))
      retakeTransformCPStartPositions(*transformTool);
  };
  g_editorHooks.placeTransformCPLevers = [] {
    if (TransformCP* tool = g_transformCP.get()) placeTransformCPLevers(*tool);
  };
}
