/*
 * Edits a part's ownership groups for the palette's fields and manages the opening and closing of
 * the palette's two faces. A field edit arrives through the editor hooks, finds the open window
 * and the selected part, changes the group at the window's selectedColumn and marks the model's
 * mesh dirty. The faces share one window class and one current Palette, and ownershipPaletteMode
 * tells which of them is in use. That flag has to be set before the window is used and read before
 * closing clears it.
 */
#include "commands/palette.h"

#include "commands/edit_modes.h"
#include "commands/palette_window.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/paint_modes.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "edits/transfer_bcyl.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/colour_code_list.h"
#include "nodes/paint_tools.h"
#include "nodes/settings.h"
#include "nodes/visual_aid.h"
#include "ui/message_window.h"
#include "ui/window_stack.h"

namespace {

constexpr int kInformation = 0x40;
// The window layout's codes of the palette (ui/window_layout).
constexpr int kPaletteByCommandCode = -4;
constexpr int kPaletteByPaintModeCode = -5;
constexpr Color3f kGreyCode{0.5f, 0.5f, 0.5f};
constexpr Color3f kWhiteCode{1, 1, 1};

// Opening or leaving the ownership face changes how models are coloured, so each model with a
// scene tree row is flagged, not just the selected part's.
void markEveryModelMeshDirty() {
  for (int row = sceneTreeRows.count - 1; row >= 0; --row)
    if (Quiltex* model = asModel(sceneTreeRows.data[row].node.get())) model->meshDirty = true;
}

void markModelMeshDirty(Art& part) {
  if (part.model) part.model->meshDirty = true;
}

// The open palette window and the part its handlers edit; false (nothing to do) without either.
bool findPaletteTarget(PaletteCP*& window, Art*& part) {
  window = findPaletteWindow();
  // The part is looked up only when a window exists, so a non-null part proves both and the
  // callers need a single test.
  part = window ? selectedOwnershipPart() : nullptr;
  return part != nullptr;
}

// The window and the current palette after a group edit: the group's values and a repaint.
void showGroupAgain(PaletteCP& window, Art& part) {
  loadGroupIntoPalette(window, part);
  markModelMeshDirty(part);
  window.paint();
}

bool insertGroup() {
  PaletteCP* window;
  Art* part;
  if (!findPaletteTarget(window, part)) return false;
  // The new group takes the selected place and pushes that group to the right: sizes 3, 4 with
  // column 1 selected become 3, 0, 4. It starts empty, so no vertex changes its group until a size
  // is set.
  const int s = window->selectedColumn;
  part->coordGroup.value.insert(s, 0);
  part->weight.value.insert(s, 0.0f);
  // The mirror partner gets copies of the complete lists, which replaces any sizes and weights of
  // its own.
  if (Art* twin = part->mirrorPartner) {
    twin->coordGroup.value = part->coordGroup.value;
    twin->weight.value = part->weight.value;
    markModelMeshDirty(*twin);
  }
  // The list has grown by one group, so the codes are topped up before the window is drawn with
  // them.
  ensureGroupColorCodes(*part);
  if (currentPalette && currentPalette->autoWeightDivide.value) divideWeightsEvenly(*part);
  showGroupAgain(*window, *part);
  return true;
}

bool deleteGroup() {
  PaletteCP* window;
  Art* part;
  if (!findPaletteTarget(window, part) || part->coordGroup.value.count == 0) return false;
  // A reference, so that the step to the left below moves the window's own selection.
  int& s = window->selectedColumn;
  part->coordGroup.value.erase(s);
  // The weight list can be shorter than the size list, as a group without an entry weighs 1, so
  // its erase is checked separately.
  if (s < part->weight.value.count) part->weight.value.erase(s);
  if (s > 0) --s;
  if (currentPalette && currentPalette->autoWeightDivide.value) divideWeightsEvenly(*part);
  showGroupAgain(*window, *part);
  return true;
}

// The group sizes and weights of every group but the last can be set; the last takes the rest.
bool setGroupCoords(int coords) {
  PaletteCP* window;
  Art* part;
  if (!findPaletteTarget(window, part)) return false;
  const int s = window->selectedColumn;
  if (s >= part->weight.value.count || s >= part->coordGroup.value.count) return false;
  part->coordGroup.value[unsigned(s)] = coords;
  markModelMeshDirty(*part);
  return true;
}

bool setGroupWeight(float weight) {
  PaletteCP* window;
  Art* part;
  if (!findPaletteTarget(window, part)) return false;
  const int s = window->selectedColumn;
  if (s >= part->weight.value.count) return false;
  part->weight.value[unsigned(s)] = weight;
  markModelMeshDirty(*part);
  return true;
}

// The caller must have checked settingsNode. In an empty list the appended node becomes entry 0,
// the one currentCommonSpec reads, so ensureGroupColorCodes can then extend its single white code.
CommonSpec* addCommonSpecFor(Art& part) {
  auto* codeList = new CommonSpec;
  codeList->name = part.name;
  codeList->color.value.append(kWhiteCode);
  settingsNode->commonSpec.value.append(Ptr<Node>(codeList));
  return codeList;
}

// Outside the ownership face the colour is the current colour; inside it is the selected group's
// colour code, which a part without a DEF name cannot keep. The codes are first made long enough for
// every group, so the selected group always has its own code.
bool setGroupColor(const Color3f& color) {
  if (!ownershipPaletteMode) return true;
  PaletteCP* window = findPaletteWindow();
  Art* part = selectedOwnershipPart();
  if (!part || !part->name.length() || !settingsNode) return false;
  CommonSpec* codeList = currentCommonSpec();
  if (!codeList) codeList = addCommonSpecFor(*part);
  ensureGroupColorCodes(*part);
  M_<Color3f>& codes = codeList->color.value;
  const int s = window ? window->selectedColumn : 0;
  // Codes are matched to groups from the end of the list. With 4 codes, 2 sizes and column 1
  // selected the index is 1 + 4 - 2 - 1 = 2; the last group, column 2, gets index 3.
  codes[unsigned(s + codes.count - part->coordGroup.value.count - 1)] = color;
  markModelMeshDirty(*part);
  if (window) window->paint();
  return true;
}

void openOwnershipFace() {
  // paletteLayoutCodeOf reports -5 for a window opened with this flag off. The flags are set
  // before the window exists because its painting and clicks read ownershipPaletteMode.
  paletteOpenedByCommand = false;
  keepTriangleSelection = false;
  ownershipPaletteMode = true;
  markEveryModelMeshDirty();
  Ptr<PaletteCP> window(new PaletteCP);
  window->showNode(currentPalette.get());
  showWindowOnTop(window.get());
}

}  // namespace

Art* ownershipPartOf(Node* node) {
  // A null node fails each of the casts and ends in the final null return, so an empty selection
  // needs no test of its own.
  if (auto* part = dynamic_cast<Art*>(node)) return part;
  if (auto* transfer = dynamic_cast<TransferOwnership*>(node))
    return transfer->dest.value.count ? dynamic_cast<Art*>(transfer->dest.value.data[0].get()) : nullptr;
  if (auto* cylinder = dynamic_cast<TransferBCyl*>(node))
    return dynamic_cast<Art*>(cylinder->source.value.get());
  return nullptr;
}

Art* selectedOwnershipPart() {
  return ownershipPartOf(selectedNodeIfAny());
}

PaletteCP* findPaletteWindow() {
  for (int i = g_windowStack.count - 1; i >= 0; --i)
    if (auto* window = dynamic_cast<PaletteCP*>(g_windowStack.data[i].get())) return window;
  return nullptr;
}

CommonSpec* currentCommonSpec() {
  if (!settingsNode || settingsNode->commonSpec.value.count == 0) return nullptr;
  return dynamic_cast<CommonSpec*>(settingsNode->commonSpec.value.data[0].get());
}

int ownershipItemCount(const Art& part) {
  if (part.model && part.model->animCPActive) return part.allottedPoints.count;
  return part.coord.value.count;
}

void loadGroupIntoPalette(PaletteCP& window, Art& part) {
  if (!currentPalette) return;
  Palette& palette = *currentPalette;
  const int s = window.selectedColumn;
  const M_<int>& sizes = part.coordGroup.value;
  const int n = sizes.count;
  // Weight entries may be missing, for the last group above all, and a missing one shows as 1.
  palette.weight.value = s < part.weight.value.count ? part.weight.value.data[s] : 1.0f;
  if (CommonSpec* codeList = currentCommonSpec()) {
    const int k = s + codeList->color.value.count - n - 1;
    // With fewer codes than groups, k is negative for the leading groups; the palette then keeps
    // the colour it had.
    if (k >= 0 && k < codeList->color.value.count) palette.color.value = codeList->color.value.data[k];
  }
  if (s < n) {
    palette.coords.value = sizes.data[s];
    return;
  }
  // The last group has no stored size and shows what the others leave: 10 items with sizes 3 and 4
  // give it 3.
  int rest = ownershipItemCount(part);
  for (int size : sizes) rest -= size;
  palette.coords.value = rest;
}

// Adding in front keeps the codes that groups already use, because groups count from the end of
// the list. With 2 codes and 3 groups one grey goes in: the last group's code moves from index 1
// to 2 together with its group's index, and the first group gets the grey.
void ensureGroupColorCodes(Art& part) {
  CommonSpec* codeList = currentCommonSpec();
  if (!codeList) return;
  while (codeList->color.value.count < ownershipGroupCount(part)) codeList->color.value.insert(0, kGreyCode);
}

void divideWeightsEvenly(Art& part) {
  // The weights rise in equal steps and stop short of 1 when the last group has no entry: 4 groups
  // with 3 entries give 0.25, 0.5 and 0.75. The count must already include a group just added or
  // removed.
  const float step = 1.0f / float(ownershipGroupCount(part));
  M_<float>& weights = part.weight.value;
  for (int i = 0; i < weights.count; ++i) weights.data[i] = step * float(i + 1);
}

void refreshOwnershipPalette() {
  PaletteCP* window = findPaletteWindow();
  if (!window || !ownershipPaletteMode) return;
  Art* part = selectedOwnershipPart();
  if (!part) return closePalette();
  ensureGroupColorCodes(*part);
  // The old column may not exist in the newly selected part, and loadGroupIntoPalette reads the
  // column, so the reset comes first.
  window->selectedColumn = window->selectedRow = 0;
  loadGroupIntoPalette(*window, *part);
  window->paint();
  markModelMeshDirty(*part);
}

void openPalette() {
  if (findPaletteWindow()) {
    if (!ownershipPaletteMode) return;
    // Closing clears the face flags and paletteOpenedByCommand, so it has to happen before they
    // are set for the new window.
    closePalette();
  }
  ownershipPaletteMode = false;
  keepTriangleSelection = true;
  paletteOpenedByCommand = true;
  Ptr<PaletteCP> window(new PaletteCP);
  window->showColorPaletteFields(currentPalette.get());
  showWindowOnTop(window.get());
}

// The window's onClose clears the flags; without a window they are cleared here.
void closePalette() {
  if (PaletteCP* window = findPaletteWindow()) return closeWindow(window);
  if (ownershipPaletteMode) markEveryModelMeshDirty();
  clearPaletteFaceFlags();
  paletteOpenedByCommand = false;
  refreshSelectedVisualAid();
}

void PaletteCP::onClose() {
  // The mode is tested before the next call clears it; the other way round the models would not be
  // flagged and would keep their ownership colours.
  if (ownershipPaletteMode) markEveryModelMeshDirty();
  clearPaletteFaceFlags();
  paletteOpenedByCommand = false;
  refreshSelectedVisualAid();
}

void openOwnershipPalette() {
  // An open palette of either face is left as it is, without a message.
  if (findPaletteWindow()) return;
  if (!selectedOwnershipPart()) return showOwnershipPartMissing();
  openOwnershipFace();
}

void showOwnershipPartMissing() {
  showMessage(kInformation,
              "you need a Part (or a TransferOwnership or TransferBCyl referencing a Part) selected to open "
              "color ownership mode");
}

int paletteLayoutCodeOf(const Window* window) {
  if (!dynamic_cast<const PaletteCP*>(window)) return 0;
  return paletteOpenedByCommand ? kPaletteByCommandCode : kPaletteByPaintModeCode;
}

Window* reopenPaletteOfLayout(int code) {
  if (code == kPaletteByCommandCode) {
    openPalette();
    // openPalette returns nothing, so the window is looked up on the stack afterwards.
    return findPaletteWindow();
  }
  const bool paintingCodedPoints =
      currentScene && (currentScene->mode.value & kPaintColorCodedControlPointsModeBit);
  if (code != kPaletteByPaintModeCode || !paintingCodedPoints) return nullptr;
  setPaintColorCodedControlPoints();
  return findPaletteWindow();
}

void installPaletteHooks() {
  EditorHooks& hooks = g_editorHooks;
  hooks.insertPaletteColorCode = insertGroup;
  hooks.deletePaletteColorCode = deleteGroup;
  hooks.setPaletteColorCodeCoords = setGroupCoords;
  hooks.setPaletteColorCodeWeight = setGroupWeight;
  hooks.setPaletteColorCodeColor = setGroupColor;
  hooks.refreshPaletteWindowForSelectedPart = refreshOwnershipPalette;
  hooks.paletteLayoutCode = paletteLayoutCodeOf;
  hooks.reopenPaletteForLayout = reopenPaletteOfLayout;
}
