#include "app/main_loop.h"

#include "app/demo.h"
#include "app/error_log.h"
#include "app/main_window_proc.h"
#include "app/recovery.h"
#include "app/tablet_input.h"
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/frame_capture.h"
#include "render/renderer.h"

namespace {

// How long a waiting pass waits for input before it draws anyway.
constexpr int kEventWaitMs = 16;

void drainEvents() {
  WindowEvent event;
  while (!g_quitRequested && g_mainWindow && g_mainWindow->pollEvent(event)) handleWindowEvent(event);
}

void waitingPass() {
  WindowEvent event;
  if (g_mainWindow && g_mainWindow->waitEvent(event, kEventWaitMs)) {
    handleWindowEvent(event);
    drainEvents();
  }
  if (!g_quitRequested) renderIdleFrame();
}

void normalPass() {
  WindowEvent event;
  const bool hasEvent = g_mainWindow && g_mainWindow->pollEvent(event);
  if (!g_appActive) sleepMilliseconds(kInactiveSleepMs);
  if (hasEvent) {
    handleWindowEvent(event);
    return;
  }
  if (g_mainWindowCreated) renderIdleFrame();
  runGuarded("the autosave", [] { takeDueRecoverySnapshot(); });
}

}  // namespace

LoopMode chooseLoopMode() {
  if (g_recordingScreen) return LoopMode::recording;
  if (g_renderOnEvent) return LoopMode::renderOnEvent;
  return LoopMode::normal;
}

void renderIdleFrame() {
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
