// The poly-map commands of the scene tree's menu: an ImmediatePart's flat map converted between the
// mercator and the two pole layouts, a Stem's generated triangles stored as its map, painted colours
// copied into a map, one map pasted onto another, one half of a map mirrored onto the other, a
// mirrored half added or deleted, and a Stem's map deleted.

#include <cmath>

#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/selection.h"
#include "edits/copy_part.h"
#include "model/build_cycle_report.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/patch_helpers.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/visual_aid.h"
#include "render/model_mesh.h"
#include "ui/control_panel.h"
#include "ui/panel_refresh.h"
#include "ui/poly_edit_selection.h"
#include "ui/scene_tree_list.h"
#include "ui/window_stack.h"

// ---------------------------------------------------------------------------
// Layout conversions

namespace {

constexpr float kTurn = 6.283185307179586f;
constexpr float kHalfPi = 1.5707963267948966f;

// Turns an angle measured from the seam, 0 to half a turn, into a mercator x of 0 to 1. The
// forward layouts use x = -r sin(angle), so a positive x means the second half of the turn: a
// quarter turn gives 0.25 for x <= 0 and 0.75 for x > 0. Rounding just below zero is clamped to 0.
Vec2<float> fromPole(float a, float x) {
  if (x > 0) a = kTurn - a;
  if (a < 0) a = 0;
  return {a / kTurn, 0};
}

}  // namespace

// The pole layouts are polar: mercator x becomes the angle, and the distance from the pole becomes
// the radius, 1 - y for north and y for south. For example, mercator (0.25, 0.5) goes to north
// (-0.5, 0); on the way back r is 0.5 and acos(0) is a quarter turn, which gives (0.25, 0.5)
// again.
Vec2<float> convertPolyMapPoint(PolyMapLayout layout, Vec2<float> p) {
  switch (layout) {
    case PolyMapLayout::mercatorToNorthPole: {
      const float angle = kTurn * p.x, r = 1 - p.y;
      return {-r * std::sin(angle), r * std::cos(angle)};
    }
    case PolyMapLayout::mercatorToSouthPole: {
      const float angle = kTurn * p.x, r = p.y;
      return {-r * std::sin(angle), -r * std::cos(angle)};
    }
    case PolyMapLayout::northPoleToMercator: {
      const float r = std::sqrt(p.x * p.x + p.y * p.y);
      // The centre has no angle, and p.y / r would divide by zero, so the pole gets x 0 by
      // convention.
      if (r == 0) return {0, 1};
      if (r >= 1) return {0, 0};
      return {fromPole(std::acos(p.y / r), p.x).x, 1 - r};
    }
    case PolyMapLayout::southPoleToMercator: {
      const float r = std::sqrt(p.x * p.x + p.y * p.y);
      if (r == 0) return {0, 0};
      if (r >= 1) return {0, 1};
      // South measures its angle from -y, hence asin plus a quarter turn: y = -r gives 0 and y = r
      // gives half a turn, the range fromPole expects.
      return {fromPole(std::asin(p.y / r) + kHalfPi, p.x).x, r};
    }
    case PolyMapLayout::poleToPole:
      return {1 - p.x, 1 - p.y};
  }
  return p;
}

// Converts the points in place, so running the same command twice converts the already converted
// map. A part without a model still has its points changed and is marked modified; only the
// rebuild is left out.
void convertPolyMap(PolyMapLayout layout) {
  auto* part = dynamic_cast<ImmediatePart*>(selectedNodeIfAny());
  if (!part) return;
  M_<Vec3<float>>& points = part->coord.value;
  for (int i = points.count - 1; i >= 0; --i) {
    const Vec2<float> moved = convertPolyMapPoint(layout, {points.data[i].x, points.data[i].y});
    // The map is flat by definition here, so any z the point had is lost.
    points.data[i] = {moved.x, moved.y, 0};
  }
  if (Quiltex* model = part->model) {
    model->meshDirty = true;
    markModelChanged(*model);
    flushModelChanges(*model);
    rebuildModelMesh(*model);
  }
  markModified();
}

// ---------------------------------------------------------------------------
// Stem rows

namespace {

constexpr const char* kNoSourceAndDestination =
    "Stem must have source and destination parts with equal triangle and coord length";

ColorEffect* colourEffectOf(const Art* part) {
  return part ? dynamic_cast<ColorEffect*>(part->effectiveEffect) : nullptr;
}

Art* firstPart(const M_<Ptr<Node>>& list) {
  return list.count > 0 ? asPart(list.data[0].get()) : nullptr;
}

ImmediatePart* firstImmediateSource(const Stem& stem) {
  return stem.source.value.count > 0 ? dynamic_cast<ImmediatePart*>(stem.source.value.data[0].get()) : nullptr;
}

// Marks the model as changed without flushing it, unlike refreshAfterStore.
void rebuildColouredModel(Art& part) {
  if (Quiltex* model = part.model) {
    markModelChanged(*model);
    model->meshDirty = true;
  }
  markModified();
}

// The colour of each of the destination's corners goes to the same corner of the source, both looked
// up in the destination's colours; nothing when the counts differ.
void copyCornerColours(ImmediatePart& source, Art& destination, ColorEffect& colours) {
  if (source.triangles.count != destination.triangles.count ||
      source.vertexCount() != destination.vertexCount())
    return;
  M_<Color3f>& list = colours.color.value;
  // Counts corners through all triangles: n = 7 is corner 1 of triangle 2. Reads and writes share
  // one colour list, so the order matters: an entry already written is read with its new colour,
  // and where several source corners share an entry, the lowest-numbered corner decides it.
  for (int n = source.triangles.count * 3 - 1; n >= 0; --n) {
    const int to = source.triangles.data[n / 3].corners[n % 3].effectIndex;
    const int from = destination.triangles.data[n / 3].corners[n % 3].effectIndex;
    list[unsigned(to)] = list[unsigned(from)];
  }
}

// The colour of each corner the Stem generated goes to the map point that corner names.
void copyGeneratedColoursIntoStem(Stem& stem, Art& destination, ColorEffect& colours) {
  const M_<int>& corners = stem.coordIndex.value;
  // The Stem's corners are taken as one unbroken run in the destination, in the order of
  // coordIndex. With firstGeneratedTriangle 4, the run starts at corner 12, and i = 5 is corner
  // 17: triangle 5, corner 2. A map point named by several corners keeps the colour of the last
  // one.
  const int first = stem.firstGeneratedTriangle * 3;
  for (int i = 0; i < corners.count; ++i) {
    const int n = first + i;
    const int entry = destination.triangles[unsigned(n / 3)].corners[n % 3].effectIndex;
    stem.color.value[unsigned(corners.data[i])] = colours.color.value[unsigned(entry)];
  }
}

// A working copy of the Stem that builds its map flat into the target alone.
Ptr<Stem> flatBuilderFor(Stem& stem, Art& target) {
  Ptr<Stem> builder = new Stem();
  builder->copyFieldValues(stem);
  builder->source.value.resize(0);
  builder->part.value = M_<Ptr<Node>>{Ptr<Node>(&target)};
  builder->add.value = false;
  builder->mould.value = false;
  return builder;
}

// The builder's triangles laid flat into the target: a stored map through the target's effect, a
// grid through the Stem's own build.
void buildFlat(Stem& stem, Art& target) {
  if (!stem.store.value) return flatBuilderFor(stem, target)->build();
  if (target.effectiveEffect) target.effectiveEffect->appendFlatPolyMap(stem, target);
}

void refreshAfterStore(Art& rebuilt) {
  if (Quiltex* model = rebuilt.model) {
    markModelChanged(*model);
    flushModelChanges(*model);
    refreshPolyEditSelection();
    model->meshDirty = true;
  }
  repaintControlPanels();
}

// Collects the map in a scratch part and then writes it back to the Stem. A Stem without a stored
// map is built into the scratch part first, with mirror cleared on the working copy only.
void storeStemIntoItself(Stem& stem) {
  Art* destination = firstPart(stem.part.value);
  if (!destination) return;
  Art& scratch = scratchPartFor(*destination);
  loadScratchPart(scratch, stem);
  if (!stem.store.value) {
    Ptr<Stem> builder = flatBuilderFor(stem, scratch);
    builder->mirror.value = false;
    builder->build();
  }
  storePartMeshInStem(scratch, stem);
  refreshAfterStore(*destination);
}

void storeStemIntoSource(Stem& stem) {
  ImmediatePart* source = firstImmediateSource(stem);
  if (!source) return refuseCommand("a blue part must be referenced for the source");
  // The old map goes before the new one is laid down. In a grid build the working copy has an
  // empty source list, so it does not refer to the part being filled.
  source->clearGeometry();
  buildFlat(stem, *source);
  refreshAfterStore(*source);
}

void storePartInStemAndRefresh(Art& part, Stem& stem) {
  storePartMeshInStem(part, stem);
  refreshAfterFieldChange(true);
  refreshSelectedVisualAid();
  markModified();
}

void pasteIntoSelectedStem(Stem& stem) {
  Node* copied = sceneTreeClipboardNode();
  if (Stem* from = asStem(copied)) {
    Quiltex* model = selectedTargetModel();
    // Copying from a Stem needs a model. If the selection offers none, the model of the Stem's
    // first destination part is used, and without either nothing is pasted.
    if (Art* destination = firstPart(stem.part.value); !model && destination) model = destination->model;
    if (model) copyStemPolyMap(*from, *model, stem);
  } else if (Art* part = asPart(copied)) {
    storePartInStemAndRefresh(*part, stem);
  }
}

// The lists are emptied together because coordIndex refers to entries of the others; indices left
// behind would name points that are gone. The store flag is left as it is.
void emptyPolyMap(Stem& stem) {
  stem.coord.value.resize(0);
  stem.color.value.resize(0);
  stem.texCoord.value.resize(0);
  stem.coordIndex.value.resize(0);
  stem.rc.value.resize(0);
  stem.update();
}

}  // namespace

void copyColorToPolyMap() {
  Stem* stem = asStem(selectedNodeIfAny());
  Art* destination = stem ? firstPart(stem->part.value) : nullptr;
  ColorEffect* colours = colourEffectOf(destination);
  ImmediatePart* source = stem ? firstImmediateSource(*stem) : nullptr;
  // Without a Stem there is no destination and so no colours, and the test ends before stem is
  // dereferenced. An empty source list is accepted and sends the colours to the Stem's own map,
  // but a list whose first entry is not an ImmediatePart is refused.
  if (!colours || (stem->source.value.count > 0 && !source)) return refuseCommand(kNoSourceAndDestination);
  reportingBuildFailures([&] {
    if (source)
      copyCornerColours(*source, *destination, *colours);
    else
      copyGeneratedColoursIntoStem(*stem, *destination, *colours);
    rebuildColouredModel(*destination);
  });
}

void storeGeneratedPolyMap() {
  Stem* stem = asStem(selectedNodeIfAny());
  if (!stem) return;
  reportingBuildFailures([&] {
    // An empty source list means the Stem keeps the map itself; otherwise the map goes to the
    // first source part, replacing its geometry.
    if (stem->source.value.count == 0)
      storeStemIntoItself(*stem);
    else
      storeStemIntoSource(*stem);
  });
}

void deletePolyMap() {
  Stem* stem = asStem(selectedNodeIfAny());
  if (!stem) return;
  emptyPolyMap(*stem);
  if (Quiltex* model = selectedTargetModel()) markModelChanged(*model);
  markModified();
  refreshAfterFieldChange(true);
}

// ---------------------------------------------------------------------------
// Part rows: the Stem that generated the selected triangle

namespace {

// The Stem with a map of its own that generated the model's selected triangle.
Stem* ownMapStemOfSelection(Art& part) {
  if (!part.model) return nullptr;
  const std::optional<VertexOwner> owner = findStemOwner(*selectedTriangleHolder(part), part.model->selectedTriangle);
  return owner && !owner->immediateSource ? owner->stem : nullptr;
}

// The selected vertex as a point of the Stem's map.
int selectedMapPoint(Art& part, const Stem& stem) {
  // Relies on the Stem's vertices standing in the part in map order: with firstGeneratedVertex 40,
  // selected vertex 43 is map point 3. The result is not range-checked here.
  return part.model->selectedVertex - stem.firstGeneratedVertex;
}

void pasteIntoGeneratingStem(Art& part) {
  Quiltex& model = *part.model;
  if (!model.triangleArt || !model.copiedTriangleArt) return;
  const std::optional<VertexOwner> target = findStemOwner(*model.triangleArt, model.selectedTriangle);
  const std::optional<VertexOwner> from = findStemOwner(*model.copiedTriangleArt, model.copiedTriangle);
  if (!target || !from) return;
  // When the copied triangle comes from a map held in an ImmediatePart, that part's mesh is stored
  // in the target Stem; otherwise the map is copied from Stem to Stem.
  if (from->immediateSource) return storePartInStemAndRefresh(*from->immediateSource, *target->stem);
  copyStemPolyMap(*from->stem, model, *target->stem);
  refreshPolyEditSelection();
}

// Every map point of one half named by a corner writes its mirror image into its twin of the other.
void mirrorMapHalf(Stem& stem, bool fromFirstHalf) {
  M_<Vec2<float>>& points = stem.coord.value;
  const int h = points.count / 2;
  for (int i = 0; i < stem.coordIndex.value.count; ++i) {
    const int p = stem.coordIndex.value.data[i];
    if (p < 0 || p >= points.count) continue;
    const int twin = fromFirstHalf ? p + h : p - h;
    if ((fromFirstHalf ? p >= h : p < h) || twin >= points.count) continue;
    points.data[twin] = {1 - points.data[p].x, points.data[p].y};
  }
}

void shiftMapX(Stem& stem, float dx) {
  for (Vec2<float>& p : stem.coord.value) p.x += dx;
}

void addMirrorHalf(Art& part, Stem& stem) {
  // Moves the map's middle, x = 0.5, to x = 0 for the mirrored copy: a point at 0.3 becomes -0.2,
  // its mirror image is 0.2, and the shift back puts that at 0.7.
  shiftMapX(stem, -0.5f);
  Art& scratch = scratchPartFor(part);
  loadScratchPart(scratch, stem);
  Ptr<CopyPart> copy = new CopyPart();
  copy->mirrorX.value = true;
  copy->add.value = true;
  copy->dest.value = M_<Ptr<Node>>{Ptr<Node>(&scratch)};
  copy->doBuild();
  storePartMeshInStem(scratch, stem);
  // Must follow the store, because the mesh written back is still in shifted coordinates, and both
  // halves need the shift undone.
  shiftMapX(stem, 0.5f);
  updateSelectedModelDropSelection();
}

void deleteMirrorHalf(Art& part, Stem& stem) {
  // A partner Stem holds the mirrored half as a map of its own, so emptying that map is enough and
  // this Stem's points stay untouched.
  if (Stem* partner = stem.mirrorStem) {
    emptyPolyMap(*partner);
    return updateSelectedModelDropSelection();
  }
  Art& scratch = scratchPartFor(part);
  loadScratchPart(scratch, stem);
  if (scratch.model) scratch.model->recomputeWorldMatrices();
  const float x = stem.coord.value[unsigned(selectedMapPoint(part, stem))].x;
  // The half with the selected point is kept: x = 0.8 deletes up to 0.5001, x = 0.2 deletes from
  // 0.4999. The extra 0.0001 makes points on the middle line count as part of the deleted half
  // despite rounding.
  if (x >= 0.5f)
    scratch.deleteTrianglesWithXAtMost(0.5001f);
  else
    scratch.deleteTrianglesWithXAtLeast(0.4999f);
  storePartMeshInStem(scratch, stem);
  updateSelectedModelDropSelection();
}

// Gives the work a Part that has a model and the Stem whose own map generated the selected
// triangle. If either is lacking, the command ends without a message.
template <class Work>
void onGeneratingStem(Work work) {
  auto* part = dynamic_cast<Part*>(selectedNodeIfAny());
  Stem* stem = part ? ownMapStemOfSelection(*part) : nullptr;
  if (stem) reportingBuildFailures([&] { work(*part, *stem); });
}

}  // namespace

void pasteToPolyMap() {
  Node* node = selectedNodeIfAny();
  if (Stem* stem = asStem(node)) return reportingBuildFailures([&] { pasteIntoSelectedStem(*stem); });
  auto* part = dynamic_cast<Part*>(node);
  if (!part || !part->model) return;
  closeRecentFilesWindow();
  if (nodeControlPanel) bringWindowToFront(nodeControlPanel.get());
  // Between parts nothing is pasted: the copied node must be the selected part itself, and the
  // copied and selected triangles then tell which maps are meant.
  if (sceneTreeClipboardNode() != part) return;
  reportingBuildFailures([&] { pasteIntoGeneratingStem(*part); });
}

void mirrorPolyMapCoords() {
  onGeneratingStem([](Art& part, Stem& stem) {
    if (!colourEffectOf(&part)) return;
    // The half with the selected vertex is the one copied from: with 10 map points, point 3 lies
    // below 5, so the first half overwrites the second.
    mirrorMapHalf(stem, selectedMapPoint(part, stem) < stem.coord.value.count / 2);
    refreshAfterStore(part);
  });
}

void addMirrorHalfPolyMap() {
  onGeneratingStem(addMirrorHalf);
}

void deleteMirrorPolyMap() {
  onGeneratingStem(deleteMirrorHalf);
}
