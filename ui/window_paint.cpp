#include "ui/window_paint.h"

// The windows draw nothing of their own yet, so a repaint has nothing to do.
void paintWindow(Window*) {}

Window* topWindow() {
  return nullptr;
}
