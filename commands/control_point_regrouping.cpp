/*
 * Moves the control points inside the selection rectangle to the palette's selected group by
 * changing the group number on each point's ownership element. The owned lists are then rebuilt
 * from those numbers, and the morph points are renumbered to match.
 */
#include "commands/control_point_regrouping.h"

#include <algorithm>

#include "anim/morph_point_renumbering.h"
#include "commands/palette.h"
#include "commands/palette_window.h"
#include "commands/selection_state.h"
#include "core/modified.h"
#include "model/art.h"
#include "model/ownership_groups.h"
#include "model/quiltex.h"
#include "nurbs/cage_display.h"
#include "nurbs/nurbs_patch.h"
#include "view/geometry_2d.h"

namespace {

// Where a point and its mirror point go.
struct RegroupTargets {
  int group = 0;
  int mirrorGroup = -1;  // -1: mirror points stay where they are
};

// Groups are numbered through the whole model, part after part. If this part's groups start at 5
// and the twin's at 9, selected column 2 gives group 7 and mirror group 11.
RegroupTargets targetsFor(Quiltex& model, Art& part, int selected) {
  int base = 0;
  firstGroupOf(model.flatParts, &part, base);
  const int s = std::clamp(selected, 0, ownershipGroupCount(part) - 1);
  RegroupTargets targets{base + s, -1};
  if (!part.mirror.value) return targets;
  Art* twin = part.mirrorPartner;
  if (!twin) {
    // A mirrored part without a twin holds both halves itself, so mirror points join the same
    // group.
    targets.mirrorGroup = targets.group;
  } else if (twin->coordGroup.value.count == part.coordGroup.value.count) {
    int twinBase = 0;
    firstGroupOf(model.flatParts, twin, twinBase);
    targets.mirrorGroup = twinBase + s;
  }
  return targets;
}

// The mirror point of point i of a mirrored patch: the same point of its partner, or the point
// across the middle column of the patch itself.
bool mirrorPointOf(NurbsPatch& patch, int i, NurbsPatch*& mirror, int& index) {
  if (!patch.mirror.value) return false;
  if (patch.mirrorPartner) {
    mirror = patch.mirrorPartner;
    index = i;
    return true;
  }
  const int columns = std::max(1, int(patch.dim.value.x));
  mirror = &patch;
  // Reverses the column within the row: with 5 columns, point 6 (row 1, column 1) gives 5 * 2 - 1
  // - 1 = 8, and the middle point 7 gives itself.
  index = columns * (i / columns + 1) - i % columns - 1;
  return true;
}

void assignPoint(ControlPointOwnership& ownership, const RegroupTargets& targets, NurbsPatch& patch, int i) {
  if (CPContigElement* element = ownership.elementOf(patch, i)) element->group = targets.group;
  NurbsPatch* mirror = nullptr;
  int index = 0;
  if (targets.mirrorGroup < 0 || !mirrorPointOf(patch, i, mirror, index)) return;
  if (CPContigElement* element = ownership.elementOf(*mirror, index)) element->group = targets.mirrorGroup;
}

// Points of the shared cage that a patch's own grid does not offer.
void assignCageRunPoints(ControlPointOwnership& ownership, const RegroupTargets& targets) {
  for (const CtrlPolyPoint& entry : ownership.model.cageTable) {
    NurbsPatch* patch = entry.patch;
    // A table entry may name no patch or an index past the patch's design points, so both are
    // tested before the point is read.
    if (!patch || !patch->cage.value || entry.index >= patch->designPoint.value.count) continue;
    if (isPointInSelectionRectangle(patch->designPoint.value.data[entry.index]))
      assignPoint(ownership, targets, *patch, entry.index);
  }
}

}  // namespace

void regroupControlPointsInRectangle(Art& part) {
  PaletteCP* window = findPaletteWindow();
  if (!window || !part.model) return;
  Quiltex& model = *part.model;
  model.rebuildParts();
  String fault = ownershipGroupFault(model);
  if (fault.length() == 0) fault = ownedControlPointFault(model);
  // Both checks come before any group is changed, so a refusal leaves the ownership as it was.
  if (fault.length() > 0) return refuseCommand(fault.text());
  const RegroupTargets targets = targetsFor(model, part, window->selectedColumn);
  ControlPointOwnership ownership(model);
  // Rebuilding the lists shifts owned positions, so morph points go over to model indices first
  // and return to owned positions once the new ones are mapped.
  morphPointsToModelIndices(model);
  ownership.readCurrentGroups();
  for (NurbsPatch* patch : model.patches)
    forEachShownPointInside(*patch, isPointInSelectionRectangle,
                            [&](int i) { assignPoint(ownership, targets, *patch, i); });
  assignCageRunPoints(ownership, targets);
  ownership.rebuildOwnedLists();
  ownership.mapOwnedPositions();
  morphPointsToOwnedPositions(model, ownership.elements);
  loadGroupIntoPalette(*window, part);
  window->paint();
  markModified();
}
