#pragma once

// The keys held down now, as the main window's input events last left them.
// Model handlers that change behaviour while a modifier is held ask here.

#include "platform/input.h"

// Editor state: input.
struct HeldKeysState {
  KeyStateTable keys;
};
extern HeldKeysState g_heldKeys;

KeyStateTable& heldKeys();
