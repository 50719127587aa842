// Presses a button of the mode tool bar with the mouse, found by its command name.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/button.h"
#include "ui/mouse_routing.h"
#include "ui/tool_bar.h"

// Where two buttons share a command name, nth (from 0) picks one.
inline void pressModeToolBarButton(const char* command, int nth = 0) {
  for (const Ptr<Button>& entry : *g_modeToolBar->buttons) {
    auto* button = dynamic_cast<SingleButton*>(entry.get());
    if (!button || !button->commandName || std::string(button->commandName) != command || nth-- > 0) continue;
    const int x = g_modeToolBar->x + button->x + 5, y = g_modeToolBar->y + button->y + 5;
    routeMouseMove(x, y);
    routeLeftDown(x, y);
    routeLeftUp(x, y);
    return;
  }
  FAIL() << "no button " << command;
}
