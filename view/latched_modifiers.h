#pragma once

// The modifier keys latched on screen (the key display panel): each counts as its key held by the
// rubber band's press and release.
struct LatchedModifiers {
  bool leftCtrl = false, leftShift = false, rightCtrl = false, rightShift = false;
};
extern LatchedModifiers latchedModifiers;
