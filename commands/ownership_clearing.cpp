// The scene tree's clear-ownership commands: a part, or every part of a patch's model, gives up the
// control points it owns, and the script morphs that play on the part forget them.

#include <cstdint>
#include <unordered_set>

#include "anim/anim.h"
#include "anim/morph_lines.h"
#include "commands/palette.h"
#include "commands/palette_window.h"
#include "commands/selection_state.h"
#include "core/modified.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/cage_derived_points.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "nurbs/nurbs_patch.h"
#include "ui/text_cell_commands.h"

namespace {

// Entry k of the part's owned points goes, after every script function's morphs have dropped it.
void dropOwnedPoint(Art& part, int k) {
  // k is a position and not an identity: the erase below moves later entries down by one, so after
  // entry 1 goes, the old entry 2 is entry 1. Callers with several points to drop must therefore
  // go from the highest k to the lowest.
  for (const Ptr<Function>& function : scriptFunctions) removeMorphPointIndex(part, k, *function);
  part.allottedPoints.erase(k);
}

void dropOwnedPoints(Art& part) {
  for (int k = part.allottedPoints.count - 1; k >= 0; --k) dropOwnedPoint(part, k);
}

void refreshAfterClearing(Art& part, Anim* anim) {
  if (PaletteCP* window = findPaletteWindow()) {
    // The last group's size is worked out from the item count, which can be the number of owned
    // points, so the fields are loaded again before the repaint.
    loadGroupIntoPalette(*window, part);
    window->paint();
  }
  part.showAid();
  if (anim && !anim->play.value) anim->evaluateOnce = 1;
  markModified();
}

}  // namespace

void clearPatchOwnership() {
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  Quiltex* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  if (!model) return;
  for (int p = model->flatParts.count - 1; p >= 0; --p) {
    Art& part = *model->flatParts.data[p];
    // Counting down keeps the positions still to be visited valid while matching entries are
    // erased.
    for (int k = part.allottedPoints.count - 1; k >= 0; --k)
      if (part.allottedPoints.data[k].node == patch) dropOwnedPoint(part, k);
  }
  markModified();
}

void clearObscureOwnership() {
  auto* part = dynamic_cast<Art*>(selectedNodeIfAny());
  if (!part) return msgPartMustBeSelected();
  if (!part->model) return;
  Quiltex& model = *part->model;
  // The set is built once, before the first drop, so each part is tested against the same derived
  // points.
  const std::unordered_set<uint64_t> derived = derivedCagePoints(model);
  for (int p = model.flatParts.count - 1; p >= 0; --p) {
    Art& owner = *model.flatParts.data[p];
    for (int k = owner.allottedPoints.count - 1; k >= 0; --k) {
      // This reference points into the list that dropOwnedPoint shortens, so it must not be read
      // after the call.
      const ControlPoint& point = owner.allottedPoints.data[k];
      if (point.node && derived.contains(cagePointKey(point.node, point.index))) dropOwnedPoint(owner, k);
    }
  }
  for (NurbsPatch* patch : model.patches) patch->update();
  // The animation may be null here: the refresh then skips the evaluation request, whereas
  // clearPartOwnership gives up without one.
  refreshAfterClearing(*part, activeAnim());
}

void clearPartOwnership() {
  auto* part = dynamic_cast<Art*>(selectedNodeIfAny());
  if (!part) return msgPartMustBeSelected();
  Anim* anim = activeAnim();
  if (!anim) return;
  dropOwnedPoints(*part);
  if (part->mirrorPartner) dropOwnedPoints(*part->mirrorPartner);
  refreshAfterClearing(*part, anim);
}
