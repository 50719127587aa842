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
#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "render/frame_capture.h"
#include "render/renderer.h"
#include "ui/drag.h"
#include "view/pointer_state.h"

namespace {

// How long a waiting pass waits for input before it draws anyway.
constexpr int kEventWaitMs = 16;
// How long an idle pass waits for input before it looks at the timers (the autosave) again.
constexpr int kIdleWaitMs = 250;
// Frames drawn after an input event, so that what the event started shows even where it settles
// over a frame (a rebuilt mesh, a window laid out anew).
constexpr int kFramesAfterInput = 2;

int g_framesRequested = 0;

void handleEvent(const WindowEvent& event) {
  // The clock moves with events too, not only with frames: a click after a long idle wait is timed
  // at its own moment (double clicks compare these times).
  g_clock = millisecondClock() * 0.001;
  handleWindowEvent(event);
  requestFrames(kFramesAfterInput);
}

void drainEvents() {
  WindowEvent event;
  while (!g_quitRequested && g_mainWindow && g_mainWindow->pollEvent(event)) handleEvent(event);
}

void waitingPass() {
  WindowEvent event;
  if (g_mainWindow && g_mainWindow->waitEvent(event, kEventWaitMs)) {
    handleEvent(event);
    drainEvents();
  }
  if (!g_quitRequested) renderIdleFrame();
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

// With nothing to show the pass waits for the next event or timer instead of drawing.
void idleWait() {
  WindowEvent event;
  if (g_mainWindow && g_mainWindow->waitEvent(event, kIdleWaitMs)) handleEvent(event);
}

void normalPass() {
  WindowEvent event;
  const bool hasEvent = g_mainWindow && g_mainWindow->pollEvent(event);
  if (!g_appActive) sleepMilliseconds(kInactiveSleepMs);
  if (hasEvent) {
    handleEvent(event);
    return;
  }
  if (g_mainWindowCreated && frameWanted())
    renderIdleFrame();
  else
    idleWait();
  runGuarded("the autosave", [] { takeDueRecoverySnapshot(); });
}

}  // namespace

void requestFrames(int count) {
  g_framesRequested = std::max(g_framesRequested, count);
}

bool frameWanted() {
  return g_framesRequested > 0 || liveCallBacks.count > 0 || g_currentDrag || g_viewCaptured ||
         g_middleDrag || g_rightDrag || g_ctrlRightDrag || animationPlaying() || soundIsPlaying() ||
         g_downloadQue.count > 0 || g_demoRunning || g_walkMode || g_multiUserJoined || heldArrowKey() ||
         g_resizePending || g_rebuiltNodes.count > 0;
}

LoopMode chooseLoopMode() {
  if (g_recordingScreen) return LoopMode::recording;
  if (g_renderOnEvent) return LoopMode::renderOnEvent;
  return LoopMode::normal;
}

void renderIdleFrame() {
  if (g_framesRequested > 0) --g_framesRequested;
  g_clock = millisecondClock() * 0.001;
  takeTabletPacket();
  runGuarded("drawing the frame", [] { renderFrame(); });
  runGuarded("the demo step", [] { stepDemo(); });
}

void mainLoopPass() {
  pollTablet();
  if (chooseLoopMode() == LoopMode::normal)
    normalPass();
  else
    waitingPass();
}

void runMainLoop() {
  while (!g_quitRequested) mainLoopPass();
}
