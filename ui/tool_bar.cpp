/*
 * Runs two button bars: a main bar with fixed buttons and a mode bar whose list follows the edit
 * mode. updateModeToolBar picks that list and repaints both bars, while painting and hovering go
 * through each bar's buttons pointer. Lists must be laid out before sizeToolBarsToButtons, which
 * measures button positions. The mode lists are shared globals, so releaseToolBars empties them
 * separately from the bars.
 */
#include "ui/tool_bar.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "ui/icon_sheet.h"
#include "ui/input_state.h"
#include "ui/skin.h"
#include "ui/window_paint.h"
#include "ui/window_stack.h"

ToolBars g_toolBars;

namespace {

constexpr int kStripHeight = 25;
constexpr int kSelectionFrameX = 144, kSelectionFrameY = 281;
constexpr int kModeToolBarOffset = 25;

// The main tool bar's button of the current mode, when the mode is exactly one of the nine bits.
Button* currentModeButton() {
  // A mode with two of the masked bits set equals no single entry, so no button is framed and none
  // is barred from hovering.
  const int mode = editModeBits() & kEditModeMask;
  for (int i = 0; i < 9; ++i)
    if (mode == modeButtonBits[i]) return g_toolBarToggles.modeButtons[i];
  return nullptr;
}

void setPicture(Button* button, bool on, int onX, int onY, int offX, int offY) {
  // Toggles that have no button are null, as after releaseToolBars, and are skipped.
  if (!button) return;
  button->iconX = on ? onX : offX;
  button->iconY = on ? onY : offY;
}

bool selectedNodeIsLock() {
  Node* node = selectedNodeIfAny();
  return node && node->typeId() == int(NodeTypeId::Lock);
}

// The list for the mode, or none when the mode keeps the list shown.
ButtonList* listForMode(int mode) {
  // Several mode bits can be set at once, so the order of the tests is the priority: with both
  // modelling and paint set, the modelling tools show. The selected lock comes first, as it needs
  // both the node and the region bit.
  if (selectedNodeIsLock() && (mode & kRegionModeBit)) return &lockRegionToolButtons;
  if (mode & kModellingModeBit) return &modellingToolButtons;
  if (mode & kPaintModeBit) return &paintToolButtons;
  if (mode & kPolyEditModeBit) return &polyEditToolButtons;
  if (mode & kSelectObjectModeBit) return &selectObjectToolButtons;
  if (mode & kHomeModeBit) return &homeToolButtons;
  if (mode & kSkeletonEditModeBit) return &skeletonToolButtons;
  return nullptr;
}

// The buttons' row with the bar's end pieces around it.
int rowWidth(const ButtonList& list) {
  int right = 0;
  // Takes the furthest right edge, so the order of the list does not matter. Two buttons 24 wide
  // laid from x 8 end at 56 and give a width of 66.
  for (const Ptr<Button>& button : list) right = std::max(right, button->x + button->width);
  return right + 10;
}

bool listHolds(const ButtonList& list, const Button* button) {
  if (!button) return false;
  for (const Ptr<Button>& shown : list)
    if (shown.get() == button) return true;
  return false;
}

// The bar shows another list. The buttons it hides keep neither the hover nor the hold: a pointer
// resting on the bar hovers the button now drawn under it, and the next press acts on that one.
void showList(ToolBarWin& bar, ButtonList& list) {
  // Showing the same list again returns early, so a repeated update does not disturb a held or
  // hovered button.
  if (bar.buttons == &list) return;
  const ButtonList& hidden = *bar.buttons;
  bar.buttons = &list;
  // Both questions are asked before anything is removed, so that dropping the hold cannot change
  // the answer about the hover.
  const bool holdHidden = listHolds(hidden, heldButton());
  const bool hoverHidden = listHolds(hidden, hoveredButton());
  if (holdHidden) removeDownButtonsFromLiveCallBacks();
  if (hoverHidden) {
    removeToolTips();
    removeButtonsFromLiveCallBacks();
  }
  // Replays the pointer's present position, since the pointer itself may not move after the
  // switch.
  if (holdHidden || hoverHidden) bar.mouseMove(g_mousePosition.x, g_mousePosition.y);
}

void releaseList(ButtonList& list) {
  // Buttons leave the live callbacks before the list gives them up, so a released bar's buttons
  // are no longer called.
  for (const Ptr<Button>& button : list) removeLiveCallBack(button.get());
  list.releaseStorage();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ToolBarWin

ToolBarWin::ToolBarWin() : buttons(&ownButtons) {
  // A starting value only; placeToolBars sets the real position.
  y = 670;
}

void ToolBarWin::onDeactivate() {
  removeToolTips();
}

void ToolBarWin::paint() {
  for (int strip = 0; strip < 2; ++strip) {
    const int top = strip * kStripHeight;
    // The ramp covers x 10 up to width - 8 and so runs two pixels under the right end piece, which
    // is blended over it afterwards.
    paintSkinGradient(this, 10, top, 470, 0, 471, 0, width - 17, kStripHeight);
    canvasBlendIcon(canvas(), 0, top, 461, 0, 10, kStripHeight);
    canvasBlendIcon(canvas(), width - 9, top, 471, 0, 9, kStripHeight);
  }
  // The frame is drawn before the buttons so that it lies behind the current mode's picture.
  if (this == mainToolBar.get())
    if (Button* selected = currentModeButton())
      canvasBlendIcon(canvas(), selected->x - 3, selected->y, kSelectionFrameX, kSelectionFrameY, 30, 24);
  for (int i = buttons->count - 1; i >= 0; --i) (*buttons)[unsigned(i)]->draw();
  finishPaint();
}

void ToolBarWin::mouseMoveLocal(int localX, int localY) {
  // Searches from the end of the list and stops at the first button that takes the pointer.
  for (int i = buttons->count - 1; i >= 0; --i)
    if ((*buttons)[unsigned(i)]->startHover(localX, localY)) return;
}

void ToolBarWin::moveTo(int mouseX, int mouseY) {
  dragWindowBy(*this, *this, mouseX, mouseY);
}

// ---------------------------------------------------------------------------------------------
// ToolBarButton

bool ToolBarButton::hoverAllowed() const {
  // On the main bar the current mode's button takes no hover; buttons of the other bar are not
  // limited.
  return owner != mainToolBar.get() || currentModeButton() != this;
}

void ToolBarButton::act() {
  // A button without a command does nothing but log a refusal, under its command name or else its
  // tool tip, and only when countAct agrees.
  if (command()) return SingleButton::act();
  if (!countAct()) return;
  appendDebugLog(String(commandName ? commandName : toolTip) + " refused: not part of this version");
}

// ---------------------------------------------------------------------------------------------
// Lists and pictures

void layOutButtonList(ButtonList& list, const int* gaps, int gapCount) {
  int x = 8;
  for (int i = 0; i < list.count; ++i) {
    // gaps[i] is the extra space before button i, and buttons past gapCount follow without any.
    // Gaps of 0 and 6 with three buttons 24 wide give x 8, 38 and 62.
    if (i < gapCount) x += gaps[i];
    Button& button = *list[unsigned(i)];
    button.x = x;
    button.y = 1;
    x += button.width;
  }
}

void updateModeToolBar() {
  if (!g_modeToolBar) return;
  // A null list means the mode has no tools of its own, and the bar keeps its present one. The
  // main bar is repainted in either case, because its frame depends on the mode.
  if (ButtonList* list = listForMode(editModeBits())) showList(*g_modeToolBar, *list);
  paintWindow(mainToolBar.get());
  paintWindow(g_modeToolBar.get());
}

void updateToolBarToggleIcons() {
  const int mode = editModeBits();
  const ToolBarToggles& t = g_toolBarToggles;
  for (Button* button : t.backfaceSelect) setPicture(button, mode & kBackfaceSelectModeBit, 120, 0, 144, 0);
  setPicture(t.stitchPolyMode, mode & kCageFacesAsMeshModeBit, 192, 209, 216, 209);
  setPicture(t.boxPatchModellingMode, mode & kCageFacesAsMeshModeBit, 192, 209, 216, 209);
  setPicture(t.singleActiveMode, mode & kSingleActiveModeBit, 72, 233, 48, 233);
  setPicture(t.zBufferCageMode, mode & kZBufferCageModeBit, 0, 281, 24, 281);
  for (Button* button : t.createMirrorObjectMode)
    setPicture(button, mode & kMirrorObjectModeBit, 360, 281, 384, 281);
  setPicture(t.dragWithDescendantsMode, g_dragWithDescendants, 216, 257, 240, 257);
  // Works the other way round from the toggles above: the first picture shows while the
  // perspective view is off.
  setPicture(t.perspective, !perspectiveView, 312, 72, 0, 233);
}

void paintToolBarToggles() {
  // The pictures must be chosen before painting, because the buttons draw from iconX and iconY.
  updateToolBarToggleIcons();
  paintWindow(mainToolBar.get());
}

void sizeToolBarsToButtons() {
  ButtonList* modeLists[] = {&homeToolButtons,      &skeletonToolButtons, &modellingToolButtons,
                             &paintToolButtons,     &polyEditToolButtons, &selectObjectToolButtons,
                             &lockRegionToolButtons};
  int modeWidth = 0;
  // The mode bar is as wide as the widest of its seven lists, so changing the list never needs a
  // resize.
  for (ButtonList* list : modeLists) modeWidth = std::max(modeWidth, rowWidth(*list));
  if (mainToolBar) mainToolBar->resize(rowWidth(mainToolBar->ownButtons), kStripHeight);
  if (g_modeToolBar) g_modeToolBar->resize(modeWidth, kStripHeight);
}

void placeToolBars(int viewHeight) {
  if (mainToolBar) {
    mainToolBar->x = 0;
    mainToolBar->y = 0;
  }
  if (g_modeToolBar) {
    g_modeToolBar->x = 0;
    // Counted up from the bottom of the view, so this has to run again when the view's height
    // changes.
    g_modeToolBar->y = viewHeight - kModeToolBarOffset;
  }
}

void releaseToolBars() {
  for (ToolBarWin* bar : {mainToolBar.get(), g_modeToolBar.get()}) {
    if (!bar) continue;
    closeWindow(bar);
    // The mode bar may still point at one of the shared lists emptied below, so it goes back to
    // its own list first.
    bar->buttons = &bar->ownButtons;
    releaseList(bar->ownButtons);
  }
  for (ButtonList* list : {&homeToolButtons, &skeletonToolButtons, &modellingToolButtons, &paintToolButtons,
                           &polyEditToolButtons, &selectObjectToolButtons, &lockRegionToolButtons})
    releaseList(*list);
  // Clears the button pointers kept for the toggles, so a later icon update finds null and skips
  // them.
  g_toolBarToggles = ToolBarToggles{};
  mainToolBar = Ptr<ToolBarWin>();
  g_modeToolBar = Ptr<ToolBarWin>();
}

bool mainToolBarPosition(Vec2<float>& position) {
  // Without a main bar, or with one that has no buttons yet, the answer is false and position
  // stays as it was.
  if (!mainToolBar || mainToolBar->ownButtons.count == 0) return false;
  position = {float(mainToolBar->x), float(mainToolBar->y)};
  return true;
}
