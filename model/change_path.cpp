#include "model/change_path.h"

#include <algorithm>
#include <utility>

#include "core/array.h"
#include "core/control_point.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/ptr.h"
#include "model/build_cycle_report.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nurbs/nurbs_patch.h"

// One marked model: the work the update step owes it and the patches whose points moved.
struct ChangePathEntry {
  Ptr<Node> model;
  unsigned work = 0;
  M_<Ptr<Node>> movedPatches;
};

// The models marked since the last update step, each once, in the order they were first marked, and
// the model being rebuilt now, whose own marks join the work under way.
struct ChangePathState {
  ChangePathState() = default;
  ChangePathState(ChangePathState&&) = default;
  // A model whose last reference an entry holds looks for its own entry while it goes
  // (forgetModelChanges): the entries are taken off the list before they are released.
  ChangePathState& operator=(ChangePathState&& other) {
    M_<ChangePathEntry> releasing = std::move(pending);
    pending = std::move(other.pending);
    rebuilding = other.rebuilding;
    rebuildingWork = other.rebuildingWork;
    return *this;
  }
  ~ChangePathState() { M_<ChangePathEntry> releasing = std::move(pending); }
  M_<ChangePathEntry> pending;
  Quiltex* rebuilding = nullptr;
  // What the model being rebuilt marked on itself meanwhile: the cage's regeneration re-derives the
  // patches through the same mark, which the steps after it take up.
  unsigned rebuildingWork = 0;
};

ChangePathState g_changePath;
EDITOR_STATE(g_changePath)

namespace {

// What the update step does for one model, in the build cycle's order.
enum ModelWork : unsigned {
  kCageChanged = 1,       // regeneratePatches
  kPatchesRederived = 2,  // rebuildPatches
  kWholeCycle = 4,        // runBuildCycle
  kPatchesMoved = 8,      // only the listed patches' points moved
};

// The model's entry, made on its first mark. The list holds the models marked within one frame,
// which is a handful.
ChangePathEntry* pendingEntry(Quiltex& model) {
  M_<ChangePathEntry>& pending = g_changePath.pending;
  for (int i = pending.count - 1; i >= 0; --i)
    if (pending.data[i].model.get() == &model) return &pending.data[i];
  pending.append(ChangePathEntry{});
  pending.data[pending.count - 1].model = Ptr<Node>(&model);
  return &pending.data[pending.count - 1];
}

// Adds the work to the model's entry; true when the model is being rebuilt, whose work under way
// takes it instead.
bool addWork(Quiltex& model, unsigned work) {
  if (g_changePath.rebuilding == &model) {
    g_changePath.rebuildingWork |= work;
    return true;
  }
  pendingEntry(model)->work |= work;
  return false;
}

M_<NurbsPatch*> distinctPatches(const M_<Ptr<Node>>& marked) {
  M_<NurbsPatch*> moved;
  for (const Ptr<Node>& node : marked) moved.append(static_cast<NurbsPatch*>(node.get()));
  std::sort(moved.begin(), moved.end());
  moved.resize(int(std::unique(moved.begin(), moved.end()) - moved.begin()));
  return moved;
}

// Regenerates and re-derives the patches as marked; true when the build cycle must follow.
bool derivePatches(Quiltex& model, unsigned work) {
  if (work & kCageChanged) model.regeneratePatches();
  if ((work | g_changePath.rebuildingWork) & kPatchesRederived) model.rebuildPatches();
  return work & (kWholeCycle | kPatchesMoved);
}

// Moved points alone (re-derived patches included: without a cage that only reloads them) first try
// the update of the moved patches, which re-evaluates only them and what they feed; where it refuses
// (a stitched cage, a model that rebuilds its meshes) the whole cycle runs.
void rebuildMarked(Quiltex& model, unsigned work, const M_<Ptr<Node>>& movedPatches) {
  const bool onlyPointsMoved = work == kPatchesMoved || work == (kPatchesMoved | kPatchesRederived);
  if (onlyPointsMoved && model.updateMovedPatches(distinctPatches(movedPatches))) {
    model.retessellatePending = false;
    return;
  }
  derivePatches(model, work);
  model.runBuildCycle();
  model.meshDirty = true;
  model.retessellatePending = false;
}

// Runs the work with the model's own marks joining it.
template <class Work>
void whileRebuilding(Quiltex& model, Work work) {
  Quiltex* outer = std::exchange(g_changePath.rebuilding, &model);
  const unsigned outerWork = std::exchange(g_changePath.rebuildingWork, 0u);
  auto restore = [&] {
    g_changePath.rebuilding = outer;
    g_changePath.rebuildingWork = outerWork;
  };
  try {
    work();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void rebuildNow(Quiltex& model, const ChangePathEntry& entry) {
  whileRebuilding(model, [&] { rebuildMarked(model, entry.work, entry.movedPatches); });
}

ChangePathEntry takeEntry(int index) {
  M_<ChangePathEntry>& pending = g_changePath.pending;
  ChangePathEntry taken = std::move(pending.data[index]);
  for (int i = index + 1; i < pending.count; ++i) pending.data[i - 1] = std::move(pending.data[i]);
  pending.resize(pending.count - 1);
  return taken;
}

// A model only this list still holds was deleted or its scene closed: nothing draws it.
bool stillInUse(const ChangePathEntry& entry) {
  return entry.model && entry.model->refCount > 1;
}

}  // namespace

void markModelChanged(Quiltex& model) {
  addWork(model, kWholeCycle);
}

void markPatchMoved(NurbsPatch& patch) {
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  if (!model) return;
  if (addWork(*model, kPatchesMoved)) return;
  ChangePathEntry* entry = pendingEntry(*model);
  M_<Ptr<Node>>& moved = entry->movedPatches;
  if (moved.count == 0 || moved.data[moved.count - 1].get() != &patch) moved.append(Ptr<Node>(&patch));
}

void Quiltex::patchChanged(NurbsPatch& patch) {
  markPatchMoved(patch);
}

void markBuildChanged(Build& build) {
  if (auto* patch = dynamic_cast<NurbsPatch*>(&build)) {
    if (patch->model) patch->model->patchChanged(*patch);
    return;
  }
  NurbsPatch* primary = build.primaryPatch();
  if (auto* owner = primary ? dynamic_cast<Quiltex*>(primary->model) : nullptr) markModelChanged(*owner);
}

void markSelectedPointsMoved() {
  for (const ControlPoint& entry : selectedControlPoints) {
    auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
    if (!patch) continue;
    markPatchMoved(*patch);
    if (patch->mirror.value && patch->mirrorPartner) markPatchMoved(*patch->mirrorPartner);
  }
}

void markPatchesRederived(Quiltex& model) {
  addWork(model, kPatchesRederived);
}

void markCageChanged(Quiltex& model) {
  addWork(model, kCageChanged);
}

bool updateStepHasWork() {
  return g_changePath.pending.count > 0;
}

// The list is taken whole first: what the rebuilds mark (another model a build reads) waits for the
// next step.
void runUpdateStep() {
  M_<ChangePathEntry> taken = std::move(g_changePath.pending);
  g_changePath.pending = M_<ChangePathEntry>();
  for (const ChangePathEntry& entry : taken) {
    if (!stillInUse(entry)) continue;
    auto& model = static_cast<Quiltex&>(*entry.model);
    reportingBuildFailures([&] { rebuildNow(model, entry); });
  }
}

void forgetModelChanges(Quiltex& model) {
  M_<ChangePathEntry>& pending = g_changePath.pending;
  for (int i = 0; i < pending.count; ++i) {
    if (pending.data[i].model.get() != &model) continue;
    // The entry's reference is given back without reaching zero: the model is already being
    // destroyed, and dropping the last reference would destroy it a second time.
    addReference(&model);
    takeEntry(i);
    return;
  }
}

void flushModelChanges(Quiltex& model) {
  M_<ChangePathEntry>& pending = g_changePath.pending;
  for (int i = 0; i < pending.count; ++i) {
    if (pending.data[i].model.get() != &model) continue;
    const ChangePathEntry entry = takeEntry(i);
    // Patches re-derived or regenerated for a caller that reads them are derived now; the cycle
    // after them is left to the update step.
    if (!(entry.work & (kWholeCycle | kPatchesMoved))) {
      whileRebuilding(model, [&] { derivePatches(model, entry.work); });
      return markModelChanged(model);
    }
    rebuildNow(model, entry);
    return;
  }
}
