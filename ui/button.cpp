/*
 * Runs the editor's buttons: hovering, tool tips, auto-repeat, drawing and pressing. A button does
 * not store whether it is hovered or held; that is read from liveCallBacks, which holds the
 * hovered button itself or, during a hold, the repeater that acts for g_repeatButton. Ticks of
 * those entries bring up the tool tip or repeat the press. Each press passes countAct before it
 * has any effect, and painting goes through the owner window, so state must change before the
 * owner is repainted.
 */
#include "ui/button.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/creation_tools.h"
#include "nodes/paint_tools.h"
#include "nodes/settings.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "ui/control_panel.h"
#include "ui/input_state.h"
#include "ui/skin.h"
#include "ui/window_stack.h"

ButtonTimingState g_buttonTiming;
EDITOR_STATE(g_buttonTiming)

namespace {

constexpr double kToolTipDelay = 0.75;
// Added to the frame time of the press; DownButton::tick then waits one more interval, so the
// first repeat comes after more than 0.55.
constexpr double kFirstRepeatDelay = 0.5;
constexpr double kRepeatInterval = 0.05;

void paintOwner(const Button& button) {
  if (button.owner) button.owner->paint();
}

// The text button's body and caps: from the icon sheet's text-button cells.
constexpr int kTextCapTop = 30;

}  // namespace

int mainClientWidth() {
  return g_mainWindow ? g_mainWindow->clientWidth() : g_clientWidth;
}

int mainClientHeight() {
  return g_mainWindow ? g_mainWindow->clientHeight() : g_clientHeight;
}

void addReference(Button* button) {
  // The cast selects the CallBack overload; without it this function would call itself without
  // end.
  addReference(static_cast<CallBack*>(button));
}

void dropReference(Button* button) {
  dropReference(static_cast<CallBack*>(button));
}

void removeButtonsFromLiveCallBacks() {
  removeLiveCallBacksOf<Button>();
}

void removeDownButtonsFromLiveCallBacks() {
  removeLiveCallBacksOf<DownButton>();
}

Button* hoveredButton() {
  // Null when no button is live, which is also the case during auto-repeat, since startAutoRepeat
  // takes the buttons off the list.
  for (int i = liveCallBacks.count - 1; i >= 0; --i)
    if (auto* button = dynamic_cast<Button*>(liveCallBacks.data[i])) return button;
  return nullptr;
}

// g_repeatButton alone does not mean a button is held, as it can keep its value after the hold; it
// counts only while a DownButton is live.
Button* heldButton() {
  for (int i = 0; i < liveCallBacks.count; ++i)
    if (dynamic_cast<DownButton*>(liveCallBacks.data[i])) return g_repeatButton;
  return nullptr;
}

void startAutoRepeat(Button* button) {
  g_repeatButton = button;
  g_nextRepeat = g_frameTime + kFirstRepeatDelay;
  // Both kinds are removed before the repeater is added, so one repeater runs at a time and the
  // pressed button's tool tip stops ticking.
  removeButtonsFromLiveCallBacks();
  removeDownButtonsFromLiveCallBacks();
  addLiveCallBack(&g_autoRepeat);
}

// Created on first use, and again on the first use after releaseToolTipWin.
ToolTipWin& toolTipWin() {
  if (!g_toolTipWin) g_toolTipWin = new ToolTipWin;
  return *g_toolTipWin;
}

void releaseToolTipWin() {
  g_toolTipWin = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Button: hover, tool tip, looks, act accounting

bool Button::isHovered() const {
  return hoveredButton() == this;
}

bool Button::isHeld() const {
  return heldButton() == this;
}

Canvas Button::ownerCanvas() const {
  return owner ? owner->canvas() : Canvas{};
}

// Takes a point in the owner's coordinates. Earlier buttons leave the live list before this one
// joins, which keeps a single button hovered, and the tool tip delay starts afresh. mouseAt comes
// before the repaint so that an arrow button highlights the half now under the mouse.
bool Button::startHover(int localX, int localY) {
  if (!contains(localX, localY)) return false;
  removeToolTips();
  removeButtonsFromLiveCallBacks();
  g_hoverStart = g_frameTime;
  g_toolTipShown = false;
  addLiveCallBack(this);
  mouseAt(localX - x, localY - y);
  paintOwner(*this);
  return true;
}

void Button::endHover() {
  g_toolTipShown = false;
  removeToolTips();
  removeButtonsFromLiveCallBacks();
  // Painted last, because drawLook asks the live list and would still show the highlight if this
  // button were on it.
  paintOwner(*this);
}

bool Button::trackHover(int localX, int localY) {
  if (!contains(localX, localY)) {
    endHover();
    return false;
  }
  mouseAt(localX - x, localY - y);
  paintOwner(*this);
  return true;
}

void Button::tick() {
  // The tip comes up once per hover, after more than 0.75 without leaving the button.
  if (g_toolTipShown || !toolTip || !(g_frameTime > g_hoverStart + kToolTipDelay)) return;
  g_toolTipShown = true;
  ToolTipWin& tip = toolTipWin();
  // Must come before the placing below, since it sets tip.width from the text.
  tip.showText(toolTip);
  int ownerX = owner ? owner->x : 0, ownerY = owner ? owner->y : 0;
  // Centred under or over the button: owner at 100, button at 20 and 24 wide, tip 86 wide gives
  // 100 + 20 + 12 - 43 = 89. The result is then kept inside the main window.
  int left = ownerX + x + width / 2 - tip.width / 2;
  if (left < 0)
    left = 0;
  else if (left + tip.width > mainClientWidth())
    left = mainClientWidth() - tip.width;
  // A tip is 17 high, so 18 above leaves a gap of one pixel. Where that would start above the
  // window's top edge, the tip goes 40 below the button's top instead.
  int top = toolTipBelow ? ownerY + y + height + 4 : ownerY + y - 18;
  if (top < 0) top = ownerY + y + 40;
  tip.x = left;
  tip.y = top;
}

// Caps the presses while a demo plays: with a limit of 3, the fourth is logged and refused without
// being counted. Callers must return on false before they paint or run a command.
bool Button::countAct() {
  if (g_demoPlaying && g_buttonActs >= g_demoActLimit) {
    appendDebugLog("Out 2Of Sync!!!");
    return false;
  }
  ++g_buttonActs;
  return true;
}

// Draws the background and returns how far the caller must shift its picture: 1 when held, so it
// looks pushed in, otherwise 0. Held is tested first and puts the shadow on the top and left
// edges; hovering puts it on the bottom and right.
int Button::drawLook(int left, int top, int w, int h, bool textButtonShadow) const {
  Canvas canvas = ownerCanvas();
  if (isHeld()) {
    canvasFillHighlight(canvas, left, top, w, h);
    canvasFillRect(canvas, left, top, left + w, top + 1, kShadowColor);
    canvasVLine(canvas, left, top + 1, top + h - (textButtonShadow ? 3 : 1), kShadowColor);
    return 1;
  }
  if (isHovered()) {
    canvasFillHighlight(canvas, left, top, w, h);
    canvasFillRect(canvas, left + 1, top + h - 1, left + w - 1, top + h, kShadowColor);
    canvasVLine(canvas, left + w, top + 1, top + h - 1, kShadowColor);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// DownButton: auto-repeat

void DownButton::tick() {
  if (!(g_frameTime - g_nextRepeat > kRepeatInterval)) return;
  // Moves on by a fixed interval rather than to the current time, so a late frame does not slow
  // the rate: after a press at 10, repeats fall due past 10.55, 10.60 and so on, one act per tick.
  g_nextRepeat += kRepeatInterval;
  Button* button = g_repeatButton;
  if (!button) return;
  paintOwner(*button);
  button->act();
}

// ---------------------------------------------------------------------------------------------
// SingleButton, ExitButton

SingleButton::SingleButton(const char* toolTip, const char* commandName, Command command, Window* owner,
                           int width, int height, int iconX, int iconY)
    : SingleButton(toolTip, commandName, command, owner, width, height, width, height, iconX, iconY) {}

SingleButton::SingleButton(const char* toolTip, const char* commandName, Command command, Window* owner,
                           int width, int height, int pictureWidth, int pictureHeight, int iconX, int iconY)
    : commandName(commandName), pictureWidth(pictureWidth), pictureHeight(pictureHeight), command_(command) {
  this->toolTip = toolTip;
  this->owner = owner;
  this->width = iconWidth = width;
  this->height = iconHeight = height;
  this->iconX = iconX;
  this->iconY = iconY;
}

void SingleButton::draw() {
  int shift = 0;
  // The held look is drawn even where hoverAllowed says no; only the hover highlight depends on
  // it.
  if (isHeld() || hoverAllowed()) shift = drawLook(x, y, width, height);
  // Centres the picture when it is smaller than the button: 16 wide in a button of 24 starts 4
  // pixels in.
  canvasBlendIcon(ownerCanvas(), x + (width - pictureWidth) / 2 + pictureOffsetX + shift,
                  y + (height - pictureHeight) / 2 + shift, iconX, iconY, pictureWidth, pictureHeight);
}

void SingleButton::act() {
  if (!countAct()) return;
  paintOwner(*this);
  if (command_) command_();
}

ExitButton::ExitButton(Window* owner)
    : SingleButton("close control panel", nullptr, nullptr, owner, 16, 16, 144, 128) {}

namespace {

// Closing a tool's panel leaves the tool: the radical-patch binding and the NURBS line tool go
// idle, the freehand line tool (above the toolkit, through the hook) goes idle and rebuilds its
// model, and closing the brush's panel ends every edit mode.
void leaveToolShownIn(ControlPanel& panel) {
  // May be null when the panel shows no node; the casts then give null and nothing is switched off
  // here.
  Node* node = panel.shownNode.get();
  if (auto* radical = dynamic_cast<RadicalPatch*>(node)) radical->active = false;
  if (auto* line = dynamic_cast<AddNurbsLine*>(node)) line->state = 0;
  leaveToolOfClosedPanel(node);
  if (dynamic_cast<Brush*>(node) && currentScene) currentScene->mode.value = 0;
}

}  // namespace

void ExitButton::act() {
  if (!countAct()) return;
  if (auto* panel = dynamic_cast<ControlPanel*>(owner)) {
    // Done before closing, while the panel still knows which node it shows.
    leaveToolShownIn(*panel);
    return panel->closeFromBox();
  }
  closeWindowAfterPress(owner);
}

// ---------------------------------------------------------------------------------------------
// TextButton

TextButton::TextButton(const char* toolTip, const char* caption, Command command, Window* owner)
    : caption(caption), command_(command) {
  this->toolTip = toolTip;
  this->owner = owner;
  width = iconWidth = 30;
  height = iconHeight = 24;
}

void TextButton::draw() {
  int s = drawLook(x, y, width, height, true);
  Canvas canvas = ownerCanvas();
  // The two caps are 8 wide and stand 2 pixels in from each side; the gradient fills the width -
  // 20 between them, 10 pixels at the default width of 30.
  canvasBlendIcon(canvas, x + 2 + s, y + 5 + s, 172, kTextCapTop, 8, 13);
  canvasBlendIcon(canvas, x + width - 10 + s, y + 5 + s, 180, kTextCapTop, 8, 13);
  if (owner)
    paintSkinGradient(owner, x + 10 + s, y + 5 + s, 179, kTextCapTop, 180, kTextCapTop, width - 20, 13);
  canvasDrawText(canvas, String(caption ? caption : ""), x + 6, y + 14, 0);
}

void TextButton::act() {
  if (!countAct()) return;
  paintOwner(*this);
  if (command_) command_();
}

// ---------------------------------------------------------------------------------------------
// Arrow pairs

void Button::arrowsMouseAt(int columns, int localX, int localY) {
  // Numbers the halves from partBase: lower is even, upper is odd, and each column to the right
  // adds 2. In a three-column button of 54 by 24, the point (40, 5) lies past 36 and in the upper
  // half, giving partBase + 5.
  part = partBase + (localY < height / 2 ? 1 : 0);
  if (columns == 2 && localX > width / 2) part += 2;
  if (columns == 3) {
    if (localX > 2 * (width / 3))
      part += 4;
    else if (localX > width / 3)
      part += 2;
  }
}

// The reverse of arrowsMouseAt, with p counted from 0 and the result relative to the button's
// corner. For 54 by 24 and p = 3, x is 18 + 9 = 27 and y is 24 - 6 - 12 = 6, the upper half of the
// middle column.
ButtonPoint Button::arrowPartCenter(int columns, int p) const {
  int columnWidth = width / columns;
  int centreY = height - height / 4 - (p % 2 ? height / 2 : 0);
  return {columnWidth * (p / 2) + columnWidth / 2, centreY};
}

// Each column is an upper half (the column's odd part) and a lower half (its even part), each cut
// from the matching half of the cell; the looks cover only the half under the mouse.
void Button::drawArrows(int columns) {
  Canvas canvas = ownerCanvas();
  int columnWidth = width / columns;
  int pictureColumn = iconWidth / columns;
  int half = iconHeight / 2;
  for (int column = 0; column < columns; ++column) {
    for (int lower = 0; lower < 2; ++lower) {
      // Must match the numbering in arrowsMouseAt, or the highlight would appear on a different
      // half from the one that acts.
      int halfPart = partBase + 2 * column + (lower ? 0 : 1);
      int s = 0;
      int top = y + lower * (height / 2);
      if (halfPart == part) s = drawLook(x + column * columnWidth, top, columnWidth, height / 2);
      int pictureX = x + column * columnWidth + (columnWidth - pictureColumn) / 2 + s;
      int pictureY = y + (height - iconHeight) / 2 + lower * half + s;
      canvasBlendIcon(canvas, pictureX, pictureY, iconX + column * pictureColumn, iconY + lower * half,
                      pictureColumn, half);
    }
  }
}

void UpDownButton::mouseAt(int localX, int localY) {
  arrowsMouseAt(columns, localX, localY);
}

ButtonPoint UpDownButton::partCenter(int p) const {
  return arrowPartCenter(columns, p);
}

void UpDownButton::draw() {
  drawArrows(columns);
}

UpDownButton::UpDownButton(int columns, Window* owner, int x, int y, int iconX, int iconY)
    : columns(columns) {
  this->owner = owner;
  this->x = x;
  this->y = y;
  // A column is 18 wide, so three make 54, which divides evenly for the thirds used in hit testing
  // and drawing.
  width = iconWidth = 18 * columns;
  height = iconHeight = 24;
  this->iconX = iconX;
  this->iconY = iconY;
}

TwoUpDownButton::TwoUpDownButton(Command down, Command up, Window* owner, int x, int y, int iconX, int iconY)
    : UpDownButton(1, owner, x, y, iconX, iconY), down_(down), up_(up) {}

void TwoUpDownButton::act() {
  if (!countAct()) return;
  paintOwner(*this);
  // The lower half steps down and the upper half up; any other part runs nothing.
  Command step = part - partBase == 0 ? down_ : part - partBase == 1 ? up_ : nullptr;
  if (step) step();
}

SixUpDownButton::SixUpDownButton(const Command (&commands)[6], Window* owner, int x, int y, int iconX,
                                 int iconY)
    : UpDownButton(3, owner, x, y, iconX, iconY) {
  // Copied, so the caller's array need not outlive the constructor.
  std::copy(std::begin(commands), std::end(commands), commands_);
}

void SixUpDownButton::act() {
  if (!countAct()) return;
  paintOwner(*this);
  // Commands go column by column, lower half first: index 2 is the middle column's lower half. The
  // range check guards the array against a part outside the six.
  int index = part - partBase;
  if (index >= 0 && index < 6 && commands_[index]) commands_[index]();
}

// ---------------------------------------------------------------------------------------------
// ToolTipWin

void ToolTipWin::showText(const char* newText) {
  text = newText;
  // Allows 8 pixels a character plus 3 at each end, so ten characters need 86. The window is
  // resized only when its size differs.
  int wanted = 8 * text.length() + 6;
  if (width != wanted || height != 17) resize(wanted, 17);
  paint();
  showWindowOnTop(this);
}

void ToolTipWin::paint() {
  Canvas c = canvas();
  canvasFillRect(c, 0, 0, width, height, 0);
  // Inset by one pixel, so the fill beneath remains as a thin border.
  canvasFillRect(c, 1, 1, width - 1, height - 1, kToolTipColor);
  canvasDrawText(c, text, 3, kBaselineOffset, 0);
  finishPaint();
}
