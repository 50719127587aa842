#include "model/change_path.h"
#include "modelling/patch_conversion.h"

#include <algorithm>

#include "builds/bendy_lathe.h"
#include "builds/bezier_lathe_build.h"
#include "builds/box_rectangle_builds.h"
#include "builds/cage_linking.h"
#include "builds/color_sweep.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/group_build.h"
#include "builds/hair.h"
#include "builds/nurbs_lathe.h"
#include "builds/sphere_torus_builds.h"
#include "commands/panel_openers.h"
#include "commands/selection_state.h"
#include "core/modified.h"
#include "core/node_type_declaration.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "model/cage_face_edits.h"
#include "model/cage_stitching.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/hair_region_commands.h"
#include "modelling/patch_line_conversion.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/node_naming.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/window_paint.h"

namespace {

using NodeList = M_<Ptr<Node>>;

// ---- The scene-tree rewrite

}  // namespace

bool replaceRowNode(Node& build, const NodeList& replacements) {
  const int row = findSceneTreeItemIndex(&build);
  if (row <= 0) return false;
  const int parentRow = sceneTreeParentRow(row);
  const ChildFieldSlot slot = findChildFieldSlot(parentRow, row);
  Field* field = walkedField(sceneTreeRows[unsigned(parentRow)].node.get(), slot.field);
  if (!field || field->typeCode() != MFNode || slot.element < 0) return false;
  auto* list = static_cast<FD<Ptr<Node>, Multiple>*>(field);
  NodeList nodes = list->value;
  nodes.erase(slot.element);
  for (int i = 0; i < replacements.count; ++i) nodes.insert(slot.element + i, replacements.data[i]);
  list->set(nodes);
  return true;
}

void keepPatchStem(bool keepStems, NurbsPatch& patch, NodeList& saved) {
  patch.sync.value = true;
  if (Stem* stem = firstStem(patch)) stem->sync.value = true;
  saved = patch.stem.value;
  if (!keepStems) patch.stem.value.resize(0);
}

namespace {

void keepPatchStems(const ConvertToPatch& options, M_<Ptr<NurbsPatch>>& patches, NodeList& saved) {
  saved.resize(0);
  for (const Ptr<NurbsPatch>& patch : patches) {
    patch->sync.value = true;
    Stem* stem = firstStem(*patch);
    if (stem) stem->sync.value = true;
    saved.append(stem);
    if (!options.stem.value) patch->stem.value.resize(0);
  }
}

void ownItself(NurbsPatch& patch) {
  patch.ownerBuild = &patch;
}

// The patches in the build's place, in a GroupBuild on the build's part when it has one.
void wrapPatches(ShapeBuild& build, M_<Ptr<NurbsPatch>>& patches) {
  NodeList placed;
  for (const Ptr<NurbsPatch>& patch : patches) {
    ownItself(*patch);
    patch->update();
    placed.append(patch.get());
  }
  Ptr<GroupBuild> group = new GroupBuild();
  group->part.value = build.part.value;
  group->build.value = placed;
  replaceRowNode(build, NodeList{group.get()});
}

void placePatchesDirectly(Node& build, M_<Ptr<NurbsPatch>>& patches) {
  NodeList placed;
  for (const Ptr<NurbsPatch>& patch : patches) {
    ownItself(*patch);
    placed.append(patch.get());
  }
  replaceRowNode(build, placed);
}

// The first Stem of each patch's stem list follows the stem option: the saved Stem of the patch's
// index comes back, or the list empties.
void followStemOption(const ConvertToPatch& options, NurbsPatch& patch, const NodeList& saved, int index) {
  const bool hasStem = patch.stem.value.count > 0;
  if (options.stem.value == hasStem) return;
  patch.stem.value.resize(0);
  if (options.stem.value && index < saved.count && saved.data[index])
    patch.stem.value.append(saved.data[index]);
}

// ---- The control-net resolution

int clampedResolution(int value) {
  return value < 1 ? 1 : (value > 128 ? 128 : value);
}

void takeResolution(const ConvertToPatch& options, Build& build) {
  const int staves = clampedResolution(options.control_staves.value);
  const int bands = clampedResolution(options.control_bands.value);
  if (auto* sphere = dynamic_cast<SphereBuild*>(&build))
    sphere->setControlNet(staves, bands);
  else if (auto* torus = dynamic_cast<TorusBuild*>(&build))
    torus->setControlNet(staves, bands);
  else if (auto* cylinder = dynamic_cast<CylinderBuild*>(&build))
    cylinder->setControlNet(staves, bands);
  else if (auto* cone = dynamic_cast<ConeBuild*>(&build))
    cone->setControlNet(staves, bands);
  else if (auto* rectangle = dynamic_cast<RectangleBuild*>(&build))
    rectangle->setControlNet(staves, bands);
  else if (auto* box = dynamic_cast<BoxBuild*>(&build))
    box->setControlNet(staves, bands, clampedResolution(options.control_z_staves.value));
  else if (auto* lathe = dynamic_cast<NurbsLathe*>(&build))
    lathe->setControlNet(staves);
  else if (auto* bezier = dynamic_cast<BezierLatheBuild*>(&build))
    bezier->setControlNet(staves);
  else if (auto* bendy = dynamic_cast<BendyLathe*>(&build))
    bendy->setControlNet(staves);
}

// The build's patches in model order from its primary patch.
M_<NurbsPatch*> generatedPatches(Build& build, Quiltex& model) {
  M_<NurbsPatch*> patches;
  NurbsPatch* first = build.primaryPatch();
  if (!first) return patches;
  const int start = first->patchListIndex;
  for (int i = 0; i < build.patchCount() && start + i < model.patches.count; ++i)
    patches.append(model.patches.data[start + i]);
  return patches;
}

// Each patch owns consecutive, unshared entries of cp and cw from start on.
void registerBuildPatchPoints(Build& build, Quiltex& model, int start) {
  model.cp.value.resize(start);
  model.cw.value.resize(start);
  for (NurbsPatch* patch : generatedPatches(build, model)) {
    const M_<Vec3<float>>& points = patch->point.value;
    const M_<float>& weights = patch->weight.value;
    const int n = points.count, base = model.cp.value.count;
    const int weighted = std::min(n, weights.count);  // points past the weights take weight 1
    patch->cpIndex.value.resize(n);
    model.cp.value.resize(base + n);
    model.cw.value.resize(base + n);
    std::copy(points.data, points.data + n, model.cp.value.data + base);
    std::copy(weights.data, weights.data + weighted, model.cw.value.data + base);
    std::fill(model.cw.value.data + base + weighted, model.cw.value.data + base + n, 1.0f);
    for (int i = 0; i < n; ++i) patch->cpIndex.value.data[i] = base + i;
    patch->model = &model;
  }
}

// The conversion's patches of a build that is no longer in the tree: the build's own list.
M_<Ptr<NurbsPatch>>* patchListOf(Build& build) {
  if (auto* shape = dynamic_cast<ShapeBuild*>(&build)) return &shape->patchList;
  if (auto* lathe = dynamic_cast<BezierLatheBuild*>(&build)) return &lathe->patches;
  return nullptr;
}

void dropCageRunsOf(Build& build, Quiltex& model) {
  for (NurbsPatch* patch : generatedPatches(build, model))
    if (model.cageTable.count > 0) patch->collectOwnCageRuns();
}

// Whether the kind's cage linking lays its patches' runs anew after sharing their points: every kind
// but the Bezier and bendy lathes, which share nothing.
bool linkingLaysCage(const ConvertToPatch& options, Build& build) {
  return options.stitched.value && !dynamic_cast<BezierLatheBuild*>(&build) &&
         !dynamic_cast<BendyLathe*>(&build);
}

// The build's patches share points where the surface closes, and lay their border faces into the
// cage, unless the stitched cage is laid later at once (a lone sphere, which only shares them here).
void linkConvertedCage(Build& build, SphereBuild* layStitchedLater) {
  if (layStitchedLater)
    shareSpherePatchIndices(*layStitchedLater);
  else
    build.linkCage();
}

void convertBuildControlNet(const ConvertToPatch& options, Build& build, Quiltex& model,
                            const NodeList& saved, int start, SphereBuild* layStitchedLater = nullptr) {
  dropCageRunsOf(build, model);
  takeResolution(options, build);
  M_<Ptr<NurbsPatch>>* ownPatches = patchListOf(build);
  // The build's own update fills its patches' Stems: the saved ones are lent back for it.
  if (ownPatches)
    for (int i = 0; i < ownPatches->count && i < saved.count; ++i)
      if (ownPatches->data[i]->stem.value.count == 0 && saved.data[i])
        ownPatches->data[i]->stem.value.append(saved.data[i]);
  build.update();
  if (M_<Ptr<NurbsPatch>>* patches = ownPatches)
    for (int i = patches->count - 1; i >= 0; --i) {
      NurbsPatch& patch = *patches->data[i];
      followStemOption(options, patch, saved, i);
      ownItself(patch);
    }
  model.rebuildBuildLists();
  registerBuildPatchPoints(build, model, start);
  if (options.stitched.value) linkConvertedCage(build, layStitchedLater);
  if (options.set_all_weights_to_1.value) {
    M_<NurbsPatch*> patches = generatedPatches(build, model);
    for (int i = patches.count - 1; i >= 0; --i) patches.data[i]->setAllWeightsToOne();
  }
}

// Patches not yet in the model's cage get their runs (the cage linking has laid them when it ran);
// every patch re-reads its shared points.
void layBuildPatchesInCage(const ConvertToPatch& options, Build& build, Quiltex& model) {
  const bool laid = linkingLaysCage(options, build);
  for (NurbsPatch* patch : generatedPatches(build, model)) {
    patch->inCage = true;
    if (!laid) {
      patch->collectOwnCageRuns();
      patch->addCageVertexRuns();
    }
    patch->loadPointsFromModel();
  }
}

// How many of the build's patches stand in the model's list from its first on.
int listedPatchCount(Build& build, Quiltex& model) {
  NurbsPatch* first = build.primaryPatch();
  if (!first || first->model != &model) return 0;
  return std::min(build.patchCount(), model.patches.count - first->patchListIndex);
}

// The patches from first on are stitched into the cage; a sphere's points are then written back into
// the model's shared list (re-derived once: the stitch's own re-derivation would repeat it).
void stitchPatchRange(Build& build, Quiltex& model, NurbsPatch* first, int count) {
  if (!dynamic_cast<SphereBuild*>(&build)) return addCageRunsForPatches(model, first, count);
  addCageRunsForPatchesBeforeRebuild(model, first, count);
  reapplyPatchControlPoints(model, first, count);
}

// The converted patches, the build's and its twin's (in one range when the twin's follow), are
// stitched; the patches of builds listed after them are not theirs and stay as they are.
void stitchConvertedPatches(Build& build, Build* partner, Quiltex& model) {
  const int count = listedPatchCount(build, model);
  if (count == 0) return;
  NurbsPatch* first = build.primaryPatch();
  const int twinCount = partner ? listedPatchCount(*partner, model) : 0;
  NurbsPatch* twinFirst = twinCount > 0 ? partner->primaryPatch() : nullptr;
  const bool twinFollows = twinFirst && twinFirst->patchListIndex == first->patchListIndex + count;
  stitchPatchRange(build, model, first, twinFollows ? count + twinCount : count);
  if (twinFirst && !twinFollows) stitchPatchRange(*partner, model, twinFirst, twinCount);
}

// A sphere converted without a mirror twin, stitched: its patch shares points with itself alone.
SphereBuild* loneStitchedSphere(const ConvertToPatch& options, Build& build, Build* partner) {
  return partner || !options.stitched.value ? nullptr : dynamic_cast<SphereBuild*>(&build);
}

// A lone sphere's stitched cage is laid at once (the faces its border faces would stitch into); a
// patch that does not fit that form gets its border faces and the stitch. Its points are then
// written back as every sphere's are.
void stitchLoneSphere(SphereBuild& sphere, Quiltex& model) {
  NurbsPatch* patch = sphere.primaryPatch();
  if (!patch || patch->model != &model || !layStitchedSphereCage(*patch)) {
    if (patch) patch->addCageVertexRuns();
    return stitchConvertedPatches(sphere, nullptr, model);
  }
  g_selectedCageFaces.resize(0);
  markModified();
  reapplyPatchControlPoints(model, patch, 1);
}

// ---- The scene-tree rewrite per kind

// Names the patches of a twin pair after their builds and index; a box's faces become mirror twins.
void nameTwinPatches(ShapeBuild& first, ShapeBuild& twin, bool linkTwins) {
  for (int i = first.patchList.count - 1; i >= 0; --i) {
    if (i >= twin.patchList.count) continue;
    NurbsPatch& mine = *first.patchList.data[i];
    NurbsPatch& theirs = *twin.patchList.data[i];
    mine.name = first.name + String(i);
    theirs.name = twin.name + String(i);
    if (linkTwins) linkMirrorPatches(theirs, mine);
  }
}

void rewriteListBuild(ConvertToPatch& options, ShapeBuild& build, ShapeBuild* twin, bool box) {
  if (twin) {
    nameTwinPatches(build, *twin, box);
    keepPatchStems(options, twin->patchList, options.partnerStems);
    wrapPatches(*twin, twin->patchList);
  } else if (box && build.mirror.value && build.patchList.count > 2) {
    NurbsPatch& side = *build.patchList.data[1];
    side.name = "r_side";
    linkMirrorPatches(*build.patchList.data[2], side);
  }
  keepPatchStems(options, build.patchList, options.savedStems);
  wrapPatches(build, build.patchList);
}

void rewriteSinglePatchBuild(ConvertToPatch& options, ShapeBuild& build, ShapeBuild* twin) {
  NodeList unused;
  if (twin) {
    build.patchList[0u]->name = build.name;
    twin->patchList[0u]->name = twin->name;
    build.patchList[0u]->showAll.value = false;
    twin->patchList[0u]->showAll.value = false;
    wrapPatches(*twin, twin->patchList);
    keepPatchStem(options.stem.value, *twin->patchList[0u], options.partnerStems);
  }
  build.patchList[0u]->showAll.value = false;
  wrapPatches(build, build.patchList);
  keepPatchStem(options.stem.value, *build.patchList[0u], options.savedStems);
}

void animateFromPoints(Quiltex& model, M_<Ptr<NurbsPatch>>& patches) {
  if (!model.animCP.value) return;
  for (const Ptr<NurbsPatch>& patch : patches) patch->restPoints = patch->point.value;
}

void rewriteBezierLathe(ConvertToPatch& options, BezierLatheBuild& lathe, Quiltex& model) {
  if (lathe.nopfs.value.count > 1 && lathe.colorSweep) nameNewNodeUniquely(*lathe.colorSweep);
  if (lathe.textureMapper.value.count < lathe.nopfs.value.count)
    for (const Ptr<Node>& mapper : lathe.textureMapper.value)
      if (mapper) nameNewNodeUniquely(*mapper);
  NodeList placed;
  for (const Ptr<NurbsPatch>& patch : lathe.patches) {
    ownItself(*patch);
    placed.append(patch.get());
  }
  if (lathe.patches.count > 1 && lathe.seamJoin) placed.append(lathe.seamJoin.get());
  replaceRowNode(lathe, placed);
  animateFromPoints(model, lathe.patches);
  keepPatchStems(options, lathe.patches, options.savedStems);
}

// The panel shows control_staves and the count of resolution fields after it that the kind uses
// (none, control_bands, or both with control_z_staves); the others are hidden through the DISABLE
// flag of the option type's declaration.
void showResolutionFields(ConvertToPatch& options, int usedAfterStaves) {
  M_<Properties>& list = options.properties();
  for (int i = 1; i <= 2 && i < list.count; ++i) {
    if (i <= usedAfterStaves)
      list.data[i].flags &= ~DISABLE;
    else
      list.data[i].flags |= DISABLE;
  }
}

// Sets the options from the build kind and rewrites the tree; false when the kind has no rewrite.
bool rewriteForKind(ConvertToPatch& options, Build& build, Build* partner, Quiltex& model) {
  auto* twin = dynamic_cast<ShapeBuild*>(partner);
  if (auto* lathe = dynamic_cast<NurbsLathe*>(&build)) {
    options.control_staves.value = lathe->controlStaves;
    options.set_all_weights_to_1.value = true;
    rewriteSinglePatchBuild(options, *lathe, twin);
  } else if (auto* bezier = dynamic_cast<BezierLatheBuild*>(&build)) {
    options.control_staves.value = bezier->controlStaves;
    options.control_bands.value = 3;
    rewriteBezierLathe(options, *bezier, model);
  } else if (auto* bendy = dynamic_cast<BendyLathe*>(&build)) {
    options.control_staves.value = bendy->controlStaves;
    placePatchesDirectly(*bendy, bendy->patchList);
    animateFromPoints(model, bendy->patchList);
    keepPatchStem(options.stem.value, bendy->patch(), options.savedStems);
  } else if (auto* sphere = dynamic_cast<SphereBuild*>(&build)) {
    options.control_staves.value = 4;
    options.control_bands.value = 3;
    showResolutionFields(options, 1);
    rewriteSinglePatchBuild(options, *sphere, twin);
  } else if (auto* cylinder = dynamic_cast<CylinderBuild*>(&build)) {
    options.control_staves.value = cylinder->controlStaves;
    options.control_bands.value = cylinder->controlBands;
    showResolutionFields(options, 1);
    rewriteListBuild(options, *cylinder, twin, false);
  } else if (auto* cone = dynamic_cast<ConeBuild*>(&build)) {
    options.control_staves.value = cone->controlStaves;
    options.control_bands.value = cone->controlBands;
    showResolutionFields(options, 1);
    rewriteListBuild(options, *cone, twin, false);
  } else if (auto* torus = dynamic_cast<TorusBuild*>(&build)) {
    options.control_staves.value = 6;
    options.control_bands.value = 4;
    showResolutionFields(options, 1);
    placePatchesDirectly(*torus, torus->patchList);
  } else if (auto* rectangle = dynamic_cast<RectangleBuild*>(&build)) {
    options.control_staves.value = rectangle->controlStaves;
    options.control_bands.value = rectangle->controlBands;
    showResolutionFields(options, 1);
    placePatchesDirectly(*rectangle, rectangle->patchList);
    keepPatchStem(options.stem.value, rectangle->patch(), options.savedStems);
  } else if (auto* box = dynamic_cast<BoxBuild*>(&build)) {
    options.control_staves.value = box->controlStaves;
    options.control_bands.value = box->controlBands;
    options.control_z_staves.value = box->controlZStaves;
    showResolutionFields(options, 2);
    rewriteListBuild(options, *box, twin, true);
  } else {
    return false;
  }
  return true;
}

ConvertToPatch* options() {
  return g_convertToPatch.get();
}

// The option node's prepare: source and partner held, options set, the tree rewritten once. The
// selected control points of lines go to the line conversion instead.
void prepareConvertToPatch(ConvertToPatch& options, Quiltex& model) {
  options.partner.release();
  options.source.release();
  showResolutionFields(options, 0);
  options.set_all_weights_to_1.value = false;
  auto* build = dynamic_cast<Build*>(selectedNodeIfAny());
  if (!build) return;
  if (dynamic_cast<NurbsPatch*>(build) && convertSelectedLinesToPatch()) return;
  Build* partner = build->mirrorPartner();
  options.source = build;
  options.partner = partner;
  options.savedStems.resize(0);
  options.partnerStems.resize(0);
  Ptr<Node> keep = build;
  rewriteForKind(options, *build, partner, model);
  refreshAfterSceneEdit(false);
  if (NurbsPatch* first = build->primaryPatch()) selectSceneTreeRowOf(first);
  showNodeInNodePanel(&options);
  updateConvertToPatch(options);
}

}  // namespace

void convertToPatchCommand() {
  if (dynamic_cast<Hair*>(selectedNodeIfAny())) return convertHairToPatchesCommand();
  ConvertToPatch* convert = options();
  if (!convert) return;
  Quiltex* model = selectedTargetModel();
  if (!model) return;
  model->gatherControlPoints();
  model->unifyCageRunIndices();
  model->removeUnusedControlPoints();
  convert->cagePointCountAtStart = model->cp.value.count;
  clearEditState();
  prepareConvertToPatch(*convert, *model);
}

namespace {

// The Stems the model's patches hold. The stem option adds or drops them (its saved Stems come back as
// they were), and only a change of them changes the scene tree's rows.
int patchStemCount(const Quiltex& model) {
  int count = 0;
  for (const NurbsPatch* patch : model.patches) count += patch->stem.value.count;
  return count;
}

}  // namespace

void updateConvertToPatch(ConvertToPatch& options) {
  auto* build = dynamic_cast<Build*>(options.source.get());
  if (!build) return;
  NurbsPatch* first = build->primaryPatch();
  auto* model = first ? dynamic_cast<Quiltex*>(first->model) : nullptr;
  if (!model) model = selectedTargetModel();
  if (!model) return;
  Ptr<Node> selected = selectedNodeIfAny();
  const int start = options.cagePointCountAtStart;
  auto* partner = dynamic_cast<Build*>(options.partner.get());
  SphereBuild* loneSphere = loneStitchedSphere(options, *build, partner);
  const int stemsBefore = patchStemCount(*model);
  convertBuildControlNet(options, *build, *model, options.savedStems, start, loneSphere);
  if (partner)
    convertBuildControlNet(options, *partner, *model, options.partnerStems, model->cp.value.count);
  // A twin's conversion, or the stem option adding or dropping the patches' Stem rows: the rows are
  // laid again and the selection goes back to its node, so no row index points at what another row
  // held before.
  if (partner || patchStemCount(*model) != stemsBefore) {
    rebuildSceneTreeList();
    selectSceneTreeRowOf(selected.get());
    paintWindow(sceneTreeWindow.get());
  }
  layBuildPatchesInCage(options, *build, *model);
  if (partner) layBuildPatchesInCage(options, *partner, *model);
  if (loneSphere)
    stitchLoneSphere(*loneSphere, *model);
  else
    stitchConvertedPatches(*build, partner, *model);
  model->linkMirrorPartners();
  markModelChanged(*model);
  model->meshDirty = true;
  refreshSelectedVisualAid();
}

bool runPatchConversionAction(Node* node, int action) {
  if (action != int(OptionAction::convertToPatch)) return false;
  if (auto* convert = dynamic_cast<ConvertToPatch*>(node)) updateConvertToPatch(*convert);
  return true;
}
