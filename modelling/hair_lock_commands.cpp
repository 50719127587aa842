#include "model/change_path.h"
#include "modelling/hair_lock_commands.h"

#include <algorithm>

#include "builds/hair.h"
#include "builds/hair_border_points.h"
#include "builds/hair_lock_shapes.h"
#include "builds/hair_strand_points.h"
#include "builds/hair_tools.h"
#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "modelling/hair_region_commands.h"
#include "modelling/poly_edit.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "ui/control_panel.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

void logRefusal(const char* command, const String& why) {
  appendDebugLog(String(command) + ": " + why + "; nothing changed");
}

Art* firstTopLevelPart(Quiltex& model) {
  for (const Ptr<Node>& entry : model.skeleton.value)
    if (Art* part = asPart(entry.get())) return part;
  return nullptr;
}

void refreshAfterLockEdit(Hair* hair) {
  if (hair) rebuildHairInModel(*hair);
  markModified();
  refreshAfterFieldChange(false);
}

}  // namespace

bool generateLocksFromPatch() {
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  if (!patch) return false;
  Quiltex* model = dynamic_cast<Quiltex*>(patch->model);
  if (!model) model = selectedModel();
  Art* part = model ? firstTopLevelPart(*model) : nullptr;
  String why = lockChainRefusal(*patch);
  if (!why.length() && !part) why = "the model has no top-level part";
  if (why.length()) {
    logRefusal("generateLocksFromPatch", why);
    return true;
  }
  Ptr<Hair> hair = growLockChainFromPatch(*patch, model);
  hair->part.value = part;
  model->build.value.append(hair.get());
  rebuildSceneTreeList();
  hair->update();
  markModified();
  refreshAfterFieldChange(false);
  paintControlPanels();
  return true;
}

bool layOutRingletOfSelectedLock(const RingletShape& shape) {
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.hair) return false;
  if (layOutRinglet(*row.lock, *row.hair, shape) > 0) refreshAfterLockEdit(row.hair);
  return true;
}

bool thinSelectedLock(int count) {
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.hair) return false;
  const String why = thinLockStrands(*row.lock, *row.hair, count);
  if (why.length()) {
    logRefusal("thinLockStrands", why);
    return true;
  }
  for (const Ptr<Node>& entry : row.lock->lock.value) entry->update();
  refreshAfterLockEdit(row.hair);
  return true;
}

void mirrorLockCommand() {
  const LockRow row = selectedLockRow();
  if (row.lock) {
    mirrorLock(*row.lock);
    if (row.hair) rebuildHairInModel(*row.hair);
    markModified();
  }
  refreshAfterFieldChange(false);
}

void mergeLocksCommand() {
  auto* lock = dynamic_cast<Lock*>(selectedNodeIfAny());
  auto* other = dynamic_cast<Lock*>(sceneTreeClipboardNode());
  if (!lock || !other) return;
  mergeLockBorders(*lock, *other);
  markModified();
  paintControlPanels();
  refreshSelectedVisualAid();
}

void insertStrandPointsCommand() {
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.hair) return;
  insertPointInFlaggedStrands(*row.lock, *row.hair, flagsOfLockStrands(*row.hair, *row.lock));
  refreshAfterLockEdit(row.hair);
}

void attachStrandPointCommand() {
  auto* strand = dynamic_cast<Strand*>(selectedNodeIfAny());
  auto* hair = dynamic_cast<Hair*>(selectedHair());
  if (!strand || !hair || strand->editPositions.count == 0) return;
  const int current = strand->editPositions[0u];
  if (current < 0 || current >= strand->point.value.count) return;
  hair->attachCurrentStrandPoint(*strand);
  markModified();
}

bool mergeSelectedRegionsCommand() {
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.parent) return false;
  if (mergeSelectedRegions(*row.lock, row.parent)) {
    markModified();
    refreshSelectedVisualAid();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Region-mode border point keys

namespace {

LockRow regionModeLockRow() {
  if (!editModeBitSet(kRegionModeBit) || !hairEditing().regionTool) return {};
  return selectedLockRow();
}

M_<Lock*> topLocksOf(Hair& hair) {
  M_<Lock*> top;
  for (const Ptr<Node>& entry : hair.lock.value)
    if (auto* each = dynamic_cast<Lock*>(entry.get())) top.append(each);
  return top;
}

bool currentBorderPointExists(const BorderPointRef& current) {
  return current.lock && current.index >= 0 && current.index < current.lock->border.value.count;
}

void finishBorderPointEdit() {
  markModified();
  refreshSelectedVisualAid();
}

}  // namespace

bool joinCurrentBorderPointToNearest() {
  const LockRow row = regionModeLockRow();
  if (!row.lock || !row.hair) return false;
  const BorderPointRef current = currentBorderPoint();
  if (!currentBorderPointExists(current)) return true;
  const int nearest = nearestBorderPoint(*current.lock, current.index);
  for (Lock* top : topLocksOf(*row.hair))
    for (const Ptr<Node>& entry : top->lock.value)
      if (auto* child = dynamic_cast<Lock*>(entry.get())) renameBorderPointRefs(*child, top, current, nearest);
  finishBorderPointEdit();
  return true;
}

bool dropCurrentBorderPointFromRegions() {
  const LockRow row = regionModeLockRow();
  if (!row.lock || !row.hair) return false;
  const BorderPointRef current = currentBorderPoint();
  if (!row.parent || !currentBorderPointExists(current)) return true;
  removeBorderPointRefs(*row.lock, row.parent, current);
  finishBorderPointEdit();
  return true;
}

bool requestBorderPointBreak() {
  const LockRow row = regionModeLockRow();
  if (!row.lock || !row.hair) return false;
  hairEditing().breakRequested = true;
  return true;
}

void appendPendingLockRegion(Lock& lock) {
  if (appendLockRegion(lock)) finishBorderPointEdit();
}

// ---------------------------------------------------------------------------
// Delete

namespace {

void deleteLinePoints(NurbsLine& line) {
  M_<int> selected;
  for (const ControlPoint& each : selectedControlPoints)
    if (each.node == &line) selected.append(each.index);
  std::sort(selected.begin(), selected.end());
  for (int i = selected.count - 1; i >= 0; --i) deleteLinePoint(line, selected.data[i]);
  selectedControlPoints.resize(0);
  if (auto* model = dynamic_cast<Quiltex*>(line.model)) {
    model->linkMirrorPartners();
    markModelChanged(*model);
  }
  markModified();
  refreshSelectedVisualAid();
}

// Every strand the lock holds loses its point on the lock, last attachment first.
void deleteLockStrandPoints(Lock& lock, Hair& hair) {
  hair.rebuildFlatLockList();
  for (int j = std::min(lock.strands.count, lock.scpi.value.count) - 1; j >= 0; --j) {
    if (j >= lock.strands.count) continue;  // an earlier removal took attachments with it
    Strand* strand = lock.strands.data[j].get();
    if (!strand) continue;
    if (strand->editPositions.count == 0) strand->editPositions.append(0);
    strand->editPositions.data[0] = lock.scpi.value.data[j];
    deleteStrandPoint(*strand, &hair);
  }
  hair.assignStrandBaseIndices();
}

void deleteLockPoints(const LockRow& row) {
  if (editModeBitSet(kRegionModeBit)) {
    const BorderPointRef current = currentBorderPoint();
    if (current.lock) {
      row.hair->rebuildFlatLockList();
      deleteCurrentBorderPoint(topLocksOf(*row.hair), current);
      hairEditing().regionLock = nullptr;
    } else {
      deleteSelectedRegions(*row.lock);
    }
    markModified();
    refreshSelectedVisualAid();
    return;
  }
  deleteLockStrandPoints(*row.lock, *row.hair);
  refreshAfterLockEdit(row.hair);
}

}  // namespace

bool deleteHairOrLinePoint() {
  Node* node = selectedNodeIfAny();
  if (auto* strand = dynamic_cast<Strand*>(node)) {
    auto* hair = dynamic_cast<Hair*>(selectedHair());
    if (deleteStrandPoint(*strand, hair)) {
      if (auto* model = dynamic_cast<Quiltex*>(strand->model)) model->linkMirrorPartners();
      if (hair) rebuildHairInModel(*hair);
      markModified();
      refreshSelectedVisualAid();
    }
    return true;
  }
  if (auto* line = dynamic_cast<NurbsLine*>(node)) {
    deleteLinePoints(*line);
    return true;
  }
  const LockRow row = selectedLockRow();
  if (!row.lock || !row.hair) return false;
  deleteLockPoints(row);
  return true;
}
