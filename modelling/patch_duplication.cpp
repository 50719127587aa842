/*
 * Copies the patches behind the selected control points, either in repeated rounds under a growing
 * transform or as mirror twins. Both runs collect the patches with their twins, append duplicates
 * of the used control points to the model, then build the copies through the resulting old-to-new
 * index map. A copy joins its list before its points are placed and it is updated; in the repeated
 * rounds a strand goes to a Hair instead of the model's build list. One closing step per run
 * relinks mirror partners and refreshes the cage and the scene tree.
 */
#include "model/change_path.h"
#include "modelling/patch_duplication.h"

#include <cctype>
#include <unordered_set>
#include <vector>

#include "builds/hair.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/mesh_tool_options.h"
#include "modelling/patch_copies.h"
#include "modelling/patch_mirroring.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/model_mesh.h"
#include "sceneio/node_naming.h"
#include "ui/control_panel.h"
#include "ui/poly_edit_selection.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "ui/window_stack.h"


namespace {

// The second character keeps ordinary words out: "r_arm" and "rArm" pass, while "rock" and a bare
// "r" do not.
bool hasPrefix(const NurbsPatch& patch, char first) {
  const String& name = patch.name;
  if (name.length() < 2 || name.text()[0] != first) return false;
  const char second = name.text()[1];
  return second == '_' || (second >= 'A' && second <= 'Z');
}

// The running transform of one iteration: scaled componentwise, then rotated, then moved.
struct Placement {
  Vec3<float> scale;
  Rotation rotation;
  Vec3<float> translation;
  Vec3<float> apply(const Vec3<float>& p) const {
    const Vec3<float> turned = rotation.rotateVector({p.x * scale.x, p.y * scale.y, p.z * scale.z});
    return {turned.x + translation.x, turned.y + translation.y, turned.z + translation.z};
  }
};

// The Hair of the selected row's parent row, which takes copied strands.
Hair* hairOfSelectionParent() {
  // Null when there is no scene, when the selected row or its parent lies outside the tree, or
  // when the parent row holds something other than a Hair.
  if (!currentScene) return nullptr;
  const int row = currentScene->selLine.value;
  if (row < 0 || row >= sceneTreeRows.count) return nullptr;
  const int parent = sceneTreeRows.data[row].parentRow;
  if (parent < 0 || parent >= sceneTreeRows.count) return nullptr;
  return dynamic_cast<Hair*>(sceneTreeRows.data[parent].node.get());
}

// A copied strand goes to that Hair, which builds again; false (with a log line) without one.
bool addStrandToHair(Quiltex& model, NurbsPatch& strand) {
  Hair* hair = hairOfSelectionParent();
  if (!hair) {
    appendDebugLog("duplicate: a copied strand needs a Hair in the parent row; skipped");
    return false;
  }
  hair->strand.value.append(Ptr<Node>(&strand));
  hair->update();
  if (Art* part = asPart(hair->part.value.get())) {
    part->clearGeometry();
    if (part->model) rebuildModelMesh(*part->model);
  }
  refreshPolyEditSelection();
  model.meshDirty = true;
  hair->doBuild();
  return true;
}

// Reads the points the copy took over from its source, so a placement is always relative to the
// source patch and not to the previous round's copy.
void placeCopy(NurbsPatch& copy, const Placement& placement) {
  for (int i = copy.point.value.count - 1; i >= 0; --i) {
    const Vec3<float> p = placement.apply(copy.point.value.data[i]);
    copy.setControlPoint(i, p.x, p.y, p.z);
  }
}

void finishCopy(NurbsPatch& copy) {
  copy.update();
  if (copy.inCage) copy.addCageVertexRuns();
  copy.ensureStem();
}

// Runs once after all copies exist, because partner links and the cage concern the model as a
// whole.
void finishDuplication(Quiltex& model) {
  model.linkMirrorPartners();
  markCageChanged(model);
  refreshAfterSceneEdit(false);
  refreshSelectedVisualAid();
}

// One round: every listed patch copied and placed; a copy of a twin pair's second patch is paired
// with the copy before it.
void duplicateOnce(Quiltex& model, const M_<NurbsPatch*>& list, const Placement& placement) {
  // A fresh map per round gives each round its own control points, while patches that share a
  // point within the round share its duplicate too, so their copies stay joined.
  M_<int> map;
  duplicateUsedControlPoints(model, list, map);
  int twins = 0;
  NurbsPatch* previous = nullptr;
  for (NurbsPatch* patch : list) {
    Ptr<NurbsPatch> copy = duplicatePatchRemapped(*patch, map);
    copy->name = patch->name;
    // Counts twinned patches in a row: a pair gives 1, then 2, which triggers the pairing below; a
    // patch without a twin resets it to 0. This relies on the list holding twins next to each
    // other.
    twins = patch->mirrorPartner ? twins + 1 : 0;
    if (dynamic_cast<Strand*>(copy.get())) {
      if (!addStrandToHair(model, *copy)) continue;
    } else {
      model.build.value.append(Ptr<Node>(copy.get()));
    }
    placeCopy(*copy, placement);
    finishCopy(*copy);
    if (twins == 2 && previous) {
      linkMirrorPatches(*copy, *previous);
      twins = 0;
    } else if (copy->name.length() != 0) {
      makeNodeNameUnique(*copy);
    }
    rebuildSceneTreeList();
    previous = copy.get();
  }
}

}  // namespace

bool hasRightPrefix(const NurbsPatch& patch) {
  return hasPrefix(patch, 'r');
}

bool hasLeftPrefix(const NurbsPatch& patch) {
  return hasPrefix(patch, 'l');
}

void collectSelectedPatchesWithTwins(M_<NurbsPatch*>& list) {
  // Seeded with what the list already holds, so patches passed in by the caller are not added
  // twice.
  std::unordered_set<const NurbsPatch*> listed(list.begin(), list.end());
  auto add = [&](NurbsPatch* patch) {
    if (patch && listed.insert(patch).second) list.append(patch);
  };
  for (const ControlPoint& point : selectedControlPoints) {
    auto* patch = dynamic_cast<NurbsPatch*>(point.node);
    add(patch);
    if (patch) add(patch->mirrorPartner);
  }
}

void duplicateUsedControlPoints(Quiltex& model, const M_<NurbsPatch*>& list, M_<int>& map) {
  const int count = model.cp.value.count;
  // The old count is fixed before anything is appended, so the loops never visit the new
  // duplicates. With 5 points of which 1 and 3 are used, map becomes 0, 5, 0, 6, 0 and cp grows to
  // 7.
  map.resize(count);
  std::vector<bool> used(std::size_t(count), false);
  for (int i = 0; i < count; ++i) map.data[i] = 0;
  // An index outside the model's points makes at() throw here, before cp or cw has grown.
  for (const NurbsPatch* patch : list)
    for (int index : patch->cpIndex.value) used.at(std::size_t(index)) = true;
  for (int i = 0; i < count; ++i) {
    if (!used[std::size_t(i)]) continue;
    map.data[i] = model.cp.value.count;
    model.cp.value.append(model.cp.value.data[i]);
    // Weights grow in step with the points, so a duplicate has the same index in cw as in cp.
    model.cw.value.append(model.cw.value[unsigned(i)]);
  }
}

void duplicate() {
  if (!g_duplicateOptions || !nodeControlPanel) return;
  nodeControlPanel->showNode(g_duplicateOptions.get());
  bringWindowToFront(nodeControlPanel.get());
}

void runDuplicate(Duplicate& options) {
  Quiltex* model = selectedTargetModel();
  if (!model) return;
  const Ptr<Node> keepModel(model);
  // Collected once before the rounds, so later rounds copy the original patches and not the
  // copies.
  M_<NurbsPatch*> list;
  collectSelectedPatchesWithTwins(list);
  Placement placement{options.scale.value, options.rotation.value, options.translation.value};
  // Scale multiplies, rotation composes and translation adds up from round to round. Without
  // rotation, scale 2 and translation 1 take x = 1 to 3, 6 and 11 in three rounds. Zero iterations
  // make no copies.
  for (int round = 0; round < options.iterations.value; ++round) {
    duplicateOnce(*model, list, placement);
    const Vec3<float>& s = options.scale.value;
    placement.scale = {placement.scale.x * s.x, placement.scale.y * s.y, placement.scale.z * s.z};
    placement.rotation = placement.rotation * options.rotation.value;
    const Vec3<float>& t = options.translation.value;
    placement.translation = {placement.translation.x + t.x, placement.translation.y + t.y,
                             placement.translation.z + t.z};
  }
  finishDuplication(*model);
}

void duplicateMirror() {
  Quiltex* model = selectedTargetModel();
  if (!model) return;
  const Ptr<Node> keepModel(model);
  M_<NurbsPatch*> list;
  collectSelectedPatchesWithTwins(list);
  M_<int> map;
  duplicateUsedControlPoints(*model, list, map);
  for (NurbsPatch* patch : list) {
    Ptr<NurbsPatch> copy = duplicatePatchRemapped(*patch, map);
    copy->model = model;
    model->build.value.append(Ptr<Node>(copy.get()));
    copy->mirror.value = patch->mirror.value = true;
    copy->sync.value = patch->sync.value = true;
    if (patch->name.length() == 0) patch->name = "patch";
    // An unnamed patch ends up as "r_patch" and "arm" as "r_arm", while "lArm" keeps its name.
    if (!hasRightPrefix(*patch) && !hasLeftPrefix(*patch)) patch->name = String("r_") + patch->name;
    linkMirrorPatches(*copy, *patch);
    // Mirroring across a plane reverses a surface's orientation, so the copy and its first Stem
    // take the opposite insideOut of their sources.
    copy->insideOut.value = !patch->insideOut.value;
    Stem* copyStem = copy->stem.value.count ? asStem(copy->stem.value.data[0].get()) : nullptr;
    Stem* stem = patch->stem.value.count ? asStem(patch->stem.value.data[0].get()) : nullptr;
    if (copyStem && stem) copyStem->insideOut.value = !stem->insideOut.value;
    // Comes after the link and the flips, and before finishCopy, so that the copy's update works
    // from the mirrored state.
    updateMirrorPatch(*patch, *copy);
    finishCopy(*copy);
    rebuildSceneTreeList();
  }
  finishDuplication(*model);
}
