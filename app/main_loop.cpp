#include "app/main_loop.h"

#include <algorithm>

#include "anim/anim.h"
#include "app/demo.h"
#include "app/error_log.h"
#include "app/main_window_proc.h"
#include "app/recovery.h"
#include "app/tablet_input.h"
#include "core/global_lists.h"
#include "core/multi_user_joined.h"
#include "core/program_state.h"
#include "media/screen_recorder.h"
#include "model/change_path.h"
#include "nodes/sensors.h"
#include "media/tone_player.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "render/frame_capture.h"
#include "render/frame_clock.h"
#include "render/renderer.h"
#include "ui/button.h"
#include "ui/drag.h"
#include "ui/menu.h"
#include "ui/text_cell.h"
#include "ui/window_stack.h"
#include "view/pointer_state.h"

namespace {

// How long a waiting pass waits for input before it draws anyway.
constexpr int kEventWaitMs = 16;
// How long a recording pass waits for input before it looks at the recorder's clock again: well
// below the clock's 40 ms.
constexpr int kRecorderWaitMs = 5;
// How long an idle pass waits for input before it looks at the timers (the autosave) again.
constexpr int kIdleWaitMs = 250;
// Frames drawn after an input event, so that what the event started shows even where it settles
// over a frame (a rebuilt mesh, a window laid out anew).
constexpr int kFramesAfterInput = 2;

// How often a pending tool tip or branch menu, and a blinking caret, are looked at while idle.
constexpr int kHoverTickMs = 40;
constexpr int kCaretTickMs = 250;

void handleEvent(const WindowEvent& event) {
  // The clocks move with events too, not only with frames: a click after a long idle wait is timed
  // at its own moment (double clicks compare these times), and what it starts (a press's repeat, a
  // hover's tool tip, playback) counts its delays from then, not from the last frame drawn.
  g_clock = millisecondClock() * 0.001;
  g_frameTime = g_frameClock();
  handleWindowEvent(event);
  requestFrames(kFramesAfterInput);
}

void drainEvents() {
  WindowEvent event;
  while (!g_shellRun.quitRequested && g_mainWindow && g_mainWindow->pollEvent(event)) handleEvent(event);
}

// While recording, input is handled as it comes and one frame is drawn per tick of the recorder's
// clock; a tick missed while waiting is taken at the next pass.
void recordingPass() {
  WindowEvent event;
  if (g_mainWindow && g_mainWindow->waitEvent(event, kRecorderWaitMs)) {
    handleEvent(event);
    drainEvents();
  }
  if (!g_shellRun.quitRequested && takeRecorderTick()) renderIdleFrame();
}

void waitingPass() {
  WindowEvent event;
  if (g_mainWindow && g_mainWindow->waitEvent(event, kEventWaitMs)) {
    handleEvent(event);
    drainEvents();
  }
  if (!g_shellRun.quitRequested) renderIdleFrame();
}

bool animationPlaying() {
  if (!g_animationsEnabled) return false;
  for (const Anim* anim : animList)
    if (anim && (anim->play.value || anim->evaluateOnce)) return true;
  return false;
}

bool heldArrowKey() {
  for (const HeldArrowKey& key : g_heldArrowKeys)
    if (key.held) return true;
  return false;
}

// The live callbacks as timers: how long the loop may wait before one of them has something to show.
// A pending tool tip or branch menu is looked at every kHoverTickMs, a blinking caret (in an open
// window) every kCaretTickMs; a hover whose tool tip shows, or a caret of a closed window, waits for
// nothing. Any other callback (auto-repeat, auto-scroll, a drag's) wants every frame.
int liveCallBackWaitMs() {
  int wait = kIdleWaitMs + 1;
  for (CallBack* callBack : liveCallBacks) {
    if (auto* caret = dynamic_cast<CaretWindow*>(callBack)) {
      if (caret->owner && isWindowOpen(caret->owner)) wait = std::min(wait, kCaretTickMs);
      continue;
    }
    auto* button = dynamic_cast<Button*>(callBack);
    if (!button) return 0;
    const bool timed = button->toolTip || dynamic_cast<BranchMenuItem*>(button);
    if (timed && !g_toolTipShown) wait = std::min(wait, kHoverTickMs);
  }
  return wait;
}

// With nothing to show the pass waits for the next event or timer instead of drawing; a live
// callback's timer that ran out draws a frame, which ticks it.
void idleWait() {
  const int timerWait = liveCallBackWaitMs();
  WindowEvent event;
  if (g_mainWindow && g_mainWindow->waitEvent(event, std::min(timerWait, kIdleWaitMs))) {
    handleEvent(event);
    return;
  }
  if (timerWait <= kIdleWaitMs && g_mainWindowCreated) renderIdleFrame();
}

void normalPass() {
  WindowEvent event;
  const bool hasEvent = g_mainWindow && g_mainWindow->pollEvent(event);
  if (!g_appActive) sleepMilliseconds(kInactiveSleepMs);
  if (hasEvent) {
    handleEvent(event);
    return;
  }
  if (g_mainWindowCreated && (frameWanted() || liveCallBackWaitMs() == 0))
    renderIdleFrame();
  else
    idleWait();
  runGuarded("the autosave", [] { takeDueRecoverySnapshot(); });
}

}  // namespace

void requestFrames(int count) {
  g_shellRun.framesRequested = std::max(g_shellRun.framesRequested, count);
}

bool frameWanted() {
  return g_shellRun.framesRequested > 0 || g_repeatButton || g_currentDrag || g_viewCaptured ||
         g_middleDrag || g_rightDrag || g_ctrlRightDrag || animationPlaying() || soundIsPlaying() ||
         g_downloadQue.count > 0 || g_demoRunning || g_walkMode || g_multiUserJoined || heldArrowKey() ||
         g_resizePending || g_rebuiltNodes.count > 0 || updateStepHasWork() || g_runningClocks.ranLastFrame;
}

LoopMode chooseLoopMode() {
  if (g_recordingScreen) return LoopMode::recording;
  if (g_renderOnEvent) return LoopMode::renderOnEvent;
  return LoopMode::normal;
}

void renderIdleFrame() {
  if (g_shellRun.framesRequested > 0) --g_shellRun.framesRequested;
  g_clock = millisecondClock() * 0.001;
  takeTabletPacket();
  runGuarded("drawing the frame", [] { renderFrame(); });
  runGuarded("the demo step", [] { stepDemo(); });
}

void mainLoopPass() {
  pollTablet();
  runGuarded("the tone player", [] { serviceTonePlayer(); });
  switch (chooseLoopMode()) {
    case LoopMode::normal: return normalPass();
    case LoopMode::recording: return recordingPass();
    case LoopMode::renderOnEvent: return waitingPass();
  }
}

void runMainLoop() {
  while (!g_shellRun.quitRequested) mainLoopPass();
}
