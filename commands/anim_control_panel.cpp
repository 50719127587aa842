/*
 * Shows one Anim in a strip across the main window, with a slider, a timeline of ticks and keys, a
 * selection strip and small field buttons, and turns presses on them into changes of the Anim's
 * fields. showNode rebuilds the buttons for the node it is given, and paint redraws them from the
 * current fields. Pressing the slider or the selection strip starts a drag and lists a shared live
 * callback that follows the mouse from tick to tick; release unlists it and snaps the result to a
 * frame. The anim lever is held back while the time is being moved and is reset once it settles.
 */
#include "commands/anim_control_panel.h"

#include <algorithm>
#include <cmath>

#include "anim/anim.h"
#include "anim/track_bindings.h"
#include "commands/edit_modes.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/node_type_declaration.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/option_tools.h"
#include "nodes/sample_pose.h"
#include "nodes/timeline_filter.h"
#include "core/editor_state.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "ui/canvas.h"
#include "ui/control_panel.h"
#include "ui/input_state.h"
#include "ui/panel_editors.h"
#include "ui/window_stack.h"
#include "view/transform_handles.h"

AnimPanelDrags g_animPanelDrags;
EDITOR_STATE(g_animPanelDrags)
// Defined after the drags: a panel still held at exit is destroyed first, while the drags it
// unlists itself from still stand.
AnimPanelWiring g_animPanel;

namespace {

constexpr int kPanelHeight = 52;
constexpr std::uint32_t kTickGrey = 0x808080;
constexpr std::uint32_t kSelectionColour = 0xFFD060;
constexpr std::uint32_t kSoundColour = 0x00FF00;

// Does nothing while there is no lever, so callers need no check of their own.
void setLeverReady(bool ready) {
  if (g_animLever) g_animLever->ready = ready;
}

// The field editor's ties to the shown Anim's field.
void bindToField(FieldButton& button, AnimControlPanel& panel, Anim& anim, Field& field) {
  button.owner = &panel;
  button.node = &anim;
  button.field = &field;
  button.fieldIndex = anim.fieldIndex(&field);
  button.properties = &anim.propertiesAt(button.fieldIndex);
  // The tip points into the property's own text, and an empty text becomes null.
  button.toolTip = button.properties->tip.length() ? button.properties->tip.text() : nullptr;
}

// The icon position picks the picture to blend; its size may differ from the button's, which sets
// the area that takes the press.
void place(Button& button, int x, int y, int w, int h, int iconX, int iconY, int pictureW, int pictureH) {
  button.x = x;
  button.y = y;
  button.width = w;
  button.height = h;
  button.iconX = iconX;
  button.iconY = iconY;
  button.iconWidth = pictureW;
  button.iconHeight = pictureH;
}

// Null when nothing is selected or the selected node is not an Art.
Art* selectedPart() {
  return dynamic_cast<Art*>(selectedNodeIfAny());
}

const TimelineFilter* currentFilter() {
  return g_animPanelHooks.timelineFilter ? dynamic_cast<TimelineFilter*>(g_animPanelHooks.timelineFilter())
                                         : nullptr;
}

KeyClick keyClickOf(Anim& anim) {
  return {anim.stepsPerSecond.value, anim.period.value, &anim.slider};
}

// The playing case of play and pause: the lever waits; the stopped case: it is reset next frame.
void followPlayState(AnimControlPanel& panel, Anim& anim) {
  if (anim.play.value) {
    setLeverReady(false);
  } else {
    queueAnimLeverReset();
    // AnimSlider::draw also picks the play button's picture, and paint draws the tool buttons
    // ahead of the field buttons. Without this call the next paint would still show the picture
    // for playing.
    if (panel.slider) panel.slider->draw();
  }
  refreshSelectedVisualAid();
}

// ---- the buttons of single fields

// Pause, the added second and the play-from mark: pictures in the hovered or held look.
class PictureFieldButton : public FieldButton {
 public:
  String valueText() const override { return String(); }
  bool isOverValueText(int, int, int&) const override { return false; }
  void draw() override {
    // The picture is centred in the button and then shifted on both axes by what drawLook returns:
    // one 18 high in a button 24 high starts 3 rows down, plus that shift.
    const int s = drawLook(x, y, width, height);
    canvasBlendIcon(ownerCanvas(), x + (width - iconWidth) / 2 + s, y + (height - iconHeight) / 2 + s, iconX,
                    iconY, iconWidth, iconHeight);
  }
};


class PauseButton : public PictureFieldButton {
 public:
  PauseButton(AnimControlPanel& panel, Anim& anim) : panel(panel) {
    bindToField(*this, panel, anim, anim.pause);
    place(*this, 320, 0, 24, 24, 384, 176, 24, 24);
  }
  void act() override {
    Anim& anim = *panel.anim;
    // An Anim with no length to play ignores the press, as in playAnim.
    if (anim.period.value < 1e-6) return;
    anim.pause.set(!anim.pause.value);
    followPlayState(panel, anim);
    panel.paint();
  }
  AnimControlPanel& panel;
};

class ZoomButton : public FieldButton {
 public:
  ZoomButton(AnimControlPanel& panel, Anim& anim) : anim(anim) {
    bindToField(*this, panel, anim, anim.zoom);
    place(*this, 570, 1, 18, 24, 72, 24, 18, 24);
  }
  String valueText() const override { return String(); }
  bool isOverValueText(int, int, int&) const override { return false; }
  void mouseAt(int localX, int localY) override { arrowsMouseAt(1, localX, localY); }
  ButtonPoint partCenter(int p) const override { return arrowPartCenter(1, p); }
  void draw() override { drawArrows(1); }
  void act() override {
    if (!countAct()) return;
    // The arrow that was hit is counted from partBase, so zoomAfterStep gets a number that starts
    // at 0.
    anim.zoom.set(zoomAfterStep(anim.zoom.value, part - partBase));
    // The zoom sets how much time fits in the track, so the scale is worked out again before
    // columns are turned into times.
    updateTimelineScale(anim);
    if (owner) owner->paint();
  }
  Anim& anim;
};

class PeriodButton : public PictureFieldButton {
 public:
  PeriodButton(AnimControlPanel& panel, Anim& anim) : anim(anim) {
    bindToField(*this, panel, anim, anim.period);
    place(*this, 594, 1, 24, 24, 292, 191, 24, 18);
  }
  void act() override {
    if (!countAct()) return;
    addSecondToAnim(anim);
    // Slider, key and selection times are fractions of the period, so a changed period changes
    // what a column stands for.
    updateTimelineScale(anim);
    if (owner) owner->paint();
  }
  Anim& anim;
};

class PlayFromButton : public PictureFieldButton {
 public:
  PlayFromButton(AnimControlPanel& panel, Anim& anim) : anim(anim) {
    bindToField(*this, panel, anim, anim.playFrom);
    place(*this, 438, 1, 24, 24, 96, 209, 24, 24);
  }
  void act() override {
    if (!countAct()) return;
    // A slider at or past 0.99 of the period leaves the old mark in place; in a 10 second Anim
    // that is the last tenth of a second.
    if (anim.slider.value < 0.99f) anim.playFrom.set(anim.slider.value);
    if (owner) owner->paint();
  }
  Anim& anim;
};

// An ordinary editor of the Anim's field moved to its place in the panel.
FieldButton* placedFieldEditor(AnimControlPanel& panel, Anim& anim, Field& field, int x, int y) {
  const int index = anim.fieldIndex(&field);
  // A null answer is handed on to the callers, and the add step in makeButtons then lists nothing.
  FieldButton* button = newFieldButton(&anim, index, &anim.propertiesAt(index), x, y, panel);
  if (!button) return nullptr;
  button->x = x;
  button->y = y;
  return button;
}

// A push field shown as a 24 by 24 picture.
FieldButton* pictureToggle(AnimControlPanel& panel, Anim& anim, Field& field, int x, int iconX, int iconY,
                           int picture) {
  FieldButton* button = placedFieldEditor(panel, anim, field, x, 0);
  // A 16 pixel picture still gets the full 24 by 24 area to press.
  if (button) place(*button, x, 0, 24, 24, iconX, iconY, picture, picture);
  return button;
}

// A number editor whose up and down arrows are one picture of 24 by pictureHeight.
FieldButton* valueEditor(AnimControlPanel& panel, Anim& anim, Field& field, int x, int iconX, int iconY,
                         int pictureHeight) {
  FieldButton* button = placedFieldEditor(panel, anim, field, x, 1);
  if (!button) return nullptr;
  button->iconX = iconX;
  button->iconY = iconY;
  button->width = button->iconWidth = 24;
  button->iconHeight = pictureHeight;
  // The number box starts 4 pixels past the arrows: for an editor at x 622 they end at 646 and the
  // box starts at 650.
  button->boxX = x + 28;
  button->boxY = 4;
  button->boxWidth = 56;
  button->boxHeight = 16;
  return button;
}

// The timeline's column of fraction t in the panel.
int columnOf(const Anim& anim, double t, int trackWidth) {
  // With a timelineStart of 0.25, a scale of 4 and a track of 800 columns, t = 0.375 gives column
  // 400. Callers add the margin and the button's x. A time outside the visible window gives a
  // column outside the track, so drawing code has to clip.
  return int((t - anim.timelineStart) * anim.timelineScale * trackWidth);
}

void drawTick(Canvas c, int column, int top, int bottom, std::uint32_t colour) {
  // A tick is two pixels wide: its column and the one to the left. The clipping is needed because
  // the pixels are written directly; column -1 would land at the end of the row above.
  for (int col = column - 1; col <= column; ++col) {
    if (col < 0 || col >= c.width) continue;
    for (int row = std::max(top, 0); row <= std::min(bottom, c.height - 1); ++row)
      c.pixels[row * c.width + col] = colour;
  }
}

// The Composition's wave across the timeline, read only inside its samples.
void drawSoundWave(AnimControlPanel& panel, const Anim& anim, int leftMargin, int trackWidth) {
  if (!g_animPanelHooks.compositionSamples || anim.soundTrack.value.count == 0) return;
  const float* samples = nullptr;
  long count = 0;
  if (!g_animPanelHooks.compositionSamples(anim.soundTrack.value.data[0].get(), samples, count) || !samples)
    return;
  Canvas c = panel.canvas();
  if (panel.height > 33) canvasFillRect(c, 0, 33, panel.width, 34, 0xC0C0C0);
  // The sound is read at 44100 samples per second: half way into a 10 second Anim, the window
  // starts at sample 220500.
  const long first = long(anim.timelineStart * anim.period.value * 44100);
  const long n = long(44100 * std::min(anim.zoom.value, anim.period.value));
  // The visible time is spread over the track, so a zoom of 4 seconds on 800 columns gives 200
  // columns to each second of sound.
  const double columnsPerSample = 1.0 / 44100 / (anim.zoom.value / trackWidth);
  for (long i = 0; i < n; ++i) {
    const long s = first + i;
    // A sound that ends before the window does leaves the rest of the strip without a wave.
    if (s < 0 || s >= count) continue;
    const int px = int(i * columnsPerSample + leftMargin);
    // Silence lies in row 33 and a full swing reaches 30 rows either way. A sample of 0.5 lands in
    // row 48; one of 1 would need row 63 and is dropped on a canvas 52 rows high.
    const int py = int(samples[s] * 30 + 0.5 + 33);
    if (px >= 0 && px < c.width && py >= 0 && py < c.height) c.pixels[py * c.width + px] = kSoundColour;
  }
}

bool mouseOver(const AnimControlPanel& panel, const Button& button) {
  // Buttons are placed relative to the panel, so the panel's origin is taken off the mouse
  // position first.
  return button.contains(g_mousePosition.x - panel.x, g_mousePosition.y - panel.y);
}

// After a drag: the button under the mouse is the hovered one again, its tip shown at once.
void hoverAgainIfOver(AnimControlPanel& panel, Button& button) {
  if (!mouseOver(panel, button)) return;
  g_toolTipShown = true;
  removeLiveCallBack(&button);
  addLiveCallBack(&button);
}

// The timeline, the strip and the slider call this at the start of a press, before they list a
// callback of their own.
void stopPressRepeats() {
  removeButtonsFromLiveCallBacks();
  removeDownButtonsFromLiveCallBacks();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The live callbacks

void queueAnimLeverReset() {
  // Removing it first leaves one entry in the list, however often a reset is asked for before the
  // next tick.
  removeLiveCallBack(&g_deferResetAnimLever);
  addLiveCallBack(&g_deferResetAnimLever);
}

void resetLeverOfStoppedAnim(Node* anim) {
  // A lever that belongs to another Anim is left alone.
  if (!anim || !g_animLever || g_animLever->target.get() != anim) return;
  resetAnimLever();
  setLeverReady(true);
  paintNodePanel();
}

void PanelLeverReset::tick() {
  resetAnimLever();
  // Taking itself off the list makes this a single reset for each time it is queued.
  removeLiveCallBack(this);
  setLeverReady(true);
}

void PanelSliderDrag::tick() {
  // The panel's destructor empties the drag, and showNode clears the timeline when it changes
  // nodes, so a tick that still comes must find nothing to move.
  if (!panel || !anim || !panel->timeline) return;
  const AnimTimeLine& line = *panel->timeline;
  // This is the mouse's distance from the track's left end. It is negative or larger than
  // trackWidth once the mouse leaves the track, and is passed on unclamped.
  const int p = g_mousePosition.x - panel->x - line.leftMargin - line.x;
  anim->slider.set(followDraggedMouse(*anim, p, line.trackWidth, g_frameTime, scroll));
  panel->paint();
}

void PanelHighlightDrag::tick() {
  if (!panel || !anim || !panel->selectStrip) return;
  AnimSelect& strip = *panel->selectStrip;
  const int p = g_mousePosition.x - panel->x - strip.leftMargin - strip.x;
  const float t = followDraggedMouse(*anim, p, strip.trackWidth, g_frameTime, scroll);
  // The press put both ends at one time; each tick passes on the new time together with the
  // strip's record of which end is moving.
  extendSelection(*anim, strip.movingEnd, t);
  panel->paint();
}

// ---------------------------------------------------------------------------------------------
// The timeline

AnimTimeLine::AnimTimeLine(AnimControlPanel& panel) : panel(panel) {
  bindToField(*this, panel, *panel.anim, panel.anim->timeLine);
  place(*this, 0, 42, panel.width, 6, 0, 0, 0, 0);
  trackWidth = panel.width - 2 * leftMargin;
}

double AnimTimeLine::fractionAt(int mouseX) const {
  const Anim& anim = *panel.anim;
  const int p = mouseX - panel.x - leftMargin - x;
  // The inverse of columnOf: on a track of 800 with start 0.25 and scale 4, pixel 400 gives 0.375
  // again. Nothing is clamped, so a mouse left of the track can give a negative fraction.
  return double(p) / trackWidth / anim.timelineScale + anim.timelineStart;
}

void AnimTimeLine::draw() {
  Anim& anim = *panel.anim;
  Canvas c = ownerCanvas();
  const double period = anim.period.value;
  const int steps = anim.stepsPerSecond.value;
  // Near the Anim's end less time is left than the zoom would show. With a period of 10, a start
  // of 0.8 and a zoom of 4, 2 seconds are visible, which is 60 frames at 30 steps per second.
  const float visible = float(std::min(period - anim.timelineStart * period, anim.zoom.value));
  const int frames = std::max(1, int(steps * visible + 0.5f));
  // The wave goes first so that ticks and keys are drawn over it.
  drawSoundWave(panel, anim, leftMargin, trackWidth);
  const double frameStep = 1.0 / steps / period;
  const float g = frameGridStep(anim);
  // The first tick is put on the grid line nearest to the window's start, which keeps the ticks on
  // the same grid while the window scrolls. It can fall slightly left of the track.
  const double first = std::floor(anim.timelineStart / g + 0.5) * g;
  const double u = timelineLabelStep(steps);
  for (int k = 0; k <= frames; ++k) {
    const double t = k * frameStep + first;
    const double s = t * period;
    const int column = columnOf(anim, t, trackWidth) + leftMargin + x;
    // Adding up fractions can leave s just under a multiple of u, and the remainder is then close
    // to u instead of 0. Both ends are tested so that such a tick still comes out long.
    const double r = std::fabs(std::fmod(s, u));
    const bool longTick = r < 0.0001 || u - r < 0.0001;
    drawTick(c, column, y, y + height - 1 + (longTick ? 2 : 0), longTick ? 0 : kTickGrey);
    const double w = std::fabs(std::fmod(s, 1.0));
    if ((w < 0.0001 || 1 - w < 0.0001) && anim.zoom.value <= 32) {
      // Rounding comes before the remainder, so 74.99999 seconds is labelled 15 and not 14. Labels
      // show the second within its minute, with a leading zero below 10.
      const long second = long(s + 0.5) % 60;
      String label;
      if (second < 10) label.appendChar('0');
      label += String(std::to_string(second).c_str());
      canvasDrawText(c, label, column - 8, y - 4, 0);
    }
  }
  Node* selected = selectedNodeIfAny();
  if (dynamic_cast<Art*>(selected) || dynamic_cast<Viewpoint*>(selected)) {
    // Keys are drawn straight into the panel's pixels with the same window start and scale as the
    // ticks, so the two line up.
    KeyStrip strip;
    strip.pixels = c.pixels;
    strip.bufferWidth = c.width;
    strip.bufferHeight = c.height;
    strip.x = x;
    strip.y = y;
    strip.width = width;
    strip.height = height;
    strip.windowStart = anim.timelineStart;
    strip.windowScale = anim.timelineScale;
    strip.filter = currentFilter();
    drawTracksForNode(anim, strip, selected);
  }
  // The hook runs at each draw, so a repaint after the slider moves also reaches the video.
  if (g_animPanelHooks.syncVideoFrame) g_animPanelHooks.syncVideoFrame(anim);
}

void AnimTimeLine::act() {
  Anim& anim = *panel.anim;
  stopPressRepeats();
  // The lever is held back here and made ready again by the queued reset.
  setLeverReady(false);
  queueAnimLeverReset();
  // moveTo and release work on the key selected here. Clearing it first keeps a press beside the
  // keys from moving the one chosen earlier.
  g_timelineKeySelection.track = nullptr;
  g_animHighlightDrag.scroll.startWindow = anim.timelineStart;
  g_animSliderDrag.scroll.pressTime = g_frameTime;
  const double t = fractionAt(g_mousePosition.x);
  // A press on a key starts a drag of that key and returns before the slider is set below; a press
  // elsewhere puts the slider on the frame grid.
  if (Art* part = selectedPart(); part && hitTrackKey(anim, keyClickOf(anim), part, float(t))) {
    startDrag();
    panel.paint();
    return;
  }
  anim.slider.set(snapToFrameGrid(anim, t));
  panel.paint();
}

void AnimTimeLine::moveTo(int mouseX, int) {
  SamplePose* track = g_timelineKeySelection.track;
  if (!track) return;
  // The key follows the mouse freely during the drag, and release puts it on the frame grid.
  track->setKeyTime(&g_timelineKeySelection.key, float(fractionAt(mouseX)));
  // A key moved in time is an edit of the scene: it has a change to save and an undo step of its own.
  markModified();
  panel.anim->evaluateOnce = 1;
  panel.paint();
}

void AnimTimeLine::release(int mouseX, int mouseY) {
  if (SamplePose* track = g_timelineKeySelection.track) {
    track->setKeyTime(&g_timelineKeySelection.key, snapToFrameGrid(*panel.anim, fractionAt(mouseX)));
    panel.anim->evaluateOnce = 1;
  }
  Drag::release(mouseX, mouseY);
  panel.paint();
}

// ---------------------------------------------------------------------------------------------
// The selection strip

AnimSelect::AnimSelect(AnimControlPanel& panel) : panel(panel) {
  bindToField(*this, panel, *panel.anim, panel.anim->select);
  place(*this, 0, 25, panel.width, 17, 0, 0, 0, 0);
  trackWidth = panel.width - 2 * leftMargin;
}

void AnimSelect::draw() {
  const Anim& anim = *panel.anim;
  // Equal ends mean that there is no selection, which is how a press on the slider clears it.
  if (anim.selectionEnd == anim.selectionStart) return;
  const int from = leftMargin + x + int(trackWidth * ((anim.selectionStart - anim.timelineStart) * anim.timelineScale));
  const int to = leftMargin + x + int(trackWidth * ((anim.selectionEnd - anim.timelineStart) * anim.timelineScale));
  // Either end can lie outside the visible window, so the bar is cut to the panel.
  canvasFillRect(ownerCanvas(), std::max(from, 0), y, std::min(to, panel.width), y + height, kSelectionColour);
}

void AnimSelect::act() {
  Anim& anim = *panel.anim;
  stopPressRepeats();
  // moveTo runs this callback directly as well, so its Anim and panel are set before the drag
  // starts.
  g_animHighlightDrag.anim = &anim;
  g_animHighlightDrag.panel = &panel;
  startDrag();
  removeLiveCallBack(&g_animHighlightDrag);
  addLiveCallBack(&g_animHighlightDrag);
  const int p = g_mousePosition.x - panel.x - leftMargin - x;
  // A press in the margin can give a fraction below 0 or above 1; the clamp keeps the selection
  // inside the Anim.
  const double t = std::clamp(double(p) / trackWidth / anim.timelineScale + anim.timelineStart, 0.0, 1.0);
  anim.selectionStart = anim.selectionEnd = t;
  panel.paint();
}

void AnimSelect::moveTo(int, int) {
  // A mouse move takes the same step as the live callback, so the selection follows one rule for
  // both.
  g_animHighlightDrag.tick();
}

void AnimSelect::release(int mouseX, int mouseY) {
  // The callback is unlisted before the ends are snapped, so no later tick can move them off their
  // frames.
  removeLiveCallBack(&g_animHighlightDrag);
  Drag::release(mouseX, mouseY);
  snapSelectionToFrames(*panel.anim);
  hoverAgainIfOver(panel, *this);
  panel.paint();
}

// ---------------------------------------------------------------------------------------------
// The slider

AnimSlider::AnimSlider(AnimControlPanel& panel) : panel(panel) {
  bindToField(*this, panel, *panel.anim, panel.anim->slider);
  place(*this, 80, 26, 20, 16, 316, 176, 20, 16);
  // The time's text box stays in the top row, while draw moves the handle below it.
  boxX = 371;
  boxY = 4;
  boxWidth = 68;
  boxHeight = 16;
}

String AnimSlider::valueText() const {
  return sliderTimeText(*panel.anim);
}

bool AnimSlider::parseText(const String& text, int, const Properties&) {
  // Text that is refused leaves the lever as it is; an accepted time queues its reset.
  if (!setSliderFromTimeText(*panel.anim, text)) return false;
  queueAnimLeverReset();
  return true;
}

void AnimSlider::draw() {
  Anim& anim = *panel.anim;
  // The handle's x is worked out at each draw, centred on the slider's column: 10 pixels to the
  // left for a width of 20. Hover tests between draws use the position from the last one.
  if (const AnimTimeLine* line = panel.timeline)
    x = columnOf(anim, anim.slider.value, line->trackWidth) + line->leftMargin + line->x - width / 2;
  const bool playing = anim.play.value;
  // The play, pause and loop pictures are chosen here from the Anim's fields. The checks are
  // needed because a panel with fewer than three tool buttons has no play button.
  if (panel.playButton) {
    panel.playButton->iconX = playing ? 456 : 432;
    panel.playButton->iconY = 176;
  }
  if (panel.pauseButton) panel.pauseButton->iconX = playing ? 384 : 408;
  if (panel.loopButton) panel.loopButton->iconX = anim.loop.value ? 360 : 336;
  const Art* part = selectedPart();
  // The handle gets its second picture when tracking is on for both the selected part and its
  // model.
  const bool tracked = part && part->track.value && part->model && part->model->track.value;
  iconX = tracked ? 74 : 316;
  iconY = tracked ? 213 : 176;
  canvasBlendIcon(ownerCanvas(), x, y, iconX, iconY, iconWidth, iconHeight);
}

void AnimSlider::act() {
  Anim& anim = *panel.anim;
  stopPressRepeats();
  // Scrolling during the drag is measured from the time of the press and from where the window
  // started then.
  g_animSliderDrag.scroll = {g_frameTime, anim.timelineStart};
  g_animSliderDrag.anim = &anim;
  g_animSliderDrag.panel = &panel;
  startDrag();
  setLeverReady(false);
  removeLiveCallBack(&g_animSliderDrag);
  addLiveCallBack(&g_animSliderDrag);
  anim.selectionStart = anim.selectionEnd = 0;
}

void AnimSlider::moveTo(int, int) {
  g_animSliderDrag.tick();
}

void AnimSlider::release(int mouseX, int mouseY) {
  Anim& anim = *panel.anim;
  removeLiveCallBack(&g_animSliderDrag);
  Drag::release(mouseX, mouseY);
  // The snap comes before the log line and the lever's reset, so both use the final time.
  anim.snapFractionToStep();
  String line("new DragAnimSlider(");
  line += String(anim.slider.value);
  line += "),";
  appendDebugLog(line);
  hoverAgainIfOver(panel, *this);
  // The drag is over, so the lever is reset at once instead of at the next tick.
  resetAnimLever();
  setLeverReady(true);
  panel.paint();
}

// ---------------------------------------------------------------------------------------------
// The panel

AnimControlPanel::AnimControlPanel() = default;

AnimControlPanel::~AnimControlPanel() {
  // Both drags leave the live list first, so no tick can reach a panel that is being destroyed.
  for (CallBack* live : {static_cast<CallBack*>(&g_animSliderDrag), static_cast<CallBack*>(&g_animHighlightDrag)})
    removeLiveCallBack(live);
  if (g_animSliderDrag.panel == this) g_animSliderDrag = PanelSliderDrag();
  if (g_animHighlightDrag.panel == this) g_animHighlightDrag = PanelHighlightDrag();
  // The current drag may be one of this panel's own buttons, and must not be followed once they
  // are gone.
  if (g_currentDrag == timeline || g_currentDrag == slider || g_currentDrag == selectStrip) g_currentDrag = nullptr;
}

void AnimControlPanel::showNode(Node* node) {
  if (g_modeToolBar && isWindowOpen(g_modeToolBar.get())) closeWindow(g_modeToolBar.get());
  // The other mode bits keep their values.
  if (currentScene && (currentScene->mode.value & kSkeletonEditModeBit))
    currentScene->mode.set(currentScene->mode.value & ~kSkeletonEditModeBit);
  // This holds the node while layoutNode lets go of the one shown before. When the same node is
  // shown again, that could otherwise be its last reference.
  Ptr<Node> keep = node;
  layoutNode(nullptr);
  shownNode = node;
  // Showing a node of another kind leaves the earlier Anim here, so code that needs the shown Anim
  // also compares shownNode with it.
  if (auto* shown = dynamic_cast<Anim*>(node)) anim = shown;
  // These belong to the previous layout and are cleared before resize, which writes through the
  // strip and timeline pointers when they are set.
  selectStrip = nullptr;
  timeline = nullptr;
  slider = nullptr;
  pauseButton = loopButton = periodButton = zoomButton = playFromButton = nullptr;
  const int viewWidth = mainClientWidth();
  if (width != viewWidth || height != kPanelHeight) resize(viewWidth, kPanelHeight);
  // The panel takes the mode tool bar's left edge and starts 27 pixels above it.
  if (g_modeToolBar) {
    x = g_modeToolBar->x;
    y = g_modeToolBar->y - 27;
  }
  if (anim && node == anim) makeButtons(*anim);
  layOutToolRow();
  paint();
  refreshSelectedVisualAid();
}

void AnimControlPanel::makeButtons(Anim& shown) {
  updateTimelineScale(shown);
  // The list's Ptr holds the button; add also returns it, so a member can point at it directly.
  auto add = [&](FieldButton* button) {
    if (button) fieldButtons.append(Ptr<FieldButton>(button));
    return button;
  };
  slider = static_cast<AnimSlider*>(add(new AnimSlider(*this)));
  timeline = static_cast<AnimTimeLine*>(add(new AnimTimeLine(*this)));
  selectStrip = static_cast<AnimSelect*>(add(new AnimSelect(*this)));
  pauseButton = add(new PauseButton(*this, shown));
  loopButton = add(pictureToggle(*this, shown, shown.loop, 344, 336, 176, 24));
  zoomButton = add(new ZoomButton(*this, shown));
  periodButton = add(new PeriodButton(*this, shown));
  add(valueEditor(*this, shown, shown.stepsPerSecond, 622, 268, 191, 18));
  add(valueEditor(*this, shown, shown.speed, 700, 336, 24, 24));
  playFromButton = add(new PlayFromButton(*this, shown));
  add(pictureToggle(*this, shown, shown.copy, 482, 176, 176, 16));
  add(pictureToggle(*this, shown, shown.paste, 506, 16, 192, 16));
  add(pictureToggle(*this, shown, shown.remove, 530, 0, 192, 16));
}

void AnimControlPanel::layOutToolRow() {
  int next = 224;
  for (int i = 0; i < toolButtons.count; ++i) {
    // The first two buttons stand at 224 and 248, the third at 296 and the fourth at 800. The wide
    // gap leaves room for the field buttons, which begin with pause at 320.
    if (i == 2) next += 24;
    if (i == 3) next += 480;
    Button& button = *toolButtons[unsigned(i)];
    button.owner = this;
    button.x = next;
    button.y = 1;
    next += 24;
  }
  // The third tool button counts as the play button if it is a SingleButton.
  playButton = toolButtons.count > 2 ? dynamic_cast<SingleButton*>(toolButtons[2u].get()) : nullptr;
}

void AnimControlPanel::resize(int newWidth, int newHeight) {
  Window::resize(newWidth, newHeight);
  // The loop runs at most once, for a strip that exists. trackWidth has to change along with
  // width, since times and columns are converted through it.
  for (AnimSelect* strip = selectStrip; strip; strip = nullptr) {
    strip->width = width;
    strip->trackWidth = width - 2 * strip->leftMargin;
  }
  if (timeline) {
    timeline->width = width;
    timeline->height = 8;
    timeline->trackWidth = width - 2 * timeline->leftMargin;
  }
}

void AnimControlPanel::paint() {
  Canvas c = canvas();
  canvasFillRect(c, 0, 0, width, height, 0xFFFFFF);
  canvasFillRect(c, 0, height - 1, width, height, kTickGrey);
  if (anim && shownNode.get() == anim) {
    updateTimelineScale(*anim);
    // While playing, the window is moved to keep the slider in view before the buttons are drawn
    // from its start.
    if (anim->play.value) keepSliderInWindow(*anim);
  }
  closeBox.x = width - 22;
  closeBox.y = 4;
  closeBox.draw();
  for (int i = toolButtons.count - 1; i >= 0; --i) toolButtons[unsigned(i)]->draw();
  paintFieldButtonsAndFinish(*this);
}

void AnimControlPanel::mouseMoveLocal(int localX, int localY) {
  for (int i = toolButtons.count - 1; i >= 0; --i)
    if (toolButtons[unsigned(i)]->startHover(localX, localY)) return;
  for (int i = fieldButtons.count - 1; i >= 0; --i) {
    FieldButton* button = fieldButtons.data[i].get();
    // The slider's handle lies on the selection strip, and this backward walk reaches the strip
    // first. Skipping the strip there lets the slider take the hover.
    if (button == selectStrip && slider && slider->contains(localX, localY)) continue;
    if (button->startHover(localX, localY)) return;
  }
  closeBox.startHover(localX, localY);
}

bool AnimControlPanel::rightDown(int clientX, int clientY) {
  // A right press inside the panel is taken even when there is no menu to open; one outside is
  // left to others.
  if (!contains(clientX, clientY)) return false;
  bringWindowToFront(this);
  if (anim && shownNode.get() == anim && g_animPanelHooks.openAnimationMenu)
    return g_animPanelHooks.openAnimationMenu(clientX, clientY);
  return true;
}

void AnimControlPanel::closeFromBox() {
  closeWindowAfterPress(this);
  setHomeMode();
  paintToolBarToggles();
}

void AnimControlPanel::onClose() {
  ControlPanel::onClose();
  refreshSelectedVisualAid();
}

AnimControlPanel& animControlPanel() {
  // The panel is made on the first call and then kept, open or closed, until
  // releaseAnimControlPanel.
  if (!g_animControlPanel) g_animControlPanel = new AnimControlPanel;
  return *g_animControlPanel;
}

void releaseAnimControlPanel() {
  if (!g_animControlPanel) return;
  // An open panel is also held by the window stack, so it is closed before the reference here is
  // dropped.
  if (isWindowOpen(g_animControlPanel.get())) closeWindow(g_animControlPanel.get());
  g_animControlPanel->toolButtons.releaseStorage();
  g_animControlPanel = Ptr<AnimControlPanel>();
}

void showAnimInPanel(Anim* anim) {
  AnimControlPanel& panel = animControlPanel();
  if (!isWindowOpen(&panel)) insertWindowBelowTop(&panel);
  panel.showNode(anim);
}

AnimControlPanel* findAnimControlPanel() {
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    auto* panel = dynamic_cast<ControlPanel*>(g_windowStack[unsigned(i)].get());
    if (!panel || !dynamic_cast<Anim*>(panel->shownNode.get())) continue;
    // The first panel found showing an Anim decides the answer: if it is another kind of
    // ControlPanel, the result is null and the search stops.
    return dynamic_cast<AnimControlPanel*>(panel);
  }
  return nullptr;
}

void playAnim() {
  AnimControlPanel* panel = findAnimControlPanel();
  Anim* anim = panel ? panel->anim : nullptr;
  // Nothing happens without an open panel that shows an Anim, or when that Anim's period is
  // practically zero.
  if (!anim || anim->period.value < 1e-6) return;
  anim->play.set(!anim->play.value);
  followPlayState(*panel, *anim);
  panel->paint();
}
