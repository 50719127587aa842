#pragma once

// The chat window of a shared world.

#include "ui/window.h"

class ChatWin : public Window {};
