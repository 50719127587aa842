// The scene tree's scroll bar (line buttons, page parts of the track, the slider) and close button.

#include <algorithm>

#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "ui/input_state.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/skin.h"
#include "ui/window_stack.h"

namespace {

constexpr int kButtonSize = 16;
// One pixel less than the button's own height of 16, so the slider at the top of its travel
// overlaps the up button by a pixel.
constexpr int kLineButtonHeight = 15;  // the track starts this far below the up button's top
constexpr int kTrackPartWidth = 6;

void scrollTreeBy(int delta) {
  if (sceneTreeWindow) scrollSceneTree(delta, *sceneTreeWindow);
}
void scrollUpALine() {
  scrollTreeBy(-1);
}
void scrollDownALine() {
  scrollTreeBy(1);
}
void scrollUpAPage() {
  if (sceneTreeWindow) scrollTreeBy(-sceneTreeWindow->rowsPerPage);
}
void scrollDownAPage() {
  if (sceneTreeWindow) scrollTreeBy(sceneTreeWindow->rowsPerPage);
}
void closeSceneTree() {
  if (sceneTreeWindow) closeWindow(sceneTreeWindow.get());
}

// A part of the track above or below the slider, painted as a strip of the sheet's track column.
class TrackPart : public SingleButton {
 public:
  // The height starts at 0 and is set by layoutScrollBars, which stretches the part between a line
  // button and the slider.
  TrackPart(const char* toolTip, Command command, Window* owner)
      : SingleButton(toolTip, nullptr, command, owner, kTrackPartWidth, 0, 407, 13) {}
  void draw() override {
    if (height > 0 && owner) paintSkinColumns(owner, x, y, iconX, iconY, width, height);
  }
};

int visibleRowCount() {
  // At least 1, because layoutScrollBars divides by it and an empty list must not give a division
  // by zero.
  return std::max(visibleSceneTreeRows.count, 1);
}

int scrollValue() {
  return currentScene ? currentScene->scroll.value : 0;
}

}  // namespace

SceneTreeSlider::SceneTreeSlider(Window* owner)
    : SingleButton("drag to scroll (mouse wheel)", nullptr, nullptr, owner, kButtonSize, kButtonSize, 300,
                   176) {}

void SceneTreeSlider::act() {
  if (g_currentDrag == this) return;  // the auto-repeat of the held slider
  // Remembers how far below the track's top the slider stood at the press. moveTo adds the
  // pointer's travel to this, so the slider does not jump to the pointer when grabbed off its
  // edge.
  offsetAtPress_ = y - (sceneTreeWindow ? sceneTreeWindow->trackTop() : 0);
  startDrag();
}

void SceneTreeSlider::moveTo(int, int mouseY) {
  SceneTree* tree = sceneTreeWindow.get();
  if (!tree || !currentScene) return;
  const int length = tree->trackLength();
  if (length <= 0) return;
  // Stopping at length - 1 keeps the scroll value below the row count. With a track of 200 and 50
  // rows, offset 100 gives row 25 and the largest offset, 199, gives int(49.75) = 49, the last
  // row.
  const int offset = std::clamp(offsetAtPress_ + mouseY - startY, 0, length - 1);
  currentScene->scroll.set(int(double(offset) / length * visibleRowCount()));
  scrollSceneTree(0, *tree);
  // The slider follows the pointer by pixels, not by whole rows. This comes before
  // layoutScrollBars, which leaves a dragged slider where it is and fits the page parts around it.
  y = tree->trackTop() + offset;
  tree->layoutScrollBars();
  tree->paint();
}

void SceneTreeSlider::release(int mouseX, int mouseY) {
  Drag::release(mouseX, mouseY);
  removeDownButtonsFromLiveCallBacks();
  // The pointer may have left the slider during the drag, so the hover is looked for again, in the
  // owner's own coordinates.
  if (owner) startHover(mouseX - owner->x, mouseY - owner->y);
}

int SceneTree::trackTop() const {
  return scrollUp ? scrollUp->y + kLineButtonHeight : 0;
}

int SceneTree::trackLength() const {
  if (!scrollDown || !slider) return 0;
  // The distance the slider's top can travel, not the visible track. It can be zero or negative in
  // a very low window, and moveTo then ignores the drag.
  return scrollDown->y - slider->height - trackTop();
}

void SceneTree::layoutScrollBars() {
  // The buttons are made on the first layout; later calls only move them.
  if (!scrollUp) {
    scrollUp = new SingleButton("scroll up a line", nullptr, scrollUpALine, this, kButtonSize, kButtonSize,
                                268, 176);
    scrollDown = new SingleButton("scroll down a line", nullptr, scrollDownALine, this, kButtonSize,
                                  kButtonSize, 284, 176);
    pageUp = new TrackPart("scroll up a page (page up)", scrollUpAPage, this);
    pageDown = new TrackPart("scroll down a page (page down)", scrollDownAPage, this);
    slider = new SceneTreeSlider(this);
    closeButton = new SingleButton("close scene tree window", nullptr, closeSceneTree, this, kButtonSize,
                                   kButtonSize, 144, 128);
  }
  scrollUp->x = scrollDown->x = slider->x = width - 20;
  scrollUp->y = kSceneTreeTitleHeight;
  scrollDown->y = height - 19;
  // During a drag moveTo owns the slider's y, and working it out from the whole-row scroll value
  // would make it jump from row to row. Otherwise a track of 200 with 50 rows and value 25 puts it
  // 100 below the track's top.
  if (g_currentDrag != slider.get())
    slider->y = trackTop() + int(double(trackLength()) / visibleRowCount() * scrollValue());
  const int partX = slider->x + 5;
  pageUp->x = pageDown->x = partX;
  pageUp->y = scrollUp->y + scrollUp->height;
  // At scroll value 0 the slider's top is one pixel above this part's, so the difference is -1 and
  // the height becomes 0, which draws nothing.
  pageUp->height = std::max(slider->y - pageUp->y, 0);
  pageDown->y = slider->y + slider->height;
  pageDown->height = std::max(scrollDown->y - pageDown->y, 0);
  closeButton->x = width - 22;
  closeButton->y = 4;
}

void SceneTree::mouseMoveLocal(int localX, int localY) {
  // The first button that takes the pointer wins, so the slider goes before the line buttons and
  // page parts it can touch. The pointers are null until the first layout.
  for (Button* button : {closeButton.get(), static_cast<Button*>(slider.get()), scrollUp.get(),
                         scrollDown.get(), pageUp.get(), pageDown.get()})
    if (button && button->startHover(localX, localY)) return;
  nodeBar->startHover(localX, localY);
}
