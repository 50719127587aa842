#pragma once

// Finding a node of a class among the open control panels.

#include "ui/control_panel.h"
#include "ui/window_stack.h"

// The topmost control panel that shows a node of the class, and that node; null (and the panel
// left as it was) when no open panel shows one.
template <class T>
T* shownInTopPanel(ControlPanel** panelFound) {
  for (int i = g_windowStack.count - 1; i >= 0; --i)
    if (auto* panel = dynamic_cast<ControlPanel*>(g_windowStack.data[i].get()))
      if (auto* node = dynamic_cast<T*>(panel->shownNode.get())) {
        *panelFound = panel;
        return node;
      }
  return nullptr;
}
