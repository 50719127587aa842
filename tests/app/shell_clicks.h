// Left clicks through the shell's window-event entry.
#pragma once

#include "app/main_window_proc.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/window.h"

// One left-button mouse event through the shell at the point.
inline void sendLeftMouse(WindowEventKind kind, int x, int y) {
  WindowEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.button = MouseButton::left;
  handleWindowEvent(event);
}

// The mouse through the shell: to the point, pressed and released there.
inline void clickAt(int x, int y) {
  for (WindowEventKind kind :
       {WindowEventKind::mouseMove, WindowEventKind::buttonDown, WindowEventKind::buttonUp})
    sendLeftMouse(kind, x, y);
}

inline void clickButton(const Window& window, const Button& button) {
  clickAt(window.x + button.x + button.width / 2, window.y + button.y + button.height / 2);
}

// A press on the arrow `part` of the node panel's editor of the field (with Ctrl held a rotation's
// arrow turns by a quarter); false when the node panel has no editor of it.
inline bool pressNodePanelArrow(Field& field, int part) {
  if (!nodeControlPanel) return false;
  ControlPanel& panel = *nodeControlPanel;
  for (const Ptr<FieldButton>& b : panel.fieldButtons) {
    if (b->field != &field) continue;
    const ButtonPoint at = b->partCenter(part);
    clickAt(panel.x + b->x + at.x, panel.y + b->y + at.y);
    return true;
  }
  return false;
}
