// The palette colour pasted onto the selected corner (C) or the whole selected triangle (K), the step
// to the next or previous triangle around the selected vertex (E, W), the background colour
// inverted (Ctrl B), and the steps every mesh edit of a part shares: the model's in flag raised
// first, the part's model rebuilt and refreshed last.

#include "builds/hair_tools.h"
#include "commands/model_in_flags.h"
#include "commands/selection_state.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/build_cycle_report.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/hair_commands.h"
#include "modelling/hair_region_commands.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "modelling/patch_helpers.h"
#include "modelling/subdivision_cage_edits.h"
#include "nodes/paint_tools.h"
#include "nodes/visual_aid.h"
#include "ui/poly_edit_selection.h"
#include "view/control_point_selection.h"
#include "view/vertex_edit_stand_ins.h"
#include "view/vertex_owner.h"

// Closes an edit of the selected part. The mesh is flagged dirty before the change is marked and
// flushed, so the flush already sees the flag. With no part selected, or a part without a model,
// it returns before anything is marked or refreshed.
void finishPartEdit() {
  Art* art = selectedArt();
  if (!art || !art->model) return;
  Quiltex& model = *art->model;
  model.meshDirty = true;
  markModelChanged(model);
  flushModelChanges(model);
  refreshPolyEditSelection();
  markModified();
  clearControlPointSelection();
}

// The model's selectedTriangle indexes the triangles of the part returned here: the model's
// triangleArt when it has one, otherwise the part itself. The pointer is borrowed, so callers must
// not delete it.
Art* selectedTriangleHolder(Art& art) {
  return art.model && art.model->triangleArt ? art.model->triangleArt.get() : &art;
}

// Traces the selected corner back to the source that produced it. The part must have a model. An
// immediate source comes back with mapped left empty, so callers test immediateSource before
// reading mapped.stem; a corner with no coordinate index in its stem gives nothing.
std::optional<GeneratedCorner> selectedGeneratedCorner(Art& art) {
  Quiltex& model = *art.model;
  Art& holder = *selectedTriangleHolder(art);
  const std::optional<VertexOwner> owner = findStemOwner(holder, model.selectedTriangle);
  if (!owner) return std::nullopt;
  GeneratedCorner found{*owner, {}};
  if (owner->immediateSource) return found;
  found.mapped = stemCoordIndexOfCorner(*owner->stem, model.selectedTriangle, model.selectedCorner);
  if (found.mapped.coordIndex < 0) return std::nullopt;
  return found;
}

namespace {

// Null both for a part without an effect and for one whose effect is of another kind, so one test
// by the caller covers both.
ColorEffect* colourEffectOf(const Art& part) {
  return dynamic_cast<ColorEffect*>(part.effectiveEffect);
}

Color3f paletteColour() {
  return currentPalette ? currentPalette->color.value : Color3f{1, 1, 1};
}

// The colour entry the corner names becomes the palette colour.
void paintCornerEntry(ColorEffect& colours, const Art& holder, int triangle, int corner) {
  // The colour is written into the shared entry, so other corners holding the same effectIndex
  // change with it.
  const int entry = holder.triangles[unsigned(triangle)].corners[corner].effectIndex;
  colours.color.value[unsigned(entry)] = paletteColour();
}

// Three new palette-coloured entries, pointed at by the triangle's corners 0, 1 and 2.
void giveTriangleNewEntries(ColorEffect& colours, Art& holder, int triangle) {
  S_Triangle& t = holder.triangles[unsigned(triangle)];
  for (S_Corner& corner : t.corners) {
    // The index is read before the append, so it names the slot about to be filled: with 12
    // entries present the corners get 12, 13 and 14. The old entries stay, and other triangles
    // using them keep their colour.
    corner.effectIndex = colours.color.value.count;
    colours.color.value.append(paletteColour());
  }
}

// The rebuild after a colour went into a Stem's own poly map.
void rebuildAfterStemColour(Quiltex& model) {
  markModelChanged(model);
  flushModelChanges(model);
  refreshPolyEditSelection();
  model.meshDirty = true;
  repaintControlPanels();
}

void pasteColourToGeneratedCorner(Art& art) {
  const std::optional<GeneratedCorner> found = selectedGeneratedCorner(art);
  if (!found) return;
  Quiltex& model = *art.model;
  // The selected triangle is numbered within the whole generated mesh, so the owner's first
  // triangle is subtracted: 130 with a first triangle of 120 is the source's triangle 10.
  if (ImmediatePart* source = found->owner.immediateSource)
    return pasteColorToCorner(*source, *source, model.selectedTriangle - found->owner.firstTriangle,
                              model.selectedCorner);
  Stem& stem = *found->mapped.stem;
  // The sum is a place in the stem's index list, which is resolved to a point; the colour belongs
  // to that point, not to this one corner.
  const int point = stem.resolveCoordIndex(found->mapped.position + found->mapped.corner);
  stem.color.value[unsigned(point)] = paletteColour();
  rebuildAfterStemColour(model);
}

void pasteColourToCornerOfPart(Art& art) {
  if (!colourEffectOf(art)) return;
  Quiltex& model = *art.model;
  if (editsPartDirectly(art))
    return pasteColorToCorner(art, *selectedTriangleHolder(art), model.selectedTriangle, model.selectedCorner);
  pasteColourToGeneratedCorner(art);
}

void paintTriangleOfGeneratedPart(Art& art) {
  const std::optional<GeneratedCorner> found = selectedGeneratedCorner(art);
  if (!found) return;
  if (ImmediatePart* source = found->owner.immediateSource) {
    paintTriangleColor(*source, *source, art.model->selectedTriangle - found->owner.firstTriangle);
  } else {
    Art& scratch = scratchPartFor(art);
    loadScratchPart(scratch, *found->mapped.stem);
    // Three index places make a triangle, so integer division drops the corner: position 12 plus
    // corner 2 is 14, giving triangle 4. The stem itself changes only when the scratch part is
    // stored back.
    paintTriangleColor(scratch, scratch, (found->mapped.position + found->mapped.corner) / 3);
    storePartMeshInStem(scratch, *found->mapped.stem);
  }
  updateSelectedModelDropSelection();
}

// C on a Lock: with the region bit the lock gains a border point; without it nothing.
bool pasteOnLock() {
  // True means a lock was selected, even if no border point was added, so colorVertex stops
  // without its message.
  const LockRow row = selectedLockRow();
  if (!row.lock) return false;
  if (editModeBitSet(kRegionModeBit)) addBorderPoint(*row.lock);
  return true;
}

float invertedChannel(unsigned argb, int shift) {
  // A channel of 64 becomes 191, returned as about 0.749.
  return float(255 - int((argb >> shift) & 0xFF)) / 255.0f;
}

Color3f invertedColour(const Color3f& colour) {
  const unsigned argb = colour.toArgb();
  return {invertedChannel(argb, 16), invertedChannel(argb, 8), invertedChannel(argb, 0)};
}

}  // namespace

// Entries live in colourPart while the triangles live in holder, and the two may differ. The
// mirror corner is found through matchingCorner because its number can differ from the original's.
// The model is only marked here, not flushed.
void pasteColorToCorner(Art& colourPart, Art& holder, int triangle, int corner) {
  markModified();
  ColorEffect* colours = colourEffectOf(colourPart);
  if (!colours) return;
  paintCornerEntry(*colours, holder, triangle, corner);
  if (const std::optional<MirrorTriangle> mirror = findMirrorTriangle(holder, triangle))
    paintCornerEntry(*colours, *mirror->holder, mirror->triangle, mirror->matchingCorner[corner]);
  if (Quiltex* model = colourPart.model) {
    markModelChanged(*model);
    model->meshDirty = true;
  }
}

// The mirror triangle gets three entries of its own, so a mirrored paint adds six. Rebuilding is
// left to the caller.
void paintTriangleColor(Art& colourPart, Art& holder, int triangle) {
  setSelectedModelIn(true);
  ColorEffect* colours = colourEffectOf(colourPart);
  if (!colours) return;
  giveTriangleNewEntries(*colours, holder, triangle);
  if (!colourPart.mirror.value) return;
  if (const std::optional<MirrorTriangle> mirror = findMirrorTriangle(holder, triangle))
    giveTriangleNewEntries(*colours, *mirror->holder, mirror->triangle);
}

void colorVertex() {
  Node* node = selectedNodeIfAny();
  // A part without a model falls through to the strand and lock cases below, which are tried in
  // that order.
  if (Art* art = asPart(node); art && art->model) return reportingBuildFailures([&] { pasteColourToCornerOfPart(*art); });
  if (duplicateSelectedStrand() || pasteOnLock()) return;
  msgPartMustBeSelected();
}

void pasteColorToTriangle() {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  if (!colourEffectOf(*art)) return;
  reportingBuildFailures([&] {
    if (!editsPartDirectly(*art)) return paintTriangleOfGeneratedPart(*art);
    paintTriangleColor(*art, *selectedTriangleHolder(*art), art->model->selectedTriangle);
    updateSelectedModelDropSelection();
  });
}

namespace {

// The subdivision command gets the first chance; the triangle step runs only when that command
// reports it did not handle the key.
void stepAroundSelectedVertex(int (*step)(Quiltex&, Art&), const char* subdivisionCommand) {
  if (runSubdivisionCommand(subdivisionCommand)) return;
  Art* art = selectedArt();
  if (!art || !art->model) return;
  step(*art->model, *art);
  refreshPolyEditSelection();
}

}  // namespace

void selectNextTriangleAtVertex() {
  stepAroundSelectedVertex(nextTriangleAroundVertex, "selectNextSubdivisionFaceAtPoint");
}

void selectPreviousTriangleAtVertex() {
  stepAroundSelectedVertex(previousTriangleAroundVertex, "selectPreviousSubdivisionFaceAtPoint");
}

void invertBackgroundColor() {
  if (!currentScene) return;
  currentScene->backgroundColor.value = invertedColour(currentScene->backgroundColor.value);
  // The text colour is inverted along with the background: white on black becomes black on white.
  currentScene->scene3DFontColor.value = invertedColour(currentScene->scene3DFontColor.value);
  refreshSelectedVisualAid();
}
