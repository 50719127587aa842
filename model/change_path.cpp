#include "model/change_path.h"

#include <algorithm>
#include <utility>

#include "core/array.h"
#include "core/editor_state.h"
#include "core/ptr.h"
#include "model/build_cycle_report.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

namespace {

// What the update step does for one model, in the build cycle's order.
enum ModelWork : unsigned {
  kCageChanged = 1,       // regeneratePatches
  kPatchesRederived = 2,  // rebuildPatches
  kWholeCycle = 4,        // runBuildCycle
  kPatchesMoved = 8,      // only the listed patches' points moved
};

struct PendingModel {
  Ptr<Node> model;
  unsigned work = 0;
  M_<Ptr<Node>> movedPatches;
};

// The models marked since the last update step, each once, in the order they were first marked, and
// the model being rebuilt now: the field sets its own build list makes mark nothing more.
struct ChangePathState {
  M_<PendingModel> pending;
  Quiltex* rebuilding = nullptr;
};

ChangePathState g_changePath;
EDITOR_STATE(g_changePath)

// The model's entry, made on its first mark. The list holds the models marked within one frame,
// which is a handful.
PendingModel* pendingEntry(Quiltex& model) {
  if (g_changePath.rebuilding == &model) return nullptr;
  M_<PendingModel>& pending = g_changePath.pending;
  for (int i = pending.count - 1; i >= 0; --i)
    if (pending.data[i].model.get() == &model) return &pending.data[i];
  pending.append(PendingModel{});
  pending.data[pending.count - 1].model = Ptr<Node>(&model);
  return &pending.data[pending.count - 1];
}

M_<NurbsPatch*> distinctPatches(const M_<Ptr<Node>>& marked) {
  M_<NurbsPatch*> moved;
  for (const Ptr<Node>& node : marked) moved.append(static_cast<NurbsPatch*>(node.get()));
  std::sort(moved.begin(), moved.end());
  moved.resize(int(std::unique(moved.begin(), moved.end()) - moved.begin()));
  return moved;
}

// Moved points alone (re-derived patches included: without a cage that only reloads them) first try
// the update of the moved patches; the whole cycle runs where it refuses.
void rebuildMarked(Quiltex& model, unsigned work, const M_<Ptr<Node>>& movedPatches) {
  const bool onlyPointsMoved = work == kPatchesMoved || work == (kPatchesMoved | kPatchesRederived);
  if (onlyPointsMoved && model.updateMovedPatches(distinctPatches(movedPatches))) return;
  if (work & kCageChanged) model.regeneratePatches();
  if (work & kPatchesRederived) model.rebuildPatches();
  model.runBuildCycle();
  model.meshDirty = true;
}

void rebuildNow(Quiltex& model, const PendingModel& entry) {
  Quiltex* outer = std::exchange(g_changePath.rebuilding, &model);
  try {
    rebuildMarked(model, entry.work, entry.movedPatches);
  } catch (...) {
    g_changePath.rebuilding = outer;
    throw;
  }
  g_changePath.rebuilding = outer;
}

PendingModel takeEntry(int index) {
  M_<PendingModel>& pending = g_changePath.pending;
  PendingModel taken = std::move(pending.data[index]);
  for (int i = index + 1; i < pending.count; ++i) pending.data[i - 1] = std::move(pending.data[i]);
  pending.resize(pending.count - 1);
  return taken;
}

// A model only this list still holds was deleted or its scene closed: nothing draws it.
bool stillInUse(const PendingModel& entry) {
  return entry.model && entry.model->refCount > 1;
}

}  // namespace

void markModelChanged(Quiltex& model) {
  if (PendingModel* entry = pendingEntry(model)) entry->work |= kWholeCycle;
}

void markPatchMoved(NurbsPatch& patch) {
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  if (!model) return;
  PendingModel* entry = pendingEntry(*model);
  if (!entry) return;
  entry->work |= kPatchesMoved;
  M_<Ptr<Node>>& moved = entry->movedPatches;
  if (moved.count == 0 || moved.data[moved.count - 1].get() != &patch) moved.append(Ptr<Node>(&patch));
}

void markPatchesRederived(Quiltex& model) {
  if (PendingModel* entry = pendingEntry(model)) entry->work |= kPatchesRederived;
}

void markCageChanged(Quiltex& model) {
  if (PendingModel* entry = pendingEntry(model)) entry->work |= kCageChanged;
}

bool updateStepHasWork() {
  return g_changePath.pending.count > 0;
}

// The list is taken whole first: what the rebuilds mark (another model a build reads) waits for the
// next step.
void runUpdateStep() {
  M_<PendingModel> taken = std::move(g_changePath.pending);
  g_changePath.pending = M_<PendingModel>();
  for (const PendingModel& entry : taken) {
    if (!stillInUse(entry)) continue;
    auto& model = static_cast<Quiltex&>(*entry.model);
    reportingBuildFailures([&] { rebuildNow(model, entry); });
  }
}

void flushModelChanges(Quiltex& model) {
  M_<PendingModel>& pending = g_changePath.pending;
  for (int i = 0; i < pending.count; ++i) {
    if (pending.data[i].model.get() != &model) continue;
    const PendingModel entry = takeEntry(i);
    rebuildNow(model, entry);
    return;
  }
}
