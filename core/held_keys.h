#pragma once

// The keys held down now, as the main window's input events last left them.
// Model handlers that change behaviour while a modifier is held ask here.

#include "platform/input.h"

KeyStateTable& heldKeys();
