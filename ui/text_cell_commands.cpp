/*
 * Carries out editing keys on a text cell found among the live callbacks or the open windows. Most
 * commands pass a small edit to onNewestCell, which prepares the anchor, runs the edit, then
 * clamps and repaints. Its false answer sends the plain caret commands on to the animation. The
 * paste commands choose their cell by window instead and leave the rest to pasteClipboard.
 */
#include "ui/text_cell_commands.h"

#include <string>

#include "anim/anim.h"
#include "core/callback.h"
#include "core/global_lists.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "platform/window.h"
#include "ui/control_panel.h"
#include "ui/menu.h"
#include "ui/scene_tree_panel.h"
#include "ui/shown_in_panel.h"
#include "ui/text_cell.h"
#include "ui/window_stack.h"

namespace {

// After a caret or selection change: caret, anchor and scroll clamped, the owner repainted.
void settle(CaretWindow& cell) {
  cell.clampCaretAndScroll();
  if (cell.owner) cell.owner->paint();
}

// Runs the edit on the newest cell; false when no cell is live.
template <class Edit>
bool onNewestCell(Edit edit) {
  CaretWindow* cell = newestCaretWindow();
  if (!cell) return false;
  // An anchor of -1 means no selection. The clamp in settle would turn it into 0 and so select
  // everything before the caret, so it is put on the caret first.
  if (cell->anchor < 0) cell->anchor = cell->caret;
  edit(*cell);
  settle(*cell);
  return true;
}

// One frame of the animation in fraction units.
float animFrame(const Anim& anim) {
  // 30 steps per second over a period of 2 make 60 frames, so one frame is 1/60. Without a
  // positive frame count a step covers the whole range.
  const double frames = double(anim.stepsPerSecond.value) * anim.period.value;
  return frames > 0 ? float(1.0 / frames) : 1.0f;
}

void stepActiveAnim(int direction) {
  Anim* anim = activeAnim();
  if (!anim) return;
  float fraction = anim->slider.value + float(direction) * animFrame(*anim);
  // The ends hold rather than wrap: a step right from 1 stays at 1.
  if (fraction > 1) fraction = 1;
  if (fraction < 0) fraction = 0;
  anim->slider.value = fraction;
  anim->snapFractionToStep();
}

void setActiveAnimFraction(float fraction) {
  if (Anim* anim = activeAnim()) anim->slider.set(fraction);
}

}  // namespace

CaretWindow* newestCaretWindow() {
  for (int i = liveCallBacks.count - 1; i >= 0; --i)
    if (auto* cell = dynamic_cast<CaretWindow*>(liveCallBackAt(i))) return cell;
  return nullptr;
}

Anim* activeAnim() {
  // shownInTopPanel needs somewhere to store the panel; only the node is used here.
  ControlPanel* panel = nullptr;
  return shownInTopPanel<Anim>(&panel);
}

void caretRight() {
  if (!onNewestCell([](CaretWindow& cell) {
        if (cell.caret < cell.text.length()) ++cell.caret;
        // Moving the anchor along drops the selection; the extend commands below differ only in
        // leaving it in place.
        cell.anchor = cell.caret;
      }))
    stepActiveAnim(+1);
}

void caretLeft() {
  if (!onNewestCell([](CaretWindow& cell) {
        if (cell.caret > 0) --cell.caret;
        cell.anchor = cell.caret;
      }))
    stepActiveAnim(-1);
}

void caretHome() {
  if (!onNewestCell([](CaretWindow& cell) { cell.caret = cell.anchor = 0; })) setActiveAnimFraction(0);
}

void caretEnd() {
  if (!onNewestCell([](CaretWindow& cell) { cell.caret = cell.anchor = cell.text.length(); }))
    setActiveAnimFraction(1);
}

void deleteAtCaretCommand() {
  if (CaretWindow* cell = newestCaretWindow()) {
    if (cell->anchor < 0) cell->anchor = cell->caret;
    // deleteKey clamps and repaints by itself when it changes something, so this does not go
    // through onNewestCell.
    cell->deleteKey();
  }
}

void extendSelectionRight() {
  // The answer is ignored on purpose: with no live cell, extending a selection does nothing and
  // does not step the animation.
  onNewestCell([](CaretWindow& cell) {
    if (cell.caret < cell.text.length()) ++cell.caret;
  });
}

void extendSelectionLeft() {
  onNewestCell([](CaretWindow& cell) {
    if (cell.caret > 0) --cell.caret;
  });
}

void extendSelectionHome() {
  onNewestCell([](CaretWindow& cell) { cell.caret = 0; });
}

void extendSelectionEnd() {
  onNewestCell([](CaretWindow& cell) { cell.caret = cell.text.length(); });
}

void clearTextCell() {
  onNewestCell([](CaretWindow& cell) {
    cell.text = String();
    cell.caret = cell.anchor = 0;
    // onNewestCell only clamps and repaints, so the edit has to report the changed text itself.
    cell.applyText();
  });
}

void pasteIntoSceneTreeCell() {
  if (sceneTreeWindow) sceneTreeWindow->textCell.pasteClipboard();
}

void pasteIntoPanelCell() {
  if (g_windowStack.count == 0) return;
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    Window* window = g_windowStack.data[i].get();
    // Open menus are passed over, so a paste chosen from a menu reaches the window under it. The
    // first window that is not a menu decides: if it is no control panel, nothing is pasted.
    if (dynamic_cast<Menu*>(window)) continue;
    if (auto* panel = dynamic_cast<ControlPanel*>(window)) panel->textCell.pasteClipboard();
    return;
  }
}

void pasteClipboardText() {
  Window* focus = topWindow();
  for (int i = liveCallBacks.count - 1; i >= 0 && focus; --i) {
    auto* cell = dynamic_cast<CaretWindow*>(liveCallBackAt(i));
    // Cells of other windows are passed over, even newer ones.
    if (!cell || cell->owner != focus) continue;
    cell->pasteClipboard();
    return;
  }
}

void copyPivotPointToClipboard() {
  Art* part = asPart(selectedNodeIfAny());
  if (!part) return;
  Vec3<float> world;
  const Vec3<float>& pivot = part->pivotPoint.value;
  // The pivot is stored in the part's own space, and worldMatrix takes it to world space.
  Matrix::transformPoint(world, part->worldMatrix, pivot.x, pivot.y, pivot.z);
  String text;
  text.appendFloat(world.x).appendChar(' ').appendFloat(world.y).appendChar(' ').appendFloat(world.z);
  setClipboardText(std::string(text.text(), std::size_t(text.length())));
}
