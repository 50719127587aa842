// Left clicks through the shell's window-event entry.
#pragma once

#include "app/main_window_proc.h"
#include "ui/button.h"
#include "ui/window.h"

// The mouse through the shell: to the point, pressed and released there.
inline void clickAt(int x, int y) {
  for (WindowEventKind kind :
       {WindowEventKind::mouseMove, WindowEventKind::buttonDown, WindowEventKind::buttonUp}) {
    WindowEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = MouseButton::left;
    handleWindowEvent(event);
  }
}

inline void clickButton(const Window& window, const Button& button) {
  clickAt(window.x + button.x + button.width / 2, window.y + button.y + button.height / 2);
}
