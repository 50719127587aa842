// The corner colour commands: replace the selected corner's colour by the palette's wherever it
// occurs (Ctrl H, and in all parts; Ctrl H on a GroupBuild lays its patches along a copied patch's
// stored Stem coordinates instead), paint a whole immediate part (Alt C), merge equal colours at
// joined corners, give the selected corner an entry of its own (Alt B), and scale or step the
// selected corner's colour (Ctrl = and Ctrl -, Ctrl with [ ] ; ' . /).

#include <algorithm>

#include "builds/group_build.h"
#include "commands/edit_modes.h"
#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/selection.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/other_node_commands.h"
#include "modelling/patch_copies.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "nodes/paint_tools.h"
#include "nurbs/nurbs_patch.h"
#include "platform/keys.h"
#include "ui/value_steps.h"
#include "view/vertex_edit_stand_ins.h"
#include "view/vertex_owner.h"

namespace {

// Finds the colour entry behind a corner and rewrites it, either in a part's ColorEffect or in the
// colour list of the Stem that generated the corner. Corners refer to entries by effectIndex, so
// one write shows on every corner that shares the entry. The commands take the corner from the
// model's triangleArt, selectedTriangle and selectedCorner, and editsPartDirectly chooses between
// the two stores for recolouring. A part whose effect is not a ColorEffect yields null here, which
// makes the colour edits stop without a message. After a change the model is updated or its mesh
// is marked dirty.
ColorEffect* colourEffectOf(const Art& part) {
  return dynamic_cast<ColorEffect*>(part.effectiveEffect);
}

// The colour entry a corner of the holder's triangle points at; none outside the holder's colours.
Color3f* cornerColour(Art& holder, int triangle, int corner) {
  // The result points into the effect's list, so use it before anything resizes that list.
  // Triangle and entry are range-checked, but corner is not: callers pass 0 to 2.
  ColorEffect* colours = colourEffectOf(holder);
  if (!colours || triangle < 0 || triangle >= holder.triangles.count) return nullptr;
  const int entry = holder.triangles.data[triangle].corners[corner].effectIndex;
  if (entry < 0 || entry >= colours->color.value.count) return nullptr;
  return &colours->color.value.data[entry];
}

// Without a palette the result is false and colour keeps its value.
bool paletteColour(Color3f& colour) {
  if (!currentPalette) return false;
  colour = currentPalette->color.value;
  return true;
}

Quiltex* selectedModelOrPartModel() {
  Node* node = selectedNodeIfAny();
  if (auto* model = dynamic_cast<Quiltex*>(node)) return model;
  Art* art = asPart(node);
  return art ? art->model : nullptr;
}

// Generated corners take their colours from the Stem, so the change goes into the Stem's stored
// list and the model is updated from there. Triangles that come from an immediate source are left
// alone.
void recolourStemColours(Art& art, const Color3f& from, const Color3f& to) {
  Quiltex& model = *art.model;
  if (!model.triangleArt) return;
  const std::optional<VertexOwner> owner = findStemOwner(*model.triangleArt, model.selectedTriangle);
  if (!owner || owner->immediateSource) return;
  const StemCorner mapped = stemCoordIndexOfCorner(*owner->stem, model.selectedTriangle, model.selectedCorner);
  if (mapped.coordIndex < 0) return;
  // The list comes from mapped.stem, not owner->stem, because a mirrored Stem without indices of
  // its own is mapped to its mirrorStem.
  M_<Color3f>& stored = mapped.stem->color.value;
  for (int i = stored.count - 1; i >= 0; --i)
    if (stored.data[i] == from) stored.data[i] = to;
  updateSelectedModelDropSelection();
}

void recolourPartCorners(Art& art) {
  if (!colourEffectOf(art)) return;
  const std::optional<Color3f> from = selectedCornerColor();
  Color3f to;
  if (!from || !paletteColour(to)) return;
  if (editsPartDirectly(art)) return recolourMatchingCorners(art, *from, to);
  recolourStemColours(art, *from, to);
}

// The colour entry of the selected corner of the part that steps it, and that part's colours.
struct StepTarget {
  Art* holder = nullptr;
  // Counted in the holder's own triangle list, not in the generated part's.
  int triangle = 0;
  int corner = 0;
};

// A selected ImmediatePart is stepped through its model's triangleArt. For a generated part the
// triangle must come from an immediate source, and its number is made relative to that source:
// selected triangle 130 with firstTriangle 100 is triangle 30 of the source.
std::optional<StepTarget> stepTarget(Node* node) {
  auto* immediate = dynamic_cast<ImmediatePart*>(node);
  if (immediate && immediate->model && immediate->model->triangleArt)
    return StepTarget{immediate->model->triangleArt.get(), immediate->model->selectedTriangle,
                      immediate->model->selectedCorner};
  Art* art = asPart(node);
  // An ImmediatePart that failed the test above stops here instead of being treated as a generated
  // part.
  if (!art || immediate || !art->model || !art->model->triangleArt) return std::nullopt;
  Quiltex& model = *art->model;
  const std::optional<VertexOwner> owner = findStemOwner(*model.triangleArt, model.selectedTriangle);
  if (!owner || !owner->immediateSource) return std::nullopt;
  return StepTarget{owner->immediateSource, model.selectedTriangle - owner->firstTriangle, model.selectedCorner};
}

// The channel and direction of the held key among [ ] ; ' . /; false for none.
bool heldChannelKey(int& channel, bool& up) {
  struct Key {
    int code, channel;
    bool up;
  };
  static const Key keys[] = {{vkLeftBracket, 0, false}, {vkRightBracket, 0, true}, {vkSemicolon, 1, false},
                             {vkQuote, 1, true},        {vkPeriod, 2, false},      {vkSlash, 2, true}};
  // The first match in table order wins: with [ and ' held together, channel 0 goes down and ' is
  // ignored.
  for (const Key& key : keys)
    if (heldKeys().isDown(key.code)) {
      channel = key.channel;
      up = key.up;
      return true;
    }
  return false;
}

float& channelOf(Color3f& colour, int channel) {
  return channel == 0 ? colour.r : channel == 1 ? colour.g : colour.b;
}

// The partner receives the finished colour instead of a step of its own, so both sides end equal
// even if they differed before. matchingCorner translates the corner number for the mirrored
// triangle.
void copyToMirrorCorner(Art& holder, int triangle, int corner, const Color3f& colour) {
  const std::optional<MirrorTriangle> mirror = findMirrorTriangle(holder, triangle);
  if (!mirror) return;
  if (Color3f* partner = cornerColour(*mirror->holder, mirror->triangle, mirror->matchingCorner[corner]))
    *partner = colour;
}

void scaleSelectedCornerColour(float factor) {
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  if (art->vertexCount() == 0 || !colourEffectOf(*art) || !art->model->triangleArt) return;
  Quiltex& model = *art->model;
  Color3f* colour = cornerColour(*model.triangleArt, model.selectedTriangle, model.selectedCorner);
  if (!colour) return;
  // Each channel is clamped on its own: 0.998 times 1.005 is about 1.003 and becomes 1, while
  // lower channels keep growing, so the hue can shift. A channel at 0 stays 0, so black cannot be
  // brightened this way.
  for (float* channel : {&colour->r, &colour->g, &colour->b}) *channel = std::clamp(*channel * factor, 0.0f, 1.0f);
  updateSelectedPartModel();
}

}  // namespace

std::optional<Color3f> selectedCornerColor() {
  Art* art = selectedArt();
  if (!art || !art->model || !colourEffectOf(*art) || !art->model->triangleArt) return std::nullopt;
  const Quiltex& model = *art->model;
  const Color3f* colour = cornerColour(*model.triangleArt, model.selectedTriangle, model.selectedCorner);
  if (!colour) return std::nullopt;
  return *colour;
}

// The part's vertices can be used by triangles held in other parts, so the walk covers its
// userParts and picks the corners whose owner is this part. Colours are compared exactly, without
// a tolerance.
void recolourMatchingCorners(Art& part, const Color3f& from, const Color3f& to) {
  if (!colourEffectOf(part)) return;
  for (int u = part.userParts.count - 1; u >= 0; --u) {
    Art& user = *part.userParts.data[u];
    ColorEffect* colours = colourEffectOf(user);
    if (!colours) continue;
    // One counter runs over triangles and corners together: k = 7 is triangle 2, corner 1.
    for (int k = user.triangles.count * 3 - 1; k >= 0; --k) {
      const S_Corner& corner = user.triangles.data[k / 3].corners[k % 3];
      if (corner.owner != &part) continue;
      Color3f& entry = colours->color.value[unsigned(corner.effectIndex)];
      // Several corners may share the entry; once it is replaced, the later ones usually no longer
      // match and are passed over.
      if (entry == from) entry = to;
    }
  }
  if (part.model) part.model->meshDirty = true;
  markModified();
}

// A part that has no model matches none of the branches and ends at the message.
void recolourSelectedPartCorners() {
  Node* node = selectedNodeIfAny();
  if (Art* art = asPart(node); art && art->model)
    recolourPartCorners(*art);
  else if (auto* group = dynamic_cast<GroupBuild*>(node))
    placeStoredStemCoords(group->build.value);
  else if (dynamic_cast<Strand*>(node))
    runOtherNodeCommand("colorHairStrand");
  else
    msgImmediatePartMustBeSelected();
  markModified();
}

void recolourCornersInAllParts() {
  Art* art = selectedArt();
  if (!art || !art->model) return msgImmediatePartMustBeSelected();
  if (!copiedPart) return msgPartMustBeCopied();
  // The colour is taken as a copy before the loop, because the loop can overwrite the selected
  // corner's own entry; a reference to it would then match the new colour in the remaining parts.
  const std::optional<Color3f> from = selectedCornerColor();
  Color3f to;
  if (!from || !paletteColour(to)) return;
  M_<Art*>& parts = art->model->flatParts;
  for (int p = parts.count - 1; p >= 0; --p) recolourMatchingCorners(*parts.data[p], *from, to);
}

void paintImmediatePart() {
  auto* part = dynamic_cast<ImmediatePart*>(selectedNodeIfAny());
  if (!part || !part->model) return msgImmediatePartMustBeSelected();
  Color3f colour;
  if (!colourEffectOf(*part) || !paletteColour(colour)) return;
  part->paintAllCorners(colour);
  updateSelectedPartModel();
}

void joinMatchingColors() {
  Quiltex* model = selectedModelOrPartModel();
  if (!model) return msgPartOrModelMustBeSelected();
  // The effect is the model's and receives the whole part list, so equal entries are merged across
  // parts even when a single part is selected.
  if (auto* effect = dynamic_cast<Effect*>(model->effect.value.get())) effect->joinMatchingEntries(model->flatParts);
  model->rebuildParts();
  markModified();
}

// In the modelling mode the same key runs the box command instead. Otherwise whatever Effect is in
// force splits the corner, not just a ColorEffect.
void breakCornerColor() {
  if (editModeBitSet(kModellingModeBit)) return boxMmodellingMode();
  Art* art = selectedArt();
  if (!art || !art->model) return msgPartMustBeSelected();
  if (Effect* effect = art->effectiveEffect) effect->splitSelectedCorner(*art);
}

void brightenVertexColor() {
  scaleSelectedCornerColour(1.005f);
}

void darkenVertexColor() {
  scaleSelectedCornerColour(0.995f);
}

void stepCornerColorChannel() {
  Node* node = selectedNodeIfAny();
  if (!asPart(node)) return msgPartMustBeSelected();
  const std::optional<StepTarget> target = stepTarget(node);
  int channel = 0;
  bool up = false;
  if (!target || target->holder->vertexCount() == 0 || !heldChannelKey(channel, up)) return;
  const int corner = target->corner;
  Color3f* colour = cornerColour(*target->holder, target->triangle, corner);
  if (!colour) return;
  // This is a reference into the entry, so stepping it changes *colour, and the mirror copy below
  // passes on the stepped value.
  float& value = channelOf(*colour, channel);
  if (up)
    stepColorComponentUp(value);
  else
    stepColorComponentDown(value);
  copyToMirrorCorner(*target->holder, target->triangle, corner, *colour);
  updateSelectedPartModel();
}
