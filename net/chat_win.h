#pragma once

// The chat window of a shared world.

#include "core/ptr.h"
#include "ui/window.h"

class ChatWin : public Window {};

// The program-wide chat window; it drops its reference when the program exits.
extern Ptr<ChatWin> chatWindow;
