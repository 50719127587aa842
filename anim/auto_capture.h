#pragma once

// Auto capture: while on, a change of a part or camera during a paused animation is keyed at the
// animation's current time. On at start-up; the animation panel's menu toggles it.
extern bool g_autoCapture;
