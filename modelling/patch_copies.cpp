#include "modelling/patch_copies.h"

#include "builds/color_sweep.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/patch_helpers.h"
#include "nodes/color_nodes.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

// The net, knots, flags and model of the source; not the name, design points, order or stems.
void copyNetAndFlags(NurbsPatch& source, NurbsPatch& destination) {
  copyNetShape(destination, source);
  destination.cpIndex.value = source.cpIndex.value;
  destination.mirror.value = source.mirror.value;
  destination.showAll.value = source.showAll.value;
  destination.sync.value = source.sync.value;
  destination.insideOut.value = source.insideOut.value;
  destination.inCage = source.inCage;
  destination.model = source.model;
}

Ptr<NurbsPatch> newPatchLike(NurbsPatch& source, bool keepStrand) {
  if (auto* line = dynamic_cast<NurbsLine*>(&source)) {
    Ptr<NurbsLine> copy(new NurbsLine);
    copy->color.value = line->color.value;
    return Ptr<NurbsPatch>(copy.get());
  }
  if (keepStrand && dynamic_cast<Strand*>(&source)) return Ptr<NurbsPatch>(new Strand);
  return Ptr<NurbsPatch>(new NurbsPatch);
}

// A new Stem like the source's first one, appended to the copy; none when the source has no Stem.
Stem* appendStemCopy(NurbsPatch& source, NurbsPatch& copy) {
  if (source.stem.value.count == 0) return nullptr;
  Stem* first = asStem(source.stem.value.data[0].get());
  if (!first) return nullptr;
  Ptr<Stem> stem(new Stem);
  stem->part.value = first->part.value;
  stem->sync.value = first->sync.value;
  stem->insideOut.value = first->insideOut.value;
  copy.stem.value.append(Ptr<Node>(stem.get()));
  return stem.get();
}

}  // namespace

void copyPatchValues(NurbsPatch& source, NurbsPatch& destination) {
  copyNetAndFlags(source, destination);
  auto* mapper = dynamic_cast<ColorMapper*>(source.mapper.value.get());
  auto* colorPatch = dynamic_cast<ColorPatch*>(&destination);
  if (mapper && colorPatch) colorPatch->color.value = mapper->color.value;
}

Ptr<NurbsPatch> duplicateNurbsPatch(NurbsPatch& source) {
  Ptr<NurbsPatch> copy = newPatchLike(source, false);
  appendStemCopy(source, *copy);
  copyPatchValues(source, *copy);
  return copy;
}

Ptr<NurbsPatch> duplicatePatchRemapped(NurbsPatch& source, const M_<int>& remap) {
  Ptr<NurbsPatch> copy = newPatchLike(source, true);
  if (Stem* stem = appendStemCopy(source, *copy)) {
    Stem& first = *asStem(source.stem.value.data[0].get());
    stem->xCentred.value = first.xCentred.value;
    if (first.textureMapper.value.count != 0)
      if (auto* sweep = dynamic_cast<ColorSweep*>(first.textureMapper.value.data[0].get())) {
        Ptr<ColorSweep> sweepCopy(new ColorSweep);
        sweepCopy->copyFieldValuesQuiet(*sweep);
        stem->textureMapper.value.append(Ptr<Node>(sweepCopy.get()));
      }
  }
  copyNetAndFlags(source, *copy);
  M_<int>& indices = copy->cpIndex.value;
  for (int i = indices.count - 1; i >= 0; --i) indices.data[i] = remap[unsigned(indices.data[i])];
  return copy;
}

void synchronizeCellsCommand() {
  const int row = currentScene ? currentScene->selLine.value : -1;
  Stem* stem = asStem(selectedNodeIfAny());
  if (!stem || row < 0) return;
  auto* patch = dynamic_cast<NurbsPatch*>(sceneTreeParentNode(row));
  auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  if (!model) return;
  stem->syncCellsWithPatch(*patch, *model);
  repaintNodePanel();
  markModified();
  refreshAfterFieldChange(false);
}

// One path entry per row of each patch: a row becomes a thin ring around the copied patch's surface
// point at that entry and the last row closes on it, so that consecutive patches trace the path one
// after the other (the counter runs on across them). The patches' shared points take the new places,
// else the next build cycle would load the old ones back.
void placeStoredStemCoords(M_<Ptr<Node>>& builds) {
  auto* source = dynamic_cast<NurbsPatch*>(sceneTreeClipboardNode());
  if (!source || source->stem.value.count == 0) return;
  Stem* stem = asStem(source->stem.value[0u].get());
  if (!stem || !stem->store.value) return;
  int next = 0;
  for (int i = 0; i < builds.count; ++i) {
    auto* patch = dynamic_cast<NurbsPatch*>(builds.data[i].get());
    if (!patch) continue;
    NurbsPatch::ringRowsOnSurface(*source, next, stem->coord.value, *patch);
    if (patch->model) patch->storePointsToModel();
  }
  refreshAfterFieldChange(false);
}

void generateRawStitchPolys() {
  Quiltex* model = asModel(selectedNodeIfAny());
  if (!model) model = selectedTargetModel();
  if (!model) return;
  model->rebuildCageVertexTable();
  refreshSelectedVisualAid();
}

namespace {

// The Stem of the build's primary patch, last first, that maps exactly the part from a triangle at
// or before the given one.
bool stemMapsPart(NurbsPatch& patch, Art& part, int triangle) {
  for (int s = patch.stem.value.count - 1; s >= 0; --s) {
    Stem* stem = asStem(patch.stem.value.data[s].get());
    if (!stem || stem->firstGeneratedTriangle > triangle) continue;
    if (stem->part.value.count == 1 && stem->part.value.data[0].get() == &part) return true;
  }
  return false;
}

}  // namespace

bool selectStemBuildOfPart(Art& part, int triangle) {
  if (!currentScene) return false;
  for (int r = sceneTreeRows.count - 1; r >= 0; --r) {
    auto* build = dynamic_cast<Build*>(sceneTreeRows.data[r].node.get());
    NurbsPatch* patch = build ? build->primaryPatch() : nullptr;
    if (!patch || !stemMapsPart(*patch, part, triangle)) continue;
    currentScene->selLine.set(r);
    refreshSelectedVisualAid();
    showSelectedNodeInPanel();
    return true;
  }
  return false;
}
