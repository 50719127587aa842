#pragma once

// Auto capture (editor state): while on, a change of a part or camera during a paused animation is
// keyed at the animation's current time. On at start-up; the animation panel's menu toggles it.
struct AutoCaptureState {
  bool on = true;
};
extern AutoCaptureState g_autoCaptureState;
// The design name of its member.
inline auto& g_autoCapture = g_autoCaptureState.on;
